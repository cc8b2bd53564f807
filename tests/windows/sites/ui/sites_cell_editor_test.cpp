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
#include <memory>
#include <string>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "db/quillon.h"
#include "layouts/screens.h"
#include "seasons/seasons.h"
#include "support/decimal_comma.h"
#include "support/ui/clicks.h"
#include "support/ui/first_start.h"
#include "support/ui/new_season.h"
#include "support/ui/press.h"
#include "windows/child_windows.h"
#include "windows/sites/ui/frm_sites2.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

// The shipped layout's columns of the site's name, Full and next irrigation.
constexpr int kNameColumn = 1;
constexpr int kFullColumn = 5;
constexpr int kNextIrrigationColumn = 7;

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
    int RowOf(long site) {
        const auto& rows = sites->Logic().Rows();
        for (std::size_t r = 1; r < rows.size(); ++r)
            if (rows[r].SiteID == site) return static_cast<int>(r);
        return 0;
    }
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
    // The editor opened on the cell by a click, its text selected to be typed
    // over; null when none opened.
    QPlainTextEdit* EditCell(int row, int column) {
        Click(row, column);
        QPlainTextEdit* box = Editor();
        if (box != nullptr) box->selectAll();
        return box;
    }
    // The shipped sites layout with one column's line made another, read
    // again as a layout change is.
    void ReplaceLayoutLine(const std::string& shipped, const std::string& other) {
        const std::string file = program.Home() + "Reports/SITES.SPT";
        std::string layout = test::ReadFile(file);
        const auto at = layout.find(shipped);
        ASSERT_NE(at, std::string::npos) << shipped;
        layout.replace(at, shipped.size(), other);
        program.WriteFile("Reports/SITES.SPT", layout);
        Screens().ReLoadReports();
        QApplication::processEvents();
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
    QPlainTextEdit* box = EditCell(row, kNameColumn);
    ASSERT_NE(box, nullptr);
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

// A French user, writing a decimal comma and French month names: a soil
// water figure and a date typed into the grid are stored as meant and the
// grid shows them back in the user's own way after a Refresh.
TEST_F(SitesCellEditor, AFigureAndADateTypedInFrenchAreStoredAsMeant) {
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    const LocaleProfile before = Locale();
    LocaleProfile french = before;
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    SetLocale(test::DecimalComma(french, ' '));
    // The next test's profile is the usual one, however this one ends.
    const test::LocaleRestored restore(before);
    // The shipped layout with its Full column open to typing.
    ASSERT_NO_FATAL_FAILURE(ReplaceLayoutLine("Value,FULL, 1.7 ,AMT,Right,GGGG", "Value,FULL, 1.7 ,AMT,Right,GGGGH"));
    const struct {
        int column;
        const char* field;
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {{kFullColumn, "FULL", "250,5", 250.5, "251"},
                 {kNextIrrigationColumn, "SCHEDULEDATE", "3 avril 2026", DateSerial(2026, 4, 3), "3 avril"}};
    const int row = 3;
    const long site = SiteOfRow(row);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        QPlainTextEdit* box = EditCell(row, c.column);
        ASSERT_NE(box, nullptr) << "no editor";
        test::TypeKeys(*box, QString::fromUtf8(c.typed));
        test::PressKey(*box, Qt::Key_Return);
        EXPECT_NEAR(DLookUp(SeasonFile(), c.field, "SITES", "SITE=" + std::to_string(site)).Number(), c.stored, 1e-9);
        ASSERT_TRUE(test::Press(*sites, "Refresh"));
        EXPECT_EQ(Shown(row, c.column), c.shown);
    }
    ExpectNoErrorReports();
}

// Boxes that, as a modal box does, take the keyboard while they show and
// give it back when answered.
class FocusTakingMessages : public IMessageUi {
public:
    explicit FocusTakingMessages(QWidget& takes) : takes_(takes) {}
    int ShowMessage(std::string_view text, int, std::string_view) override {
        shown.emplace_back(text);
        QWidget* had = QApplication::focusWidget();
        takes_.setFocus();
        QApplication::processEvents();
        if (had != nullptr) had->setFocus();
        QApplication::processEvents();
        return vbOK;
    }
    int MousePointer() const override { return vbDefault; }
    void SetMousePointer(int) override {}
    std::vector<std::string> shown;

private:
    QWidget& takes_;
};

// A name longer than the site's field is refused with a box; as a modal box
// does, it takes the keyboard from the editor while it shows. The editor
// stays open on the text typed, as it was before the box, for the user to
// shorten: it closed, the text lost, as if the box had been a click away.
TEST_F(SitesCellEditor, ARefusedSaveLeavesTheEditorOpenOnTheTextTyped) {
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    const int row = 3;
    const long site = SiteOfRow(row);
    const std::string before = Stored(site, "NAME");
    auto boxes = std::make_unique<FocusTakingMessages>(*sites->Cmd_DoIt[5]);
    FocusTakingMessages& told = *boxes;
    Program().SetUi(std::move(boxes));
    messages_ = nullptr;
    QPlainTextEdit* box = EditCell(row, kNameColumn);
    ASSERT_NE(box, nullptr);
    const QString typed(120, 'x');
    test::TypeKeys(*box, typed);
    test::PressKey(*box, Qt::Key_Return);
    EXPECT_EQ(told.shown.size(), 1u) << "the refusal is told once";
    EXPECT_EQ(Editor(), box) << "the editor closed";
    EXPECT_EQ(box->toPlainText(), typed);
    EXPECT_EQ(Stored(site, "NAME"), before);
    // Shortened, it saves.
    box->selectAll();
    test::TypeKeys(*box, "Pear Row");
    test::PressKey(*box, Qt::Key_Return);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Stored(site, "NAME"), "Pear Row");
    EXPECT_EQ(told.shown.size(), 1u);
    auto walk = std::make_unique<WalkMessages>();
    messages_ = walk.get();
    Program().SetUi(std::move(walk));
}

