// The layout editor on the demonstration season: a column moved down, a
// heading typed, and the closing question.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "base/paths/program_folders.h"
#include "base/paths/program_home.h"

#include "base/kernel/message_box.h"
#include "base/vb/locale_profile.h"
#include "layouts/op_codes.h"
#include "layouts/screens.h"
#include "layouts/ui/frm_edit_spt.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/units/code_tables.h"
#include "support/decimal_comma.h"
#include "support/recording_opener.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"
#include "windows/sites/sites_window.h"

namespace terva {
namespace {

// A file in the reports folder the program uses.
void WriteReportsFile(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(ReportsFolder());
    std::ofstream(ReportsFolder() + "/" + name, std::ios::binary) << text;
}

class FrmEditSPTTest : public test::ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program.Home() + "Shared");
        std::filesystem::create_directories(program.Home() + "Reports");
        ASSERT_TRUE(test::UseDemoSeason(program));
        // The program folder's code files, as the first start installs them.
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        LoadAlignCodes();
        WriteReportsFile("main.spt",
                         " 1 ,0,REPORTTITLE,Main, 0 \r\n"
                         " 1 ,0,FIXEDCOLUMN, 2 \r\n"
                         " 1 ,1,Value,DEF, 1 ,,,,Deficit\r\n"
                         " 1 ,2,Text,SITENAME, 2 ,,,,Site\r\n"
                         " 1 ,3,Value,RZ1, 1 ,,,,Root|zone\r\n"
                         " 1 ,4,Value,RZ2, 1 ,,,,Second\r\n");
        Screens().ReLoadReports();
    }
    static std::vector<std::string> Rows(QListWidget* list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
        return rows;
    }
};

TEST_F(FrmEditSPTTest, MovingTheThirdColumnDownAndClosingWithChanges) {
    Frm_EditSPT window;
    window.SetCurrent("Main", 3);
    window.resize(720, 480);
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(Rows(window.Lst_Items), (std::vector<std::string>{"Deficit", "Site", "Root|zone", "Second"}));
    EXPECT_EQ(window.Lst_Items->currentRow(), 2);
    EXPECT_FALSE(window.Cmd_DoCommand[9]->isEnabled());

    test::Press(window, "Down");
    EXPECT_EQ(Rows(window.Lst_Items), (std::vector<std::string>{"Deficit", "Site", "Second", "Root|zone"}));
    EXPECT_EQ(window.Lst_Items->currentRow(), 3);
    EXPECT_FALSE(window.Cmd_DoCommand[8]->isEnabled());
    EXPECT_TRUE(window.Cmd_DoCommand[7]->isEnabled());
    EXPECT_TRUE(window.Cmd_DoCommand[9]->isEnabled());

    window.Txt_Heading->setFocus();
    window.Txt_Heading->setPlainText("Root\nzone 1");
    EXPECT_EQ(window.Lst_Items->item(3)->text(), "Root|zone 1");
    QApplication::processEvents();
    const QImage image = window.grab().toImage();
    image.save(QString::fromStdString(test::ArtefactFolder() + "/edit-spt.png"));
    image.save("/tmp/edit-spt.png");

    program.Messages().answers = {vbCancel};
    test::Press(window, "Close");
    EXPECT_TRUE(window.isVisible());
    program.Messages().answers = {vbNo};
    test::Press(window, "Close");
    EXPECT_FALSE(window.isVisible());
}

// Help, as button and as Help > Topic, opens the layouts' page of the help
// address; it showed a box reading "ScreenLayoutHelp".
TEST_F(FrmEditSPTTest, HelpOpensTheLayoutsPage) {
    const test::RecordingOpener opener(program);
    SaveLocalSetting("GENERAL", "AppURL", "http://127.0.0.1:8080\\docs");
    SetConnectionProbe([](std::string& state) {
        state = "LAN";
        return true;
    });
    Frm_EditSPT window;
    window.SetCurrent("Main", 3);
    window.show();
    QApplication::processEvents();
    const test::RecordingOpener::Start page{"http://127.0.0.1:8080/docs/screenlayout/index.htm"};
    test::Press(window, "Help");
    EXPECT_EQ(opener.Starts(1), std::vector<test::RecordingOpener::Start>{page});
    opener.Clear();
    QAction* topic = nullptr;
    for (QAction* a : window.findChildren<QAction*>(QStringLiteral("mnu_Help")))
        if (a->text() == "&Topic") topic = a;
    ASSERT_NE(topic, nullptr);
    topic->trigger();
    EXPECT_EQ(opener.Starts(1), std::vector<test::RecordingOpener::Start>{page});
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    SetConnectionProbe(nullptr);
}

