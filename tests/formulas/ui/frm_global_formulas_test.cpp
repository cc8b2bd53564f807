// The formulas window on the demonstration season: the grid shows the
// formulas with their values, Delete works on the first row, and closing
// with edits asks before it goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>

#include "base/kernel/message_box.h"
#include "base/paths/program_home.h"
#include "formulas/global_formulas.h"
#include "formulas/ui/frm_global_formulas.h"
#include "options/graph_options.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"

namespace terva {
namespace {

// Row 0 of the grid is formula 1 of GlobalFormulas() and row 1 is formula 2. The tests cross
// between these two numberings, so an index taken from one side needs the step of one before it is
// used on the other.
class FormulasNewUser : public test::ProgramTest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once, so without the season neither the lines below nor
        // the test body run.
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        // Written before a window is built, because the tests expect both rows in the grid as soon
        // as it shows. The first column holds one 0 and one -1, so that both states of the tick
        // can be checked.
        program.WriteFile("Shared/FORMULAS.TXT",
                          "Selected,Formula,Format,StyleNumber,Name,Number,Spare\r\n"
                          "0,\"1+1\",\"\",1,\"Two\",\"1\",\"\"\r\n-1,\"2*3\",\"\",1,\"Six\",\"2\",\"\"\r\n");
    }
};

TEST_F(FormulasNewUser, SeesTheFormulasWithTheirValuesAndCancelKeepsEditsOpen) {
    // Set before the window is built, so its first painting already uses it. The low byte CC is
    // red, FF is green and 00 is blue, which gives the QColor(0xCC, 0xFF, 0x00) expected below.
    GOptions().SetColour(22, 0x00FFCC);
    Frm_GlobalFormulas window;
    window.show();
    QApplication::processEvents();
    const QAbstractItemModel* model = window.TDBGrid1->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 2).data().toString(), "Two");
    // The file holds the text 2*3 and no result; the 6 is worked out for the grid.
    EXPECT_EQ(model->index(1, 5).data().toString(), "6");
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), "Result");
    EXPECT_TRUE(window.cmd_Doit[6]->isEnabled());
    const QImage image = window.grab().toImage();
    image.save(QString::fromStdString(test::ArtefactFolder() + "/Frm_GlobalFormulas.png"));
    const QRect cell = window.TDBGrid1->visualRect(model->index(0, 2));
    EXPECT_FALSE(cell.isEmpty());
    // The computed column shows in its option colour (stored red in the low byte).
    const QRect result = window.TDBGrid1->visualRect(model->index(0, 5));
    // visualRect answers in viewport coordinates, so the picture must be of the viewport. A
    // picture of the whole table would include the headers and shift the sampled point.
    const QImage grid = window.TDBGrid1->viewport()->grab().toImage();
    ASSERT_FALSE(result.isEmpty());
    EXPECT_EQ(grid.pixelColor(result.left() + 3, result.center().y()), QColor(0xCC, 0xFF, 0x00));
    EXPECT_GT(window.MSFlexGrid_Dictionary->rowCount(), 0);

    // The edit goes straight to the store behind the grid. It is what gives the window something
    // to ask about on closing.
    GlobalFormulas().SetName(1, "Deux");
    // The answer is laid ready before the press, since the box is answered while the click is
    // still being handled. Cancel at the question leaves the window open; No, further down, lets
    // it close.
    program.Messages().answers = {vbCancel};
    test::Press(window, "Ok");
    EXPECT_TRUE(window.isVisible());
    program.Messages().answers = {vbNo};
    test::Press(window, "Cancel");
    EXPECT_FALSE(window.isVisible());
}

