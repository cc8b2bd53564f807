#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/text/text_codec.h"
#include "platform/ini/file_watch.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/safe_file.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;
using test::ProgramTest;

std::string ReadAll(const std::string& path) { return test::ReadFile(path); }

class IniFileTest : public ProgramTest {
protected:
    std::string Write(const std::string& content) { return program.WriteFile("T.INI", content); }
};

TEST_F(IniFileTest, Lookup) {
    const std::string file = Write(
        "top=before any section\r\n"
        "; a comment\r\n"
        "[General]\r\n"
        "  Trace =  TRACE.TXT  \r\n"
        "Empty=\r\n"
        "Blanks=   \r\n"
        "Formula=A=B+1\r\n"
        "this line is garbage\r\n"
        "[unbalanced\r\n"
        "=no key\r\n"
        ";Hidden=1\r\n"
        "Twice=first\r\n"
        "Twice=second\r\n"
        "[ Units ]\r\n"
        "DWU=mm\n"
        "[GENERAL]\r\n"
        "Other=in the second copy\r\n"
        "[Last]\r\n"
        "NoLineEnd=x");
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    } cases[] = {
        {"GENERAL", "TRACE", "TRACE.TXT"},  // case and blanks
        {"general", "Empty", ""},           // nothing after "="
        {"General", "Blanks", ""},
        {"General", "Formula", "A=B+1"},  // only the first "=" splits
        {"General", "Twice", "first"},
        {"units", "dwu", "mm"},  // blanks inside the brackets, LF line end
        {"Last", "NoLineEnd", "x"},
        {"General", "Missing", std::nullopt},
        {"Nowhere", "Trace", std::nullopt},
        {"General", "top", std::nullopt},     // keys before any section belong to none
        {"General", "Hidden", std::nullopt},  // comments are not keys
        {"General", "Other", std::nullopt},   // only the first of two like-named sections
        {"General", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini::ReadValue(c.section, c.key, file), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_EQ(ini::GetPrivateProfileString("General", "Missing", "dflt", file), "dflt");
    EXPECT_EQ(ini::GetPrivateProfileString("General", "Trace", "dflt", program.Home() + "NONE.INI"), "dflt");
}

TEST_F(IniFileTest, WriteReplacesInPlaceAndKeepsEveryOtherLine) {
    const std::string before =
        "; settings\r\n"
        "[General]\r\n"
        "Trace = old\r\n"
        "garbage without equals\r\n"
        "[broken\r\n"
        "Other=1\r\n"
        "\r\n"
        "[Units]\r\n"
        "DWU=mm\r\n";
    const std::string file = Write(before);

    ASSERT_TRUE(ini::WritePrivateProfileString("GENERAL", "trace", "new value", file));
    std::string expected = before;
    expected.replace(expected.find("old"), 3, "new value");
    EXPECT_EQ(ReadAll(file), expected);

    // A new key goes after the section's last line, before the blank line.
    ASSERT_TRUE(ini::WritePrivateProfileString("general", "Added", "2", file));
    expected.insert(expected.find("\r\n\r\n[Units]") + 2, "Added=2\r\n");
    EXPECT_EQ(ReadAll(file), expected);

    // A new section goes at the end.
    ASSERT_TRUE(ini::WritePrivateProfileString("Web", "YearFolder", "0", file));
    expected += "[Web]\r\nYearFolder=0\r\n";
    EXPECT_EQ(ReadAll(file), expected);
}

TEST_F(IniFileTest, NewLinesFollowTheFilesLineEnds) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "[S]\r\nK=v\r\n"},                     // a new file gets CR LF
        {"[A]\nX=1\n", "[A]\nX=1\n[S]\nK=v\n"},     // LF files stay LF
        {"[S]\nX=1", "[S]\nX=1\nK=v\n"},            // last line without a line end
        {"[S]\r\nX=1\r", "[S]\r\nX=1\r\nK=v\r\n"},  // ... or ending in a lone CR
        {"[A]\r\nX=1\r", "[A]\r\nX=1\r\n[S]\r\nK=v\r\n"},
        {"[S]\r\n", "[S]\r\nK=v\r\n"},
        {"[S]\r\nK=old\r\n[T]\nK=1\n", "[S]\r\nK=v\r\n[T]\nK=1\n"},
    };
    for (const auto& c : cases) {
        const std::string file = program.Home() + "L.INI";
        fs::remove(file);
        if (*c.before) program.WriteFile("L.INI", c.before);
        ASSERT_TRUE(ini::WritePrivateProfileString("S", "K", "v", file));
        EXPECT_EQ(ReadAll(file), c.after) << c.before;
    }
}

