// The report designer's record source, sort and break levels, web page mode
// and message texts, as a user sets them in the window: each is kept in the
// file, reset for a new definition, and drives the run.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "draw/do_printer.h"
#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "draw/ui/frm_preview_reports.h"
#include "draw/ui/qt_printer_keeper.h"
#include "options/system_options.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/ui/designer_fixture.h"
#include "runtime/files/file_ops.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/cups_daemon.h"
#include "support/ui/press.h"

namespace terva {
namespace {

class ExportSettings : public test::DesignerTest {
protected:
    // A copy of the shipped report under another name, shown in the window.
    void Open(frm_Export& w, const std::string& name) {
        if (!FileExistsAPI(program.Home() + "Reports/" + name + ".rpt")) {
            program.WriteFile("Reports/" + name + ".rpt", test::ReadFile(program.Home() + "Reports/Soil water.rpt"));
        }
        w.Logic().SetUserDefinitionFile(name);
        w.resize(1100, 700);
        w.show();
        QApplication::processEvents();
        ASSERT_EQ(w.Logic().DefinitionFile(), program.Home() + "Reports/" + name + ".rpt");
    }
    // The line of the file that starts with the opcode and "~".
    static std::string LineOf(const std::string& text, const std::string& opcode) {
        const std::string line = opcode + "~";
        const std::size_t at = text.rfind(line, 0) == 0 ? 0 : text.find("\n" + line);
        if (at == std::string::npos) return {};
        const std::size_t start = at == 0 ? 0 : at + 1;
        return text.substr(start, text.find('\r', start) - start);
    }
    static QString Chosen(QRadioButton* const* buttons, int count) {
        for (int n = 0; n < count; ++n) {
            if (buttons[n]->isChecked()) return buttons[n]->text();
        }
        return {};
    }
    // Typed into the list's box a key at a time, and the box left.
    static void Type(QComboBox* combo, const QString& text) {
        combo->setFocus();
        combo->lineEdit()->selectAll();
        test::TypeKeys(*combo->lineEdit(), text);
        combo->clearFocus();
    }
    static void Pick(QComboBox* combo, const QString& entry) {
        const int at = combo->findText(entry);
        ASSERT_GE(at, 0) << entry.toStdString();
        combo->setCurrentIndex(at);
    }
};

// Opening the shipped report changes nothing of it, and shows its settings.
TEST_F(ExportSettings, TheShippedReportShowsItsSettingsAndKeepsThemWhenSaved) {
    frm_Export w;
    Open(w, "Soil water");
    EXPECT_FALSE(w.Logic().IsDirty());
    EXPECT_EQ(w.cmb_Order[1]->currentText(), "SITE");
    EXPECT_EQ(w.cmb_Order[2]->currentText(), "");
    EXPECT_EQ(Chosen(w.Opt_Asc1, 2), "&A-Z");
    EXPECT_FALSE(w.Chk_GroupBreak[1]->isChecked());
    EXPECT_EQ(w.Cmb_GroupBreakFormat[1]->currentText(), "");
    EXPECT_EQ(Chosen(w.Opt_RecordSourceType, 2), "Seasons+Sites+Crop+Farm");
    EXPECT_EQ(Chosen(w.Opt_HTMLFileMode, 2), "One file");
    EXPECT_EQ(w.Txt_EmailSubject->text(), "New report available %D3%");
    w.Logic().Editing().chooseReportFile = [](std::int16_t, std::string& file) {
        file = "Copy.rpt";
        return true;
    };
    w.mnu_File[3]->trigger();
    const std::string copy = test::ReadFile(program.Home() + "Reports/Copy.rpt");
    EXPECT_EQ(LineOf(copy, "OUTPUT"), "OUTPUT~0~0~soil water.txt~ 0 ");
    EXPECT_EQ(LineOf(copy, "RECORDSOURCE"), "RECORDSOURCE~~1");
    EXPECT_EQ(LineOf(copy, "ORDER1"), "ORDER1~SITE~ 0 ~ 0 ~~Spare");
    EXPECT_EQ(LineOf(copy, "ORDER2"), "ORDER2~~ 0 ~ 0 ~~Spare");
    EXPECT_EQ(LineOf(copy, "SQL"), "SQL~~");
    w.close();
}

// The section list and the sort frame under it stay where they are whatever
// section is chosen, so no control moves from under the mouse.
TEST_F(ExportSettings, ChoosingASectionMovesNeitherTheListNorTheSortFrame) {
    frm_Export w;
    Open(w, "Soil water");
    auto place = [](QWidget* widget) {
        const QRect r = widget->geometry();
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    };
    const std::string list = place(w.Lst_Sections);
    const std::string order = place(w.cmb_Order[1]);
    for (int row = 0; row < w.Lst_Sections->count(); ++row) {
        SCOPED_TRACE(w.Lst_Sections->item(row)->text().toStdString());
        w.Lst_Sections->setCurrentRow(row);
        QApplication::processEvents();
        EXPECT_EQ(place(w.Lst_Sections), list);
        EXPECT_EQ(place(w.cmb_Order[1]), order);
    }
    w.close();
}

// A name typed into a list that also takes typing stays as typed, though the
// list holds a longer name that starts with it: the join's "SITE" does not
// end as "SITEREPORT", and the file keeps what was typed.
TEST_F(ExportSettings, ANameTypedIntoAListStaysAsTypedThoughALongerOneStartsWithIt) {
    // The lookup file's columns for the join's other side.
    program.WriteFile(SharedFullPath("valves.lkp"), "SITEID,VALVE\r\n1,V1a\r\n4,V4\r\n");
    program.WriteFile("Reports/Joined.rpt",
                      test::ReadFile(program.Home() + "Reports/Soil water.rpt") + "JOIN~ 1 ~valves.lkp~~~~~1~ 1 \r\n");
    {
        frm_Export w;
        Open(w, "Joined");
        ASSERT_GE(w.cmb_Join[0]->findText("SITEREPORT"), 0);
        ASSERT_LT(w.cmb_Join[0]->findText("SITE"), 0) << "a name the list lacks";
        w.SSTab1->setCurrentIndex(2);
        Type(w.cmb_Join[0], "SITE");
        EXPECT_EQ(w.cmb_Join[0]->currentText().toStdString(), "SITE");
        EXPECT_EQ(w.Logic().Definition().JoinField[0], "SITE");
        // Every other list that takes typing, a new item's format among
        // them: a longer entry's start typed.
        w.SSTab1->setCurrentIndex(0);
        test::Press(w, "New");
        std::vector<QComboBox*> typed;
        for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
            w.SSTab1->setCurrentIndex(tab);
            QApplication::processEvents();
            for (QComboBox* combo : w.SSTab1->widget(tab)->findChildren<QComboBox*>()) {
                if (combo == w.cmb_Join[0] || !combo->isEditable() || !combo->isEnabled()) continue;
                QString start;
                for (int n = 0; n < combo->count() && start.isEmpty(); ++n) {
                    const QString entry = combo->itemText(n);
                    if (entry.size() > 1 && combo->findText(entry.chopped(1)) < 0) start = entry.chopped(1);
                }
                if (start.isEmpty()) continue;
                SCOPED_TRACE(combo->objectName().toStdString() + " " + start.toStdString());
                Type(combo, start);
                EXPECT_EQ(combo->currentText().toStdString(), start.toStdString());
                typed.push_back(combo);
            }
        }
        for (QComboBox* combo :
             {w.cmb_Join[1], w.cmb_Join[2], w.cmb_Join[3], w.cmb_Order[1], w.cmb_Order[2], w.Cmb_GroupBreakFormat[1],
              w.Cmb_GroupBreakFormat[2], w.Cmb_Delimiter, w.Cmb_DateFormat, w.Cmb_Format}) {
            EXPECT_NE(std::find(typed.begin(), typed.end(), combo), typed.end()) << combo->objectName().toStdString();
        }
        w.mnu_File[2]->trigger();
        ASSERT_FALSE(w.Logic().IsDirty());
        w.close();
    }
    frm_Export again;
    Open(again, "Joined");
    EXPECT_EQ(again.cmb_Join[0]->currentText().toStdString(), "SITE");
    again.close();
}

// On the text file tab no control lies over another or over the lookup
// frame's caption, which shows where it is written; the output file's
// "Edit" sits on the output file's row, right of its name.
TEST_F(ExportSettings, TheTextFileTabShowsTheLookupCaptionAndEachEditBesideItsFile) {
    frm_Export w;
    Open(w, "Soil water");
    w.SSTab1->setCurrentIndex(2);
    QWidget* tab = w.SSTab1->currentWidget();
    test::GrabArtefact(w, "frm_Export_text_file");
    auto at = [&](const QWidget* control) { return QRect(control->mapTo(&w, QPoint(0, 0)), control->size()); };

    std::vector<QWidget*> shown;
    for (QWidget* control : tab->findChildren<QWidget*>()) {
        if (control->isVisible() && !control->objectName().isEmpty() && !control->objectName().startsWith("qt_"))
            shown.push_back(control);
    }
    for (QWidget* a : shown) {
        for (QWidget* b : shown) {
            if (a >= b || a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            EXPECT_FALSE(at(a).intersects(at(b)))
                << a->objectName().toStdString() << " over " << b->objectName().toStdString();
        }
    }

    // The caption: the frame's strip above its contents, clear of its
    // controls, and the frame's own at the middle of its text.
    QGroupBox* frame = w.Frame_Lookup;
    const QRect strip(at(frame).topLeft(), QSize(frame->width(), frame->contentsRect().top()));
    ASSERT_GT(strip.height(), 0);
    for (QWidget* control : frame->findChildren<QWidget*>()) {
        if (!control->isVisible()) continue;
        EXPECT_FALSE(at(control).intersects(strip)) << control->objectName().toStdString();
    }
    const int textWidth = frame->fontMetrics().horizontalAdvance(frame->title());
    const QPoint middle = frame->mapTo(
        &w, QPoint(frame->fontMetrics().averageCharWidth() + textWidth / 2, frame->contentsRect().top() / 2));
    EXPECT_EQ(w.childAt(middle), frame);

    QPushButton* edit = w.Cmd_Edit[0];
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), "Edit");
    const QRect file = at(w.Lbl_File[0]);
    EXPECT_GE(at(edit).left(), file.right());
    EXPECT_TRUE(file.top() <= at(edit).center().y() && at(edit).center().y() <= file.bottom());
    w.close();
}

