/*
 * Runs the file routines on real files in the test program's folder and checks what they return,
 * what they leave on disk, and which messages and trace lines they produce. Questions to the user
 * are answered from a list set beforehand, so a test sets its answer before the call that asks.
 * Buffered reading works on state outside the tests: OpenBinaryFile loads the lines, and
 * ReadBufferedLine moves a cursor through them. Archive and log names depend on the clock, file
 * times and saved settings, so these are set before the call under test.
 */
#include "runtime/files/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "runtime/files/file_numbers.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class FileOpsTest : public test::ProgramTest {
protected:
    std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Path(const std::string& relative) { return program.Home() + relative; }
    // This is the live list, not a copy, so its size is the total since the test began and not the
    // count for the latest call.
    const std::vector<test::ShownMessage>& Shown() { return program.Messages().shown; }
    // Trace lines that hold the text.
    int TraceCount(const std::string& text) {
        int n = 0;
        // The comparison adds 0 or 1, so a line counts once however often it holds the text.
        for (const auto& line : program.Trace().lines) n += line.find(text) != std::string::npos;
        return n;
    }
    // Reads the buffer through to its end, one line of joined fields each.
    std::vector<std::string> ReadAll() {
        std::vector<std::string> read;
        std::vector<std::string> fields(20);
        int count = 0;
        while (ReadBufferedLine(1, fields, count)) {
            std::string line;
            for (int i = 1; i <= count; ++i) line += (i > 1 ? "|" : "") + fields[static_cast<std::size_t>(i)];
            read.push_back(line);
        }
        return read;
    }
};

TEST_F(FileOpsTest, OpenWithoutNameOrWithUnknownModeFails) {
    int number = 0;
    EXPECT_FALSE(OpenFile("", number, OpenInput));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, "Open file, but no file name");

    // An unknown mode fails without a word: the message count stays at the 1 left by the empty
    // name, and no file is created.
    for (int mode : {7, -1}) {
        EXPECT_FALSE(OpenFile("new.txt", number, mode));
        EXPECT_EQ(number, 0);
    }
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_FALSE(fs::exists(Path("new.txt")));
}

TEST_F(FileOpsTest, MissingFileIsToldForInputAndBinary) {
    for (int mode : {OpenInput, OpenBinary}) {
        int number = 0;
        EXPECT_FALSE(OpenFile("missing.txt", number, mode));
        EXPECT_EQ(number, 0);
    }
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_NE(Shown()[0].text.find("missing.txt"), std::string::npos);
}

TEST_F(FileOpsTest, RelativeNamesOpenInTheProgramFolder) {
    program.WriteFile("Data/site.txt", "first\r\nsecond\r\n");
    int number = 0;
    // The backslash is taken as a folder separator, and the relative name is looked up in the
    // program folder.
    ASSERT_TRUE(OpenFile("Data\\site.txt", number, OpenInput));
    EXPECT_GT(number, 0);
    std::string line;
    ASSERT_TRUE(LineInput(number, line));
    EXPECT_EQ(line, "first");
    CloseFileNumber(number);
    EXPECT_EQ(number, 0);
}

