// The communication settings dialog over the upload window's record.
#include <gtest/gtest.h>

#include "intake/upload/communications.h"
#include "intake/upload/settings_dialog.h"
#include "runtime/settings/settings.h"
#include "support/fake_serial_port.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Drives the dialog's logic without a window, on a Communications record built over a fake serial
// port and a clock that stays at zero. A test seeds stored settings or a language file, calls
// Dialog() to load the record and then the dialog, sets the dialog's fields and calls Changed(),
// or calls an action such as PortChosen or FindPort. The outcome is read back from the dialog, the
// settings store, the port and the message boxes. Seeded settings must be saved before Dialog()
// builds the dialog, since it loads them only then.
class SettingsDialogTest : public test::ProgramTest {
protected:
    // Later calls return the same dialog. After dialog_.reset() the next call loads the record
    // from the store again.
    SettingsDialogLogic& Dialog() {
        if (!dialog_) {
            comms_.Settings().Load();
            dialog_ = std::make_unique<SettingsDialogLogic>(comms_);
            dialog_->Load();
        }
        return *dialog_;
    }
    // The fallback text tells a key that was never stored from one stored empty.
    static std::string Key(const std::string& key) {
        return GetLocalSetting("DRCommunications", key, Variant("<none>")).ToText();
    }
    // The order matters: comms_ is given port and reads clock, so both come before it, and
    // dialog_, built on comms_, comes last and is destroyed first.
    double clock = 0;
    test::FakeSerialPort port{clock};
    Communications comms_{port, [this] { return clock; }};
    std::unique_ptr<SettingsDialogLogic> dialog_;
};

TEST_F(SettingsDialogTest, SettingsTextsShowAsChoices) {
    // baud holds the rate itself, while parity and dataBits are list positions: N, O, E are 0, 1,
    // 2, and 7 or 8 bits are 0 or 1. "9600,N,8" lacks its fourth part, so the whole text gives way
    // to "1200,N,8,2" and not even 9600 survives. 57600 has no choice (-1) but stays in the text.
    struct Case {
        const char* stored;
        int baud, parity, dataBits, stopBits;
        const char* shown;
    } cases[] = {
        {"2400,e,7,2", 2400, 2, 0, 2, "2400,e,7,2"},
        {"9600,N,8", 1200, 0, 1, 2, "1200,N,8,2"},
        {"57600,O,8,1", -1, 1, 1, 1, "57600,O,8,1"},
    };
    for (const Case& c : cases) {
        SaveLocalSetting("DRCommunications", "Settings_2", Variant(c.stored));
        dialog_.reset();
        SettingsDialogLogic& d = Dialog();
        EXPECT_EQ(d.baud, c.baud) << c.stored;
        EXPECT_EQ(d.parity, c.parity) << c.stored;
        EXPECT_EQ(d.dataBits, c.dataBits) << c.stored;
        EXPECT_EQ(d.stopBits, c.stopBits) << c.stored;
        EXPECT_EQ(d.settingsText, c.shown);
    }
}

TEST_F(SettingsDialogTest, EachChangeReachesTheRecordAndTheFileAtOnce) {
    SaveLocalSetting("DRCommunications", "Settings_2", Variant("2400,e,7,2"));
    SettingsDialogLogic& d = Dialog();
    d.parity = 1;
    d.Changed();
    EXPECT_EQ(comms_.Settings().settings, "2400,O,7,2");
    EXPECT_EQ(Key("Settings_2"), "2400,O,7,2");
    d.handshaking = 2;
    d.crcCheck = false;
    d.Changed();
    EXPECT_EQ(Key("HandShaking_2"), "2");
    EXPECT_EQ(Key("CRCCheck_2"), "0");
    // Nothing is undone by leaving with Cancel: a new dialog shows it.
    dialog_.reset();
    // The dialog is built anew here, so these values come from the store. The reference d no
    // longer refers to a live dialog.
    EXPECT_EQ(Dialog().handshaking, 2);
    EXPECT_EQ(Dialog().parity, 1);
}

TEST_F(SettingsDialogTest, PortBeyondTheListShowsAsOneAndIsSavedSo) {
    SaveLocalSetting("DRCommunications", "Port", Variant("41"));
    SettingsDialogLogic& d = Dialog();
    EXPECT_EQ(d.listPort, 1);
    // No field was altered, yet the shown 1 replaces the stored 41.
    d.Changed();
    EXPECT_EQ(Key("Port"), "1");
}

