/*
 * Drives the system options window as a user would and checks what reaches the settings. A test
 * stores settings or sets hooks first, then makes the window, finds controls by object name,
 * changes them and clicks OK or Cancel. The outcome is read back through the settings store, the
 * options objects and the window's own state. The order matters: stored values must be in place
 * before the window is made, and hooks before OK is clicked, because that click runs the database
 * checks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <filesystem>
#include <tuple>
#include <vector>

#include "app/program_objects.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "options/ui/frm_owner_details.h"
#include "options/ui/frm_system_options_window.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "support/test_program.h"
#include "support/ui/when_shown.h"

namespace terva {
namespace {

class SystemOptionsWindowTest : public test::ProgramTest {
protected:
    // Searches the whole tree below w, so controls on any tab are reached; both the name and the
    // type T must match. A control not found is reported by name.
    template <typename T>
    T* Find(QWidget& w, const char* name) {
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The default "unset" lets a test tell a key that was never written from one stored empty.
    std::string Local(const char* section, const char* key) { return GetLocalSetting(section, key, "unset").ToText(); }
};

TEST_F(SystemOptionsWindowTest, ShowsTheStoredValues) {
    SaveLocalSetting("GENERAL", "SharedFolder", "/srv/shared");
    SaveLocalSetting("GraphsTime", "FieldListItems", "ITEMS2.TXT");
    SaveLocalSetting("GENERAL", "RestoreWindows", "0");
    SaveLocalSetting("GENERAL", "SitesDblClick", "0");
    SaveLocalSetting("General", "FontCreate", "1");
    SaveLocalSetting("GENERAL", "ListBoxNavigationSort", "2");
    SaveLocalSetting("GENERAL", "Graphs_TraceLog", "4");
    SystemOptions().Initialise();
    frm_SystemOptionsWindow w;
    EXPECT_EQ(Find<QLineEdit>(w, "txt_SharedFolder")->text(), "/srv/shared");
    // Nothing was stored for this one, so the default shows; the same holds for the calibrations
    // file and the navigation check box below.
    EXPECT_EQ(Find<QLineEdit>(w, "txt_ReportsFolder")->text(), "Reports");
    EXPECT_EQ(Find<QLineEdit>(w, "txt_FieldListItems")->text(), "ITEMS2.TXT");
    EXPECT_EQ(Find<QLineEdit>(w, "txt_CalibrationsFile")->text().toStdString(), program.Home() + "VQLOCAL.MDB");
    EXPECT_FALSE(Find<QCheckBox>(w, "chk_RestoreWindows")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(w, "chk_NavigationSynchronise")->isChecked());
    // The digit ending a radio button's name is the stored value it stands for: "0" selects
    // opt_SitesDblClick0.
    EXPECT_TRUE(Find<QRadioButton>(w, "opt_SitesDblClick0")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(w, "opt_FontCreate1")->isChecked());
    EXPECT_EQ(Find<QComboBox>(w, "cmb_ListBoxNavigationSort")->currentIndex(), 2);
    // The suffix picks the trace log, while the chosen item is its level, as cmb_TraceLevel_3 at
    // index 6 is saved as TraceLog(3) == 6 in the next test.
    auto* graphs = Find<QComboBox>(w, "cmb_TraceLevel_4");
    EXPECT_EQ(graphs->count(), 8);
    EXPECT_EQ(graphs->currentText(), "+Details");
    EXPECT_FALSE(Find<QGroupBox>(w, "Frame_DragDropRight")->isEnabled());
}

TEST_F(SystemOptionsWindowTest, OkSavesOnlyWhatWasChanged) {
    frm_SystemOptionsWindow w;
    Find<QLineEdit>(w, "txt_SharedFolder")->setText("Common");
    Find<QLineEdit>(w, "txt_SpecificReport2")->setText("IRR2.RPT");
    Find<QCheckBox>(w, "chk_ReloadStuff")->setChecked(true);
    Find<QRadioButton>(w, "opt_FontCreate0")->setChecked(true);
    Find<QComboBox>(w, "cmb_TraceLevel_3")->setCurrentIndex(6);
    Find<QPushButton>(w, "cmd_OK")->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(Local("GENERAL", "SharedFolder"), "Common");
    EXPECT_EQ(SystemOptions().SpecificReport(2), "IRR2.RPT");
    EXPECT_TRUE(SystemOptions().ReloadStuff("test"));
    EXPECT_EQ(SystemOptions().FontCreate(), 0);
    EXPECT_EQ(SystemOptions().TraceLog(3), 6);
    // Untouched values are not written.
    EXPECT_EQ(Local("GENERAL", "TextEditor"), "unset");
    EXPECT_EQ(Local("GENERAL", "RestoreWindows"), "unset");
    // The shared settings file follows the new shared folder.
    EXPECT_EQ(GOptions().SharedINIFile(), program.Home() + "Common/ZUDADORUZUV.INI");
}

TEST_F(SystemOptionsWindowTest, CancelSavesNothing) {
    frm_SystemOptionsWindow w;
    Find<QLineEdit>(w, "txt_TextEditor")->setText("vi");
    Find<QCheckBox>(w, "chk_AutoSaveToReadings")->setChecked(true);
    Find<QPushButton>(w, "cmd_Cancel")->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(Local("GENERAL", "TextEditor"), "unset");
    EXPECT_EQ(SystemOptions().AutoSaveToReadings(), 0);
}

// The owner details the support mail and the reports read: shown as stored
// from the Trace tab's "Owner details...", OK writing only the lines typed
// into, Cancel none; a shared file that cannot be written is said and keeps
// the window open on what was typed.
TEST_F(SystemOptionsWindowTest, OwnerDetailsShowTheStoredLinesAndOkWritesThoseChanged) {
    struct Case {
        const char* name;
        bool sharedFolder;
        const char* button;
        bool written;
    };
    // The case without a shared folder has to run first: the folder made for a later case stays
    // for the rest of the test.
    const Case cases[] = {
        {"no shared folder", false, "cmd_OK", false},
        {"OK", true, "cmd_OK", true},
        {"Cancel", true, "cmd_Cancel", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sharedFolder) {
            std::filesystem::create_directories(program.Home() + "Shared");
            // Run once the folder exists and before the shared settings are saved, so that the
            // options take the folder up.
            GOptions().Initialise();
            SaveSharedSetting("User", "Owner1", "");
            SaveSharedSetting("User", "Owner16", "");
            SaveSharedSetting("User", "Owner3", "Kowhai Consultants");
        }
        program.Messages().shown.clear();
        frm_SystemOptionsWindow w;
        w.show();
        QString shownCompany;
        bool shown = false, openAfterOK = false;
        // Set up before the click below, which does not return while the details window is open as
        // a modal dialog. The first function gives null until that window is the active one.
        test::WhenShown([] { return qobject_cast<frm_OwnerDetails*>(QApplication::activeModalWidget()); },
                        [&](QWidget& window) {
                            auto& details = static_cast<frm_OwnerDetails&>(window);
                            shown = true;
                            shownCompany = details.Line(3)->text();
                            details.Line(1)->setText("Ana Ruiz");
                            details.Line(16)->setText("ana@example.com");
                            Find<QPushButton>(details, c.button)->click();
                            openAfterOK = details.isVisible();
                            // A window that refused OK has to be closed here, or the click that
                            // opened it would never return and the test would hang.
                            if (openAfterOK) Find<QPushButton>(details, "cmd_Cancel")->click();
                        });
        Find<QPushButton>(w, "cmd_OwnerDetails")->click();
        ASSERT_TRUE(shown);
        // Only the case without a shared folder leaves the window open after its button, and only
        // that case shows a message.
        EXPECT_EQ(openAfterOK, !c.sharedFolder);
        EXPECT_EQ(program.Messages().shown.empty(), c.sharedFolder);
        EXPECT_EQ(Owner(1), c.written ? "Ana Ruiz" : "");
        EXPECT_EQ(Owner(16), c.written ? "ana@example.com" : "");
        if (!c.sharedFolder) continue;
        EXPECT_EQ(shownCompany, "Kowhai Consultants");
        EXPECT_EQ(Owner(3), "Kowhai Consultants");
        // A line left as it was is not written into every PC's shared file.
        EXPECT_EQ(GetSharedSetting("User", "Owner5", "unset"), "unset");
    }
}

TEST_F(SystemOptionsWindowTest, ChangedDatabasesAreCheckedThenEverySeasonFile) {
    // One list for all three hooks, so their order is checked along with their arguments: a letter
    // for the hook, then its numbers, with 0 filling in where a hook takes only one.
    std::vector<std::tuple<char, int, int>> calls;
    auto& h = SystemOptions().hooks;
    h.checkCalibrationsTable = [&](int mode) {
        calls.emplace_back('c', mode, 0);
        return true;
    };
    h.checkGroupsTables = [&](int level) {
        calls.emplace_back('g', level, 0);
        return true;
    };
    IProgessHost* host = nullptr;
    h.checkAllSiteMDB = [&](IProgessHost* p, int check, int message) {
        host = p;
        calls.emplace_back('a', check, message);
    };
    const std::string existing = program.WriteFile("G.MDB", "x");
    {
        frm_SystemOptionsWindow w;
        Find<QLineEdit>(w, "txt_CalibrationsFile")->setText(QString::fromStdString(program.Home() + "NEW.MDB"));
        Find<QLineEdit>(w, "txt_GroupsFile")->setText(QString::fromStdString(existing));
        Find<QPushButton>(w, "cmd_OK")->click();
        // Compared while the window still exists, and after a cast, since the base part of an
        // object may lie at another address than the object itself.
        EXPECT_EQ(host, static_cast<IProgessHost*>(&w));
    }
    EXPECT_EQ(calls, (std::vector<std::tuple<char, int, int>>{{'c', 4, 0}, {'g', 1, 0}, {'a', 2, 1}}));
    // Typed as a full path under the program's home, stored as the bare file name.
    EXPECT_EQ(Local("GENERAL", "CalibrationsMDBfile"), "NEW.MDB");

    calls.clear();
    frm_SystemOptionsWindow w;
    Find<QCheckBox>(w, "chk_DataFolderOption")->setChecked(true);
    Find<QPushButton>(w, "cmd_OK")->click();
    // With both database names left alone neither of their checks runs; the site check comes
    // alone, its last argument now 0 instead of 1.
    EXPECT_EQ(calls, (std::vector<std::tuple<char, int, int>>{{'a', 2, 0}}));
}

// A calibrations file that cannot be opened or made (its check has said why)
// is not taken: the file in use stays, and the window stays open on the name
// typed, so it can be put right. It used to close with the bad name saved.
TEST_F(SystemOptionsWindowTest, ADatabaseThatCannotBeMadeKeepsTheFileInUseAndTheWindowOpen) {
    std::vector<int> modes;
    bool opens = false;
    // The hook captures opens by reference, so setting it to true later changes the answer for the
    // same window without a new hook.
    SystemOptions().hooks.checkCalibrationsTable = [&](int mode) {
        modes.push_back(mode);
        return opens;
    };
    frm_SystemOptionsWindow w;
    w.show();
    w.Tabs()->setCurrentIndex(0);
    auto* box = Find<QLineEdit>(w, "txt_CalibrationsFile");
    Find<QLineEdit>(w, "txt_TextEditor")->setText("gedit");
    box->setText("/nonexistent/CAL.MDB");
    Find<QPushButton>(w, "cmd_OK")->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Tabs()->tabText(w.Tabs()->currentIndex()), "Databases");
    EXPECT_EQ(box->text(), "/nonexistent/CAL.MDB");
    EXPECT_EQ(GetLocalSetting("GENERAL", "CalibrationsMDBfile", "VQLOCAL.MDB").ToText(), "VQLOCAL.MDB");
    // The refusal holds back the database name only: the editor changed by the same click is
    // saved, though the window stays open.
    EXPECT_EQ(Local("GENERAL", "TextEditor"), "gedit");

    opens = true;
    box->setText(QString::fromStdString(program.Home() + "CAL.MDB"));
    Find<QPushButton>(w, "cmd_OK")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Local("GENERAL", "CalibrationsMDBfile"), "CAL.MDB");
    // One check for each OK, the refused and the accepted one.
    EXPECT_EQ(modes, (std::vector<int>{4, 4}));
}

TEST_F(SystemOptionsWindowTest, BadStoredNumbersShowTheirDefaultsWithoutACrash) {
    SaveLocalSetting("GENERAL", "SitesDblClick", "99999");
    SaveLocalSetting("GENERAL", "ListBoxNavigationSort", "7");
    SaveLocalSetting("GENERAL", "RestoreWindows", "abc");
    frm_SystemOptionsWindow w;
    // No button stands for 99999, so button 1 is selected.
    EXPECT_TRUE(Find<QRadioButton>(w, "opt_SitesDblClick1")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(w, "chk_RestoreWindows")->isChecked());
    // Nothing changed by the user: nothing is written back.
    Find<QPushButton>(w, "cmd_OK")->click();
    // Button 1 is shown while 99999 is stored, yet OK leaves the store alone: a value counts as
    // changed against what the window first showed, not against the stored text.
    EXPECT_EQ(Local("GENERAL", "SitesDblClick"), "99999");
    EXPECT_EQ(Local("GENERAL", "ListBoxNavigationSort"), "7");
}

}  // namespace
}  // namespace terva