TEST_F(FileOpsTest, OutputModesAndTheOverwriteQuestion) {
    const std::string file = program.WriteFile("out.txt", "old\r\n");
    int number = 0;

    // Append keeps what is there.
    ASSERT_TRUE(OpenFile(file, number, OpenAppend));
    PrintLine(number, "more");
    CloseFileNumber(number);
    EXPECT_EQ(Read(file), "old\r\nmore\r\n");

    // Replace asks first; Cancel leaves the file alone.
    program.Messages().answers = {vbCancel};
    EXPECT_FALSE(OpenFile(file, number, OpenReplace));
    EXPECT_EQ(number, 0);
    ASSERT_EQ(Shown().size(), 1u);
    // The low three bits of a message box style hold the button set; icon and default button use
    // higher bits, so they are masked off.
    EXPECT_EQ(Shown()[0].buttons & 7, vbOKCancel);
    EXPECT_NE(Shown()[0].text.find(file), std::string::npos);
    EXPECT_EQ(Read(file), "old\r\nmore\r\n");

    // OK empties it.
    program.Messages().answers = {vbOK};
    ASSERT_TRUE(OpenFile(file, number, OpenReplace));
    CloseFileNumber(number);
    EXPECT_EQ(Read(file), "");
    // Only the two Replace calls on an existing file have asked so far. The calls below must not
    // raise this count.
    EXPECT_EQ(Shown().size(), 2u);

    // Overwrite empties without asking, and Replace of a new file does not ask.
    program.WriteFile("out.txt", "again");
    ASSERT_TRUE(OpenFile(file, number, OpenOverwrite));
    CloseFileNumber(number);
    EXPECT_EQ(Read(file), "");
    ASSERT_TRUE(OpenFile(Path("fresh.txt"), number, OpenReplace));
    CloseFileNumber(number);
    EXPECT_TRUE(fs::exists(Path("fresh.txt")));
    EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(FileOpsTest, FailedOpenIsReportedAndLeavesNoNumber) {
    // A folder where the file should be created.
    fs::create_directories(Path("folder.txt"));
    int number = 0;
    EXPECT_FALSE(OpenFile(Path("folder.txt"), number, OpenOverwrite));
    EXPECT_EQ(number, 0);
    ASSERT_EQ(Shown().size(), 1u);
    // The message gives the mode both in words and as its number.
    EXPECT_NE(Shown()[0].text.find("File:OpenFile:file=" + Path("folder.txt") + ":mode=Output Overwrite (2)"),
              std::string::npos);
}

TEST_F(FileOpsTest, FileContentsWholeOrEmpty) {
    const std::string file = program.WriteFile("all.txt", "a,b\r\nc\rd\n");
    // The contents come back byte for byte, with the CR LF, the lone CR and the lone LF all kept.
    EXPECT_EQ(FileContents(file), "a,b\r\nc\rd\n");
    EXPECT_EQ(FileContents("nothing.txt"), "");
    EXPECT_EQ(Shown().size(), 1u);  // the missing file is told
}

TEST_F(FileOpsTest, BufferedReadingBySeparator) {
    struct Case {
        const char* content;
        int count;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"L0\r\nL1\r\nL2\r\n", 3, {"L1", "L2", ""}},
        {"L0\r\nL1\r\nL2", 2, {"L1", "L2"}},
        {"L0\nL1,x\n", 2, {"L1|x", ""}},
        {"L0\rL1~y", 1, {"L1|y"}},
        // Without a line break the whole text is line 1.
        {"only,one", 1, {"only|one"}},
        // One CR LF pair decides: lone LFs stay inside the lines.
        {"a\nb\r\nc\nd", 1, {"c\nd"}},
    };
    for (const Case& c : cases) {
        const std::string file = program.WriteFile("lines.txt", c.content);
        // The odd start value shows that the load sets the count itself.
        std::int16_t count = -5;
        ASSERT_TRUE(OpenBinaryFile(file, count)) << c.content;
        EXPECT_EQ(count, c.count) << c.content;
        EXPECT_EQ(ReadAll(), c.lines) << c.content;
    }
}

TEST_F(FileOpsTest, StepsMoveTheCursorEvenWhenTheReadFails) {
    const std::string file = program.WriteFile("lines.txt", "L0\r\nL1\r\nL2");
    std::int16_t count = 0;
    ASSERT_TRUE(OpenBinaryFile(file, count));
    std::vector<std::string> fields(8, "untouched");
    int fieldCount = 9;
    EXPECT_FALSE(ReadBufferedLine(-1, fields, fieldCount));
    EXPECT_EQ(fields[1], "untouched");
    EXPECT_EQ(fieldCount, 9);
    ASSERT_TRUE(ReadBufferedLine(2, fields, fieldCount));
    EXPECT_EQ(fields[1], "L1");
    EXPECT_EQ(fieldCount, 1);
}

