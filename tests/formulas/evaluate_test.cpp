/*
 * Exercises the formula evaluator through VQ(): it compiles a text to postfix code, runs that code
 * against named variables and plugged-in fake services, and checks the value, error code, message
 * boxes and trace lines that result. The compile and the run can be separate calls, so many tests
 * compile once, change a variable and run the same code again. Evaluate does both at once on a
 * level of its own, which leaves previously compiled code usable. Table-driven loops share one
 * evaluator across their cases, so a case also shows that nothing harmful remains from the one
 * before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/kernel/program_context.h"
#include "base/vb/vb_date.h"
#include "formula_fakes.h"
#include "formulas/evaluate.h"
#include "support/month_names.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Wires the evaluator to the fakes by address. The struct of pointers stays a member so that a
// test can swap one service and must then call SetSources again, as the tests for missing rates
// and for nesting do.
class FormulaTest : public test::ProgramTest {
protected:
    FormulaTest() {
        sources.site = &site;
        sources.seasonFiles = &seasonFiles;
        sources.lookups = &lookups;
        sources.rates = &rates;
        sources.readings = &readings;
        vq().SetSources(sources);
        vq().SetScope(scope::Dictionary);
        // The order of these three matters: X is the third variable, and AssignmentsAndConditions
        // reads it back by number with VariableValue(3) and expects LastVariable() to be 3. A new
        // variable put before X breaks that test.
        vq().AssignValue("A", 2);
        vq().AssignValue("B", 3);
        vq().AssignValue("X", 5);
        // The half day makes NOW (45000.5) and TODAY (45000) give different answers, and lets the
        // season file test tell the clock from the current date.
        program.SetNow(45000.5);
    }
    CEvaluate& vq() { return VQ(); }
    std::size_t Boxes() { return program.Messages().shown.size(); }

    test::FakeFields site;
    test::FakeSeasonFiles seasonFiles;
    test::FakeLookups lookups;
    test::FakeRates rates;
    test::FakeReadings readings;
    FormulaSources sources;
};

TEST_F(FormulaTest, OperatorsFunctionsAndLiterals) {
    vq().AssignValue("TYMIN", 0);
    vq().AssignValue("TYMAX", 100);
    vq().AssignValue("TXMIN", 0);
    vq().AssignValue("TXMAX", 100);
    // An empty range: DYRELATIVE(10) must give 0 here, not 50. With a real range the argument acts
    // as a percentage, so DXRELATIVE(25) over 10 to 20 is 10 + 0.25 * 10 = 12.5, while
    // TYRELATIVE(10) over 0 to 100 counts down from the top and gives 90.
    vq().AssignValue("DYMIN", 50);
    vq().AssignValue("DYMAX", 50);
    vq().AssignValue("DXMIN", 10);
    vq().AssignValue("DXMAX", 20);
    // A minus directly before a number belongs to the number, so -2^2 is (-2)^2 = 4, but before a
    // name it is an operator weaker than the power, so -A^2 is -(2^2) = -4. Powers associate from
    // the left: 2^3^2 is 8^2 = 64. NOT binds more loosely than a comparison: NOT A = 2 is NOT (-1)
    // = 0. Slashed dates read the day first, so #1/3/2024# is the first of March.
    struct Case {
        const char* formula;
        // Truth is -1 and falsehood 0, which is why (2 > 1) * 5 is -5. The integer operators round
        // their operands first, with halves going to the even neighbour: 7.5 MOD 2 becomes 8 MOD 2
        // = 0, 6.5 MOD 4 becomes 6 MOD 4 = 2, and NOT 2.5 becomes NOT 2 = -3.
        double expected;
    } cases[] = {
        // precedence and association
        {"2^3^2", 64},
        {"10-4-3", 3},
        {"8/4/2", 1},
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"2*3+4", 10},
        {"-2^2", 4},
        {"-A^2", -4},
        {"--2", 2},
        {"+5", 5},
        {"2*-3", -6},
        {"2--3", 5},
        {"2^-1", 0.5},
        {"=1+1", 2},
        {"  3  ", 3},
        // MOD, NOT, AND, OR, XOR on 32-bit integers, halves to even
        {"7 MOD 3", 1},
        {"-7 MOD 3", -1},
        {"7.5 MOD 2", 0},
        {"6.5 MOD 4", 2},
        {"2 + 7 MOD 3", 3},
        {"2 * 7 MOD 3", 2},
        {"-2147483648 MOD -1", 0},
        {"NOT 0", -1},
        {"NOT 1", -2},
        {"NOT 2.5", -3},
        {"NOT A = 2", 0},
        {"3 AND 5", 1},
        {"3 OR 4", 7},
        {"5 XOR 1", 4},
        {"2.5 AND 3", 2},
        {"3.5 AND 7", 4},
        {"1 OR 2 AND 0", 1},
        {"a and b", 2},
        {"(A)AND(B)", 2},
        {"a Or b", 3},
        {"6 xor 3", 5},
        {"2.5 XOR 1", 3},
        {"3.5 XOR 1", 5},
        {"0.5 OR 0", 0},
        {"1.5 OR 0", 2},
        // comparisons give truth values
        {"(2 > 1) * 5", -5},
        {"(2 < 1) * 5", 0},
        {"2 <> 3", -1},
        {"2 <= 2", -1},
        {"3 >= 4", 0},
        {"3 > 2", -1},
        {"2 = 2", -1},
        {"1 < 2 = -1", -1},
        {"2 < 1", 0},
        // literals
        {"1E3", 1000},
        {".5", 0.5},
        {"2.5e-1", 0.25},
        {"1D2", 100},
        {"10000000000", 1e10},
        {"-32000 + 1", -31999},
        {"2E+37", 0},
        {"1E+37 - 1E+37", 0},
        // functions
        {"PI", 3.14159265358979},
        {"pi()", 3.14159265358979},
        {"NOW", 45000.5},
        {"NOW ()", 45000.5},
        {"TODAY", 45000},
        {"mAx(1, 2)", 2},
        {"@pi", 3.14159265358979},
        {"123456789012345 + 1", 123456789012346},
        {"1234567890123456 + 1", 1234567890123457},
        {"007", 7},
        {"ABS(-3)", 3},
        {"abs(-3)", 3},
        {"@ABS(-3)", 3},
        {"INT(-2.5)", -3},
        {"FIX(-2.5)", -2},
        {"SGN(-0.1)", -1},
        {"SGN(0)", 0},
        {"SGN(7)", 1},
        {"SQR(16)", 4},
        {"LOG(1)", 0},
        {"EXP(0)", 1},
        {"SIN(0)", 0},
        {"COS(0)", 1},
        {"TAN(0)", 0},
        {"ATN(0)", 0},
        {"DOY(DATESERIAL(2024, 1, 1) + 0.5)", 0.5},
        {"DOY(DATESERIAL(2024, 12, 31))", 365},
        {"MIN(3, 5)", 3},
        {"MAX(3, 5)", 5},
        {"MIN(5, 3) + MAX(-1, -2)", 2},
        {"IF(1, 2, 3)", 2},
        {"IF(0, 2, 3)", 3},
        {"IF(A = 2, 10, 20)", 10},
        {"DATESERIAL(2020, 13, 1)", DateSerial(2021, 1, 1)},
        {"DATESERIAL(2020, 3, 0)", DateSerial(2020, 2, 29)},
        {"TIMESERIAL(12, 30, 0)", 12.5 / 24},
        {"TIMESERIAL(25, 0, 0)", 25.0 / 24},
        {"PREDICTDATE(1, 2, 3, 4)", 4},
        {"PREDICTAMOUNT(1, 2, 3, 4) + 1", 5},
        {"GDD(30, 10, 10, 0)", 10},
        {"GDD(30, 10, 25, 0)", 0},
        {"GDD(30, 10, 10, 15)", 0},
        {"GDD(30, 10, 10, 25)", 10},
        {"STRESSAMT(10)", 10.25},
        {"TARGETAMT(10)", 10.5},
        {"PREDICTEDRZ1(10)", 10.75},
        {"YVALUEBYDATE(1000, 2)", 1},
        {"TYRELATIVE(10)", 90},
        {"TXRELATIVE(10)", 10},
        {"DYRELATIVE(10)", 0},
        {"DXRELATIVE(25)", 12.5},
        {"CROP.DWU", 100},
        {"LKV(A, table.lkp)", 5},
        {"RATE(A)", 55002},
        {"SM(B, 0.3) + 1", 57004},
        {"CUM(A)", 56002},
        {"DIFF(A)", 58002},
        {"ADD(A, 7)", 59002},
        {"AVG(A)", 60002},
        {"ACC(A)", 61002},
        // dates
        {"#1/3/2024#", DateSerial(2024, 3, 1)},
        {"#1/3/2024 12:00#", DateSerial(2024, 3, 1) + 0.5},
        {"#nonsense#", 0},
        // names that do not resolve, and DWUFile, which is no function
        {"ZZZ + 1", 1},
        {"DWUFile", 0},
        {"USER", 0},
    };
    // The error code is checked as well as the value, because 0 is a legitimate answer in many
    // rows: an unresolved name, an unreadable date and 2E+37 all give 0 without counting as
    // errors.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(vq().Evaluate(c.formula), c.expected) << c.formula;
        EXPECT_EQ(vq().ErrorCode(), 0) << c.formula << ": " << vq().ErrorText();
    }
    EXPECT_DOUBLE_EQ(vq().Evaluate("ATN(1) * 4"), std::atan(1.0) * 4);
    EXPECT_EQ(readings.lastExtraRow, "2");
    EXPECT_EQ(Boxes(), 0u);
    // Evaluate must step back down to level 0 after every call; a level left in use would shift
    // where later formulas compile.
    EXPECT_EQ(vq().CurrentRPN(), 0);
}

// A site's formula typed under one language gives its dates under another.
TEST_F(FormulaTest, DateLiteralsTypedUnderAnotherLanguage) {
    struct Case {
        const char* reader;
        LocaleProfile profile;
        // Month names are UTF-8 bytes written as hex escapes. A hex escape takes in every hex
        // digit that follows it, so a letter from a to f right after one needs a split string
        // literal; the r and the v here end it by themselves.
        const char* formula;
        double expected;
    };
    const Case cases[] = {
        {"English", LocaleProfile{}, "#1 sept. 2024# + 1", DateSerial(2024, 9, 2)},
        {"English", LocaleProfile{}, "#3 M\xC3\xA4rz 2024 12:00#", DateSerial(2024, 3, 3) + 0.5},
        {"French", test::French(), "#24 Dez 2024#", DateSerial(2024, 12, 24)},
        {"German", test::German(), "#1 f\xC3\xA9vr. 2024#", DateSerial(2024, 2, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reader) + ": " + c.formula);
        // The profile belongs to the reader, and the month name in the formula deliberately comes
        // from another language: French reads the German Dez, German reads the French abbreviation
        // for February.
        SetLocale(c.profile);
        EXPECT_DOUBLE_EQ(vq().Evaluate(c.formula), c.expected);
        EXPECT_EQ(vq().ErrorCode(), 0) << vq().ErrorText();
    }
}

TEST_F(FormulaTest, RPNShowsPrecedenceAndAssociation) {
    struct Case {
        const char* formula;
        // Every item in the postfix text is preceded by one blank, including the first. A function
        // follows its arguments just as an operator does, and names that do not resolve compile to
        // 0, so Q + R = 5 shows two zeros.
        const char* rpn;
    } cases[] = {
        {"2 * A + 1", " 2 A * 1 +"},
        {"2^3^2", " 2 3 ^ 2 ^"},
        {"-2^2", " -2 2 ^"},
        {"-A^2", " A 2 ^ -"},
        {"NOT A = 2", " A 2 = NOT"},
        {"1 OR 2 AND 0", " 1 2 0 AND OR"},
        {"a-b-x", " A B - X -"},
        {"2 + 7 MOD 3 * 2", " 2 7 3 2 * MOD +"},
        {"MAX(A, 1) + PI", " A 1 MAX PI +"},
        {"IF(A, B, 1)", " A B 1 IF"},
        {"Q + R = 5", " 0 0 + 5 ="},
        {"1 < 2 = 3", " 1 2 < 3 ="},
    };
    for (const auto& c : cases) {
        // A failed compile would leave no postfix text worth comparing, so the test stops here
        // instead of going on.
        ASSERT_TRUE(vq().CompileExpression(c.formula)) << c.formula;
        EXPECT_EQ(vq().RPNExpression(), c.rpn) << c.formula;
    }
}

TEST_F(FormulaTest, CompileErrorsWithCodeAndComposedDescription) {
    struct Case {
        // A std::string and not a char pointer, because one case has a NUL character inside it and
        // passes its length of 10 explicitly; the text after the NUL must still reach the compiler
        // and the message.
        std::string formula;
        int code;
        const char* description;
        // The count is a position starting at 1, so an error found at the end points one past the
        // last character: "2 +" has three characters and gets 4 underscores.
        int caret;  // underscores before the bar
    } cases[] = {
        {"", 0, "No formula", 0},
        {"=", 0, "No formula", 0},
        {"NOT", 1, "Syntax Error: unexpected end of expression", 4},
        {"   ", 1, "Syntax Error: unexpected end of expression", 4},
        {"2 +", 1, "Syntax Error: unexpected end of expression", 4},
        {"2AND 3", 1, "Syntax Error: ", 2},
        {"A AND", 1, "Syntax Error: ", 3},
        {"ABS x", 1, "Syntax Error: missing brackets", 1},
        {"ABS()", 1, "Syntax Error: unknown symbol", 5},
        {"$", 1, "Syntax Error: unknown symbol", 1},
        {"\t1", 1, "Syntax Error: unknown symbol", 1},
        {"\"text\"", 1, "Syntax Error: unknown symbol", 1},
        {"(1))", 1, "Syntax Error: ", 4},
        {"((1)", 1, "Syntax Error: ", 5},
        {"#1/1/2024", 1, "Syntax Error: date without closing #", 1},
        {"LKV(A+1, t.lkp)", 1, "Syntax Error: the first argument of LKV must be one operand", 5},
        {"RATE(A 2)", 1, "Syntax Error: the first argument of RATE must be one operand", 6},
        {"MAX(1)", 4, "Wrong number of arguments for MAX", 6},
        {"ABS(1,2)", 4, "Wrong number of arguments for ABS", 6},
        {"1,2", 4, "Wrong number of arguments for ", 2},
        {"LKV(A)", 4, "Wrong number of arguments for LKV", 5},
        {"NOW( )", 3, "Unknown operator: ", 4},
        {"2 3", 3, "Unknown operator: ", 3},
        {"1\t+ 2", 3, "Unknown operator: ", 2},
        {"2 $ 3", 3, "Unknown operator: ", 3},
        {std::string("1 + 2\0 + 3", 10), 3, "Unknown operator: ", 6},
        {"CROP.missing", 5, "File not found: CROP.missing", 1},
        {"1E999", 6, "Number out of range: 1E999", 1},
        {"1 + 1E400 * 2", 6, "Number out of range: 1E400", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_FALSE(vq().CompileExpression(c.formula));
        // Code 0 does not prove success: an empty formula fails the compile with text "No formula"
        // and code 0. The return value is what decides.
        EXPECT_EQ(vq().ErrorCode(), c.code);
        EXPECT_EQ(vq().ErrorText(), c.description);
        // The message shows the formula without its leading equals sign. Reading character 0 of
        // the empty case is allowed, since std::string yields a NUL there.
        std::string shown = c.formula.substr(c.formula[0] == '=' ? 1 : 0);
        const std::string composed = "Evaluate: " + std::string(c.description) + "\r\n" +
                                     std::string(static_cast<std::size_t>(c.caret), '_') + "|\r\n" + shown;
        EXPECT_EQ(vq().ErrorDescription(), composed);
        ASSERT_FALSE(program.Messages().shown.empty());
        EXPECT_EQ(program.Messages().shown.back().text, composed);
    }
    // One box per failing compile, with none doubled and none swallowed. That includes the empty
    // formula, which Evaluate handles differently by answering 0 without a box.
    EXPECT_EQ(Boxes(), std::size(cases));
}

TEST_F(FormulaTest, SilentCompileHandsTheErrorBackInsteadOfABox) {
    FormulaErrorBatch batch(vq());
    // A non-empty start value shows that a failure replaces the caller's string, and the later
    // check against "" shows that success clears it.
    std::string error = "stale";
    EXPECT_FALSE(vq().CompileExpression("2 +", error));
    EXPECT_EQ(error, "Evaluate: Syntax Error: unexpected end of expression\r\n____|\r\n2 +");
    EXPECT_EQ(vq().ErrorDescription(), error);
    EXPECT_EQ(Boxes(), 0u);
    // Not the batch's first failure: the next one is still shown.
    EXPECT_FALSE(vq().CompileExpression("A *"));
    EXPECT_EQ(Boxes(), 1u);
    ASSERT_TRUE(vq().CompileExpression("=A * 4", error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(8.0));
}

TEST_F(FormulaTest, EvaluateShowsAFailedCompileOnceAndGivesZero) {
    EXPECT_EQ(vq().Evaluate("2 +"), 0);
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Evaluate: Syntax Error: unexpected end of expression\r\n____|\r\n2 +");
    // The description stays with the failed formula after the level is left.
    EXPECT_EQ(vq().ErrorDescription(), program.Messages().shown[0].text);
    EXPECT_EQ(vq().CurrentRPN(), 0);
    EXPECT_TRUE(program.Traced("CEvaluate", "Failed compile: 2 +"));
    // An empty text: 0, no box, no level used.
    EXPECT_EQ(vq().Evaluate(""), 0);
    EXPECT_EQ(Boxes(), 1u);
}

TEST_F(FormulaTest, DivisionByZeroGivesOneMillionWithCodeSeven) {
    EXPECT_EQ(vq().Evaluate("7 / 0"), 1000000);
    EXPECT_EQ(vq().ErrorCode(), 7);
    EXPECT_EQ(vq().ErrorText(), "divide/0: 7 / 0 :7 / 0");
    EXPECT_EQ(vq().ErrorDescription(), "Evaluate: divide/0: 7 / 0 :7 / 0\r\n______|\r\n7 / 0");
    EXPECT_EQ(vq().Evaluate("1 + 7 / (2 - 2)"), 1000001);
    // Both branches of IF are computed before one is picked, so the division in the unused branch
    // still sets code 7 although the answer is 2.
    EXPECT_EQ(vq().Evaluate("IF(0, 1 / 0, 2)"), 2);
    EXPECT_EQ(vq().ErrorCode(), 7);
    EXPECT_EQ(Boxes(), 0u);
    // The next compile clears it; later runs of the same code do not.
    ASSERT_TRUE(vq().CompileExpression("A / (X - 5)"));
    EXPECT_EQ(vq().ErrorCode(), 0);
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(1000000.0));
    EXPECT_EQ(vq().ErrorText(), "divide/0: 2 / 0 :A / (X - 5)");
    // The same compiled code now divides 2 by 1 and gives 2, yet the code stays 7. A caller that
    // reuses compiled code cannot take ErrorCode as the state of the last run.
    vq().AssignValue("X", 6);
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(2.0));
    EXPECT_EQ(vq().ErrorCode(), 7);
}

TEST_F(FormulaTest, RunTimeErrorsAreReportedAndGiveNoValue) {
    // All of these compile; they fail only when run. 3E9 is there because it does not fit the
    // 32-bit integers that NOT and AND work on.
    const char* failing[] = {"SQR(-1)",
                             "LOG(0)",
                             "EXP(1000)",
                             "7 MOD 0",
                             "NOT 3E9",
                             "3E9 AND 1",
                             "DATESERIAL(40000, 1, 1)",
                             "1E308 * 10",
                             "(-8) ^ (1 / 3)",
                             "DOY(1E10)",
                             "DATESERIAL(20000, 1, 1)"};
    std::size_t boxes = 0;
    for (const char* formula : failing) {
        SCOPED_TRACE(formula);
        ASSERT_TRUE(vq().CompileExpression(formula));
        // The two entry points report failure differently: running compiled code gives a Null
        // value, while Evaluate turns that into 0. Each shows a box, so every formula adds two,
        // and ErrorCode stays 0 because these failures are not given a code.
        EXPECT_TRUE(vq().EvaluateCompiledExpression().IsNull());
        ASSERT_EQ(Boxes(), ++boxes);
        EXPECT_NE(program.Messages().shown.back().text.find("CParser:EvaluateCompiledExpression()"), std::string::npos);
        EXPECT_EQ(vq().Evaluate(formula), 0);
        ++boxes;
        EXPECT_EQ(vq().ErrorCode(), 0);
    }
    EXPECT_EQ(program.Messages().shown[0].text.substr(0, 34), "Invalid procedure call or argument");
}

TEST_F(FormulaTest, ValueStackHoldsTwentyNineWaitingValues) {
    std::string formula = "1";
    // Each level leaves three arguments waiting while the fourth is worked out. Ten levels need 30
    // places before the innermost 1 is even pushed, which is over the limit of 29; nine levels
    // need 27 + 1 = 28 and fit.
    for (int i = 0; i < 10; ++i) formula = "GDD(1, 1, 1, " + formula + ")";
    ASSERT_TRUE(vq().CompileExpression(formula));
    EXPECT_TRUE(vq().EvaluateCompiledExpression().IsNull());
    EXPECT_EQ(Boxes(), 1u);
    std::string nine = "1";
    // With 0 as the third argument each level returns 1 and hands it to the level outside, so the
    // final 1 shows that the whole chain ran.
    for (int i = 0; i < 9; ++i) nine = "GDD(1, 1, 0, " + nine + ")";
    EXPECT_EQ(vq().Evaluate(nine), 1);
    EXPECT_EQ(Boxes(), 1u);
}

TEST_F(FormulaTest, AnOperandRightOfAnOperatorRunsAsAnyRightSide) {
    // A constant or a variable just before a binary operator runs with it as
    // one step; a bracketed sum there does not. All three must agree.
    vq().AssignValue("Z", 0);
    struct Case {
        const char* op;
        // Compared exactly, so the quotient is written in the order the evaluator works: 2 / 3.0
        // first, then + 1. A comparison contributes -1 or 0: A < 3 gives -1 + 1 = 0.
        double expected;  // A (2) with 3 on the right, then + 1
    } cases[] = {{"+", 6}, {"-", 0}, {"*", 7}, {"/", 2 / 3.0 + 1}, {">", 1}, {"<", 0}, {"MAX", 4}, {"MIN", 3}};
    for (const Case& c : cases) {
        // Anything longer than one character is built as a function call, so a two-character
        // operator such as >= cannot be added to the table without changing this test.
        const bool function = std::string(c.op).size() > 1;
        for (const char* right : {"3", "B", "(B + 0)"}) {
            const std::string formula = function ? std::string(c.op) + "(A, " + right + ") + 1"
                                                 : std::string("(A ") + c.op + " " + right + ") + 1";
            SCOPED_TRACE(formula);
            ASSERT_TRUE(vq().CompileExpression(formula));
            EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(c.expected));
        }
    }
    // A truth value stays one through MIN and MAX.
    vq().Evaluate("Y = MAX(A > 1, -5)");
    EXPECT_EQ(vq().FindTextVariable("Y"), "True");
    for (const char* formula : {"A / Z", "A / 0", "A / (Z + 0)"}) {
        SCOPED_TRACE(formula);
        ASSERT_TRUE(vq().CompileExpression(formula));
        EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(1000000.0));
        EXPECT_EQ(vq().ErrorText(), "divide/0: 2 / 0 :" + std::string(formula));
    }
    // A full value stack fails the step as a push would.
    // Nine GDD levels and one bracket leave room for X but not for the
    // value on its right.
    const auto nested = [](std::string inner, int brackets) {
        // Each bracket keeps one more value waiting, and the nine GDD calls around it keep 27.
        // With one bracket, X is value 29 and just fits.
        for (int i = 0; i < brackets; ++i) inner = "1 + (" + inner + ")";
        for (int i = 0; i < 9; ++i) inner = "GDD(1, 1, 0, " + inner + ")";
        return inner;
    };
    ASSERT_TRUE(vq().CompileExpression(nested("X", 1)));
    EXPECT_FALSE(vq().EvaluateCompiledExpression().IsNull());
    for (int brackets : {0, 1}) {
        for (const char* inner : {"X + 1", "1 + X", "X + ABS(1)"}) {
            SCOPED_TRACE(std::string(inner) + " " + std::to_string(brackets));
            ASSERT_TRUE(vq().CompileExpression(nested(inner, brackets)));
            // Without a bracket the two operands are values 28 and 29 and the run succeeds; with
            // one bracket the right operand would be value 30. The constant, the variable and the
            // function call on the right must fail alike, even where the step never really pushes
            // its right side.
            EXPECT_EQ(vq().EvaluateCompiledExpression().IsNull(), brackets == 1);
        }
    }
}

TEST_F(FormulaTest, ErrorBatchShowsTheFirstFailureAndTracesTheRest) {
    vq().AssignValue("N", -1);
    ASSERT_TRUE(vq().CompileExpression("SQR(N)"));
    {
        // The inner scope ends the batch before the checks, so that its total is in the trace and
        // later failures show boxes again.
        FormulaErrorBatch batch(vq());
        for (int i = 0; i < 300; ++i) EXPECT_TRUE(vq().EvaluateCompiledExpression().IsNull());
        EXPECT_EQ(vq().Evaluate("1 +"), 0);
    }
    EXPECT_EQ(Boxes(), 1u);
    const auto& lines = program.Trace().lines;
    const auto errors =
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Error=", 0) == 0; });
    // 300 runs and one failed Evaluate make 301 failures; the first got the box, which leaves 300
    // lines in the trace.
    EXPECT_EQ(errors, 300);
    EXPECT_TRUE(program.Traced("CEvaluate", "failures in the batch: 301"));
    // Outside a batch every failure shows.
    EXPECT_TRUE(vq().EvaluateCompiledExpression().IsNull());
    EXPECT_TRUE(vq().EvaluateCompiledExpression().IsNull());
    EXPECT_EQ(Boxes(), 3u);
}

TEST_F(FormulaTest, AssignmentsAndConditions) {
    const int before = vq().VariablesCount();
    EXPECT_EQ(vq().Evaluate("X = 2 + 3"), 5);
    EXPECT_EQ(vq().Evaluate("X"), 5);
    // The second argument makes the text a condition, so "X = 5" compares and does not assign. The
    // check that X is still 5 after testing "X = 4" proves it.
    EXPECT_EQ(vq().Evaluate("X = 5", true), -1);
    EXPECT_EQ(vq().Evaluate("X = 4", true), 0);
    EXPECT_EQ(vq().Evaluate("X"), 5);
    // Compiling an assignment does not carry it out: X still reads 5 further down.
    EXPECT_EQ(vq().CompileExpression("X = 4"), true);
    EXPECT_EQ(vq().LastVariable(), 3);
    // A name not yet known is created by an assignment only.
    EXPECT_EQ(vq().Evaluate("Y = 7"), 7);
    EXPECT_EQ(vq().VariablesCount(), before + 1);
    EXPECT_EQ(vq().LastVariable(), before + 1);
    EXPECT_EQ(vq().Evaluate("y * 2"), 14);
    EXPECT_EQ(vq().Evaluate("Q + R = 5"), 0);
    EXPECT_EQ(vq().VariablesCount(), before + 1);
    // "=" and ">" bind alike, from the left: X = A > B is (X = A) > B.
    EXPECT_EQ(vq().Evaluate("X = A > B"), 0);
    ASSERT_TRUE(vq().CompileExpression("X = A > B"));
    EXPECT_EQ(vq().RPNExpression(), " X A = B >");
    EXPECT_EQ(vq().VariableValue(3), "5");
    // A comparison assigned keeps its truth.
    EXPECT_EQ(vq().Evaluate("X = (A > B)"), 0);
    EXPECT_EQ(vq().VariableValue(3), "False");
    EXPECT_EQ(vq().Evaluate("X = (B > A)"), -1);
    EXPECT_EQ(vq().VariableValue(3), "True");
    // X holds True at this point and counts as -1, so the sum is 0.
    EXPECT_EQ(vq().Evaluate("X + 1"), 0);
    // Only "name =" at the start assigns: A + 1 = 3 compares.
    EXPECT_EQ(vq().Evaluate("A + 1 = 3"), -1);
    EXPECT_EQ(vq().Evaluate("A"), 2);
    EXPECT_EQ(vq().Evaluate("IF(A = B, 1, 2)"), 2);
    EXPECT_EQ(vq().Evaluate("A"), 2);
}

TEST_F(FormulaTest, LookupAndRateFunctionsCompileTheirParameters) {
    EXPECT_EQ(vq().Evaluate("LKV(A, t.lkp, 1, 3, 4, 2, 1+1, 1) + LKV(B, u.lkp)"), (2 * 2 + 1) + (3 * 2 + 2));
    // The two LKV calls hold entries 1 and 2, and the fake's answer is twice the value plus the
    // entry number: 2 * 2 + 1 and 3 * 2 + 2.
    ASSERT_EQ(lookups.registered.size(), 3u);  // the period formula made none
    const LookupParameters& p = lookups.registered[1];
    // File and mode stay text exactly as typed, including the blank after the comma, while the
    // period is itself a formula: 1+1 arrives as 2.
    EXPECT_EQ(p.file, " t.lkp");
    EXPECT_EQ(p.mode, " 1");
    EXPECT_EQ(p.colIn, 3);
    EXPECT_EQ(p.colOut, 4);
    EXPECT_EQ(p.numHeaders, 2);
    EXPECT_EQ(p.period, 2);
    EXPECT_EQ(p.adjustDates, 1);
    const LookupParameters& d = lookups.registered[2];
    EXPECT_EQ(d.file, " u.lkp");
    // From here on, the values used when everything after the file name is left out. Blank
    // parameters between commas are also accepted, as the LKV call further down shows.
    EXPECT_EQ(d.mode, "0");
    EXPECT_EQ(d.colIn, 1);
    EXPECT_EQ(d.colOut, 2);
    EXPECT_EQ(d.numHeaders, 0);
    EXPECT_EQ(d.period, 7);
    EXPECT_EQ(d.adjustDates, 0);

    ASSERT_TRUE(vq().CompileExpression("RATE(A) + CUM(B) + SM(X, 0.3)"));
    ASSERT_EQ(rates.sets.size(), 3u);
    EXPECT_EQ(rates.sets[0].field, "A");
    EXPECT_EQ(rates.sets[1].code, op::Cum);
    EXPECT_EQ(rates.sets[2].parameters, (std::vector<std::string>{"", " 0.3"}));
    // The fake encodes its call in the answer: 1000 times the function code, plus 100 times the
    // set's index, plus the value. CUM(B) is the second set, so 56000 + 100 + 3.
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(55002.0 + 56103 + 57205));
    // A period formula compiled inside a formula does not restart its sets.
    ASSERT_TRUE(vq().CompileExpression("RATE(A) + LKV(B, t.lkp,,,,, 2) + ACC(X)"));
    // ACC must still be set 1, giving 61000 + 100 + 5. Had the period formula restarted the sets,
    // the answer would be 61005.
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(55002.0 + (3 * 2 + 3) + 61105));
    // Without rate functions plugged in, they give no value.
    sources.rates = nullptr;
    vq().SetSources(sources);
    EXPECT_TRUE(vq().CompileExpression("RATE(A)"));
    EXPECT_TRUE(vq().EvaluateCompiledExpression().IsNull());
}

TEST_F(FormulaTest, SeasonFilesUseTheCurrentDateUnderTheReadingsSwitches) {
    vq().SetCurrentDate(44000);
    ASSERT_TRUE(vq().CompileExpression("CROP.DWU"));
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(100.0));
    EXPECT_EQ(seasonFiles.lastDate, 45000.5);
    // The switch takes effect on code that is already compiled: the next run passes 44000 instead
    // of the clock's 45000.5, with no new compile.
    vq().SetScope(scope::Dictionary | scope::SeasonFileAtCurrentDate);
    vq().EvaluateCompiledExpression();
    EXPECT_EQ(seasonFiles.lastDate, 44000);
    EXPECT_EQ(seasonFiles.loaded[1], "CROP.DWU");
}

TEST_F(FormulaTest, CompileOnceRunManyWithNestedEvaluations) {
    ASSERT_TRUE(vq().CompileExpression("A * 2 + X"));
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(9.0));
    EXPECT_EQ(vq().Evaluate("100 + 1"), 101);
    vq().AssignValue("A", 10);
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(25.0));
    EXPECT_EQ(vq().RPNExpression(), " A 2 * X +");

    // A service that evaluates while a formula runs takes the next level up.
    struct NestingSite : test::FakeFields {
        std::vector<int> levels;
        // Calls itself through the evaluator until d reaches 0: STRESSAMT(2) is STRESSAMT(1) + 1,
        // which is STRESSAMT(0) + 1 + 1 = 2. The levels noted are 1, 2 and 3, since level 0 keeps
        // the formula compiled at the start.
        double StressAMT(double d) override {
            levels.push_back(VQ().CurrentRPN());
            return d > 0 ? VQ().Evaluate("STRESSAMT(" + std::to_string(static_cast<int>(d) - 1) + ") + 1") : 0;
        }
    } nesting;
    sources.site = &nesting;
    vq().SetSources(sources);
    EXPECT_EQ(vq().LevelCount(), 3);
    EXPECT_EQ(vq().Evaluate("STRESSAMT(2)"), 2);
    EXPECT_EQ(nesting.levels, (std::vector<int>{1, 2, 3}));
    // Three levels existed, numbered 0 to 2, so the innermost call made the evaluator add more
    // while levels 1 and 2 were in the middle of a run. Both must still finish correctly.
    EXPECT_EQ(vq().LevelCount(), 9);
    EXPECT_EQ(vq().CurrentRPN(), 0);
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(25.0));
}

// A run ends after the level's last item, whatever a longer formula
// compiled there before left behind it.
TEST_F(FormulaTest, AShorterFormulaCompiledOverALongerOneRunsItsOwnItems) {
    ASSERT_TRUE(vq().CompileExpression("A + B * X - 1 + MAX(A, X) * 3"));
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(31.0));
    ASSERT_TRUE(vq().CompileExpression("A + 1"));
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(3.0));
    ASSERT_TRUE(vq().CompileExpression("X"));
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(5.0));
    // A failed compile also leaves items behind at this level; the next formula must run just its
    // own single item.
    EXPECT_FALSE(vq().CompileExpression("A + B * (X"));
    ASSERT_TRUE(vq().CompileExpression("B"));
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(3.0));
}

TEST_F(FormulaTest, LimitsOfALevelFailTheCompile) {
    // Builds a chain of ones: n terms take n numbers and n - 1 plus signs, so 100 terms make 199
    // items and 101 terms make 201, just over the limit.
    auto sum = [](int terms) {
        std::string f = "1";
        for (int i = 1; i < terms; ++i) f += "+1";
        return f;
    };
    EXPECT_EQ(vq().Evaluate(sum(100)), 100);       // 199 items
    EXPECT_EQ(vq().Evaluate("-" + sum(100)), 98);  // 200, the most
    EXPECT_EQ(vq().Evaluate(sum(101)), 0);
    EXPECT_EQ(vq().ErrorCode(), 2);
    EXPECT_EQ(vq().ErrorText(), "Formula too complex: more than 200 items");
    auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '(') + "1" +
               std::string(static_cast<std::size_t>(depth), ')');
    };
    // 29 nested brackets are the deepest that compile, and one more fails. The run of 5000 shows
    // that going far past the limit ends in the same error.
    EXPECT_EQ(vq().Evaluate(nested(29)), 1);
    EXPECT_EQ(vq().Evaluate(nested(30)), 0);
    EXPECT_EQ(vq().ErrorCode(), 2);
    EXPECT_EQ(vq().ErrorText(), "Formula too complex: more than 30 waiting operators and brackets");
    EXPECT_EQ(vq().Evaluate(std::string(5000, '(')), 0);
    EXPECT_EQ(vq().ErrorCode(), 2);
    std::string power = "2";
    // Each leading minus waits for its operand just as an open bracket does, so 40 of them exceed
    // the same limit.
    for (int i = 0; i < 40; ++i) power = "-" + power;
    EXPECT_EQ(vq().Evaluate(power), 0);
    EXPECT_EQ(vq().ErrorCode(), 2);
    // Very long texts: a long name, long runs of blanks.
    EXPECT_EQ(vq().Evaluate(std::string(100000, 'Z') + " + 1"), 1);
    EXPECT_EQ(vq().Evaluate("1" + std::string(100000, ' ') + "+ 2"), 3);
    EXPECT_EQ(vq().Evaluate("1" + std::string(70000, ' ') + "$"), 0);
    EXPECT_EQ(vq().ErrorCode(), 3);
    // The $ is character 1 + 70000 + 1 = 70002, which gives that many underscores; the bar with
    // its line break adds 3, and the formula itself is another 70002 characters.
    EXPECT_EQ(vq().ErrorDescription().size(),
              std::string("Evaluate: Unknown operator: \r\n").size() + 70002 + 3 + 70002);
    EXPECT_EQ(vq().CurrentRPN(), 0);
}

TEST_F(FormulaTest, SmallTextTests) {
    // These tests judge by the first character: a letter or digit passes, an underscore does not,
    // and an empty text is refused. IsSingleTerm looks at the whole text and accepts an underscore
    // within a name.
    EXPECT_TRUE(CEvaluate::IsAlphaNumeric("a1"));
    EXPECT_TRUE(CEvaluate::IsAlphaNumeric("7x"));
    EXPECT_FALSE(CEvaluate::IsAlphaNumeric("_x"));
    EXPECT_FALSE(CEvaluate::IsAlphaNumeric(""));
    EXPECT_TRUE(CEvaluate::IsAlpha("x"));
    EXPECT_FALSE(CEvaluate::IsAlpha("#"));
    EXPECT_FALSE(CEvaluate::IsAlpha("7"));
    EXPECT_FALSE(CEvaluate::IsAlpha(""));
    EXPECT_TRUE(CEvaluate::IsSingleTerm("SW_C3"));
    EXPECT_FALSE(CEvaluate::IsSingleTerm("A+B"));
    EXPECT_FALSE(CEvaluate::IsSingleTerm("F(1)"));
    EXPECT_EQ(Boxes(), 0u);
}

}  // namespace
}  // namespace terva

namespace terva {

// The fixture sits in an unnamed namespace but is still visible here in the enclosing one.
// GoogleTest requires all tests of a suite to share the same fixture class, so it must not be
// declared a second time.
TEST_F(FormulaTest, CompilesAnswersQuietlyAndKeepsTheCompiledCode) {
    ASSERT_TRUE(VQ().CompileExpression("2*3+1"));
    EXPECT_TRUE(VQ().Compiles("4*5"));
    // Unlike CompileExpression, this probe reports failure through its result alone, with no box.
    // Neither the good nor the bad probe may overwrite 2*3+1, which still runs to 7.
    EXPECT_FALSE(VQ().Compiles("90+*"));
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_DOUBLE_EQ(VQ().EvaluateCompiledExpression().Number(), 7);
}

}  // namespace terva