TEST_F(FrmEditSPTTest, TheMenusGiveTheCommandsAndOpenChoosesANewFile) {
    Frm_EditSPT window;
    window.SetCurrent("Main", 3);
    window.show();
    QApplication::processEvents();
    QMenuBar* bar = window.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Layout", "&Column", "&Help"}));
    const auto item = [&](const char* array, int index) -> QAction* {
        for (QAction* a : window.findChildren<QAction*>(QString::fromLatin1(array))) {
            if (a->property("Index").toInt() == index) return a;
        }
        return nullptr;
    };
    ASSERT_NE(item("mnu_File", 4), nullptr);
    EXPECT_EQ(item("mnu_File", 4)->text(), "&Close");
    // File > Open asks with the dialog for a new file, New with the open dialog.
    std::vector<int> modes;
    window.Logic().chooseFile = [&](int mode, const std::string&) -> std::optional<std::string> {
        modes.push_back(mode);
        return std::nullopt;
    };
    item("mnu_File", 1)->trigger();
    item("mnu_File", 0)->trigger();
    EXPECT_EQ(modes, (std::vector<int>{1, 0}));
    // Column > Delete takes the current column away, as the button does.
    program.Messages().answers = {vbYes};
    item("mnu_Column", 1)->trigger();
    EXPECT_EQ(Rows(window.Lst_Items), (std::vector<std::string>{"Deficit", "Site", "Second"}));
    program.Messages().answers = {vbNo};
    item("mnu_File", 4)->trigger();
    EXPECT_FALSE(window.isVisible());
}

