// The season files editor offscreen on the demonstration season: a new user
// writes a first season file, saves it under a new name and sees its curve,
// and a formula reads it.
#include "readings/ui/frm_season_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolTip>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "base/numbers/day_of_year_and_lines.h"
#include "base/paths/file_paths.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "draw/ui/qt_surfaces.h"
#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "readings/readings_keys.h"
#include "runtime/settings/settings.h"
#include "runtime/ui/qt_elided_label.h"
#include "runtime/ui/qt_unbound_grid.h"
#include "runtime/units/units.h"
#include "support/decimal_comma.h"
#include "support/month_names.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/drawn_calls.h"
#include "support/ui/press.h"
#include "support/ui/typed_cell.h"

namespace terva {
namespace {

class FrmSeasonFilesTest : public test::ProgramTest {
protected:
    void SetUp() override {
        program.SetNow(DateSerial(2026, 6, 15) + 0.5);
        ASSERT_TRUE(test::UseDemoSeason(program));
        std::filesystem::create_directories(std::filesystem::path(SharedFullPath("X.DWU")).parent_path());
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    }
    // Presses "Save As..." with the name given in the shared folder as the
    // box's answer; the script stays with the test for the presses after.
    static void SaveAs(QWidget& w, test::ScriptedDialogs& dialogs, const char* name) {
        test::DialogAnswer chosen;
        chosen.fileName = SharedFullPath(name);
        dialogs.answers.push_back(chosen);
        test::Press(w, "Save As...");
    }
    // Pixels of a colour in the picture.
    static int Count(const QImage& image, QColor colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour) ++n;
        return n;
    }
};

// A new file's rows typed as a user types them: into the row marked "*"
// below the last, a date, then its value on the row that made; an empty
// entry there adds nothing. Return after a date goes on to its value, and
// after a value stays.
TEST_F(FrmSeasonFilesTest, RowsAreTypedIntoTheNewRowBelowTheLast) {
    Frm_EditDWU w;
    w.resize(900, 560);
    w.show();
    QApplication::processEvents();
    QTableView* view = w.TDBGrid1;
    QAbstractItemModel* model = view->model();
    const auto type = [&](int row, int column, const QString& text) { test::TypeIntoCell(*view, row, column, text); };
    type(0, 0, "");
    EXPECT_EQ(w.Logic().Rows().size(), 0u);
    type(0, 0, "0");
    ASSERT_EQ(w.Logic().Rows().size(), 1u);
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(view->currentIndex().column(), 2);
    type(0, 2, "2");
    type(1, 0, "180");
    EXPECT_EQ(view->currentIndex(), model->index(1, 2));
    type(1, 2, "6");
    EXPECT_EQ(view->currentIndex(), model->index(1, 2));
    ASSERT_EQ(w.Logic().Rows().size(), 2u);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, 0).data().toString(), "0");
    EXPECT_EQ(model->index(0, 2).data().toString(), "2");
    EXPECT_EQ(model->index(1, 0).data().toString(), "180");
    EXPECT_EQ(model->index(1, 2).data().toString(), "6");
    EXPECT_EQ(model->headerData(2, Qt::Vertical).toString(), "*");
    EXPECT_TRUE(model->index(2, 0).data().toString().isEmpty());

    test::ScriptedDialogs dialogs;

    SaveAs(w, dialogs, "TYPED.DWU");
    EXPECT_EQ(test::ReadFile(SharedFullPath("TYPED.DWU")), "0\r\n0, 2\r\n180, 6\r\n");
}