// The grid reloaded under an open editor, as a menu key's command run from
// it reloads every window: with a site before it gone, the edit goes to the
// site it was typed for and shows on that site's row. It went to the site
// the reload put on the editor's row.
TEST_F(SitesCellEditor, AnEditOpenAsTheGridReloadsGoesToItsOwnSite) {
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    const int row = 3;
    const long site = SiteOfRow(row);
    QPlainTextEdit* box = EditCell(row, kNameColumn);
    ASSERT_NE(box, nullptr);
    test::TypeKeys(*box, "Pear Row East");
    // Another window takes the first site out; the reload moves every row up.
    ASSERT_TRUE(DoActionQuery("DELETE FROM SITES WHERE SITE=" + std::to_string(SiteOfRow(1)), SeasonFile()));
    sites->Logic().MyRefresh("a site deleted elsewhere");
    QApplication::processEvents();
    const long nowOnTheRow = SiteOfRow(row);
    ASSERT_NE(nowOnTheRow, site) << "the reload kept the order";
    const std::string other = Stored(nowOnTheRow, "NAME");
    if (QPlainTextEdit* open = Editor()) test::PressKey(*open, Qt::Key_Return);
    EXPECT_EQ(Stored(site, "NAME"), "Pear Row East");
    EXPECT_EQ(Stored(nowOnTheRow, "NAME"), other);
    EXPECT_EQ(Shown(RowOf(site), kNameColumn), "Pear Row East");
    EXPECT_EQ(Editor(), nullptr);
    ExpectNoErrorReports();
}

