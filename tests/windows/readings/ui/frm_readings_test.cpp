// The readings window as a new user meets it on the demonstration season:
// real widgets offscreen, keys and mouse as events, the grab checked at
// chosen points.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

#include "base/kernel/message_box.h"
#include "base/text/line_parsing.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "draw/ui/qt_surfaces.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/decimal_comma.h"
#include "support/month_names.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"
#include "windows/child_windows.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/readings/ui/frm_readings_options.h"
#include "windows/readings_graphs_menus.h"
#include "windows/season_site_menus.h"

namespace terva {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Keys and clicks as the platform delivers them to a widget.
void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}
void Type(QWidget* w, const QString& text) {
    for (QChar c : text) Key(w, c.unicode(), {}, QString(c));
}
void Click(QWidget* w, QPoint at) {
    const QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

class ReadingsWindowUser : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        // The code tables and units the program reads at its start.
        LoadFormatCodes();
        InitialiseUnits();
        ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
        ASSERT_EQ(Seasons().Sites().RName(), "Riverbend North Block");
    }
    struct SiteTable {
        std::string table, file, name;
    };
    // Site 2 without its readings table, as when the user said No to
    // making it; nothing loaded and no message shown yet.
    SiteTable DropTheTableOfSite2() {
        CSites& sites = Seasons().Sites();
        EXPECT_TRUE(sites.FindRID(2, false));
        SiteTable lost{sites.RFrom(), sites.RDatabaseName().ToText(), sites.RName()};
        EXPECT_TRUE(DoActionQuery("DROP TABLE [" + lost.table + "]", lost.file));
        Store().SetLoaded(false);
        program.Messages().shown.clear();
        return lost;
    }
    // Shown at the size a new user meets and made the active window.
    static void Open(Frm_Readings& w) {
        w.popUp = [] {};
        w.resize(900, 560);
        w.show();
        w.Activate();
        QCoreApplication::processEvents();
    }
    static void Save(QWidget& w, const char* name) {
        w.grab().save(QString::fromStdString(test::ArtefactFolder() + "/" + name));
    }
    // The colour at the top left inside a cell, clear of its text.
    static QRgb CellColour(Frm_Readings& w, int row, int screenColumn) {
        Frm_ReadingsLogic& logic = w.Logic();
        const int grid = row > Frm_ReadingsLogic::fi_FixedRows ? 1 : 0;
        const QImage& image = w.Pic_Grid[static_cast<std::size_t>(grid)]->Image();
        return image.pixel(logic.ColSpan(screenColumn).Start + 3, logic.RowSpan(row).Start + 2) & 0xFFFFFF;
    }
    static CVCRData& Store() { return *StoreOfSiteReadings(Seasons().Sites().Readings()); }
    // The pixels two pictures differ in, and where: "" when they are the same.
    static std::string Differences(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return "sizes differ";
        int count = 0, left = a.width(), top = a.height(), right = -1, bottom = -1;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if ((a.pixel(x, y) & 0xFFFFFF) == (b.pixel(x, y) & 0xFFFFFF)) continue;
                ++count;
                left = std::min(left, x), top = std::min(top, y), right = std::max(right, x),
                bottom = std::max(bottom, y);
            }
        }
        if (count == 0) return "";
        return std::to_string(count) + " pixels within " + std::to_string(left) + "," + std::to_string(top) + " to " +
               std::to_string(right) + "," + std::to_string(bottom);
    }
};

