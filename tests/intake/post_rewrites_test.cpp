// Rewrites of post files: site numbers through a lookup file, sorting by
// site, and the IBIS layout.
#include <gtest/gtest.h>

#include <functional>

#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "intake/posting/post_rewrites.h"
#include "lookups/lookup_text.h"
#include "support/test_program.h"

namespace terva {
namespace {

class PostRewritesTest : public test::ProgramTest {
protected:
    // The lines of a written file.
    std::vector<std::string> Lines(const std::string& path) {
        std::vector<std::string> lines;
        const std::string text = test::ReadFile(path);
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find("\r\n", start);
            lines.push_back(text.substr(start, end - start));
            // A last line without a line end is kept, and the loop must stop here: npos + 2 wraps
            // round to 1, and the search would start again near the top of the text.
            if (end == std::string::npos) break;
            start = end + 2;
        }
        return lines;
    }
    RewriteFiles Files(const std::string& content, int calibrations = 2) {
        // The names are fixed, so a second call in the same test replaces the earlier input. The
        // IBIS tests leave the count at 2 although their files hold 16 calibration lines, so that
        // rewrite does not rely on it.
        return {program.WriteFile("in.pst", content), program.Home() + "out.psa", calibrations};
    }
    std::vector<std::string> SortedIds(const std::string& data, bool ascending) {
        const RewriteFiles files = Files(" 03,1,CNT,1,0,1\r\nc1\r\nc2\r\n" + data);
        EXPECT_TRUE(SortPostFile(files, ascending));
        auto lines = Lines(files.output);
        // Removes the header and the two calibration lines, which sorting must leave at the top,
        // so that only data lines are compared.
        lines.erase(lines.begin(), lines.begin() + 3);
        for (auto& line : lines) line = line.substr(0, line.find(','));
        return lines;
    }
};

TEST_F(PostRewritesTest, AlterMapsIdsThroughTheLookup) {
    program.WriteFile("ids.lkp", "Theirs,Ours\r\n8,31\r\n8,32\r\n65432,7\r\n");
    CLookupText lookup;
    // The last argument goes with the heading lines of the lookup: 1 here, where "Theirs,Ours"
    // comes first, and 0 in the next test, whose file starts with data.
    ASSERT_TRUE(lookup.Create(program.Home() + "ids.lkp", 1, 2, 1, 1));
    const RewriteFiles files = Files(
        " 03,1,CAL,1,2,1\r\n1,CAL\r\n2,CAL\r\n8,46080.4375,2,950\r\n0,0,1,2\r\n654321,0,1\r\n9,0,5\r\n12 nocomma\r\n");
    std::vector<std::string> traced;
    ASSERT_TRUE(AlterPostFile(files, lookup, false, [&](std::string_view t) { traced.emplace_back(t); }));
    // ID 8 has two rows in the lookup, so its reading is written twice, under 31 and 32. The ID 0
    // line passes unchanged, and 654321 is found as 65432, without its last digit. ID 9 has no row
    // and is dropped with a trace.
    EXPECT_EQ(Lines(files.output), (std::vector<std::string>{" 03,1,CAL,1,2,1", "1,CAL", "2,CAL", "31,46080.4375,2,950",
                                                             "32,46080.4375,2,950", "0,0,1,2", "7,0,1"}));
    EXPECT_EQ(traced, (std::vector<std::string>{"Alter ID numbers in Post File - no ID for:9"}));
    EXPECT_TRUE(program.Shown("No comma: 12 nocomma"));

    ASSERT_TRUE(AlterPostFile(files, lookup, true, {}));
    // With the flag set, a line whose ID has no row is kept as it was. It follows the seven lines
    // listed above, at index 7; had the second run appended to the first, the header would stand
    // there.
    EXPECT_EQ(Lines(files.output).at(7), "9,0,5");
}

// Lines split at tildes or tabs, which the posting reads, keep their readings
// under the site numbers the lookup gives; lines without any separator are
// left out with one box for them all, not one each.
TEST_F(PostRewritesTest, AlterKeepsTildeAndTabLinesAndTellsLeftOutLinesOnce) {
    program.WriteFile("ids.lkp", "8,31\r\n9,32\r\n");
    CLookupText lookup;
    ASSERT_TRUE(lookup.Create(program.Home() + "ids.lkp", 1, 2, 1, 0));
    // The first reading holds a comma as well as tildes. Its ID must end at the first tilde, since
    // a split at the comma would look up "8~46080.4375~950" and find nothing.
    const RewriteFiles files = Files(
        " 03,1,CNT,1,0,2\r\nc1\r\nc2\r\n8~46080.4375~950,1~1000\r\n9\t46080.4375\t960\t1010\r\n"
        "8 46080 1\r\n9 46080 2\r\n8 46080 3\r\n");
    ASSERT_TRUE(AlterPostFile(files, lookup, false, {}));
    EXPECT_EQ(Lines(files.output), (std::vector<std::string>{" 03,1,CNT,1,0,2", "c1", "c2", "31~46080.4375~950,1~1000",
                                                             "32\t46080.4375\t960\t1010"}));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // Three lines have no separator: the box quotes the first and counts the other two.
    EXPECT_EQ(program.Messages().shown[0].text, "No comma: 8 46080 1\r\n2 more lines without one are left out too");
}

TEST_F(PostRewritesTest, AlterRefusesToWriteOverItsInput) {
    CLookupText lookup;
    RewriteFiles files = Files(" 03,1,CNT,1,0,1\r\n");
    // The lookup was never loaded, so the refusal has to come from comparing the two paths alone.
    files.output = files.input;
    EXPECT_FALSE(AlterPostFile(files, lookup, false, {}));
    EXPECT_TRUE(program.Shown("InputFile [" + files.input + "] = OutputFile [" + files.input + "]"));
}

TEST_F(PostRewritesTest, SortKeepsId0LinesInPlace) {
    const std::string data = "21,0,1\r\n23,0,1\r\n22,0,1\r\n0,0,1\r\n25,0,1\r\n24,0,1\r\n";
    // An ID 0 line is a barrier: 21, 23, 22 before it and 25, 24 after it are sorted as separate
    // groups, and no line crosses it.
    EXPECT_EQ(SortedIds(data, false), (std::vector<std::string>{"23", "22", "21", "0", "25", "24"}));
    EXPECT_EQ(SortedIds(data, true), (std::vector<std::string>{"21", "22", "23", "0", "24", "25"}));
}

TEST_F(PostRewritesTest, SortOrderOfEqualIds) {
    std::vector<std::string> lines{"5,a", "3,b", "5,c"};
    SortHeldLines(lines, true);
    EXPECT_EQ(lines, (std::vector<std::string>{"3,b", "5,a", "5,c"}));
    // Starts from the ascending result. Descending order is its exact reverse, so equal IDs swap
    // too and "5,c" comes before "5,a"; a stable descending sort would keep "5,a" first.
    SortHeldLines(lines, false);
    EXPECT_EQ(lines, (std::vector<std::string>{"5,c", "5,a", "3,b"}));
}

TEST_F(PostRewritesTest, SortFailsOnMissingOrEmptyInput) {
    EXPECT_FALSE(SortPostFile({program.Home() + "none.pst", program.Home() + "o.psa", 16}, true));
    EXPECT_FALSE(SortPostFile(Files(""), true));
}

std::string IbisFile(const std::string& line18, int calibrations = 16) {
    std::string text = "I03,31001,CNT,0,2,2\r\n";
    for (int i = 0; i < calibrations; ++i) text += "c" + std::to_string(i) + "\r\n";
    if (!line18.empty()) text += line18 + "\r\n" + "10123,0,50,1430,1200,1300\r\n10124,0,50,0,1210,1310\r\n";
    return text;
}

TEST_F(PostRewritesTest, IbisRewritesDatesAndIds) {
    const RewriteFiles files = Files(IbisFile("0,0,15035,8800"));
    ASSERT_TRUE(IbisPostFile(files, true, DateSerial(2026, 6, 1)));
    const auto lines = Lines(files.output);
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], "I03,31001,CNT, 8800 ,2,2");
    const double when = DateSerial(2025, 3, 15) + TimeSerial(14, 30, 0);
    EXPECT_EQ(lines[17], " 1012 , " + StrText(when).substr(1) + " ,50, 3 ,1200,1300");
    // K1 0 keeps the time of the line before.
    EXPECT_EQ(lines[18], " 1012 , " + StrText(when).substr(1) + " ,50, 4 ,1210,1310");
}