TEST_F(IniFileTest, WindowsLatinBytesAreReadAndKeptOnRewrite) {
    const std::string before = "[Owner]\r\nName=Caf\xE9 \x80 Ltd\r\nCity=Z\xC3\xBCrich\r\n";
    const std::string file = Write(before);
    EXPECT_EQ(ini::ReadValue("Owner", "Name", file), "Caf\xC3\xA9 \xE2\x82\xAC Ltd");
    EXPECT_EQ(ini::ReadValue("Owner", "City", file), "Z\xC3\xBCrich");  // UTF-8 lines stay UTF-8
    ASSERT_TRUE(ini::WritePrivateProfileString("Owner", "City", "K\xC3\xB6ln", file));
    EXPECT_EQ(ReadAll(file), "[Owner]\r\nName=Caf\xE9 \x80 Ltd\r\nCity=K\xC3\xB6ln\r\n");
}

TEST_F(IniFileTest, RefusesWhatWouldBreakTheLines) {
    const std::string before = "[S]\r\nK=1\r\n";
    const std::string file = Write(before);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"S", "K", "two\r\nlines"}, {"S", "K", "lone\nLF"}, {"S", "K", "lone\rCR"},
        {"S]x", "K", "1"},          {"S", "K=2", "1"},      {"S", "[K", "1"},
        {"S", ";K", "1"},           {"", "K", "1"},         {"S", "", "1"},
        {"S\n", "K", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ini::WritePrivateProfileString(c.section, c.key, c.value, file)) << c.section << c.key << c.value;
    }
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(IniFileTest, FailedWritesAnswerFalseWithTheirReason) {
    EXPECT_FALSE(ini::WritePrivateProfileString("S", "K", "v", program.Home() + "no such folder/T.INI"));
    EXPECT_EQ(ini::LastWriteError(), ENOENT);
    fs::create_directories(program.Home() + "a folder.INI");
    EXPECT_FALSE(ini::WritePrivateProfileString("S", "K", "v", program.Home() + "a folder.INI"));
    EXPECT_NE(ini::LastWriteError(), 0);
    EXPECT_FALSE(ini::ReadValue("S", "K", program.Home() + "a folder.INI"));
    EXPECT_FALSE(ini::WritePrivateProfileString("S", "K", "two\nlines", program.Home() + "T.INI"));
    EXPECT_EQ(ini::LastWriteError(), EINVAL);
    EXPECT_TRUE(ini::WritePrivateProfileString("S", "K", "v", program.Home() + "T.INI"));
    EXPECT_EQ(ini::LastWriteError(), 0);
}

TEST_F(IniFileTest, RewriteKeepsModeAndALinkAtTheNameIsNeverWrittenThrough) {
    const std::string real = Write("[S]\r\nK=1\r\n");
    ::chmod(real.c_str(), 0640);
    ASSERT_TRUE(ini::WritePrivateProfileString("S", "K", "2", real));
    EXPECT_EQ(ReadAll(real), "[S]\r\nK=2\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Read through, but refused for writing, even with the value it holds.
    const std::string link = program.Home() + "link.INI";
    fs::create_symlink("T.INI", link);
    EXPECT_EQ(ini::ReadValue("S", "K", link), "2");
    for (const char* value : {"3", "2"}) {
        errno = 0;
        EXPECT_FALSE(ini::WritePrivateProfileString("S", "K", value, link)) << value;
        EXPECT_EQ(errno, ELOOP) << value;
    }
    ini::BeginDeferredWrites();
    EXPECT_FALSE(ini::WritePrivateProfileString("S", "K", "4", link));
    EXPECT_TRUE(ini::EndDeferredWrites().empty());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(real), "[S]\r\nK=2\r\n");
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : fs::directory_iterator(program.Home()))
        files += fs::is_regular_file(e.symlink_status()) ? 1 : 0;
    EXPECT_EQ(files, 1);
}