TEST_F(ReadingsWindowUser, ReadsEditsAndMovesToTheNextSite) {
    Frm_Readings w;
    Open(w);
    Frm_ReadingsLogic& logic = w.Logic();
    Save(w, "readings_first_look.png");

    EXPECT_THAT(w.windowTitle().toStdString(), HasSubstr("Riverbend North Block"));
    CVCRData& store = Store();
    ASSERT_GT(store.RecordCount(), 10);
    // Full and Refill beside the readings, first and last dates of the season.
    EXPECT_EQ(logic.DataColumnOf(2), -2);
    EXPECT_EQ(logic.DataColumnOf(3), -1);
    const int date = store.DateRow();
    EXPECT_THAT(store.Text(date, 1), HasSubstr("1/Sep/25"));
    EXPECT_THAT(store.Text(date, store.RecordCount()), HasSubstr("20/Feb/26"));
    // The newest readings are in view; the Full cells and the RZ1 row in their colours.
    EXPECT_EQ(logic.DataColumnOf(logic.Cols()), store.RecordCount());
    EXPECT_EQ(CellColour(w, 5, 2), qRgb(117, 255, 117) & 0xFFFFFF);
    EXPECT_EQ(CellColour(w, logic.RZ1Row(), 6), qRgb(255, 85, 85) & 0xFFFFFF);
    EXPECT_EQ(CellColour(w, logic.RZ1Row(), 1), qRgb(255, 85, 85) & 0xFFFFFF);

    // End goes to the last reading; a click on its first depth opens the box.
    logic.SetCell(5, 1);
    Key(&w, Qt::Key_End);
    EXPECT_EQ(logic.DataColumn(), store.RecordCount());
    const int screen = logic.DisplayColumn(store.RecordCount());
    const GridSpan& cell = logic.ColSpan(screen);
    const GridSpan& row = logic.RowSpan(5);
    Click(w.Pic_Grid[1], QPoint(cell.Start + 10, row.Start + 5));
    EXPECT_EQ(logic.CurrentRow(), 5);
    ASSERT_TRUE(w.txt_DataEntry->isVisible());
    // Characters that share a code with a moving key are typed, not obeyed.
    w.txt_DataEntry->clear();
    Type(w.txt_DataEntry, QStringLiteral("($"));
    EXPECT_EQ(w.txt_DataEntry->text(), QStringLiteral("($"));
    EXPECT_EQ(logic.CurrentRow(), 5);
    w.txt_DataEntry->selectAll();
    Type(w.txt_DataEntry, QStringLiteral("123"));
    Key(w.txt_DataEntry, Qt::Key_Return);
    EXPECT_THAT(store.Text(store.FirstProbeRow(), store.RecordCount()), StartsWith("123"));
    EXPECT_EQ(logic.CurrentRow(), 5);
    EXPECT_THAT(w.txt_DataEntry->text().toStdString(), StartsWith("123"));
    Save(w, "readings_after_edit.png");
    EXPECT_TRUE(program.Messages().shown.empty());

    // Ctrl+PgDn saves and shows the next site of the bar (sites by name) at its last reading.
    Key(&w, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_THAT(w.windowTitle().toStdString(), HasSubstr("Riverbend Pear Row"));
    EXPECT_EQ(logic.DataColumn(), Store().RecordCount());
    EXPECT_EQ(logic.CurrentRow(), logic.RZ1Row() + 5);
    Save(w, "readings_next_site.png");
    w.close();
}

// Readings > "&Options...": what is saved in the dialog shows in the open
// window as soon as the dialog closes.
TEST_F(ReadingsWindowUser, WhatTheOptionsDialogSavesShowsInTheOpenWindow) {
    Frm_Readings w;
    Open(w);
    RegisterReadingsWindowOpener();
    Frm_ReadingsLogic& logic = w.Logic();
    const int date = Store().DateRow();
    ASSERT_THAT(Store().Text(date, 1), HasSubstr("1/Sep/25"));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<frm_ReadingsOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Cmb_ReadingsDateFormat->setCurrentText(QStringLiteral("d mmm yyyy"));
        dialog->Txt_ColumnWidth[2]->setText(QStringLiteral("90"));
        dialog->chk_ShowPWP->setChecked(true);
        test::Press(*dialog, "Save");
    });
    ChildWindows().Open("frm_ReadingsOptions");
    QApplication::processEvents();
    EXPECT_THAT(Store().Text(date, 1), HasSubstr("1 Sep 2025"));
    EXPECT_EQ(logic.ColSpan(logic.Cols()).Size, 90);
    Save(w, "readings_after_options.png");
    w.close();
}

