#pragma once
// The report designer on the demonstration season, as a first start leaves
// it: the shipped reports, the cells' formats and a printer in memory.
#include <gtest/gtest.h>

#include <memory>

#include "base/paths/program_home.h"
#include "draw/printer_keeper.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "support/test_program.h"
#include "support/ui/demo_season.h"

namespace terva::test {

class DesignerTest : public ProgramTest {
protected:
    void SetUp() override {
        if (!UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        SetPrinterKeeper(std::make_unique<MemoryPrinterKeeper>());
        LoadFormatCodes();
        InitialiseUnits();
        LoadAlignCodes();
    }
    void TearDown() override { SetPrinterKeeper(nullptr); }
};

}  // namespace terva::test
