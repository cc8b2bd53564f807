// The set of lookup tables: one table per file and parameters, indices that
// stay with their table across Clear, one message per missing file, and LKV
// in formulas reading the tables.
#include <gtest/gtest.h>

#include <string>

#include "base/kernel/program_context.h"
#include "base/vb/vb_date.h"
#include "formulas/evaluate.h"
#include "lookups/lookups.h"
#include "support/test_program.h"

namespace terva {
namespace {

class LookupSet : public test::ProgramTest {
protected:
    LookupSet() {
        program.WriteFile("Shared/rain.txt", "1,1\n2,2\n3,4\n4,8\n5,16\n");
        program.WriteFile("Shared/other.txt", "1,100\n5,500\n");
    }
    std::size_t Boxes() { return program.Messages().shown.size(); }
    const CLookup& Table(int index) { return *set.Table(index); }

    CLookups set;
};

TEST_F(LookupSet, OneTablePerFileAndParametersReadOnce) {
    const int a = set.Initialise("rain.txt", "0", 1, 2, 0, 7, 0);
    EXPECT_EQ(a, 1);
    // The same file in another case, by its full path, or with the style
    // given by its code, is the same table.
    EXPECT_EQ(set.Initialise("RAIN.TXT", "Interpolate", 1, 2, 0, 7, 0), a);
    EXPECT_EQ(set.Initialise(program.Home() + "Shared/rain.txt", "0", 1, 2, 0, 7, 0), a);
    EXPECT_EQ(set.Initialise("  rain.txt", "0", 1, 2, 0, 7, 0), a);
    EXPECT_EQ(Table(a).LoadCount(), 1);
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(set.Initialise("other.txt", "0", 1, 2, 0, 7, 0), 2);
}

TEST_F(LookupSet, TwoStylesOfOneFileAreTwoTablesWithTheirOwnAnswers) {
    const int total = set.Initialise("rain.txt", "Total", 1, 2, 0, 2, 0);
    const int plain = set.Initialise("rain.txt", "Interpolate", 1, 2, 0, 2, 0);
    EXPECT_NE(total, plain);
    // The first registration keeps its style after the second.
    EXPECT_DOUBLE_EQ(set.Value(2.5, total), 4.5);
    EXPECT_DOUBLE_EQ(set.Value(2.5, plain), 3);
    // Another period is another table too.
    const int week = set.Initialise("rain.txt", "Total", 1, 2, 0, 7, 0);
    EXPECT_NE(week, total);
    EXPECT_DOUBLE_EQ(set.Value(5, week), 31);
}

TEST_F(LookupSet, ClearReadsFilesAgainAndKeepsEveryIndexOnItsOwnFile) {
    const int rain = set.Initialise("rain.txt", "0", 1, 2, 0, 7, 0);
    EXPECT_DOUBLE_EQ(set.Value(1, rain), 1);
    set.Clear();
    program.WriteFile("Shared/rain.txt", "1,10\n5,50\n");
    // A file registered after the Clear does not take over the old index.
    const int other = set.Initialise("other.txt", "0", 1, 2, 0, 7, 0);
    EXPECT_NE(other, rain);
    EXPECT_DOUBLE_EQ(set.Value(1, other), 100);
    // Code compiled before the Clear still reaches its file, read afresh.
    EXPECT_DOUBLE_EQ(set.Value(1, rain), 10);
    EXPECT_EQ(Table(rain).LoadCount(), 2);
    EXPECT_EQ(set.Initialise("rain.txt", "0", 1, 2, 0, 7, 0), rain);
    EXPECT_EQ(Table(rain).LoadCount(), 2);
}

TEST_F(LookupSet, AMissingFileIsToldOncePerReadNotPerLookup) {
    const int a = set.Initialise("missing.txt", "0", 1, 2, 0, 7, 0);
    const int b = set.Initialise("Missing.TXT", "Total", 1, 2, 0, 7, 0);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(set.Value(i, a), 0);
        EXPECT_EQ(set.Value(i, b), 0);
    }
    EXPECT_EQ(Boxes(), 1u);
    // Clear reads it again: told once more.
    set.Clear();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(set.Value(i, a), 0);
        EXPECT_EQ(set.Value(i, b), 0);
    }
    EXPECT_EQ(Boxes(), 2u);
}

TEST_F(LookupSet, IndexZeroAndIndicesBeyondTheSet) {
    EXPECT_EQ(set.Value(1, 0), 0);
    EXPECT_EQ(Boxes(), 0u);
    // An index the set never gave finds nothing; one beyond it is reported.
    EXPECT_EQ(set.Value(1, 7), 0);
    EXPECT_EQ(Boxes(), 0u);
    EXPECT_EQ(set.Value(1, 11), 0);
    EXPECT_EQ(set.Value(1, -1), 0);
    EXPECT_EQ(Boxes(), 2u);
}

TEST_F(LookupSet, ValuesOfEveryKind) {
    program.WriteFile("Shared/f.txt", "FACTORS,2\n1/1/2024,10\n11/1/2024,20\n");
    const int i = set.Initialise("f.txt", "0", 1, 2, 1, 7, 0);
    EXPECT_DOUBLE_EQ(set.Value(Variant::Date(DateSerial(2024, 1, 1)), i), 20);  // the first row times its factor
    EXPECT_DOUBLE_EQ(set.Value(Variant(DateSerial(2024, 1, 6)), i), 30);
    EXPECT_DOUBLE_EQ(set.Value(Variant("45297"), i), 30);
    EXPECT_EQ(Boxes(), 0u);
    EXPECT_EQ(set.Value(Variant("wet"), i), 0);
    EXPECT_EQ(set.Value(Variant::Null(), i), 0);
    EXPECT_EQ(Boxes(), 2u);
}

TEST_F(LookupSet, BadParametersRegisterNothing) {
    EXPECT_EQ(set.Initialise("rain.txt", "99999", 1, 2, 0, 7, 0), 0);
    EXPECT_EQ(Boxes(), 1u);
    EXPECT_EQ(set.Count(), 0);
}

// LKV through the program's formula parser reads the program's set.
TEST_F(LookupSet, LkvInFormulasReadsTheTables) {
    CEvaluate& vq = VQ();
    vq.SetScope(scope::Dictionary);
    EXPECT_DOUBLE_EQ(vq.Evaluate("LKV(2.5, rain.txt)"), 3);
    EXPECT_DOUBLE_EQ(vq.Evaluate("LKV(2.5, rain.txt, Total, 1, 2, 0, 1 + 1)"), 4.5);
    // Two styles of one file in one formula each keep their own.
    EXPECT_DOUBLE_EQ(vq.Evaluate("LKV(2.5, rain.txt, Total, 1, 2, 0, 2) * 10 + LKV(2.5, rain.txt)"), 48);
    vq.AssignValue("D", 4);
    ASSERT_TRUE(vq.CompileExpression("LKV(D, rain.txt, previous)"));
    EXPECT_DOUBLE_EQ(vq.EvaluateCompiledExpression().Number(), 8);
    vq.AssignValue("D", 1.5);
    EXPECT_DOUBLE_EQ(vq.EvaluateCompiledExpression().Number(), 1);
    EXPECT_EQ(&Lookups(), vq.Sources().lookups);
    EXPECT_EQ(Boxes(), 0u);
}

}  // namespace
}  // namespace terva