// Readings > Display > Irrigations: the effective and the delivered rows of
// an irrigation convert by the same factors. Riverbend North Block: 2.2 ha,
// 220 kl applied in 0.1 day, so 22 kl and 0.01 day (14.4 minutes) a mm; its
// irrigation of 5 Feb 2026 is 40 mm effective and 44.4 mm delivered.
TEST_F(ReadingsWindowUser, TheEffectiveAndDeliveredIrrigationsShowInTheChosenUnitsAlike) {
    Frm_Readings w;
    Open(w);
    CVCRData& store = Store();
    long column = 0;
    for (long c = 1; c <= store.RecordCount(); ++c)
        if (store.ColType(c) == 2 && std::fabs(store.ColumnDate(c) - (DateSerial(2026, 2, 5) + 0.5)) < 1e-6) column = c;
    ASSERT_GT(column, 0);
    const int effective = store.FirstProbeRow();
    const int delivered = store.DeliveredRow();
    ASSERT_DOUBLE_EQ(NumberOrZero(store.Value(effective, column)), 40);
    ASSERT_NEAR(NumberOrZero(store.Value(delivered, column)), 44.4, 1e-9);
    const struct {
        int units;
        const char* effective;
        const char* delivered;
    } cases[] = {{1, "880", "977"}, {2, "09:36", "10:39"}, {0, "40", "44"}};
    ReadingsGraphsMenus menus;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        menus.mnu_IrrigationDisplay_Click(c.units);
        QCoreApplication::processEvents();
        EXPECT_EQ(store.Text(effective, column), c.effective);
        EXPECT_EQ(store.Text(delivered, column), c.delivered);
    }
    EXPECT_TRUE(program.Messages().shown.empty());
    w.close();
}

// An irrigation column's gain rows take a typed depth as it is typed: the
// effective and the delivered irrigation keep what the box showed, through
// Update and Save, and the row between them is not scaled from it. Every
// demonstration site whose newest reading is an irrigation.
TEST_F(ReadingsWindowUser, ATypedIrrigationIsStoredAndShownAsTyped) {
    CSites& sites = Seasons().Sites();
    int tried = 0;
    for (long rid = 1; rid <= 12; ++rid) {
        for (int offset : {0, 2}) {  // the effective and the delivered rows
            SCOPED_TRACE(std::to_string(rid) + ":" + std::to_string(offset));
            ASSERT_TRUE(sites.FindRID(rid, false));
            Frm_Readings w;
            Open(w);
            Frm_ReadingsLogic& logic = w.Logic();
            CVCRData& store = Store();
            const long last = store.RecordCount();
            if (store.ColType(last) != 2) {
                w.close();
                break;
            }
            ++tried;
            const int row = 5 + offset;
            const int dataRow = store.FirstProbeRow() + offset;
            logic.SetCell(row, 1);
            Key(&w, Qt::Key_End);
            ASSERT_EQ(logic.DataColumn(), last);
            const GridSpan& cell = logic.ColSpan(logic.DisplayColumn(last));
            Click(w.Pic_Grid[1], QPoint(cell.Start + 10, logic.RowSpan(row).Start + 5));
            ASSERT_EQ(logic.CurrentRow(), row);
            ASSERT_TRUE(w.txt_DataEntry->isVisible());
            w.txt_DataEntry->selectAll();
            Type(w.txt_DataEntry, QStringLiteral("11"));
            Key(w.txt_DataEntry, Qt::Key_Return);
            EXPECT_EQ(store.Text(dataRow, last), "11");
            EXPECT_DOUBLE_EQ(NumberOrZero(store.Value(dataRow, last)), 11);
            logic.Command(2);  // Update
            EXPECT_TRUE(test::Press(w, "Save"));
            QCoreApplication::processEvents();
            EXPECT_EQ(store.Text(dataRow, last), "11");
            EXPECT_DOUBLE_EQ(NumberOrZero(store.Value(dataRow, last)), 11);
            // The row between holds the drainage, a few mm at most, never the typed figure scaled.
            EXPECT_LT(std::fabs(NumberOrZero(store.Value(store.FirstProbeRow() + 1, last))), 50);
            EXPECT_EQ(w.txt_DataEntry->text(), QStringLiteral("11"));
            EXPECT_TRUE(program.Messages().shown.empty());
            w.close();
            // Read back from the season file.
            store.SetLoaded(false);
            ASSERT_TRUE(sites.FindRID(rid, false));
            Frm_Readings again;
            Open(again);
            EXPECT_EQ(Store().Text(dataRow, last), "11");
            again.close();
        }
    }
    EXPECT_GE(tried, 2);
}

