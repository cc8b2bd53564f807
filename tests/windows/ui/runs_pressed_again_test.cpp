// A run's button pressed again while the run lets events through, as a user
// presses it a moment after the first time: the press stops that run at its
// next record and starts nothing; a button of another run starts nothing
// either. Run under the test build's AddressSanitizer, a second run started
// inside the first one's event pump is caught where it breaks the first.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "comms/outbox/web_settings.h"
#include "db/table_procedures.h"
#include "draw/ui/frm_preview_reports.h"
#include "editors/comments/comments_window.h"
#include "editors/comments/ui/frm_comments.h"
#include "editors/site_editor/edit_site.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "graphs/ui/frm_summary.h"
#include "intake/import/ui/frm_import.h"
#include "intake/keydata/ui/frm_import_keydata.h"
#include "intake/legacy/ui/frm_import_np.h"
#include "options/system_options.h"
#include "options/ui/frm_system_options_window.h"
#include "predict/predictions/ui/frm_predictions.h"
#include "readings/gains/post_gains_window.h"
#include "readings/readings_services.h"
#include "readings/site_readings_store.h"
#include "readings/ui/frm_post_gains.h"
#include "readings/ui/frm_update.h"
#include "readings/vcr_data.h"
#include "reports/allocation/ui/frm_allocation.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/readings_export/ui/frm_export_mdb.h"
#include "reports/readings_export/ui/frm_readings_export.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/closing.h"
#include "schedule/schedule_window.h"
#include "schedule/ui/frm_schedule.h"
#include "schedule/ui/frm_schedule_output.h"
#include "seasons/ui/frm_edit_season.h"
#include "seasons/ui/frm_seasons.h"
#include "support/many_sites.h"
#include "support/ui/clicks.h"
#include "support/ui/first_start.h"
#include "support/ui/press.h"
#include "support/ui/typed_entries.h"
#include "transfer/run/transfer_window.h"
#include "transfer/transfer_fixtures.h"
#include "transfer/ui/frm_backup.h"
#include "transfer/ui/frm_transfer.h"
#include "windows/graphs/ui/frm_graphs.h"
#include "windows/navigate.h"
#include "windows/readings/ui/frm_column_dialogs.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/sites/ui/frm_sites2.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

using RunsPressedAgain = FirstStartTest;

// Starts a run, and from the first turn of the event loop inside it makes
// the press; answers whether the press came while the run was still going.
bool PressDuringTheRunOf(QObject* context, const std::function<void()>& start, const std::function<void()>& press) {
    bool running = false;
    bool during = false;
    QTimer::singleShot(0, context, [&] {
        during = running;
        press();
    });
    running = true;
    start();
    running = false;
    QApplication::processEvents();
    return during;
}

// The same with the run started by a click of the first button.
bool PressDuringTheRun(QAbstractButton* first, const std::function<void()>& press) {
    return PressDuringTheRunOf(
        first, [first] { first->click(); }, press);
}

bool PressAgainDuringTheRun(QAbstractButton* first, QAbstractButton* again) {
    return PressDuringTheRun(first, [again] { again->click(); });
}

// Runs while it is open, the preview window the user would see: each one
// closed at once, and counted.
class PreviewsOpened {
public:
    PreviewsOpened() {
        QObject::connect(&look_, &QTimer::timeout, [this] {
            if (auto* preview = qobject_cast<Frm_PreviewReports*>(QApplication::activeModalWidget())) {
                ++count;
                preview->reject();
            }
        });
        look_.start(20);
    }
    int count = 0;

private:
    QTimer look_;
};

// The shipped "Soil water" report in the designer, over every site, with
// its web page ticked.
void SoilWaterPagesOfEverySite(frm_Export& w) {
    w.Logic().SetUserDefinitionFile("Soil water");
    w.show();
    QApplication::processEvents();
    w.SSTab1->setCurrentIndex(1);
    test::Press(w, "Which Sites", "All");
    QCheckBox* page = w.chk_Web[static_cast<std::size_t>(web_output::WebPages)];
    page->setChecked(false);
    page->setChecked(true);
    QApplication::processEvents();
}

// The same, the output to file going to the file given without a question.
void SoilWaterPagesToAFile(frm_Export& w, const std::string& output) {
    SoilWaterPagesOfEverySite(w);
    w.Logic().chooseOutputFile = [output](std::string& file) {
        file = output;
        return true;
    };
}

// The designer's two runs that walk the sites, by their buttons.
const std::pair<const char*, QPushButton * frm_Export::*> kDesignerRuns[] = {
    {"Build Web", &frm_Export::Cmd_BuildWeb},
    {"Output to File", &frm_Export::cmd_DoOutputToFile},
};

// The report preview once it is open and waits for the user, or null.
Frm_PreviewReports* OpenPreview() { return qobject_cast<Frm_PreviewReports*>(QApplication::activeModalWidget()); }

// The update window shown, over every site.
void EverySiteToUpdate(frm_Update& update) {
    update.show();
    QApplication::processEvents();
    update.Opt_WhichSite->button(0)->click();
}

int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// The current site set to import two days of a station's file.
void ImportIntoTheSite() {
    std::filesystem::create_directories(SystemOptions().FullSharedPath());
    std::ofstream(SharedFullPath("station.ipt"), std::ios::binary)
        << "DELIMIT~0~,\r\nLATEST~0~1\r\nSAMEDAY~0\r\nFREQ1~0~24:00~FreqUnits~00:00\r\nWHERE~\r\n"
           "ARRAYID~~Col0\r\nDATATYPE~3~1~Col1~Col2\r\nPOSTGAIN~0\r\nDATELIMIT~0\r\n"
           "O1~1~DATE~DATE~0~~G~0~0\r\nO2~1~1~TYPE~0~~G~0~0\r\nO3~1~9999~SN~0~~G~0~0\r\n"
           "O4~1~Col3~R1~0~~G~0~0\r\n";
    std::filesystem::create_directories(SeasonFolder());
    std::ofstream(SeasonFullPath("station.csv"), std::ios::binary)
        << "Station 7\r\nDate,Time,Soil\r\n2026-03-02,06:00,44\r\n2026-03-03,06:00,43\r\n";
    Seasons().Sites().SetImportDefinition("station.ipt");
    Seasons().Sites().SetImportDataFile("station.csv");
}

void ShowImportWindow(Frm_Import& w) {
    w.resize(1000, 760);
    w.show();
    QApplication::processEvents();
    w.Activate();
    QApplication::processEvents();
}

