// The backup window's logic: names, settings, the backup and restore runs
// against a folder service, and the backup offered at exit.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/vb/vb_date.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"
#include "db/quillon.h"
#include "options/system_options.h"
#include "platform/zip/zip_archive.h"
#include "runtime/settings/settings.h"
#include "support/kill_midway.h"
#include "support/test_program.h"
#include "transfer/backup/backup_window.h"
#include "transfer/transfer_fixtures.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

const double kNov9 = DateSerial(2026, 11, 9) + TimeSerial(14, 5, 0);

class BackupTest : public test::ProgramTest {
protected:
    void SetUp() override {
        program.SetNow(kNov9);
        server = test::WriteFolderServices(program, "Folder", "Plain");
        data = program.WriteFile("terva/S2026.MDB", "not a database, just bytes");
        logic.sendMail = [this](const std::string& to, const std::string& subject, const std::string& body) {
            mails.push_back({to, subject, body});
            return mailWorks;
        };
    }
    // The window as a user leaves it: data file, copy folder, destination.
    void Prepare(int destination, const std::string& service = "") {
        logic.Load();
        logic.ControlsLoad();
        logic.txt_File[0] = data;
        logic.Chk_CompactDatabase = 0;
        logic.Opt_Destination = destination;
        logic.lbl_Destination[0] = program.Home() + "copies";
        logic.Cmb_FTPService = service;
        logic.txt_RemoteFolder = "backup/north";
        fs::create_directories(program.Home() + "copies");
    }
    struct Mail {
        std::string to, subject, body;
    };
    BackupLogic logic;
    std::string server;
    std::string data;
    std::vector<Mail> mails;
    bool mailWorks = true;
};

TEST_F(BackupTest, FirstStartShowsTheDefaults) {
    logic.ControlsLoad();
    EXPECT_EQ(logic.txt_File[0], "DATA.MDB");
    EXPECT_EQ(logic.Txt_BackupInterval, "7");
    EXPECT_EQ(logic.Opt_Backup, 2);
    // Not the old "\\", a Windows root: the program folder's backup folder.
    EXPECT_EQ(logic.lbl_Destination[0], program.Home() + "Backup");
    EXPECT_EQ(logic.lbl_Destination[1], program.Home() + "Backup");
    EXPECT_EQ(logic.Chk_CompactDatabase, 1);
    EXPECT_EQ(logic.Chk_IncludeDate, 1);
    EXPECT_EQ(logic.txt_RemoteFolder, "backup/username");
    EXPECT_EQ(logic.lbl_LastBackup, "No backup yet");
}