// The Find date list's first entry is its heading, "{Seas/Site=1/1}": Home
// and Return in the open list choose it, which moves nothing, and the box
// keeps the current date.
TEST_F(ReadingsWindowUser, TheFindDateHeadingMovesNothing) {
    Frm_Readings w;
    Open(w);
    Frm_ReadingsLogic& logic = w.Logic();
    QComboBox& box = *w.Cmb_GoToDate;
    ASSERT_GT(box.count(), 2);
    ASSERT_THAT(box.itemText(0).toStdString(), StartsWith("{Seas/Site="));
    // Another date chosen first, so the current date is not the last.
    box.setCurrentIndex(box.count() - 2);
    QApplication::processEvents();
    const QString date = box.currentText();
    const long column = logic.DataColumn();
    ASSERT_FALSE(date.startsWith('{'));
    ASSERT_EQ(column, Store().RecordCount() - 1);
    // The list opened, Home and Return in it.
    box.showPopup();
    QApplication::processEvents();
    Key(box.view(), Qt::Key_Home);
    Key(box.view(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FALSE(box.view()->isVisible());
    EXPECT_EQ(box.currentText().toStdString(), date.toStdString());
    EXPECT_EQ(logic.DataColumn(), column);
    EXPECT_EQ(Store().CurrentColumn(), column);
    w.close();
}

// A site saved without its readings table (the user said No to making it):
// its readings say so once, plainly, and work once the table is made.
// The box of a site without its table is in the words of the language file.
TEST_F(ReadingsWindowUser, ASiteWithoutItsTableIsToldInTheLanguageFilesWords) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n21013~3~Nouvelle table\r\n26100~2~Mesures\r\n26125~0~Le site\r\n26126~0~n'a\r\n"
                      "26128~0~pas de table de mesures :\r\n26129~0~dans\r\n26130~0~Creez-la dans l'editeur :\r\n");
    ReLoadLanguage({});
    const SiteTable lost = DropTheTableOfSite2();
    const std::string& table = lost.table;
    const std::string& name = lost.name;
    Frm_Readings w;
    Open(w);
    w.Logic().Command(2);
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_THAT(program.Messages().shown[0].text,
                HasSubstr("Le site " + name + " [2] n'a pas de table de mesures : " + table + " dans "));
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr(".\r\nCreez-la dans l'editeur : \"Nouvelle table\"."));
}

TEST_F(ReadingsWindowUser, ASiteWithoutItsTableSaysHowToMakeItAndWorksOnceMade) {
    const SiteTable lost = DropTheTableOfSite2();
    const std::string& table = lost.table;
    const std::string& name = lost.name;

    Frm_Readings w;
    Open(w);
    Frm_ReadingsLogic& logic = w.Logic();
    logic.Command(2);  // Update
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& told = program.Messages().shown[0].text;
    EXPECT_THAT(told, HasSubstr(name));
    EXPECT_THAT(told, HasSubstr(table));
    EXPECT_THAT(told, HasSubstr("\"Create New Table\""));
    EXPECT_THAT(told, ::testing::Not(HasSubstr("SELECT")));
    EXPECT_THAT(told, ::testing::Not(HasSubstr("Number:")));
    // No bar of the grid it has not drawn lies over the buttons.
    QApplication::processEvents();
    for (QScrollBar* bar : {w.HScroll1, w.VScroll1}) {
        if (!bar->isVisible()) continue;
        for (QPushButton* button : w.cmd_doit) {
            if (!button->isVisible()) continue;
            const QRect at(button->mapTo(&w, QPoint(0, 0)), button->size());
            EXPECT_FALSE(bar->geometry().intersects(at))
                << bar->objectName().toStdString() << " over " << button->text().toStdString();
        }
    }

    ASSERT_TRUE(CreateReadingsTable(table, lost.file, false));
    w.Activate();
    EXPECT_EQ(Store().SiteID(), 2);
    EXPECT_TRUE(Store().Loaded());
    logic.Command(2);
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    w.close();
}

