// The shipped soil water report printed through a PDF queue of a private
// print server: its table's texts keep clear of the cells' rules.
#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "draw/ui/qt_printer_keeper.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/ui/designer_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/ui/artefacts.h"
#include "support/ui/cups_daemon.h"
#include "support/ui/press.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

// Prints one report on a real CUPS queue, renders the PDF's first page to pixels and measures how
// far the texts stand from the table's vertical rules. SetUp points both the program's printer and
// the scripted print dialog at this queue, TableBands turns the picture into bands and cells, and
// the test compares the gaps. The name has to be the same in all these places, as the output file
// is looked up by it too.
constexpr const char* kQueue = "Terva-Cells-PDF";

class TableCellsPdf : public DesignerTest {
protected:
    void SetUp() override {
        if (CommandOutput("command -v pdftoppm").empty()) GTEST_SKIP() << "pdftoppm is not installed";
        std::string why;
        cups = CupsDaemon::Get(&why);
        if (cups == nullptr) GTEST_SKIP() << "no print server: " << why;
        // The static runs AddQueue once per process, and its result is kept for any later SetUp.
        static const bool added = cups->AddQueue(kQueue);
        ASSERT_TRUE(added);
        DesignerTest::SetUp();
        // A skip inside DesignerTest::SetUp returns only from that function, so it has to be asked
        // for here before more is set up.
        if (IsSkipped()) return;
        SetPrinterKeeper(std::make_unique<QtPrinterKeeper>());
        ProgramPrinter().SetPrinter(kQueue);
        pdf = cups->Output(kQueue);
        // Removing the file first means that a document found after the print was not left by an
        // earlier run.
        fs::remove(pdf);
        // The answer must be waiting before cmd_Print is clicked, as the dialog is answered from
        // this list.
        DialogAnswer answer;
        PrinterDialogSettings chosen;
        chosen.deviceName = kQueue;
        chosen.copies = 1;
        answer.printer = chosen;
        dialogs.answers.push_back(answer);
    }
    void TearDown() override {
        ReleaseProgramPrinter();
        DesignerTest::TearDown();
    }
    CupsDaemon* cups = nullptr;
    std::string pdf;
    ScriptedDialogs dialogs;
};

// One band of the printed table between two horizontal rules: where its
// vertical rules stand and, in each cell, where the text's ink starts and ends.
struct Band {
    int top = 0, bottom = 0;
    std::vector<std::pair<int, int>> rules;
    std::vector<std::pair<int, int>> ink;
};

bool Dark(const QImage& page, int x, int y) { return qGray(page.pixel(x, y)) < 128; }

// Finds the table by its rules alone: dark rows cut the page into bands, and within a band the
// columns dark from top to bottom are the vertical rules. N horizontal rules give N - 1 bands, and
// a page with fewer than two gives none.
std::vector<Band> TableBands(const QImage& page) {
    // Horizontal rules: rows dark over most of the table's width.
    std::vector<std::pair<int, int>> rows;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < page.width(); ++x) dark += Dark(page, x, y);
        // A row counts as a rule when at least a quarter of the page's width is dark, wherever the
        // dark pixels lie.
        if (dark < page.width() / 4) continue;
        // A rule several pixels thick is kept as one pair of first and last row. Two pairs
        // therefore have at least one lighter row between them, so no band is empty.
        if (!rows.empty() && rows.back().second == y - 1)
            rows.back().second = y;
        else
            rows.push_back({y, y});
    }
    std::vector<Band> bands;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        Band b;
        b.top = rows[i - 1].second + 1;
        b.bottom = rows[i].first - 1;
        for (int x = 0; x < page.width(); ++x) {
            bool full = true;
            // Letters leave light pixels above or below them, so only a column without any gap
            // passes as a rule.
            for (int y = b.top; y <= b.bottom && full; ++y) full = Dark(page, x, y);
            if (!full) continue;
            if (!b.rules.empty() && b.rules.back().second == x - 1)
                b.rules.back().second = x;
            else
                b.rules.push_back({x, x});
        }
        for (std::size_t c = 1; c < b.rules.size(); ++c) {
            // A cell without ink keeps -1 for both ends, which the test uses to tell an empty
            // cell.
            int left = -1, right = -1;
            for (int x = b.rules[c - 1].second + 1; x < b.rules[c].first; ++x)
                for (int y = b.top; y <= b.bottom; ++y)
                    if (Dark(page, x, y)) {
                        if (left < 0) left = x;
                        right = x;
                    }
            b.ink.push_back({left, right});
        }
        bands.push_back(b);
    }
    return bands;
}

TEST_F(TableCellsPdf, RightAlignedTextsKeepAsClearOfTheirRuleAsLeftAlignedOnes) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.show();
    QApplication::processEvents();
    w.SSTab1->setCurrentIndex(1);
    test::Press(w, "Which Sites", "All");
    w.cmd_Print->click();
    w.close();
    ASSERT_TRUE(cups->WaitForOutput(kQueue)) << "the queue wrote no document";
    const std::string stem = ArtefactFolder() + "/soil-water-pdf";
    ASSERT_EQ(std::system(("pdftoppm -png -r 400 -f 1 -l 1 '" + pdf + "' '" + stem + "'").c_str()), 0);
    const QImage page(QString::fromStdString(stem + "-1.png"));
    ASSERT_FALSE(page.isNull());
    // The headings and the twelve sites: Site and Name left, Soil water right.
    const std::vector<Band> bands = TableBands(page);
    ASSERT_EQ(bands.size(), 13u);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const Band& b = bands[i];
        // Four vertical rules enclose three cells, so b.ink has three entries and the indexes 1
        // and 2 below are in range.
        ASSERT_EQ(b.rules.size(), 4u) << "band " << i;
        for (const auto& [left, right] : b.ink) ASSERT_GE(left, 0) << "band " << i << " has an empty cell";
        // Both gaps count the light columns between rule and ink: a rule ending at column 100 and
        // ink starting at 110 give 110 - 100 - 1 = 9.
        const int nameGap = b.ink[1].first - b.rules[1].second - 1;
        const int soilWaterGap = b.rules[3].first - b.ink[2].second - 1;
        // A pixel at 400 dpi is less than a fifth of a point.
        EXPECT_GE(soilWaterGap, nameGap - 1) << "band " << i;
        EXPECT_GT(nameGap, 0) << "band " << i;
    }
}

}  // namespace
}  // namespace terva::test