// Save writes the edited layout's file once: Save again, by the menu, and
// the closing after it leave the file as the first Save wrote it.
TEST_F(FrmEditSPTTest, SavingTwiceWritesTheFileAsSavingOnce) {
    Frm_EditSPT window;
    window.SetCurrent("Main", 2);
    window.show();
    QApplication::processEvents();
    window.Txt_Item[1]->setText("The site");
    emit window.Txt_Item[1]->textEdited("The site");
    ASSERT_TRUE(window.Cmd_DoCommand[9]->isEnabled());
    test::Press(window, "Save");
    const auto file = [] {
        std::ifstream in(ReportsFolder() + "/main.spt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string once = file();
    EXPECT_NE(once.find("The site"), std::string::npos) << once;
    EXPECT_FALSE(window.Cmd_DoCommand[9]->isEnabled());
    for (QAction* a : window.findChildren<QAction*>("mnu_File"))
        if (a->property("Index").toInt() == 2) a->trigger();
    test::Press(window, "Close");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(file(), once);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

// Changes refused on closing, by Close or the close box, are not kept: the
// editor shown again, and the store, hold the layout as its file does.
TEST_F(FrmEditSPTTest, ChangesRefusedOnClosingAreDropped) {
    const auto file = [] {
        std::ifstream in(ReportsFolder() + "/main.spt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = file();
    for (const bool closeBox : {false, true}) {
        Frm_EditSPT window;
        window.SetCurrent("Main", 2);
        window.show();
        QApplication::processEvents();
        window.Txt_Item[4]->setText("Plan A");
        emit window.Txt_Item[4]->textEdited("Plan A");
        window.Txt_Item[1]->setText("The site");
        emit window.Txt_Item[1]->textEdited("The site");
        ASSERT_EQ(window.Lst_Layouts->currentItem()->text(), "Plan A");
        program.Messages().answers = {vbNo};
        if (closeBox) {
            window.close();
        } else {
            test::Press(window, "Close");
        }
        EXPECT_FALSE(window.isVisible()) << closeBox;
        EXPECT_EQ(file(), before) << closeBox;
        EXPECT_FALSE(Screens().Dirty()) << closeBox;

        window.SetCurrent("Main", 2);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(window.Lst_Layouts->currentItem()->text(), "Main") << closeBox;
        const std::vector<std::string> rows = Rows(window.Lst_Layouts);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "Plan A"), 0) << closeBox;
        EXPECT_EQ(window.Txt_Item[4]->text(), "Main") << closeBox;
        EXPECT_EQ(window.Txt_Item[1]->text(), "") << closeBox;
        window.hide();
    }
    ASSERT_EQ(program.Messages().shown.size(), 2U) << program.Messages().shown.back().text;
}

// A colour picked for a shown column is the layout's at once: the box shows
// it, its tip describes it and Save comes on; with no column shown nothing
// is stored.
TEST_F(FrmEditSPTTest, APickedColourIsStoredInTheLayoutAndMarksItChanged) {
    test::ScriptedDialogs dialogs;
    Frm_EditSPT window;
    window.SetCurrent("Main", 1);
    window.show();
    QApplication::processEvents();
    QAbstractButton* lowWater = nullptr;
    for (QPushButton* b : window.findChildren<QPushButton*>("Cmd_GetColour"))
        if (b->property("Index").toInt() == 1) lowWater = b;
    ASSERT_NE(lowWater, nullptr);
    ASSERT_FALSE(window.Cmd_DoCommand[9]->isEnabled());

    test::DialogAnswer red;
    red.color = 0x0000FF;
    dialogs.answers = {red};
    lowWater->click();
    EXPECT_EQ(window.lbl_Colour[1]->text(), "255");
    EXPECT_FALSE(window.lbl_Colour[1]->toolTip().isEmpty());
    EXPECT_TRUE(window.Cmd_DoCommand[9]->isEnabled());
    ASSERT_TRUE(Screens().FindCurrentLayout("Main"));
    EXPECT_EQ(Screens().Colour(1), 0x0000FF);

    // A new layout has no column to store into.
    window.Logic().inputBox = [](const std::string&, const std::string&) { return std::optional<std::string>("Bare"); };
    window.Cmd_DoCommand[1]->click();  // the layouts' New
    ASSERT_EQ(window.Lst_Items->count(), 0);
    test::DialogAnswer green;
    green.color = 0x00FF00;
    dialogs.answers = {green};
    lowWater->click();
    EXPECT_EQ(window.lbl_Colour[1]->text(), QString::number(0x00FF00));
    ASSERT_TRUE(Screens().FindCurrentLayout("Bare"));
    EXPECT_NE(Screens().Colour(1), 0x00FF00);
    program.Messages().answers = {vbNo};
    window.reject();
}

// Under a decimal comma the width and row height show with it and keep
// their decimals through an edit of another field and when typed.
TEST_F(FrmEditSPTTest, UnderADecimalCommaSizesKeepTheirDecimals) {
    const LocaleProfile english = Locale();
    SetLocale(test::DecimalComma(english));
    ASSERT_TRUE(Screens().FindCurrentLayout("Main"));
    Screens().SetCurrentItem(1);
    Screens().SetColumnWidth(1.5f);
    Screens().SetRowHeight(0.45f);
    Frm_EditSPT window;
    window.SetCurrent("Main", 1);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.Txt_Item[2]->text(), "1,50");
    EXPECT_EQ(window.Txt_Item[3]->text(), "0,45");
    const auto type = [&](int box, const char* text) {
        window.Txt_Item[static_cast<std::size_t>(box)]->setText(text);
        emit window.Txt_Item[static_cast<std::size_t>(box)]->textEdited(text);
    };
    type(1, "Today's deficit");
    Screens().SetCurrentItem(1);
    EXPECT_FLOAT_EQ(Screens().ColumnWidth(), 1.5f) << "an edit of the comment cut the width";
    EXPECT_FLOAT_EQ(Screens().RowHeight(), 0.45f) << "an edit of the comment cut the row height";
    type(2, "2,25");
    type(3, "0,6");
    Screens().SetCurrentItem(1);
    EXPECT_FLOAT_EQ(Screens().ColumnWidth(), 2.25f);
    EXPECT_FLOAT_EQ(Screens().RowHeight(), 0.6f);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    program.Messages().answers = {vbNo};
    window.reject();
    SetLocale(english);
}

// With the decimal point, a width typed with a lone comma is read as the
// other typed figures are, and a width that is no number is refused.
TEST_F(FrmEditSPTTest, ATypedWidthIsReadAsTheOtherTypedFiguresAre) {
    Frm_EditSPT window;
    window.SetCurrent("Main", 1);
    window.show();
    QApplication::processEvents();
    struct Case {
        const char* typed;
        float stored;
        bool refused;
    };
    for (const Case& c : {Case{"6,5", 6.5f, false}, Case{"2.75", 2.75f, false}, Case{"wide", 2.75f, true}}) {
        program.Messages().shown.clear();
        window.Txt_Item[2]->setText(c.typed);
        emit window.Txt_Item[2]->textEdited(c.typed);
        Screens().SetCurrentItem(1);
        EXPECT_FLOAT_EQ(Screens().ColumnWidth(), c.stored) << c.typed;
        EXPECT_EQ(program.Shown("Width must be a number"), c.refused) << c.typed;
    }
    program.Messages().answers = {vbNo};
    window.reject();
}

// Asked for from a window that stays on top (the schedule options), the
// editor stands over that window, not under it with the main window.
TEST_F(FrmEditSPTTest, TheEditorOpensOverTheWindowItWasAskedFrom) {
    QWidget main;
    main.show();
    QDialog asking;
    asking.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    asking.show();
    QApplication::setActiveWindow(&asking);
    ASSERT_EQ(QApplication::activeWindow(), &asking);
    RegisterLayoutEditor(&main);
    ASSERT_NE(LayoutEditor(), nullptr);
    QWidget* over = nullptr;
    std::string shown;
    QTimer::singleShot(0, [&] {
        if (auto* editor = qobject_cast<Frm_EditSPT*>(QApplication::activeModalWidget())) {
            over = editor->parentWidget();
            shown = editor->Lst_Items->currentItem() ? editor->Lst_Items->currentItem()->text().toStdString() : "";
            program.Messages().answers = {vbNo};
            editor->reject();
        }
    });
    LayoutEditor()->SetCurrent("Main", 2);
    LayoutEditor()->ShowModal();
    RegisterLayoutEditor(nullptr);
    EXPECT_EQ(over, &asking);
    EXPECT_EQ(shown, "Site");
}

}  // namespace
}  // namespace terva
