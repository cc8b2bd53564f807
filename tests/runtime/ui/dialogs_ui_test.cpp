/*
 * Drives the common dialogs through their Qt implementation and checks what the browse and choose
 * routines hand back, then checks the text control wrapper and the formatted value box. The
 * fixture installs its QtCommonDialogUi before each test and removes it afterwards. A test
 * registers a step first and then calls the routine, which blocks in the dialog until the step,
 * run from the dialog's own event loop, accepts or rejects it. Only then does the test look at the
 * result.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <string>

#include "app/program_objects.h"
#include "base/kernel/errors.h"
#include "options/system_options.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/controls/formatted_text_box.h"
#include "runtime/ui/qt_common_dialog.h"
#include "runtime/ui/qt_text_control.h"
#include "support/test_program.h"
#include "support/ui/file_box.h"

namespace terva {
namespace {

// The input alternates descriptions and patterns. A description that already shows its pattern is
// not given it twice, while "Other" gains "(a?.txt)". Semicolons become the spaces Qt puts between
// patterns, and *.* becomes *, which also matches names without a dot.
TEST(QtNameFiltersTest, DescriptionsShowTheirPatternsOnce) {
    const QStringList filters = QtNameFilters(
        "Season data file (*.mdb)|*.mdb|Farm map (*.kml;*.kmz)|*.kml;*.kmz|Other|a?.txt|All files (*.*)|*.*");
    EXPECT_EQ(filters.join(QLatin1Char('|')).toStdString(),
              "Season data file (*.mdb)|Farm map (*.kml *.kmz)|Other (a?.txt)|All files (*)");
    EXPECT_TRUE(QtNameFilters("").isEmpty());
}

// The Qt dialogs installed and driven the way a user would: each test says
// what to do once the dialog runs.
class QtDialogsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        SetCommonDialogUi(&ui);
        folder = program.Home() + "Shared";
        std::filesystem::create_directories(folder);
        program.WriteFile("Shared/SITE.MDB", "x");
        program.WriteFile("Shared/notes.txt", "x");
    }
    // The ui is a member of the fixture and dies with it, so the installed pointer has to be
    // cleared first.
    void TearDown() override { SetCommonDialogUi(nullptr); }
    // Runs the step on the dialog once it is showing.
    template <typename Step>
    void WhenShown(Step step) {
        // The hook runs before the dialog does, so the step is put on a zero timer and fires once
        // the dialog's event loop turns. The step is captured by value because WhenShown has
        // returned by then.
        ui.beforeShow = [this, step](QDialog* dialog) {
            QTimer::singleShot(0, dialog, [this, dialog, step] {
                // The title is read first, since the step may close the dialog.
                shownTitle = dialog->windowTitle();
                step(dialog);
            });
        };
    }

    QtCommonDialogUi ui;
    std::string folder;
    QString shownTitle;
};

TEST_F(QtDialogsTest, OpenDialogShowsTheFilterAndHandsBackTheChosenFile) {
    QStringList filters;
    WhenShown([&](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(files, nullptr);
        filters = files->nameFilters();
        // The step works on Qt's own widgets, which a native dialog would not offer.
        EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFile);
        test::SaveAs(*files, folder + "/SITE.MDB");
    });
    // The name starts and ends the same, but the dialog returns the full path: the final check
    // shows that the folder was taken off again.
    std::string name = "SITE.MDB";
    ASSERT_TRUE(BrowseSharedFile(0, name, "Season data file", "MDB"));
    EXPECT_EQ(shownTitle, QStringLiteral("Locate Season data file file"));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Season data file (*.mdb)"), QStringLiteral("All files (*)")}));
    EXPECT_EQ(name, "SITE.MDB");  // inside the shared folder: relative to it
}

TEST_F(QtDialogsTest, CancelledDialogLeavesTheControlAlone) {
    WhenShown([](QDialog* d) { d->reject(); });
    QLineEdit edit;
    // The tag holds the extension and the description, the same two values the test above passes
    // as arguments.
    edit.setProperty("Tag", "MDB~Season data file");
    edit.setText(QStringLiteral("ALLSEAS.MDB"));
    QtTextControl control(&edit);
    EXPECT_FALSE(BrowseFileIntoControl(0, control));
    EXPECT_EQ(edit.text(), QStringLiteral("ALLSEAS.MDB"));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(QtDialogsTest, SaveDialogOutsideTheBaseFolderGivesTheFullPath) {
    const std::string other = program.Home() + "elsewhere";
    std::filesystem::create_directories(other);
    WhenShown([&](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
        test::SaveAs(*files, other + "/new.rpt");
    });
    std::string name = "old.rpt";
    // The first argument picks the dialog: 1 saves, where 0 in the tests above opens. The chosen
    // file lies beside the base folder, not in it, so no relative name is made.
    ASSERT_TRUE(BrowseRelativeFile(1, name, "RPT report definition", "RPT", folder));
    EXPECT_EQ(name, other + "/new.rpt");
}

TEST_F(QtDialogsTest, ColourDialogPaintsALabel) {
    WhenShown([](QDialog* d) {
        auto* colours = qobject_cast<QColorDialog*>(d);
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(QColor(255, 0, 0));
        colours->accept();
    });
    QLabel label;
    QtTextControl control(&label);
    ASSERT_TRUE(ChooseColourIntoControl(control));
    // The number keeps red in the lowest byte: 255 + 0*256 + 0*65536 = 255. The css form puts red
    // first, hence #FF0000.
    EXPECT_EQ(label.text(), QStringLiteral("255"));
    EXPECT_EQ(control.BackColor(), 255);
    EXPECT_EQ(label.toolTip(), QStringLiteral("RGB(255,0,0)=#FF0000(css)=255(decimal)"));
}

TEST_F(QtDialogsTest, FolderBrowserHandsBackTheFolder) {
    WhenShown([&](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(files->directory().absolutePath().toStdString(), folder);
        // QFileDialog declares accept as protected, so the call goes through the public one of
        // QDialog; being virtual, it still runs the file dialog's version.
        static_cast<QDialog*>(files)->accept();
    });
    std::string chosen = "Shared";
    ASSERT_TRUE(ChooseFolder(0, chosen, "archive"));
    EXPECT_EQ(shownTitle, QStringLiteral("Choose archive folder"));
    // A relative name went in and the full path comes back, unlike BrowseSharedFile, which gives a
    // name relative to the shared folder.
    EXPECT_EQ(chosen, folder);
}

// --- text controls and the formatted value box ------------------------------------

TEST(QtTextControlTest, KindsOfWidgets) {
    QLineEdit edit;
    QLabel label;
    QWidget other;
    EXPECT_EQ(QtTextControl(&edit).Kind(), TextControlKind::TextBox);
    EXPECT_EQ(QtTextControl(&label).Kind(), TextControlKind::Label);
    EXPECT_EQ(QtTextControl(&other).Kind(), TextControlKind::Other);
    // A control without a widget can be made; the error, number 91, comes when its text is read.
    QtTextControl gone(nullptr);
    try {
        gone.Text();
        FAIL() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), 91);
    }
}

TEST(QtFormattedTextBoxTest, TypingMarksTheBoxAndLeavingConvertsIt) {
    test::TestProgram program;
    QWidget window;
    // The window owns the edit. It is declared before the control, box and link, so these are
    // destroyed first and never outlast the widget they use.
    auto* edit = new QLineEdit(&window);
    QtTextControl control(edit);
    CFTextBox box;
    // The format "2" means two decimals: 3.14159 shows as 3.14, and a typed 2.5 becomes 2.50 on
    // leaving.
    box.Create(control, Variant("2"));
    QtFormattedTextBoxLink link(edit, box);

    box.SetValue(Variant(3.14159));
    EXPECT_EQ(edit->text(), QStringLiteral("3.14"));
    EXPECT_FALSE(box.Dirty());  // text the program puts in does not mark it

    edit->setFocus();
    edit->selectAll();
    edit->insert(QStringLiteral("2.5"));
    emit edit->textEdited(edit->text());
    EXPECT_TRUE(box.Dirty());
    // Sending the event directly runs the conversion without another widget having to take the
    // focus.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit, &out);
    EXPECT_FALSE(box.Dirty());
    EXPECT_DOUBLE_EQ(box.ValueD(), 2.5);
    EXPECT_EQ(edit->text(), QStringLiteral("2.50"));
}

TEST(QtTextControlTest, FormulaTermGoesInAtTheCaretOfAnEditableCombo) {
    test::TestProgram program;
    QtCommonDialogUi ui;
    SetCommonDialogUi(&ui);
    const std::string shared = SystemOptions().FullSharedPath();
    std::filesystem::create_directories(shared);
    program.WriteFile("Shared/site.dwu", "x");
    ui.beforeShow = [&](QDialog* d) {
        // The dialog pointer is copied because the hook's parameter is gone when the timer fires;
        // the rest may be captured by reference, as the dialog runs inside this test.
        QTimer::singleShot(0, d, [&, d] { test::SaveAs(*qobject_cast<QFileDialog*>(d), shared + "/site.dwu"); });
    };
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("GDWU*1.2"));
    // Position 5 is just after "GDWU*", so the term, with a space on each side, lands between that
    // and "1.2".
    combo.lineEdit()->setCursorPosition(5);
    QtTextControl control(&combo);
    BrowseForFormulaTerms("DWU", control);
    EXPECT_EQ(combo.currentText(), QStringLiteral("GDWU* site.dwu 1.2"));
    SetCommonDialogUi(nullptr);
}

}  // namespace
}  // namespace terva
