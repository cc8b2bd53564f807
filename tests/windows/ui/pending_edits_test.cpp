// What a user typed and has not stored yet, when another action comes after
// it: the window's own close, the program's end, another site made current
// elsewhere, a run started in another window. Nothing typed is lost without
// a word, and nothing lands on another site.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/paths/file_paths.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "editors/comments/ui/frm_comments.h"
#include "graphs/ui/frm_edit_gpt_file.h"
#include "intake/import/ui/frm_import.h"
#include "options/system_options.h"
#include "readings/site_readings_store.h"
#include "readings/ui/frm_update.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/system/closing.h"
#include "schedule/ui/frm_schedule.h"
#include "schedule/ui/frm_schedule_options.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/ui/clicks.h"
#include "support/ui/first_start.h"
#include "support/ui/press.h"
#include "support/ui/typed_entries.h"
#include "windows/child_windows.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/sites/ui/frm_sites2.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <fstream>

namespace terva::pending_edits {
namespace {

class PendingEdits : public FirstStartTest {
protected:
    // The first probe depth of the site's Full typed into and left open: no
    // Return, no move. An update leaves the Full as typed.
    void TypeWithoutStoring(Frm_Readings& w, const std::string& text) {
        Frm_ReadingsLogic& logic = w.Logic();
        column = -2;
        logic.SetCell(logic.DateRow() + 1, column);
        logic.ShowCurrentCell();
        ASSERT_TRUE(w.txt_DataEntry->isVisible());
        w.txt_DataEntry->selectAll();
        test::TypeKeys(*w.txt_DataEntry, QString::fromStdString(text));
        ASSERT_TRUE(logic.CellDirty());
    }
    double Stored() {
        CVCRData& store = test::CurrentSiteStore();
        return std::stod(store.Text(store.FirstProbeRow(), static_cast<int>(column)));
    }
    // A soil water far from the one stored; the store keeps it as a count,
    // so it reads back within a millimetre.
    static std::string OtherThan(double stored) { return stored < 30 ? "40" : "20"; }
    long column = 0;
};

// A row of the sites grid that is not the current site's.
int AnotherSitesRow(frm_Sites2& sites) {
    QTableView* grid = sites.MSHFlexGrid_Sites;
    for (int r = 1; r < grid->model()->rowCount(); ++r) {
        if (r != grid->currentIndex().row() &&
            grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(r, 1))))
            return r;
    }
    return -1;
}

// The readings grid's open cell, then each action a user may take next: the
// number typed is the site's when its readings are next read, after the
// save question's Yes.
TEST_F(PendingEdits, AReadingsCellTypedAndLeftOpenIsSavedByWhatComesNext) {
    struct Case {
        const char* action;
        std::function<void(MDIForm_Terva&, Frm_Readings*&)> act;
    };
    const Case cases[] = {
        {"the window's X",
         [](MDIForm_Terva& main, Frm_Readings*& readings) {
             FrameNamed(main, window_names::kReadings)->close();
             QApplication::processEvents();
             QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             EXPECT_EQ(FrameNamed(main, window_names::kReadings, true), nullptr);
             readings = nullptr;
         }},
        {"another site clicked in the sites window",
         [](MDIForm_Terva& main, Frm_Readings*&) {
             auto* sites = OpenChild<frm_Sites2>(main);
             ASSERT_NE(sites, nullptr);
             QTableView* grid = sites->MSHFlexGrid_Sites;
             const int r = AnotherSitesRow(*sites);
             ASSERT_GE(r, 1);
             const long before = Seasons().Sites().CurrentRID();
             test::ClickAt(grid->viewport(), grid->visualRect(grid->model()->index(r, 1)).center());
             QApplication::processEvents();
             EXPECT_NE(Seasons().Sites().CurrentRID(), before);
         }},
        {"Probe > Update over every site",
         [](MDIForm_Terva& main, Frm_Readings*&) {
             frm_Update update(&main);
             update.show();
             QApplication::processEvents();
             update.Opt_WhichSite->button(0)->click();
             update.Cmd_DoIt[1]->click();
             QApplication::processEvents();
             EXPECT_TRUE(update.Logic().LastRun().started);
             update.close();
         }},
    };
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites, window_names::kReadings});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        OpenWindows({window_names::kReadings});
        auto* readings = OpenChild<Frm_Readings>(main);
        ASSERT_NE(readings, nullptr);
        const long site = Seasons().Sites().CurrentRID();
        const double before = Stored();
        const std::string typed = OtherThan(before);
        TypeWithoutStoring(*readings, typed);
        messages_->agree = true;
        c.act(main, readings);
        messages_->agree = false;
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(site, "TEST"));
        EXPECT_NEAR(Stored(), std::stod(typed), 1.0) << "was " << before;
    }
    ExpectNoErrorReports();
    main.close();
}

