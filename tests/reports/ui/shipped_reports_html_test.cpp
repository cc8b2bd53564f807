// Every shipped report's web build on the demonstration season, in both
// page forms (real tables and the pseudo table), gives pages a strict HTML5
// parser reads without one error; the shipped reports build with tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <QApplication>

#include "base/paths/program_home.h"
#include "draw/printer_keeper.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/ui/designer_fixture.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "support/html5_check.h"
#include "support/test_program.h"
#include "support/ui/demo_season.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class ShippedReportPages : public test::DesignerTest {};

TEST_F(ShippedReportPages, EveryPageOfBothFormsParsesAsHtml5WithoutAnError) {
    std::set<std::string> reports;
    for (const auto& entry : fs::directory_iterator(program.Home() + "Reports")) {
        if (entry.path().extension() == ".rpt") reports.insert(entry.path().stem().string());
    }
    ASSERT_FALSE(reports.empty());
    for (const std::string& report : reports) {
        for (const bool tables : {true, false}) {
            SCOPED_TRACE(report + (tables ? " with tables" : " in the pseudo table"));
            frm_Export w;
            w.Logic().SetUserDefinitionFile(report);
            w.show();
            QApplication::processEvents();
            ReportDefinition& d = w.Logic().Definition();
            // As shipped, the pages are real tables.
            if (tables) {
                EXPECT_EQ(d.CanDoTables, 1);
            }
            d.CanDoTables = tables ? 1 : 0;
            const std::string root = d.LocalDataRoot;
            std::error_code ec;
            fs::remove_all(root, ec);
            program.Messages().answers = {vbNo};
            ASSERT_TRUE(w.Logic().BuildWeb());
            int pages = 0;
            for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
                if (entry.path().extension() != ".htm") continue;
                ++pages;
                EXPECT_EQ(test::Html5Errors(entry.path().string()), "") << entry.path();
            }
            EXPECT_GT(pages, 0);
            w.close();
        }
    }
}

}  // namespace
}  // namespace terva