TEST_F(RunsPressedAgain, EachRunStopsAtTheSecondPressAndNothingRunsTwice) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    const auto boxesSaying = [&](const std::string& start) {
        int n = 0;
        for (const Box& b : messages_->boxes) n += b.text.rfind(start, 0) == 0;
        return n;
    };

    struct Run {
        const char* what;
        // Sets the window up, presses its button twice and checks what the
        // user is left with.
        std::function<void()> run;
    };
    const Run runs[] = {
        {"Build Web pressed again",
         [&] {
             frm_Export w;
             SoilWaterPagesOfEverySite(w);
             const QString caption = w.Cmd_BuildWeb->text();
             ASSERT_TRUE(PressAgainDuringTheRun(w.Cmd_BuildWeb, w.Cmd_BuildWeb));
             EXPECT_EQ(boxesSaying("Send "), 0) << "a stopped build offers nothing for sending";
             EXPECT_EQ(w.Cmd_BuildWeb->text(), caption);
             EXPECT_TRUE(w.cmd_Preview->isEnabled());
             // The build after it is whole, and the only one its press runs.
             w.Cmd_BuildWeb->click();
             QApplication::processEvents();
             EXPECT_EQ(boxesSaying("Send "), 1);
         }},
        {"Close pressed during Build Web",
         [&] {
             frm_Export w;
             SoilWaterPagesOfEverySite(w);
             // The close stops the build and is refused: the user closes again.
             ASSERT_TRUE(PressDuringTheRun(w.Cmd_BuildWeb, [&w] { test::Press(w, "Close"); }));
             EXPECT_TRUE(w.isVisible()) << "the window closed under its build";
             EXPECT_EQ(boxesSaying("Send "), 0) << "the build went on to its end";
             EXPECT_EQ(w.Logic().RunState(), 0);
             test::Press(w, "Close");
             EXPECT_FALSE(w.isVisible());
         }},
        {"Output to File pressed again",
         [&] {
             frm_Export w;
             SoilWaterPagesOfEverySite(w);
             const std::string out = program.Home() + "soil water.txt";
             w.Logic().chooseOutputFile = [&](std::string& file) {
                 file = out;
                 return true;
             };
             const QString caption = w.cmd_DoOutputToFile->text();
             w.cmd_DoOutputToFile->click();
             QApplication::processEvents();
             const int whole = LineCount(test::ReadFile(out));
             ASSERT_GT(whole, 2);
             ASSERT_TRUE(PressAgainDuringTheRun(w.cmd_DoOutputToFile, w.cmd_DoOutputToFile));
             const int stopped = LineCount(test::ReadFile(out));
             EXPECT_GE(stopped, 1);
             EXPECT_LT(stopped, whole) << "the output did not stop";
             EXPECT_EQ(w.cmd_DoOutputToFile->text(), caption);
         }},
        {"Preview pressed again",
         [&] {
             frm_Export w;
             SoilWaterPagesOfEverySite(w);
             // The preview window, when one opens, as the user sees it; closed then.
             std::vector<std::string> shown;
             QTimer look;
             QObject::connect(&look, &QTimer::timeout, [&] {
                 if (auto* preview = OpenPreview()) {
                     shown.push_back(preview->lbl_Page->text().toStdString());
                     preview->reject();
                 }
             });
             const QString caption = w.cmd_Preview->text();
             look.start(20);
             ASSERT_TRUE(PressAgainDuringTheRun(w.cmd_Preview, w.cmd_Preview));
             look.stop();
             ASSERT_LE(shown.size(), 1u);
             if (!shown.empty()) {
                 EXPECT_EQ(shown[0].rfind("Stopped after ", 0), 0u) << shown[0];
                 EXPECT_NE(shown[0], "Stopped after 0 pages") << "an empty preview opened";
             }
             EXPECT_EQ(w.cmd_Preview->text(), caption);
         }},
        {"Preview pressed during a Build Web",
         [&] {
             frm_Export w;
             SoilWaterPagesOfEverySite(w);
             bool previewed = false;
             QTimer look;
             QObject::connect(&look, &QTimer::timeout, [&] {
                 if (auto* preview = OpenPreview()) {
                     previewed = true;
                     preview->reject();
                 }
             });
             look.start(20);
             ASSERT_TRUE(PressAgainDuringTheRun(w.Cmd_BuildWeb, w.cmd_Preview));
             look.stop();
             EXPECT_FALSE(previewed) << "a preview ran inside the build";
             // The build went on to its end, unstopped.
             EXPECT_EQ(boxesSaying("Send "), 1);
         }},
        {"Update pressed again",
         [&] {
             frm_Update w(&main);
             w.show();
             QApplication::processEvents();
             w.Opt_WhichSite->button(0)->click();
             ASSERT_TRUE(PressAgainDuringTheRun(w.Cmd_DoIt[1], w.Cmd_DoIt[1]));
             const UpdateRunResult& last = w.Logic().LastRun();
             EXPECT_TRUE(last.started);
             EXPECT_GE(last.sites, 1);
             EXPECT_LT(last.sites, 12) << "the run did not stop";
             w.close();
         }},
        {"Update pressed during a Build Web",
         [&] {
             frm_Update update(&main);
             update.show();
             QApplication::processEvents();
             update.Opt_WhichSite->button(0)->click();
             frm_Export w;
             SoilWaterPagesOfEverySite(w);
             ASSERT_TRUE(PressAgainDuringTheRun(w.Cmd_BuildWeb, update.Cmd_DoIt[1]));
             EXPECT_FALSE(update.Logic().LastRun().started) << "an update ran inside the build";
             EXPECT_EQ(boxesSaying("Send "), 1) << "the build did not go on to its end";
             update.close();
         }},
        {"Readings export's Preview pressed during a Build Web",
         [&] {
             Frm_ReadingsExport exports;
             exports.show();
             QApplication::processEvents();
             exports.Opt_WhichSite->button(0)->click();
             frm_Export w;
             SoilWaterPagesOfEverySite(w);
             const long site = Seasons().Sites().CurrentRID();
             PreviewsOpened previews;
             ASSERT_TRUE(PressAgainDuringTheRun(w.Cmd_BuildWeb, exports.cmd_docmd[4]));
             EXPECT_EQ(previews.count, 0) << "a readings preview ran inside the build";
             EXPECT_EQ(boxesSaying("Send "), 1) << "the build did not go on to its end";
             EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
             EXPECT_TRUE(exports.cmd_docmd[4]->isEnabled());
         }},
        {"Allocation report to the clipboard pressed during an update run",
         [&] {
             frm_Update update(&main);
             update.show();
             QApplication::processEvents();
             update.Opt_WhichSite->button(0)->click();
             frm_Allocation w(nullptr);
             w.show();
             QApplication::processEvents();
             test::Press(w, "Which Sites", "All");
             test::Press(w, "Use dates");
             QApplication::processEvents();
             QApplication::clipboard()->setText("before");
             ASSERT_TRUE(PressAgainDuringTheRun(update.Cmd_DoIt[1], w.cmd_docmd[6]));
             EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "before")
                 << "an allocation report ran inside the update";
             EXPECT_EQ(update.Logic().LastRun().sites, 12) << "the update did not go over every site";
             EXPECT_TRUE(w.cmd_docmd[6]->isEnabled());
             update.close();
         }},
        {"Allocation's dates looked for during an update run",
         [&] {
             frm_Update update(&main);
             update.show();
             QApplication::processEvents();
             update.Opt_WhichSite->button(0)->click();
             frm_Allocation w(nullptr);
             w.show();
             QApplication::processEvents();
             // Choosing the sites looks for their dates over them.
             ASSERT_TRUE(PressAgainDuringTheRun(update.Cmd_DoIt[1], w.Opt_WhichSite[0]));
             EXPECT_EQ(update.Logic().LastRun().sites, 12) << "the update did not go over every site";
             update.close();
         }},
        {"Export Sites pressed during an update run",
         [&] {
             frm_Update update(&main);
             update.show();
             QApplication::processEvents();
             update.Opt_WhichSite->button(0)->click();
             Frm_ExportMDB w;
             w.show();
             QApplication::processEvents();
             w.Opt_WhichSite->button(0)->click();
             ASSERT_TRUE(PressAgainDuringTheRun(update.Cmd_DoIt[1], w.Cmd_DoIt[1]));
             EXPECT_EQ(boxesSaying("Export sites"), 0) << "an export was offered during the update";
             EXPECT_EQ(update.Logic().LastRun().sites, 12) << "the update did not go over every site";
             update.close();
         }},
        {"Schedule preview chosen during an update run",
         [&] {
             frm_Update update(&main);
             update.show();
             QApplication::processEvents();
             update.Opt_WhichSite->button(0)->click();
             frm_Schedule schedule;
             schedule.resize(1000, 800);
             schedule.show();
             schedule.Activate();
             QApplication::processEvents();
             bool asked = false;
             ASSERT_TRUE(PressDuringTheRun(update.Cmd_DoIt[1], [&] {
                 // The output dialog, should it open, answered Preview.
                 QTimer::singleShot(0, &schedule, [&] {
                     Frm_ScheduleOutput& d = schedule.OutputDialog();
                     asked = d.isVisible();
                     if (asked) d.Cmd_DoIt[kOutputPreview]->click();
                 });
                 schedule.MenuItem(kMenuFile, 1)->trigger();
             }));
             EXPECT_FALSE(asked) << "the schedule's output was offered during the update";
             EXPECT_EQ(schedule.Logic().PreviewPageCount(), 0) << "a schedule preview ran inside the update";
             EXPECT_EQ(update.Logic().LastRun().sites, 12) << "the update did not go over every site";
             update.close();
         }},
        {"Update pressed during an import into the site",
         [&] {
             const long site = Seasons().Sites().CurrentRID();
             ImportIntoTheSite();
             frm_Update update(&main);
             EverySiteToUpdate(update);
             Frm_Import w;
             ShowImportWindow(w);
             ASSERT_TRUE(PressAgainDuringTheRun(w.Cmd_Import[1], update.Cmd_DoIt[1]));
             EXPECT_FALSE(update.Logic().LastRun().started) << "an update ran inside the import";
             EXPECT_EQ(boxesSaying("Import finished"), 1) << "the import did not end once";
             EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
             update.close();
         }},
        {"Import pressed again",
         [&] {
             ImportIntoTheSite();
             Frm_Import w;
             ShowImportWindow(w);
             const QString caption = w.Cmd_Import[1]->text();
             ASSERT_TRUE(PressAgainDuringTheRun(w.Cmd_Import[1], w.Cmd_Import[1]));
             EXPECT_EQ(boxesSaying("Import finished"), 1) << "the import did not end once";
             EXPECT_EQ(w.Cmd_Import[1]->text(), caption);
             // The press after it runs the import, and only once.
             w.Cmd_Import[1]->click();
             QApplication::processEvents();
             EXPECT_EQ(boxesSaying("Import finished"), 2);
         }},
        {"Close pressed during an import",
         [&] {
             ImportIntoTheSite();
             Frm_Import w;
             ShowImportWindow(w);
             ASSERT_TRUE(PressDuringTheRun(w.Cmd_Import[1], [&w] { w.close(); }));
             EXPECT_TRUE(w.isVisible()) << "the window closed under its import";
             EXPECT_EQ(boxesSaying("Import finished"), 1) << "the import did not end once";
             w.close();
             EXPECT_FALSE(w.isVisible());
         }},
        {"Insert Columns pressed during an update run",
         [&] {
             frm_Update update(&main);
             EverySiteToUpdate(update);
             Frm_InsertColumns w;
             w.show();
             QApplication::processEvents();
             ASSERT_TRUE(PressAgainDuringTheRun(update.Cmd_DoIt[1], w.Command(1)));
             EXPECT_EQ(boxesSaying("Insert"), 0) << "columns were offered during the update";
             EXPECT_EQ(update.Logic().LastRun().sites, 12) << "the update did not go over every site";
             EXPECT_EQ(w.Command(1)->text(), "&Insert");
             update.close();
         }},
        {"The readings window's Update, Save and site buttons during an update run",
         [&] {
             OpenWindows({window_names::kReadings});
             auto* readings = OpenChild<Frm_Readings>(main);
             ASSERT_NE(readings, nullptr);
             const long site = Seasons().Sites().CurrentRID();
             const std::string shown = readings->Cmb_ParentOD->currentText().toStdString();
             const std::pair<const char*, std::function<void()>> presses[] = {
                 {"Update", [&] { readings->cmd_doit[2]->click(); }},
                 {"Save", [&] { readings->cmd_doit[4]->click(); }},
                 {"next site", [&] { readings->cmd_GoToSitez[NavigateNext]->click(); }},
                 {"Ctrl+U", [&] { test::SendKey(*readings, Qt::Key_U, Qt::ControlModifier); }},
             };
             for (const auto& [what, press] : presses) {
                 SCOPED_TRACE(what);
                 frm_Update update(&main);
                 EverySiteToUpdate(update);
                 ASSERT_TRUE(PressDuringTheRun(update.Cmd_DoIt[1], press));
                 EXPECT_EQ(update.Logic().LastRun().sites, 12) << "the update did not go over every site";
                 // The run's sites were the store's meanwhile: the window
                 // and the program are back on the site they showed.
                 EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
                 EXPECT_TRUE(StoreOfSiteReadings(Seasons().Sites().Readings())->HoldsParentSite());
                 EXPECT_EQ(readings->Cmb_ParentOD->currentText().toStdString(), shown);
                 update.close();
             }
             readings->parentWidget()->close();
             QApplication::processEvents();
         }},
        {"Post keydata pressed during an update run",
         [&] {
             std::filesystem::create_directories(SystemOptions().FullSharedPath());
             std::ofstream(SystemOptions().FullSharedPath() + "/example.kfg") << "Depth 1,R1\r\n";
             frm_Update update(&main);
             EverySiteToUpdate(update);
             frm_ImportKeydata w;
             w.show();
             QApplication::processEvents();
             ASSERT_TRUE(PressAgainDuringTheRun(update.Cmd_DoIt[1], w.Cmd_Doit[1]));
             EXPECT_EQ(boxesSaying("Post keydata"), 0) << "a keydata posting was offered during the update";
             EXPECT_EQ(update.Logic().LastRun().sites, 12);
             update.close();
         }},
        {"An older product's import pressed during an update run",
         [&] {
             frm_Update update(&main);
             EverySiteToUpdate(update);
             frm_ImportNP w;
             w.show();
             QApplication::processEvents();
             w.txt_File[0]->setText(QString::fromStdString(program.Home() + "QUENDAL.ALL"));
             const std::size_t before = messages_->boxes.size();
             ASSERT_TRUE(PressAgainDuringTheRun(update.Cmd_DoIt[1], w.cmd_ok));
             for (std::size_t i = before; i < messages_->boxes.size(); ++i)
                 EXPECT_EQ(messages_->boxes[i].text.find("QUENDAL"), std::string::npos)
                     << "an import started during the update: " << messages_->boxes[i].text;
             EXPECT_EQ(update.Logic().LastRun().sites, 12);
             update.close();
         }},
        {"List of the transfer service pressed during an update run",
         [&] {
             const std::string server = test::WriteFolderServices(program, "Office");
             std::ofstream(server + "/htdocs/north.csv") << "north";
             frm_Update update(&main);
             EverySiteToUpdate(update);
             frm_Transfer w;
             w.show();
             QApplication::processEvents();
             w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Office"));
             w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());
             ASSERT_TRUE(PressAgainDuringTheRun(update.Cmd_DoIt[1], w.Cmd_Doit[CmdList]));
             EXPECT_EQ(w.ListView_RemoteFiles->topLevelItemCount(), 0) << "the service was listed during the update";
             EXPECT_TRUE(w.Cmd_Doit[CmdList]->isEnabled());
             EXPECT_EQ(update.Logic().LastRun().sites, 12);
             update.close();
             // Once the update is over, the same press lists the folder.
             w.Cmd_Doit[CmdList]->click();
             EXPECT_GT(w.ListView_RemoteFiles->topLevelItemCount(), 0);
             w.close();
         }},
        {"The transfer's folder and service buttons during its send",
         [&] {
             const std::string server = test::WriteFolderServices(program, "Office");
             frm_Transfer w;
             w.show();
             QApplication::processEvents();
             w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Office"));
             w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());
             std::filesystem::create_directories(program.Home() + "exports");
             // Large enough that the copy reports its progress, and events run.
             std::ofstream(program.Home() + "exports/a.csv") << std::string(4 << 20, 'a');
             w.DropFiles({QString::fromStdString(program.Home() + "exports/a.csv")});
             w.MSFlexGrid1->cellClicked(0, 2);
             ASSERT_TRUE(w.Cmd_Doit[CmdSend]->isEnabled());
             bool offered = true;
             ASSERT_TRUE(PressDuringTheRun(w.Cmd_Doit[CmdSend], [&] {
                 offered = w.cmd_EditService->isEnabled() || w.Cmd_GetFolder->isEnabled();
             }));
             EXPECT_FALSE(offered) << "a window over the running send was offered";
             EXPECT_TRUE(std::filesystem::exists(server + "/htdocs/exports/a.csv"));
             EXPECT_TRUE(w.cmd_EditService->isEnabled());
         }},
        {"Backup pressed again",
         [&] {
             const std::string copies = program.Home() + "copies";
             std::filesystem::create_directories(copies);
             Frm_Backup w;
             w.show();
             w.txt_File[0]->setText(QString::fromStdString(SeasonFile()));
             w.txt_File[0]->textEdited(w.txt_File[0]->text());
             w.lbl_Destination[0]->setText(QString::fromStdString(copies));
             test::Press(w, "Drive:");
             const QString caption = w.Cmd_DoIt[1]->text();
             // Yes to the backup's question.
             messages_->agree = true;
             const bool during = PressAgainDuringTheRun(w.Cmd_DoIt[1], w.Cmd_DoIt[1]);
             messages_->agree = false;
             ASSERT_TRUE(during);
             EXPECT_TRUE(std::filesystem::is_empty(copies)) << "the stopped backup was copied away";
             EXPECT_EQ(w.Cmd_DoIt[1]->text(), caption);
             EXPECT_TRUE(w.Cmd_DoIt[0]->isEnabled());
         }},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        messages_->boxes.clear();
        r.run();
        QApplication::processEvents();
        ExpectNoErrorReports();
    }
    main.close();
}