// Runs fn in a child process as an ordinary user (the tests may run as the
// administrator, whom file modes do not stop) and answers its exit code.
template <class Fn>
int RunAsOrdinaryUser(Fn fn) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST_F(IniFileTest, ReadOnlyFileOrFolderRefusesTheWrite) {
    const std::string before = "[S]\r\nK=1\r\n";
    const std::string file = Write(before);
    fs::create_directories(program.Home() + "ro");
    const std::string inFolder = program.WriteFile("ro/T.INI", before);
    ::chmod(program.Home().c_str(), 0777);
    ::chmod(file.c_str(), 0444);
    ::chmod((program.Home() + "ro").c_str(), 0555);
    ::chmod(inFolder.c_str(), 0444);
    const int code = RunAsOrdinaryUser([&] {
        int failures = 0;
        failures += ini::WritePrivateProfileString("S", "K", "2", file) ? 0 : 1;
        failures += ini::WritePrivateProfileString("S", "New", "2", program.Home() + "ro/NEW.INI") ? 0 : 1;
        failures += ini::ReadValue("S", "K", file) == "1" ? 1 : 0;  // still readable
        return failures;
    });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_FALSE(fs::exists(program.Home() + "ro/NEW.INI"));
}

// Versions of a large file: many fixed lines and one long value whose every
// character is the version's letter, so a torn or mixed file shows at once.
constexpr std::size_t kBlobSize = 1000000;
std::string BlobOf(int version) { return std::string(kBlobSize, static_cast<char>('a' + version % 26)); }

TEST_F(IniFileTest, AKilledWriterLeavesTheOldOrTheNewFile) {
    std::string fixed = "; keep me\r\n[Fixed]\r\n";
    for (int i = 0; i < 2000; ++i) fixed += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    const std::string file = Write(fixed + "[Big]\r\nBlob=" + BlobOf(0) + "\r\n");
    const std::size_t wholeSize = fixed.size() + std::string("[Big]\r\nBlob=\r\n").size() + kBlobSize;

    // The file as anyone finds it must always be one whole version.
    const auto checkWhole = [&](int round) {
        const std::string text = ReadAll(file);
        EXPECT_EQ(text.size(), wholeSize) << round;
        EXPECT_EQ(text.substr(0, fixed.size()), fixed) << round;
        const auto blob = ini::ReadValue("Big", "Blob", file);
        if (!blob || blob->size() != kBlobSize) {
            ADD_FAILURE() << "torn value in round " << round;
            return;
        }
        EXPECT_EQ(blob->find_first_not_of(blob->front()), std::string::npos) << round;
    };

    // Each round lets a writer finish two writes (timing one), then kills it
    // a tenth of a write later than the round before, so the kills sweep one
    // whole write: reading, building, writing, flushing, renaming.
    for (int round = 0; round < 10 && !::testing::Test::HasFailure(); ++round) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(progress[0]);
            for (int v = 1;; ++v) {
                if (!ini::WritePrivateProfileString("Big", "Blob", BlobOf(round * 1000 + v), file)) ::_exit(1);
                if (::write(progress[1], "x", 1) != 1) ::_exit(1);
            }
        }
        ::close(progress[1]);
        char byte = 0;
        ASSERT_EQ(::read(progress[0], &byte, 1), 1) << "the writer failed";
        const auto first = std::chrono::steady_clock::now();
        ASSERT_EQ(::read(progress[0], &byte, 1), 1) << "the writer failed";
        const auto period = std::chrono::steady_clock::now() - first;
        const auto until = std::chrono::steady_clock::now() + period * round / 10;
        // Readers meanwhile.
        do {
            checkWhole(round);
        } while (std::chrono::steady_clock::now() < until && !::testing::Test::HasFailure());
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(progress[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed";
        checkWhole(round);
        EXPECT_EQ(ini::ReadValue("Fixed", "Key1999", file), "value 1999");
    }
}

}  // namespace
}  // namespace terva

