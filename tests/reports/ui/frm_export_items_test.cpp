// A new user edits a shipped report definition on the demonstration season:
// adds a Detail text item, moves it into the columns, saves, reopens; the
// controls follow the chosen section and item; the column headers' place is
// chosen with the columns and kept in the file; the class lists offer the
// style sheet's classes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>

#include "base/paths/program_home.h"
#include "draw/printer_keeper.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/ui/designer_fixture.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"

namespace terva {
namespace {

class ExportEditing : public test::DesignerTest {
protected:
    static void ChooseSection(frm_Export& w, const QString& caption) {
        const auto found = w.Lst_Sections->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        w.Lst_Sections->setCurrentItem(found.front());
    }
    static QStringList Items(frm_Export& w) {
        QStringList texts;
        for (int n = 0; n < w.Lst_Items->count(); ++n) texts << w.Lst_Items->item(n)->text();
        return texts;
    }
    static QStringList Entries(QComboBox& combo) {
        QStringList texts;
        for (int n = 0; n < combo.count(); ++n) texts << combo.itemText(n);
        return texts;
    }
    static QColor At(QWidget& window, QWidget& control) {
        const QImage image = window.grab().toImage();
        const QPoint centre = control.mapTo(&window, control.rect().center()) * window.devicePixelRatio();
        return image.pixelColor(centre);
    }
};

TEST_F(ExportEditing, ANewDetailItemMovedIntoTheColumnsIsSavedAndReadBack) {
    const std::string file = program.Home() + "Reports/Soil water.rpt";
    {
        frm_Export w;
        w.Logic().SetUserDefinitionFile("Soil water");
        w.resize(1100, 700);
        w.show();
        QApplication::processEvents();
        ASSERT_EQ(w.windowTitle().toStdString(), "Export: " + file);
        ASSERT_EQ(w.Lst_Sections->count(), 10);
        const QStringList columns = Items(w);
        ASSERT_EQ(columns.size(), 3);
        EXPECT_EQ(w.Lst_Items->currentRow(), 0);
        EXPECT_TRUE(w.txt_Edit[3]->isVisible());
        EXPECT_FALSE(w.Logic().IsDirty());

        ChooseSection(w, "Detail");
        const QStringList detail = Items(w);
        test::Press(w, "New");
        EXPECT_EQ(Items(w).size(), detail.size() + 1);
        EXPECT_EQ(w.Lst_Items->currentItem()->text(), "New");
        EXPECT_EQ(static_cast<QPlainTextEdit*>(w.txt_Edit[2])->toPlainText(), "New");
        EXPECT_TRUE(w.Logic().IsDirty());
        EXPECT_TRUE(w.mnu_File[2]->isEnabled());
        // The marker shows white while there are unsaved changes.
        EXPECT_EQ(At(w, *w.Lbl_Dirty), QColor(Qt::white));

        static_cast<QPlainTextEdit*>(w.txt_Edit[2])->setPlainText("Deficit");
        static_cast<QLineEdit*>(w.txt_Edit[3])->setText("DEFICIT");
        // Down to the last Detail entry, then into the columns.
        while (w.Lst_Items->currentRow() < w.Lst_Items->count() - 1) w.Cmd_EditCommand[3]->click();
        test::Press(w, "Move the item down (Ctrl+Down)");
        EXPECT_EQ(w.Lst_Sections->currentItem()->text(), "Columns");
        EXPECT_EQ(Items(w), QStringList{"Deficit"} + columns);
        EXPECT_EQ(w.Lst_Items->currentRow(), 0);

        w.SSTab1->setCurrentIndex(0);
        QApplication::processEvents();
        const QImage image = w.grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/frm_Export_items.png"));
        EXPECT_GT(test::DarkPixels(image, image.rect()), 500);
        // The item list shows its entries where the user looks for them (the
        // second row: the chosen first shows light text on the highlight).
        const QRect row = w.Lst_Items->visualItemRect(w.Lst_Items->item(1));
        const QRect listed(w.Lst_Items->viewport()->mapTo(&w, row.topLeft()) * w.devicePixelRatio(),
                           row.size() * w.devicePixelRatio());
        EXPECT_GT(test::DarkPixels(image, listed), 10);

        w.mnu_File[2]->trigger();
        EXPECT_FALSE(w.Logic().IsDirty());
        w.close();
    }
    frm_Export again;
    again.Logic().SetUserDefinitionFile("Soil water");
    again.show();
    QApplication::processEvents();
    ASSERT_EQ(again.Lst_Items->count(), 4);
    EXPECT_EQ(again.Lst_Items->item(0)->text(), "Deficit");
    EXPECT_EQ(static_cast<QLineEdit*>(again.txt_Edit[3])->text(), "DEFICIT");
    EXPECT_EQ(again.Cmb_Opcodes->currentData().toInt(), 22);
    again.close();
}

// A new item's entry follows what is typed: its title, with no title its
// formula, with neither its type; saved and opened again the list names it
// as it did.
TEST_F(ExportEditing, ANewItemsEntryFollowsItsTitleAndFormulaAsTheyAreTyped) {
    auto* title = static_cast<QPlainTextEdit*>(nullptr);
    auto* formula = static_cast<QLineEdit*>(nullptr);
    const auto typeTitle = [&](const QString& text) {
        title->setFocus();
        title->selectAll();
        test::SendKey(*title, Qt::Key_Backspace);
        test::TypeKeys(*title, text);
    };
    const auto typeFormula = [&](const QString& text) {
        formula->setFocus();
        formula->selectAll();
        test::SendKey(*formula, Qt::Key_Backspace);
        test::TypeKeys(*formula, text);
    };
    QStringList others;
    {
        frm_Export w;
        w.Logic().SetUserDefinitionFile("Soil water");
        w.resize(1100, 700);
        w.show();
        QApplication::processEvents();
        title = static_cast<QPlainTextEdit*>(w.txt_Edit[2]);
        formula = static_cast<QLineEdit*>(w.txt_Edit[3]);
        ChooseSection(w, "Detail");
        others = Items(w);
        test::Press(w, "New");
        const int row = w.Lst_Items->currentRow();
        ASSERT_EQ(w.Lst_Items->item(row)->text(), "New");
        const QString type = w.Cmb_Opcodes->currentText();
        ASSERT_FALSE(type.isEmpty());
        struct Step {
            const char* typed;
            std::function<void()> type;
            QString listed;
        };
        const Step steps[] = {
            {"a title", [&] { typeTitle("Deficit"); }, "Deficit"},
            {"no title, no formula", [&] { typeTitle(""); }, type},
            {"a formula", [&] { typeFormula("DEFICIT * 2"); }, "DEFICIT * 2"},
            {"a formula under a title",
             [&] {
                 typeTitle("Deficit");
                 typeFormula("DEFICIT");
             },
             "Deficit"},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.typed);
            step.type();
            ASSERT_EQ(w.Lst_Items->count(), others.size() + 1);
            EXPECT_EQ(w.Lst_Items->currentRow(), row);
            EXPECT_EQ(w.Lst_Items->item(row)->text().toStdString(), step.listed.toStdString());
            // The other entries keep their names, and the editor its item.
            QStringList rest = Items(w);
            rest.removeAt(row);
            EXPECT_EQ(rest, others);
            EXPECT_EQ(w.Lbl_ItemID->text().toInt(), row + w.Logic().Writer().Designer().FirstItemOfSection);
        }
        EXPECT_TRUE(w.Logic().IsDirty());
        w.mnu_File[2]->trigger();
        EXPECT_FALSE(w.Logic().IsDirty());
        w.close();
    }
    frm_Export again;
    again.Logic().SetUserDefinitionFile("Soil water");
    again.show();
    QApplication::processEvents();
    ChooseSection(again, "Detail");
    EXPECT_TRUE(Items(again).contains("Deficit")) << Items(again).join(", ").toStdString();
    again.close();
}

// A click on an entry of the item list puts that item in the editor, so
// that what is typed and ticked next lands on it.
TEST_F(ExportEditing, TheEditorShowsTheItemTheListSelects) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.resize(1100, 700);
    w.show();
    QApplication::processEvents();
    const ReportDefinition& d = w.Logic().Definition();
    const auto click = [&](int row) {
        test::ClickAt(w.Lst_Items->viewport(), w.Lst_Items->visualItemRect(w.Lst_Items->item(row)).center());
        QApplication::processEvents();
    };
    for (const QString& section : {QString("Columns"), QString("Page Header")}) {
        SCOPED_TRACE(section.toStdString());
        ChooseSection(w, section);
        ASSERT_GT(w.Lst_Items->count(), 0);
        for (int row : {w.Lst_Items->count() - 1, 0}) {
            click(row);
            EXPECT_EQ(w.Lst_Items->currentRow(), row);
            const int item = w.Lbl_ItemID->text().toInt();
            ASSERT_GE(item, 1);
            ASSERT_LE(item, d.ItemCount);
            EXPECT_EQ(QString::fromStdString(w.Logic().Writer().ItemDescription(item)), w.Lst_Items->item(row)->text());
            EXPECT_EQ(static_cast<QLineEdit*>(w.txt_Edit[3])->text().toStdString(), d.Item(item).Source);
        }
    }
    w.close();
}