// Tab goes through the grid as the rows are typed: from a date to its
// value (the formatted date is shown, not typed), from a value to the next
// row's date, into an open editor when typing; from the last cell, and
// Shift+Tab from the first, on to the next control. Tab left the grid.
TEST_F(FrmSeasonFilesTest, TabGoesFromCellToCellAndThenOnToTheNextControl) {
    Frm_EditDWU w;
    w.resize(900, 560);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    QTableView* view = w.TDBGrid1;
    const auto key = [](QWidget* target, int which, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, which, modifiers);
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
    };
    const auto editor = [&] { return view->viewport()->findChild<QLineEdit*>(); };
    const auto typeThenTab = [&](const QString& text) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLineEdit* box = editor();
        ASSERT_NE(box, nullptr) << "no editor open at " << view->currentIndex().row() << ","
                                << view->currentIndex().column();
        box->setText(text);
        key(box, Qt::Key_Tab);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto at = [&] { return std::make_pair(view->currentIndex().row(), view->currentIndex().column()); };

    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    view->edit(view->currentIndex());
    typeThenTab("0");
    EXPECT_EQ(at(), std::make_pair(0, 2));
    typeThenTab("2");
    EXPECT_EQ(at(), std::make_pair(1, 0));
    typeThenTab("180");
    EXPECT_EQ(at(), std::make_pair(1, 2));
    typeThenTab("6");
    EXPECT_EQ(at(), std::make_pair(2, 0)) << "the new row below the last";
    ASSERT_EQ(w.Logic().Rows().size(), 2u);
    EXPECT_EQ(view->model()->index(1, 2).data().toString(), "6");

    struct Step {
        const char* what;
        std::pair<int, int> from;
        bool back;
        std::pair<int, int> to;  // {-1, -1}: the focus left the grid
    };
    const Step steps[] = {
        {"date to value", {0, 0}, false, {0, 2}},
        {"value to the next row's date", {0, 2}, false, {1, 0}},
        {"back from a value to its date", {1, 2}, true, {1, 0}},
        {"back from a date to the row above's value", {1, 0}, true, {0, 2}},
        {"on from the new row's value", {2, 2}, false, {-1, -1}},
        {"back from the first date", {0, 0}, true, {-1, -1}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(s.from.first, s.from.second));
        key(view, s.back ? Qt::Key_Backtab : Qt::Key_Tab, s.back ? Qt::ShiftModifier : Qt::NoModifier);
        if (s.to.first < 0) {
            EXPECT_FALSE(view->hasFocus());
        } else {
            EXPECT_TRUE(view->hasFocus());
            EXPECT_EQ(at(), s.to);
        }
    }

    test::ScriptedDialogs dialogs;
    SaveAs(w, dialogs, "TABBED.DWU");
    EXPECT_EQ(test::ReadFile(SharedFullPath("TABBED.DWU")), "0\r\n0, 2\r\n180, 6\r\n");
}

TEST_F(FrmSeasonFilesTest, ANewUserWritesAFirstSeasonFile) {
    Frm_EditDWU w;
    w.resize(900, 560);
    w.show();
    QApplication::processEvents();
    // The remembered file of a first start does not exist yet: a new file,
    // without a box.
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_TRUE(w.Lbl_status->text().startsWith("New file: "));
    EXPECT_TRUE(w.windowTitle().endsWith("Edit Season Files"));
    // Only the row to type a new one into, marked "*".
    EXPECT_EQ(w.TDBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(w.TDBGrid1->model()->headerData(0, Qt::Vertical).toString(), "*");

    // Start day 0, then 2 mm/day on 1 January and 6 on day 180.
    EXPECT_EQ(w.txt_StartDate->text(), "0");
    auto* grid = qobject_cast<QtUnboundGrid*>(w.TDBGrid1->model());
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->AddNewRow({Variant("0"), Variant(""), Variant("2")}));
    ASSERT_TRUE(grid->AddNewRow({Variant("180"), Variant(""), Variant("6")}));
    EXPECT_EQ(w.TDBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(w.Logic().Rows().at(1).valueText, "6");

    test::ScriptedDialogs dialogs;

    SaveAs(w, dialogs, "APPLES.DWU");
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_EQ(test::ReadFile(SharedFullPath("APPLES.DWU")), "0\r\n0, 2\r\n180, 6\r\n");
    EXPECT_EQ(w.Cmb_File->currentText(), "APPLES.DWU");
    EXPECT_FALSE(w.Logic().Changed());

    // Its curve, red, in the picture; a formula reads the saved file. Rows
    // land in the year after Xmin.
    w.Logic().Options().xmin = DateSerial(2025, 12, 15);
    w.Logic().Options().xmax = DateSerial(2026, 12, 15);
    w.Redraw();
    QApplication::processEvents();
    const QImage& picture = w.Pic_Graph->Image();
    EXPECT_GT(Count(picture, QColor(255, 0, 0)), 100);
    EXPECT_TRUE(w.grab().toImage().save(QString::fromStdString(test::ArtefactFolder() + "/season-files-apples.png")));
    VQ().SetScope(145, "test");
    VQ().SetCurrentDate(Now());
    const double today = VQ().Evaluate("APPLES.DWU");
    EXPECT_GE(today, 2);
    EXPECT_LE(today, 6);
    EXPECT_NEAR(VQ().Evaluate("APPLES.DWU*1.2"), 1.2 * today, 1e-9);
}

// "Save" pressed twice, with nothing changed between: the file as one
// press left it, and no box.
TEST_F(FrmSeasonFilesTest, SavePressedTwiceLeavesTheFileAsOncePressed) {
    Frm_EditDWU w;
    w.resize(900, 560);
    w.show();
    QApplication::processEvents();
    auto* grid = qobject_cast<QtUnboundGrid*>(w.TDBGrid1->model());
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->AddNewRow({Variant("10"), Variant(""), Variant("3")}));
    test::ScriptedDialogs dialogs;
    SaveAs(w, dialogs, "PEARS.DWU");
    const std::string once = test::ReadFile(SharedFullPath("PEARS.DWU"));
    ASSERT_EQ(once, "0\r\n10, 3\r\n");
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        test::Press(w, "Save");
        EXPECT_EQ(test::ReadFile(SharedFullPath("PEARS.DWU")), once);
        EXPECT_EQ(w.Logic().Rows().size(), 1u);
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

TEST_F(FrmSeasonFilesTest, CaptionsComeFromTheShippedLanguageFile) {
    Frm_EditDWU w;
    for (QWidget* control : w.findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(control)) text = l->text();
        EXPECT_FALSE(text.startsWith("NT")) << control->objectName().toStdString();
    }
    EXPECT_EQ(w.cmd_Doit[6]->text(), "Save &As...");
}

