// The row-style chooser on "Riverbend North Block" of the demonstration
// season: an override shown, boxes ticked, and a farm node.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "base/vb/locale_profile.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/frm_graph_style.h"
#include "draw/ui/frm_select_row.h"
#include "options/graph_options.h"
#include "readings/vcr_data.h"
#include "runtime/ui/qt_unbound_grid.h"
#include "seasons/seasons.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"
#include "windows/readings/column_work.h"

namespace terva {
namespace {

class FrmSelectRowTest : public test::ProgramTest {
protected:
    // Large enough for every column of the grid.
    static void ShowAtWorkingSize(frm_SelectRow& window) {
        window.resize(760, 480);
        window.show();
        QApplication::processEvents();
    }
    void SetUp() override {
        std::filesystem::create_directories(program.Home() + "Shared");
        ASSERT_TRUE(test::UseDemoSeason(program));
        GOptions().Initialise();
        std::filesystem::copy_file(std::string(TERVA_RESOURCES_DIR) + "/vqgstyle.std", program.Home() + "vqgstyle.std",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(PlotStyles().Initialise());
        ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
        ASSERT_EQ(Seasons().Sites().RName(), "Riverbend North Block");
    }
};

TEST_F(FrmSelectRowTest, TheGridShowsAndStoresEachRowsChoices) {
    frm_SelectRow window;
    ShowAtWorkingSize(window);
    SelectRowLogic& logic = window.Logic();
    ASSERT_GT(logic.RowCount(), 1);
    CVCRData& store = *CurrentSiteStore(Seasons());
    QAbstractItemModel& grid = *window.TDBGrid1->model();
    const std::int16_t row = logic.RowMap()[1];
    ASSERT_EQ(grid.rowCount(), logic.RowCount());
    EXPECT_EQ(grid.index(1, 1).data().toString().toStdString(), store.Alias(row));

    // Plotted is a box to tick.
    store.SetRowSelected(row, false);
    window.Grid()->Refresh();
    EXPECT_EQ(grid.index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    ASSERT_TRUE(grid.setData(grid.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(store.RowSelected(row));

    // The style shows by its name and is stored by its number.
    store.SetgStyle(row, 2);
    window.Grid()->Refresh();
    EXPECT_EQ(grid.index(1, 2).data().toString().trimmed().toStdString(), PlotStyles().StyleDisplayName(2));
    ASSERT_TRUE(grid.setData(grid.index(1, 2), QStringLiteral("3")));
    EXPECT_EQ(store.gStyle(row), 3);

    // Scale ends are typed; the row's name is not.
    ASSERT_TRUE(grid.setData(grid.index(1, 3), QStringLiteral("120")));
    EXPECT_EQ(store.ScaleMax(row).ToText(), "120");
    EXPECT_FALSE(grid.setData(grid.index(1, 1), QStringLiteral("Renamed")));
    EXPECT_NE(store.Alias(row), "Renamed");
}

// A scale end is typed and shown with the user's decimal mark and kept
// with a point, so the graph and a session under the other mark read the
// same number; a formula stays as typed.
TEST_F(FrmSelectRowTest, AScaleEndIsKeptWithAPointUnderEitherMark) {
    const LocaleProfile english = Locale();
    struct Case {
        char decimal;
        const char* typed;
        const char* stored;
    } cases[] = {
        {'.', "32.5", "32.5"},
        {',', "32,5", "32.5"},
        {',', "-0,25", "-0.25"},
        {',', "FULL-10", "FULL-10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.decimal) + " " + c.typed);
        SetLocale(c.decimal == ',' ? test::DecimalComma(english) : english);
        frm_SelectRow window;
        ShowAtWorkingSize(window);
        CVCRData& store = *CurrentSiteStore(Seasons());
        const std::int16_t row = window.Logic().RowMap()[1];
        QAbstractItemModel& grid = *window.TDBGrid1->model();
        for (const int column : {3, 4}) {
            ASSERT_TRUE(grid.setData(grid.index(1, column), QString::fromLatin1(c.typed)));
            window.Grid()->Refresh();
            EXPECT_EQ(grid.index(1, column).data().toString().toStdString(), c.typed) << "column " << column;
        }
        EXPECT_EQ(store.ScaleMax(row).ToText(), c.stored);
        EXPECT_EQ(store.ScaleMin(row).ToText(), c.stored);
    }
    SetLocale(english);
}

TEST_F(FrmSelectRowTest, OverridesShowAsBoxesAndTicksStoreTheirBits) {
    frm_SelectRow window;
    ShowAtWorkingSize(window);
    SelectRowLogic& logic = window.Logic();
    ASSERT_GT(logic.RowCount(), 2);
    CVCRData& store = *CurrentSiteStore(Seasons());

    QAbstractItemModel& grid = *window.TDBGrid1->model();
    store.SetgType(logic.RowMap()[1], 20);
    window.TDBGrid1->setCurrentIndex(grid.index(1, 0));
    EXPECT_TRUE(window.chk_gType[2]->isChecked());   // Legend
    EXPECT_TRUE(window.chk_gType[4]->isChecked());   // Lines
    EXPECT_FALSE(window.chk_gType[0]->isChecked());  // use Style
    EXPECT_EQ(window.chk_gType[2]->text(), "Legend");

    store.SetgType(logic.RowMap()[2], 0);
    window.TDBGrid1->setCurrentIndex(grid.index(2, 0));
    EXPECT_TRUE(window.chk_gType[0]->isChecked());
    test::Press(window, "Symbols");
    test::Press(window, "Data labels");
    EXPECT_EQ(store.gType(logic.RowMap()[2]), 40);
    // The grid reads its rows from the store: the override column follows.
    EXPECT_EQ(grid.index(2, 5).data().toString(), "40");
    EXPECT_GT(window.Grid()->ReadCount(), 0);
    QApplication::processEvents();
    const QImage image = window.grab().toImage();
    image.save(QString::fromStdString(test::ArtefactFolder() + "/select-row.png"));
    image.save("/tmp/select-row.png");

    const std::vector<std::int16_t> rows = logic.RowMap();
    QTreeWidgetItem* farm = window.TV_Sites->topLevelItem(0);
    ASSERT_NE(farm, nullptr);
    emit window.TV_Sites->itemClicked(farm, 0);
    EXPECT_EQ(window.lbl_Status->text(), "choose a site");
    EXPECT_EQ(logic.RowMap(), rows);
}

// "Styles" opens the style editor on the current row's style: a name typed
// there shows in the row's Style cell once the editor closes.
// The frame, the override boxes and the buttons were written in English
// whatever the language file said; the boxes take their IDs in order.
TEST_F(FrmSelectRowTest, TheBoxesAndButtonsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n27200~2~Styles des lignes\r\n27203~6~Choix de la ligne\r\n27204~4~Selon le style\r\n"
                      "27213~4~Plein\r\n27216~3~Styles d'origine\r\n27219~3~&Aide\r\n");
    frm_SelectRow window;
    ShowAtWorkingSize(window);
    EXPECT_EQ(window.chk_gType[0]->text(), "Selon le style");
    EXPECT_EQ(window.chk_gType[9]->text(), "Plein");
    EXPECT_EQ(window.chk_gType[2]->text(), "Legend");
    EXPECT_EQ(window.Cmd_SetDefaultStyles->text(), "Styles d'origine");
    std::set<std::string> captions;
    for (const auto* b : window.findChildren<QAbstractButton*>()) captions.insert(b->text().toStdString());
    for (const auto* g : window.findChildren<QGroupBox*>()) captions.insert(g->title().toStdString());
    EXPECT_EQ(captions.count("&Aide"), 1u);
    EXPECT_EQ(captions.count("Choix de la ligne"), 1u);
    EXPECT_EQ(captions.count("&Ok"), 1u);
}

TEST_F(FrmSelectRowTest, AStyleRenamedInTheEditorShowsInTheGridOnReturn) {
    frm_SelectRow window;
    ShowAtWorkingSize(window);
    SelectRowLogic& logic = window.Logic();
    ASSERT_GT(logic.RowCount(), 2);
    QAbstractItemModel& grid = *window.TDBGrid1->model();
    window.TDBGrid1->setCurrentIndex(grid.index(2, 0));
    const int style = CurrentSiteStore(Seasons())->gStyle(logic.RowMap()[2]);
    ASSERT_GT(style, 0);
    const QString before = grid.index(2, 2).data().toString().trimmed();
    ASSERT_FALSE(before.isEmpty());

    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<Frm_GraphStyle*>(QApplication::activeModalWidget());
        if (!editor) return;
        QLineEdit* name = editor->Txt_Style[4];
        name->setText("Moisture at 30");
        emit name->textEdited(name->text());
        test::Press(*editor, "Ok");
        edited = true;
    });
    window.cmd_Styles->click();
    ASSERT_TRUE(edited) << "the style editor did not open";
    ASSERT_EQ(PlotStyles().Style(style).Name, "Moisture at 30");
    EXPECT_EQ(window.TDBGrid1->currentIndex().row(), 2);
    EXPECT_EQ(grid.index(2, 2).data().toString().trimmed().toStdString(), PlotStyles().StyleDisplayName(style));
}

// "choose a site" on the status line, at the window's smallest and at the
// size it opens at: the window keeps its size and the text shows whole.
TEST_F(FrmSelectRowTest, AStatusTextLeavesTheWindowItsSize) {
    frm_SelectRow window;
    window.show();
    QApplication::processEvents();
    QTreeWidgetItem* farm = window.TV_Sites->topLevelItem(0);
    ASSERT_NE(farm, nullptr);
    ASSERT_GT(farm->childCount(), 0);
    for (bool smallest : {true, false}) {
        if (smallest) window.resize(window.minimumSizeHint());
        emit window.TV_Sites->itemClicked(farm->child(0), 0);
        QApplication::processEvents();
        ASSERT_EQ(window.lbl_Status->text(), "");
        const QSize before = window.size();
        emit window.TV_Sites->itemClicked(farm, 0);
        QApplication::processEvents();
        ASSERT_EQ(window.lbl_Status->text(), "choose a site");
        EXPECT_EQ(window.size(), before) << (smallest ? "smallest" : "as opened");
        EXPECT_LE(window.lbl_Status->fontMetrics().horizontalAdvance("choose a site"),
                  window.lbl_Status->contentsRect().width());
        const QRect status(window.lbl_Status->mapTo(&window, QPoint(0, 0)), window.lbl_Status->size());
        EXPECT_TRUE(window.rect().contains(status));
        window.grab().save(QString::fromStdString(test::ArtefactFolder() + "/select-row-status-" +
                                                  (smallest ? "smallest" : "opened") + ".png"));
    }
}

// As it opens, maximised on an 800-pixel screen, and at that width as low
// as the window goes with the vertical scroll bar shown: every column lies
// in the view with its caption whole, "Override" last, without scrolling
// sideways, and the rows' names show whole.
TEST_F(FrmSelectRowTest, EveryColumnShowsAtEightHundredPixelsBesideTheScrollBar) {
    frm_SelectRow window;
    QTableView& grid = *window.TDBGrid1;
    QHeaderView& header = *grid.horizontalHeader();
    for (const char* size : {"as opened", "maximised", "as low as it goes"}) {
        SCOPED_TRACE(size);
        if (size == std::string("as opened")) {
            window.show();
        } else if (size == std::string("maximised")) {
            window.showMaximized();
            QApplication::processEvents();
            ASSERT_EQ(window.frameGeometry().width(), 800) << "the test screen is 800 pixels wide";
        } else {
            window.showNormal();
            window.resize(800, window.minimumSizeHint().height());
            QApplication::processEvents();
            ASSERT_TRUE(grid.verticalScrollBar()->isVisible()) << "fewer rows shown than the site has";
        }
        QApplication::processEvents();
        EXPECT_EQ(grid.horizontalScrollBar()->value(), 0);
        const int room = grid.viewport()->width();
        for (int c = 0; c < header.count(); ++c) {
            const QString caption = grid.model()->headerData(c, Qt::Horizontal).toString();
            const int left = header.sectionViewportPosition(c), right = left + header.sectionSize(c);
            EXPECT_GE(left, 0) << caption.toStdString();
            EXPECT_LE(right, room) << caption.toStdString() << " ends past the view's " << room;
            EXPECT_LE(header.fontMetrics().horizontalAdvance(caption) + 8, header.sectionSize(c))
                << caption.toStdString();
        }
        for (int r = 0; r < grid.model()->rowCount(); ++r) {
            const QString name = grid.model()->index(r, 1).data().toString();
            EXPECT_LE(grid.fontMetrics().horizontalAdvance(name) + 8, grid.columnWidth(1)) << name.toStdString();
        }
        window.grab().save(QString::fromStdString(test::ArtefactFolder() + "/select-row-800-" + size + ".png"));
    }
}

// Tab walks the buttons along their row, left to right, to "Ok".
TEST_F(FrmSelectRowTest, TabWalksTheButtonsLeftToRight) {
    frm_SelectRow window;
    window.show();
    QApplication::processEvents();
    window.cmd_Deselect->setFocus();
    std::vector<std::string> walked{"De-Select-All"};
    int x = window.cmd_Deselect->mapTo(&window, QPoint(0, 0)).x();
    while (walked.size() < 7) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        auto* now = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!now) break;
        walked.push_back(now->text().remove('&').toStdString());
        EXPECT_GT(now->mapTo(&window, QPoint(0, 0)).x(), x) << walked.back();
        x = now->mapTo(&window, QPoint(0, 0)).x();
    }
    EXPECT_EQ(walked,
              (std::vector<std::string>{"De-Select-All", "Save", "Set Default Styles", "Styles", "Help", "Ok"}));
}

}  // namespace
}  // namespace terva