TEST_F(SettingsDialogTest, EmptiedDelayKeepsTheStoredDelayWithoutABox) {
    SettingsDialogLogic& d = Dialog();
    // A bad delay holds back only itself: the line number choice made in the same Changed() is
    // still saved.
    d.pauseText = "";
    d.stripLineNumber = false;
    d.Changed();
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_FALSE(d.pauseProblem.empty());
    EXPECT_EQ(Key("Pause_2"), "200");
    EXPECT_EQ(Key("StripLineNumbers_2"), "0");
    // The delay is stored as a whole number, so 350.4 becomes 350.
    d.pauseText = "350.4";
    d.Changed();
    EXPECT_TRUE(d.pauseProblem.empty());
    EXPECT_EQ(Key("Pause_2"), "350");
}

TEST_F(SettingsDialogTest, ChoosingAModelShowsItsOwnSettings) {
    SettingsDialogLogic& d = Dialog();
    d.ModelChosen(Logger503TDR);
    EXPECT_EQ(d.drType, Logger503TDR);
    EXPECT_EQ(d.settingsText, "9600,N,8,1");
    EXPECT_EQ(d.baud, 9600);
    EXPECT_EQ(d.pauseText, "0");
    EXPECT_TRUE(d.reformatDate);
    // ModelChosen saves the type itself, with no call to Changed().
    EXPECT_EQ(Key("Type"), "4");
}

TEST_F(SettingsDialogTest, PortThatWillNotOpenIsNotChosen) {
    SettingsDialogLogic& d = Dialog();
    d.PortChosen(5);
    EXPECT_EQ(d.chosenPort, 5);
    // Port 5 was opened first, so the failure on 7 has an earlier choice to fall back to.
    port.failOpen = "busy";
    d.PortChosen(7);
    EXPECT_EQ(d.listPort, 5);
    EXPECT_EQ(d.chosenPort, 5);
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SettingsDialogTest, FinderOpensOnlyDevicesThatExist) {
    SettingsDialogLogic& d = Dialog();
    d.deviceExists = [](int p) { return p == 3 || p == 50; };
    // Yes after port 3 carries the search on, No after port 50 ends it. Numbers without a device
    // count as checked but are never opened, hence 50 checked and 2 opens.
    program.Messages().answers = {vbYes, vbNo};
    d.FindPort();
    EXPECT_EQ(port.opens, 2);
    EXPECT_TRUE(program.Shown("Port 3 ok\r\nCarry on looking ? "));
    EXPECT_TRUE(program.Shown("Ports checked: 50\r\nPorts found: 2\r\nPort(s): 3,50"));
    EXPECT_EQ(d.chosenPort, 1);  // 50 is not in the list
    EXPECT_EQ(d.status, "Checking port50");
}

TEST_F(SettingsDialogTest, FinderOnAMachineWithoutPorts) {
    SettingsDialogLogic& d = Dialog();
    d.deviceExists = [](int) { return false; };
    d.FindPort();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // With nothing found there is no question to stop at, so the search runs to its end at 100.
    EXPECT_EQ(program.Messages().shown[0].text, "Ports checked: 100\r\nPorts found: 0\r\nPort(s): ");
    EXPECT_EQ(port.opens, 0);
}

// The finder's status and boxes, a port's error and the delay note are in
// the words of the language file.
TEST_F(SettingsDialogTest, TheFinderAndTheDelayNoteReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n14139~0~Delai invalide\r\n14140~0~Essai du port\r\n14141~0~Port\r\n"
                      "14142~0~libre\r\n14143~0~Chercher encore ?\r\n14144~0~Ports essayes :\r\n"
                      "14145~0~Ports libres :\r\n14146~0~Liste :\r\n");
    SettingsDialogLogic& d = Dialog();
    d.deviceExists = [](int p) { return p == 3; };
    program.Messages().answers = {vbNo};
    d.FindPort();
    EXPECT_TRUE(program.Shown("Port 3 libre\r\nChercher encore ? "));
    EXPECT_TRUE(program.Shown("Ports essayes : 3\r\nPorts libres : 1\r\nListe : 3"));
    EXPECT_EQ(d.status, "Essai du port3");
    port.failOpen = "busy";
    program.Messages().shown.clear();
    EXPECT_FALSE(d.TestPort(4, true));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // Only the start is compared, leaving the wording of the error itself open.
    EXPECT_EQ(program.Messages().shown[0].text.rfind("Port4 - ", 0), 0u) << program.Messages().shown[0].text;
    d.pauseText = "abc";
    d.Changed();
    EXPECT_EQ(d.pauseProblem, "Delai invalide");
}

}  // namespace
}  // namespace terva