TEST_F(FileOpsTest, FailedLoadKeepsTheLinesAndRewinds) {
    std::vector<std::string> fields(8);
    int fieldCount = 0;
    // A fresh program has nothing in the buffer.
    EXPECT_FALSE(ReadBufferedLine(1, fields, fieldCount));

    std::int16_t count = 0;
    ASSERT_TRUE(OpenBinaryFile(program.WriteFile("a.txt", "h\r\nfirst\r\nsecond"), count));
    ASSERT_TRUE(ReadBufferedLine(2, fields, fieldCount));
    EXPECT_FALSE(OpenBinaryFile("gone.txt", count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Shown().size(), 1u);
    ASSERT_TRUE(ReadBufferedLine(1, fields, fieldCount));
    EXPECT_EQ(fields[1], "first");
}

TEST_F(FileOpsTest, FileExistsWithWildcardsAndFolders) {
    program.WriteFile("Old/site.LKP", "x");
    fs::create_directories(Path("Old/sub"));
    struct Case {
        std::string name;
        bool found;
    };
    // Patterns ignore case, so *.lkp finds site.LKP, and a backslash separates folders as a slash
    // does. A folder counts as existing under its plain name, but the same name with a trailing
    // slash does not.
    const Case cases[] = {
        {Path("Old/site.LKP"), true},
        {Path("Old\\*.lkp"), true},
        {Path("Old/s?te.*"), true},
        {Path("Old/*.*"), true},
        {Path("Old/sub"), true},
        {Path("Old"), true},
        {Path("Old/*.txt"), false},
        {Path("Old/other.lkp"), false},
        {Path("None/*.lkp"), false},
        {Path("Old/"), false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FileExistsAPI(c.name), c.found) << c.name;
}

TEST_F(FileOpsTest, CopyFilesByPattern) {
    program.WriteFile("Old/a.lkp", "new a");
    program.WriteFile("Old/b.LKP", "new b");
    program.WriteFile("Old/c.txt", "c");
    program.WriteFile("Old/.hidden.lkp", "h");
    fs::create_directories(Path("Old/dir.lkp"));
    program.WriteFile("New/a.lkp", "old a");
    fs::create_directories(Path("Other"));

    // The pattern ignores case, but each copy keeps the name of its source, here b.LKP. The hidden
    // file and the folder whose name fits the pattern are both passed over.
    CopyFiles(Path("Old\\*.lkp"), Path("New"));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Read(Path("New/a.lkp")), "new a");
    EXPECT_EQ(Read(Path("New/b.LKP")), "new b");
    EXPECT_FALSE(fs::exists(Path("New/c.txt")));
    EXPECT_FALSE(fs::exists(Path("New/.hidden.lkp")));
    EXPECT_FALSE(fs::exists(Path("New/dir.lkp")));
    // Counting all entries, not just the expected names, also shows that no temporary file is left
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("New")), fs::directory_iterator()), 2);
    EXPECT_EQ(TraceCount("Existing deleted: " + Path("New") + "/a.lkp"), 1);
    EXPECT_EQ(TraceCount("Copied: " + Path("Old\\") + "b.LKP => " + Path("New") + "/b.LKP"), 1);
    // Only a.lkp had a predecessor in the target folder, so just one deletion is traced.
    EXPECT_EQ(TraceCount("Existing deleted: "), 1);

    // A target that names a file stands for its folder.
    CopyFiles(Path("Old/a.*"), Path("Other/x.lkp"));
    EXPECT_EQ(Read(Path("Other/a.lkp")), "new a");
    EXPECT_FALSE(fs::exists(Path("Other/x.lkp")));
}

// The outcome depends on the order of the copies: a.lkp is replaced, b.lkp fails at the link, and
// c.lkp is never reached. A directory iterator promises no order, so the files have to be taken by
// name.
TEST_F(FileOpsTest, FailedCopyKeepsTheOldTarget) {
    program.WriteFile("Old/a.lkp", "new a");
    program.WriteFile("Old/b.lkp", "new b");
    program.WriteFile("Old/c.lkp", "new c");
    program.WriteFile("New/a.lkp", "old a");
    // A link at a target's name is never copied through.
    const std::string outside = program.WriteFile("elsewhere.txt", "not yours");
    fs::create_symlink(outside, Path("New/b.lkp"));

    CopyFiles(Path("Old/*.lkp"), Path("New"));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].text.find("File:FileCopy:from=" + Path("Old/*.lkp") + " :to=" + Path("New")),
              std::string::npos);
    EXPECT_NE(Shown()[0].text.find(Path("New") + "/b.lkp cannot be written: a link stands at its name"),
              std::string::npos)
        << Shown()[0].text;
    EXPECT_EQ(Read(Path("New/a.lkp")), "new a");
    EXPECT_EQ(Read(outside), "not yours");
    EXPECT_TRUE(fs::is_symlink(Path("New/b.lkp")));
    // The files after the failure are not copied, and no temporary stays.
    EXPECT_FALSE(fs::exists(Path("New/c.lkp")));
    // The two entries are the new a.lkp and the link itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("New")), fs::directory_iterator()), 2);
}