namespace terva {
namespace {

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST_F(IniFileTest, WindowsLatinSectionsKeysAndValuesReadBackAsWritten) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* read;  // what every later read gives, in UTF-8
    } cases[] = {
        {"Owner", "K\xE9", "caf\xE9", "caf\xC3\xA9"},
        {"Caf\xE9", "Name", "\x80 Ltd", "\xE2\x82\xAC Ltd"},
        {"Owner", "Z\xC3\xBCrich", "K\xC3\xB6ln", "K\xC3\xB6ln"},  // UTF-8 stays as it is
        {"Old",
         "Stra\xDF"
         "e",
         "caf\xE9", "caf\xC3\xA9"},  // over a Windows-1252 line already there
        {"Old", "Plain", "na\xEFve", "na\xC3\xAFve"},
    };
    const std::string file = Write(
        "[Old]\r\nStra\xDF"
        "e=alt\r\nPlain=x\r\n");
    for (const auto& c : cases) {
        ASSERT_TRUE(ini::WritePrivateProfileString(c.section, c.key, c.value, file)) << c.key;
        const int lines = LineCount(ReadAll(file));
        // Read by the bytes given and by their UTF-8 form alike.
        EXPECT_EQ(ini::ReadValue(c.section, c.key, file), c.read) << c.key;
        EXPECT_EQ(ini::ReadValue(Windows1252ToUtf8(c.section), DecodeTextLine(c.key), file), c.read) << c.key;
        // Saving again replaces the line instead of adding one more.
        ASSERT_TRUE(ini::WritePrivateProfileString(c.section, c.key, c.value, file));
        ASSERT_TRUE(ini::WritePrivateProfileString(c.section, c.key, "again", file));
        EXPECT_EQ(LineCount(ReadAll(file)), lines) << c.key;
        EXPECT_EQ(ini::ReadValue(c.section, c.key, file), "again") << c.key;
        ASSERT_TRUE(ini::WritePrivateProfileString(c.section, c.key, c.value, file));
    }
    // A Windows-1252 line given a UTF-8 value became UTF-8 as a whole.
    EXPECT_NE(ReadAll(file).find("Stra\xC3\x9F"
                                 "e=caf\xC3\xA9\r\n"),
              std::string::npos);
    EXPECT_TRUE(IsValidUtf8(ReadAll(file)));
}

// Runs fn on a thread; when it has not returned within a second, a writer
// opens the FIFO so that a blocked open comes back, and the test fails.
template <class Fn>
void ExpectQuickly(const std::string& fifo, Fn fn) {
    auto done = std::async(std::launch::async, fn);
    if (done.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked on " << fifo;
        const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        done.wait();
        ::close(fd);
    }
    done.get();
}

