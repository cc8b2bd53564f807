// Every list that acts on a click, clicked as a user clicks it: with its
// first item chosen, a press and a release on its second item. The handler
// must see the clicked item as chosen while it runs, and the window must then
// show the clicked item's record, not the one chosen before.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/paths/program_folders.h"
#include "base/paths/program_home.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"
#include "comms/transfer/ui/frm_ftp_services.h"
#include "db/quillon.h"
#include "demo/demo_install.h"
#include "editors/groups/ui/frm_group_editor.h"
#include "forecast/ui/frm_forecast.h"
#include "graphs/ui/frm_edit_gpt_file.h"
#include "intake/import/import_window.h"
#include "intake/import/ui/frm_import.h"
#include "layouts/screens.h"
#include "layouts/ui/frm_edit_spt.h"
#include "options/system_options.h"
#include "readings/ui/frm_calibrations.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/field_pairs.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/sites.h"
#include "seasons/ui/frm_edit_season.h"
#include "seasons/ui/frm_seasons.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/demo_season.h"

namespace terva {
namespace {

// A press and a release on a list item, as the window system sends them.
void ClickItem(QListWidget& list, int row) {
    // visualItemRect is in the viewport's coordinates, and the viewport is also the widget that
    // receives an item view's mouse events, so the click goes there and not to the list itself.
    test::ClickAt(list.viewport(), list.visualItemRect(list.item(row)).center());
    QApplication::processEvents();
}

std::string Text(const QString& text) { return text.toStdString(); }

// One list of one window: how it is opened, which list, and what the window
// shows of the chosen item afterwards ("" to check only the handler's view).
struct ListCase {
    // Names the case in a failure's trace and in the file name of its picture.
    const char* name;
    // Hands over a window that is already shown, with the tab that holds the list in front, as the
    // click needs a visible item.
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<QListWidget*(QWidget&)> list;
    // What the window shows of its chosen record, and what it should show
    // for the clicked item.
    std::function<std::string(QWidget&)> shown;
    // Called after the click with the clicked row. It may be null only where shown is null too,
    // since the loop tests shown alone before it calls both.
    std::function<std::string(QListWidget&, int row)> expected;
};

class ListClicksTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the helpers below can
        // count on the demonstration season.
        ASSERT_TRUE(test::UseDemoSeason(program));
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        BindProgramSeasonRegister();
        // An ofstream makes no folders, so these must exist before files are written into them.
        std::filesystem::create_directories(SystemOptions().FullSharedPath());
        std::filesystem::create_directories(ReportsFolder());
    }
    // Undoes the binding made in SetUp, so that it does not outlast the test.
    void TearDown() override { BindSeasonRegister({}); }