TEST_F(FileOpsTest, CopyIntoAFileAsFolderFails) {
    program.WriteFile("Old/a.lkp", "a");
    program.WriteFile("blocker", "not a folder");
    CopyFiles(Path("Old/*.lkp"), Path("blocker"));
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Read(Path("blocker")), "not a folder");
}

TEST_F(FileOpsTest, ArchiveCopyIsNamedByModifiedTime) {
    program.TraceEverything();
    // Dates count days, and the fraction is the time of day, so adding 0.5 sets the clock to noon.
    program.SetNow(DateSerial(2025, 6, 1) + 0.5);
    const std::string file = program.WriteFile("Data/site.txt", "v1");
    ASSERT_TRUE(SetFileModifiedDate(file, DateSerial(2024, 1, 31) + TimeSerial(14, 5, 40)));

    EXPECT_TRUE(FileArchive(file, ""));
    // The folder takes its year from the clock, 2025, while the file name takes the modified time,
    // 2024-01-31 14:05, without its seconds. The extension is written in capitals.
    const std::string archived = Path("Data/archive_2025/site_2024_01_31_14_05.TXT");
    EXPECT_EQ(Read(archived), "v1");
    const auto& lines = program.Trace().lines;
    ASSERT_FALSE(lines.empty());
    // The trace starts with the entry line and ends with the exit line that holds the result, so
    // both ends of the list are checked.
    EXPECT_NE(lines.front().find("FileArchive():as_filename=" + file + ":as_path="), std::string::npos);
    EXPECT_NE(lines.back().find("/FileArchive():ok=True"), std::string::npos);
    EXPECT_EQ(TraceCount("archivefilename=" + archived), 1);
    EXPECT_EQ(TraceCount("file=" + file + " copied to=" + archived), 1);

    // Unchanged file, same name: the second copy replaces the first.
    program.WriteFile("Data/site.txt", "v2");
    // Writing the file gave it a new modified time, so the time has to be set again. 14:05:00 and
    // the earlier 14:05:40 give the same archive name, as seconds are left out.
    ASSERT_TRUE(SetFileModifiedDate(file, DateSerial(2024, 1, 31) + TimeSerial(14, 5, 0)));
    EXPECT_TRUE(FileArchive(file, ""));
    EXPECT_EQ(Read(archived), "v2");
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("Data/archive_2025")), fs::directory_iterator()), 1);
}

TEST_F(FileOpsTest, ArchiveAgainstAPathAndWithoutExtension) {
    program.TraceEverything();
    program.SetNow(DateSerial(2024, 3, 2));
    const std::string file = program.WriteFile("Data/notes", "n");
    ASSERT_TRUE(SetFileModifiedDate(file, DateSerial(2023, 12, 5) + TimeSerial(9, 7, 0)));
    EXPECT_TRUE(FileArchive("Data\\notes", program.Home()));
    // Without an extension the name still ends in the dot. The relative source name is resolved
    // against the path in the second argument.
    EXPECT_EQ(Read(Path("Data/archive_2024/notes_2023_12_05_09_07.")), "n");
    EXPECT_EQ(TraceCount("ArchiveFolder="), 1);
}

TEST_F(FileOpsTest, ArchiveOfNothing) {
    program.TraceEverything();
    EXPECT_FALSE(FileArchive("", ""));
    EXPECT_EQ(TraceCount("no file name:ok=False"), 1);
    // A missing source counts as success, unlike an empty name. In neither case is an archive
    // folder created, so the program folder stays empty.
    EXPECT_TRUE(FileArchive(Path("missing.txt"), ""));
    EXPECT_EQ(TraceCount("source file [" + Path("missing.txt") + "] does not exist:ok=True"), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(program.Home()), fs::directory_iterator()), 0);
}

TEST_F(FileOpsTest, ArchiveFolderThatCannotBeMadeFails) {
    program.TraceEverything();
    program.SetNow(DateSerial(2024, 3, 2));
    const std::string file = program.WriteFile("site.txt", "s");
    // A plain file holds the name the archive folder needs, so the folder cannot be created; the
    // archive must report False and leave that file as it was.
    program.WriteFile("archive_2024", "a file, not a folder");
    EXPECT_FALSE(FileArchive(file, ""));
    EXPECT_EQ(Read(Path("archive_2024")), "a file, not a folder");
    EXPECT_NE(program.Trace().lines.back().find("/FileArchive():ok=False"), std::string::npos);
}

