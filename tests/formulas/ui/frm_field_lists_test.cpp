// The field lists window driven by the keyboard: a name typed over the
// shown list renames it when the box is left, and an arrow key that goes on
// to the next list lands there with the rename kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <sys/stat.h>

#include <cstdlib>

#include "base/paths/program_home.h"
#include "formulas/ui/frm_field_lists.h"
#include "layouts/field_lists.h"
#include "support/test_program.h"
#include "support/ui/clicks.h"
#include "support/ui/press.h"

namespace terva {
namespace {

class FieldListsByKeyboard : public test::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        ReadFieldListNames("ID,Name\r\n1,\"Roots\"\r\n2,\"Surface\"\r\n");
        ReadFieldListItems(
            "ListID,FieldName,gStyle,ScaleMax,ScaleMin,gType\r\n"
            "1,\"RZ1\",0,\"\",\"\",0\r\n2,\"S1\",0,\"\",\"\",0\r\n2,\"S2\",0,\"\",\"\",0\r\n");
    }
    static QStringList Shown(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    }
    static void TypeName(QComboBox* combo, const QString& name) {
        combo->setFocus();
        combo->lineEdit()->selectAll();
        test::TypeKeys(*combo, name);
    }
};

TEST_F(FieldListsByKeyboard, ANameTypedThenDownGoesToTheNextListWithTheRenameKept) {
    Frm_FieldLists window([] { return true; });
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(window.lbl_CurrentList->text(), "1");
    TypeName(window.cmb_ListNames, "Deep");
    test::PressKey(*window.cmb_ListNames, Qt::Key_Down);

    EXPECT_EQ(FieldListName(1), "Deep");
    EXPECT_EQ(FieldListName(2), "Surface");
    EXPECT_EQ(window.cmb_ListNames->currentText(), "Surface");
    EXPECT_EQ(window.lbl_CurrentList->text(), "2");
    EXPECT_EQ(Shown(window.lst_ListItems), (QStringList{"S1", "S2"}));
}

TEST_F(FieldListsByKeyboard, ANameTypedThenLeftRenamesTheShownList) {
    Frm_FieldLists window([] { return true; });
    window.show();
    QApplication::processEvents();
    TypeName(window.cmb_ListNames, "Deep");
    window.lst_Fields->setFocus();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(window.cmb_ListNames, &out);
    QApplication::processEvents();

    EXPECT_EQ(FieldListName(1), "Deep");
    EXPECT_EQ(window.cmb_ListNames->currentText(), "Deep");
    EXPECT_EQ(window.lbl_CurrentList->text(), "1");
    EXPECT_EQ(Shown(window.lst_ListItems), (QStringList{"RZ1"}));
}

// "Edit" opens the field lists' own items file in the shared folder, with
// the lists as the window holds them, and what the user types there is
// what the window shows and Close keeps; it opened a file of that name in
// the program folder, none the lists are read from, and Close wrote the
// lists held before over an edit of the real one.
TEST_F(FieldListsByKeyboard, EditOpensTheItemsFileAndCloseKeepsWhatWasTyped) {
    // The editor adds a line for list 1 and ends.
    const std::string editor = program.WriteFile(
        "editor.sh", "#!/bin/sh\necho \"$1\" > \"$0.out\"\nprintf '1,\"RZ2\",0,\"\",\"\",0\\r\\n' >> \"$1\"\n");
    ::chmod(editor.c_str(), 0755);
    const char* before = std::getenv("VISUAL");
    const std::string kept = before ? before : "";
    ::setenv("VISUAL", editor.c_str(), 1);
    Frm_FieldLists window([] { return true; });
    window.show();
    QApplication::processEvents();
    test::Press(window, "New");
    ASSERT_EQ(window.lbl_CurrentList->text(), "3");
    window.cmb_ListNames->setCurrentIndex(0);
    window.cmb_ListNames->activated(0);
    ASSERT_EQ(window.lbl_CurrentList->text(), "1");
    test::Press(window, "Edit");
    if (before)
        ::setenv("VISUAL", kept.c_str(), 1);
    else
        ::unsetenv("VISUAL");

    EXPECT_EQ(test::ReadFile(editor + ".out"), program.Home() + "Shared/FITEMS.TXT\n");
    EXPECT_EQ(window.lbl_CurrentList->text(), "1");
    EXPECT_EQ(Shown(window.lst_ListItems), (QStringList{"RZ1", "RZ2"}));
    EXPECT_EQ(window.cmb_ListNames->count(), 3) << "the list made before Edit is kept";
    test::Press(window, "Close");
    const std::string items = test::ReadFile(program.Home() + "Shared/FITEMS.TXT");
    EXPECT_NE(items.find("\"RZ2\""), std::string::npos) << items;
    EXPECT_NE(test::ReadFile(program.Home() + "Shared/FLISTS.TXT").find("List3"), std::string::npos);
}

}  // namespace
}  // namespace terva