// The season editor on a new season of an empty datafile, with the
// demonstration's datafile as the one its sites are copied from; answers
// the new datafile.
std::string EmptySeasonToCopyInto(frm_EditSeason& w, WalkMessages& messages) {
    w.show();
    QApplication::processEvents();
    w.cmd_doit[6]->click();
    w.Opt_Copy[1]->setChecked(true);
    const std::string file = DataFullPath(w.txt_Seasons[kBoxDatafile]->text().toStdString());
    messages.agree = true;
    w.cmd_doit[8]->click();
    w.Chk_AdjustDates->setChecked(false);
    w.Cmb_SourceDatabaseName->setEditText("2025DATA.MDB");
    return file;
}

// The paints a widget gets while a flag is set.
class PaintsWhile : public QObject {
public:
    PaintsWhile(QWidget* widget, const bool& on) : on_(on) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += on_ && event->type() == QEvent::Paint;
        return false;
    }

private:
    const bool& on_;
};

// With no event let through, the progress line is painted as each site is
// copied, not once the copy is over.
TEST_F(RunsPressedAgain, TheSiteCopyPaintsItsProgressLineAsItCopies) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    frm_EditSeason w;
    const std::string file = EmptySeasonToCopyInto(w, *messages_);
    bool copying = false;
    PaintsWhile paints(w.Pic_Status, copying);
    copying = true;
    w.cmd_doit[16]->click();
    copying = false;
    ASSERT_EQ(DCount(file, "*", "SITES"), 12);
    EXPECT_GE(paints.count, 12);
    ExpectNoErrorReports();
    main.close();
}

// The site copy lets no event through: a press, a close or another
// window's change of season made while it copies waits for its end, and
// what it then does copies no site twice and leaves the source whole. A
// press of a run button made meanwhile starts nothing after it: "Copy
// Sites" pressed again asked the copy's questions a second time.
TEST_F(RunsPressedAgain, TheSiteCopyTakesNoPressUntilItEndsAndNoSiteIsCopiedTwice) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    const long demo = Seasons().RID();
    const std::string source = SeasonFile();
    ASSERT_EQ(DCount(source, "*", "SITES"), 12);
    struct Press {
        const char* what;
        std::function<void(frm_EditSeason&)> press;
    };
    const Press presses[] = {
        {"Copy Sites pressed again", [](frm_EditSeason& w) { w.cmd_doit[16]->click(); }},
        {"the close box", [](frm_EditSeason& w) { w.close(); }},
        {"another window's change of season",
         [demo](frm_EditSeason&) { Seasons().FindRidAndSynchronise(demo, "frm_Seasons"); }},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        frm_EditSeason w;
        const std::string file = EmptySeasonToCopyInto(w, *messages_);
        ASSERT_NE(file, source);
        ASSERT_EQ(DCount(file, "*", "SITES"), 0);
        messages_->boxes.clear();
        // The sites the copy had made when the press was taken: all of them
        // unless it came through while the copy ran.
        long sitesAtThePress = -1;
        QTimer::singleShot(0, &w, [&] {
            sitesAtThePress = DCount(file, "*", "SITES");
            p.press(w);
        });
        w.cmd_doit[16]->click();
        QApplication::processEvents();
        EXPECT_EQ(sitesAtThePress, 12) << "an event came through during the copy";
        EXPECT_EQ(DCount(file, "*", "SITES"), 12);
        EXPECT_EQ(DCount(source, "*", "SITES"), 12);
        const auto asked = std::count_if(messages_->boxes.begin(), messages_->boxes.end(),
                                         [](const auto& box) { return box.text.rfind("Copy sites from: ", 0) == 0; });
        EXPECT_EQ(asked, 1) << "the copy's question";
        ExpectNoErrorReports();
        Seasons().FindRidAndSynchronise(demo, "");
    }
    main.close();
}

// The texts the designer's status line was drawn with, in their order: what
// the user saw of a run, not only what it was last left saying.
class StatusDrawn : public QObject {
public:
    explicit StatusDrawn(QLabel* label) : label_(label) { label_->installEventFilter(this); }
    ~StatusDrawn() override { label_->removeEventFilter(this); }
    StatusDrawn(const StatusDrawn&) = delete;
    StatusDrawn& operator=(const StatusDrawn&) = delete;
    std::vector<std::string> texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::Paint) {
            const std::string text = label_->text().toStdString();
            if (texts.empty() || texts.back() != text) texts.push_back(text);
        }
        return false;
    }

private:
    QLabel* label_;
};

// "k of N sites" after what leads it: k and N, or -1 and -1 when the text is
// no such count.
std::pair<long, long> SitesCount(const std::string& text, const std::string& lead) {
    long done = -1;
    long total = -1;
    char tail[8] = {};
    if (text.rfind(lead, 0) != 0 ||
        std::sscanf(text.c_str() + lead.size(), "%ld of %ld site%7s", &done, &total, tail) < 2)
        return {-1, -1};
    return {done, total};
}

// Build Web and the preview over every site show on the designer's status
// line how many sites they have done, and end with the finished or stopped
// count; a second press stops them short of the last site.
// Another report chosen in the designer's report box while its Build Web
// or Output to File walks the sites: the definition the run was writing
// from was read afresh under it. The box is off during the run, and the
// run's report is the window's after it.
TEST_F(RunsPressedAgain, TheDesignersReportBoxDuringItsRunChoosesNothing) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    std::filesystem::copy_file(ReportsFullPath("Soil water.rpt"), ReportsFullPath("Soil water copy.rpt"),
                               std::filesystem::copy_options::overwrite_existing);
    for (const auto& [what, button] : kDesignerRuns) {
        SCOPED_TRACE(what);
        frm_Export w;
        SoilWaterPagesToAFile(w, program.Home() + "soil water.txt");
        const std::string definition = w.Logic().DefinitionFile();
        const int copy = w.Cmb_ReportName->findText("Soil water copy");
        ASSERT_GE(copy, 0);
        bool off = false;
        ASSERT_TRUE(PressDuringTheRun(w.*button, [&] {
            off = !w.Cmb_ReportName->isEnabled();
            w.Cmb_ReportName->setCurrentIndex(copy);
            emit w.Cmb_ReportName->activated(copy);
        }));
        EXPECT_TRUE(off) << "the report box was on during the run";
        EXPECT_EQ(w.Logic().DefinitionFile(), definition);
        EXPECT_TRUE(w.Cmb_ReportName->isEnabled());
        EXPECT_EQ(w.Cmb_ReportName->currentText(), "Soil water");
        w.reject();
    }
    ExpectNoErrorReports();
    main.close();
}

TEST_F(RunsPressedAgain, RunsOverEverySiteShowTheirSitesOnTheStatusLine) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    struct Case {
        const char* what;
        QPushButton* frm_Export::*button;
        bool again;
    };
    const Case cases[] = {
        {"Build Web", &frm_Export::Cmd_BuildWeb, false},
        {"Build Web pressed again", &frm_Export::Cmd_BuildWeb, true},
        {"Preview", &frm_Export::cmd_Preview, false},
        {"Preview pressed again", &frm_Export::cmd_Preview, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frm_Export w;
        SoilWaterPagesOfEverySite(w);
        PreviewsOpened previews;
        StatusDrawn drawn(w.lbl_Status);
        QAbstractButton* button = w.*c.button;
        if (c.again) {
            ASSERT_TRUE(PressAgainDuringTheRun(button, button));
        } else {
            button->click();
            QApplication::processEvents();
        }
        ASSERT_GE(drawn.texts.size(), 2u);
        const auto [first, sites] = SitesCount(drawn.texts.front(), "");
        EXPECT_EQ(first, 1) << drawn.texts.front();
        ASSERT_GT(sites, 2) << drawn.texts.front();
        const std::string& end = drawn.texts.back();
        if (c.again) {
            const auto [done, total] = SitesCount(end, "Stopped after ");
            EXPECT_EQ(total, sites) << end;
            EXPECT_GE(done, 1) << end;
            EXPECT_LT(done, sites) << end;
        } else {
            EXPECT_EQ(end, "Finished: " + std::to_string(sites) + " of " + std::to_string(sites) + " sites");
        }
        EXPECT_FALSE(w.bar_Status->isVisible()) << "the bar stays after the run";
    }
    ExpectNoErrorReports();
    main.close();
}