TEST_F(ExportEditing, ControlsFollowTheSectionTheItemAndTheRun) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.resize(1100, 700);
    w.show();
    QApplication::processEvents();
    // A text column: its box is the column's, only its width is set.
    ASSERT_GT(w.Lst_Items->count(), 0);
    EXPECT_FALSE(w.Txt_ItemSize[1]->isEnabled());
    EXPECT_FALSE(w.Txt_ItemSize[4]->isEnabled());
    EXPECT_TRUE(w.Txt_ItemSize[5]->isEnabled());
    EXPECT_FALSE(w.Pic_ItemColour->isVisible());
    EXPECT_TRUE(w.Cmd_GetColour->isEnabled());
    EXPECT_TRUE(w.Chk_Option[2]->isEnabled());
    EXPECT_EQ(w.cmd_DoOutputToFile->text(), "&Output To File");

    // The report footer: a page header ticks "New page before".
    ChooseSection(w, "Report Footer");
    EXPECT_EQ(w.Lst_Items->count(), 0);
    EXPECT_FALSE(w.Cmd_EditCommand[0]->isEnabled());
    EXPECT_EQ(w.Chk_Option[3]->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(w.Chk_SectionOption[4]->isEnabled());
    EXPECT_FALSE(w.Chk_SectionOption[3]->isEnabled());
    w.Chk_SectionOption[1]->setChecked(false);
    w.Chk_SectionOption[4]->setChecked(true);
    EXPECT_TRUE(w.Chk_SectionOption[1]->isChecked());
    EXPECT_TRUE(w.Logic().IsDirty());

    // Choosing a graph report type shows the report list in the source's place.
    ChooseSection(w, "Columns");
    ASSERT_GT(w.Lst_Items->count(), 0);
    w.Cmb_Opcodes->setCurrentIndex(w.Cmb_Opcodes->findData(45));
    EXPECT_TRUE(w.Cmb_GraphReports->isVisible());
    EXPECT_FALSE(w.txt_Edit[3]->isVisible());
    EXPECT_EQ(w.Lbl_Source[0]->text(), "Report:");
    w.close();
}