// The program's end with a cell typed and open: the number is in the site's
// readings at the next start.
TEST_F(PendingEdits, AReadingsCellLeftOpenAtTheProgramsEndIsThereAtTheNextStart) {
    long site = 0;
    std::string typed;
    {
        MDIForm_Terva main;
        StartOnTheScreen(main, {window_names::kReadings});
        auto* readings = OpenChild<Frm_Readings>(main);
        ASSERT_NE(readings, nullptr);
        site = Seasons().Sites().CurrentRID();
        typed = OtherThan(Stored());
        TypeWithoutStoring(*readings, typed);
        messages_->agree = true;
        main.close();
        QApplication::processEvents();
        messages_->agree = false;
    }
    SetClosing(false);
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(site, "TEST"));
    EXPECT_NEAR(Stored(), std::stod(typed), 1.0);
    ExpectNoErrorReports();
    main.close();
}

// A text that does not read, left open: the window's X says why and keeps
// the window and the text for the user to mend or drop with Esc.
TEST_F(PendingEdits, AReadingsCellThatDoesNotReadKeepsTheWindowOpenAtItsX) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kReadings});
    auto* readings = OpenChild<Frm_Readings>(main);
    ASSERT_NE(readings, nullptr);
    TypeWithoutStoring(*readings, "4x");
    const std::size_t boxes = messages_->boxes.size();
    FrameNamed(main, window_names::kReadings)->close();
    QApplication::processEvents();
    ASSERT_EQ(FrameNamed(main, window_names::kReadings, true), readings->parentWidget());
    EXPECT_GT(messages_->boxes.size(), boxes) << "closed without a word";
    EXPECT_EQ(readings->txt_DataEntry->text().toStdString(), "4x");
    EXPECT_TRUE(readings->txt_DataEntry->isVisible());
    test::SendKey(*readings->txt_DataEntry, Qt::Key_Escape);
    FrameNamed(main, window_names::kReadings)->close();
    QApplication::processEvents();
    EXPECT_EQ(FrameNamed(main, window_names::kReadings, true), nullptr);
    main.close();
}

// The schedule options' season end typed, then the window left each way a
// user leaves it: each keeps the date, as the close box always did.
TEST_F(PendingEdits, AScheduleOptionTypedIsSavedByEachWayOutOfTheWindow) {
    const std::pair<const char*, std::function<void(frm_ScheduleOptions&)>> ways[] = {
        {"the close box", [](frm_ScheduleOptions& w) { w.close(); }},
        {"Esc", [](frm_ScheduleOptions& w) { test::SendKey(*w.Txt_Date[1], Qt::Key_Escape); }},
        {"Close", [](frm_ScheduleOptions& w) { w.Cmd_Close->click(); }},
    };
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSchedule});
    auto* schedule = OpenChild<frm_Schedule>(main);
    ASSERT_NE(schedule, nullptr);
    double end = DateSerial(2027, 6, 30);
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        test::Press(*schedule, "Options");
        frm_ScheduleOptions& options = schedule->Options();
        ASSERT_TRUE(options.isVisible());
        end += 1;
        options.Txt_Date[1]->setFocus();
        options.Txt_Date[1]->selectAll();
        test::TypeKeys(*options.Txt_Date[1], QString::fromStdString(FormatDateTime(end, "d mmm yyyy")));
        leave(options);
        QApplication::processEvents();
        EXPECT_FALSE(options.isVisible());
        EXPECT_EQ(UpdateSettings().SeasonEndDate(), end);
    }
    ExpectNoErrorReports();
    main.close();
}