// Each control, set as a user sets it, marks the definition changed and is
// in the file read back.
TEST_F(ExportSettings, EachSettingSetInTheWindowIsSavedAndReadBack) {
    struct Setting {
        const char* control;
        std::function<void(frm_Export&)> set;
        std::function<std::string(const ReportDefinition&)> stored;
        std::string kept;
        std::function<QString(frm_Export&)> shown;
        QString shows;
    };
    test::ScriptedDialogs dialogs;
    const std::vector<Setting> settings = {
        {"Opt_RecordSourceType", [](frm_Export& w) { test::Press(w, "SQL"); },
         [](const ReportDefinition& d) { return std::to_string(d.RecordSourceType); }, "0",
         [](frm_Export& w) { return Chosen(w.Opt_RecordSourceType, 2); }, "SQL"},
        {"Txt_Sql", [](frm_Export& w) { w.Txt_Sql->setPlainText("SELECT SITE, NAME\nFROM SITES WHERE NAME<>'x'"); },
         [](const ReportDefinition& d) { return d.SQL; }, "SELECT SITE, NAME\r\nFROM SITES WHERE NAME<>'x'",
         [](frm_Export& w) { return w.Txt_Sql->toPlainText(); }, "SELECT SITE, NAME\nFROM SITES WHERE NAME<>'x'"},
        // The chooser names the file from the data folder, where the run looks for it.
        {"Cmd_GetdatabaseName",
         [&](frm_Export& w) {
             SystemOptions().dataFolder = program.Home() + "Data";
             test::DialogAnswer answer;
             answer.fileName = program.Home() + "Data/Other.mdb";
             dialogs.answers.push_back(answer);
             w.Cmd_GetdatabaseName->click();
             SystemOptions().dataFolder.clear();
         },
         [](const ReportDefinition& d) { return d.DatabaseName; }, "Other.mdb",
         [](frm_Export& w) { return w.Txt_DatabaseName->text(); }, "Other.mdb"},
        {"cmb_Order(1)", [](frm_Export& w) { Pick(w.cmb_Order[1], "FarmName"); },
         [](const ReportDefinition& d) { return d.SortField[1]; }, "FarmName",
         [](frm_Export& w) { return w.cmb_Order[1]->currentText(); }, "FarmName"},
        {"Opt_Asc1", [](frm_Export& w) { w.Opt_Asc1[1]->click(); },
         [](const ReportDefinition& d) { return std::to_string(d.SortOrder[1]); }, "1",
         [](frm_Export& w) { return Chosen(w.Opt_Asc1, 2); }, "&Z-A"},
        // Typed whole, a name stays as typed; the list holds longer ones after it.
        {"cmb_Order(2)", [](frm_Export& w) { Type(w.cmb_Order[2], "SITE"); },
         [](const ReportDefinition& d) { return d.SortField[2]; }, "SITE",
         [](frm_Export& w) { return w.cmb_Order[2]->currentText(); }, "SITE"},
        {"Opt_Asc2", [](frm_Export& w) { w.Opt_Asc2[1]->click(); },
         [](const ReportDefinition& d) { return std::to_string(d.SortOrder[2]); }, "1",
         [](frm_Export& w) { return Chosen(w.Opt_Asc2, 2); }, "Z-A"},
        {"Cmb_GroupBreakFormat(1)", [](frm_Export& w) { Pick(w.Cmb_GroupBreakFormat[1], "0.0"); },
         [](const ReportDefinition& d) { return d.BreakFormat[1]; }, "0.0",
         [](frm_Export& w) { return w.Cmb_GroupBreakFormat[1]->currentText(); }, "0.0"},
        {"Cmb_GroupBreakFormat(2)", [](frm_Export& w) { Type(w.Cmb_GroupBreakFormat[2], "d mmm"); },
         [](const ReportDefinition& d) { return d.BreakFormat[2]; }, "d mmm",
         [](frm_Export& w) { return w.Cmb_GroupBreakFormat[2]->currentText(); }, "d mmm"},
        {"Opt_HTMLFileMode", [](frm_Export& w) { test::Press(w, "Separate for each grower"); },
         [](const ReportDefinition& d) { return std::to_string(d.HTMLFileMode); }, "1",
         [](frm_Export& w) { return Chosen(w.Opt_HTMLFileMode, 2); }, "Separate for each grower"},
        {"Txt_EmailSubject", [](frm_Export& w) { w.Txt_EmailSubject->setText("Readings for %FarmName%"); },
         [](const ReportDefinition& d) { return d.EmailSubject; }, "Readings for %FarmName%",
         [](frm_Export& w) { return w.Txt_EmailSubject->text(); }, "Readings for %FarmName%"},
        {"Txt_EmailMessage", [](frm_Export& w) { w.Txt_EmailMessage->setPlainText("Dear grower,\nsee %WebLinks%"); },
         [](const ReportDefinition& d) { return d.EmailMessage; }, "Dear grower,\r\nsee %WebLinks%",
         [](frm_Export& w) { return w.Txt_EmailMessage->toPlainText(); }, "Dear grower,\nsee %WebLinks%"},
        {"Txt_SMSMessage", [](frm_Export& w) { w.Txt_SMSMessage->setPlainText("New readings\n%WebLinks%"); },
         [](const ReportDefinition& d) { return d.SMSMessage; }, "New readings\r\n%WebLinks%",
         [](frm_Export& w) { return w.Txt_SMSMessage->toPlainText(); }, "New readings\n%WebLinks%"},
        // Typed over the chosen one.
        {"Txt_DatabaseName", [](frm_Export& w) { w.Txt_DatabaseName->setText("Seasons/Other.mdb"); },
         [](const ReportDefinition& d) { return d.DatabaseName; }, "Seasons/Other.mdb",
         [](frm_Export& w) { return w.Txt_DatabaseName->text(); }, "Seasons/Other.mdb"},
    };
    {
        frm_Export w;
        Open(w, "Settings");
        for (const Setting& s : settings) {
            SCOPED_TRACE(s.control);
            ASSERT_FALSE(w.Logic().IsDirty());
            s.set(w);
            EXPECT_TRUE(w.Logic().IsDirty());
            EXPECT_TRUE(w.mnu_File[2]->isEnabled()) << "File > Save";
            EXPECT_EQ(s.shown(w).toStdString(), s.shows.toStdString()) << "the window shows what was set";
            w.mnu_File[2]->trigger();
        }
        EXPECT_FALSE(w.Logic().IsDirty());
        w.close();
    }
    frm_Export again;
    Open(again, "Settings");
    for (std::size_t n = 0; n < settings.size(); ++n) {
        const Setting& s = settings[n];
        SCOPED_TRACE(s.control);
        // The typed database name replaced the chosen one.
        if (std::string(s.control) == "Cmd_GetdatabaseName") continue;
        EXPECT_EQ(s.stored(again.Logic().Definition()), s.kept);
        EXPECT_EQ(s.shown(again).toStdString(), s.shows.toStdString());
    }
    EXPECT_FALSE(again.Logic().IsDirty());
    again.close();
}