TEST_F(FrmSeasonFilesTest, SmallestSizeKeepsEveryControlInside) {
    Frm_EditDWU w;
    w.show();
    w.resize(w.minimumSizeHint());
    QApplication::processEvents();
    for (QWidget* control : w.SSTab1->currentWidget()->findChildren<QWidget*>()) {
        if (!control->isVisible()) continue;
        const QRect inside(control->mapTo(&w, QPoint(0, 0)), control->size());
        EXPECT_TRUE(w.rect().contains(inside)) << control->objectName().toStdString();
    }
}

// Return in a scale box takes the typed scale and redraws; in any box it
// presses no button (it opened the text editor before).
TEST_F(FrmSeasonFilesTest, ReturnInABoxTakesItsTextAndOpensNothing) {
    Frm_EditDWU w;
    w.resize(900, 560);
    w.show();
    QApplication::processEvents();
    int edits = 0;
    w.Logic().shellEdit = [&edits](const std::string&) { ++edits; };
    program.Messages().shown.clear();
    QLineEdit* ymax = w.txt_YScale[0];
    ymax->setFocus();
    ymax->setText("20");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(ymax, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(ymax, &release);
    QApplication::processEvents();
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_TRUE(w.isVisible());
    EXPECT_DOUBLE_EQ(w.Logic().Options().ymax, 20);
    EXPECT_EQ(ymax->text(), "20");

    // Nor in the start date's box.
    w.txt_StartDate->setFocus();
    QApplication::sendEvent(w.txt_StartDate, &press);
    QApplication::sendEvent(w.txt_StartDate, &release);
    QApplication::processEvents();
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(w.isVisible());
}

// Made smaller and larger, the plot is drawn again at the picture's new size,
// with its date labels below it; it kept the drawing of the size before.
TEST_F(FrmSeasonFilesTest, ThePlotIsDrawnAgainAtEachSize) {
    Frm_EditDWU w;
    w.resize(900, 560);
    w.show();
    QApplication::processEvents();
    auto* grid = qobject_cast<QtUnboundGrid*>(w.TDBGrid1->model());
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->AddNewRow({Variant("0"), Variant(""), Variant("2")}));
    ASSERT_TRUE(grid->AddNewRow({Variant("180"), Variant(""), Variant("6")}));
    test::Press(w, "Plot");
    QApplication::processEvents();
    for (QSize size : {w.minimumSizeHint(), QSize(1400, 900)}) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        QApplication::processEvents();
        QApplication::processEvents();
        const QImage shown = w.Pic_Graph->grab().toImage();
        test::Press(w, "Plot");
        QApplication::processEvents();
        const QImage drawn = w.Pic_Graph->grab().toImage();
        EXPECT_TRUE(shown == drawn);
        const QRect below(0, shown.height() * 9 / 10, shown.width(), shown.height() / 10);
        EXPECT_GT(test::DarkPixels(shown, below), 20);
        shown.save(QString::fromStdString(test::ArtefactFolder() + "/season_files_plot_" +
                                          std::to_string(size.width()) + ".png"));
    }
}