// Sites > "Delete..." of the main window: the open readings window moves to
// another site, and shows none once the season has none left.
TEST_F(ReadingsWindowUser, AfterADeleteTheWindowShowsAnotherSiteOrNone) {
    Frm_Readings w;
    Open(w);
    ASSERT_THAT(w.windowTitle().toStdString(), HasSubstr("Riverbend North Block"));
    CSites& sites = Seasons().Sites();
    const std::string file = sites.RDatabaseName().ToText();
    SeasonSiteMenus menus;
    program.Messages().shown.clear();
    menus.mnu_Sites_Click(4);
    QCoreApplication::processEvents();
    EXPECT_EQ(DCount(file, "*", "SITES", "SITE=1"), 0);
    EXPECT_THAT(w.windowTitle().toStdString(), ::testing::Not(HasSubstr("Riverbend North Block")));
    ASSERT_GT(sites.CurrentRID(), 1);
    EXPECT_THAT(w.windowTitle().toStdString(), HasSubstr(sites.RName()));
    EXPECT_EQ(Store().SiteID(), sites.CurrentRID());

    while (sites.Count() > 0) {
        const long before = sites.Count();
        menus.mnu_Sites_Click(4);
        ASSERT_EQ(sites.Count(), before - 1);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(DCount(file, "*", "SITES"), 0);
    EXPECT_EQ(sites.CurrentRID(), 0);
    // Each delete asked its question, and nothing else was said: no site has no table.
    for (const auto& box : program.Messages().shown) {
        EXPECT_NE(box.text.find("You are about to delete"), std::string::npos) << box.text;
    }
    EXPECT_EQ(w.windowTitle().toStdString(), "No site");
    // Neither grid picture holds anything of the last site.
    for (int g = 0; g < 2; ++g) {
        const QImage& image = w.Pic_Grid[static_cast<std::size_t>(g)]->Image();
        const QRgb first = image.pixel(0, 0);
        int other = 0;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3) other += image.pixel(x, y) != first ? 1 : 0;
        EXPECT_EQ(other, 0) << g;
    }
    w.close();
}

// Opened on a season without sites: no grid is placed, and nothing lies over
// the buttons, "Sites" first among them, the way to make the first site.
TEST_F(ReadingsWindowUser, OnASeasonWithoutSitesEveryButtonCanBePressed) {
    SeasonSiteMenus menus;
    CSites& sites = Seasons().Sites();
    while (sites.Count() > 0) {
        const long before = sites.Count();
        menus.mnu_Sites_Click(4);
        ASSERT_EQ(sites.Count(), before - 1);
    }
    Frm_Readings w;
    Open(w);
    ASSERT_EQ(w.windowTitle().toStdString(), "No site");
    for (QPushButton* b : w.Pic_Controls->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(&w)) continue;
        const QPoint centre = b->mapTo(&w, b->rect().center());
        QWidget* at = w.childAt(centre);
        EXPECT_TRUE(at == b || b->isAncestorOf(at))
            << b->text().toStdString() << " lies under " << (at ? at->objectName().toStdString() : "nothing");
    }
    for (QWidget* port : w.Pic_ViewPort) EXPECT_FALSE(port->isVisible());
    Save(w, "readings-window-no-site.png");
    w.close();
}

// A move draws again only the cell it leaves and the one it reaches; after
// every key both pictures must be as the whole grid's lines drawn again
// leave them: the grid's lines, the thick line after the fixed columns, the
// section lines and the frame mended where the cell left covered them.
TEST_F(ReadingsWindowUser, AnArrowMoveLeavesThePicturesAsTheWholeGridsLinesDo) {
    Frm_Readings w;
    Open(w);
    Frm_ReadingsLogic& logic = w.Logic();
    const long last = Store().RecordCount();
    logic.SetCell(Frm_ReadingsLogic::fi_FirstScrollRow + 1, last);
    logic.PopulateGrid();
    const std::pair<int, int> walk[] = {
        {Qt::Key_Left, 2},
        {Qt::Key_Up, 3},
        {Qt::Key_Right, 2},
        {Qt::Key_Down, 4},
        {Qt::Key_Left, 3},
        {Qt::Key_Down, 30},
        {Qt::Key_Up, 2},
        {Qt::Key_Right, 1},
        // Beside the thick line after the fixed columns, and into them.
        {Qt::Key_Home, 1},
        {Qt::Key_Right, 1},
        {Qt::Key_Left, 3},
        {Qt::Key_Right, 3},
    };
    int step = 0;
    for (const auto& [key, times] : walk) {
        for (int i = 0; i < times; ++i, ++step) {
            Key(&w, key);
            const QImage upper = w.Pic_Grid[0]->Image().copy();
            const QImage lower = w.Pic_Grid[1]->Image().copy();
            logic.PlotSpecials();
            logic.ShowCurrentCell();
            const std::string at = "step " + std::to_string(step) + ": row " + std::to_string(logic.CurrentRow()) +
                                   ", column " + std::to_string(logic.DataColumn());
            ASSERT_EQ(Differences(upper, w.Pic_Grid[0]->Image()), "") << at << " in the fixed rows";
            ASSERT_EQ(Differences(lower, w.Pic_Grid[1]->Image()), "") << at << " in the readings";
        }
    }
    EXPECT_TRUE(program.Messages().shown.empty());
    w.close();
}

