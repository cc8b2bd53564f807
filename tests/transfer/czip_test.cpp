// The archive class: its queue, the derived archive name, the writing with
// and without paths, compaction, and extraction.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "db/quillon.h"
#include "platform/db/db_check.h"
#include "platform/zip/zip_archive.h"
#include "reports/web/web_build.h"
#include "support/kill_midway.h"
#include "support/test_program.h"
#include "transfer/zip/czip.h"

// POSIX leaves the declaration of this variable to the program. RunProgram passes it to
// posix_spawnp so that a started tool gets this process's environment.
extern char** environ;

namespace terva {
// Declared outside the unnamed namespace on purpose: inside it, the name would mean a separate
// function local to this file and the link would fail.
void WireTransferLayer();
}

namespace terva {
namespace {

namespace fs = std::filesystem;

// Runs a program with its arguments; its exit status (-1 when not started).
int RunProgram(std::vector<std::string> args) {
    // The pointers lead into the strings of args, which is taken by value and not changed again,
    // so they stay valid through the spawn. The null pointer at the end marks where the argument
    // list stops.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 alone is redirected. What a tool writes to stderr still reaches the test's
    // output, where it helps explain a failure.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself and does not report through errno. On failure
    // there is no child, so waitpid must not be reached.
    if (started != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and also yields -1, so a comparison with 0
    // fails for it as well.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Names come back in the archive's own order. An archive that does not open gives an empty list,
// which then fails the caller's comparison with the expected names.
std::vector<std::string> EntryNames(const std::string& archive) {
    zip::ZipReader r;
    std::vector<std::string> names;
    if (!r.Open(archive)) return names;
    for (std::int64_t i = 0; i < r.Count(); ++i) names.push_back(r.Entry(i).name);
    return names;
}

// Returns void because ASSERT_TRUE needs that; a failed assert leaves this helper but not the
// calling test. The rows are numbered from 0 and the even ones are deleted at the end, so 3000
// rows leave 1500 and a file with slack that compaction can recover.
void MakeDatabase(const std::string& file, int rows) {
    Database db;
    ASSERT_TRUE(CreateDatabaseFile(file, db));
    db->Exec("CREATE TABLE T (N INTEGER, S TEXT)");
    // One transaction around the inserts spares a commit, with its disk sync, for each row.
    db->Exec("BEGIN");
    for (int i = 0; i < rows; ++i) db->Exec("INSERT INTO T VALUES (" + std::to_string(i) + ", 'row')");
    db->Exec("COMMIT");
    db->Exec("DELETE FROM T WHERE N % 2 = 0");
    CloseDatabase(file);
}

class CZipTest : public test::ProgramTest {
protected:
    // rel is appended as it stands, so the program folder must already end in a slash and rel must
    // not begin with one.
    std::string Home(const std::string& rel) { return program.Home() + rel; }
};

TEST_F(CZipTest, QueueRefusesDuplicatesFoldersAndMissingFiles) {
    program.TraceEverything();
    program.WriteFile("data/S2026.MDB", "x");
    program.WriteFile("data/notes.txt", "n");
    struct Step {
        std::string entry;
        int countAfter;
        const char* said;
    };
    // The steps share one queue, so each count builds on those before it and the order matters.
    // The second step differs from the first in letter case alone and is still a duplicate. The
    // pattern is queued as one unexpanded entry: the count goes from 1 to 2, and notes.txt, which
    // the pattern covers, is still accepted afterwards as the third.
    const Step steps[] = {
        {Home("data/S2026.MDB"), 1, nullptr},
        {Home("DATA/s2026.mdb"), 1, "already in queue !"},
        {Home("data"), 1, "This is a folder, not a file"},
        {Home("data/none.txt"), 1, "File not found"},
        {"", 1, "No file name was given"},
        {Home("data/*.*"), 2, nullptr},
        // A relative name lies below the program folder.
        {"data/notes.txt", 3, nullptr},
    };
    CZip zip;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.entry);
        // A refused name returns 0 just as an accepted one does, so the count and the message are
        // what tell them apart.
        EXPECT_EQ(zip.AddFilesToZip(s.entry, 0), 0);
        EXPECT_EQ(zip.FilesToZipCount(), s.countAfter);
        if (s.said) {
            EXPECT_TRUE(program.Shown(s.said) || program.Traced("CZip", s.said));
        }
    }
    // Entries are numbered from 1, so this is the last of three. The relative name is stored as a
    // full path.
    EXPECT_EQ(zip.Entry(3), Home("data/notes.txt"));
}

// A grower's KMZ after another's: the same icon goes into each.
TEST_F(CZipTest, AWrittenArchiveLeavesAnEmptyQueueForTheNext) {
    const std::string icon = program.WriteFile("web/i1.png", "icon");
    CZip zip;
    // The same object serves both rounds. Were the queue not emptied by Add, the icon of the first
    // round would still be in it, and the count after writing would not be 0.
    for (const char* name : {"one.kmz", "two.kmz"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(zip.AddFilesToZip(icon, 0), 0);
        EXPECT_EQ(zip.AddFilesToZip(Home("WEB/I1.PNG"), 0), 0);
        EXPECT_EQ(zip.FilesToZipCount(), 1);
        zip.ZipFileName(Home(name));
        ASSERT_TRUE(zip.Add(0));
        EXPECT_EQ(zip.FilesToZipCount(), 0);
        EXPECT_EQ(EntryNames(Home(name)), std::vector<std::string>{"i1.png"});
    }
}

TEST_F(CZipTest, TheTwentyFirstEntryGrowsTheQueueKeepingTheOthers) {
    CZip zip;
    for (int i = 1; i <= 21; ++i) {
        const std::string f = program.WriteFile("q/f" + std::to_string(i) + ".txt", "x");
        zip.AddFilesToZip(f, static_cast<std::int16_t>(i % 2));
    }
    EXPECT_EQ(zip.FilesToZipCount(), 21);
    // The upper index is the room set aside, not the number in use: 21 entries are queued while
    // the index stands at 31.
    EXPECT_EQ(zip.UpperIndex(), 31);
    // Checks an entry queued before the twenty-first, to show that growing the queue keeps the
    // earlier contents. Numbering starts at 1, so entry 20 is f20.txt.
    EXPECT_EQ(zip.Entry(20), Home("q/f20.txt"));
}

TEST_F(CZipTest, DerivedArchiveNameUsesTheFilesOwnExtensionOnly) {
    struct Case {
        const char* first;
        const char* archive;
    };
    // No archive name is set in this test, so Add derives it from the queued file. In the last
    // case the last dot of the whole path belongs to ".local"; cutting there would give
    // "home/.zip" instead of "home/.local/terva/DATA.zip".
    const Case cases[] = {
        {"srv/terva/data/S2026.MDB", "srv/terva/data/S2026.zip"},
        {"srv/terva/data/README", "srv/terva/data/README.zip"},
        // A "." in a folder name does not start an extension.
        {"home/.local/terva/DATA", "home/.local/terva/DATA.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        program.WriteFile(c.first, "content");
        CZip zip;
        zip.CompactMDB(0);
        zip.AddFilesToZip(Home(c.first), 0);
        ASSERT_TRUE(zip.Add(1));
        EXPECT_EQ(zip.ZipFileName(), Home(c.archive));
        EXPECT_TRUE(fs::exists(Home(c.archive)));
        // The two counts are separate: writing empties the queue, while the number of files in the
        // written archive stays readable.
        EXPECT_EQ(zip.FilesToZipCount(), 0);
        EXPECT_EQ(zip.FilesInZipCount(), 1);
    }
}

TEST_F(CZipTest, PathsKeptOrDroppedAndOtherToolsAcceptTheArchive) {
    program.WriteFile("rep/a.htm", "a");
    program.WriteFile("rep/b.htm", "b");
    program.WriteFile("rep/c.txt", "c");
    program.WriteFile("one.csv", "1");
    for (int savePaths : {0, 1}) {
        SCOPED_TRACE(savePaths);
        CZip zip;
        // The pattern is resolved when the archive is written: it gives a.htm and b.htm in that
        // order and leaves out c.txt.
        zip.AddFilesToZip(Home("rep/*.htm"), 0);
        zip.AddFilesToZip(Home("one.csv"), 0);
        zip.ZipFileName(Home("out" + std::to_string(savePaths) + ".zip"));
        ASSERT_TRUE(zip.Add(static_cast<std::int16_t>(savePaths)));
        // Kept paths are read below the program folder: unpacked there, each
        // file lands on its own place.
        const std::vector<std::string> expected = savePaths
                                                      ? std::vector<std::string>{"rep/a.htm", "rep/b.htm", "one.csv"}
                                                      : std::vector<std::string>{"a.htm", "b.htm", "one.csv"};
        EXPECT_EQ(EntryNames(zip.ZipFileName()), expected);
        // The -t option makes unzip read every entry and compare its checksum, and a clean result
        // is exit status 0. Both tools must be installed, since a tool that cannot be started
        // fails the check too.
        EXPECT_EQ(RunProgram({"unzip", "-tq", zip.ZipFileName()}), 0);
        EXPECT_EQ(RunProgram({"zipinfo", zip.ZipFileName()}), 0);
    }
}

TEST_F(CZipTest, MissingMiddleEntryLeavesNoArchiveAndSaysWhich) {
    const std::string a = program.WriteFile("m/a.txt", "a");
    const std::string b = program.WriteFile("m/b.txt", "b");
    const std::string c = program.WriteFile("m/c.txt", "c");
    CZip zip;
    for (const auto& f : {a, b, c}) zip.AddFilesToZip(f, 0);
    // The file goes missing after it was queued, so the check made on queuing has already passed
    // and the failure must come from Add, with a.txt ahead of it in the queue.
    fs::remove(b);
    zip.ZipFileName(Home("m/out.zip"));
    EXPECT_FALSE(zip.Add(0));
    EXPECT_TRUE(program.Shown("CZip:ZipError: AppendFile '" + b + "': Cannot read " + b));
    EXPECT_FALSE(zip.ErrorMessage().empty());
    // A failed write empties the queue as a successful one does, so files must be queued again
    // before another attempt.
    EXPECT_EQ(zip.FilesToZipCount(), 0);
    EXPECT_FALSE(fs::exists(Home("m/out.zip")));
}

TEST_F(CZipTest, CompactionShrinksQueuedDatabasesOnlyWhenAsked) {
    for (int compact : {0, 1}) {
        SCOPED_TRACE(compact);
        const std::string db = Home("c" + std::to_string(compact) + "/S.MDB");
        fs::create_directories(fs::path(db).parent_path());
        MakeDatabase(db, 3000);
        const auto before = fs::file_size(db);
        CZip zip;
        zip.CompactMDB(static_cast<std::int16_t>(compact));
        zip.AddFilesToZip(db, 0);
        ASSERT_TRUE(zip.Add(0));
        // Compaction acts on the queued database file itself, not just on the copy in the archive,
        // so its size on disk tells whether it ran.
        if (compact) {
            EXPECT_LT(fs::file_size(db), before);
        } else {
            EXPECT_EQ(fs::file_size(db), before);
        }
        // The archive holds a whole database either way, and no copy of it
        // is left beside the file.
        const std::string out = Home("c" + std::to_string(compact) + "/x");
        // Add was left to derive the archive name; the same name is built here so that Extract
        // opens that archive.
        zip.ZipFileName(FileNameWithoutExtension(db) + ".zip");
        zip.ExtractDirectory(out);
        ASSERT_TRUE(zip.Extract(99));
        Database check;
        ASSERT_TRUE(OpenDatabase(out + "/S.MDB", check));
        // MakeDatabase wrote rows 0 to 2999 and deleted the even ones, so 1500 must come out of
        // the archive.
        EXPECT_EQ(DCount(out + "/S.MDB", "*", "T"), 1500);
        CloseDatabase(out + "/S.MDB");
        // The three are S.MDB, S.zip and the extraction folder x; a leftover temporary copy would
        // make it four.
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(db).parent_path()), fs::directory_iterator()), 3);
    }
}

TEST_F(CZipTest, ExtractReportsAnArchiveThatCannotBeOpened) {
    CZip zip;
    zip.ZipFileName(Home("none.zip"));
    zip.ExtractDirectory(Home("out"));
    EXPECT_FALSE(zip.Extract(99));
    EXPECT_TRUE(program.Shown("CZip:ZipError: OpenZip('" + Home("none.zip") + "')"));
}

TEST_F(CZipTest, HostileArchiveIsRefusedThroughExtract) {
    CZip zip;
    zip.ZipFileName(std::string(TERVA_TEST_DATA_DIR) + "/zip/dotdot.zip");
    zip.ExtractDirectory(Home("in/target"));
    EXPECT_FALSE(zip.Extract(99));
    // One box: the folder and the reason.
    EXPECT_TRUE(program.Shown("CZip:ZipError: UnzipInto: '" + Home("in/target") +
                              "': Entry '../evil' refused: a \"..\" in its name"));
    // Seen from in/target, the entry "../evil" would land at in/evil, so that is the place to
    // look.
    EXPECT_FALSE(fs::exists(Home("in/evil")));
}

TEST_F(CZipTest, KilledWhileZippingLeavesThePreviousArchiveWhole) {
    const std::string db = Home("k/S.MDB");
    fs::create_directories(Home("k"));
    MakeDatabase(db, 2000);
    // Four mebibytes of data lengthen the write, giving a kill more time to fall inside it.
    const std::string big = program.WriteFile("k/big.bin", std::string(4 << 20, 'z'));
    CZip first;
    first.AddFilesToZip(db, 0);
    first.AddFilesToZip(big, 0);
    first.ZipFileName(Home("k/S.zip"));
    ASSERT_TRUE(first.Add(1));
    const std::string before = test::ReadFile(Home("k/S.zip"));
    // Read after the first Add, which ran without CompactMDB(0). The later runs switch compaction
    // off, so these exact bytes must survive every one of them.
    const std::string data = test::ReadFile(db);
    for (int run = 0; run < 10; ++run) {
        ASSERT_TRUE(test::KillMidway([&](int) {
            CZip zip;
            zip.CompactMDB(0);
            zip.AddFilesToZip(db, 0);
            zip.AddFilesToZip(big, 0);
            zip.ZipFileName(Home("k/S.zip"));
            return zip.Add(1);
        }));
        // The archive is the old one or a new one, both whole.
        EXPECT_EQ(RunProgram({"unzip", "-tq", Home("k/S.zip")}), 0);
        EXPECT_EQ(test::ReadFile(db), data);
    }
    (void)before;
    // What a run killed inside the snapshot's VACUUM leaves: SQLite's journal
    // of a snapshot whose temporary is gone.
    program.WriteFile("k/.S.MDB.0123456789ab-journal", "journal");
    // The next write clears what the killed ones left, once it is old
    // enough that no live writer can own it.
    for (const auto& e : fs::directory_iterator(Home("k"))) {
        // Setting the times back one minute makes the leftovers look old without the test having
        // to wait.
        fs::last_write_time(e.path(), fs::last_write_time(e.path()) - std::chrono::minutes(1));
    }
    CZip last;
    last.CompactMDB(0);
    last.AddFilesToZip(db, 0);
    last.AddFilesToZip(big, 0);
    last.ZipFileName(Home("k/S.zip"));
    ASSERT_TRUE(last.Add(0));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(Home("k"))) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    // The sort is by byte value, so capitals come before small letters and big.bin is last. The
    // planted journal and any temporaries must be gone.
    EXPECT_EQ(left, (std::vector<std::string>{"S.MDB", "S.zip", "big.bin"}));
}