TEST_F(IniFileTest, AFifoIsRefusedWithoutWaiting) {
    const std::string fifo = program.Home() + "FIFO.INI";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ExpectQuickly(fifo, [&] { EXPECT_FALSE(ini::ReadValue("S", "K", fifo)); });
    ExpectQuickly(fifo, [&] { EXPECT_FALSE(ini::WritePrivateProfileString("S", "K", "v", fifo)); });
    ini::BeginDeferredWrites();
    ExpectQuickly(fifo, [&] { EXPECT_FALSE(ini::WritePrivateProfileString("S", "K", "v", fifo)); });
    EXPECT_TRUE(ini::EndDeferredWrites().empty());
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

void SetAge(const std::string& path, int seconds) {
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// What a sweep of T.INI's temporaries meets beside it, and what it keeps.
struct Leftover {
    const char* name;
    int age;
    bool kept;
};
constexpr Leftover kLeftovers[] = {
    {".T.INI.0123456789ab", 3600, false},  // left by a writer killed long ago
    {".T.INI.0123456789ac", 0, true},      // a writer may have just made it
    {".T.INI.00000000000a", 3600, true},   // held by a live writer (locked below)
    {".T.INI.backup", 3600, true},         // not a temporary of ours
    {".OTHER.INI.0123456789ab", 3600, true},
    // SQLite's journal of a snapshot whose writer was killed.
    {".T.INI.0123456789ae-journal", 3600, false},
    {".T.INI.0123456789ab-wal", 3600, false},
    {".T.INI.00000000000a-journal", 3600, true},  // its temporary is held
    {".T.INI.0123456789af-journal", 0, true},     // just made
    {".T.INI.backup-journal", 3600, true},
};

// Plants the leftovers and a link at a temporary's name; answers the
// descriptor that holds the live writer's temporary.
int PlantLeftovers(test::TestProgram& program) {
    const std::string home = program.Home();
    for (const auto& e : kLeftovers) {
        program.WriteFile(e.name, "half a file");
        SetAge(home + e.name, e.age);
    }
    const int held = ::open((home + ".T.INI.00000000000a").c_str(), O_RDONLY);
    EXPECT_EQ(::flock(held, LOCK_EX), 0);
    const std::string victim = program.WriteFile("victim.txt", "keep");
    fs::create_symlink(victim, home + ".T.INI.0123456789ad");
    SetAge(home + ".T.INI.0123456789ad", 3600);
    return held;
}

void ExpectLeftoversSwept(const std::string& home) {
    for (const auto& e : kLeftovers) EXPECT_EQ(fs::exists(home + e.name), e.kept) << e.name;
    // A link at a temporary's name is not followed and not removed.
    EXPECT_TRUE(fs::is_symlink(home + ".T.INI.0123456789ad"));
    EXPECT_EQ(ReadAll(home + "victim.txt"), "keep");
}

TEST_F(IniFileTest, StaleTemporariesAreRemovedAtTheNextWrite) {
    const std::string file = Write("[S]\r\nK=1\r\n");
    const int held = PlantLeftovers(program);
    ASSERT_TRUE(ini::WritePrivateProfileString("S", "K", "2", file));
    ExpectLeftoversSwept(program.Home());
    EXPECT_EQ(ReadAll(file), "[S]\r\nK=2\r\n");
    ::close(held);
}

// A run of writes sweeps the temporaries of all its files in one listing of
// the folder; its writes then skip their own sweep.
TEST_F(IniFileTest, ARunOfWritesSweepsTheTemporariesOfAllItsFilesAtOnce) {
    const std::string home = program.Home();
    const int held = PlantLeftovers(program);
    program.WriteFile(".U.INI.0123456789ab", "half a file");
    SetAge(home + ".U.INI.0123456789ab", 3600);
    EXPECT_EQ(ini::RemoveStaleTemporaries(std::vector<std::string>{home + "T.INI", home + "U.INI"}), 4);
    ExpectLeftoversSwept(home);
    EXPECT_FALSE(fs::exists(home + ".U.INI.0123456789ab"));

    program.WriteFile(".T.INI.0123456789bb", "half a file");
    SetAge(home + ".T.INI.0123456789bb", 3600);
    ASSERT_TRUE(ini::ReplaceFileContents(home + "T.INI", "one", 0600, ini::FileMode::KeepExisting,
                                         ini::StaleTemporaries::AlreadyRemoved));
    EXPECT_TRUE(fs::exists(home + ".T.INI.0123456789bb"));
    ASSERT_TRUE(ini::ReplaceFileContents(home + "T.INI", "two"));
    EXPECT_FALSE(fs::exists(home + ".T.INI.0123456789bb"));
    EXPECT_EQ(ReadAll(home + "T.INI"), "two");
    ::close(held);
}

// Within a scope a folder is listed once for all the files written into it,
// and each file's leftovers are still judged at each of its writes.
TEST_F(IniFileTest, AScopeListsAFolderOnceAndSweepsEachFileAtItsWrites) {
    const std::string home = program.Home();
    const int held = PlantLeftovers(program);
    program.WriteFile(".U.INI.0123456789ab", "half a file");
    SetAge(home + ".U.INI.0123456789ab", 3600);
    const std::size_t listings = ini::StaleSweepListingsMade();
    {
        const ini::StaleTemporariesScope scope;
        ASSERT_TRUE(ini::ReplaceFileContents(home + "T.INI", "one"));
        ExpectLeftoversSwept(home);
        // Listed with T.INI's, gone at U.INI's own write.
        EXPECT_TRUE(fs::exists(home + ".U.INI.0123456789ab"));
        ASSERT_TRUE(ini::ReplaceFileContents(home + "U.INI", "one"));
        EXPECT_FALSE(fs::exists(home + ".U.INI.0123456789ab"));
        // Too young at the first write, stale by the next.
        SetAge(home + ".T.INI.0123456789ac", 3600);
        SetAge(home + ".T.INI.0123456789af-journal", 3600);
        ASSERT_TRUE(ini::ReplaceFileContents(home + "T.INI", "two"));
        EXPECT_FALSE(fs::exists(home + ".T.INI.0123456789ac"));
        EXPECT_FALSE(fs::exists(home + ".T.INI.0123456789af-journal"));
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(ini::ReplaceFileContents(home + "F" + std::to_string(i), "x"));
        EXPECT_EQ(ini::StaleSweepListingsMade() - listings, 1u);

        // A folder not there yet is listed once it is.
        EXPECT_FALSE(ini::ReplaceFileContents(home + "later/T.INI", "one"));
        fs::create_directories(home + "later");
        program.WriteFile("later/.T.INI.0123456789ab", "half a file");
        SetAge(home + "later/.T.INI.0123456789ab", 3600);
        ASSERT_TRUE(ini::ReplaceFileContents(home + "later/T.INI", "one"));
        EXPECT_FALSE(fs::exists(home + "later/.T.INI.0123456789ab"));
    }
    // After the scope a write lists its folder again and sees what came meanwhile.
    program.WriteFile(".T.INI.0123456789bb", "half a file");
    SetAge(home + ".T.INI.0123456789bb", 3600);
    ASSERT_TRUE(ini::ReplaceFileContents(home + "T.INI", "three"));
    EXPECT_FALSE(fs::exists(home + ".T.INI.0123456789bb"));
    EXPECT_EQ(ReadAll(home + "T.INI"), "three");
    ::close(held);
}

TEST_F(IniFileTest, AChangeByAnotherProgramIsSeenAtTheNextRead) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        std::optional<std::string> read;
    } cases[] = {
        // Same size, same inode, written within the same clock tick.
        {"in place", [](const std::string& f) { std::ofstream(f, std::ios::binary) << "[S]\r\nK=2\r\n"; }, "2"},
        {"renamed over",
         [](const std::string& f) {
             std::ofstream(f + ".new", std::ios::binary) << "[S]\r\nK=3\r\n";
             fs::rename(f + ".new", f);
         },
         "3"},
        {"grown", [](const std::string& f) { std::ofstream(f, std::ios::app) << "[S2]\r\n"; }, "1"},
        {"removed", [](const std::string& f) { fs::remove(f); }, std::nullopt},
        {"a folder now", [](const std::string& f) { fs::remove(f), fs::create_directory(f); }, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string file = program.Home() + "C.INI";
        fs::remove_all(file);
        program.WriteFile("C.INI", "[S]\r\nK=1\r\n");
        ASSERT_EQ(ini::ReadValue("S", "K", file), "1") << c.name;
        c.change(file);
        EXPECT_EQ(ini::ReadValue("S", "K", file), c.read) << c.name;
    }
}

// A file unchanged for a while is answered from memory while its folder's
// watch counts no change: even a change that leaves the file's stat as it
// was is seen, a moment after it is made.
TEST_F(IniFileTest, AWatchedFileSeesAChangeThatKeepsItsStat) {
    const std::string file = Write("[S]\r\nK=1\r\n");
    if (!ini::WatchFile(file)) GTEST_SKIP() << "no folder watch here";
    // Last written an hour ago.
    const timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
    ASSERT_EQ(ini::ReadValue("S", "K", file), "1");
    ASSERT_EQ(ini::ReadValue("S", "K", file), "1");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(7);
        f << '2';
    }
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    std::optional<std::string> seen;
    for (int i = 0; i < 500 && seen != "2"; ++i) {
        seen = ini::ReadValue("S", "K", file);
        if (seen != "2") std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(seen, "2");
}

// A program copied by fork (a writer killed midway in the tests, a child
// of the program) has no watching thread, so it must never take the watch's
// lock as that thread held it at the fork: it would wait for ever.
TEST_F(IniFileTest, AForkedCopyNeverWaitsForTheWatchingThread) {
    const std::string busy = program.WriteFile("W.INI", "[S]\r\nK=1\r\n");
    const std::string file = Write("[S]\r\nK=1\r\n");
    if (!ini::WatchFile(busy)) GTEST_SKIP() << "no folder watch here";
    // Keeps the watching thread at work: changes to a watched name, written
    // without allocating, as the copy may be made at any moment of it.
    const int fd = ::open(busy.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop.load()) {
            if (::pwrite(fd, "2", 1, 7) != 1) break;
        }
    });
    int hung = 0;
    for (int round = 0; round < 300 && hung == 0; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const bool watched = ini::WatchFile(file) != nullptr;
            const bool read = ini::ReadValue("S", "K", file) == "1";
            ::_exit(!watched && read ? 0 : 1);
        }
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                hung = round + 1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (hung == 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round;
        }
    }
    stop = true;
    writer.join();
    ::close(fd);
    EXPECT_EQ(hung, 0) << "the copy of round " << hung << " waited for ever";
}