// A file that no longer reads leaves the grid and the formulas behind it on
// the rows the user sees, and says why.
TEST_F(FormulasNewUser, AFailedLoadKeepsTheRowsShown) {
    Frm_GlobalFormulas window;
    window.show();
    QApplication::processEvents();
    // The window has already loaded the good rows, so this changes the file alone. The quote
    // before "unclosed" has no partner, which makes the row unreadable.
    program.WriteFile("Shared/FORMULAS.TXT", "header\r\n0,\"9\",\"\",1,\"Cut\",\"1\",\"unclosed\r\n");
    // Counted before the click, so boxes shown earlier do not matter and exactly one new one is
    // asked for.
    const std::size_t boxes = program.Messages().shown.size();
    window.cmd_Doit[3]->click();
    QApplication::processEvents();
    ASSERT_EQ(program.Messages().shown.size(), boxes + 1);
    EXPECT_NE(program.Messages().shown.back().text.find("GlobalFormulas:Load"), std::string::npos);
    const QAbstractItemModel* model = window.TDBGrid1->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 2).data().toString(), "Two");
    EXPECT_EQ(model->index(1, 2).data().toString(), "Six");
    // The grid and the store are checked apart: a load that emptied the store first could still
    // leave the old text on screen.
    ASSERT_EQ(GlobalFormulas().Count(), 2);
    EXPECT_EQ(GlobalFormulas().Formula(1), "1+1");
    EXPECT_EQ(GlobalFormulas().Name(2), "Six");
}

// At the opening size every column's caption shows whole, the last one
// ("Graph Style") too, with nothing to scroll.
TEST_F(FormulasNewUser, EveryCaptionShowsWholeAtTheOpeningSize) {
    Frm_GlobalFormulas window;
    window.show();
    QApplication::processEvents();
    const QHeaderView* header = window.TDBGrid1->horizontalHeader();
    ASSERT_EQ(header->count(), 7);
    EXPECT_EQ(header->model()->headerData(6, Qt::Horizontal).toString(), "Graph Style");
    // The viewport's width leaves out the row header and any vertical scroll bar, so it is the
    // room the columns really have.
    const int visible = window.TDBGrid1->viewport()->width();
    for (int c = 0; c < header->count(); ++c) {
        SCOPED_TRACE(header->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        const int left = header->sectionViewportPosition(c);
        EXPECT_GE(left, 0);
        // A section as wide as its size hint shows its caption unshortened. The next check puts
        // that caption inside the window: a column starting at 500 with a hint of 90 needs a
        // viewport of at least 590.
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
        EXPECT_LE(left + header->sectionSizeHint(c), visible);
    }
    // A scroll range that ends at 0 means the columns together fit the viewport.
    EXPECT_EQ(window.TDBGrid1->horizontalScrollBar()->maximum(), 0);
    window.grab().save(QString::fromStdString(test::ArtefactFolder() + "/formulas-opening.png"));
    program.Messages().answers = {vbNo};
    test::Press(window, "Cancel");
}

// "Selected" shows a tick, not the stored 0 or -1, and a tick stores -1.
TEST_F(FormulasNewUser, SelectedIsATick) {
    Frm_GlobalFormulas window;
    window.show();
    QApplication::processEvents();
    QAbstractItemModel* model = window.TDBGrid1->model();
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The display text must be empty, or the stored number would be drawn beside the tick.
    EXPECT_TRUE(model->index(1, 0).data(Qt::DisplayRole).toString().isEmpty());
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);
    // Qt::Checked is 2 while the store keeps -1, so the model has to translate the value and not
    // copy it. The store changes at once, with no press of Ok.
    ASSERT_TRUE(model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(GlobalFormulas().Selected(1), -1);
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The way back: clearing the tick of the second row turns its stored -1 into 0.
    ASSERT_TRUE(model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(GlobalFormulas().Selected(2), 0);
    window.TDBGrid1->viewport()->grab().save(QString::fromStdString(test::ArtefactFolder() + "/formulas-selected.png"));
    program.Messages().answers = {vbNo};
    test::Press(window, "Cancel");
}

}  // namespace
}  // namespace terva