// Another season made current under an open editor: the edit belongs to a
// site of the season left, so it is dropped, as Escape drops it, and
// nothing of the new season changes. Return then wrote into whatever stood
// on the row, or failed on a row the new season does not have.
TEST_F(SitesCellEditor, AnEditOpenAsAnotherSeasonIsChosenIsDropped) {
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    const long demo = Seasons().RID();
    const long empty = test::MakeEmptySeasonCurrent("Next year");
    ASSERT_GT(empty, 0);
    // Its sites have the numbers of the season before, as a copied season's do.
    const std::string nextYear = Seasons().RDatabaseNameFull();
    for (int n = 1; n <= 40; ++n)
        ASSERT_TRUE(DoActionQuery(
            "INSERT INTO SITES (SITE, NAME) VALUES (" + std::to_string(n) + ", 'Block " + std::to_string(n) + "')",
            nextYear));
    ASSERT_TRUE(Seasons().FindRidAndSynchronise(demo, "test"));
    main.MdiArea()->setActiveSubWindow(FrameOf(sites));
    QApplication::processEvents();
    const int row = 3;
    const long site = SiteOfRow(row);
    const std::string before = Stored(site, "NAME");
    QPlainTextEdit* box = EditCell(row, kNameColumn);
    ASSERT_NE(box, nullptr);
    test::TypeKeys(*box, "Pear Row East");
    ASSERT_TRUE(Seasons().FindRidAndSynchronise(empty, "test"));
    QApplication::processEvents();
    if (QPlainTextEdit* open = Editor()) test::PressKey(*open, Qt::Key_Return);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Stored(site, "NAME"), before);
    EXPECT_EQ(DLookUp(nextYear, "NAME", "SITES", "SITE=" + std::to_string(site)).ToText(),
              "Block " + std::to_string(site));
    EXPECT_EQ(Seasons().RID(), empty);
    ExpectNoErrorReports();
}