// A field picked from the list goes into the item's formula where the user's
// selection or caret stands, also behind letters written in two bytes, and
// the caret then stands at the formula's start.
TEST_F(ExportEditing, AFieldPickedGoesWhereTheSelectionStandsBehindAccentedLetters) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.resize(1100, 700);
    w.show();
    QApplication::processEvents();
    ChooseSection(w, "Columns");
    ASSERT_GT(w.Lst_Items->count(), 0);
    auto* formula = static_cast<QLineEdit*>(w.txt_Edit[3]);
    const int field = w.Cmb_AvailableFields->findText("NAME");
    ASSERT_GE(field, 0);
    const struct {
        int opCode;
        QString text;
        int start;
        int length;
        QString result;
    } cases[] = {
        {21, QString::fromUtf8("\u00c9t\u00e9: x"), 0, 5, "%NAME%x"},
        {22, QString::fromUtf8("Pluie \u00e9"), 7, 0, QString::fromUtf8("Pluie \u00e9 NAME")},
        {22, QString::fromUtf8("\u00e9 + \u00e9"), 1, 0, QString::fromUtf8("\u00e9 NAME  + \u00e9")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result.toStdString());
        w.Cmb_Opcodes->setCurrentIndex(w.Cmb_Opcodes->findData(c.opCode));
        formula->setText(c.text);
        if (c.length > 0) {
            formula->setSelection(c.start, c.length);
        } else {
            formula->setCursorPosition(c.start);
        }
        w.Cmb_AvailableFields->setCurrentIndex(field);
        emit w.Cmb_AvailableFields->activated(field);
        EXPECT_EQ(formula->text().toStdString(), c.result.toStdString());
        EXPECT_EQ(formula->cursorPosition(), 0);
        EXPECT_FALSE(formula->hasSelectedText());
    }
    w.close();
}

