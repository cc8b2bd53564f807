#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/ini/ini_file.h"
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
        {"GENERAL", "TRACE", "TRACE.TXT"},   // case and blanks
        {"general", "Empty", ""},            // nothing after "="
        {"General", "Blanks", ""},
        {"General", "Formula", "A=B+1"},     // only the first "=" splits
        {"General", "Twice", "first"},
        {"units", "dwu", "mm"},              // blanks inside the brackets, LF line end
        {"Last", "NoLineEnd", "x"},
        {"General", "Missing", std::nullopt},
        {"Nowhere", "Trace", std::nullopt},
        {"General", "top", std::nullopt},    // keys before any section belong to none
        {"General", "Hidden", std::nullopt}, // comments are not keys
        {"General", "Other", std::nullopt},  // only the first of two like-named sections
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
        {"", "[S]\r\nK=v\r\n"},                              // a new file gets CR LF
        {"[A]\nX=1\n", "[A]\nX=1\n[S]\nK=v\n"},              // LF files stay LF
        {"[S]\nX=1", "[S]\nX=1\nK=v\n"},                     // last line without a line end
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
        {"S", "K", "two\r\nlines"}, {"S", "K", "lone\nLF"}, {"S", "K", "lone\rCR"}, {"S]x", "K", "1"},
        {"S", "K=2", "1"},          {"S", "[K", "1"},       {"S", ";K", "1"},       {"", "K", "1"},
        {"S", "", "1"},             {"S\n", "K", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ini::WritePrivateProfileString(c.section, c.key, c.value, file)) << c.section << c.key << c.value;
    }
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(IniFileTest, FailedWritesAnswerFalse) {
    EXPECT_FALSE(ini::WritePrivateProfileString("S", "K", "v", program.Home() + "no such folder/T.INI"));
    fs::create_directories(program.Home() + "a folder.INI");
    EXPECT_FALSE(ini::WritePrivateProfileString("S", "K", "v", program.Home() + "a folder.INI"));
    EXPECT_FALSE(ini::ReadValue("S", "K", program.Home() + "a folder.INI"));
}

TEST_F(IniFileTest, RewriteKeepsModeAndSymbolicLink) {
    const std::string real = Write("[S]\r\nK=1\r\n");
    ::chmod(real.c_str(), 0640);
    const std::string link = program.Home() + "link.INI";
    fs::create_symlink("T.INI", link);
    ASSERT_TRUE(ini::WritePrivateProfileString("S", "K", "2", link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(real), "[S]\r\nK=2\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : fs::directory_iterator(program.Home())) files += fs::is_regular_file(e.symlink_status()) ? 1 : 0;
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
