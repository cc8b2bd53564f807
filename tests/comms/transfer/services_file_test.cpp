#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/vb/variant.h"
#include "comms/transfer/cftp.h"
#include "forecast/forecast.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

class ServicesFileTest : public test::ProgramTest {
protected:
    void SetUp() override { std::filesystem::create_directories(std::filesystem::path(Path()).parent_path()); }
    std::string Path() const { return SharedFullPath(kServicesFileName); }
    void WriteServices(const std::string& text) const {
        std::ofstream(Path(), std::ios::binary | std::ios::trunc) << text;
    }
    std::string Saved() const { return test::ReadFile(Path()); }
    std::vector<std::string> Names(CFtp& ftp) {
        std::vector<std::string> names;
        for (int i = 1; i <= ftp.FTPServiceCount(); ++i) names.push_back(ftp.FTPServiceName(i));
        return names;
    }
};

TEST_F(ServicesFileTest, LinesLoadWithTheirDefaultsAndSaveAsThirteenFields) {
    struct Case {
        const char* name;
        std::string file;
        int count;
        std::string saved;  // "" when not checked
    } cases[] = {
        {"empty file", "", 0, ""},
        {"seven fields take Lowercase and LogFilesSent on, protocol 0, zip off", "North~ftp.x~u~~n@x~web~0\r\n", 1,
         "North~ftp.x~u~~n@x~web~0~1~1~0~~0~\r\n"},
        {"a four-field line is skipped but kept", "a~b~c~d\r\nNorth~s~u~~e~f~1~0~0~5~2121~1~n\r\n", 1,
         "North~s~u~~e~f~1~0~0~5~2121~1~n\r\na~b~c~d\r\n"},
        {"fields past the thirteenth are ignored", "N~s~u~~e~f~0~0~0~1~~0~notes~extra\r\n", 1,
         "N~s~u~~e~f~0~0~0~1~~0~notes\r\n"},
        {"True and False read as flags", "N~s~u~~e~f~True~False~-1\r\n", 1, "N~s~u~~e~f~1~0~1~0~~0~\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteServices(c.file);
        CFtp ftp;
        EXPECT_EQ(ftp.FTPServiceCount(), c.count);
        if (c.saved.empty()) continue;
        ASSERT_TRUE(ftp.SaveFTPServices());
        EXPECT_EQ(Saved(), c.saved);
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ServicesFileTest, SevenFieldLineReadsItsFlags) {
    WriteServices("North~ftp.x~u~~n@x~web~1\r\n");
    CFtp ftp;
    ASSERT_EQ(ftp.FTPServiceCount(), 1);
    ASSERT_TRUE(ftp.FindCurrentService("north"));
    EXPECT_EQ(ftp.ServiceLoginAnonymous(), 1);
    EXPECT_EQ(ftp.ServiceLowercase(), 1);
    EXPECT_EQ(ftp.ServiceLogFilesSent(), 1);
    EXPECT_EQ(ftp.ServiceProtocol(), 0);
    EXPECT_EQ(ftp.ServiceZipFiles(), 0);
    EXPECT_EQ(ftp.ServicePort(), "");
    EXPECT_EQ(ftp.UploadTo(), "ftp.x:web");
}

TEST_F(ServicesFileTest, NoFileGivesOneServiceSavedOwnerOnly) {
    CFtp ftp;
    ASSERT_EQ(ftp.FTPServiceCount(), 1);
    EXPECT_EQ(ftp.FTPServiceName(1), "Service 1");
    ASSERT_TRUE(ftp.SaveFTPServices());
    EXPECT_EQ(Saved(), "Service 1~~~~~~0~0~0~0~~0~\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600U);
}

TEST_F(ServicesFileTest, PasswordAndNotesComeBackAsTyped) {
    {
        WriteServices("");
        CFtp ftp;
        ftp.FTPServiceCount();
        ftp.AddNew();
        ftp.ServicePassword("Secret-42!");
        ftp.ServiceNotes("first line\r\nsecond line");
        ASSERT_TRUE(ftp.SaveFTPServices());
    }
    const std::string saved = Saved();
    EXPECT_EQ(saved.find("Secret-42"), std::string::npos);
    EXPECT_NE(saved.find("~first line|second line\r\n"), std::string::npos) << saved;
    CFtp again;
    ASSERT_EQ(again.FTPServiceCount(), 1);
    again.CurrentService(1);
    EXPECT_EQ(again.ServicePassword(), "Secret-42!");
    EXPECT_EQ(again.ServiceNotes(), "first line\r\nsecond line");
}

TEST_F(ServicesFileTest, AddNewCopiesTheCurrentServiceBeforeIt) {
    WriteServices("North~n~u~~~~0~1~1~0~~0~\r\nSouth~s~u~~~~0~1~1~0~~0~\r\n");
    CFtp ftp;
    ASSERT_EQ(ftp.FTPServiceCount(), 2);
    ftp.CurrentService(1);
    ftp.AddNew();
    EXPECT_EQ(Names(ftp), (std::vector<std::string>{"Service 3", "North", "South"}));
    EXPECT_EQ(ftp.CurrentService(), 1);
    EXPECT_EQ(ftp.ServiceServerName(), "n");
}

TEST_F(ServicesFileTest, DeleteServiceMovesTheCurrentPosition) {
    WriteServices("North~n~u~~~~0\r\nSouth~s~u~~~~0\r\nEast~e~u~~~~0\r\n");
    CFtp ftp;
    ASSERT_EQ(ftp.FTPServiceCount(), 3);
    ftp.CurrentService(3);
    EXPECT_TRUE(ftp.DeleteService());
    EXPECT_EQ(Names(ftp), (std::vector<std::string>{"North", "South"}));
    EXPECT_EQ(ftp.CurrentService(), 2);
    ftp.CurrentService(1);
    ftp.DeleteService();
    ftp.DeleteService();
    EXPECT_EQ(ftp.FTPServiceCount(), 0);
    EXPECT_EQ(ftp.CurrentService(), 0);
    // Out of range reads the unused slot instead of failing.
    EXPECT_EQ(ftp.ServiceName(), "");
}

TEST_F(ServicesFileTest, ConfigureServiceTellsAMissingOrEmptyName) {
    WriteServices("");
    CFtp ftp;
    EXPECT_FALSE(ftp.ConfigureService("x", false));
    EXPECT_FALSE(ftp.ConfigureService("", false));
    ASSERT_EQ(program.Messages().shown.size(), 2U);
    EXPECT_EQ(program.Messages().shown[0].text, "Cannot find ftp service: 'x'");
    EXPECT_EQ(program.Messages().shown[1].text, "ftp service not specified");
}

TEST_F(ServicesFileTest, BadFlagIsToldOnceAndTheOtherServicesStayUsable) {
    const std::string file = "North~n~u~~~~abc\r\nSouth~/tmp~u~~~~0~1~1~5\r\nEast~e~u~~~~0~1~1~9x\r\n";
    WriteServices(file);
    CFtp ftp;
    EXPECT_EQ(ftp.FTPServiceCount(), 2);
    EXPECT_EQ(ftp.FTPServiceCount(), 2);
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_NE(program.Messages().shown[0].text.find("line 1"), std::string::npos);
    ASSERT_TRUE(ftp.FindCurrentService("East"));
    EXPECT_EQ(ftp.ServiceProtocol(), 9);
    EXPECT_EQ(CFtp::ProtocolLabel(9), "Unknown Protocol [9]");
    // Saving keeps the unread line.
    ASSERT_TRUE(ftp.SaveFTPServices());
    EXPECT_NE(Saved().find("North~n~u~~~~abc\r\n"), std::string::npos);
}

TEST_F(ServicesFileTest, FieldThatWouldShiftTheLineIsNotSaved) {
    WriteServices("North~n~u~~~~0\r\n");
    CFtp ftp;
    ftp.FTPServiceCount();
    ftp.CurrentService(1);
    ftp.ServiceServerName("a~b");
    EXPECT_FALSE(ftp.SaveFTPServices());
    EXPECT_EQ(Saved(), "North~n~u~~~~0\r\n");
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_NE(program.Messages().shown[0].text.find("server holds \"~\""), std::string::npos);
}

TEST_F(ServicesFileTest, ByteOrderMarksAnywhereSurviveTwoSaves) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> names;
    } cases[] = {
        {"an empty line, then a line of two marks", "\n" + bom + bom + "\n\n\n\n", {}},
        {"two marks before the file's first service", bom + bom + "North~n~u~~~~0\r\n", {"North"}},
        {"marks before a later service",
         "North~n~u~~~~0\r\n" + bom + bom + bom + "South~s~u~~~~0\r\n",
         {"North", "South"}},
        {"a mark before a line that is no service", bom + "a~b\r\n" + bom + "South~s~u~~~~0\r\n", {"South"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteServices(c.file);
        CFtp first;
        EXPECT_EQ(Names(first), c.names);
        ASSERT_TRUE(first.SaveFTPServices());
        const std::string saved = Saved();
        CFtp second;
        EXPECT_EQ(Names(second), c.names);
        ASSERT_TRUE(second.SaveFTPServices());
        EXPECT_EQ(Saved(), saved);
        CFtp third;
        EXPECT_EQ(Names(third), c.names);
    }
}

TEST_F(ServicesFileTest, LoadNamesSelectsByTheComboText) {
    WriteServices("north~n~u~~~~0\r\nNorth~N~u~~~~0\r\n");
    CFtp ftp;
    test::FakeListControl combo(ListKind::ComboBox);
    combo.SetText("North");
    ftp.LoadNames(combo);
    ASSERT_EQ(combo.ListCount(), 2);
    EXPECT_EQ(combo.ItemData(1), 2);
    EXPECT_EQ(combo.ListIndex(), 1);
    // Finding by name ignores case and takes the first.
    ASSERT_TRUE(ftp.FindCurrentService("NORTH"));
    EXPECT_EQ(ftp.CurrentService(), 1);
}

TEST_F(ServicesFileTest, WeatherScenariosNameTheTransferServices) {
    WriteServices("North~n~u~~~~0\r\nSouth~s~u~~~~0\r\n");
    const IFileTransferServices* names = Forecast().TransferServices();
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->FTPServiceCount(), 2);
    EXPECT_EQ(names->FTPServiceName(2), "South");
}

TEST(FormatFileSizeTest, GroupsThousandsAndLeavesNullEmpty) {
    EXPECT_EQ(CFtp::FormatFileSize(Variant(1234567.0)), "1,234,567");
    EXPECT_EQ(CFtp::FormatFileSize(Variant::Null()), "");
}

}  // namespace
}  // namespace terva