// A header's keydata count at the top of 32 bits names no field of a line,
// and the rewrite reads no time there rather than overflow.
TEST_F(PostRewritesTest, IbisKeydataCountAtTheTopOfItsRangeNamesNoField) {
    std::string text = IbisFile("0,0,15035,8800");
    text.replace(0, text.find('\r'), " 03,31001,CNT,8800,2147483647,3");
    const RewriteFiles files = Files(text);
    ASSERT_TRUE(IbisPostFile(files, true, DateSerial(2026, 6, 1)));
    EXPECT_EQ(Lines(files.output).size(), 19u);
}

TEST_F(PostRewritesTest, IbisRefusesFilesOfAnotherLayout) {
    struct Case {
        std::string content;
        const char* message;
    };
    for (const Case& c : {Case{IbisFile("", 3), "Not enough calibration lines"}, Case{IbisFile("", 16), "No line 18"},
                          Case{IbisFile("5,0,15035,8800"), "Line 18 does not have an ID=0"}}) {
        EXPECT_FALSE(IbisPostFile(Files(c.content), true, DateSerial(2026, 6, 1))) << c.message;
        EXPECT_TRUE(program.Shown(c.message)) << c.message;
    }
}

// The refusals are in the words of the language file.
TEST_F(PostRewritesTest, IbisRefusalsReadTheLanguageFile) {
    // Written before any rewrite runs, so that the messages are taken from it. Each row starts
    // with the number of the message it replaces.
    program.WriteFile("ENG.LNG",
                      "header~\r\n38115~0~Trop peu d'etalonnages\r\n38116~0~Pas de ligne 18\r\n"
                      "38117~0~Ligne 18 sans ID=0\r\n38118~0~ID=0 !\r\n");
    const test::SaysCase cases[] = {
        {"few calibrations", [&] { IbisPostFile(Files(IbisFile("", 3)), true, DateSerial(2026, 6, 1)); },
         "Trop peu d'etalonnages"},
        {"no line 18", [&] { IbisPostFile(Files(IbisFile("", 16)), true, DateSerial(2026, 6, 1)); }, "Pas de ligne 18"},
        {"line 18 not ID 0", [&] { IbisPostFile(Files(IbisFile("5,0,15035,8800")), true, DateSerial(2026, 6, 1)); },
         "Ligne 18 sans ID=0"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
}

// A sorted or IBIS file chosen again names itself as its output: writing it
// emptied the file before it was read, and the readings were lost.
TEST_F(PostRewritesTest, SortAndIbisRefuseToWriteOverTheirInput) {
    struct Case {
        const char* name;
        std::string content;
        // Gives both rewrites one signature, with the sort order and the IBIS date fixed inside
        // the lambdas, so one loop can test them.
        std::function<bool(const RewriteFiles&)> rewrite;
    };
    const Case cases[] = {
        {"sort", " 03,1,CNT,1,0,1\r\nc1\r\nc2\r\n22,0,1\r\n21,0,1\r\n",
         [](const RewriteFiles& f) { return SortPostFile(f, true); }},
        {"ibis", IbisFile("0,0,15035,8800"),
         [](const RewriteFiles& f) { return IbisPostFile(f, true, DateSerial(2026, 6, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, or the box of the sort would still be counted when the IBIS row
        // expects exactly one.
        program.Messages().shown.clear();
        RewriteFiles files = Files(c.content);
        files.output = files.input;
        EXPECT_FALSE(c.rewrite(files));
        // A false result alone would not be enough, since the output could have been opened and
        // emptied before the refusal; the content has to be unchanged.
        EXPECT_EQ(test::ReadFile(files.input), c.content);
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text,
                  "InputFile [" + files.input + "] = OutputFile [" + files.input + "]");
    }
}

}  // namespace
}  // namespace terva