TEST_F(ReadingsWindowUser, EveryButtonHasItsShippedCaption) {
    {
        Frm_Readings w;
        w.resize(800, 500);
        w.show();
        for (QPushButton* b : w.findChildren<QPushButton*>())
            EXPECT_THAT(b->text().toStdString(), ::testing::Not(StartsWith("NT"))) << b->objectName().toStdString();
        EXPECT_EQ(w.cmd_doit[0]->text(), QStringLiteral("Sites"));
        EXPECT_EQ(w.cmd_doit[4]->text(), QStringLiteral("Save"));
        w.close();
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ReadingsWindowUser, TheMenusReachTheWindowOnlyWhileItIsOpen) {
    EXPECT_EQ(ReadingsWindowCommands(), nullptr);
    {
        Frm_Readings w;
        w.resize(800, 500);
        w.show();
        ASSERT_NE(ReadingsWindowCommands(), nullptr);
        Key(w.Pic_Grid[1], Qt::Key_Down);
        EXPECT_EQ(ReadingsWindowCommands()->CurrentRow(), w.Logic().CurrentRow());
        w.close();
        EXPECT_EQ(ReadingsWindowCommands(), nullptr);
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The buttons, lists and boxes above the grid lie inside the window and are
// as wide as their texts at the window's smallest size.
TEST_F(ReadingsWindowUser, NothingIsCutOffAtTheSmallestSize) {
    Frm_Readings w;
    w.resize(800, 500);
    w.show();
    QApplication::processEvents();
    w.resize(1, 1);
    QApplication::processEvents();
    ASSERT_EQ(w.size(), w.minimumSize());
    const QRect inside(QPoint(0, 0), w.size());
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(&w)) continue;
        const QRect at(b->mapTo(&w, QPoint(0, 0)), b->size());
        EXPECT_TRUE(inside.contains(at)) << b->objectName().toStdString();
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove('&')))
            << b->objectName().toStdString();
    }
    Save(w, ("readings-window-smallest-x" + std::to_string(static_cast<int>(w.devicePixelRatio())) + ".png").c_str());
    w.close();
}

// Window > Tile gives the readings window half the main window's width: on a
// 1024 or 1280 pixel wide screen it takes that width, its controls inside it
// and each date of the find-date box whole, in English and in French.
TEST_F(ReadingsWindowUser, TiledOnASmallScreenItKeepsItsHalfAndEveryDateFits) {
    struct Case {
        const char* language;
        LocaleProfile profile;
        int width;  // half the screen less the child window's frame
    };
    const Case cases[] = {
        {"English", LocaleProfile{}, 500}, {"French", test::French(), 500}, {"French", test::French(), 630}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " at " + std::to_string(c.width));
        SetLocale(c.profile);
        Frm_Readings w;
        Open(w);
        w.resize(c.width, 400);
        QApplication::processEvents();
        EXPECT_EQ(w.width(), c.width);
        const QRect inside(QPoint(0, 0), w.size());
        for (QWidget* control : w.Pic_Controls->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(&w) || control->objectName() == QLatin1String("lbl_Status")) continue;
            if (control->parentWidget() != w.Pic_Controls) continue;
            EXPECT_TRUE(inside.contains(QRect(control->mapTo(&w, QPoint(0, 0)), control->size())))
                << control->objectName().toStdString();
        }
        QComboBox& box = *w.Cmb_GoToDate;
        ASSERT_GT(box.count(), 2);
        QStyleOptionComboBox option;
        option.initFrom(&box);
        const int room =
            box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width();
        for (int i = 0; i < box.count(); ++i) {
            if (box.itemText(i).startsWith('{')) continue;
            EXPECT_LE(box.fontMetrics().horizontalAdvance(box.itemText(i)), room) << box.itemText(i).toStdString();
        }
        Save(w, (std::string("readings-window-tiled-") + c.language + "-" + std::to_string(c.width) + ".png").c_str());
        w.close();
    }
    SetLocale(LocaleProfile{});
}