// Runs the test's body with the local time zone set, and puts it back.
class ZoneGuard {
public:
    // The old value is copied before setenv, which may invalidate the pointer from getenv. tzset
    // is needed because localtime_r need not look at TZ by itself. The environment belongs to the
    // whole process, so the zone holds for all its threads.
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard() {
        // A variable that was not set is removed again, not set to an empty string, which is a
        // different state. Guards can nest: the inner one puts back the zone of the outer.
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool had_ = false;
};

// File times count steps of 100 nanoseconds from 1601-01-01 UTC, and 1970-01-01 is
// 116444736000000000 of them. One minute is 600,000,000 steps, so 0:01:59 is cut to a single
// minute. Dates before 1601 give 0.
TEST_F(FileOpsTest, FileTimesAreUtcCutToTheMinute) {
    ZoneGuard zone("UTC");
    EXPECT_EQ(DateToFileTime(DateSerial(1970, 1, 1)), 116444736000000000LL);
    EXPECT_EQ(DateToFileTime(DateSerial(1970, 1, 1) + TimeSerial(0, 1, 59)), 116444736000000000LL + 600000000LL);
    EXPECT_EQ(DateToFileTime(DateSerial(1601, 1, 1)), 0);
    EXPECT_EQ(DateToFileTime(DateSerial(1600, 12, 31)), 0);
    {
        // POSIX zone strings count westward, so XST-10 lies ten hours east of UTC and 10:00 local
        // time is midnight UTC.
        ZoneGuard east("XST-10");
        EXPECT_EQ(DateToFileTime(DateSerial(1970, 1, 1) + TimeSerial(10, 0, 0)), 116444736000000000LL);
    }
}

TEST_F(FileOpsTest, ModifiedDateKeepsLastAccess) {
    const std::string file = program.WriteFile("stamp.txt", "x");
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    ASSERT_TRUE(SetFileModifiedDate(file, DateSerial(2022, 7, 9) + TimeSerial(8, 30, 45)));
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // Setting the modified time must put the old access time back, since the system call that sets
    // file times takes both.
    EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);
    // The date was given as local time, so the stamp is turned back to local time before
    // comparing. The 45 seconds are cut, leaving 8:30:00.
    std::tm local{};
    localtime_r(&after.st_mtim.tv_sec, &local);
    EXPECT_EQ(local.tm_year + 1900, 2022);
    EXPECT_EQ(local.tm_hour, 8);
    EXPECT_EQ(local.tm_min, 30);
    EXPECT_EQ(local.tm_sec, 0);