// The printer page chosen in the set-up and a margin typed with a decimal
// comma, as such a language types it, are the definition's: the window shows
// them, marks the definition changed, and they read back after a save.
TEST_F(ExportSettings, ThePrinterPageSetInTheWindowIsSavedAndReadBack) {
    test::ScriptedDialogs dialogs;
    {
        frm_Export w;
        Open(w, "Page");
        w.SSTab1->setCurrentIndex(4);
        ASSERT_TRUE(w.Opt_Orientationz[1]->isChecked());
        test::DialogAnswer answer;
        PrinterDialogSettings chosen;
        chosen.deviceName = PrinterKeeper().PrinterName();
        chosen.orientation = 2;
        chosen.paperSize = 11;
        answer.printer = chosen;
        dialogs.answers.push_back(answer);
        test::Press(w, "Print Setup");
        EXPECT_TRUE(w.Opt_Orientationz[2]->isChecked());
        EXPECT_EQ(w.Lbl_PaperSizeText->text().toStdString(), CDoPrinter::PapersizeText(11));
        EXPECT_TRUE(w.Logic().IsDirty()) << "the set-up's choice is lost at the close without a question";
        EXPECT_TRUE(w.mnu_File[2]->isEnabled());
        w.Txt_margin[0]->setFocus();
        w.Txt_margin[0]->selectAll();
        test::TypeKeys(*w.Txt_margin[0], "1,5");
        EXPECT_EQ(w.Logic().Definition().Margin[0], std::optional<float>(1.5F));
        EXPECT_EQ(w.Txt_margin[0]->text(), "1,5") << "the box keeps what was typed";
        w.mnu_File[2]->trigger();
        EXPECT_FALSE(w.Logic().IsDirty());
        w.close();
    }
    frm_Export again;
    Open(again, "Page");
    EXPECT_TRUE(again.Opt_Orientationz[2]->isChecked());
    EXPECT_EQ(again.Logic().Definition().PaperSize, "11");
    EXPECT_EQ(again.Txt_margin[0]->text(), "1.5");
    EXPECT_FALSE(again.Logic().IsDirty());
    again.close();
}