    // A second season on a copy of the demonstration season's datafile.
    void SecondSeason() {
        const std::string from = Seasons().RDatabaseNameFull();
        const std::string to = DataFullPath("2026DATA.MDB");
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        // Kept so that the lines after AppendData can return to the demonstration season,
        // whichever record the append leaves current.
        const long demo = Seasons().RID();
        const FieldPairs season{{Variant("SEASONNUMBER"), Variant("2026")},
                                {Variant("NAME"), Variant("Own season 2026-27")},
                                {Variant("DATABASENAME"), Variant("2026DATA.MDB")}};
        // A failed ASSERT here leaves only this helper; the test body goes on and records the
        // failure.
        ASSERT_GT(Seasons().AppendData(season, 3), 0);
        ASSERT_TRUE(Seasons().FindRID(demo));
        ASSERT_TRUE(Seasons().RefreshSites());
    }
    void Services() {
        std::ofstream file(SharedFullPath(std::string(kServicesFileName)), std::ios::binary);
        // ServiceLine writes each line, so the file follows the program's own format. The names
        // differ, which lets the name box tell the clicked service from the one chosen before.
        for (const char* name : {"Office", "Web host", "Backup"}) {
            FTPService s;
            s.Name = name;
            s.ServerName = std::string(name) == "Office" ? "office.example" : "web.example";
            s.Protocol = ProtocolFtp;
            file << ServiceLine(s) << "\r\n";
        }
    }
    // Two locations, the first with two scenarios.
    void Forecasts() {
        // The stream is a temporary: it closes at the end of the statement, so the whole text is
        // in the file before a window reads it. Two locations and two scenarios give both lists
        // the second row that the click needs.
        std::ofstream(SharedFullPath("forecasts.txt"), std::ios::binary)
            << "LOCATION,1,2,Riverbend,-35.45,147.25\r\n"
               "SCENARIO_1,1,1,0,1,Riverbend_rain.csv,0,1,2,0,1,0,0,1,6,,GGGGGGGGGGGGGGGGGG\r\n"
               "SCENARIO_2,1,2,0,1,Riverbend_more.csv,0,1,2,0,1,0,0,1,6,,GGGGGGGGGGGGGGGGGG\r\n"
               "LOCATION,1,3,Hilltop,-34.9,148.1\r\n";
    }
    void ImportDefinition() {
        // The import case relies on the first two O lines: it expects the source field "DATE" for
        // the first item and "1" for the second.
        std::ofstream(SharedFullPath("station.ipt"), std::ios::binary)
            << "DELIMIT~0~,\r\nLATEST~0~1\r\nSAMEDAY~0\r\nFREQ1~0~24:00~FreqUnits~00:00\r\nWHERE~\r\n"
               "ARRAYID~~Col0\r\nDATATYPE~3~1~Col1~Col2\r\nPOSTGAIN~0\r\nDATELIMIT~0\r\n"
               "O1~1~DATE~DATE~0~~G~0~0\r\nO2~1~1~TYPE~0~~G~0~0\r\nO3~1~9999~SN~0~~G~0~0\r\n"
               "O4~1~Col7~R1~0~~G~0~0\r\n";
        std::filesystem::create_directories(SeasonFolder());
        std::ofstream(SeasonFullPath("station.csv"), std::ios::binary) << "Date,Time,Flow\r\n2026-02-21,01:00,4\r\n";
        // These go to the sites of the current season, so this helper has to run after
        // SecondSeason has returned to the demonstration season.
        Seasons().Sites().SetImportDefinition("station.ipt");
        Seasons().Sites().SetImportDataFile("station.csv");
    }

    // The transfer services window is built on this object. As a fixture member it outlives the
    // windows, which are destroyed within the test body.
    CFtp ftp;
};

// ListCase passes its windows as plain QWidget, and this cast back is unchecked. The functions of
// a case must therefore name the very type that its open function made; another type would be
// undefined behaviour.
template <typename W>
W& As(QWidget& w) {
    return static_cast<W&>(w);
}

std::string CalibrationSerials(QWidget& w) {
    QAbstractItemModel* model = As<frm_Calibrations>(w).TDBGridCalibrations->model();
    std::string serials;
    // Takes the first column of every row and ends each with a space, so three rows of probe 31001
    // read "31001 31001 31001 ". The expected texts carry the same space at the end.
    for (int r = 0; r < model->rowCount(); ++r) serials += Text(model->data(model->index(r, 0)).toString()) + " ";
    return serials;
}

// The group editor on its Compare tab, the same group on both sides: a click
// on one side finds the site on the other.
std::unique_ptr<QWidget> CompareTab() {
    auto w = std::make_unique<Frm_GroupEditor>();
    w->show();
    w->Activate();
    w->SSTab1->setCurrentIndex(1);
    for (int k : {1, 2}) {
        QComboBox* names = w->Cmb_GroupNames[static_cast<std::size_t>(k)];
        // findText matches the whole text here, with the leading space and the count in brackets.
        // A group that is not found gives -1, which clears the combo's choice.
        names->setCurrentIndex(names->findText(" Morning round [6]"));
    }
    return w;
}
std::function<QListWidget*(QWidget&)> CompareList(int k) {
    // k is captured by value because the returned function is called long after CompareList has
    // ended.
    return [k](QWidget& w) { return As<Frm_GroupEditor>(w).odlst_GroupItems[static_cast<std::size_t>(k)]; };
}
std::function<std::string(QWidget&)> ChosenIn(int k) {
    return [k](QWidget& w) {
        const auto chosen = As<Frm_GroupEditor>(w).odlst_GroupItems[static_cast<std::size_t>(k)]->selectedItems();
        // With nothing chosen this is an empty text, which differs from the clicked item's text
        // and so fails the comparison. The cases pass the side opposite the clicked one: a click
        // in list 1 is checked in list 2.
        return chosen.isEmpty() ? std::string() : Text(chosen.first()->text());
    };
}