    // A missing file gives false without a message and is not created.
    EXPECT_FALSE(SetFileModifiedDate(Path("missing.txt"), DateSerial(2022, 7, 9)));
    EXPECT_FALSE(fs::exists(Path("missing.txt")));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(FileOpsTest, LogTypeNames) {
    const std::pair<int, const char*> cases[] = {{0, "ftp"},      {1, "emails"}, {2, "sms"},
                                                 {3, "forecast"}, {4, ""},       {-1, ""}};
    for (const auto& [type, name] : cases) EXPECT_EQ(LogTypeName(static_cast<std::int16_t>(type)), name);
}

TEST_F(FileOpsTest, LogNamesBySettings) {
    program.SetNow(DateSerial(2024, 1, 15) + 0.25);
    fs::create_directories(Path("Shared"));
    const std::string shared = SharedFullPath("");
    struct Case {
        const char* change;
        const char* yearFolder;
        int type;
        std::string name;
    };
    // Settings stay saved from row to row. The first row saves none and so shows the defaults, a
    // monthly name without a year folder; it has to stay first. "1" gives month and year, "2" the
    // year alone, and "0" or the unknown "7" no date. Type 9 has no name, which leaves just
    // ".log".
    const Case cases[] = {
        {nullptr, nullptr, 0, "ftp_Jan2024.log"},
        {"2", "0", 1, "emails_2024.log"},
        {"0", "0", 0, "ftp.log"},
        {"0", "0", 9, ".log"},
        {"7", "0", 3, "forecast.log"},
        {"1", "1", 1, "log_2024/emails_Jan2024.log"},
    };
    for (const Case& c : cases) {
        if (c.change) {
            ASSERT_TRUE(SaveSharedSetting("web", "ChangeLogName", Variant(c.change)));
            ASSERT_TRUE(SaveSharedSetting("web", "YearFolder", Variant(c.yearFolder)));
        }
        EXPECT_EQ(ChangeLogName(static_cast<std::int16_t>(c.type)), SharedFullPath(c.name)) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(Path("Shared/log_2024")));
    EXPECT_TRUE(Shown().empty());
}

// Computers of two languages sharing the folder write one monthly log, not
// "emails_Feb2024.log" beside "emails_févr.2024.log".
TEST_F(FileOpsTest, MonthlyLogNameKeepsEnglishUnderAnotherLanguage) {
    // Starts from the current profile and replaces only its time names. These come from the
    // system's locale, which may not be installed, hence the skip.
    LocaleProfile french = Locale();
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    SetLocale(french);
    program.SetNow(DateSerial(2024, 2, 15) + 0.25);
    fs::create_directories(Path("Shared"));
    ASSERT_TRUE(SaveSharedSetting("web", "ChangeLogName", Variant("1")));
    EXPECT_EQ(ChangeLogName(1), SharedFullPath("emails_Feb2024.log"));
}

TEST_F(FileOpsTest, PostFileStatus) {
    const std::string two = program.WriteFile("two.pst", "ab");
    const std::string posted = program.WriteFile("posted.pst", "P12345");
    const std::string waiting = program.WriteFile("waiting.pst", "X12");
    struct Case {
        Variant path;
        int level;
        const char* text;
        int code;
    };
    // The level decides how much is told. The two-byte file is "Empty" from level 2 up but merely
    // "Exists" at level 1. Posted and not posted are told apart at level 3, while levels 2 and 4
    // say "Exists". Code 0 covers a missing file as well as an existing one, so a caller needs the
    // text to tell them apart.
    const Case cases[] = {
        {Variant::Null(), 3, "", 0},
        {Variant(""), 3, "", 0},
        {Variant(Path("none.pst")), 3, "Not exists", 0},
        {Variant(two), 3, "Empty (2b)", 1},
        {Variant(two), 2, "Empty (2b)", 1},
        {Variant(two), 1, "Exists (2b)", 0},
        {Variant(posted), 3, "Posted (6b)", 2},
        {Variant(waiting), 3, "Not posted (3b)", 4},
        {Variant(waiting), 2, "Exists (3b)", 0},
        {Variant(waiting), 4, "Exists (3b)", 0},
    };
    for (const Case& c : cases) {
        // Rows that expect "" would pass unnoticed with an empty start value; this one shows that
        // the text is cleared.
        std::string text = "before";
        EXPECT_EQ(FileStatus(c.path, text, static_cast<std::int16_t>(c.level)), c.code) << c.path.ToText();
        EXPECT_EQ(text, c.text) << c.path.ToText() << " level " << c.level;
    }
    EXPECT_TRUE(Shown().empty());
}

TEST_F(FileOpsTest, StatusOfAFolderIsReported) {
    fs::create_directories(Path("Post"));
    std::string text;
    // A folder gives code 0 like a missing file, but it is also reported in a message that names
    // the path.
    EXPECT_EQ(FileStatus(Variant(Path("Post")), text, 3), 0);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].text.find("MISC:FileStatus:" + Path("Post")), std::string::npos);
}

TEST_F(FileOpsTest, MiscRoutines) {
    program.TraceEverything();
    MiscTrace("SELECT 1", TraceDetail1);
    ASSERT_EQ(program.Trace().lines.size(), 1u);
    EXPECT_NE(program.Trace().lines[0].find("MISC"), std::string::npos);
    EXPECT_NE(program.Trace().lines[0].find("SELECT 1"), std::string::npos);
    try {
        Raise(vberr::FileNotFound);
    } catch (...) {
        // The call gets only the procedure name, not the error, so it is made inside the handler
        // while the exception is still current.
        EXPECT_FALSE(MiscErrorReport("Proc"));
    }
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, "File not found\r\nMISC:Proc\r\nNumber: 53\r\n");
}

}  // namespace
}  // namespace terva