// A new definition starts from the season and site loop sorted by farm, with
// no SQL and no break formats; the sort orders, page mode and messages stay.
TEST_F(ExportSettings, ANewDefinitionShowsTheResetRecordSourceSortAndBreaks) {
    program.WriteFile("Reports/Full.rpt",
                      "RECORDSOURCE~~0\r\n"
                      "ORDER1~CROP~ 1 ~ 1 ~0.0~Spare\r\n"
                      "ORDER2~NAME~ 1 ~ 1 ~d mmm~Spare\r\n"
                      "SQL~SELECT SITE FROM SITES~Other.mdb\r\n"
                      "OUTPUT~0~0~~ 1 \r\n"
                      "EMAIL~Spare~Kept subject~Kept message\r\n");
    frm_Export w;
    Open(w, "Full");
    ASSERT_EQ(Chosen(w.Opt_RecordSourceType, 2), "SQL");
    ASSERT_EQ(w.Txt_Sql->toPlainText(), "SELECT SITE FROM SITES");
    w.Logic().Editing().chooseReportFile = [](std::int16_t, std::string& file) {
        file = "Fresh.rpt";
        return true;
    };
    w.mnu_File[0]->trigger();
    ASSERT_EQ(w.Logic().DefinitionFile(), program.Home() + "Reports/Fresh.rpt");
    EXPECT_EQ(Chosen(w.Opt_RecordSourceType, 2), "Seasons+Sites+Crop+Farm");
    EXPECT_EQ(w.Txt_Sql->toPlainText(), "");
    EXPECT_EQ(w.Txt_DatabaseName->text(), "");
    EXPECT_EQ(w.cmb_Order[1]->currentText(), "FARM");
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE(level);
        EXPECT_FALSE(w.Chk_GroupBreak[level]->isChecked());
        EXPECT_EQ(w.Cmb_GroupBreakFormat[level]->currentText(), "");
    }
    EXPECT_EQ(w.cmb_Order[2]->currentText(), "NAME");
    EXPECT_EQ(Chosen(w.Opt_Asc1, 2), "&Z-A");
    EXPECT_EQ(Chosen(w.Opt_HTMLFileMode, 2), "Separate for each grower");
    EXPECT_EQ(w.Txt_EmailSubject->text(), "Kept subject");
    EXPECT_FALSE(w.Logic().IsDirty());
    // The file holds what the window shows.
    const std::string fresh = test::ReadFile(program.Home() + "Reports/Fresh.rpt");
    EXPECT_EQ(LineOf(fresh, "RECORDSOURCE"), "RECORDSOURCE~~1");
    EXPECT_EQ(LineOf(fresh, "ORDER1"), "ORDER1~FARM~ 1 ~ 0 ~~Spare");
    EXPECT_EQ(LineOf(fresh, "SQL"), "SQL~~");
    w.close();
}

