// The sites grid's cell editor driven as a user drives it on the
// demonstration season: a click on an editable cell, keys typed, and the
// edit ended by Enter, Tab, Escape or a click elsewhere; what the site
// stores afterwards is read from SITES.
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/vb/locale_profile.h"
#include "db/quillon.h"
#include "layouts/screens.h"
#include "seasons/seasons.h"
#include "support/ui/clicks.h"
#include "support/ui/first_start.h"
#include "windows/child_windows.h"
#include "windows/sites/ui/frm_sites2.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

// The shipped layout's site name column.
constexpr int kNameColumn = 1;

class SitesCellEditor : public FirstStartTest {
protected:
    void SetUp() override {
        FirstStartTest::SetUp();
        StartOnTheScreen(main);
        sites = ShowChild<frm_Sites2>(main, window_names::kSites);
        ASSERT_NE(sites, nullptr);
        main.MdiArea()->setActiveSubWindow(FrameOf(sites));
        QApplication::processEvents();
    }
    void TearDown() override {
        main.close();
        FirstStartTest::TearDown();
    }

    QTableView& Grid() { return *sites->MSHFlexGrid_Sites; }
    long SiteOfRow(int row) { return sites->Logic().Rows().at(static_cast<std::size_t>(row)).SiteID; }
    std::string Stored(long site, const char* field) {
        return DLookUp(SeasonFile(), field, "SITES", "SITE=" + std::to_string(site)).ToText();
    }
    void Click(int row, int column) {
        Grid().scrollTo(Grid().model()->index(row, column));
        const QPoint at = Grid().visualRect(Grid().model()->index(row, column)).center();
        test::ClickAt(Grid().viewport(), at);
        QApplication::processEvents();
    }
    // The editor shown, or null.
    QPlainTextEdit* Editor() {
        for (QPlainTextEdit* box : sites->Txt_CellEditor)
            if (box->isVisible()) return box;
        return nullptr;
    }
    std::string Shown(int row, int column) {
        return Grid().model()->index(row, column).data().toString().toStdString();
    }

    MDIForm_Terva main;
    frm_Sites2* sites = nullptr;
};

// The editor stays over the cell it edits however the cell moves: a column
// dragged wider before it or under it, the window narrowed until the
// buttons above wrap onto more rows and widened again. It stood where the
// cell had been, over another column or another site's row.
TEST_F(SitesCellEditor, TheEditorStaysOverItsCellAsColumnsAndTheWindowChangeSize) {
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    const int row = 3;
    const long site = SiteOfRow(row);
    Click(row, kNameColumn);
    QPlainTextEdit* box = Editor();
    ASSERT_NE(box, nullptr);
    box->selectAll();
    test::TypeKeys(*box, "Pear Row East");
    QHeaderView& headings = *Grid().horizontalHeader();
    QMdiSubWindow& frame = *FrameOf(sites);
    const int stripHeight = sites->pic_Controls->height();
    const struct {
        const char* what;
        std::function<void()> move;
    } moves[] = {
        {"the grower column widened", [&] { headings.resizeSection(0, headings.sectionSize(0) + 40); }},
        {"the site column widened",
         [&] { headings.resizeSection(kNameColumn, headings.sectionSize(kNameColumn) + 60); }},
        {"the window narrowed", [&] { frame.resize(420, frame.height()); }},
        {"the window widened", [&] { frame.resize(1200, frame.height()); }},
    };
    bool wrapped = false;
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        m.move();
        QApplication::processEvents();
        wrapped = wrapped || sites->pic_Controls->height() != stripHeight;
        ASSERT_EQ(Editor(), box) << "the editor closed";
        const QRect cell = Grid().visualRect(Grid().model()->index(row, kNameColumn));
        const QPoint at = Grid().viewport()->mapTo(sites, cell.topLeft());
        EXPECT_EQ(box->x(), at.x());
        EXPECT_EQ(box->y(), at.y());
        EXPECT_EQ(box->width(), cell.width());
    }
    EXPECT_TRUE(wrapped) << "the strip never wrapped: the grid did not move";
    test::PressKey(*box, Qt::Key_Return);
    EXPECT_EQ(Stored(site, "NAME"), "Pear Row East");
    EXPECT_EQ(Shown(row, kNameColumn), "Pear Row East");
}

}  // namespace
}  // namespace terva