// A new file's status at the size the window opens at and at its smallest:
// its start and the file's name show, the middle of the path left out where
// it is too long, the tooltip gives it whole, and the window keeps its size.
TEST_F(FrmSeasonFilesTest, ANewFilesStatusShowsItsNameWithTheWholePathInItsTooltip) {
    Frm_EditDWU w;
    w.show();
    QApplication::processEvents();
    QLabel* status = w.Lbl_status;
    const QString full = status->text();
    ASSERT_TRUE(full.startsWith("New file: ")) << full.toStdString();
    const QString name = QFileInfo(full.mid(10)).fileName();
    ASSERT_TRUE(name.endsWith(".DWU")) << full.toStdString();
    for (bool smallest : {false, true}) {
        SCOPED_TRACE(smallest ? "smallest" : "as opened");
        if (smallest) w.resize(w.minimumSizeHint());
        QApplication::processEvents();
        const QSize size = w.size();
        w.Logic().LoadAndShow(true);  // the status written again
        QApplication::processEvents();
        ASSERT_EQ(status->text(), full);
        EXPECT_EQ(w.size(), size);
        auto* elided = dynamic_cast<QtElidedLabel*>(status);
        const QString shown = elided ? elided->ShownText() : full;
        EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->contentsRect().width());
        EXPECT_TRUE(shown.startsWith("New file: ")) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(name)) << shown.toStdString();
        if (shown != full) {
            const QPoint inside(4, status->height() / 2);
            QHelpEvent help(QEvent::ToolTip, inside, status->mapToGlobal(inside));
            QApplication::sendEvent(status, &help);
            EXPECT_EQ(QToolTip::text(), full);
            QToolTip::hideText();
        }
        w.grab().save(QString::fromStdString(test::ArtefactFolder() + "/season_files_status_" +
                                             (smallest ? "smallest" : "opened") + ".png"));
    }
}

// "Plot formula" ticked at a first start, its formula naming a file not made
// yet: no box (one came at each of the formula's points, again after every
// OK), the status line says once why there is no curve; a formula that can
// be worked out draws its curve in the formula colour.
TEST_F(FrmSeasonFilesTest, AFormulaThatCannotBeWorkedOutIsToldOnceWithoutABox) {
    Frm_EditDWU w;
    w.resize(900, 560);
    w.show();
    QApplication::processEvents();
    program.Messages().shown.clear();
    ASSERT_FALSE(std::filesystem::exists(SharedFullPath("COTTON.DWU")));
    ASSERT_EQ(w.txt_Formula->text(), "COTTON.DWU * 1.2");
    w.chk_PlotFormula->click();
    ASSERT_TRUE(w.Logic().Options().plotFormula);
    test::Press(w, "Plot");
    QApplication::processEvents();
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_TRUE(w.Lbl_status->text().contains("File not found: COTTON.DWU")) << w.Lbl_status->text().toStdString();
    const QColor formula(0, 0, 255);
    EXPECT_EQ(Count(w.Pic_Graph->Image(), formula), 0);

    w.txt_Formula->setText("2.5");
    w.chk_PlotFormula->click();
    w.chk_PlotFormula->click();
    test::Press(w, "Plot");
    QApplication::processEvents();
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_GT(Count(w.Pic_Graph->Image(), formula), 50);
}

// With "Format values" the value scale shows in the value format's unit and
// is typed in it: in inches 10 mm/day shows 0.394 and stays 10 mm/day
// however often Return or a move of the focus takes the box, and 0.5 typed
// is 12.7 mm/day; it was read as 0.394 mm/day, then 0.016, then 0.001.
TEST_F(FrmSeasonFilesTest, InInchesTheValueScaleIsTypedAndKeptInInches) {
    SaveLocalSetting("UNITS", "DWU", "in/day,3,25.4");
    InitialiseUnits();
    Frm_EditDWU w;
    w.resize(900, 560);
    w.show();
    QApplication::processEvents();
    if (!w.Chk_Format[1]->isChecked()) w.Chk_Format[1]->click();
    QApplication::processEvents();
    ASSERT_EQ(w.Logic().Options().valueFormat, "DWU");
    ASSERT_DOUBLE_EQ(w.Logic().Options().ymax, 10);
    QLineEdit* ymax = w.txt_YScale[0];
    EXPECT_EQ(ymax->text(), "0.394");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    for (int i = 0; i < 2; ++i) {
        ymax->setFocus();
        QApplication::sendEvent(ymax, &press);
        w.txt_YScale[1]->setFocus();
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(w.Logic().Options().ymax, 10);
        EXPECT_EQ(ymax->text(), "0.394");
    }
    ymax->setFocus();
    ymax->setText("0.5");
    QApplication::sendEvent(ymax, &press);
    QApplication::processEvents();
    EXPECT_NEAR(w.Logic().Options().ymax, 12.7, 1e-4);
    EXPECT_EQ(ymax->text(), "0.500");
}

