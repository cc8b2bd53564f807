/*
 * Checks numbered text files from open to close: line splitting, encodings, writing, number
 * assignment, error numbers and the line limit. Tests open files through the fixture, which takes
 * the lowest free number and records it, so that whatever a test leaves open is closed when the
 * fixture goes. Reading to the end and turning a thrown error into its number are shared helpers,
 * which lets most tests be tables of input and expected result. The open numbers are state outside
 * the fixture, so tests that use a fixed number such as 200 need it to be free.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "runtime/files/file_numbers.h"
#include "support/test_program.h"

namespace terva {
namespace {

class FileNumbersTest : public test::ProgramTest {
protected:
    // A test closes its own copy of a number, so this list can still hold numbers already closed,
    // even the same one twice. CloseFileNumber has to accept those: an exception leaving a
    // destructor ends the process.
    ~FileNumbersTest() override {
        for (int& n : opened) CloseFileNumber(n);
    }

    int Open(const std::string& path, FileNumberMode mode) {
        int n = FreeFileNumber();
        OpenFileNumber(n, path, mode);
        // Recorded only after the open succeeded, so an open that throws leaves no entry behind.
        opened.push_back(n);
        return n;
    }

    std::vector<std::string> ReadLines(const std::string& content) {
        const int n = Open(program.WriteFile("in.txt", content), FileNumberMode::Input);
        std::vector<std::string> lines;
        // The start value shows that the failing LineInput clears its line: with empty content the
        // loop body never runs, and "stale" would remain.
        std::string line = "stale";
        while (LineInput(n, line)) lines.push_back(line);
        EXPECT_EQ(line, "");
        EXPECT_TRUE(AtEndOfFile(n));
        return lines;
    }

    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        // An empty file sets failbit on s, yet str() still gives "". A file that cannot be opened
        // gives "" too, so an empty result does not prove that the file exists.
        s << in.rdbuf();
        return s.str();
    }

    // Gives 0 when the step throws nothing, so tables can list success as 0. Exceptions other than
    // VbError pass through and fail the test.
    static long ErrorOf(const std::function<void()>& step) {
        try {
            step();
        } catch (const VbError& e) {
            return e.Number();
        }
        return 0;
    }

    std::vector<int> opened;
};

using Lines = std::vector<std::string>;

TEST_F(FileNumbersTest, LineBreaksBomAndEncodings) {
    // In the mixed row LF ends "a", CR LF ends an empty line, CR ends "b" and the last CR LF ends
    // another empty line. The last row mixes encodings: a lone E9 becomes UTF-8 é, the pair C3 A9
    // stays as it is, and 80 becomes the euro sign, so one choice for the whole file would not do.
    struct Case {
        std::string content;
        Lines lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},                  // no break after the last line
        {"a\n\r\nb\r\r\n", {"a", "", "b", ""}},  // mixed breaks, empty lines kept
        {"", {}},
        {"\r\n", {""}},
        {"\xEF\xBB\xBFx\r\ny", {"x", "y"}},  // byte-order mark dropped
        {"\xEF\xBB\xBF", {}},
        {"caf\xE9\r\ncaf\xC3\xA9\r\n\x80 5", {"caf\xC3\xA9", "caf\xC3\xA9", "\xE2\x82\xAC 5"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadLines(c.content), c.lines) << testing::PrintToString(c.content);
        // Every case rewrites the same in.txt, so its number is closed before the next one.
        for (int& n : opened) CloseFileNumber(n);
        opened.clear();
    }
}

TEST_F(FileNumbersTest, BreaksAcrossReadChunksAndLongLines) {
    // The x's fill offsets 0 to 1,048,574, which puts the CR on the last byte of the first chunk
    // and the LF on the first byte of the second. Taken as two breaks, they would add an empty
    // line and give five lines instead of four.
    const std::size_t chunk = 1 << 20;
    // A CR LF pair split between two chunks is one break.
    std::string content(chunk - 1, 'x');
    content += "\r\nnext\r\n";
    content += std::string(3 * chunk, 'y');  // a line longer than a chunk
    content += "\rlast";
    const Lines lines = ReadLines(content);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].size(), chunk - 1);
    EXPECT_EQ(lines[1], "next");
    EXPECT_EQ(lines[2], std::string(3 * chunk, 'y'));
    EXPECT_EQ(lines[3], "last");
}

TEST_F(FileNumbersTest, WriteAppendAndReadBack) {
    const std::string path = program.Home() + "out.txt";
    int n = Open(path, FileNumberMode::Output);
    PrintLine(n, "one");
    PrintLine(n, "");
    CloseFileNumber(n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Contents(path), "one\r\n\r\n");

    n = Open(path, FileNumberMode::Append);
    PrintLine(n, "two");
    CloseFileNumber(n);
    EXPECT_EQ(Contents(path), "one\r\n\r\ntwo\r\n");

    n = Open(path, FileNumberMode::Output);  // empties the file
    CloseFileNumber(n);
    EXPECT_EQ(Contents(path), "");
    CloseFileNumber(n);  // closing 0 is harmless
    EXPECT_EQ(n, 0);
}

TEST_F(FileNumbersTest, ReadAllTextGivesTheRest) {
    // The literal is split before "3" because a hex escape takes in every hex digit that follows;
    // \xA93 would be read as one escape.
    const std::string path = program.WriteFile("all.txt",
                                               "\xEF\xBB\xBFh\xE9\r\nline2\nl\xC3\xA9"
                                               "3");
    int n = Open(path, FileNumberMode::Input);
    EXPECT_EQ(ReadAllText(n),
              "h\xC3\xA9\r\nline2\nl\xC3\xA9"
              "3");
    EXPECT_TRUE(AtEndOfFile(n));
    EXPECT_EQ(ReadAllText(n), "");
    CloseFileNumber(n);

    n = Open(path, FileNumberMode::Input);
    std::string line;
    ASSERT_TRUE(LineInput(n, line));
    EXPECT_EQ(ReadAllText(n),
              "line2\nl\xC3\xA9"
              "3");
    CloseFileNumber(n);

    // Binary mode also drops the byte-order mark and converts E9: the first three bytes are h, C3,
    // A9.
    n = Open(path, FileNumberMode::Binary);
    EXPECT_FALSE(AtEndOfFile(n));
    EXPECT_EQ(ReadAllText(n).substr(0, 3), "h\xC3\xA9");
}

TEST_F(FileNumbersTest, FreeNumbersAreTheLowestUnused) {
    const std::string path = program.WriteFile("f.txt", "x");
    const int first = Open(path, FileNumberMode::Input);
    const int second = Open(path, FileNumberMode::Input);  // reading twice is allowed
    EXPECT_EQ(second, first + 1);
    int n = first;
    CloseFileNumber(n);
    EXPECT_EQ(FreeFileNumber(), first);
}

// Only the number in is open while the table runs. Each failed open must leave 200 free, or the
// next row would report 55 for a number in use instead of its own error. A missing file gives 53,
// a missing folder on the way to it 76.
TEST_F(FileNumbersTest, Errors) {
    const std::string existing = program.WriteFile("e.txt", "x\r\n");
    const std::string folder = program.Home();
    const int in = Open(existing, FileNumberMode::Input);
    std::string line;
    int zero = 0;
    struct Case {
        const char* what;
        long number;
        std::function<void()> step;
    } cases[] = {
        {"read a number not open", 52, [&] { LineInput(in + 1, line); }},
        {"open number 0", 52, [&] { OpenFileNumber(0, existing, FileNumberMode::Input); }},
        {"open number 512", 52, [&] { OpenFileNumber(512, existing, FileNumberMode::Input); }},
        {"open an empty path", 52, [&] { OpenFileNumber(200, "", FileNumberMode::Input); }},
        {"missing file", 53, [&] { OpenFileNumber(200, folder + "none.txt", FileNumberMode::Input); }},
        {"missing folder", 76, [&] { OpenFileNumber(200, folder + "no/none.txt", FileNumberMode::Input); }},
        {"missing folder to write", 76, [&] { OpenFileNumber(200, folder + "no/x.txt", FileNumberMode::Output); }},
        {"number in use", 55, [&] { OpenFileNumber(in, existing, FileNumberMode::Input); }},
        {"write a file being read", 55, [&] { OpenFileNumber(200, existing, FileNumberMode::Append); }},
        {"a folder", 75, [&] { OpenFileNumber(200, folder, FileNumberMode::Input); }},
        {"print to an input file", 54, [&] { PrintLine(in, "x"); }},
        {"close 0", 0, [&] { CloseFileNumber(zero); }},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.step), c.number) << c.what;

    int out = Open(folder + "w.txt", FileNumberMode::Output);
    EXPECT_EQ(ErrorOf([&] { LineInput(out, line); }), 54);
    EXPECT_EQ(ErrorOf([&] { OpenFileNumber(201, folder + "w.txt", FileNumberMode::Input); }), 55);
    // Nothing was left open by the failures.
    EXPECT_EQ(ErrorOf([&] { AtEndOfFile(200); }), 52);
}

// Opening a FIFO normally blocks until its other end is opened, so the open runs on a second
// thread and has one second to fail with 75.
TEST_F(FileNumbersTest, NonPlainFilesFailAtOnce) {
    const std::string fifo = program.Home() + "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* path;
        FileNumberMode mode;
    } cases[] = {
        {fifo.c_str(), FileNumberMode::Input},
        {fifo.c_str(), FileNumberMode::Output},
        {"/dev/zero", FileNumberMode::Input},
        {"/dev/null", FileNumberMode::Append},
    };
    for (const auto& c : cases) {
        auto opened =
            std::async(std::launch::async, [&] { return ErrorOf([&] { OpenFileNumber(200, c.path, c.mode); }); });
        if (opened.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
            ADD_FAILURE() << "blocked on " << c.path;
            const int peer = ::open(c.path, O_RDWR | O_NONBLOCK);  // lets the open return
            // The peer stays open until the blocked open has returned; without it, get() below
            // would wait forever.
            opened.wait();
            ::close(peer);
        }
        EXPECT_EQ(opened.get(), 75) << c.path;
        // Frees 200 in case the open succeeded, so that the next case does not fail with 55.
        int n = 200;
        CloseFileNumber(n);
    }
}

TEST_F(FileNumbersTest, ALineLongerThanTheLimitFailsNamingItsFileAndLine) {
    const std::string path = program.WriteFile("long.txt", "short\r\n" + std::string(5000, 'x') + "\r\nafter\r\n");
    const int n = Open(path, FileNumberMode::Input);
    std::string line;
    ASSERT_TRUE(LineInput(n, line, 1000));
    try {
        LineInput(n, line, 1000);
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), 75);
        EXPECT_EQ(std::string(e.what()), "Line 2 of " + path + " is longer than 1000 characters");
    }
    // Lines are limited, not files: the default limit reads it.
    const Lines lines = ReadLines("short\r\n" + std::string(5000, 'x') + "\r\n");
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(FileNumbersTest, AFileThatGrowsAfterItsOpenIsReadToItsEnd) {
    // The buffer is sized to the file at its open.
    const std::string path = program.WriteFile("grows.txt", "first\r\n");
    const int n = Open(path, FileNumberMode::Input);
    // The temporary stream is flushed and closed at the end of this statement, so the file has
    // grown from 7 to 10,015 bytes before the first LineInput.
    std::ofstream(path, std::ios::app) << std::string(10000, 'z') << "\r\nlast\r\n";
    std::string line;
    std::vector<std::string> lines;
    while (LineInput(n, line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", std::string(10000, 'z'), "last"}));
}

TEST_F(FileNumbersTest, PermissionDenied) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string path = program.WriteFile("locked.txt", "x");
    ::chmod(path.c_str(), 0);
    EXPECT_EQ(ErrorOf([&] { OpenFileNumber(200, path, FileNumberMode::Input); }), 70);
}

TEST_F(FileNumbersTest, AllNumbersTaken) {
    const std::string path = program.WriteFile("many.txt", "x");
    for (int i = 0; i < 255; ++i) Open(path, FileNumberMode::Input);
    EXPECT_EQ(ErrorOf([] { FreeFileNumber(); }), 67);
}

}  // namespace
}  // namespace terva