// A click on the item's colour box copies its colour's description, as the
// colour tab's boxes do; the colour tab's "Output" asks before it writes.
TEST_F(ExportEditing, TheItemsColourBoxCopiesItsColourAndOutputAsksFirst) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.resize(1100, 700);
    w.show();
    QApplication::processEvents();
    ChooseSection(w, "Page Header");
    ASSERT_GT(w.Lst_Items->count(), 0);
    ASSERT_TRUE(w.Pic_ItemColour->isVisible());
    const QString tip = w.Pic_ItemColour->toolTip();
    ASSERT_FALSE(tip.isEmpty());
    QApplication::clipboard()->clear();
    test::ClickAt(w.Pic_ItemColour, w.Pic_ItemColour->rect().center());
    EXPECT_EQ(QApplication::clipboard()->text(), tip);
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(program.Messages().shown.back().text, "Colour copied");
    EXPECT_FALSE(w.Logic().IsDirty());

    ASSERT_NE(w.Cmd_SetDefaults[1], nullptr);
    EXPECT_EQ(w.Cmd_SetDefaults[1]->text(), "Output");
    EXPECT_EQ(w.Cmd_SetDefaults[1]->toolTip(), "Output default colours");
    program.Messages().answers = {vbNo};
    test::Press(w, "Output");
    EXPECT_EQ(program.Messages().shown.back().text, "Output default colours ?");
    w.close();
}

TEST_F(ExportEditing, TheColumnHeadersPlaceShowsWithTheColumnsAndIsKeptInTheFile) {
    const std::string file = program.Home() + "Reports/Headers.rpt";
    program.WriteFile("Reports/Headers.rpt",
                      test::ReadFile(program.Home() + "Reports/Soil water.rpt") + "COLUMNHEADERS~ 3 \r\n");
    {
        frm_Export w;
        w.Logic().SetUserDefinitionFile("Headers");
        w.resize(1100, 700);
        w.show();
        QApplication::processEvents();
        ASSERT_EQ(w.Lst_Sections->currentItem()->text(), "Columns");
        QComboBox& place = *w.Cmb_ColumnHeadersPosition;
        EXPECT_EQ(Entries(place),
                  (QStringList{"None", "Top of each page", "First page only", "Group1 header", "Group2 header"}));
        EXPECT_TRUE(place.isVisible());
        EXPECT_TRUE(place.isEnabled());
        EXPECT_EQ(place.currentText(), "Group1 header");
        EXPECT_TRUE(w.Lbl_ColumnHeaders->isVisible());
        EXPECT_EQ(w.Lbl_ColumnHeaders->text(), "Print column headers on:");
        const QImage image = test::GrabArtefact(w, "frm_Export_column_headers");
        EXPECT_GT(test::DarkPixels(image, test::AreaInGrab(w, w.Lbl_ColumnHeaders)), 20);
        EXPECT_GT(test::DarkPixels(image, test::AreaInGrab(w, &place)), 20);
        EXPECT_GE(place.width(), place.sizeHint().width()) << "no place's name is cut";
        EXPECT_FALSE(w.Logic().IsDirty());

        // Another section hides the choice and its caption.
        ChooseSection(w, "Detail");
        EXPECT_FALSE(place.isVisible());
        EXPECT_FALSE(w.Lbl_ColumnHeaders->isVisible());
        ChooseSection(w, "Columns");
        ASSERT_TRUE(place.isVisible());
        place.setCurrentIndex(place.findText("Top of each page"));
        EXPECT_TRUE(w.Logic().IsDirty());
        w.mnu_File[2]->trigger();
        EXPECT_FALSE(w.Logic().IsDirty());
        w.close();
    }
    EXPECT_NE(test::ReadFile(file).find("\r\nCOLUMNHEADERS~ 1 \r\n"), std::string::npos);
    frm_Export again;
    again.Logic().SetUserDefinitionFile("Headers");
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.Cmb_ColumnHeadersPosition->currentText(), "Top of each page");
    EXPECT_EQ(again.Logic().Definition().ColumnHeadersPosition, 1);
    again.close();
}