// The window closed with an edit still open in the cell editor: the edit is
// saved as leaving the box saves it, and a refused one keeps the window
// open on the editor and its text. The edit was dropped without a word.
TEST_F(SitesCellEditor, ClosingTheWindowSavesAnOpenEditOrStaysOnARefusedOne) {
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    const int row = 3;
    const long site = SiteOfRow(row);
    const std::string before = Stored(site, "NAME");
    const struct {
        QString typed;
        bool closes;
        std::string stored;
    } cases[] = {{QString(120, 'x'), false, before}, {"Pear Row East", true, "Pear Row East"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QPlainTextEdit* box = Editor();
        if (box == nullptr) {
            Click(row, kNameColumn);
            box = Editor();
        }
        ASSERT_NE(box, nullptr);
        box->selectAll();
        test::TypeKeys(*box, c.typed);
        FrameOf(sites)->close();
        QApplication::processEvents();
        EXPECT_EQ(Stored(site, "NAME"), c.stored);
        if (c.closes) {
            EXPECT_EQ(LoadedSitesWindow(), nullptr) << "the window stayed open";
        } else {
            ASSERT_NE(LoadedSitesWindow(), nullptr) << "the window closed";
            EXPECT_EQ(Editor(), box) << "the editor closed";
            EXPECT_EQ(box->toPlainText(), c.typed);
        }
    }
}

// A click on another site's cell whose focus change is refused by the save
// (a name too long) leaves the editor over its own cell with its text, and
// its site the current one; the click had made the other site current and
// opened the editor on it, the text typed lost.
TEST_F(SitesCellEditor, AClickElsewhereThatTheSaveRefusesKeepsTheEditAndItsSite) {
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    const int row = 3;
    const long site = SiteOfRow(row);
    const std::string before = Stored(site, "NAME");
    const std::string other = Stored(SiteOfRow(6), "NAME");
    QPlainTextEdit* box = EditCell(row, kNameColumn);
    ASSERT_NE(box, nullptr);
    const QString typed(120, 'x');
    test::TypeKeys(*box, typed);
    Click(6, kNameColumn);
    EXPECT_EQ(Editor(), box);
    EXPECT_EQ(box->toPlainText(), typed);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
    EXPECT_EQ(Grid().currentIndex().row(), row);
    EXPECT_EQ(Stored(site, "NAME"), before);
    box->selectAll();
    test::TypeKeys(*box, "Pear Row");
    test::PressKey(*box, Qt::Key_Return);
    EXPECT_EQ(Stored(site, "NAME"), "Pear Row");
    EXPECT_EQ(Stored(SiteOfRow(6), "NAME"), other);
}

// A date cleared in the grid is left with no date, as the site editor
// leaves one, and the next irrigation also loses its hand-set mark: day 0
// was written, shown as 30 Dec 1899 once the grid was read again.
TEST_F(SitesCellEditor, AClearedDateIsStoredAsNoDate) {
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no keyboard focus on this platform";
    // The shipped layout with its Refill column made one of the season's start.
    ASSERT_NO_FATAL_FAILURE(
        ReplaceLayoutLine("Value,REFILL, 1.7 ,AMT,Right,GGGG", "Value,SEASONSTART, 1.7 ,d mmm yyyy,Right,GGGGH"));
    constexpr int kStartColumn = 6;
    const struct {
        int column;
        const char* field;
    } cases[] = {{kStartColumn, "SEASONSTART"}, {kNextIrrigationColumn, "SCHEDULEDATE"}};
    const int row = 3;
    const long site = SiteOfRow(row);
    CSites& store = Seasons().Sites();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        for (const QString& typed : {QString("3 Apr 2026"), QString()}) {
            QPlainTextEdit* box = EditCell(row, c.column);
            ASSERT_NE(box, nullptr) << "no editor";
            if (typed.isEmpty()) {
                test::PressKey(*box, Qt::Key_Delete);
            } else {
                test::TypeKeys(*box, typed);
            }
            test::PressKey(*box, Qt::Key_Return);
            if (!typed.isEmpty()) {
                ASSERT_EQ(DLookUp(SeasonFile(), c.field, "SITES", "SITE=" + std::to_string(site)).Number(),
                          DateSerial(2026, 4, 3));
            }
        }
        const Variant stored = DLookUp(SeasonFile(), c.field, "SITES", "SITE=" + std::to_string(site));
        EXPECT_TRUE(stored.IsNull()) << stored.ToText();
        EXPECT_EQ(Shown(row, c.column), "");
        ASSERT_TRUE(test::Press(*sites, "Refresh"));
        EXPECT_EQ(Shown(row, c.column), "");
    }
    ASSERT_TRUE(store.FindRID(site, false));
    EXPECT_EQ(store.SiteOption(SiteOptScheduleDateManual), 0);
    ExpectNoErrorReports();
}

// A date field holding day 0 (an earlier build wrote it for a cleared date)
// or the missing mark shows no date, as a date box shows it; a date column
// of a layout formula the same. It showed "30 Dec 1899" or a day of 1812.
TEST_F(SitesCellEditor, ADateOfDayZeroOrMissingShowsNoDate) {
    constexpr int kStartColumn = 6;
    ASSERT_NO_FATAL_FAILURE(
        ReplaceLayoutLine("Value,REFILL, 1.7 ,AMT,Right,GGGG", "Value,SEASONSTART, 1.7 ,d mmm yyyy,Right,GGGG"));
    const int row = 3;
    const long site = SiteOfRow(row);
    const struct {
        const char* stored;
        const char* start;
        const char* next;
    } cases[] = {{"0", "", ""}, {"-32000", "", ""}, {"46115", "3 Apr 2026", "3 Apr"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(DoActionQuery(std::string("UPDATE SITES SET SEASONSTART = ") + c.stored +
                                      ", SCHEDULEDATE = " + c.stored + " WHERE SITE = " + std::to_string(site),
                                  SeasonFile()));
        ASSERT_TRUE(test::Press(*sites, "Refresh"));
        EXPECT_EQ(Shown(row, kStartColumn), c.start);
        EXPECT_EQ(Shown(row, kNextIrrigationColumn), c.next);
    }
    ExpectNoErrorReports();
}

}  // namespace
}  // namespace terva