// Build Web with only mail outputs ticked: the pages' walk, which writes
// nothing without "Web pages" or "PNG files", counts no site done; a mail
// output that walks the sites counts every one. The status said
// "Finished: 1 of 12 sites" for the record the set-up had loaded.
TEST_F(RunsPressedAgain, BuildWebOfMailOnlyCountsTheSitesItDid) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    struct Case {
        const char* what;
        int kind;
        bool walks;
    };
    const Case cases[] = {
        {"Send email notification", web_output::SendEmail, false},
        {"Email to grower", web_output::EmailToGrower, true},
        {"Email each site", web_output::EmailEachSite, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frm_Export w;
        SoilWaterPagesOfEverySite(w);
        w.chk_Web[static_cast<std::size_t>(web_output::WebPages)]->setChecked(false);
        w.chk_Web[static_cast<std::size_t>(c.kind)]->setChecked(true);
        QApplication::processEvents();
        StatusDrawn drawn(w.lbl_Status);
        w.Cmd_BuildWeb->click();
        QApplication::processEvents();
        ASSERT_FALSE(drawn.texts.empty());
        const auto [first, sites] = SitesCount(drawn.texts.front(), "");
        ASSERT_GT(sites, 2) << drawn.texts.front();
        for (const std::string& text : drawn.texts) {
            const auto [done, total] = SitesCount(text, "Finished: ");
            if (total < 0) continue;
            EXPECT_TRUE(done == 0 || done == total) << text;
        }
        const std::string all = std::to_string(sites) + " sites";
        EXPECT_EQ(drawn.texts.back(), "Finished: " + std::to_string(c.walks ? sites : 0) + " of " + all);
        w.reject();
    }
    ExpectNoErrorReports();
    main.close();
}

// While Build Web produces an output, its ticked box in "Web outputs" is
// marked blue with white text, as the run's progress; a box not ticked
// is never marked, and none stays marked after the build.
TEST_F(RunsPressedAgain, BuildWebMarksEachTickedOutputWhileItIsProduced) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    frm_Export w;
    SoilWaterPagesOfEverySite(w);
    w.chk_Web[static_cast<std::size_t>(web_output::Rss)]->setChecked(true);
    const auto marked = [&w](int kind) {
        const QImage shot = w.chk_Web[static_cast<std::size_t>(kind)]->grab().toImage();
        return shot.pixelColor(shot.width() - 2, 1) == QColor(18, 106, 254);
    };
    const int kinds[] = {web_output::WebPages, web_output::Rss, web_output::Wap, web_output::SendEmail};
    std::map<int, bool> seen;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (int kind : kinds) seen[kind] = seen[kind] || marked(kind);
    });
    look.start();
    w.Cmd_BuildWeb->click();
    look.stop();
    QApplication::processEvents();
    EXPECT_TRUE(seen[web_output::WebPages]);
    EXPECT_TRUE(seen[web_output::Rss]);
    EXPECT_FALSE(seen[web_output::Wap]);
    EXPECT_FALSE(seen[web_output::SendEmail]);
    for (int kind : kinds) EXPECT_FALSE(marked(kind)) << kind;
    ExpectNoErrorReports();
    main.close();
}

// Build Web decides itself whether picture files are wanted, and the "PNG
// files" box shows what it decided: ticked for web pages, cleared for a feed
// of no pictures. The box kept the user's tick while the report held the
// other.
TEST_F(RunsPressedAgain, BuildWebShowsThePngFilesTickItDecides) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    frm_Export w;
    SoilWaterPagesOfEverySite(w);
    const auto box = [&w](int kind) { return w.chk_Web[static_cast<std::size_t>(kind)]; };
    const struct {
        const char* what;
        bool pages, png, rss;
    } cases[] = {
        {"web pages, PNG files cleared", true, false, false},
        {"a feed only, PNG files ticked", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box(web_output::WebPages)->setChecked(c.pages);
        box(web_output::PngFiles)->setChecked(c.png);
        box(web_output::Rss)->setChecked(c.rss);
        QApplication::processEvents();
        w.Cmd_BuildWeb->click();
        QApplication::processEvents();
        EXPECT_EQ(box(web_output::PngFiles)->isChecked(), !c.png);
        EXPECT_EQ(w.Logic().Definition().WebOutput[web_output::PngFiles] != 0, !c.png);
    }
    ExpectNoErrorReports();
    main.close();
}

// File > Export > "&HTML" during a Build Web, and "&CSV..." during an Output
// to File, stop the run as its button pressed again does; the entries were
// off for the run, so the menu could not.
TEST_F(RunsPressedAgain, TheDesignersExportMenuStopsTheRunItStarts) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    const struct {
        const char* what;
        QPushButton* frm_Export::*button;
        std::size_t entry;
    } cases[] = {{"Build Web", &frm_Export::Cmd_BuildWeb, 1}, {"Output to File", &frm_Export::cmd_DoOutputToFile, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frm_Export w;
        SoilWaterPagesToAFile(w, program.Home() + "soil water.txt");
        StatusDrawn drawn(w.lbl_Status);
        // Chosen between two sites, once the run writes its output.
        std::optional<bool> on;
        const std::function<void()> pump = Seasons().WindowHooks().eventPump;
        Seasons().WindowHooks().eventPump = [&] {
            if (!on && w.Logic().RunState() != run_state::Idle) {
                QAction* entry = w.mnu_Export[c.entry];
                on = entry->isEnabled();
                entry->trigger();
            }
            if (pump) pump();
        };
        (w.*c.button)->click();
        QApplication::processEvents();
        Seasons().WindowHooks().eventPump = pump;
        ASSERT_TRUE(on.has_value()) << "no site between";
        EXPECT_TRUE(*on) << "the menu entry was off during its own run";
        ASSERT_FALSE(drawn.texts.empty());
        const auto [done, total] = SitesCount(drawn.texts.back(), "Stopped after ");
        EXPECT_GE(done, 1) << drawn.texts.back();
        EXPECT_LT(done, total) << drawn.texts.back();
        w.reject();
    }
    ExpectNoErrorReports();
    main.close();
}

// File > New chosen while a Build Web or an Output to File walks the sites
// before its first page: the run's definition was emptied under it and a new
// file written. The File menu starts nothing during a run.
TEST_F(RunsPressedAgain, TheDesignersFileMenuDuringItsRunStartsNothing) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    for (const auto& [what, button] : kDesignerRuns) {
        SCOPED_TRACE(what);
        frm_Export w;
        SoilWaterPagesToAFile(w, program.Home() + "soil water.txt");
        w.Logic().Editing().chooseReportFile = [](std::int16_t, std::string& file) {
            file = "During the run.rpt";
            return true;
        };
        const std::string definition = w.Logic().DefinitionFile();
        const int items = w.Logic().Definition().ItemCount;
        ASSERT_TRUE(PressDuringTheRun(w.*button, [&] { w.mnu_File[0]->trigger(); }));
        EXPECT_EQ(w.Logic().DefinitionFile(), definition);
        EXPECT_EQ(w.Logic().Definition().ItemCount, items);
        EXPECT_FALSE(std::filesystem::exists(ReportsFullPath("During the run.rpt")));
        std::filesystem::remove(ReportsFullPath("During the run.rpt"));
        w.reject();
    }
    ExpectNoErrorReports();
    main.close();
}

// Every pass of the update and the site it was on, while it stands.
class PassesSeen {
public:
    PassesSeen() : pass_(ReadingsHooks().updateReadings) {
        ReadingsHooks().updateReadings = [this](CVCRData& store, bool wholeSeason) {
            sites.push_back(Seasons().Sites().CurrentRID());
            return pass_(store, wholeSeason);
        };
    }
    ~PassesSeen() { ReadingsHooks().updateReadings = pass_; }
    PassesSeen(const PassesSeen&) = delete;
    PassesSeen& operator=(const PassesSeen&) = delete;
    std::vector<long> sites;

private:
    std::function<bool(CVCRData&, bool)> pass_;
};

// An update over every site with the press made inside its run: the run
// went over the twelve sites once each, no pass ran inside it, and the
// program is back on the site it showed; then the window's own checks,
// with the update window still open.
void ExpectTheUpdateUntouchedBy(MDIForm_Terva& main, const std::function<void()>& press, long site,
                                const std::function<void()>& windowChecks) {
    frm_Update update(&main);
    EverySiteToUpdate(update);
    PassesSeen passes;
    ASSERT_TRUE(PressDuringTheRun(update.Cmd_DoIt[1], press));
    EXPECT_EQ(update.Logic().LastRun().sites, 12) << "the update did not go over every site";
    EXPECT_EQ(passes.sites.size(), 12u) << "a pass ran inside the update";
    EXPECT_EQ(std::set<long>(passes.sites.begin(), passes.sites.end()).size(), 12u)
        << "the update passed a site twice and left one out";
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
    QApplication::processEvents();
    windowChecks();
    update.close();
}

// The predictions window and the site editor shown beside the main window,
// with their presses that work on a site.
struct SiteWorkWindows {
    SiteWorkWindows() {
        predictions.show();
        QApplication::processEvents();
        editor.show();
        QApplication::processEvents();
    }
    ~SiteWorkWindows() {
        editor.close();
        predictions.close();
    }
    SiteWorkWindows(const SiteWorkWindows&) = delete;
    SiteWorkWindows& operator=(const SiteWorkWindows&) = delete;
    void Refresh() { qobject_cast<QPushButton*>(predictions.Control("cmd_doit", 1))->click(); }
    void SaveRenamed(const char* name) {
        test::TypeInto(editor.Txt_EditSite[kSiteBoxName], name);
        test::Press(editor, "Save");
    }
    Frm_Predictions predictions;
    Frm_EditSite editor;
};

// A row of the sites grid that is not the current site's, in sight.
int AnotherSitesRow(frm_Sites2& sites) {
    QTableView* grid = sites.MSHFlexGrid_Sites;
    for (int r = 1; r < grid->model()->rowCount(); ++r) {
        if (r != grid->currentIndex().row() &&
            grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(r, 1))))
            return r;
    }
    return -1;
}

using Presses = std::vector<std::pair<const char*, std::function<void()>>>;

// The presses of other windows that work on a site: the predictions'
// Refresh, the site editor's Save of a new name, the readings window's
// Update and the sites window's pop-up Update on another row.
Presses OtherWindowsSiteWork(MDIForm_Terva& main, frm_Sites2& sites, Frm_Readings& readings, SiteWorkWindows& windows,
                             const char* renamed) {
    return {
        {"the predictions' Refresh", [&windows] { windows.Refresh(); }},
        {"the site editor's Save", [&windows, renamed] { windows.SaveRenamed(renamed); }},
        {"the readings window's Update", [&readings] { readings.cmd_doit[2]->click(); }},
        {"the sites window's pop-up Update on another row",
         [&main, &sites] {
             QTableView* grid = sites.MSHFlexGrid_Sites;
             const int r = AnotherSitesRow(sites);
             ASSERT_GE(r, 1);
             test::ClickAt(grid->viewport(), grid->visualRect(grid->model()->index(r, 1)).center(), Qt::RightButton);
             QAction* update = MenuItem(main, "mnu_SitesPopUp", 0);
             ASSERT_NE(update, nullptr);
             update->trigger();
         }},
    };
}