TEST_F(ListClicksTest, AClickActsOnTheClickedItemInEveryList) {
    // Read before the second season is added, as the loop goes back to this ID before each case.
    const long demo = Seasons().RID();
    SecondSeason();
    Services();
    Forecasts();
    ImportDefinition();
    // Serves the cases where the window shows the chosen record in the same words as the list's
    // row.
    const auto itemText = [](QListWidget& list, int row) { return Text(list.item(row)->text()); };
    const auto forecast = [] {
        auto w = std::make_unique<Frm_Forecast>();
        w->show();
        w->Activate();
        return std::unique_ptr<QWidget>(std::move(w));
    };
    const auto forecastList = [](const char* name) {
        // A control of another type casts to null, which the loop's ASSERT_NE on the list reports.
        return [name](QWidget& w) { return qobject_cast<QListWidget*>(As<Frm_Forecast>(w).Control(name)); };
    };
    const auto forecastText = [](const char* name) {
        return [name](QWidget& w) {
            QWidget* c = As<Frm_Forecast>(w).Control(name);
            if (auto* l = qobject_cast<QLabel*>(c)) return Text(l->text());
            if (auto* e = qobject_cast<QLineEdit*>(c)) return Text(e->text());
            // Reached when the control is neither a label nor a line edit, and also when it is
            // null, since qobject_cast passes null through. The text then fails the comparison
            // instead of crashing the test.
            return std::string("<none>");
        };
    };
    const std::vector<ListCase> cases = {
        {"calibrations' probes",
         [this] {
             auto w = std::make_unique<frm_Calibrations>();
             w->show();
             // The answer has to be in place before the next line, because click() runs the
             // button's handlers before it returns.
             program.Messages().inputs = {std::string("2207")};
             w->cmd_NewSerial->click();
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget& w) { return As<frm_Calibrations>(w).lst_serial; }, CalibrationSerials,
         // "[All]" first, then the new probe without equations, then 31001.
         [](QListWidget&, int row) { return row == 1 ? std::string("2207 ") : std::string("31001 31001 31001 "); }},
        {"all seasons",
         [] {
             // This case reads the chosen season from Seasons() and not from the window, so it
             // proves that the click changed the program's current season. Number and name are
             // joined by a tab, as in the list's rows.
             auto w = std::make_unique<frm_Seasons>();
             w->show();
             w->Activate();
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget& w) { return As<frm_Seasons>(w).lst_Seasons; },
         [](QWidget&) { return Seasons().GetFieldS("SEASONNUMBER") + "\t" + Seasons().RName(); }, itemText},
        {"season editor",
         [] {
             auto w = std::make_unique<frm_EditSeason>();
             w->show();
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget& w) { return As<frm_EditSeason>(w).lst_Seasons; },
         [](QWidget& w) {
             auto& e = As<frm_EditSeason>(w);
             // The two boxes are joined by a tab to compare with the row's text.
             return Text(e.txt_Seasons[0]->text()) + "\t" + Text(e.txt_Seasons[1]->text());
         },
         itemText},
        {"import items",
         [] {
             auto w = std::make_unique<Frm_Import>();
             w->resize(1000, 760);
             w->show();
             w->Activate();
             // The items list is on this tab; on a hidden page it could not be clicked as a user
             // would.
             w->SSTab1->setCurrentIndex(TabItems);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget& w) { return As<Frm_Import>(w).Lst_Items; },
         [](QWidget& w) { return Text(As<Frm_Import>(w).Cmb_SourceField->currentText()); },
         [](QListWidget&, int row) { return std::string(row == 0 ? "DATE" : "1"); }},
        {"forecast locations", forecast, forecastList("Lst_Locations"), forecastText("Txt_LocationName"), itemText},
        {"forecast methods", forecast, forecastList("Lst_Methods"), forecastText("Lbl_MethodName"), itemText},
        {"forecast scenarios", forecast, forecastList("Lst_Scenarios"), nullptr, nullptr},
        {"transfer services",
         [this] {
             auto w = std::make_unique<frm_FTPServices>(ftp);
             w->show();
             w->Activate();
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget& w) { return As<frm_FTPServices>(w).Lst_Services; },
         [](QWidget& w) { return Text(As<frm_FTPServices>(w).Txt_Service[0]->text()); }, itemText},
        {"group editor's first compared group", CompareTab, CompareList(1), ChosenIn(2), itemText},
        {"group editor's second compared group", CompareTab, CompareList(2), ChosenIn(1), itemText},
        {"layout editor's layouts",
         [] {
             auto w = std::make_unique<Frm_EditSPT>();
             w->resize(720, 480);
             w->show();
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget& w) { return As<Frm_EditSPT>(w).Lst_Layouts; }, [](QWidget&) { return Screens().LayoutName(); },
         itemText},
        {"layout editor's columns",
         [] {
             auto w = std::make_unique<Frm_EditSPT>();
             w->resize(720, 480);
             w->show();
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget& w) { return As<Frm_EditSPT>(w).Lst_Items; },
         [](QWidget& w) { return Text(As<Frm_EditSPT>(w).Txt_Heading->toPlainText()); },
         [](QListWidget& list, int row) { return Text(list.item(row)->text().replace('|', '\n')); }},
        {"graph reports editor's reports",
         [] {
             // The function returns a plain pointer; the unique_ptr around it lets the loop delete
             // this window like the others.
             frm_EditGPTFile* w = frm_EditGPTFile::ShowAndBringToFront(nullptr);
             return std::unique_ptr<QWidget>(w);
         },
         [](QWidget& w) { return As<frm_EditGPTFile>(w).Lst_Reports; },
         [](QWidget& w) { return Text(As<frm_EditGPTFile>(w).Txt_ReportName->text()); }, itemText},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each list starts on the demonstration season.
        ASSERT_TRUE(Seasons().FindRidAndSynchronise(demo, "TEST"));
        std::unique_ptr<QWidget> window = c.open();
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        // Looked up after the events have run, so the window has handled what its opening queued.
        QListWidget* list = c.list(*window);
        ASSERT_NE(list, nullptr);
        // The first two items a user can choose: headings (bold) are not.
        std::vector<int> rows;
        for (int r = 0; r < list->count(); ++r) {
            // Keeps row numbers, not a count: with a heading in row 0 the rows begin 1, 2, and the
            // click goes to row 2.
            if (!list->item(r)->font().bold()) rows.push_back(r);
        }
        // The click needs a second item to move to; with fewer, rows[1] would be read past the
        // end.
        ASSERT_GE(rows.size(), 2u);
        // Sets the current row and the selection together, so the list starts with exactly this
        // item chosen. The click on rows[1] is then a real move, without which currentRowChanged
        // would not be emitted.
        list->setCurrentRow(rows[0], QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
        // What a handler of the move reads as chosen.
        std::vector<int> chosenWhenMoved;
        // Slots run in the order they were connected, so this one follows those the window
        // connected while it opened. It stores the chosen row at that moment, or -1 when nothing
        // is chosen.
        const auto probe = QObject::connect(list, &QListWidget::currentRowChanged, list, [&] {
            const auto chosen = list->selectedItems();
            chosenWhenMoved.push_back(chosen.isEmpty() ? -1 : list->row(chosen.first()));
        });
        // Drops the boxes shown while the window opened; those left after the click come from the
        // click.
        program.Messages().shown.clear();
        ClickItem(*list, rows[1]);
        // The probe writes to a local vector that is destroyed before the window, so it must be
        // gone before the window closes.
        QObject::disconnect(probe);

        for (const auto& box : program.Messages().shown) ADD_FAILURE() << "a box: " << box.text;
        // With rows 0 and 1 this must be {1}. A list that moves its current row before its
        // selection would give {0}, the item chosen before, and a second move during the click
        // would add another entry.
        EXPECT_EQ(chosenWhenMoved, std::vector<int>{rows[1]});
        EXPECT_EQ(list->currentRow(), rows[1]);
        // The forecast scenarios have no shown function, so for them the check ends with the rows
        // above.
        if (c.shown) {
            EXPECT_EQ(c.shown(*window), c.expected(*list, rows[1]));
        }
        // The checks above do not stop the test when they fail, so a failing case gets its picture
        // too.
        const QImage shot = window->grab().toImage();
        // Spaces become hyphens and apostrophes go: "calibrations' probes" is saved as
        // list-click-calibrations-probes.png.
        shot.save(QString::fromStdString(test::ArtefactFolder() + "/list-click-" + c.name + ".png")
                      .replace(' ', '-')
                      .remove('\''));
        window->close();
    }
}

}  // namespace
}  // namespace terva
