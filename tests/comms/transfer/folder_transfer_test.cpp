/*
 * Runs the transfer client against a service whose server is a plain folder, so each result can be
 * checked directly on disk. SetUp writes the services file, hooks the status line and connects;
 * the tests then call the client with names relative to the service's htdocs folder. Statuses pile
 * up in one vector in the order they were reported, so tests look at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "comms/transfer/cftp.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// A service whose server is a folder: the carrier that needs no peer.
class FolderTransferTest : public test::ProgramTest {
protected:
    // The order matters: the shared folder has to exist before the services file can be written,
    // and that file before ConfigureService looks up the name. Blank fields still need their ~
    // because the line is read by position.
    void SetUp() override {
        fs::create_directories(fs::path(SharedFullPath("x")).parent_path());
        server = program.Home() + "server";
        fs::create_directories(server);
        std::ofstream(SharedFullPath(kServicesFileName), std::ios::binary)
            << "Folder~" << server << "~~~~htdocs~0~0~1~5\r\n";
        program.SetNow(46000.5);
        // The text arrives as a view, so it is copied into a string that outlives the call.
        ftp.StatusLabel = [this](std::string_view text, std::uint32_t) { statuses.emplace_back(text); };
        ASSERT_TRUE(ftp.ConfigureService("Folder", true));
    }
    // Binary mode keeps the bytes exactly as given, and a second call with the same name replaces
    // the file.
    std::string Local(const std::string& name, const std::string& content) {
        const std::string path = program.Home() + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    CFtp ftp;
    std::string server;
    std::vector<std::string> statuses;
};

TEST_F(FolderTransferTest, PutMakesTheFoldersSendsTheFileAndLogsIt) {
    EXPECT_EQ(ftp.CurrentFolder(), "/htdocs");
    // The argument is a file's path, of which just the folders are made: growers/north appears,
    // week.htm does not.
    ASSERT_TRUE(ftp.CheckDirectory("growers/north/week.htm"));
    EXPECT_TRUE(fs::is_directory(server + "/htdocs/growers/north"));
    EXPECT_FALSE(fs::exists(server + "/htdocs/growers/north/week.htm"));

    // The array holds a zero byte, so its length comes from sizeof less the literal's own
    // terminator. Built from the bare pointer, the string would stop after "binary " and the test
    // would miss a transfer that cuts off there.
    static const char bytes[] = "<p>\r\nbinary \0\xff bytes</p>";
    const std::string page = Local("week.htm", std::string(bytes, sizeof bytes - 1));
    ASSERT_TRUE(ftp.PutFile(page, "growers/north/week.htm"));
    EXPECT_EQ(test::ReadFile(server + "/htdocs/growers/north/week.htm"), test::ReadFile(page));
    EXPECT_EQ(statuses.back(), "sent: growers/north/week.htm");

    const std::string log = test::ReadFile(ChangeLogName(0));
    ASSERT_TRUE(log.starts_with("Date/Time,LocalFile,Direction,Server,RemoteFile\r\n")) << log;
    EXPECT_TRUE(log.ends_with(", send, " + server + ", " + server + "/htdocs/growers/north/week.htm\r\n")) << log;
    // A second transfer adds a line and no second header.
    ASSERT_TRUE(ftp.PutFile(page, "growers/north/week.htm"));
    const std::string twice = test::ReadFile(ChangeLogName(0));
    // First and last match at the same place mean one header; the check above has shown that there
    // is at least one.
    EXPECT_EQ(twice.find("Date/Time"), twice.rfind("Date/Time"));
}

TEST_F(FolderTransferTest, MissingRemoteFileKeepsTheOldLocalFile) {
    const std::string local = Local("old.csv", "old");
    ASSERT_FALSE(ftp.GetFile("missing.csv", local));
    // Guards the size() - 2 index below.
    ASSERT_GE(statuses.size(), 2U);
    const std::string remote = server + "/htdocs/missing.csv";
    EXPECT_EQ(statuses[statuses.size() - 2], remote + " does not exist on server");
    EXPECT_EQ(statuses.back(), remote + " failed download");
    EXPECT_EQ(test::ReadFile(local), "old");
    // The log file comes with the first logged transfer, and a failed get is not one.
    EXPECT_FALSE(fs::exists(ChangeLogName(0)));
}

TEST_F(FolderTransferTest, GetRenameAndDeleteWork) {
    ASSERT_TRUE(ftp.CheckDirectory("in/x.csv"));
    // An empty file still has to count as existing, so existence cannot be judged by size.
    std::ofstream(server + "/htdocs/in/a.csv", std::ios::binary) << "";
    EXPECT_TRUE(ftp.RemoteFileExists("in/a.csv"));
    std::ofstream(server + "/htdocs/in/a.csv", std::ios::binary) << "x,y";
    const std::string local = Local("a.csv", "old");
    ASSERT_TRUE(ftp.GetFile("in/a.csv", local));
    EXPECT_EQ(test::ReadFile(local), "x,y");
    ASSERT_TRUE(ftp.RenameFile("in/a.csv", "in/b.csv"));
    EXPECT_FALSE(ftp.RemoteFileExists("in/a.csv"));
    ASSERT_TRUE(ftp.DeleteFile("in/b.csv"));
    EXPECT_EQ(statuses.back(), "Deleted: in/b.csv");
    // The name went with the delete above, so a repeat has to report failure.
    EXPECT_FALSE(ftp.DeleteFile("in/b.csv"));
    EXPECT_TRUE(statuses.back().starts_with("Failed to delete: "));
}

// The transfers' statuses are in the words of the language file, around the
// names they show.
TEST_F(FolderTransferTest, TheStatusesReadTheLanguageFile) {
    // After a header line, each line is a text's number, a 0 and the words, parted by ~.
    program.WriteFile("ENG.LNG",
                      "header~\r\n63336~0~refuse :\r\n63337~0~sort du dossier du service\r\n"
                      "63340~0~absent du serveur\r\n63343~0~non telecharge\r\n63346~0~envoye :\r\n"
                      "63347~0~Renomme :\r\n63349~0~Supprime :\r\n63350~0~Non supprime :\r\n");
    // The file is written after the fixture's start, so the texts are loaded again here.
    ReLoadLanguage({});
    const std::string page = Local("week.htm", "<p>");
    ASSERT_TRUE(ftp.CheckDirectory("in/week.htm"));
    ASSERT_TRUE(ftp.PutFile(page, "in/week.htm"));
    EXPECT_EQ(statuses.back(), "envoye : in/week.htm");
    ASSERT_TRUE(ftp.RenameFile("in/week.htm", "in/b.htm"));
    // This label runs straight into the name with no blank, unlike the sent and deleted ones.
    EXPECT_EQ(statuses.back(), "Renomme :in/week.htm->in/b.htm");
    ASSERT_TRUE(ftp.DeleteFile("in/b.htm"));
    EXPECT_EQ(statuses.back(), "Supprime : in/b.htm");
    EXPECT_FALSE(ftp.DeleteFile("in/b.htm"));
    EXPECT_EQ(statuses.back().rfind("Non supprime : ", 0), 0u) << statuses.back();
    ASSERT_FALSE(ftp.GetFile("missing.csv", page));
    const std::string remote = server + "/htdocs/missing.csv";
    ASSERT_GE(statuses.size(), 2U);
    EXPECT_EQ(statuses[statuses.size() - 2], remote + " absent du serveur");
    EXPECT_EQ(statuses.back(), remote + " non telecharge");
    EXPECT_FALSE(ftp.DeleteFile("../../x"));
    EXPECT_EQ(statuses.back(), "refuse : ../../x sort du dossier du service");
}

TEST_F(FolderTransferTest, NamesThatLeaveTheFolderAreRefused) {
    // This file is where an escape would land: from server/htdocs, "../../x" climbs two levels to
    // the program's home, which is where Local puts x. A put, get or delete that followed the name
    // would touch it.
    const std::string local = Local("x", "mine");
    // The last name goes down one folder and up two, so it ends one level above htdocs. Checking
    // just the start of a name for ".." would let it through.
    for (const char* name : {"..\\..\\x", "../../x", "a/../../x"}) {
        EXPECT_FALSE(ftp.PutFile(local, name)) << name;
        EXPECT_FALSE(ftp.CheckDirectory(name)) << name;
        EXPECT_FALSE(ftp.GetFile(name, local)) << name;
        EXPECT_FALSE(ftp.DeleteFile(name)) << name;
    }
    EXPECT_EQ(test::ReadFile(local), "mine");
    EXPECT_FALSE(fs::exists(program.Home() + "x.tmp"));
}

TEST_F(FolderTransferTest, CancelStopsTheNextFolderOperation) {
    ftp.UserCancel(true);
    EXPECT_FALSE(ftp.CheckDirectory("a/b"));
    // Not even the first folder of the path may be made once Cancel is set.
    EXPECT_FALSE(fs::exists(server + "/htdocs/a"));
}

}  // namespace
}  // namespace terva
