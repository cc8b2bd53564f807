// The upload settings of each logger model in the local settings file.
#include <gtest/gtest.h>

#include "intake/upload/upload_settings.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

class UploadSettingsTest : public test::ProgramTest {
protected:
    static std::string Key(const char* key) {
        return GetLocalSetting("DRCommunications", key, Variant("<none>")).ToText();
    }
};

TEST_F(UploadSettingsTest, NoKeysGiveThe503DRDefaults) {
    UploadSettings record;
    // Values other than the defaults, so the checks below prove that Load replaces them even when
    // no key is stored.
    record.commPort = 7;
    record.settings = "x";
    record.countDownStart = 9;
    record.Load();
    EXPECT_EQ(record.commPort, 1);
    EXPECT_EQ(record.drType, Logger503DR);
    EXPECT_EQ(record.settings, "300,N,8,1");
    EXPECT_EQ(record.handshaking, 0);
    EXPECT_TRUE(record.crcCheck);
    EXPECT_EQ(record.pause, 200);
    EXPECT_TRUE(record.stripLineNumber);
    EXPECT_FALSE(record.reformatDate);
    EXPECT_FALSE(record.printAsWell);
    EXPECT_EQ(record.countDownStart, 3);
    // Loading writes nothing.
    EXPECT_EQ(Key("Type"), "<none>");
}

TEST_F(UploadSettingsTest, ChangingModelWritesItsDefaultsAndKeepsEachModelsOwnKeys) {
    // Stored before model 2 is ever chosen, to show that switching to model 4 leaves the keys of
    // other models alone.
    SaveLocalSetting("DRCommunications", "Settings_2", Variant("2400,E,7,2"));
    UploadSettings record;
    record.ChangeDRType(Logger503TDR);
    // Type, Port and PrintAsWell have one key for all models. The others carry the model number,
    // here _4, and hold that model's defaults.
    EXPECT_EQ(Key("Type"), "4");
    EXPECT_EQ(Key("Port"), "1");
    EXPECT_EQ(Key("PrintAsWell"), "0");
    EXPECT_EQ(Key("Settings_4"), "9600,N,8,1");
    EXPECT_EQ(Key("Pause_4"), "0");
    EXPECT_EQ(Key("StripLineNumbers_4"), "1");
    EXPECT_EQ(Key("ReformatDate_4"), "1");
    EXPECT_EQ(Key("CRCCheck_4"), "0");
    EXPECT_EQ(Key("HandShaking_4"), "0");
    EXPECT_EQ(record.settings, "9600,N,8,1");

    record.ChangeDRType(Logger503DR);
    // Coming back to model 2 finds its stored key, which wins over the default "300,N,8,1".
    EXPECT_EQ(record.settings, "2400,E,7,2");
    EXPECT_EQ(GetDRType(), Logger503DR);
}

TEST_F(UploadSettingsTest, StoredPortAtOrBelowZeroLoadsAsOne) {
    // Text that is no number is treated like zero and also ends up as port 1.
    for (const char* stored : {"0", "-3", "abc"}) {
        SaveLocalSetting("DRCommunications", "Port", Variant(stored));
        UploadSettings record;
        record.Load();
        EXPECT_EQ(record.commPort, 1) << stored;
    }
}

TEST_F(UploadSettingsTest, FlowControlWrittenIsTheKeyRead) {
    UploadSettings record;
    record.ChangeDRType(LoggerCNC);
    record.handshaking = 2;
    record.Save();
    // A second record, so the 2 can come from the stored key alone and not from the object that
    // saved it.
    UploadSettings again;
    again.Load();
    EXPECT_EQ(again.handshaking, 2);
    EXPECT_EQ(GetLocalSetting("DRCommunications", "Handshaking_5", Variant()).ToText(), "2");
}

TEST_F(UploadSettingsTest, CalibrationLinesFollowTheStoredModel) {
    struct Case {
        const char* stored;
        // Of these, type 1 alone has 8 lines; 0 and 12, which the upload has no defaults table
        // for, get 16 like the rest.
        int calibrations;
    } cases[] = {{"1", 8}, {"2", 16}, {"0", 16}, {"8", 16}, {"12", 16}};
    for (const auto& c : cases) {
        SaveLocalSetting("DRCommunications", "Type", Variant(c.stored));
        EXPECT_EQ(NumCalibrations(), c.calibrations) << c.stored;
    }
}

TEST_F(UploadSettingsTest, ModelsOutsideTheTableTakeTheirOwnDefaultsAndName) {
    SaveLocalSetting("DRCommunications", "Type", Variant("12"));
    UploadSettings record;
    record.Load();
    // The port settings match those of the 503DR, but checksums are off and the pause is 0, where
    // that model has them on and 200.
    EXPECT_EQ(record.settings, "300,N,8,1");
    EXPECT_FALSE(record.crcCheck);
    EXPECT_EQ(record.pause, 0);
    EXPECT_TRUE(record.stripLineNumber);
    EXPECT_EQ(LoggerType(12), "LoggerType12");
    // Model 7 has no name and gets the general one built from its number, though 8 after it is
    // named.
    EXPECT_EQ(LoggerType(7), "LoggerType7");
    EXPECT_EQ(LoggerType(8), "Elite");
}

}  // namespace
}  // namespace terva
