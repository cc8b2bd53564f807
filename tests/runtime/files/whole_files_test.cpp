/*
 * Checks the replacing and reading of whole text files and the test for bytes that do not belong
 * in text. The replace tests compare the raw bytes on disk, so the encoding and the fate of
 * whatever stood at the name are both seen. Failures come back as false with a reason in words,
 * not as exceptions.
 */
#include "runtime/files/whole_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WholeFilesTest : public test::ProgramTest {};

TEST_F(WholeFilesTest, AReplacedTextReadsBackLineForLine) {
    const std::string file = program.Home() + "STYLES.TXT";
    std::string why;
    ASSERT_TRUE(whole_file::ReplaceTextFile(file, "Erste Zeile ü\r\nzweite", why)) << why;
    // Every character has a Windows-1252 code, so the file is written in it.
    EXPECT_EQ(ReadAll(file), "Erste Zeile \xFC\r\nzweite");
    std::vector<std::string> lines;
    ASSERT_TRUE(whole_file::ReadTextLines(file, 1024, lines, why)) << why;
    // Reading turns the single byte FC back into the two-byte UTF-8 ü, so the caller gets the text
    // it wrote.
    EXPECT_EQ(lines, (std::vector<std::string>{"Erste Zeile ü", "zweite"}));
}

TEST_F(WholeFilesTest, ANameThatIsNoPlainFileIsRefusedInWordsAndLeftAlone) {
    const std::string other = program.Home() + "elsewhere.txt";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a link", [&](const std::string& p) { fs::create_symlink(other, p); }, "a link stands at its name"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "a folder stands at its name"},
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "something other than a plain file"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        { std::ofstream(other, std::ios::binary) << "kept"; }
        // Each case gets its own name, because the obstacle of the case before is still in place.
        const std::string file = program.Home() + "target" + std::to_string(++n) + ".gpt";
        c.make(file);
        std::string why;
        EXPECT_FALSE(whole_file::ReplaceTextFile(file, "new", why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(ReadAll(other), "kept");
    }
}

// Every byte below a blank, and DEL, against the four control bytes a text
// line may hold; the odd byte anywhere in a line, and bytes above 127 (a
// UTF-8 or Windows-1252 letter) are text.
TEST(HoldsNoTextByte, TellsControlBytesFromTheFourATextHolds) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool allowed = b == '\t' || b == '\n' || b == '\r' || b == 0x1a;
        const bool noText = (b < 0x20 && !allowed) || b == 0x7f;
        // The byte is tried alone, inside a line and after 40 letters, so a search that skips the
        // first or last position is caught. The counted constructor is needed because byte 0 would
        // end a C string.
        for (const std::string& line :
             {std::string(1, c), "caption" + std::string(1, c) + "~help", std::string(40, 'a') + std::string(1, c)}) {
            EXPECT_EQ(whole_file::HoldsNoTextByte(line), noText) << "byte " << b << " in a line of " << line.size();
        }
    }
    EXPECT_FALSE(whole_file::HoldsNoTextByte(""));
    EXPECT_FALSE(whole_file::HoldsNoTextByte("Größe~\xE9t\xE9\t1\x1a"));
}

}  // namespace
}  // namespace terva
