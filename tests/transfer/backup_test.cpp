// The backup window's logic: names, settings, the backup and restore runs
// against a folder service, and the backup offered at exit.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/vb/vb_date.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"
#include "db/quillon.h"
#include "options/system_options.h"
#include "platform/db/db_check.h"
#include "platform/zip/zip_archive.h"
#include "runtime/settings/settings.h"
#include "support/database_contents.h"
#include "support/decimal_comma.h"
#include "support/kill_midway.h"
#include "support/test_program.h"
#include "transfer/backup/backup_window.h"
#include "transfer/transfer_fixtures.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

const double kNov9 = DateSerial(2026, 11, 9) + TimeSerial(14, 5, 0);

// Another program committing into the season file, a row at a time, for as
// long as it runs. Each commit that returned is counted where the test reads it.
class Writer {
public:
    explicit Writer(const std::string& file) {
        void* shared =
            ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        committed_ = new (shared) std::atomic<int>(0);
        pid_ = ::fork();
        if (pid_ != 0) return;
        sqlite3* w = nullptr;
        if (sqlite3_open_v2(file.c_str(), &w, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ::_exit(1);
        sqlite3_busy_timeout(w, 20000);
        for (int n = 1;; ++n) {
            const std::string sql = "INSERT INTO W VALUES (" + std::to_string(n) + ", randomblob(300))";
            // Refused while another program holds the file: tried again.
            while (sqlite3_exec(w, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ::usleep(2000);
            committed_->store(n);
            ::usleep(4000);
        }
    }
    ~Writer() {
        Stop();
        ::munmap(committed_, sizeof(std::atomic<int>));
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    int Committed() const { return committed_->load(); }
    // Whether it commits more than it has within the time.
    bool WritesOn(std::chrono::seconds within = std::chrono::seconds(20)) const {
        const int now = Committed();
        const auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            if (Committed() > now + 2) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // The number of its last commit.
    int Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        return Committed();
    }

private:
    pid_t pid_ = -1;
    std::atomic<int>* committed_ = nullptr;
};

// A season file worth compacting: rows of its own, half of them deleted,
// and the table the writer fills.
void MakeCompactable(const std::string& file, int rows) {
    fs::remove(file);
    Database db;
    ASSERT_TRUE(CreateDatabaseFile(file, db));
    db->Exec("CREATE TABLE SITES (SITE INTEGER, NAME TEXT)");
    db->Exec("CREATE TABLE W (N INTEGER PRIMARY KEY, B BLOB)");
    db->Exec("CREATE TABLE T (N INTEGER PRIMARY KEY, B BLOB)");
    db->Exec("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < " + std::to_string(rows) +
             ") INSERT INTO T SELECT n, randomblob(1000) FROM c");
    db->Exec("DELETE FROM T WHERE N % 2 = 0");
    CloseDatabase(file);
}

// How many of the writer's rows 1 to last the file holds; -1 when it is not
// whole. Read for writing first, as a program opens it: a writer killed in a
// commit is rolled back.
long RowsKept(const std::string& file, int last, std::string& why) {
    long kept = -1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 20000);
        const std::string sql = "SELECT COUNT(*) FROM W WHERE N <= " + std::to_string(last);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            kept = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return db::DatabaseIsWhole(file, why) ? kept : -1;
}

class BackupTest : public test::ProgramTest {
protected:
    void SetUp() override {
        program.SetNow(kNov9);
        server = test::WriteFolderServices(program, "Folder", "Plain");
        data = test::WriteSeasonFile(program, "terva/S2026.MDB", "the season");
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

TEST_F(BackupTest, TheNotificationIsOfferedOnlyWithAnSMTPServer) {
    logic.ControlsEnable(0);
    EXPECT_FALSE(logic.Chk_SendNotificationEmailEnabled);
    EXPECT_FALSE(logic.Cmd_SendEmailEnabled);
    SaveSharedSetting("web", "SMTPServer", Variant("mail.example"));
    logic.ControlsEnable(0);
    EXPECT_TRUE(logic.Chk_SendNotificationEmailEnabled);
    EXPECT_TRUE(logic.Cmd_SendEmailEnabled);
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
    const std::string firstDay = test::DatabaseContents(data);
    ASSERT_TRUE(logic.DoBackupData(false));
    test::WriteSeasonFile(program, "terva/S2026.MDB", "the second day");
    const std::string secondDay = test::DatabaseContents(data);
    ASSERT_NE(secondDay, firstDay);
    ASSERT_TRUE(logic.DoBackupData(false));
    for (const std::string folder : {"terva/", "copies/"}) {
        SCOPED_TRACE(folder);
        const std::string second = program.Home() + folder + "S2026_09_Nov_2026.zip";
        const std::string first = program.Home() + folder + "S2026_09_Nov_2026_1.zip";
        for (const auto& [archive, contents] : {std::pair{first, firstDay}, std::pair{second, secondDay}}) {
            zip::ZipReader reader;
            ASSERT_TRUE(reader.Open(archive)) << archive;
            ASSERT_EQ(reader.Count(), 1);
            EXPECT_EQ(reader.Entry(0).name, "terva/S2026.MDB");
            const std::string out = program.Home() + "unpacked" + (archive == first ? "1" : "2") + folder;
            fs::create_directories(out);
            ASSERT_GE(reader.ExtractAll(out, false), 1);
            EXPECT_EQ(test::DatabaseContents(out + "terva/S2026.MDB"), contents);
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
    const std::string season = test::WriteSeasonFile(program, "2025DATA.MDB", "the season");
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

// A data file that is missing, no database or a damaged one stops the run:
// one box naming it and why, no archive, no copy, the last backup's time as
// it was, although the other files asked for are there.
TEST_F(BackupTest, ADataFileThatIsNoWholeDatabaseStopsTheRunWithOneBox) {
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
    std::string random(4096, '\0');
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
    struct Case {
        std::string file;
        const char* said;
    };
    const Case cases[] = {
        {program.Home() + "terva/NONE.MDB", "File not found: "},
        {damaged, "is not a whole database (the database is damaged"},
        {program.WriteFile("terva/R2026.MDB", random), "is not a whole database (no database: "},
        {program.WriteFile("terva/T2026.MDB", "SITE,NAME\r\n1,North\r\n"), "is not a database file"},
        {program.WriteFile("terva/E2026.MDB", ""), "is an empty file, not a database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        program.Messages().shown.clear();
        Prepare(0);
        logic.txt_File[0] = c.file;
        logic.Chk_CompactDatabase = 1;
        logic.Chk_IncludeOthers[3] = 1;
        const std::string lastShown = logic.lbl_LastBackup;
        EXPECT_FALSE(logic.DoBackupData(false));
        ASSERT_EQ(program.Messages().shown.size(), 1U);
        EXPECT_NE(program.Messages().shown[0].text.find(c.said), std::string::npos) << program.Messages().shown[0].text;
        EXPECT_NE(program.Messages().shown[0].text.find(c.file), std::string::npos);
        const std::string stem = c.file.substr(0, c.file.size() - 4);
        EXPECT_FALSE(fs::exists(stem + "_09_Nov_2026.zip"));
        EXPECT_FALSE(fs::exists(program.Home() + "copies/" + fs::path(stem).filename().string() + "_09_Nov_2026.zip"));
        EXPECT_LT(BackupLogic().LastBackup(), 100);
        EXPECT_EQ(logic.lbl_LastBackup, lastShown);
    }
}

// The window's boxes speak the user's language: each takes its words from the
// language file, around the names it shows.
TEST_F(BackupTest, TheBoxesReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n46061~0~Pas de message\r\n46062~0~Choisir le service\r\n46063~0~Pas en FTP\r\n"
                      "46065~0~Pas de sauvegarde :\r\n46066~0~n'est pas une base entiere\r\n"
                      "46069~0~Courriel non parti\r\n46070~0~Nom distant ?\r\n46071~0~Decompresser :\r\n");
    std::string random(4096, '\0');
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
    const std::string broken = program.WriteFile("terva/R2026.MDB", random);
    const std::string restored = program.Home() + "restore/S2026_09_Nov_2026.zip";
    const auto restore = [&](const std::string& remote) {
        logic.opt_From = 1;
        logic.lbl_Destination[1] = program.Home() + "restore";
        fs::create_directories(program.Home() + "restore");
        logic.txt_File[2] = remote;
        logic.DoRestoreData();
    };
    const struct {
        const char* what;
        std::function<void()> run;
        // The box's text, or the start of it where a reason follows.
        std::string said;
    } cases[] = {
        {"no run to mail about", [&] { logic.Cmd_SendEmail_Click(); }, "Pas de message"},
        {"web with no service",
         [&] {
             Prepare(1, "");
             logic.DoBackupData(false);
         },
         "Choisir le service"},
        {"growers over plain FTP",
         [&] {
             Prepare(1, "Plain");
             logic.Chk_IncludeOthers[1] = 1;
             logic.DoBackupData(false);
         },
         "Pas en FTP"},
        {"no whole database",
         [&] {
             Prepare(0);
             logic.txt_File[0] = broken;
             logic.Chk_CompactDatabase = 1;
             logic.DoBackupData(false);
         },
         "Pas de sauvegarde : " + broken + " n'est pas une base entiere ("},
        {"mail not sent",
         [&] {
             Prepare(1, "Folder");
             logic.Chk_SendNotificationEmail = 1;
             logic.Txt_NotificationEmail = "office@example.com";
             mailWorks = false;
             logic.DoBackupData(false);
         },
         "Courriel non parti"},
        {"restore with no remote name", [&] { restore(""); }, "Nom distant ?"},
        {"restored", [&] { restore("backup/north/S2026_09_Nov_2026.zip"); }, "Decompresser : " + restored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program.Messages().shown.clear();
        c.run();
        const auto& shown = program.Messages().shown;
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const test::ShownMessage& m) {
            return m.text.rfind(c.said, 0) == 0;
        })) << (shown.empty() ? std::string("no box") : shown.back().text);
    }
}

// The run's question and statuses take their words from the language file,
// around the names and counts they show.
TEST_F(BackupTest, TheQuestionAndStatusesReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n46072~0~copie vers :\r\n46073~0~copie a :\r\n46074~0~Telecharger\r\n"
                      "46075~0~fichier(s)\r\n46076~0~Archive :\r\n46077~0~Copier vers :\r\n"
                      "46078~0~FTP vers :\r\n46079~0~fichier(s) compresses\r\n46080~0~copie\r\n"
                      "46081~0~envoye\r\n46082~0~courriel parti\r\n46084~0~Prendre :\r\n46085~0~Vers :\r\n");
    std::vector<std::string> statuses;
    logic.refresh = [&] {
        if (statuses.empty() || statuses.back() != logic.statusText) statuses.push_back(logic.statusText);
    };
    const auto saw = [&](const std::string& text) {
        return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
    };
    const std::string archive = program.Home() + "terva/S2026_09_Nov_2026.zip";
    const std::string copy = program.Home() + "copies/S2026_09_Nov_2026.zip";

    Prepare(0);
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(logic.DoBackupData(true));
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_NE(
        program.Messages().shown[0].text.find("+1 fichier(s)\r\nArchive : " + archive + "\r\nCopier vers : " + copy),
        std::string::npos)
        << program.Messages().shown[0].text;

    ASSERT_TRUE(logic.DoBackupData(false));
    EXPECT_TRUE(saw("copie vers : " + copy));
    EXPECT_TRUE(saw("copie a : " + copy));
    EXPECT_EQ(logic.statusText, "1 fichier(s) compresses ,copie");

    Prepare(1, "Folder");
    program.Messages().answers = {vbNo};
    logic.DoBackupData(true);
    EXPECT_TRUE(program.Shown("FTP vers : Folder"));
    logic.Chk_SendNotificationEmail = 1;
    logic.Txt_NotificationEmail = "office@example.com";
    ASSERT_TRUE(logic.DoBackupData(false));
    EXPECT_EQ(logic.statusText, "1 fichier(s) compresses ,envoye,courriel parti");

    logic.opt_From = 1;
    logic.lbl_Destination[1] = program.Home() + "restore";
    fs::create_directories(program.Home() + "restore");
    logic.txt_File[2] = "backup/north/S2026_09_Nov_2026.zip";
    program.Messages().shown.clear();
    logic.DoRestoreData();
    const std::string local = program.Home() + "restore/S2026_09_Nov_2026.zip";
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(
        program.Messages().shown[0].text.rfind("Prendre : backup/north/S2026_09_Nov_2026.zip\r\nVers : " + local, 0),
        0U)
        << program.Messages().shown[0].text;
    EXPECT_TRUE(saw("Telecharger backup/north/S2026_09_Nov_2026.zip..."));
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
        bool decimalComma = false;
    };
    const Case cases[] = {
        {"2", "10", 400, {}, vbNo, false, false},
        {"0", "10", 12, {vbCancel}, vbCancel, true, false},
        {"0", "10", 12, {vbYes}, vbYes, true, true},
        {"0", "10", 9, {}, vbNo, false, false},
        {"1", "10", 1, {vbNo}, vbNo, true, false},
        {"0", "abc", 12, {}, vbNo, false, false},
        // A day and a half, as typed under a decimal comma or kept under
        // another language: not due after 1.2 days, due after 2.
        {"0", "1,5", 1.2, {}, vbNo, false, false, true},
        {"0", "1.5", 1.2, {}, vbNo, false, false, true},
        {"0", "1,5", 2, {vbCancel}, vbCancel, true, false, true},
    };
    const LocaleProfile usual = Locale();
    const test::LocaleRestored restored(usual);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.interval + "/" + std::to_string(c.daysAgo));
        SetLocale(c.decimalComma ? test::DecimalComma(usual) : usual);
        auto& p = program;
        p.Messages().shown.clear();
        p.Messages().answers.clear();
        fs::remove_all(p.Home() + "copies");
        fs::create_directories(p.Home() + "copies");
        const std::string file = test::WriteSeasonFile(p, "S.MDB", "bytes");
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
        if (c.asked) {
            EXPECT_EQ(p.Messages().shown.size(), 1U);
        } else if (c.decimalComma) {
            EXPECT_TRUE(p.Messages().shown.empty());
        }
        if (std::string(c.interval) == "abc") {
            EXPECT_TRUE(p.Shown("BackupInterval"));
        }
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

// Compaction on while another program commits into the season file in a
// loop: every row it committed is in the file after each backup, the file is
// the same file (never one put in its place), and the writer writes on.
TEST_F(BackupTest, ACompactionUnderAnotherProgramsCommitsKeepsEveryRowAndTheWriterWritesOn) {
    Prepare(2);
    logic.Chk_CompactDatabase = 1;
    MakeCompactable(data, 600);
    struct stat before {};
    ASSERT_EQ(::stat(data.c_str(), &before), 0);
    const auto fullSize = before.st_size;
    // A connection of this program opened before the compaction.
    Database own;
    ASSERT_TRUE(OpenDatabase(data, own));
    Writer writer(data);
    ASSERT_TRUE(writer.WritesOn());
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(logic.DoBackupData(false)) << ::testing::PrintToString(logic.Lst_Trace);
        EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown[0].text;
        EXPECT_TRUE(writer.WritesOn()) << "the writer can write no more";
        std::string why;
        const int committed = writer.Committed();
        EXPECT_EQ(RowsKept(data, committed, why), committed) << why;
        struct stat now {};
        ASSERT_EQ(::stat(data.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, before.st_ino) << "the season file was replaced";
    }
    const int last = writer.Stop();
    std::string why;
    EXPECT_EQ(RowsKept(data, last, why), last) << why;
    own->Exec("INSERT INTO SITES VALUES (2, 'after')");
    EXPECT_EQ(DCount(data, "SITE", "SITES", "NAME = 'after'"), 1);
    // Some run found a gap between the writer's commits and compacted.
    struct stat after {};
    ASSERT_EQ(::stat(data.c_str(), &after), 0);
    EXPECT_LT(after.st_size, fullSize + static_cast<off_t>(last) * 400);
}

// A season file another program holds in a long write, or one that is a
// link to a file elsewhere, is backed up uncompacted: no box, the run's list
// and status say it once, the file stays as it was and the archive is made.
TEST_F(BackupTest, ADataFileInUseOrALinkIsBackedUpUncompactedAndSaidOnce) {
    struct Case {
        const char* what;
        const char* said;
        bool link;
    };
    const Case cases[] = {{"in use", "it is in use by another program", false},
                          {"a link", "it is a link to another file", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        program.Messages().shown.clear();
        Prepare(2);
        logic.Chk_CompactDatabase = 1;
        logic.Lst_Trace.clear();
        std::string file = data;
        std::string real = data;
        if (c.link) {
            real = program.Home() + "elsewhere/S.MDB";
            fs::create_directories(program.Home() + "elsewhere");
            file = program.Home() + "terva/L2026.MDB";
            fs::remove(file);
        }
        MakeCompactable(real, 300);
        if (c.link) fs::create_symlink(real, file);
        logic.txt_File[0] = file;
        const std::string held = test::ReadFile(real);
        pid_t holder = -1;
        int ready[2] = {-1, -1};
        if (!c.link) {
            ASSERT_EQ(::pipe(ready), 0);
            holder = ::fork();
            if (holder == 0) {
                sqlite3* w = nullptr;
                if (sqlite3_open_v2(real.c_str(), &w, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ::_exit(1);
                sqlite3_exec(w, "BEGIN IMMEDIATE; INSERT INTO W VALUES (1, x'00')", nullptr, nullptr, nullptr);
                const char x = 'x';
                if (::write(ready[1], &x, 1) != 1) ::_exit(2);
                ::pause();
            }
            char x = 0;
            ASSERT_EQ(::read(ready[0], &x, 1), 1);
        }
        EXPECT_TRUE(logic.DoBackupData(false));
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
            ::close(ready[0]);
            ::close(ready[1]);
        }
        EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown[0].text;
        int said = 0;
        for (const std::string& line : logic.Lst_Trace) {
            if (line.find("not compacted: ") == std::string::npos) continue;
            ++said;
            EXPECT_NE(line.find(file + ": " + c.said), std::string::npos) << line;
        }
        EXPECT_EQ(said, 1) << ::testing::PrintToString(logic.Lst_Trace);
        EXPECT_NE(logic.statusText.find("not compacted"), std::string::npos) << logic.statusText;
        EXPECT_EQ(test::ReadFile(real), held) << "the file was changed";
        EXPECT_EQ(fs::is_symlink(file), c.link);
        const std::string archive = file.substr(0, file.size() - 4) + "_09_Nov_2026.zip";
        zip::ZipReader reader;
        EXPECT_TRUE(reader.Open(archive)) << archive;
    }
}

// A backup on a full disk (no file may grow past a few pages): one box, the
// status says that no archive was made, the season file is whole as it was.
TEST_F(BackupTest, ABackupOnAFullDiskShowsOneBoxAndSaysNoArchiveWasMade) {
    MakeCompactable(data, 200);
    const std::string contents = test::DatabaseContents(data);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit full{16384, 16384};
        ::setrlimit(RLIMIT_FSIZE, &full);
        Prepare(0);
        logic.Chk_CompactDatabase = 1;
        const bool done = logic.DoBackupData(false);
        const auto& shown = program.Messages().shown;
        for (const auto& m : shown) std::fprintf(stderr, "box: %s\n", m.text.c_str());
        std::fprintf(stderr, "status: %s\n", logic.statusText.c_str());
        const bool one = shown.size() == 1 && shown[0].text.find(data) != std::string::npos;
        const bool said = logic.statusText.find("No archive was made") != std::string::npos &&
                          logic.statusText.find("zipped") == std::string::npos;
        ::_exit(!done && one && said && !fs::exists(program.Home() + "terva/S2026_09_Nov_2026.zip") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(test::DatabaseContents(data), contents);
    EXPECT_LT(BackupLogic().LastBackup(), 100);
}

// A backup with compaction killed (SIGKILL) at ten random moments while
// another program commits: after each kill the season file is a whole
// database holding every row the writer committed, the writer writes on,
// and an archive left is whole.
TEST_F(BackupTest, KilledWhileCompactingUnderAnotherProgramsCommitsLosesNoRow) {
    Prepare(2);
    logic.Chk_CompactDatabase = 1;
    MakeCompactable(data, 1200);
    const std::string archive = program.Home() + "terva/S2026_09_Nov_2026.zip";
    Writer writer(data);
    ASSERT_TRUE(writer.WritesOn());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(logic.DoBackupData(false));
    const auto round = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<long> moment(0, std::max<long>(round.count(), 1));
    for (int trial = 0; trial < 10; ++trial) {
        const std::chrono::milliseconds after(moment(random));
        SCOPED_TRACE("killed " + std::to_string(after.count()) + " ms into a round of " +
                     std::to_string(round.count()));
        for (const auto& e : fs::directory_iterator(program.Home() + "terva")) {
            if (e.path().extension() == ".zip") fs::remove(e.path());
        }
        CloseAllDatabases();
        ASSERT_TRUE(test::KillMidway([&](int) { return logic.DoBackupData(false); }, after));
        // The writer's next commit rolls back what the kill left half done.
        EXPECT_TRUE(writer.WritesOn()) << "the writer can write no more";
        const int committed = writer.Committed();
        std::string why;
        EXPECT_EQ(RowsKept(data, committed, why), committed) << why;
        zip::ZipReader reader;
        if (reader.Open(archive)) {
            const std::string out = program.Home() + "out" + std::to_string(trial);
            ASSERT_GE(reader.ExtractAll(out, false), 1);
            EXPECT_TRUE(db::DatabaseIsWhole(out + "/terva/S2026.MDB", why)) << why;
        }
    }
    const int last = writer.Stop();
    std::string why;
    EXPECT_EQ(RowsKept(data, last, why), last) << why;
}

}  // namespace
}  // namespace terva