// The import window's definition edited and not saved, then another site
// chosen in the readings window: the window asks before it follows, and a
// Yes writes the edit to the definition it was made in.
TEST_F(PendingEdits, AnImportDefinitionEditedIsAskedAboutBeforeTheWindowFollowsAnotherSite) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kReadings});
    std::filesystem::create_directories(SystemOptions().FullSharedPath());
    std::ofstream(SharedFullPath("station.ipt"), std::ios::binary)
        << "DELIMIT~0~,\r\nLATEST~0~1\r\nSAMEDAY~0\r\nFREQ1~0~24:00~FreqUnits~00:00\r\nWHERE~\r\n"
           "ARRAYID~~Col0\r\nDATATYPE~3~1~Col1~Col2\r\nPOSTGAIN~0\r\nDATELIMIT~0\r\n"
           "O1~1~DATE~DATE~0~~G~0~0\r\nO2~1~1~TYPE~0~~G~0~0\r\n";
    Seasons().Sites().SetImportDefinition("station.ipt");
    auto* import = ShowChild<Frm_Import>(main, "Frm_Import");
    auto* readings = OpenChild<Frm_Readings>(main);
    ASSERT_TRUE(import && readings);
    const int site = readings->Cmb_ParentOD->currentIndex();
    const QString definition = import->Cmb_IPTFile->currentText();
    ASSERT_FALSE(definition.isEmpty());
    const QString first = import->txt_FirstDataLine->text() == "7" ? "8" : "7";
    test::TypeInto(import->txt_FirstDataLine, first);
    ASSERT_TRUE(import->Lbl_Editstatus->isVisible());
    const auto choose = [&](int pick) {
        QComboBox& box = *readings->Cmb_ParentOD;
        box.setCurrentIndex(pick);
        emit box.activated(pick);
        QApplication::processEvents();
    };
    const std::size_t boxes = messages_->boxes.size();
    messages_->agree = true;
    choose(site == 0 ? 1 : 0);
    messages_->agree = false;
    bool asked = false;
    for (std::size_t b = boxes; b < messages_->boxes.size(); ++b)
        asked |= messages_->boxes[b].text.rfind("Save changes to: ", 0) == 0;
    EXPECT_TRUE(asked) << "the edit was dropped without a word";
    std::ifstream in(SharedFullPath("station.ipt"), std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("DATATYPE~" + first.toStdString() + "~"), std::string::npos) << saved;
    EXPECT_FALSE(import->Lbl_Editstatus->isVisible());
    choose(site);
    ASSERT_EQ(import->Cmb_IPTFile->currentText(), definition);
    EXPECT_EQ(import->txt_FirstDataLine->text(), first);
    ExpectNoErrorReports();
    main.close();
}

// A graph report's item moved in the report editor and the program ended
// with no Close pressed there: the editor left open with the box just typed,
// or closed from its title bar, which writes no file. The next start shows
// the item where it was put.
TEST_F(PendingEdits, AGraphReportEditedIsThereAtTheNextStartWithoutTheEditorsClose) {
    const std::pair<const char*, bool> ways[] = {{"the editor left open", false}, {"its title bar's close", true}};
    for (const auto& [way, closedFirst] : ways) {
        SCOPED_TRACE(way);
        std::string moved;
        {
            MDIForm_Terva main;
            StartOnTheScreen(main);
            frm_EditGPTFile* editor = frm_EditGPTFile::ShowAndBringToFront(&main);
            ASSERT_NE(editor, nullptr);
            ASSERT_GT(editor->Lst_Reports->count(), 0);
            editor->Lst_Reports->setCurrentRow(0);
            ASSERT_GT(editor->Lst_Items->count(), 0);
            editor->Lst_Items->setCurrentRow(0);
            QLineEdit& x1 = *editor->Txt_Item[0];
            moved = x1.text() == "7" ? "8" : "7";
            x1.setFocus();
            x1.selectAll();
            test::TypeKeys(x1, QString::fromStdString(moved));
            if (closedFirst) {
                editor->close();
                QApplication::processEvents();
            }
            main.close();
            QApplication::processEvents();
        }
        SetClosing(false);
        MDIForm_Terva main;
        StartOnTheScreen(main);
        frm_EditGPTFile* editor = frm_EditGPTFile::ShowAndBringToFront(&main);
        ASSERT_NE(editor, nullptr);
        editor->Lst_Reports->setCurrentRow(0);
        editor->Lst_Items->setCurrentRow(0);
        EXPECT_EQ(editor->Txt_Item[0]->text().toStdString(), moved);
        ExpectNoErrorReports();
        editor->close();
        main.close();
        QApplication::processEvents();
        SetClosing(false);
    }
}