// The value at the foot of the value axis and the first date under the time
// axis do not run into each other at the corner ("01/1"): the date stands
// right of the value.
TEST_F(FrmSeasonFilesTest, TheFirstDateStandsClearOfTheValueAtTheAxesCorner) {
    Frm_EditDWU w;
    w.resize(900, 560);
    w.show();
    QApplication::processEvents();
    std::vector<draw::DrawnCall> drawn;
    test::LogDrawing(drawn, [&] { test::Press(w, "Plot"); });
    // Values are written as the program's plain numbers, after a blank.
    const std::string foot = "\" 0\"";
    const std::string first = "\"" + Format(Variant::Date(w.Logic().Options().xmin), "d/m") + "\"";
    std::optional<QRect> value, date;
    draw::Device& dev = w.Pic_Graph->Dev();
    for (const draw::DrawnCall& d : drawn) {
        if (d.device != &dev || d.call.op != "Print") continue;
        const std::string& args = d.call.args;
        const std::size_t quote = args.find('"');
        const std::size_t end = args.find('"', quote + 1);
        const std::string text = args.substr(quote, end - quote + 1);
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(args.c_str(), "%d,%d", &x, &y), 2) << args;
        const draw::PointI size = dev.TextExtent(text.substr(1, text.size() - 2));
        const QRect box(x, y, size.x, size.y);
        if (text == foot && !value) value = box;
        if (text == first && !date) date = box;
    }
    ASSERT_TRUE(value && date) << first;
    EXPECT_FALSE(value->intersects(*date)) << value->right() << " vs " << date->left();
}

// With a point for the decimal mark a lone comma that groups no thousands
// is typed for one: "2,5" is kept as 2.5, where the file's commas left 2 of
// it, and a scale box takes it so too; "2,250" groups thousands.
TEST_F(FrmSeasonFilesTest, ALoneCommaTypedForTheDecimalMarkKeepsTheFraction) {
    Frm_EditDWU w;
    w.resize(900, 560);
    w.show();
    QApplication::processEvents();
    QTableView* view = w.TDBGrid1;
    const auto type = [&](int row, int column, const QString& text) { test::TypeIntoCell(*view, row, column, text); };
    type(0, 0, "0");
    type(0, 2, "2,5");
    type(1, 0, "180");
    type(1, 2, "2,250");
    EXPECT_EQ(view->model()->index(0, 2).data().toString(), "2.5");
    QLineEdit* ymax = w.txt_YScale[0];
    ymax->setFocus();
    ymax->setText("7,5");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(ymax, &press);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(w.Logic().Options().ymax, 7.5);
    test::ScriptedDialogs dialogs;
    SaveAs(w, dialogs, "LONE.DWU");
    EXPECT_EQ(test::ReadFile(SharedFullPath("LONE.DWU")), "0\r\n0, 2.5\r\n180, 2250\r\n");
}

