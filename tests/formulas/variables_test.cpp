/*
 * Checks how a name in a formula becomes a value: GetSlot turns the name into a VarRef, and the
 * VarRef is then read directly or by compiled code. Fakes stand for the site fields, the sites
 * grid, the export fields and the readings, while the dictionary is the evaluator's own. SetScope
 * decides which of these a name may match, so it has to come before the lookup or the compilation
 * that relies on it. Compiled code reads its sources when it runs, but under a scope that holds
 * the readings the site fields are fixed when it is compiled.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/kernel/program_context.h"
#include "base/vb/vb_date.h"
#include "formula_fakes.h"
#include "formulas/evaluate.h"
#include "support/test_program.h"

namespace terva {
namespace {

// FormulaSources holds addresses of the fakes, which is why they are members: they stay alive for
// the whole test body. A test can therefore change a fake after SetSources, or even after
// compiling, and see the effect. Fields and rows are numbered from 1 in the order they are added.
class VariablesTest : public test::ProgramTest {
protected:
    VariablesTest() : site(1), grid(1), exportFields(1) {
        sources.site = &site;
        sources.sitesGrid = &grid;
        sources.exportFields = &exportFields;
        sources.readings = &readings;
        VQ().SetSources(sources);
    }
    CEvaluate& vq() { return VQ(); }

    test::FakeFields site;
    test::FakeFields grid;
    test::FakeFields exportFields;
    test::FakeReadings readings;
    FormulaSources sources;
};

TEST_F(VariablesTest, SourcesAreSearchedInTheirOrderWithinTheScope) {
    // The same name goes into five sources with the values 1 to 5, so the value that comes back
    // tells which source answered.
    vq().AssignText("N", "1");
    grid.Add("N", 2.0);
    site.Add("Crop", "x");
    site.Add("N", 3.0);
    readings.AddRow("N");
    readings.cells[{1, 1}] = 4;
    exportFields.Add("N", 5.0);
    // Each of the first five rows drops the scope bit of the source that won the row before. The
    // order this shows is dictionary (1), sites grid (8), site (16), readings (32) and export (4).
    // The last row holds just 2, 64 and 128, which reach none of the five, so the name stays
    // unfound and reads as 0.
    struct Case {
        int scope;
        VarRef ref;
        double value;
    } cases[] = {
        {1 | 4 | 8 | 16 | 32, VarRef{VarKind::Dictionary, 1}, 1},
        {4 | 8 | 16 | 32, VarRef{VarKind::SitesGrid, 1}, 2},
        {4 | 16 | 32, VarRef{VarKind::Site, 2}, 3},
        {4 | 32, VarRef{VarKind::Readings, 1}, 4},
        {4, VarRef{VarKind::Export, 1}, 5},
        {2 | 64 | 128, VarRef{}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        vq().SetScope(c.scope, "test");
        EXPECT_EQ(vq().Scope(), c.scope);
        // HasScope does not report what SetScope was given. It tells where the last lookup found
        // its name, and setting a scope clears that, so it is false here until GetSlot has run.
        EXPECT_FALSE(vq().HasScope(1 | 4 | 8 | 16 | 32));
        // Blanks around the name and its case do not count in a lookup.
        EXPECT_EQ(vq().GetSlot("  n "), c.ref);
        // 63 is 1+2+4+8+16+32 and so covers whichever source a row finds the name in.
        EXPECT_EQ(vq().HasScope(static_cast<int>(c.ref.kind) == 0 ? 0 : 63), c.ref.Found());
        EXPECT_EQ(vq().FindVariable("N"), c.value);
        // Compiled, each source is read when the code runs.
        EXPECT_EQ(vq().Evaluate("N * 10"), c.value * 10);
    }
    vq().SetScope(16);
    EXPECT_TRUE(vq().HasScope(16) == false);
    // The lookup finds N among the site fields, so HasScope turns true for 16 and stays false for
    // 1.
    vq().GetSlot("N");
    EXPECT_TRUE(vq().HasScope(16));
    EXPECT_FALSE(vq().HasScope(1));
}

TEST_F(VariablesTest, DictionaryVariableHidesASiteFieldOfTheSameName) {
    site.Add("IRRIG", 12.0);
    vq().AssignText("irrig", "7");
    // 17 is the dictionary (1) plus the site fields (16). With 16 alone the dictionary's 7 is out
    // of reach and the field's 12 shows again.
    vq().SetScope(17);
    EXPECT_EQ(vq().GetSlot("IRRIG"), (VarRef{VarKind::Dictionary, 1}));
    EXPECT_EQ(vq().Evaluate("IRRIG"), 7);
    vq().SetScope(16);
    EXPECT_EQ(vq().Evaluate("IRRIG"), 12);
}

TEST_F(VariablesTest, AssigningClearingAndListing) {
    EXPECT_EQ(vq().AssignText("Name", "a"), 1);
    // Names match without regard to case, so this replaces the value of variable 1. The spelling
    // first given stays its name.
    EXPECT_EQ(vq().AssignText("NAME", "b"), 1);
    EXPECT_EQ(vq().VariablesCount(), 1);
    EXPECT_EQ(vq().VariableName(1), "Name");
    EXPECT_EQ(vq().VariableValue(1), "b");
    vq().SetScope(1);
    // Clearing takes the name out of the lookup but keeps the place, so the numbers of other
    // variables do not move. The place is not used again: the next assignment of the same name
    // becomes variable 2, and variable 1 still holds its value "b".
    vq().ClearVariable("name");
    EXPECT_FALSE(vq().GetSlot("Name").Found());
    EXPECT_EQ(vq().VariablesCount(), 1);
    EXPECT_EQ(vq().AssignText("Name", "c"), 2);
    EXPECT_EQ(vq().VariablesCount(), 2);
    EXPECT_EQ(vq().VariableName(1), "");
    vq().RemoveVariableFromDictionary("NAME");
    EXPECT_FALSE(vq().GetSlot("Name").Found());
    // Numbers outside 1 to the count give empty text and no error.
    EXPECT_EQ(vq().VariableName(0), "");
    EXPECT_EQ(vq().VariableName(3), "");
    EXPECT_EQ(vq().VariableValue(3), "");
    EXPECT_EQ(vq().VariableFormat(-1), "");

    // Returns 3, so the place of the removed variable 2 is not taken again either. The number is
    // kept as text, with the third argument as its format.
    EXPECT_EQ(vq().AssignValue("DWU", 0.5, "DWU"), 3);
    EXPECT_EQ(vq().VariableValue(3), "0.5");
    EXPECT_EQ(vq().VariableFormat(3), "DWU");
    double value = 0;
    EXPECT_TRUE(vq().GetNumericVariable(vq().GetSlot("DWU"), value));
    EXPECT_EQ(value, 0.5);
    vq().AssignValue("BIG", 1e37);
    EXPECT_EQ(vq().VariableValue(4), "1E+37");
    EXPECT_EQ(vq().FindVariable("BIG"), 1e37);

    // A text that begins with a number reads as it where a number is asked
    // for, but compiled code wants a number as a whole.
    vq().AssignText("U", "12 mm");
    vq().AssignText("L", "abc");
    EXPECT_EQ(vq().FindVariable("U"), 12);
    EXPECT_EQ(vq().Evaluate("U"), 0);
    // True here means that the variable exists. Its text holds no number, and the value comes back
    // as 0.
    EXPECT_TRUE(vq().GetNumericVariable(vq().GetSlot("L"), value));
    EXPECT_EQ(value, 0);
    vq().AssignText("V", "1,234");
    // Gives 1 and not 1234. EvaluateCoordinate differs, as it reads "1,234.5" as 1234.5.
    EXPECT_EQ(vq().Evaluate("V"), 1);
    // A name that is itself a number reads as that number. An unknown name gives 0 when a number
    // is asked for, and its own text when a text is asked for.
    EXPECT_EQ(vq().FindVariable("12.5"), 12.5);
    EXPECT_EQ(vq().FindVariable("nothing"), 0);
    EXPECT_EQ(vq().FindTextVariable("nothing"), "nothing");
    EXPECT_EQ(vq().FindTextVariable("u"), "12 mm");
    // A reference of another source never writes the dictionary.
    vq().PutAnyText("x", VarRef{VarKind::Site, 1});
    EXPECT_EQ(vq().VariableValue(1), "b");
    // A reference writes by number alone, so it still reaches variable 1 although its name was
    // cleared above.
    vq().PutAnyText("x", VarRef{VarKind::Dictionary, 1});
    EXPECT_EQ(vq().VariableValue(1), "x");
}

TEST_F(VariablesTest, CurrentDateIsTheVariableDate) {
    // The date is kept in the dictionary under DATE, so a formula can use it wherever the scope
    // includes 1. The fraction is the time of day: .25 is six in the morning, and adding 1 moves a
    // day and keeps the hour.
    vq().SetCurrentDate(45000.25);
    EXPECT_EQ(vq().CurrentDate(), 45000.25);
    vq().SetScope(1);
    const VarRef date = vq().GetSlot("date");
    ASSERT_TRUE(date.Found());
    EXPECT_EQ(vq().VariableValue(date.index), "45000.25");
    EXPECT_EQ(vq().VariableFormat(date.index), "d mmm yyyy HH:MM");
    EXPECT_EQ(vq().Evaluate("DATE + 1"), 45001.25);
}

TEST_F(VariablesTest, ReadingsRowsWithAndWithoutColumns) {
    program.TraceEverything();
    readings.records = 120;
    readings.current = 3;
    const int sw = readings.AddRow("SW");
    // Cells are keyed by row and column. Column 2 lies just before the current column 3, and
    // column 7 is the last probe, so each suffix in the table below must end at a cell with a
    // value of its own.
    readings.cells[{sw, 3}] = 30;
    readings.cells[{sw, 45}] = 45;
    readings.cells[{sw, 120}] = 120;
    readings.cells[{sw, -2}] = 200;
    readings.cells[{sw, 2}] = 20;
    readings.cells[{sw, 7}] = 70;
    readings.lastProbe = 7;
    // Rows beyond 99 and columns beyond 89 keep their own numbers.
    readings.SetRow(150, "DEEP");
    readings.cells[{150, 120}] = 15120;
    readings.cells[{151, 20}] = -1;  // where a packed row 150, column 120 would have landed
    vq().SetScope(scope::Readings);
    // The references keep -5 and -7 as marks, and the real column is worked out when the value is
    // read. SW_Previous goes from current column 3 to column 2 and reads 20; SW_LASTP goes to
    // lastProbe 7 and reads 70. Column -2 is read as it stands. SW_C500 still resolves, and reads
    // 0.
    struct Case {
        const char* name;
        VarRef ref;
        double value;
    } cases[] = {
        {"SW", VarRef{VarKind::Readings, sw}, 30},
        {"sw_c45", VarRef{VarKind::Readings, sw, 45}, 45},
        {"SW_C120", VarRef{VarKind::Readings, sw, 120}, 120},
        {"SW_FULL", VarRef{VarKind::Readings, sw, -2}, 200},
        {"SW_Previous", VarRef{VarKind::Readings, sw, -5}, 20},
        {"SW_LASTP", VarRef{VarKind::Readings, sw, -7}, 70},
        {"SW_C500", VarRef{VarKind::Readings, sw, 500}, 0},
        {"DEEP_C120", VarRef{VarKind::Readings, 150, 120}, 15120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vq().GetSlot(c.name), c.ref);
        EXPECT_EQ(vq().FindVariable(c.name), c.value);
        EXPECT_EQ(vq().Evaluate(c.name), c.value);
    }
    // The text shows the column after it was worked out, so SW_LASTP gives C7 and not its mark. A
    // name without a suffix gives "sel".
    EXPECT_EQ(vq().FindTextVariable("SW_C45"), "R1C45");
    EXPECT_EQ(vq().FindTextVariable("SW"), "R1sel");
    EXPECT_EQ(vq().FindTextVariable("SW_LASTP"), "R1C7");

    // The previous probe column when there is none reads column -5: nothing.
    readings.cells[{sw, -5}] = 99;
    readings.previousProbe = 0;
    // Emptied first, so the line looked for can come only from the evaluation that follows.
    program.Trace().lines.clear();
    EXPECT_EQ(vq().Evaluate("SW_PREVIOUSP"), 99);
    EXPECT_TRUE(program.Traced("CEvaluate", "RowCol_CheckColumn():al_Column=0, so set = -5"));
    // A store without records reads column 0.
    readings.records = 0;
    readings.cells[{sw, 0}] = 5;
    EXPECT_EQ(vq().Evaluate("SW_LASTP"), 5);

    // No value in the current column: no value.
    readings.current = 4;
    EXPECT_EQ(vq().FindVariable("SW"), kNoValue);
    ASSERT_TRUE(vq().CompileExpression("SW"));
    EXPECT_TRUE(vq().EvaluateCompiledExpression().IsNull());
    EXPECT_EQ(vq().Evaluate("SW"), 0);
    // Inside the run the mark is a number like any other.
    ASSERT_TRUE(vq().CompileExpression("SW / 2"));
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(-5e36));
}

TEST_F(VariablesTest, SiteFieldsAreFixedAtCompileTimeUnderTheReadingsScope) {
    site.Add("PDATE", 100.0);
    site.Add("NOTE", Variant::Null());
    readings.AddRow("SW");
    readings.current = 1;
    readings.cells[{1, 1}] = 10;
    readings.cells[{1, 2}] = 20;
    // 49 is dictionary (1), site (16) and readings (32). With the readings in scope the code is
    // meant to run for column after column, so PDATE is compiled as 100 and the Null NOTE as 0,
    // while the reading stays a lookup.
    vq().SetScope(49);
    ASSERT_TRUE(vq().CompileExpression("PDATE + SW + NOTE"));
    EXPECT_EQ(vq().RPNExpression(), " 100 READINGS + 0 +");
    // Too late for the compiled code: the sum is still 100 + 10, and with current column 2 it is
    // 100 + 20. A new value of the site counts only after another compilation.
    site[1] = 200.0;
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(110.0));
    readings.current = 2;
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(120.0));
    // Without the readings both fields stay lookups, so the later change to 300 shows without
    // compiling again. Null still counts as 0.
    vq().SetScope(17);
    ASSERT_TRUE(vq().CompileExpression("PDATE + NOTE"));
    EXPECT_EQ(vq().RPNExpression(), " SITES SITES +");
    site[1] = 300.0;
    EXPECT_EQ(vq().EvaluateCompiledExpression(), Variant(300.0));
    // A text field that is no number is a run-time error.
    site[1] = "soon";
    EXPECT_TRUE(vq().EvaluateCompiledExpression().IsNull());
    EXPECT_EQ(program.Messages().shown.size(), 1u);
}

TEST_F(VariablesTest, CoordinatesAndWhereConditions) {
    vq().SetScope(1);
    EXPECT_EQ(vq().EvaluateCoordinate(Variant("1,234.5")), 1234.5);
    // EvaluateCoordinate sets the scope to 49 itself and leaves it so. A caller that needs its old
    // scope has to set it again.
    EXPECT_EQ(vq().Scope(), 49);
    EXPECT_EQ(vq().EvaluateCoordinate(Variant()), 0);
    EXPECT_EQ(vq().EvaluateCoordinate(Variant::Null()), 0);
    EXPECT_EQ(vq().EvaluateCoordinate(Variant(2.5)), 2.5);
    // Read as a date with the day first, the 1st of March at noon, and not as two divisions.
    EXPECT_EQ(vq().EvaluateCoordinate(Variant("1/3/2024 12:00")), DateSerial(2024, 3, 1) + 0.5);
    vq().AssignText("W", "4");
    EXPECT_EQ(vq().EvaluateCoordinate(Variant("W * 2")), 8);
    // An empty condition holds, so having no condition excludes nothing. The text "0" is a
    // condition, and a false one.
    EXPECT_TRUE(vq().DoWhere(Variant()));
    EXPECT_TRUE(vq().DoWhere(Variant("")));
    EXPECT_FALSE(vq().DoWhere(Variant("0")));
    EXPECT_TRUE(vq().DoWhere(Variant("W = 4")));
    // W still being 4 after "W = 4" fits a comparison, which leaves the variable alone.
    EXPECT_EQ(vq().Evaluate("W"), 4);
}

TEST_F(VariablesTest, LargeDictionaryResolvesByName) {
    // V1 is the beginning of V1000 and of V1234, so names have to match whole. The sum is 1 + 1000
    // + 2000 = 3001, and each variable's number equals the one in its name.
    for (int i = 1; i <= 2000; ++i) vq().AssignValue("V" + std::to_string(i), i);
    vq().SetScope(1);
    EXPECT_EQ(vq().Evaluate("v1 + V1000 + v2000"), 3001);
    EXPECT_EQ(vq().GetSlot("V1234"), (VarRef{VarKind::Dictionary, 1234}));
}

}  // namespace
}  // namespace terva