// While another window's run walks the sites, the sites window's pop-up
// Update, its rows, its Refresh and its farm box start nothing and move no
// site: the run passes each site once, and the window shows the site it
// showed before.
TEST_F(RunsPressedAgain, TheSitesWindowDuringAnotherRunStartsNothingAndStaysOnItsSite) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kReadings, window_names::kSites});
    auto* sites = OpenChild<frm_Sites2>(main);
    ASSERT_NE(sites, nullptr);
    QTableView* grid = sites->MSHFlexGrid_Sites;
    const long site = Seasons().Sites().CurrentRID();
    const int row = grid->currentIndex().row();
    const std::string status = sites->lbl_status->text().toStdString();
    const auto filter = std::pair{Seasons().WhichSites(), Seasons().WhereID()};
    ASSERT_GE(row, 1);
    ASSERT_GT(sites->cmb_farm->count(), 1);
    const auto clickRow = [&](Qt::MouseButton button) {
        const int r = AnotherSitesRow(*sites);
        ASSERT_GE(r, 1);
        test::ClickAt(grid->viewport(), grid->visualRect(grid->model()->index(r, 1)).center(), button);
    };
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"a right click on another row and the pop-up's Update",
         [&] {
             clickRow(Qt::RightButton);
             QAction* update = MenuItem(main, "mnu_SitesPopUp", 0);
             ASSERT_NE(update, nullptr);
             update->trigger();
         }},
        {"a click on another row", [&] { clickRow(Qt::LeftButton); }},
        {"Refresh", [&] { test::Press(*sites, "Refresh"); }},
        {"a farm chosen", [&] { sites->cmb_farm->setCurrentIndex(1); }},
    };
    for (const auto& [what, press] : presses) {
        SCOPED_TRACE(what);
        ExpectTheUpdateUntouchedBy(main, press, site, [&] {
            EXPECT_EQ((std::pair{Seasons().WhichSites(), Seasons().WhereID()}), filter);
            EXPECT_EQ(grid->currentIndex().row(), row);
            EXPECT_EQ(sites->lbl_status->text().toStdString(), status);
            EXPECT_EQ(sites->cmb_farm->currentIndex(), 0);
        });
    }
    ExpectNoErrorReports();
    main.close();
}

// The graph, schedule, predictions and site editor windows' presses that
// work on a site start nothing inside another window's run and move no
// site: the run passes each site once, and no site's record takes another
// window's edit.
TEST_F(RunsPressedAgain, OtherWindowsSiteWorkDuringAnotherRunStartsNothing) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kGraphs, window_names::kSchedule});
    auto* graphs = OpenChild<frm_Graphs>(main);
    auto* schedule = OpenChild<frm_Schedule>(main);
    ASSERT_TRUE(graphs && schedule);
    const long site = Seasons().Sites().CurrentRID();
    const std::string name = Seasons().Sites().RName();
    const std::string graphsShown = graphs->Cmb_ParentOD->currentText().toStdString();
    SiteWorkWindows windows;
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"the graph window's next site", [&] { graphs->cmd_GoToSite[3]->click(); }},
        {"the schedule's Refresh", [&] { schedule->cmd_doit[3]->click(); }},
        {"the predictions' Refresh", [&] { windows.Refresh(); }},
        {"the site editor's Save", [&] { windows.SaveRenamed("Renamed during a run"); }},
    };
    for (const auto& [what, press] : presses) {
        SCOPED_TRACE(what);
        ExpectTheUpdateUntouchedBy(main, press, site,
                                   [&] { EXPECT_EQ(graphs->Cmb_ParentOD->currentText().toStdString(), graphsShown); });
    }
    // The editor said why it saved nothing, and no site took its name.
    EXPECT_TRUE(std::any_of(messages_->boxes.begin(), messages_->boxes.end(), [](const Box& b) {
        return b.text.find("is not saved: another window's run is going on") != std::string::npos;
    }));
    const auto named = [&] {
        std::vector<long> sites;
        for (long s = 1; s <= 12; ++s) {
            EXPECT_TRUE(Seasons().Sites().FindRID(s, false));
            if (Seasons().Sites().RName() == "Renamed during a run") sites.push_back(s);
        }
        EXPECT_TRUE(Seasons().Sites().FindRID(site, false));
        return sites;
    };
    EXPECT_THAT(named(), testing::IsEmpty());
    EXPECT_EQ(Seasons().Sites().RName(), name);
    // The edit waited in the window: saved after the run, it goes to its site.
    test::Press(windows.editor, "Save");
    EXPECT_THAT(named(), testing::ElementsAre(site));
    main.close();
}

std::string PointerText(const std::vector<int>& changes) {
    std::string text;
    for (int p : changes) text += (p == vbHourglass ? "hourglass " : "normal ");
    return text;
}

// The graph window's fast forward lets events through between its steps:
// meanwhile another window's press starts no pass and moves no site, and the
// play goes on to the last reading; Stop still ends it. Pressed inside
// another window's run, the play starts nothing.
TEST_F(RunsPressedAgain, OtherWindowsSiteWorkDuringThePlayStartsNothing) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kGraphs, window_names::kSites, window_names::kReadings});
    auto* graphs = OpenChild<frm_Graphs>(main);
    auto* sites = OpenChild<frm_Sites2>(main);
    auto* readings = OpenChild<Frm_Readings>(main);
    ASSERT_TRUE(graphs && sites && readings);
    QComboBox* dates = graphs->cmb_GoToDate;
    const int last = dates->count() - 1;
    ASSERT_GE(last, 4) << "too few readings to play through";
    const long site = Seasons().Sites().CurrentRID();
    const std::string name = Seasons().Sites().RName();
    SiteWorkWindows windows;
    const auto play = [&](const std::function<void()>& press) {
        graphs->Cmd_VCR[0]->click();
        QApplication::processEvents();
        ASSERT_EQ(dates->currentIndex(), 1);
        ASSERT_TRUE(PressDuringTheRun(graphs->Cmd_VCR[4], press));
        EXPECT_FALSE(graphs->Cmd_VCR[6]->isEnabled()) << "Stop stays enabled after the play";
    };
    const auto presses = OtherWindowsSiteWork(main, *sites, *readings, windows, "Renamed during the play");
    for (const auto& [what, press] : presses) {
        SCOPED_TRACE(what);
        PassesSeen passes;
        play(press);
        EXPECT_THAT(passes.sites, testing::IsEmpty()) << "a pass ran inside the play";
        EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
        EXPECT_EQ(dates->currentIndex(), last) << "the play did not reach the last reading";
    }
    EXPECT_TRUE(Seasons().Sites().FindRID(site, false));
    EXPECT_EQ(Seasons().Sites().RName(), name) << "the editor's save reached the site during the play";

    // Stop ends the play after its step, and the play lets go: an Update
    // pressed after it passes the site.
    play([&] { graphs->Cmd_VCR[6]->click(); });
    EXPECT_LT(dates->currentIndex(), last) << "Stop did not end the play";
    {
        PassesSeen passes;
        readings->cmd_doit[2]->click();
        QApplication::processEvents();
        EXPECT_THAT(passes.sites, testing::Contains(site)) << "the play still holds after its end";
    }

    // A play pressed inside another window's run moves no reading.
    graphs->Cmd_VCR[0]->click();
    QApplication::processEvents();
    ExpectTheUpdateUntouchedBy(
        main,
        [&] {
            const int before = dates->currentIndex();
            ASSERT_TRUE(graphs->Cmd_VCR[4]->isEnabled());
            graphs->Cmd_VCR[4]->click();
            EXPECT_EQ(dates->currentIndex(), before) << "the play ran inside the update";
        },
        site, [] {});
    main.close();
}

// Ctrl+Right steps up to 48 readings and lets events through between the
// steps, as the fast play does: meanwhile another window's press starts no
// pass and moves no site, a second Ctrl+Right and the fast back button move
// nothing, and a close of the window ends the steps and leaves it open.
// Pressed inside another window's run, the key moves nothing.
TEST_F(RunsPressedAgain, OtherWindowsSiteWorkDuringTheKeysStepsStartsNothing) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kGraphs, window_names::kSites, window_names::kReadings});
    auto* graphs = OpenChild<frm_Graphs>(main);
    auto* sites = OpenChild<frm_Sites2>(main);
    auto* readings = OpenChild<Frm_Readings>(main);
    ASSERT_TRUE(graphs && sites && readings);
    QComboBox* dates = graphs->cmb_GoToDate;
    const int last = dates->count() - 1;
    ASSERT_GE(last, 4) << "too few readings to step through";
    const long site = Seasons().Sites().CurrentRID();
    const std::string name = Seasons().Sites().RName();
    SiteWorkWindows windows;
    const auto ctrlRight = [&] { test::SendKey(*graphs->pct_Graph, Qt::Key_Right, Qt::ControlModifier); };
    // The dates the box shows from the first reading on, as the steps go
    // (the box passes through no selection as each is chosen).
    std::vector<int> shown;
    QObject::connect(dates, &QComboBox::currentIndexChanged, graphs, [&](int i) {
        if (i >= 0) shown.push_back(i);
    });
    const auto steps = [&](const std::function<void()>& press) {
        graphs->Cmd_VCR[0]->click();
        QApplication::processEvents();
        ASSERT_EQ(dates->currentIndex(), 1);
        shown.clear();
        ASSERT_TRUE(PressDuringTheRunOf(graphs, ctrlRight, press));
    };
    auto presses = OtherWindowsSiteWork(main, *sites, *readings, windows, "Renamed during the steps");
    presses.emplace_back("a second Ctrl+Right", ctrlRight);
    presses.emplace_back("the fast back button", [&] { graphs->Cmd_VCR[1]->click(); });
    for (const auto& [what, press] : presses) {
        SCOPED_TRACE(what);
        PassesSeen passes;
        steps(press);
        EXPECT_THAT(passes.sites, testing::IsEmpty()) << "a pass ran inside the steps";
        EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
        // The demonstration's sites have fewer than 48 probe readings: the
        // steps reach the last, forward all the way.
        EXPECT_EQ(dates->currentIndex(), last) << "the steps did not reach the last reading";
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the dates went back during the steps";
    }
    EXPECT_TRUE(Seasons().Sites().FindRID(site, false));
    EXPECT_EQ(Seasons().Sites().RName(), name) << "the editor's save reached the site during the steps";

    // A close ends the steps after the one in hand and leaves the window
    // open; they let go, and an Update pressed after them passes the site.
    steps([&] { EXPECT_FALSE(graphs->close()) << "the window closed under its steps"; });
    EXPECT_LT(dates->currentIndex(), last) << "the close did not end the steps";
    ASSERT_EQ(OpenChild<frm_Graphs>(main), graphs);
    {
        PassesSeen passes;
        readings->cmd_doit[2]->click();
        QApplication::processEvents();
        EXPECT_THAT(passes.sites, testing::Contains(site)) << "the steps still hold after their end";
    }

    // The key pressed inside another window's run moves no reading.
    graphs->Cmd_VCR[0]->click();
    QApplication::processEvents();
    ExpectTheUpdateUntouchedBy(
        main,
        [&] {
            ctrlRight();
            EXPECT_EQ(dates->currentIndex(), 1) << "the key's steps ran inside the update";
        },
        site, [] {});
    main.close();
}