TEST_F(IniFileTest, FilesAFolderWatchCannotFollowAreNotWatched) {
    const std::string real = Write("[S]\r\nK=1\r\n");
    EXPECT_EQ(ini::WatchFile("T.INI"), nullptr);  // a relative name
    fs::create_symlink(real, program.Home() + "L.INI");
    EXPECT_EQ(ini::WatchFile(program.Home() + "L.INI"), nullptr);
    fs::create_hard_link(real, program.Home() + "H.INI");
    EXPECT_EQ(ini::WatchFile(real), nullptr);  // two names now
    EXPECT_EQ(ini::WatchFile(program.Home() + "missing.INI"), nullptr);
}

TEST_F(IniFileTest, HeldWritesReachTheFileInOneRewriteWithTheSameBytes) {
    const std::string start = "; mine\n[A]\nX = 1\n\n[B]\nY=2";
    const std::string held = Write(start);
    const std::string direct = program.WriteFile("D.INI", start);
    const std::vector<std::array<const char*, 3>> writes = {
        {"A", "X", "10"}, {"B", "Z", "3"}, {"New", "K", "v"}, {"a", "W", ""}, {"A", "X", "11"}, {"C", "K", "caf\xE9"},
    };
    for (const auto& w : writes) ASSERT_TRUE(ini::WritePrivateProfileString(w[0], w[1], w[2], direct));

    struct stat before {};
    ::stat(held.c_str(), &before);
    ini::BeginDeferredWrites();
    ini::BeginDeferredWrites();  // nested: only the outermost end writes
    for (const auto& w : writes) ASSERT_TRUE(ini::WritePrivateProfileString(w[0], w[1], w[2], held));
    EXPECT_FALSE(ini::WritePrivateProfileString("A", "Bad", "two\nlines", held));
    EXPECT_EQ(ini::ReadValue("A", "X", held), "11");  // reads see the held writes
    EXPECT_EQ(ini::ReadValue("new", "k", held), "v");
    EXPECT_TRUE(ini::EndDeferredWrites().empty());
    EXPECT_EQ(ReadAll(held), start);
    struct stat during {};
    ::stat(held.c_str(), &during);
    EXPECT_EQ(during.st_ino, before.st_ino);
    EXPECT_TRUE(ini::EndDeferredWrites().empty());
    EXPECT_EQ(ReadAll(held), ReadAll(direct));
    EXPECT_EQ(ini::ReadValue("C", "K", held), "caf\xC3\xA9");
}