// A date typed into the date row as the grid shows dates under one language
// is stored as that day under each language: a French user's "25/févr./26"
// and an English file's "25/Feb/26" read under French. Such a date was
// refused as no date, or stored as day 0.
TEST_F(ReadingsWindowUser, ADateShownUnderOneLanguageIsReadUnderEvery) {
    const test::LocaleRestored restore(LocaleProfile{});
    const double day = DateSerial(2026, 2, 25);
    for (const test::Language& user : test::Languages()) {
        for (const test::Language& shown : test::Languages()) {
            SCOPED_TRACE(std::string(shown.name) + " read under " + user.name);
            SetLocale(shown.profile);
            const QString typed = QString::fromStdString(Format(Variant::Date(day), "d/mmm/yy"));
            SetLocale(user.profile);
            program.Messages().shown.clear();
            Frm_Readings w;
            Open(w);
            Frm_ReadingsLogic& logic = w.Logic();
            CVCRData& store = Store();
            const long last = store.RecordCount();
            const int row = logic.DateRow();
            logic.SetCell(5, 1);
            Key(&w, Qt::Key_End);
            ASSERT_EQ(logic.DataColumn(), last);
            const GridSpan& cell = logic.ColSpan(logic.DisplayColumn(last));
            const std::size_t grid = row > Frm_ReadingsLogic::fi_FixedRows ? 1 : 0;
            Click(w.Pic_Grid[grid], QPoint(cell.Start + 10, logic.RowSpan(row).Start + 5));
            ASSERT_EQ(logic.CurrentRow(), row);
            ASSERT_TRUE(w.txt_DataEntry->isVisible());
            w.txt_DataEntry->selectAll();
            Type(w.txt_DataEntry, typed);
            Key(w.txt_DataEntry, Qt::Key_Return);
            EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
            EXPECT_DOUBLE_EQ(std::trunc(store.Value(store.DateRow(), last).Number()), day);
            SetLocale(user.profile);
            EXPECT_THAT(store.Text(store.DateRow(), last), HasSubstr(Format(Variant::Date(day), "d/mmm/yy")));
            w.close();
            store.SetLoaded(false);
        }
    }
}

