/*
 * Reads small text files through numbered file handles and checks how lines are returned whole,
 * split from their apostrophe tag, or cut into fields. The fixture opens one file per test and its
 * destructor closes it, even when an ASSERT ends the test early. Fields are stored from index 1,
 * and a separate count tells how many are valid.
 */
#include "runtime/files/file_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/files/file_numbers.h"
#include "support/test_program.h"

namespace terva {
namespace {

using Fields = std::vector<std::string>;

// The fields 1 to count.
Fields Stored(const FieldArray& fields, int count) { return Fields(fields.begin() + 1, fields.begin() + 1 + count); }

class FileLinesTest : public test::ProgramTest {
protected:
    ~FileLinesTest() override { CloseFileNumber(file); }

    void OpenText(const std::string& content) {
        file = FreeFileNumber();
        OpenFileNumber(file, program.WriteFile("lines.txt", content), FileNumberMode::Input);
    }

    int file = 0;
};

TEST_F(FileLinesTest, GetTaggedLineSkipsCommentsAndSplitsTags) {
    // The comment at the very start of a line and the blank line are skipped. The indented tag is
    // not: it yields an empty line with its tag.
    OpenText("' header\r\n\r\na~b 'first\r\n  'only a tag\r\nc\r\n");
    std::string line, tag = "before";
    ASSERT_TRUE(GetTaggedLine(file, line, tag));
    EXPECT_EQ(line, "a~b");
    EXPECT_EQ(tag, "first");
    ASSERT_TRUE(GetTaggedLine(file, line, tag));
    EXPECT_EQ(line, "");
    EXPECT_EQ(tag, "only a tag");
    ASSERT_TRUE(GetTaggedLine(file, line, tag));
    EXPECT_EQ(line, "c");
    EXPECT_EQ(tag, "");
    tag = "kept";
    EXPECT_FALSE(GetTaggedLine(file, line, tag));
    EXPECT_EQ(line, "");
    // At the end of the file the line is cleared, but the tag keeps its former value.
    EXPECT_EQ(tag, "kept");
}

TEST_F(FileLinesTest, GetLineReturnsEveryLine) {
    // Unlike GetTaggedLine, GetLine keeps comments, blank lines, leading spaces and tags.
    OpenText("' comment\n\n  x 'y\n");
    std::string line;
    Fields lines;
    while (GetLine(file, line)) lines.push_back(line);
    EXPECT_EQ(lines, (Fields{"' comment", "", "  x 'y"}));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(FileLinesTest, LineFieldsFromAFile) {
    OpenText("1,2.5,x 'tag\r\n\"a b\" c\r\n");
    std::string line, tag;
    FieldArray fields(5);
    int count = -1;
    ASSERT_TRUE(GetTaggedLineFields(file, line, fields, count, tag));
    EXPECT_EQ(line, "1,2.5,x");
    EXPECT_EQ(tag, "tag");
    EXPECT_EQ(Stored(fields, count), (Fields{"1", "2.5", "x"}));
    ASSERT_TRUE(GetLineFields(file, line, fields, count));
    // The quotes hold "a b" together as one field and are then removed; the space after them
    // separates c.
    EXPECT_EQ(Stored(fields, count), (Fields{"a b", "c"}));
    EXPECT_FALSE(GetLineFields(file, line, fields, count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(GetTaggedLineFields(file, line, fields, count, tag));
}

TEST_F(FileLinesTest, ReadFailuresAreReported) {
    std::string line = "x";
    // No file is open under 77, so the read fails with error 52: a message box is shown and the
    // result is false.
    EXPECT_FALSE(GetLine(77, line));
    std::string tag;
    EXPECT_FALSE(GetTaggedLine(77, line, tag));
    FieldArray fields(3);
    int count = 5;
    EXPECT_FALSE(GetLineFields(77, line, fields, count));
    // The count is reset on failure, so the old 5 cannot make a caller read stale fields.
    EXPECT_EQ(count, 0);
    ASSERT_EQ(program.Messages().shown.size(), 3u);
    EXPECT_NE(program.Messages().shown[0].text.find("\r\nGetLine"), std::string::npos);
    EXPECT_NE(program.Messages().shown[0].text.find("Number: 52"), std::string::npos);
    EXPECT_NE(program.Messages().shown[1].text.find("\r\nGetTaggedLine"), std::string::npos);
}

}  // namespace
}  // namespace terva