TEST_F(IniFileTest, HeldWritesKeepAnotherProgramsChangeAndReportAFailedFile) {
    const std::string file = Write("[A]\r\nX=1\r\n");
    fs::create_directories(program.Home() + "gone");
    const std::string lost = program.WriteFile("gone/L.INI", "[A]\r\n");
    ini::BeginDeferredWrites();
    ASSERT_TRUE(ini::WritePrivateProfileString("A", "Y", "2", file));
    ASSERT_TRUE(ini::WritePrivateProfileString("A", "First", "1", lost));
    ASSERT_TRUE(ini::WritePrivateProfileString("A", "Second", "2", lost));
    // Meanwhile another copy writes the file, and the folder of the other goes.
    std::ofstream(file, std::ios::app) << "[Other]\r\nK=mine\r\n";
    fs::remove_all(program.Home() + "gone");
    const auto failures = ini::EndDeferredWrites();
    EXPECT_EQ(ReadAll(file), "[A]\r\nX=1\r\nY=2\r\n[Other]\r\nK=mine\r\n");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].file, lost);
    EXPECT_EQ(failures[0].key, "First");
    EXPECT_EQ(failures[0].error, ENOENT);
    EXPECT_EQ(failures[0].writes, 2u);
}

// A held write of the value the file then held is made again at the end:
// another program may have changed or dropped that key meanwhile.
TEST_F(IniFileTest, HeldWritesAreAllMadeOnTheFileAsItIsAtTheEnd) {
    const std::string file = Write("[A]\r\nX=1\r\nY=1\r\n");
    ini::BeginDeferredWrites();
    ASSERT_TRUE(ini::WritePrivateProfileString("A", "X", "1", file));
    ASSERT_TRUE(ini::WritePrivateProfileString("A", "Y", "2", file));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "[A]\r\nX=5\r\nZ=3\r\n";
    ASSERT_TRUE(ini::EndDeferredWrites().empty());
    EXPECT_EQ(ReadAll(file), "[A]\r\nX=1\r\nZ=3\r\nY=2\r\n");
}