// At the size a first start opens it, every section's class shows whole
// ("pageheader" was cut to its end once the Columns were left).
TEST_F(ExportEditing, EachSectionsClassShowsWholeAtTheFirstSize) {
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.show();
    QApplication::processEvents();
    QComboBox& css = *w.Cmb_CSSClasses[0];
    for (const char* section : {"Columns", "Page Header", "Group1 Header", "Group2 Footer", "Report Footer"}) {
        ChooseSection(w, section);
        QApplication::processEvents();
        ASSERT_FALSE(css.currentText().isEmpty()) << section;
        const int room = css.lineEdit()->width();
        EXPECT_GE(room, css.lineEdit()->fontMetrics().horizontalAdvance(css.currentText()))
            << section << ": " << css.currentText().toStdString() << " in " << room << " of a window " << w.width()
            << " wide";
    }
    w.close();
}

TEST_F(ExportEditing, TheClassListsOfferTheChosenStyleSheetsClasses) {
    const std::string sheet = program.WriteFile(
        "web/site.css", "/* the growers' pages */\r\nh1, .amount {color: navy}\r\ntd.negative {color: red}\r\n");
    frm_Export w;
    w.Logic().SetUserDefinitionFile("Soil water");
    w.resize(1100, 700);
    w.show();
    QApplication::processEvents();
    // The style sheet named at first is not made yet: nothing offered, nothing said.
    for (QComboBox* css : w.Cmb_CSSClasses) EXPECT_EQ(css->count(), 0);
    EXPECT_FALSE(program.Shown("style sheet"));
    // A first start has its graph-reports file, so the graph report list says nothing either.
    for (const auto& box : program.Messages().shown) ADD_FAILURE() << box.text;
    const std::size_t boxes = program.Messages().shown.size();
    const QString sectionClass = w.Cmb_CSSClasses[0]->currentText();
    EXPECT_FALSE(sectionClass.isEmpty());

    test::ScriptedDialogs dialogs;
    test::DialogAnswer chosen;
    chosen.fileName = sheet;
    dialogs.answers.push_back(chosen);
    w.cmd_GetCSSFile->click();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(w.Lbl_File[1]->text().toStdString(), sheet);
    for (QComboBox* css : w.Cmb_CSSClasses) EXPECT_EQ(Entries(*css), (QStringList{"h1", ".amount", "td.negative"}));
    EXPECT_EQ(w.Cmb_CSSClasses[0]->currentText(), sectionClass) << "the section keeps its class";
    EXPECT_FALSE(w.Logic().IsDirty());
    w.SSTab1->setCurrentIndex(0);
    test::GrabArtefact(w, "frm_Export_classes");

    // A sheet gone since leaves the lists empty, without a word.
    std::filesystem::remove(sheet);
    dialogs.answers.push_back(chosen);
    w.cmd_GetCSSFile->click();
    for (QComboBox* css : w.Cmb_CSSClasses) EXPECT_EQ(css->count(), 0);
    EXPECT_EQ(program.Messages().shown.size(), boxes);
    EXPECT_EQ(w.Cmb_CSSClasses[0]->currentText(), sectionClass);
    // A folder of that name is no style sheet: the user is told, once.
    std::filesystem::create_directories(sheet);
    dialogs.answers.push_back(chosen);
    w.cmd_GetCSSFile->click();
    for (QComboBox* css : w.Cmb_CSSClasses) EXPECT_EQ(css->count(), 0);
    ASSERT_EQ(program.Messages().shown.size(), boxes + 1);
    EXPECT_NE(program.Messages().shown.back().text.find("Cannot read the style sheet"), std::string::npos);
    w.close();
}

}  // namespace
}  // namespace terva