// A window wider than the site's columns: the room right of the last column
// keeps the grid's button-face background through an Update, which redraws
// the grid from a cleared picture.
TEST_F(ReadingsWindowUser, TheRoomRightOfTheLastColumnKeepsItsBackgroundAfterUpdate) {
    Frm_Readings w;
    w.popUp = [] {};
    w.resize(4000, 560);
    w.show();
    w.Activate();
    QCoreApplication::processEvents();
    Frm_ReadingsLogic& logic = w.Logic();
    const int past = logic.ColSpan(logic.Cols()).End + 30;
    ASSERT_LT(past, w.Pic_Grid[1]->width()) << "the columns fill the window";
    const QRgb face = w.Pic_Grid[1]->palette().color(QPalette::Button).rgb() & 0xFFFFFF;
    const auto shownPast = [&] {
        const QImage shot = w.grab().toImage();
        const QPoint at = w.Pic_Grid[1]->mapTo(&w, QPoint(past, logic.RowSpan(logic.RZ1Row()).Start + 2));
        return shot.pixel(at) & 0xFFFFFF;
    };
    EXPECT_EQ(shownPast(), face);
    logic.Command(2);  // Update
    QCoreApplication::processEvents();
    EXPECT_EQ(shownPast(), face);
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva

namespace terva {
namespace {

class ReadingsOptionsDialog : public test::ProgramTest {};

TEST_F(ReadingsOptionsDialog, ShowsTheSampleGridAndStoresOnlyOnSave) {
    frm_ReadingsOptions dialog;
    dialog.show();
    // The defaults at the sample's scale: 8 twips a pixel of the grid.
    EXPECT_EQ(dialog.Txt_ColumnWidth[1]->text(), QStringLiteral("72"));
    EXPECT_EQ(dialog.lbl_Colour[1]->text().toInt(), ReadingsOptions::kDefaultColours[1]);
    EXPECT_FALSE(dialog.lbl_Colour[9]->isVisible());
    const QPoint estimate = dialog.lbl_Colour[3]->pos();
    dialog.chk_ShowPWP->setChecked(true);
    EXPECT_TRUE(dialog.lbl_Colour[9]->isVisible());
    EXPECT_EQ(dialog.lbl_Colour[3]->pos(), estimate);
    dialog.Txt_RowHeight[2]->setText(QStringLiteral("abc"));
    EXPECT_EQ(dialog.lbl_Colour[7]->height(), 0);
    dialog.grab().save(QString::fromStdString(test::ArtefactFolder() + "/readings_options.png"));

    // Set Defaults answered Yes, then Cancel: nothing stored.
    program.Messages().answers = {vbYes};
    dialog.Cmd_Doit_Click(3);
    EXPECT_EQ(dialog.Txt_RowHeight[2]->text(), QStringLiteral("18"));
    EXPECT_TRUE(dialog.chk_ShowPWP->isChecked());
    dialog.Cmd_Doit_Click(0);
    EXPECT_FALSE(ReadingsOptionsOf().ShowPWP());

    frm_ReadingsOptions again;
    again.chk_ShowPWP->setChecked(true);
    again.Txt_ColumnWidth[2]->setText(QStringLiteral("60"));
    again.Cmd_Doit_Click(1);
    EXPECT_EQ(GetLocalSetting("READINGS", "ShowPWP", Variant("")).ToText(), "1");
    EXPECT_TRUE(ReadingsOptionsOf().ShowPWP());
    EXPECT_EQ(ReadingsOptionsOf().ColumnWidth(2), "60");
}

// The Set Defaults question is the language file's; No keeps what was typed.
TEST_F(ReadingsOptionsDialog, TheSetDefaultsQuestionReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n26500~2~Readings Options\r\n26546~0~Revenir aux valeurs d'origine\r\n");
    frm_ReadingsOptions dialog;
    dialog.show();
    dialog.Txt_RowHeight[2]->setText(QStringLiteral("30"));
    program.Messages().answers = {vbNo};
    dialog.Cmd_Doit_Click(3);
    ASSERT_EQ(program.Messages().shown.size(), 1u) << program.Messages().shown[0].text;
    EXPECT_EQ(program.Messages().shown[0].text, "Revenir aux valeurs d'origine ?");
    EXPECT_EQ(dialog.Txt_RowHeight[2]->text(), QStringLiteral("30"));
}

// Every caption, box and button shows whole: none lies over another or over
// a sample strip, and all lie inside the dialog, with and without the PWP
// strip.
TEST_F(ReadingsOptionsDialog, NoCaptionOrBoxLiesOverAnother) {
    for (const bool pwp : {false, true}) {
        SCOPED_TRACE(pwp ? "PWP shown" : "PWP hidden");
        frm_ReadingsOptions dialog;
        dialog.chk_ShowPWP->setChecked(pwp);
        dialog.show();
        QApplication::processEvents();
        std::vector<QWidget*> items;
        std::vector<QWidget*> strips;
        for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible()) continue;
            EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->objectName().toStdString();
            // The date sample is a grid cell at its true size: it may cut its date.
            if (w->objectName() == "lbl_Colour" || w == dialog.lbl_ReadingsDateFormat) {
                strips.push_back(w);
                continue;
            }
            if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
            } else if (auto* b = qobject_cast<QPushButton*>(w)) {
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove('&')) + 4)
                    << b->objectName().toStdString();
            }
            items.push_back(w);
        }
        const auto name = [](QWidget* w) {
            const auto* label = qobject_cast<QLabel*>(w);
            return w->objectName().toStdString() + " " + (label ? label->text().toStdString() : std::string());
        };
        for (std::size_t i = 0; i < items.size(); ++i) {
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                EXPECT_FALSE(items[i]->geometry().intersects(items[j]->geometry()))
                    << name(items[i]) << " / " << name(items[j]);
            }
            for (QWidget* strip : strips) {
                EXPECT_FALSE(items[i]->geometry().intersects(strip->geometry()))
                    << name(items[i]) << " / " << name(strip);
            }
        }
        dialog.grab().save(
            QString::fromStdString(test::ArtefactFolder() + "/readings_options_" + (pwp ? "pwp" : "plain") + ".png"));
    }
}

}  // namespace
}  // namespace terva