// Lets the event loop run for a while, as a user waits.
void WaitAMoment(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The graph window used while another window's run walks the sites: its
// steps, keys and date box move no reading, its resize, maximise, graph
// buttons and scrolls draw nothing of the run's sites, and once the run has
// ended it draws its own site as asked (the picture is the one a redraw then
// gives); closed meanwhile, it goes and the run goes on. The steps had moved
// whatever site the run was on, and a redraw took the window to that site.
TEST_F(RunsPressedAgain, TheGraphWindowDuringAnotherRunMovesNothingAndDrawsAfterIt) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kGraphs});
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(graphs, nullptr);
    const long site = Seasons().Sites().CurrentRID();
    const std::string shown = graphs->Cmb_ParentOD->currentText().toStdString();
    QMdiSubWindow* frame = FrameOf(graphs);
    QComboBox* dates = graphs->cmb_GoToDate;
    ASSERT_GT(dates->currentIndex(), 2);
    // A first update settles the readings, and the picture drawn of them.
    ExpectTheUpdateUntouchedBy(
        main, [] {}, site, [] {});
    graphs->MyRefresh(std::string("Resize"));
    QApplication::processEvents();
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"a step forward", [&] { graphs->Cmd_VCR[3]->click(); }},
        {"a step back", [&] { graphs->Cmd_VCR[2]->click(); }},
        {"the first reading", [&] { graphs->Cmd_VCR[0]->click(); }},
        {"fast back", [&] { graphs->Cmd_VCR[1]->click(); }},
        {"the Left key", [&] { test::SendKey(*graphs->pct_Graph, Qt::Key_Left); }},
        {"Ctrl+Left", [&] { test::SendKey(*graphs->pct_Graph, Qt::Key_Left, Qt::ControlModifier); }},
        {"a date chosen", [&] { dates->setCurrentIndex(1); }},
        {"a resize", [&] { frame->resize(frame->width() - 60, frame->height() - 40); }},
        {"maximised", [&] { frame->showMaximized(); }},
        {"the time graph alone", [&] { graphs->Cmd_DoCmd[7]->click(); }},
        {"a scroll", [&] { graphs->Cmd_Scroll[0]->click(); }},
        {"both graphs", [&] { graphs->Cmd_DoCmd[9]->click(); }},
    };
    for (const auto& [what, press] : presses) {
        SCOPED_TRACE(what);
        const int at = dates->currentIndex();
        ExpectTheUpdateUntouchedBy(
            main,
            [&] {
                press();
                QApplication::processEvents();
            },
            site,
            [&] {
                EXPECT_EQ(graphs->Cmb_ParentOD->currentText().toStdString(), shown);
                EXPECT_EQ(dates->currentIndex(), at) << "a reading moved inside the run";
            });
        WaitAMoment(400);
        const QImage after = graphs->pct_Graph->Image().copy();
        EXPECT_EQ(after.size(), graphs->pct_Graph->size()) << "not drawn again after the run";
        graphs->MyRefresh(std::string("Resize"));
        QApplication::processEvents();
        EXPECT_TRUE(after == graphs->pct_Graph->Image()) << "the picture after the run is not the site's own";
        EXPECT_EQ(graphs->Cmb_ParentOD->currentText().toStdString(), shown);
    }
    ExpectTheUpdateUntouchedBy(
        main, [&] { frame->close(); }, site, [&] { EXPECT_EQ(OpenChild<frm_Graphs>(main), nullptr); });
    WaitAMoment(300);
    ExpectNoErrorReports();
    main.close();
}

// The graph window open while the update goes over every site: none of the
// sites the run passes is drawn in it, and as the run ends, with the update
// window still open, it shows its own site's new figures, the picture a
// redraw then gives, with the reading it showed still marked (the run's
// reload of the readings chose none). It kept the picture of before the
// update until a step or a resize.
TEST_F(RunsPressedAgain, TheGraphWindowShowsItsSitesNewFiguresAfterTheUpdate) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kGraphs});
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(graphs, nullptr);
    const long site = Seasons().Sites().CurrentRID();
    const std::string shown = graphs->Cmb_ParentOD->currentText().toStdString();
    // A reading before the last one marked, as a step back marks it.
    graphs->Cmd_VCR[2]->click();
    QApplication::processEvents();
    const QImage before = graphs->pct_Graph->Image().copy();
    const std::string reading = graphs->cmb_GoToDate->currentText().toStdString();
    ASSERT_TRUE(StoreOfSiteReadings(Seasons().Sites().Readings())->HaveUserColumn()) << "no reading is marked";
    const long marked = StoreOfSiteReadings(Seasons().Sites().Readings())->UserProfileID();
    int redrawnInside = 0;
    const auto pass = ReadingsHooks().updateReadings;
    ReadingsHooks().updateReadings = [&](CVCRData& store, bool wholeSeason) {
        redrawnInside += graphs->pct_Graph->Image() != before;
        return pass(store, wholeSeason);
    };
    ExpectTheUpdateUntouchedBy(
        main, [] {}, site,
        [&] {
            EXPECT_EQ(redrawnInside, 0) << "the graph was drawn inside the run";
            const QImage after = graphs->pct_Graph->Image().copy();
            EXPECT_FALSE(after == before) << "the picture keeps the figures of before the update";
            graphs->MyRefresh(std::string("Resize"));
            QApplication::processEvents();
            EXPECT_TRUE(after == graphs->pct_Graph->Image()) << "the picture after the run is not the site's own";
            EXPECT_EQ(graphs->Cmb_ParentOD->currentText().toStdString(), shown);
            EXPECT_EQ(graphs->cmb_GoToDate->currentText().toStdString(), reading);
            CVCRData& store = *StoreOfSiteReadings(Seasons().Sites().Readings());
            EXPECT_TRUE(store.HaveUserColumn()) << "the reading shown is no longer marked";
            EXPECT_EQ(store.UserProfileID(), marked);
        });
    ReadingsHooks().updateReadings = pass;
    ExpectNoErrorReports();
    main.close();
}

// Each run that loads the graph window's site's readings again, with the
// window resized while it runs: the redraw after it, and the next one, mark
// the reading the window showed, as a step back to it marks it. The load had
// chosen no reading, and only the redraw at an update's end chose it again.
TEST_F(RunsPressedAgain, TheGraphWindowMarksItsReadingAfterEachRunThatReloadsIt) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites, window_names::kGraphs});
    auto* sites = OpenChild<frm_Sites2>(main);
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_TRUE(sites && graphs);
    const long site = Seasons().Sites().CurrentRID();
    QMdiSubWindow* frame = FrameOf(graphs);
    const auto store = [] { return StoreOfSiteReadings(Seasons().Sites().Readings()); };
    const auto redrawn = [&] {
        graphs->MyRefresh(std::string("Resize"));
        QApplication::processEvents();
        return graphs->pct_Graph->Image().copy();
    };
    struct Run {
        const char* what;
        std::function<void()> start;
    };
    const Run runs[] = {
        {"an irrigation file posted to another site",
         [&] {
             program.WriteFile("MONDAY.IRR", "Site, DateTime, Amount\r\n" + std::to_string(site == 1 ? 2 : 1) +
                                                 ",12/2/2026 06:30,5\r\n");
             Frm_PostGains w(&main);
             w.show();
             QApplication::processEvents();
             w.Chk_Pause->setChecked(false);
             w.opt_GainType->button(1)->click();
             w.opt_Type->button(1)->click();
             w.Opt_FileFormat->button(1)->click();
             w.Cmd_Doit[1]->click();
             EXPECT_EQ(w.Logic().PostedCount(), 1);
         }},
        {"the sites window's pop-up Update of the site",
         [&] {
             QTableView* grid = sites->MSHFlexGrid_Sites;
             const QRect row = grid->visualRect(grid->model()->index(grid->currentIndex().row(), 1));
             test::ClickAt(grid->viewport(), row.center(), Qt::RightButton);
             QAction* update = MenuItem(main, "mnu_SitesPopUp", 0);
             ASSERT_NE(update, nullptr);
             update->trigger();
         }},
        {"an Update Options run over every site",
         [&] {
             frm_Update w(&main);
             EverySiteToUpdate(w);
             w.Cmd_DoIt[1]->click();
             EXPECT_EQ(w.Logic().LastRun().sites, 12);
         }},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        // A reading before the last one marked, as a step back marks it.
        graphs->Cmd_VCR[3]->click();
        graphs->Cmd_VCR[2]->click();
        QApplication::processEvents();
        ASSERT_TRUE(store()->HaveUserColumn()) << "no reading is marked before the run";
        const long marked = store()->UserProfileID();
        const std::string reading = graphs->cmb_GoToDate->currentText().toStdString();
        PressDuringTheRunOf(graphs, r.start, [&] { frame->resize(frame->width() - 20, frame->height()); });
        WaitAMoment(400);
        ASSERT_EQ(Seasons().Sites().CurrentRID(), site);
        const QImage afterRun = redrawn();
        EXPECT_TRUE(store()->HaveUserColumn()) << "the reading shown is no longer marked";
        EXPECT_EQ(store()->UserProfileID(), marked);
        EXPECT_EQ(graphs->cmb_GoToDate->currentText().toStdString(), reading);
        // The same reading marked by the user's steps, and drawn again.
        graphs->Cmd_VCR[3]->click();
        graphs->Cmd_VCR[2]->click();
        QApplication::processEvents();
        EXPECT_EQ(store()->UserProfileID(), marked);
        EXPECT_TRUE(afterRun == redrawn()) << "the picture after the run lacks the mark of the reading shown";
        frame->resize(frame->width() + 20, frame->height());
        QApplication::processEvents();
    }
    ExpectNoErrorReports();
    main.close();
}

// The play shows the pointer as the same steps made one at a time do: it
// keeps no hourglass from its first step to its end.
TEST_F(RunsPressedAgain, ThePlayShowsThePointerAsItsStepsDo) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kGraphs, window_names::kReadings});
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(graphs, nullptr);
    const int last = graphs->cmb_GoToDate->count() - 1;
    ASSERT_GE(last, 3);
    const auto pointerFromTheFirst = [&](const std::function<void()>& go) {
        graphs->Cmd_VCR[0]->click();
        QApplication::processEvents();
        messages_->pointerChanges.clear();
        go();
        QApplication::processEvents();
        EXPECT_EQ(graphs->cmb_GoToDate->currentIndex(), last);
        return PointerText(messages_->pointerChanges);
    };
    const std::string stepped = pointerFromTheFirst([&] {
        while (graphs->Cmd_VCR[3]->isEnabled()) graphs->Cmd_VCR[3]->click();
    });
    ASSERT_FALSE(stepped.empty()) << "the steps show no pointer";
    EXPECT_EQ(pointerFromTheFirst([&] { graphs->Cmd_VCR[4]->click(); }), stepped);
    EXPECT_EQ(messages_->pointer, vbDefault);
    main.close();
}