// The SQL typed in the window is the report's record source; one the run
// refuses, or that cannot be read, is told once with its reason.
TEST_F(ExportSettings, TheSQLTypedInTheWindowFeedsTheTextFileOrIsToldOnce) {
    struct Case {
        const char* sql;
        const char* database;
        int lines;  // -1: refused, with the text told
        const char* told;
    };
    const Case cases[] = {
        {"SELECT SITE, NAME, CRNTAMT\nFROM SITES WHERE SITE < 4 ORDER BY SITE DESC", "", 4, ""},
        {"DELETE FROM SITES", "", -1, "it is no SELECT query"},
        {"SELECT SITE FROM SITES; DROP TABLE SITES", "", -1, "it holds more than one statement"},
        {"SELECT SITE FROM SITES", "Missing.mdb", -1, "Missing.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        frm_Export w;
        Open(w, "Query");
        w.SSTab1->setCurrentIndex(1);
        test::Press(w, "SQL");
        w.Txt_Sql->setPlainText(c.sql);
        w.Txt_DatabaseName->setText(c.database);
        const std::string out = program.Home() + "query.txt";
        std::remove(out.c_str());
        w.Logic().chooseOutputFile = [&](std::string& name) {
            name = out;
            return true;
        };
        program.Messages().shown.clear();
        w.cmd_DoOutputToFile->click();
        const std::string text = test::ReadFile(out);
        if (c.lines >= 0) {
            int lines = 0;
            for (char ch : text) lines += ch == '\n' ? 1 : 0;
            EXPECT_EQ(lines, c.lines) << text;
            // Newest site first, as the query orders them.
            EXPECT_EQ(text.substr(text.find("\r\n") + 2, 25), "\"3\",\"Riverbend Pear Row\",") << text;
            EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
        } else {
            EXPECT_EQ(text, "");
            ASSERT_EQ(program.Messages().shown.size(), 1u);
            EXPECT_NE(program.Messages().shown.front().text.find(c.told), std::string::npos)
                << program.Messages().shown.front().text;
            // The preview window asks for its first page: told once again.
            w.Logic().showPreviewWindow = [&] {
                Frm_PreviewReports preview(&w);
                preview.SetParent(&w.Logic().Writer());
                preview.show();
                QApplication::processEvents();
                preview.close();
            };
            program.Messages().shown.clear();
            w.cmd_Preview->click();
            ASSERT_EQ(program.Messages().shown.size(), 1u);
            EXPECT_NE(program.Messages().shown.front().text.find(c.told), std::string::npos);
        }
        w.Logic().ClearDirty();
        w.close();
    }
}

// "Output to File" opens its chooser in the program folder, against which the
// run resolves the file's name, and keeps a file chosen below that folder
// relative to it: the definition names the file the run then writes.
TEST_F(ExportSettings, TheOutputFileIsChosenInTheProgramFolderAndKeptRelativeToIt) {
    test::ScriptedDialogs dialogs;
    frm_Export w;
    Open(w, "Soil water");
    w.SSTab1->setCurrentIndex(2);
    std::filesystem::create_directories(program.Home() + "Exports");
    test::DialogAnswer answer;
    answer.fileName = program.Home() + "Exports/sites.txt";
    dialogs.answers.push_back(answer);
    w.cmd_DoOutputToFile->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    std::string home = program.Home();
    ASSERT_EQ(home.back(), '/');
    home.pop_back();
    EXPECT_EQ(dialogs.shown[0].control.initDir, home);
    EXPECT_EQ(w.Logic().Definition().OutputFile, "Exports/sites.txt");
    EXPECT_EQ(w.Lbl_File[0]->text().toStdString(), "Exports/sites.txt");
    EXPECT_FALSE(test::ReadFile(program.Home() + "Exports/sites.txt").empty());
    // Chosen again, the dialog offers that file where the run wrote it.
    dialogs.answers.push_back(test::DialogAnswer::Cancel());
    w.cmd_DoOutputToFile->click();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].control.fileName, program.Home() + "Exports/sites.txt");
    EXPECT_EQ(w.Logic().Definition().OutputFile, "Exports/sites.txt");
    w.Logic().ClearDirty();
    w.close();
}

