// The options hand the global daily-water-use formula and the graphs'
// positions to the program's formula parser.
#include <gtest/gtest.h>

#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

class FormulasWiringTest : public test::ProgramTest {};

TEST_F(FormulasWiringTest, TheGlobalDWUFormulaReachesTheParserFromBothOptions) {
    // The setting has to be stored before the options are loaded, as loading is what passes the
    // formula on.
    SaveLocalSetting("GENERAL", "GDWUFormula", Variant("2.5*2"));
    GOptions().LoadGlobalVariables("");
    EXPECT_EQ(VQ().GDWUFormula(), "2.5*2");
    // Handing over the text and calculating it are separate steps; this call makes 2.5*2 into 5.
    VQ().EvaluateGDWU();
    EXPECT_DOUBLE_EQ(VQ().GDWU(), 5);
    // The system settings window's change.
    SystemOptions().SetGDWUFormula("3*1");
    EXPECT_EQ(VQ().GDWUFormula(), "3*1");
}

TEST_F(FormulasWiringTest, TheGraphPositionsBecomeParserVariables) {
    GOptions().SetGraphMode(1);
    // The four parts become left, right, top and bottom in that order, not left, top, right,
    // bottom.
    GOptions().SetGraphPosition(1, "1~2~3~4");
    GOptions().SetDefaultGraphPosition(0);
    GOptions().SetDefaultLegendPosition(0);
    const std::pair<const char*, double> cases[] = {{"DLEFT", 1},   {"DRIGHT", 2}, {"DTOP", 3},
                                                    {"DBOTTOM", 4}, {"DXLEG", 80}, {"DYLEG", 10}};
    // Limits the lookup to the dictionary, so the values can only come from variables that the
    // options have set.
    VQ().SetScope(scope::Dictionary);
    for (const auto& [name, value] : cases) EXPECT_DOUBLE_EQ(VQ().FindVariable(name), value) << name;
}

}  // namespace
}  // namespace terva