// Each site's steps ask for the hourglass and give it back; a run over every
// site shows it once from its first site to its end, whether it finishes,
// is stopped by a second press or fails, and leaves the pointer normal.
TEST_F(RunsPressedAgain, ARunOverEverySiteShowsTheHourglassOnce) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    const std::string once = "hourglass normal ";
    // A box inside the run shows the normal pointer; the hourglass comes back after it.
    const std::string aroundABox = "hourglass normal hourglass normal ";
    struct Case {
        const char* what;
        // Sets the window up, forgets the pointer's changes so far, runs it
        // as the user does and checks it ran.
        std::function<void()> run;
        std::string pointer;
    };
    const Case cases[] = {
        {"a preview over every site",
         [&] {
             frm_Export w;
             SoilWaterPagesOfEverySite(w);
             PreviewsOpened previews;
             messages_->pointerChanges.clear();
             w.cmd_Preview->click();
             QApplication::processEvents();
             EXPECT_EQ(previews.count, 1);
         },
         once},
        {"Build Web",
         [&] {
             frm_Export w;
             SoilWaterPagesOfEverySite(w);
             messages_->pointerChanges.clear();
             w.Cmd_BuildWeb->click();
             QApplication::processEvents();
         },
         once},
        {"Build Web stopped by a second press",
         [&] {
             frm_Export w;
             SoilWaterPagesOfEverySite(w);
             messages_->pointerChanges.clear();
             ASSERT_TRUE(PressAgainDuringTheRun(w.Cmd_BuildWeb, w.Cmd_BuildWeb));
         },
         once},
        {"an Update Options run over every site",
         [&] {
             frm_Update w(&main);
             EverySiteToUpdate(w);
             messages_->pointerChanges.clear();
             w.Cmd_DoIt[1]->click();
             QApplication::processEvents();
             EXPECT_EQ(w.Logic().LastRun().sites, 12);
             w.close();
         },
         once},
        {"an Update Options run stopped by a second press",
         [&] {
             frm_Update w(&main);
             EverySiteToUpdate(w);
             messages_->pointerChanges.clear();
             ASSERT_TRUE(PressAgainDuringTheRun(w.Cmd_DoIt[1], w.Cmd_DoIt[1]));
             EXPECT_LT(w.Logic().LastRun().sites, 12);
             w.close();
         },
         aroundABox},
        {"a rain posted to every site",
         [&] {
             Frm_PostGains w(&main);
             w.show();
             QApplication::processEvents();
             w.Opt_Which->button(0)->click();
             w.Chk_Pause->setChecked(false);
             w.opt_GainType->button(0)->click();
             for (const auto& [box, text] : {std::pair{4, "12 Feb 2026 08:00"}, std::pair{5, "1"}}) {
                 w.Txt_Edit[box]->setText(text);
                 w.Logic().Txt_Edit_Change(box);
                 w.Logic().Txt_Edit_LostFocus(box);
             }
             messages_->pointerChanges.clear();
             w.Cmd_Doit[1]->click();
             QApplication::processEvents();
             EXPECT_EQ(w.Logic().PostedCount(), 12);
         },
         aroundABox},
        {"a Build Web whose web folder cannot be made",
         [&] {
             program.WriteFile("blocked", "a file where the web folder would go");
             SaveSharedSetting("Export", "LocalDataRoot", Variant(program.Home() + "blocked/web"));
             frm_Export w;
             SoilWaterPagesOfEverySite(w);
             messages_->pointerChanges.clear();
             w.Cmd_BuildWeb->click();
             QApplication::processEvents();
             EXPECT_FALSE(messages_->boxes.empty()) << "the failure was not told";
         },
         once},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages_->boxes.clear();
        messages_->pointerDuringBox.clear();
        c.run();
        std::string boxes;
        for (const Box& b : messages_->boxes) boxes += "\n" + b.text;
        EXPECT_EQ(PointerText(messages_->pointerChanges), c.pointer) << "boxes:" << boxes;
        EXPECT_EQ(messages_->pointer, vbDefault);
        for (int p : messages_->pointerDuringBox) EXPECT_EQ(p, vbDefault) << "a box showed the hourglass";
    }
    main.close();
}

// A preview walks the sites only as far as the page it shows: with more
// sites than its first page holds, the status line says so, not that the
// run finished short of the last site.
TEST_F(RunsPressedAgain, APreviewOfMoreSitesThanItsPageSaysHowFarItWalked) {
    {
        MDIForm_Terva first;
        StartOnTheScreen(first);
        first.close();
        QApplication::processEvents();
    }
    SetClosing(false);
    const int sites = 100;
    test::CopySitesTo(SeasonFile(), sites);
    MDIForm_Terva main;
    StartOnTheScreen(main);
    frm_Export w;
    SoilWaterPagesOfEverySite(w);
    PreviewsOpened previews;
    StatusDrawn drawn(w.lbl_Status);
    w.cmd_Preview->click();
    QApplication::processEvents();
    EXPECT_EQ(previews.count, 1);
    ASSERT_FALSE(drawn.texts.empty());
    const std::string& end = drawn.texts.back();
    const auto [done, total] = SitesCount(end, "Up to page 1: ");
    EXPECT_EQ(total, sites) << end;
    EXPECT_GT(done, 12) << end;
    EXPECT_LT(done, sites) << end;
    ExpectNoErrorReports();
    main.close();
}

// OK of the system options, after the data folder's place changed, checks
// every season file, and its status line shows each. OK pressed again and a
// menu command while it goes reach nothing until the check has ended: it
// ends once, and the options are saved once.
TEST_F(RunsPressedAgain, SystemOptionsCheckTakesNoPressUntilItEnds) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QAction* options = MenuItem(main, "mnu_Probe", 9);
    QAction* seasonsCheck = MenuItem(main, "mnu_CheckMDBFile", 1);
    ASSERT_NE(options, nullptr);
    ASSERT_NE(seasonsCheck, nullptr);

    bool checking = false;
    int checks = 0;
    std::vector<std::string> reached;
    QPointer<QPushButton> ok;
    // The user's presses, due from the check's start on; a window gone
    // takes no click.
    QTimer presses;
    presses.setSingleShot(true);
    presses.setInterval(0);
    QObject::connect(&presses, &QTimer::timeout, [&] {
        if (ok && ok->isVisible()) ok->click();
        seasonsCheck->trigger();
    });
    QObject::connect(seasonsCheck, &QAction::triggered, [&] {
        if (checking) reached.push_back("Seasons > Check > Attach");
    });
    auto& hooks = SystemOptions().hooks;
    const auto checkEverySeasonFile = hooks.checkAllSiteMDB;
    ASSERT_TRUE(checkEverySeasonFile);
    hooks.checkAllSiteMDB = [&](IProgessHost* host, int check, int message) {
        ++checks;
        checking = true;
        presses.start();
        checkEverySeasonFile(host, check, message);
        checking = false;
    };

    int accepted = 0;
    QTimer::singleShot(0, &main, [&] {
        auto* w = qobject_cast<frm_SystemOptionsWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        ok = w->findChild<QPushButton*>("cmd_OK");
        QObject::connect(ok, &QPushButton::clicked, [&] {
            if (checking) reached.push_back("OK");
        });
        QObject::connect(w, &QDialog::accepted, [&] { ++accepted; });
        w->findChild<QCheckBox*>("chk_DataFolderOption")->setChecked(true);
        ok->click();
    });
    options->trigger();
    QApplication::processEvents();

    EXPECT_THAT(reached, testing::IsEmpty()) << "ran inside the check";
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(GetLocalSetting("GENERAL", "DataFolderOption", "0").ToText(), "1");
    ExpectNoErrorReports();
    main.close();
}

// How many sites the import window's Check said it went over, or -1
// when it told no end.
int SitesChecked(const std::vector<Box>& boxes) {
    int checked = -1;
    for (const Box& b : boxes) {
        const auto at = b.text.find("Sites checked: ");
        if (b.text.rfind("Import finished", 0) == 0 && at != std::string::npos)
            checked = std::atoi(b.text.c_str() + at + 15);
    }
    return checked;
}

// The import window, a child window of the main one, with its Check over
// every site.
Frm_Import* ImportWindowOpen(MDIForm_Terva& main) {
    if (!ChooseMenuItem(main, "mnu_Sites", 11)) return nullptr;
    return OpenChild<Frm_Import>(main);
}

// The main window's menus reach the season register, whose current season
// and site are the run's while a child window's run walks them: during the
// import window's Check over every site, a menu command starts nothing and
// says why; the Check goes over every site once, and the program stays on
// the site it showed. Once the run is over, the same command works on that
// site.
TEST_F(RunsPressedAgain, TheMainMenusDuringAChildWindowsRunStartNothing) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    Frm_Import* w = ImportWindowOpen(main);
    ASSERT_NE(w, nullptr);
    const long site = Seasons().Sites().CurrentRID();
    const std::string name = Seasons().Sites().RName();
    const long seasons = Seasons().Count();
    const auto filter = std::pair{Seasons().WhichSites(), Seasons().WhereID()};
    const auto sitesThere = [&] {
        std::vector<long> there;
        for (long s = 1; s <= 12; ++s)
            if (Seasons().Sites().FindRID(s, false)) there.push_back(s);
        Seasons().Sites().FindRID(site, false);
        return there;
    };
    // A dialog that opens is counted and closed.
    int opened = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++opened;
            modal->close();
        }
    });
    const auto choose = [&](const char* array, int index) {
        QAction* item = MenuItem(main, array, index);
        ASSERT_NE(item, nullptr) << array << " " << index;
        item->trigger();
    };
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"Sites > Delete", [&] { choose("mnu_Sites", 4); }},     {"Seasons > Delete", [&] { choose("mnu_Season", 4); }},
        {"Seasons > Edit", [&] { choose("mnu_Season", 3); }},    {"Sites > Edit", [&] { choose("mnu_Sites", 3); }},
        {"Where > a farm", [&] { choose("mnu_WhereFarm", 1); }}, {"Probe > Update", [&] { choose("mnu_Probe", 3); }},
    };
    for (const auto& [what, press] : presses) {
        SCOPED_TRACE(what);
        messages_->boxes.clear();
        opened = 0;
        // Yes to every question the command asks.
        messages_->agree = true;
        look.start(20);
        const bool during = PressDuringTheRun(w->Cmd_Import[2], press);
        look.stop();
        messages_->agree = false;
        ASSERT_TRUE(during);
        EXPECT_EQ(SitesChecked(messages_->boxes), 12) << "the Check did not go over every site once";
        EXPECT_EQ(opened, 0) << "a window opened inside the run";
        EXPECT_TRUE(std::any_of(messages_->boxes.begin(), messages_->boxes.end(), [](const Box& b) {
            return b.text.find("does nothing while another window's run is going on") != std::string::npos;
        })) << "the user was not told why nothing happened";
        EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
        EXPECT_EQ(sitesThere().size(), 12u);
        EXPECT_EQ(Seasons().Count(), seasons);
        EXPECT_EQ((std::pair{Seasons().WhichSites(), Seasons().WhereID()}), filter);
    }
    // After the run the command works on the site the program shows.
    messages_->agree = true;
    choose("mnu_Sites", 4);
    messages_->agree = false;
    const std::vector<long> there = sitesThere();
    EXPECT_EQ(there.size(), 11u);
    EXPECT_THAT(there, testing::Not(testing::Contains(site)));
    ASSERT_FALSE(messages_->boxes.empty());
    EXPECT_NE(messages_->boxes.back().text.find(name), std::string::npos) << messages_->boxes.back().text;
    ExpectNoErrorReports();
    main.close();
}