TEST_F(BackupTest, ArchiveAndRemoteNames) {
    struct Case {
        std::string dataFile;
        int date;
        std::string archive;
        std::string remote;
    };
    const Case cases[] = {
        {"/home/u/terva/S2026.MDB", 1, "/home/u/terva/S2026_09_Nov_2026.zip", "backup/north/S2026_09_Nov_2026.zip"},
        {"DATA.MDB", 1, "DATA_09_Nov_2026.zip", "backup/north/DATA_09_Nov_2026.zip"},
        {"DATA.MDB", 0, "DATA.zip", "backup/north/DATA.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataFile);
        logic.txt_File[0] = c.dataFile;
        logic.Chk_IncludeDate = c.date;
        logic.Opt_Destination = 1;
        logic.Cmb_FTPService = "Folder";
        logic.txt_RemoteFolder = "backup/north";
        logic.AssembleFileNames();
        EXPECT_EQ(logic.Lbl_ZipFile, c.archive);
        EXPECT_EQ(logic.lbl_RemoteFileName, c.remote);
    }
    // A copy to a drive with no service chosen asks nothing of the services.
    logic.Opt_Destination = 0;
    logic.lbl_Destination[0] = "/backups";
    logic.Cmb_FTPService.clear();
    logic.AssembleFileNames();
    EXPECT_EQ(logic.lbl_RemoteFileName, "");
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(BackupTest, DriveBackupZipsCopiesAndRemembersTheTime) {
    Prepare(0);
    ASSERT_TRUE(logic.DoBackupData(false));
    const std::string archive = program.Home() + "terva/S2026_09_Nov_2026.zip";
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_EQ(test::ReadFile(program.Home() + "copies/S2026_09_Nov_2026.zip"), test::ReadFile(archive));
    EXPECT_EQ(logic.statusText, "1 file(s) zipped ,copied");
    EXPECT_EQ(logic.txt_File[1], program.Home() + "copies/S2026_09_Nov_2026.zip");
    BackupLogic again;
    EXPECT_DOUBLE_EQ(again.LastBackup(), kNov9);
    EXPECT_EQ(again.LastBackupText(), "09 Nov 2026 14:05");
}

// A backup holds the growers' logins: the archive and its copy are their
// owner's alone whatever the umask.
TEST_F(BackupTest, TheArchiveAndItsCopyAreTheOwnersAlone) {
    const mode_t old = ::umask(0);
    Prepare(0);
    const bool done = logic.DoBackupData(false);
    ::umask(old);
    ASSERT_TRUE(done);
    for (const std::string file : {"terva/S2026_09_Nov_2026.zip", "copies/S2026_09_Nov_2026.zip"}) {
        struct stat st {};
        ASSERT_EQ(::stat((program.Home() + file).c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << file;
    }
}

// Two backups on one day name the same archive: the first stays beside the
// second, and each holds its files below the program folder's own names.
TEST_F(BackupTest, ASecondBackupOnTheDayKeepsTheFirstAndEntriesUnpackInPlace) {
    Prepare(0);
    ASSERT_TRUE(logic.DoBackupData(false));
    std::ofstream(data, std::ios::binary | std::ios::trunc) << "the second day's bytes";
    ASSERT_TRUE(logic.DoBackupData(false));
    for (const std::string folder : {"terva/", "copies/"}) {
        SCOPED_TRACE(folder);
        const std::string second = program.Home() + folder + "S2026_09_Nov_2026.zip";
        const std::string first = program.Home() + folder + "S2026_09_Nov_2026_1.zip";
        for (const auto& [archive, bytes] :
             {std::pair{first, std::string("not a database, just bytes")}, std::pair{second, std::string("the second day's bytes")}}) {
            zip::ZipReader reader;
            ASSERT_TRUE(reader.Open(archive)) << archive;
            ASSERT_EQ(reader.Count(), 1);
            EXPECT_EQ(reader.Entry(0).name, "terva/S2026.MDB");
            const std::string out = program.Home() + "unpacked" + std::to_string(bytes.size()) + folder;
            fs::create_directories(out);
            ASSERT_GE(reader.ExtractAll(out, false), 1);
            EXPECT_EQ(test::ReadFile(out + "terva/S2026.MDB"), bytes);
        }
    }
    EXPECT_FALSE(fs::exists(program.Home() + "terva/S2026_09_Nov_2026_2.zip"));
}

// A link left at the archive's name or at its copy's (an older backup moved
// away and linked back, say) is not written through: the file it points to,
// outside the folders, keeps its bytes, the run stops with one box that says
// why, and no link is kept beside it as an earlier backup.
TEST_F(BackupTest, ALinkAtTheArchivesNameIsNotWrittenThrough) {
    for (const std::string name : {"terva/S2026_09_Nov_2026.zip", "copies/S2026_09_Nov_2026.zip"}) {
        SCOPED_TRACE(name);
        Prepare(0);
        for (const std::string folder : {"terva/", "copies/"})
            for (const auto& e : fs::directory_iterator(program.Home() + folder))
                if (e.path().extension() == ".zip") fs::remove(e.path());
        program.Messages().shown.clear();
        const std::string outside = program.Home() + "elsewhere.zip";
        std::ofstream(outside, std::ios::binary | std::ios::trunc) << "not to be touched";
        fs::create_symlink(outside, program.Home() + name);
        EXPECT_FALSE(logic.DoBackupData(false));
        EXPECT_EQ(test::ReadFile(outside), "not to be touched");
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find("link"), std::string::npos) << program.Messages().shown[0].text;
        const std::string kept = program.Home() + name.substr(0, name.size() - 4) + "_1.zip";
        EXPECT_FALSE(fs::is_symlink(kept)) << "a link kept as an earlier backup";
        fs::remove(program.Home() + name);
    }
}

TEST_F(BackupTest, DefaultRootFolderIsNoCopyFolder) {
    Prepare(0);
    logic.lbl_Destination[0] = "\\";
    EXPECT_FALSE(logic.DoBackupData(false));
    EXPECT_TRUE(program.Shown("No folder is chosen"));
    EXPECT_FALSE(fs::exists("/S2026_09_Nov_2026.zip"));
}

TEST_F(BackupTest, WebBackupUploadsAndMailsTheNotification) {
    Prepare(1, "Folder");
    logic.Chk_SendNotificationEmail = 1;
    logic.Txt_NotificationEmail = "office@example.com";
    ASSERT_TRUE(logic.DoBackupData(false));
    const std::string remote = server + "/htdocs/backup/north/S2026_09_Nov_2026.zip";
    ASSERT_TRUE(fs::exists(remote));
    EXPECT_EQ(test::ReadFile(remote), test::ReadFile(program.Home() + "terva/S2026_09_Nov_2026.zip"));
    EXPECT_EQ(logic.txt_File[2], "backup/north/S2026_09_Nov_2026.zip");
    EXPECT_EQ(logic.statusText, "1 file(s) zipped ,uploaded,email sent");
    ASSERT_EQ(mails.size(), 1U);
    EXPECT_EQ(mails[0].to, "office@example.com");
    // Signed with the login name, not the setting's placeholder.
    const std::string login = ::getpwuid(::getuid())->pw_name;
    EXPECT_EQ(mails[0].subject, "Backup on: 9 Nov 2026 14:05 by: " + login);
    EXPECT_EQ(mails[0].body.substr(0, mails[0].body.find("Backup: ")),
              "Date: 9 Nov 2026 14:05\r\nBy: " + login + "\r\n");
    EXPECT_NE(mails[0].body.find("backup/north/S2026_09_Nov_2026.zip"), std::string::npos);
}

TEST_F(BackupTest, FailedUploadIsNotSentButTheBackupTimeMoves) {
    Prepare(1, "Folder");
    logic.Chk_SendNotificationEmail = 1;
    // A folder stands where the archive should go: the put fails.
    fs::create_directories(server + "/htdocs/backup/north/S2026_09_Nov_2026.zip");
    EXPECT_FALSE(logic.DoBackupData(false));
    EXPECT_EQ(logic.RunMessage.rfind("NotSent:", 0), 0U) << logic.RunMessage;
    EXPECT_TRUE(mails.empty());
    EXPECT_DOUBLE_EQ(BackupLogic().LastBackup(), kNov9);
}

TEST_F(BackupTest, UploadThatCannotConnectIsAFailedBackup) {
    // Nothing listens on the plain FTP service's port.
    Prepare(1, "Plain");
    EXPECT_FALSE(logic.DoBackupData(false));
    EXPECT_TRUE(mails.empty());
    EXPECT_EQ(logic.Lst_Trace.back().substr(9), "ERROR:send: no connection to Plain");
}

TEST_F(BackupTest, GrowersFileIsNeverSentOverPlainFtp) {
    Prepare(1, "Plain");
    logic.Chk_IncludeOthers[1] = 1;
    EXPECT_FALSE(logic.DoBackupData(false));
    EXPECT_TRUE(program.Shown("not plain FTP"));
}

TEST_F(BackupTest, MissingDataFileIsSaidAndNoArchiveIsMade) {
    Prepare(0);
    logic.txt_File[0] = program.Home() + "terva/NONE.MDB";
    EXPECT_FALSE(logic.DoBackupData(false));
    EXPECT_TRUE(program.Shown("File not found: " + program.Home() + "terva/NONE.MDB"));
    EXPECT_FALSE(fs::exists(program.Home() + "terva/NONE_09_Nov_2026.zip"));
    EXPECT_LT(BackupLogic().LastBackup(), 100);
}

// A first start: the data file offered is the current season's, and a run
// with every other kind of file asked for zips it with no box about files
// that a new folder does not have yet (no post folder, no names set).
TEST_F(BackupTest, AFirstStartBacksUpTheCurrentSeasonsFile) {
    const std::string season = program.WriteFile("2025DATA.MDB", "the season");
    auto& hooks = SystemOptions().hooks;
    const auto kept = hooks.seasonDatabaseFullPath;
    hooks.seasonDatabaseFullPath = [&] { return season; };
    logic.Load();
    logic.ControlsLoad();
    hooks.seasonDatabaseFullPath = kept;
    EXPECT_EQ(logic.txt_File[0], season);
    logic.Chk_CompactDatabase = 0;
    logic.Opt_Destination = 2;
    logic.Chk_IncludeOthers = {0, 1, 1, 1};
    ASSERT_TRUE(logic.DoBackupData(false));
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    zip::ZipReader reader;
    ASSERT_TRUE(reader.Open(program.Home() + "2025DATA_09_Nov_2026.zip"));
    EXPECT_GE(reader.FindFile("2025DATA.MDB"), 0);

    // The post folders as the Post Readings window stores them at first: the
    // current one named as the folder of all post files, not below it twice.
    SaveLocalSetting("PostReadings", "PostFileFolder", Variant(std::string("PostFile")));
    SaveLocalSetting("PostReadings", "CurrentPostFolder", Variant(std::string("PostFile")));
    program.WriteFile("PostFile/27FEB26.PST", "posted");
    fs::remove(program.Home() + "2025DATA_09_Nov_2026.zip");
    ASSERT_TRUE(logic.DoBackupData(false));
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    zip::ZipReader again;
    ASSERT_TRUE(again.Open(program.Home() + "2025DATA_09_Nov_2026.zip"));
    EXPECT_GE(again.FindFile("27FEB26.PST"), 0);
}

// A data file that is missing or of which no whole copy can be made stops
// the run: one box, no archive, the last backup's time as it was.
TEST_F(BackupTest, ADataFileThatCannotBeBackedUpStopsTheRunWithOneBox) {
    const std::string damaged = program.Home() + "terva/D2026.MDB";
    {
        Database db;
        ASSERT_TRUE(CreateDatabaseFile(damaged, db));
        db->Exec("CREATE TABLE T (N INTEGER, S TEXT)");
        db->Exec("BEGIN");
        for (int i = 0; i < 2000; ++i) db->Exec("INSERT INTO T VALUES (" + std::to_string(i) + ", 'row')");
        db->Exec("COMMIT");
        CloseDatabase(damaged);
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(3 * 4096 + 8);
        f << std::string(200, '\x7f');
    }
    struct Case {
        std::string file;
        const char* said;
    };
    const Case cases[] = {
        {program.Home() + "terva/NONE.MDB", "File not found: "},
        {damaged, "no consistent copy of the database could be made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        program.Messages().shown.clear();
        Prepare(0);
        logic.txt_File[0] = c.file;
        // The other files are there: the run still stops.
        logic.Chk_IncludeOthers[3] = 1;
        EXPECT_FALSE(logic.DoBackupData(false));
        ASSERT_EQ(program.Messages().shown.size(), 1U);
        EXPECT_NE(program.Messages().shown[0].text.find(c.said), std::string::npos) << program.Messages().shown[0].text;
        EXPECT_NE(program.Messages().shown[0].text.find(c.file), std::string::npos);
        const std::string stem = c.file.substr(0, c.file.size() - 4);
        EXPECT_FALSE(fs::exists(stem + "_09_Nov_2026.zip"));
        EXPECT_FALSE(fs::exists(program.Home() + "copies/" + fs::path(stem).filename().string() + "_09_Nov_2026.zip"));
        EXPECT_LT(BackupLogic().LastBackup(), 100);
    }
}

TEST_F(BackupTest, ConfirmationQuestionCanStopTheRun) {
    Prepare(0);
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(logic.DoBackupData(true));
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_NE(program.Messages().shown[0].text.find("+1 file(s)\r\nZip file: "), std::string::npos);
    EXPECT_FALSE(fs::exists(program.Home() + "terva/S2026_09_Nov_2026.zip"));
}

TEST_F(BackupTest, RestoreFromWebFetchesAWholeArchiveOnly) {
    Prepare(1, "Folder");
    ASSERT_TRUE(logic.DoBackupData(false));
    logic.opt_From = 1;
    logic.lbl_Destination[1] = program.Home() + "restore";
    fs::create_directories(program.Home() + "restore");
    logic.txt_File[2] = "backup/north/S2026_09_Nov_2026.zip";
    logic.DoRestoreData();
    const std::string local = program.Home() + "restore/S2026_09_Nov_2026.zip";
    EXPECT_EQ(logic.txt_File[2], "backup/north/S2026_09_Nov_2026.zip");
    ASSERT_TRUE(fs::exists(local));
    EXPECT_TRUE(program.Shown("Un-zip file: " + local));
    // A broken archive on the server leaves the earlier download whole.
    const std::string before = test::ReadFile(local);
    std::ofstream(server + "/htdocs/backup/north/S2026_09_Nov_2026.zip", std::ios::binary) << "PK broken";
    logic.DoRestoreData();
    EXPECT_EQ(test::ReadFile(local), before);
}

TEST_F(BackupTest, AutomaticBackupAtExit) {
    struct Case {
        const char* mode;
        const char* interval;
        double daysAgo;
        std::vector<int> answers;
        int result;
        bool asked;
        bool backedUp;
    };
    const Case cases[] = {
        {"2", "10", 400, {}, vbNo, false, false},
        {"0", "10", 12, {vbCancel}, vbCancel, true, false},
        {"0", "10", 12, {vbYes}, vbYes, true, true},
        {"0", "10", 9, {}, vbNo, false, false},
        {"1", "10", 1, {vbNo}, vbNo, true, false},
        {"0", "abc", 12, {}, vbNo, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + "/" + std::to_string(c.daysAgo));
        auto& p = program;
        p.Messages().shown.clear();
        p.Messages().answers.clear();
        fs::remove_all(p.Home() + "copies");
        fs::create_directories(p.Home() + "copies");
        const std::string file = p.WriteFile("S.MDB", "bytes");
        SaveSharedSetting("Backup", "AutomaticBackup", Variant(std::string(c.mode)));
        SaveSharedSetting("Backup", "BackupInterval", Variant(std::string(c.interval)));
        SaveSharedSetting("Backup", "BackupFile", Variant(file));
        SaveSharedSetting("Backup", "CompactDatabase", Variant(std::string("0")));
        SaveSharedSetting("Backup", "BackupDirectory", Variant(p.Home() + "copies"));
        BackupLogic b;
        b.SetLastBackup(kNov9 - c.daysAgo);
        bool unloaded = false;
        b.unload = [&] { unloaded = true; };
        b.showModal = [&] {
            b.Load();
            b.Activate();
        };
        for (int a : c.answers) p.Messages().answers.push_back(a);
        EXPECT_EQ(b.DoAutomaticBackup(), c.result);
        EXPECT_EQ(!p.Messages().shown.empty() && p.Messages().shown[0].buttons == vbYesNoCancel + vbQuestion, c.asked);
        EXPECT_EQ(fs::exists(p.Home() + "copies/S_09_Nov_2026.zip"), c.backedUp);
        EXPECT_EQ(unloaded, c.backedUp);
        // Only the one question: the backup itself asks nothing.
        if (c.asked) { EXPECT_EQ(p.Messages().shown.size(), 1U); }
        if (std::string(c.interval) == "abc") { EXPECT_TRUE(p.Shown("BackupInterval")); }
    }
}

TEST_F(BackupTest, RunningCommandsButtonBecomesItsCancel) {
    logic.ControlsEnable(1);
    EXPECT_FALSE(logic.Cmd_DoIt[0].enabled);
    EXPECT_TRUE(logic.Cmd_DoIt[1].enabled);
    EXPECT_EQ(logic.Cmd_DoIt[1].caption, "&Stop");
    EXPECT_FALSE(logic.Cmd_DoIt[2].enabled);
    EXPECT_FALSE(logic.Cmd_SendEmailEnabled);
    logic.ControlsEnable(0);
    EXPECT_EQ(logic.Cmd_DoIt[1].caption, "&Backup");
    EXPECT_EQ(logic.Cmd_DoIt[2].caption, "&Restore");
    logic.Cmd_SendEmail_Click();
    EXPECT_TRUE(program.Shown("No message to send"));
}

TEST_F(BackupTest, KilledWhileZippingKeepsTheArchiveAndTheDataFile) {
    Prepare(2);
    ASSERT_TRUE(logic.DoBackupData(false));
    const std::string archive = program.Home() + "terva/S2026_09_Nov_2026.zip";
    const std::string bytes = test::ReadFile(data);
    for (int run = 0; run < 10; ++run) {
        ASSERT_TRUE(test::KillMidway([&](int) { return logic.DoBackupData(false); }));
        zip::ZipReader r;
        EXPECT_TRUE(r.Open(archive));
        EXPECT_EQ(test::ReadFile(data), bytes);
    }
}

}  // namespace
}  // namespace terva