// The frame's window menu closes it with the desktop's close key, which is
// Ctrl+F4 under some desktops and only Ctrl+W under others: taken away, the
// frame is as the latter show it.
void WithoutTheFramesOwnCloseKey(QMdiSubWindow& frame) {
    for (QAction* a : frame.findChildren<QAction*>()) {
        QList<QKeySequence> keys = a->shortcuts();
        keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_F4));
        a->setShortcuts(keys);
    }
}

// Ctrl+F4 closes the active child window as its close box does: one with
// nothing pending goes at once; the comments window with a comment typed
// asks about it first; the readings window with a cell that does not read
// says so and stays open with the text kept.
TEST_F(PendingEdits, CtrlF4ClosesTheActiveChildAsItsCloseBoxDoes) {
    struct Case {
        const char* window;
        const char* asked;  // how the box shown begins; null for none
        bool closes;
        std::function<void(MDIForm_Terva&)> pend;
    };
    const Case cases[] = {
        {window_names::kSites, nullptr, true, [](MDIForm_Terva&) {}},
        {window_names::kComments, "Save changes: Comment", true,
         [](MDIForm_Terva& main) {
             auto* comments = OpenChild<frm_Comments>(main);
             ASSERT_NE(comments, nullptr);
             comments->txt_Edit->setFocus();
             test::TypeKeys(*comments->txt_Edit, QStringLiteral(" checked the drippers"));
         }},
        {window_names::kReadings, nullptr, false,
         [this](MDIForm_Terva& main) {
             auto* readings = OpenChild<Frm_Readings>(main);
             ASSERT_NE(readings, nullptr);
             TypeWithoutStoring(*readings, "4x");
         }},
    };
    MDIForm_Terva main;
    StartOnTheScreen(main);
    if (!TakesTheKeyboard(main)) GTEST_SKIP() << "no window takes the keyboard here";
    // With the frame's own Ctrl+F4 and without it: closed once either way.
    for (const bool framesOwnKey : {true, false}) {
        SCOPED_TRACE(framesOwnKey ? "the frame's own Ctrl+F4 there" : "no Ctrl+F4 of the frame's own");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.window);
            OpenWindows({c.window});
            QMdiSubWindow* frame = FrameNamed(main, c.window, true);
            ASSERT_NE(frame, nullptr);
            main.MdiArea()->setActiveSubWindow(frame);
            if (!framesOwnKey) WithoutTheFramesOwnCloseKey(*frame);
            c.pend(main);
            QApplication::processEvents();
            ASSERT_EQ(main.MdiArea()->activeSubWindow(), frame);
            const std::size_t boxes = messages_->boxes.size();
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : frame->widget();
            qt_sendShortcutOverrideEvent(focus, 0, Qt::Key_F4, Qt::ControlModifier, QString(), false, 1);
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (c.closes) {
                EXPECT_EQ(FrameNamed(main, c.window, true), nullptr) << "still open after Ctrl+F4";
            } else {
                EXPECT_EQ(FrameNamed(main, c.window, true), frame) << "closed over what it could not keep";
                EXPECT_EQ(OpenChild<Frm_Readings>(main)->txt_DataEntry->text().toStdString(), "4x");
            }
            if (c.asked != nullptr) {
                ASSERT_EQ(messages_->boxes.size(), boxes + 1);
                EXPECT_EQ(messages_->boxes.back().text.rfind(c.asked, 0), 0u) << messages_->boxes.back().text;
            } else if (c.closes) {
                EXPECT_EQ(messages_->boxes.size(), boxes) << messages_->boxes.back().text;
            } else {
                EXPECT_EQ(messages_->boxes.size(), boxes + 1) << "kept open without a word, or said twice";
            }
        }
    }
    // The readings window's text dropped with Esc, Ctrl+F4 closes it too.
    auto* readings = OpenChild<Frm_Readings>(main);
    ASSERT_NE(readings, nullptr);
    test::SendKey(*readings->txt_DataEntry, Qt::Key_Escape);
    WithoutTheFramesOwnCloseKey(*FrameNamed(main, window_names::kReadings, true));
    qt_sendShortcutOverrideEvent(readings, 0, Qt::Key_F4, Qt::ControlModifier, QString(), false, 1);
    QApplication::processEvents();
    EXPECT_EQ(FrameNamed(main, window_names::kReadings, true), nullptr);
    ExpectNoErrorReports();
    main.close();
}

}  // namespace
}  // namespace terva::pending_edits