// Under a decimal comma a value and a scale are typed as the user writes
// them, "2,5": the file holds 2.5, the cell and the box show "2,5" again and
// the curve and the scale take 2.5, where "2,5" was stored as typed and read
// as 2 by the plot, the scale and every formula reading the file.
TEST_F(FrmSeasonFilesTest, ValuesAndScalesTypedWithADecimalCommaKeepTheirFraction) {
    const LocaleProfile before = Locale();
    LocaleProfile french = before;
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    SetLocale(test::DecimalComma(french, ' '));
    const test::LocaleRestored restore(before);
    Frm_EditDWU w;
    w.resize(900, 560);
    w.show();
    QApplication::processEvents();
    QTableView* view = w.TDBGrid1;
    const auto type = [&](int row, int column, const QString& text) { test::TypeIntoCell(*view, row, column, text); };
    type(0, 0, "0");
    type(0, 2, "2,5");
    type(1, 0, "180");
    type(1, 2, "6.5");
    type(2, 0, "200");
    type(2, 2, "COTTON.DWU*1,2");
    ASSERT_EQ(w.Logic().Rows().size(), 3u);
    EXPECT_EQ(view->model()->index(0, 2).data().toString(), "2,5");
    EXPECT_EQ(view->model()->index(1, 2).data().toString(), "6,5");

    QLineEdit* ymax = w.txt_YScale[0];
    ymax->setFocus();
    ymax->setText("7,5");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(ymax, &press);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(w.Logic().Options().ymax, 7.5);
    EXPECT_EQ(ymax->text(), "7,5");

    test::ScriptedDialogs dialogs;

    SaveAs(w, dialogs, "COMMA.DWU");
    // A formula is kept as it was typed.
    EXPECT_EQ(test::ReadFile(SharedFullPath("COMMA.DWU")), "0\r\n0, 2.5\r\n180, 6.5\r\n200, COTTON.DWU*1,2\r\n");
    VQ().SetScope(145, "test");
    VQ().SetCurrentDate(FirstDayOfYear(Today()));
    EXPECT_DOUBLE_EQ(VQ().Evaluate("COMMA.DWU"), 2.5);

    // Opened again, the file's values are read back: the scale proposed
    // from its largest, 6.5, is 7.15.
    w.close();
    Frm_EditDWU again;
    again.show();
    QApplication::processEvents();
    ASSERT_EQ(again.Logic().Rows().size(), 3u);
    EXPECT_EQ(again.TDBGrid1->model()->index(0, 2).data().toString(), "2,5");
    EXPECT_NEAR(again.Logic().Options().ymax, 7.15, 1e-9);
    EXPECT_EQ(again.txt_YScale[0]->text(), "7,15");
}

// The time scale's dates kept by one language are the same days under
// another: typed under each, and as an earlier build kept them, "d/m/yyyy"
// with the user's separator. Under an order of m/d/y, or a separator of
// ".", they read as another day or as none, and the scale fell back to a
// year from today.
TEST_F(FrmSeasonFilesTest, TheTimeScaleKeptUnderOneLanguageIsTheSameUnderAnother) {
    const test::LocaleRestored restore(Locale());
    LocaleProfile american;
    american.dateOrder = DateOrder::MDY;
    LocaleProfile german = test::German();
    german.dateSeparator = '.';
    const test::Language languages[] = {
        {"English", LocaleProfile{}}, {"American", american}, {"French", test::French()}, {"German", german}};
    const double start = DateSerial(2026, 3, 15);
    const double end = DateSerial(2026, 11, 2);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    for (const test::Language& writer : languages) {
        for (const test::Language& reader : languages) {
            SCOPED_TRACE(std::string(writer.name) + " read under " + reader.name);
            SetLocale(writer.profile);
            {
                Frm_EditDWU w;
                w.show();
                QApplication::processEvents();
                for (int i = 0; i < 2; ++i) {
                    QLineEdit* box = w.txt_XScale[static_cast<std::size_t>(i)];
                    box->setFocus();
                    box->setText(i == 0 ? "15 Mar 2026" : "2 Nov 2026");
                    QApplication::sendEvent(box, &press);
                    QApplication::processEvents();
                }
                ASSERT_DOUBLE_EQ(w.Logic().Options().xmin, start);
                w.close();
            }
            SetLocale(reader.profile);
            Frm_EditDWU again;
            again.show();
            QApplication::processEvents();
            EXPECT_DOUBLE_EQ(again.Logic().Options().xmin, start);
            EXPECT_DOUBLE_EQ(again.Logic().Options().xmax, end);
            EXPECT_EQ(again.txt_XScale[0]->text().toStdString(), Format(Variant::Date(start), "d/m/yyyy"));
            again.close();
        }
    }
    // As an earlier build kept them: the day first, whatever the reader's order.
    for (const char* kept : {"15/3/2026", "15.3.2026"}) {
        SCOPED_TRACE(kept);
        SaveLocalSetting(keys::SeasonFileXmin, Variant(std::string(kept)));
        SetLocale(american);
        Frm_EditDWU w;
        w.show();
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(w.Logic().Options().xmin, start);
        w.close();
    }
}

}  // namespace
}  // namespace terva