// The designer printing through a PDF queue of a private print server.
class ExportSettingsPdf : public ExportSettings {
protected:
    static constexpr const char* kQueue = "Terva-Designer-PDF";
    void SetUp() override {
        ExportSettings::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (test::CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
        std::string why;
        cups = test::CupsDaemon::Get(&why);
        if (cups == nullptr) GTEST_SKIP() << "no print server: " << why;
        static const bool added = cups->AddQueue(kQueue);
        ASSERT_TRUE(added);
        SetPrinterKeeper(std::make_unique<QtPrinterKeeper>());
        ProgramPrinter().SetPrinter(kQueue);
        ASSERT_EQ(PrinterKeeper().PrinterName(), kQueue);
        pdf = cups->Output(kQueue);
        std::filesystem::remove(pdf);
    }
    void TearDown() override {
        ReleaseProgramPrinter();
        ExportSettings::TearDown();
    }
    static void ChooseSection(frm_Export& w, const QString& caption) {
        const auto found = w.Lst_Sections->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        w.Lst_Sections->setCurrentItem(found.front());
    }
    // A size box typed over, as the keyboard does it.
    static void TypeSize(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        test::TypeKeys(*box, text);
    }
    test::CupsDaemon* cups = nullptr;
    std::string pdf;
};

// A user sorts the sites by grower, Z-A, then by site, gives the first
// group a header naming the grower and prints: each grower's header comes
// before its own sites, the growers from Z to A.
TEST_F(ExportSettingsPdf, AReportSortedAndBrokenOnTheGrowerPrintsEachGroupUnderItsHeader) {
    test::ScriptedDialogs dialogs;
    frm_Export w;
    Open(w, "Growers");
    w.SSTab1->setCurrentIndex(1);
    test::Press(w, "Which Sites", "All");
    w.SSTab1->setCurrentIndex(0);
    Pick(w.cmb_Order[1], "FarmName");
    w.Opt_Asc1[1]->click();
    w.cmb_Order[2]->setCurrentText("SITE");
    ChooseSection(w, "Group1 Header");
    w.Chk_SectionActive->click();
    EXPECT_TRUE(w.Chk_GroupBreak[1]->isChecked()) << "the group header breaks on the first sort field";
    test::Press(w, "New");
    w.Cmb_Opcodes->setCurrentIndex(w.Cmb_Opcodes->findData(21));
    static_cast<QLineEdit*>(w.txt_Edit[3])->setText("Grower: %FarmName%");
    static_cast<QPlainTextEdit*>(w.txt_Edit[2])->setPlainText("");
    TypeSize(w.Txt_ItemSize[3], "12");
    TypeSize(w.Txt_ItemSize[4], "0.6");
    w.mnu_File[2]->trigger();
    ASSERT_FALSE(w.Logic().IsDirty());
    test::GrabArtefact(w, "frm_Export_sorted");

    program.Messages().shown.clear();
    test::DialogAnswer copies;
    PrinterDialogSettings chosen;
    chosen.deviceName = kQueue;
    chosen.copies = 1;
    copies.printer = chosen;
    dialogs.answers.push_back(copies);
    w.cmd_Print->click();
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    ASSERT_TRUE(cups->WaitForOutput(kQueue)) << "the queue wrote no document";
    const std::string text = test::CommandOutput("pdftotext -layout '" + pdf + "' -");
    // Stony Creek's sites are 5 to 8, Riverbend's 1 to 4, Hillside's 9 to 12.
    const std::vector<std::string> order = {"Grower: Stony Creek Vineyard",
                                            "Stony Creek Shiraz",
                                            "Stony Creek Merlot",
                                            "Stony Creek Chardonnay",
                                            "Stony Creek Pinot",
                                            "Grower: Riverbend Orchards",
                                            "Riverbend North Block",
                                            "Riverbend South Block",
                                            "Riverbend Pear Row",
                                            "Riverbend Young Trees",
                                            "Grower: Hillside Berries",
                                            "Hillside Tunnel 1",
                                            "Hillside Tunnel 2",
                                            "Hillside Pears",
                                            "Hillside Tunnel 3"};
    std::size_t at = 0;
    for (const std::string& line : order) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << text;
        at = found + line.size();
    }
    const std::string stem = test::ArtefactFolder() + "/frm_Export_growers";
    if (!test::CommandOutput("command -v pdftoppm").empty()) {
        EXPECT_EQ(std::system(("pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" + stem + "'").c_str()), 0);
    }
    w.close();
}

// File > Save and the white changes marker come on together with a change
// and go off together after the save, where Save stayed on at the opening
// and after the save, as if something were still to save.
TEST_F(ExportSettings, SaveIsOnOnlyWhileTheMarkerShowsChanges) {
    frm_Export w;
    Open(w, "Settings");
    const auto marked = [&w] { return w.Lbl_Dirty->palette().color(QPalette::Window) == QColor(Qt::white); };
    EXPECT_FALSE(w.mnu_File[2]->isEnabled()) << "at the opening";
    EXPECT_FALSE(marked());
    w.txt_Where->setText("SITENUM > 3");
    QApplication::processEvents();
    EXPECT_TRUE(w.mnu_File[2]->isEnabled()) << "after a change";
    EXPECT_TRUE(marked());
    w.mnu_File[2]->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(w.Logic().IsDirty());
    EXPECT_FALSE(w.mnu_File[2]->isEnabled()) << "after the save";
    EXPECT_FALSE(marked());
    w.close();
}

}  // namespace
}  // namespace terva