// Another process writes to the season file all through the backup: the
// archive holds the file as it stood at one moment, a whole database.
TEST_F(CZipTest, ABackupUnderAnotherProcesssWritesHoldsAWholeDatabase) {
    const std::string db = Home("w/S.MDB");
    fs::create_directories(Home("w"));
    {
        // The block ends this handle before the fork, because SQLite does not allow an open
        // connection to be carried into a child process.
        Database made;
        ASSERT_TRUE(CreateDatabaseFile(db, made));
        made->Exec("CREATE TABLE T (N INTEGER PRIMARY KEY, S BLOB)");
        // The index holds every blob a second time, so a copy mixing pages of two moments can show
        // up as an index that disagrees with its table.
        made->Exec("CREATE INDEX TS ON T (S)");
        made->Exec("BEGIN");
        made->Exec(
            "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 5000) "
            "INSERT INTO T SELECT n, randomblob(1000) FROM c");
        made->Exec("COMMIT");
        CloseDatabase(db);
    }
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        sqlite3* w = nullptr;
        // _exit leaves the child without running the exit handlers or flushing the buffers it
        // inherited from the test process.
        if (sqlite3_open_v2(db.c_str(), &w, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ::_exit(1);
        // Lets the writer wait up to five seconds for a lock held by the backup instead of failing
        // at once.
        sqlite3_busy_timeout(w, 5000);
        for (int k = 0;; ++k) {
            // Rows all over the file change in each commit, the index too.
            const std::string sql = "BEGIN; UPDATE T SET S = randomblob(900 + " + std::to_string(k % 200) +
                                    ") WHERE N % 37 = " + std::to_string(k % 37) + "; COMMIT;";
            sqlite3_exec(w, sql.c_str(), nullptr, nullptr, nullptr);
            ::usleep(2000);
        }
    }
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const std::string archive = Home("w/S" + std::to_string(run) + ".zip");
        CZip zip;
        zip.CompactMDB(0);
        zip.AddFilesToZip(db, 0);
        zip.ZipFileName(archive);
        // Under constant writes a run may fail to get its copy. That is accepted, provided it
        // leaves no archive behind.
        if (!zip.Add(0)) {
            EXPECT_FALSE(fs::exists(archive));
            continue;
        }
        const std::string out = Home("w/x" + std::to_string(run));
        zip.ExtractDirectory(out);
        ASSERT_TRUE(zip.Extract(99));
        std::string why;
        EXPECT_TRUE(db::DatabaseIsWhole(out + "/S.MDB", why)) << why;
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
}

// A database of which no whole copy can be made goes into no archive: the
// run stops with one box naming the file and the reason.
TEST_F(CZipTest, ADamagedDatabaseStopsTheArchive) {
    const std::string db = Home("d/S.MDB");
    fs::create_directories(Home("d"));
    MakeDatabase(db, 3000);
    {
        // Page 2 onwards is the table: a page of it turned to noise.
        std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
        // With pages of 4096 bytes this is offset 12296, eight bytes into the fourth page. In a
        // leaf page the list of cell positions starts there, and each pair of 0x7f bytes reads as
        // 32639, far outside the page.
        f.seekp(3 * 4096 + 8);
        f << std::string(200, '\x7f');
    }
    CZip zip;
    zip.CompactMDB(0);
    zip.AddFilesToZip(db, 0);
    zip.ZipFileName(Home("d/S.zip"));
    EXPECT_FALSE(zip.Add(0));
    EXPECT_FALSE(fs::exists(Home("d/S.zip")));
    // Exactly one box may appear; it is checked for both the file's path and the reason.
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_NE(program.Messages().shown[0].text.find(db + ": no consistent copy of the database could be made"),
              std::string::npos)
        << program.Messages().shown[0].text;
    // No copy is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(Home("d")), fs::directory_iterator()), 1);
}

// A report's web build packs its KML with the program's archive writer:
// each file by its name alone, the KMZ written whole.
TEST_F(CZipTest, TheWebBuildsKmzIsWrittenByTheArchiveWriter) {
    WireTransferLayer();
    ASSERT_TRUE(WebBuildHooksOf().makeKmzArchive);
    const std::string kml = program.WriteFile("web/north7/weekly.kml", "<kml/>");
    const std::string icon = program.WriteFile("web/office.png", "png");
    std::unique_ptr<IKmzArchive> archive = WebBuildHooksOf().makeKmzArchive();
    // Unlike CZip, whose method returns 0, this interface returns the number of files queued so
    // far.
    EXPECT_EQ(archive->AddFilesToZip(kml, false), 1);
    EXPECT_EQ(archive->AddFilesToZip(icon, false), 2);
    const std::string kmz = program.Home() + "web/north7/weekly.kmz";
    archive->SetZipFileName(kmz);
    ASSERT_TRUE(archive->Add(false));
    zip::ZipReader reader;
    ASSERT_TRUE(reader.Open(kmz));
    ASSERT_EQ(reader.Count(), 2);
    EXPECT_EQ(reader.Entry(0).name, "weekly.kml");
    EXPECT_EQ(reader.Entry(1).name, "office.png");
    // The hooks are shared by the whole process, so the one set by WireTransferLayer is cleared to
    // keep it from reaching tests that run later.
    WebBuildHooksOf().makeKmzArchive = nullptr;
}

}  // namespace
}  // namespace terva