// A change the folder's watch never counts (made through another name of
// the file) is still seen by a write, held or not: it looks at the file
// itself, where a rewrite of the copy in memory would undo the change.
TEST_F(IniFileTest, AWriteKeepsAChangeTheWatchHasNotCounted) {
    const timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    fs::create_directories(program.Home() + "other");
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "direct");
        const std::string name = held ? "H.INI" : "D.INI";
        const std::string file = program.WriteFile(name, "[A]\r\nX=1\r\n");
        if (!ini::WatchFile(file)) GTEST_SKIP() << "no folder watch here";
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
        ASSERT_EQ(ini::ReadValue("A", "X", file), "1");
        const std::string other = program.Home() + "other/" + name;
        fs::create_hard_link(file, other);
        // Whatever the link itself counts is read before the change.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(ini::ReadValue("A", "X", file), "1");
        std::ofstream(other, std::ios::binary | std::ios::trunc) << "[A]\r\nX=2\r\n[B]\r\nK=theirs\r\n";
        ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), old, 0), 0);
        if (held) ini::BeginDeferredWrites();
        EXPECT_TRUE(ini::WritePrivateProfileString("A", "Y", "3", file));
        if (held) {
            EXPECT_TRUE(ini::EndDeferredWrites().empty());
        }
        EXPECT_EQ(ReadAll(file), "[A]\r\nX=2\r\nY=3\r\n[B]\r\nK=theirs\r\n");
    }
}

}  // namespace
}  // namespace terva

namespace terva {
namespace {

// A long run of held writes must leave the bytes and the reads that the same
// writes made one by one leave, whatever the file's shape: line ends, a last
// line without its end, Windows-1252 lines, like-named sections, comments.
TEST_F(IniFileTest, ARunOfHeldWritesMatchesTheWritesOneByOne) {
    const std::vector<std::string> starts = {
        "",
        "[A]\r\nX=1\r\n\r\n[B]\r\nY = 2 \r\n",
        "; top\n[a]\nx=1\n; note\n\n\n[B]\ny=\n[A]\nz=dup\n",
        "[A]\r\nX=caf\xE9\r\n[C\xE9]\r\nK\xE9=\xE9t\xE9",
        "[A]\rX=1\r",
        "  [B]\n\v[A]\nX=hidden\n[A]\nX=2\nlast=no end",
        "[A]\r\nX=1\r",
        "[b]\nK",
    };
    const char* sections[] = {"A", "b", "C\xC3\xA9", "New", "a "};
    const char* keys[] = {"X", "y", "Z", "K\xE9", "last", "w"};
    const char* values[] = {"", "1", " padded ", "caf\xC3\xA9", "caf\xE9", "x=y", "\v", "long value with = and ]"};
    unsigned seed = 7;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    struct Write {
        const char* section;
        const char* key;
        const char* value;
    };
    for (std::size_t s = 0; s < starts.size(); ++s) {
        SCOPED_TRACE("start file " + std::to_string(s));
        std::vector<Write> writes;
        for (int w = 0; w < 60; ++w) {
            writes.push_back(
                {sections[next(std::size(sections))], keys[next(std::size(keys))], values[next(std::size(values))]});
        }
        // Made one by one, each read back from the file as it then is.
        const std::string direct = program.WriteFile("D" + std::to_string(s) + ".INI", starts[s]);
        std::vector<bool> taken;
        std::vector<std::vector<std::optional<std::string>>> reads;
        for (const Write& w : writes) {
            taken.push_back(ini::WritePrivateProfileString(w.section, w.key, w.value, direct));
            auto& after = reads.emplace_back();
            for (const char* sec : sections) {
                for (const char* k : keys) after.push_back(ini::ReadValue(sec, k, direct));
            }
        }
        EXPECT_GT(std::count(taken.begin(), taken.end(), true), 50);

        const std::string held = program.WriteFile("H" + std::to_string(s) + ".INI", starts[s]);
        ini::BeginDeferredWrites();
        for (std::size_t w = 0; w < writes.size(); ++w) {
            SCOPED_TRACE(std::string("write ") + std::to_string(w) + " [" + writes[w].section + "] " + writes[w].key +
                         "=" + writes[w].value);
            ASSERT_EQ(ini::WritePrivateProfileString(writes[w].section, writes[w].key, writes[w].value, held),
                      taken[w]);
            std::size_t r = 0;
            for (const char* sec : sections) {
                for (const char* k : keys) ASSERT_EQ(ini::ReadValue(sec, k, held), reads[w][r++]) << sec << "/" << k;
            }
        }
        ASSERT_TRUE(ini::EndDeferredWrites().empty());
        EXPECT_EQ(ReadAll(held), ReadAll(direct));
    }
}

}  // namespace
}  // namespace terva
