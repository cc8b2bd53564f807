/*
 * Tests formula files, which are run line by line with If, ElseIf, Else and EndIf blocks around
 * plain statements. The first test looks at how a single line is classified; the others write
 * small files into the shared folder, run them through the evaluator and read back variables,
 * return values, messages or trace lines. Files are kept by name after the first reading, so each
 * new content needs a new file name. Variables outlive a run, and tests that reuse one have to
 * reset it.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/kernel/program_context.h"
#include "formulas/evaluate.h"
#include "formulas/formula_file.h"
#include "support/test_program.h"

namespace terva {
namespace {

class FormulaFileTest : public test::ProgramTest {
protected:
    // With only the dictionary in scope, the names in these files can be nothing but variables.
    FormulaFileTest() { VQ().SetScope(scope::Dictionary); }
    // A formula file in the shared folder; its name as formulas give it.
    std::string File(const std::string& name, const std::string& content) {
        program.WriteFile("Shared/" + name, content);
        return name;
    }
    int TraceCount(std::string_view text) {
        int n = 0;
        // The comparison counts as 0 or 1, so a line holding the text twice is still counted once.
        for (const std::string& line : program.Trace().lines) n += line.find(text) != std::string::npos;
        return n;
    }
};

// A keyword counts only as a whole word: "if(A>1)then", "Iffy" and "Else_1" are statements. A
// closing "Then" is cut off after a blank or a bracket, but stays when it ends a name, as in
// "LENGTHEN". An apostrophe starts a remark wherever it stands, so "X = 'quoted'" shrinks to "X
// =". Tabs become blanks and outer blanks go.
TEST_F(FormulaFileTest, LinesAreClassified) {
    struct Case {
        const char* line;
        bool kept;
        FormulaLineKind kind;
        const char* text;
    } cases[] = {
        {"  If  A > 1  Then ", true, FormulaLineKind::If, "A > 1"},
        {"if(A>1)then", true, FormulaLineKind::Statement, "if(A>1)then"},
        {"If (A > 1)THEN", true, FormulaLineKind::If, "(A > 1)"},
        {"If LENGTHEN", true, FormulaLineKind::If, "LENGTHEN"},
        {"If Then", true, FormulaLineKind::If, ""},
        {"If", true, FormulaLineKind::If, ""},
        {"ELSEIF B then", true, FormulaLineKind::ElseIf, "B"},
        {"Else ' otherwise", true, FormulaLineKind::Else, ""},
        {"Else\tX = 1", true, FormulaLineKind::Else, ""},
        {"ElseValue = 3", true, FormulaLineKind::Statement, "ElseValue = 3"},
        {"Else_1 = 3", true, FormulaLineKind::Statement, "Else_1 = 3"},
        {"EndIf anything", true, FormulaLineKind::EndIf, ""},
        {"EndIfDate = 1", true, FormulaLineKind::Statement, "EndIfDate = 1"},
        {"End If", true, FormulaLineKind::Statement, "End If"},
        {"Iffy = 2", true, FormulaLineKind::Statement, "Iffy = 2"},
        {"\tX\t=\t1\t' one", true, FormulaLineKind::Statement, "X = 1"},
        {"X = 'quoted'", true, FormulaLineKind::Statement, "X ="},
        {" \t ", false, FormulaLineKind::Statement, ""},
        {"' only a remark", false, FormulaLineKind::Statement, ""},
        {"", false, FormulaLineKind::Statement, ""},
    };
    for (const Case& c : cases) {
        FormulaFileLine line;
        ASSERT_EQ(ClassifyFormulaLine(c.line, line), c.kept) << c.line;
        // For a line that is not kept, the kind and text are not checked.
        if (!c.kept) continue;
        EXPECT_EQ(line.kind, c.kind) << c.line;
        EXPECT_EQ(line.text, c.text) << c.line;
    }
}

TEST_F(FormulaFileTest, NestedConditionalBlocks) {
    struct Case {
        const char* content;
        double x;
    } cases[] = {
        {"If 0\nIf 1\nX = 5\nEndIf\nEndIf\n", 1},
        {"If 1\nElse\nX = 5\nEndIf\n", 1},
        {"If 0\nElseIf 1\nX = 5\nElse\nX = 6\nEndIf\n", 5},
        {"If 0\nElseIf 0\nX = 5\nElse\nX = 6\nEndIf\n", 6},
        {"If 1\nX = 4\nElseIf 1\nX = 5\nElse\nX = 6\nEndIf\n", 4},
        // Blocks one after the other are independent.
        {"If 1\nX = 2\nEndIf\nIf 0\nElse\nX = X + 10\nEndIf\n", 12},
        {"If 1\n  If 0\n    X = 2\n  Else\n    X = 3\n  EndIf\nElse\n  X = 4\nEndIf\n", 3},
        // Inside an inactive block nothing runs, whatever its conditions.
        {"If 0\n  If 1\n    X = 2\n  Else\n    X = 3\n  EndIf\nElseIf 1\n  X = X + 100\nEndIf\n", 101},
        {"if X = 1 then\r\nX = 20\r\nendif\r\n", 20},
        {"If 1 Then ' when\n\tX = 50 ' fifty\nEndIf\n", 50},
        {"ElseValue = 3\nX = ElseValue\n", 3},
        {"EndIfX = 7\nX = EndIfX\n", 7},
        {"LENGTHEN = 1\nIf LENGTHEN\nX = 30\nEndIf\n", 30},
        // Else and ElseIf outside any block change nothing: the top level runs.
        {"Else\nX = 40\nElseIf 0\nX = X + 1\nEndIf\nX = X + 1\n", 42},
        // A block left open at the end is ignored.
        {"If 1\nX = 70\n", 70},
    };
    int n = 0;
    for (const Case& c : cases) {
        // X starts at 1 in every case, so an expected 1 means that no assignment ran. In the case
        // giving 101, the skipped outer If leads to the ElseIf, which adds 100 to that 1.
        VQ().AssignValue("X", 1);
        // The counter gives each case its own file name; with a shared name the first content
        // would be run again each time.
        VQ().EvaluateFile(File("case" + std::to_string(++n) + ".txt", c.content));
        EXPECT_EQ(VQ().FindVariable("X"), c.x) << c.content;
    }
    // Blocks that are unbalanced must not raise a message either.
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(FormulaFileTest, ResultIsTheLastStatementRun) {
    // B = 2 * 3 is the last statement that runs. The skipped C = 9 does not count, and a file in
    // which nothing runs gives 0.
    EXPECT_EQ(VQ().EvaluateFile(File("a.txt", "A = 2\nB = A * 3\nIf 0\nC = 9\nEndIf\n")), 6);
    EXPECT_EQ(VQ().EvaluateFile(File("b.txt", "If 0\nX = 5\nEndIf\n")), 0);
    EXPECT_EQ(VQ().EvaluateFile(File("empty.txt", "")), 0);
}

TEST_F(FormulaFileTest, AFileIsReadOnce) {
    const std::string name = File("once.txt", "X = 1 + 1\n");
    EXPECT_EQ(VQ().EvaluateFile(name), 2);
    // The content on disk changes, but the evaluator keeps using what it read first. Another
    // letter case or the full path must find that same entry, so the file count stays at 1.
    File("once.txt", "X = 99\n");
    EXPECT_EQ(VQ().EvaluateFile(name), 2);
    EXPECT_EQ(VQ().EvaluateFile("ONCE.TXT"), 2);
    EXPECT_EQ(VQ().FilesCount(), 1);
    // By full path too.
    EXPECT_EQ(VQ().EvaluateFile(program.Home() + "Shared/once.txt"), 2);
    EXPECT_EQ(VQ().FilesCount(), 1);
}

// A file that is not found gives 0, is not added to the kept files and shows no message. An empty
// name is treated alike.
TEST_F(FormulaFileTest, MissingFileGivesZeroQuietly) {
    EXPECT_EQ(VQ().EvaluateFile("missing.txt"), 0);
    EXPECT_EQ(VQ().EvaluateFile(""), 0);
    EXPECT_EQ(VQ().FilesCount(), 0);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(FormulaFileTest, FailedStatementIsReportedAndTheRunGoesOn) {
    // Two statements and one If condition fail. X keeps 90 because the last line fails before it
    // can assign anything.
    VQ().EvaluateFile(File("bad.txt", "X = 1 +\nIf 1 +\nY = 1\nEndIf\nX = 90\nX = X +\n"));
    EXPECT_EQ(VQ().FindVariable("X"), 90);
    // Failures of one run: the first shown, the others traced.
    EXPECT_EQ(program.Messages().shown.size(), 1u);
}

TEST_F(FormulaFileTest, ElevenNestedBlocksStayAtLevelTen) {
    // Tracing is turned on before the run because the level messages checked below are looked for
    // in the trace.
    program.TraceEverything();
    std::string content;
    for (int i = 0; i < 11; ++i) content += "If 1\n";
    content += "X = 80\n";
    for (int i = 0; i < 11; ++i) content += "EndIf\n";
    content += "Y = 1\n";
    VQ().EvaluateFile(File("deep.txt", content));
    EXPECT_EQ(VQ().FindVariable("X"), 80);
    // The eleventh If is held at level 10, so eleven EndIf lines count down to -1, which is set
    // back to 0. Y shows that statements at the top level still run after that.
    EXPECT_EQ(VQ().FindVariable("Y"), 1);
    EXPECT_EQ(TraceCount("EvaluateFile():BeginIf:level=11 so set level=10"), 1);
    EXPECT_EQ(TraceCount("EvaluateFile:EndIf:level=-1 so set level=0"), 1);
}

}  // namespace
}  // namespace terva