// The seasons window, beside a child window's run over every site: a click
// on another season, its Edit and its activation start nothing and move the
// register to no other season; the Check goes over every site once.
TEST_F(RunsPressedAgain, TheSeasonsWindowDuringAChildWindowsRunStaysOnItsSeason) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    // A second season on a copy of the demonstration season's datafile.
    const long demo = Seasons().RID();
    std::filesystem::copy_file(Seasons().RDatabaseNameFull(), DataFullPath("2026DATA.MDB"),
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_GT(Seasons().AppendData({{Variant("SEASONNUMBER"), Variant("2026")},
                                    {Variant("NAME"), Variant("Own season 2026-27")},
                                    {Variant("DATABASENAME"), Variant("2026DATA.MDB")}},
                                   3),
              0);
    ASSERT_TRUE(Seasons().FindRID(demo));
    ASSERT_TRUE(Seasons().RefreshSites());
    OpenWindows({window_names::kSeasons});
    auto* seasons = OpenChild<frm_Seasons>(main);
    ASSERT_NE(seasons, nullptr);
    seasons->Logic().RefreshListBox();
    ASSERT_EQ(seasons->lst_Seasons->count(), 2);
    Frm_Import* w = ImportWindowOpen(main);
    ASSERT_NE(w, nullptr);
    const long site = Seasons().Sites().CurrentRID();
    const int row = seasons->lst_Seasons->currentRow();
    int opened = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++opened;
            modal->close();
        }
    });
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"the other season clicked", [&] { seasons->lst_Seasons->setCurrentRow(1 - row); }},
        {"Edit", [&] { seasons->cmd_doit[13]->click(); }},
        {"the window activated",
         [&] { main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(seasons->parentWidget())); }},
    };
    for (const auto& [what, press] : presses) {
        SCOPED_TRACE(what);
        messages_->boxes.clear();
        opened = 0;
        messages_->agree = true;
        look.start(20);
        const bool during = PressDuringTheRun(w->Cmd_Import[2], press);
        look.stop();
        messages_->agree = false;
        ASSERT_TRUE(during);
        EXPECT_EQ(SitesChecked(messages_->boxes), 12) << "the Check did not go over every site once";
        EXPECT_EQ(opened, 0) << "a window opened inside the run";
        EXPECT_EQ(Seasons().RID(), demo);
        EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
        EXPECT_EQ(seasons->lst_Seasons->currentRow(), row) << "the list shows a season the program is not on";
        main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        QApplication::processEvents();
    }
    // After the run the click chooses the season.
    seasons->lst_Seasons->setCurrentRow(1 - row);
    EXPECT_NE(Seasons().RID(), demo);
    ExpectNoErrorReports();
    main.close();
}

// The comments window beside a child window's run over every site: its
// Save writes to no site, the run's site least of all, and its site
// buttons move nothing; the text waits in the window and, saved after the
// run, goes to the site the window shows.
TEST_F(RunsPressedAgain, TheCommentsWindowDuringAChildWindowsRunWritesToNoSite) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kComments});
    auto* comments = OpenChild<frm_Comments>(main);
    ASSERT_NE(comments, nullptr);
    comments->Cmb_Source->setCurrentIndex(comments->Cmb_Source->findData(SourceTechs));
    QApplication::processEvents();
    Frm_Import* w = ImportWindowOpen(main);
    ASSERT_NE(w, nullptr);
    const long site = Seasons().Sites().CurrentRID();
    const QString shown = comments->Cmb_Parent->currentText();
    const std::string text = "Dripper line blocked, row 4";
    const auto sitesSaying = [&] {
        std::vector<long> sites;
        for (long s = 1; s <= 12; ++s)
            if (Seasons().Sites().FindRID(s, false) && Seasons().Sites().GetFieldS("COMMENT2") == text)
                sites.push_back(s);
        Seasons().Sites().FindRID(site, false);
        return sites;
    };
    struct Press {
        const char* what;
        std::function<void()> press;
        // What the user is told, or nothing.
        std::string told;
    };
    const Press presses[] = {
        {"Save",
         [&] {
             comments->txt_Edit->setPlainText(QString::fromStdString(text));
             comments->Cmd_DoCommand[1]->click();
         },
         "is not saved: another window's run is going on"},
        {"next site", [&] { comments->cmd_GoToSite[3]->click(); }, ""},
    };
    for (const auto& [what, press, told] : presses) {
        SCOPED_TRACE(what);
        messages_->boxes.clear();
        ASSERT_TRUE(PressDuringTheRun(w->Cmd_Import[2], press));
        EXPECT_EQ(SitesChecked(messages_->boxes), 12) << "the Check did not go over every site once";
        EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
        EXPECT_THAT(sitesSaying(), testing::IsEmpty()) << "a site took the comment during the run";
        EXPECT_EQ(comments->txt_Edit->toPlainText().toStdString(), text) << "the text typed was lost";
        EXPECT_EQ(comments->Cmb_Parent->currentText(), shown);
        std::string boxes;
        for (const Box& b : messages_->boxes) boxes += "\n" + b.text;
        EXPECT_THAT(boxes, testing::HasSubstr(told));
    }
    comments->Cmd_DoCommand[1]->click();
    QApplication::processEvents();
    EXPECT_THAT(sitesSaying(), testing::ElementsAre(site));
    ExpectNoErrorReports();
    main.close();
}

// The summary window beside a child window's run over every site: its
// Refresh and its activation draw the site it shows, not the one the run
// stands on, and its caption keeps naming that site.
TEST_F(RunsPressedAgain, TheSummaryWindowDuringAChildWindowsRunShowsItsOwnSite) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSummary});
    auto* summary = OpenChild<Frm_Summary>(main);
    ASSERT_NE(summary, nullptr);
    QWidget* frame = summary->parentWidget();
    const QString caption = frame->windowTitle();
    ASSERT_FALSE(caption.isEmpty());
    Frm_Import* w = ImportWindowOpen(main);
    ASSERT_NE(w, nullptr);
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"Refresh", [&] { summary->cmd_Refresh->click(); }},
        {"the window activated",
         [&] { main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(summary->parentWidget())); }},
    };
    for (const auto& [what, press] : presses) {
        SCOPED_TRACE(what);
        messages_->boxes.clear();
        QString during;
        ASSERT_TRUE(PressDuringTheRun(w->Cmd_Import[2], [&] {
            press();
            during = frame->windowTitle();
        }));
        EXPECT_EQ(SitesChecked(messages_->boxes), 12) << "the Check did not go over every site once";
        EXPECT_EQ(during.toStdString(), caption.toStdString()) << "the window showed the run's site";
        EXPECT_EQ(frame->windowTitle().toStdString(), caption.toStdString());
        main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        QApplication::processEvents();
    }
    ExpectNoErrorReports();
    main.close();
}

// The schedule beside a child window's run over every site: a click on the
// row of another site moves no site and leaves its highlight on the row of
// the site the program shows.
TEST_F(RunsPressedAgain, TheScheduleDuringAChildWindowsRunMovesNoSite) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSchedule});
    auto* schedule = OpenChild<frm_Schedule>(main);
    ASSERT_NE(schedule, nullptr);
    schedule->Activate();
    QApplication::processEvents();
    const ScheduleWindowLogic& logic = schedule->Logic();
    const long site = Seasons().Sites().CurrentRID();
    const std::int32_t row = logic.CurrentRecord();
    std::int32_t other = 1;
    while (other <= logic.RecordCount() && (logic.Record(other).SiteID == site || logic.Record(other).SiteID <= 0))
        ++other;
    ASSERT_LE(other, logic.RecordCount());
    Frm_Import* w = ImportWindowOpen(main);
    ASSERT_NE(w, nullptr);
    messages_->boxes.clear();
    ASSERT_TRUE(PressDuringTheRun(w->Cmd_Import[2], [&] {
        QWidget* pane = schedule->Pic_ListBox[2];
        const ScheduleRecord& rec = logic.Record(other);
        const QPointF at(5, (rec.Top + rec.Bottom) / 2.0);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent mouse(type, at, pane->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(pane, &mouse);
        }
    }));
    EXPECT_EQ(SitesChecked(messages_->boxes), 12) << "the Check did not go over every site once";
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
    EXPECT_EQ(logic.CurrentRecord(), row) << "the highlight went to a site the program is not on";
    ExpectNoErrorReports();
    main.close();
}

// The program's close during a child window's run neither unloads the
// windows from under the run nor runs the exit's transfer and backup inside
// it: the program stays open and says so, the run ends whole, and a close
// after it ends the program.
TEST_F(RunsPressedAgain, TheProgramsCloseDuringARunLeavesItRunning) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kReadings, window_names::kSites});
    Frm_Import* w = ImportWindowOpen(main);
    ASSERT_NE(w, nullptr);
    QPointer<Frm_Readings> readings = OpenChild<Frm_Readings>(main);
    ASSERT_TRUE(readings);
    const long site = Seasons().Sites().CurrentRID();
    messages_->boxes.clear();
    bool closing = false;
    ASSERT_TRUE(PressDuringTheRun(w->Cmd_Import[2], [&] {
        main.close();
        closing = gb_Closing();
    }));
    EXPECT_FALSE(closing) << "the program was left closing inside the run";
    EXPECT_EQ(SitesChecked(messages_->boxes), 12) << "the Check did not end whole";
    std::string boxes;
    for (const Box& b : messages_->boxes) boxes += "\n" + b.text;
    EXPECT_THAT(boxes, testing::Not(testing::HasSubstr("still running"))) << "the closing tried to unload the windows";
    EXPECT_THAT(boxes, testing::HasSubstr("The program stays open while another window's run is going on"));
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(readings) << "a window was unloaded from under the run";
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
    ExpectNoErrorReports();
    main.close();
    QApplication::processEvents();
    EXPECT_FALSE(main.isVisible()) << "the close after the run did not end the program";
}

}  // namespace
}  // namespace terva
