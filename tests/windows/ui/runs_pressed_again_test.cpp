// A run's button pressed again while the run lets events through, as a user
// presses it a moment after the first time: the press stops that run at its
// next record and starts nothing; a button of another run starts nothing
// either. Run under the test build's AddressSanitizer, a second run started
// inside the first one's event pump is caught where it breaks the first.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "comms/outbox/web_settings.h"
#include "draw/ui/frm_preview_reports.h"
#include "readings/ui/frm_update.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "support/ui/first_start.h"
#include "transfer/ui/frm_backup.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

using RunsPressedAgain = FirstStartTest;

// Clicks the first button, and from the first turn of the event loop
// inside that run the second; answers whether the second click came while
// the first one's run was still going.
bool PressAgainDuringTheRun(QAbstractButton* first, QAbstractButton* again) {
    bool running = false;
    bool during = false;
    QTimer::singleShot(0, again, [&] {
        during = running;
        again->click();
    });
    running = true;
    first->click();
    running = false;
    QApplication::processEvents();
    return during;
}

// The shipped "Soil water" report in the designer, over every site, with
// its web page ticked.
void SoilWaterPagesOfEverySite(frm_Export& w) {
    w.Logic().SetUserDefinitionFile("Soil water");
    w.show();
    QApplication::processEvents();
    w.SSTab1->setCurrentIndex(1);
    w.Opt_WhichSite[0]->click();
    QCheckBox* page = w.chk_Web[static_cast<std::size_t>(web_output::WebPages)];
    page->setChecked(false);
    page->setChecked(true);
    QApplication::processEvents();
}

// The report preview once it is open and waits for the user, or null.
Frm_PreviewReports* OpenPreview() { return qobject_cast<Frm_PreviewReports*>(QApplication::activeModalWidget()); }

int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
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
        {"Backup pressed again",
         [&] {
             const std::string copies = program.Home() + "copies";
             std::filesystem::create_directories(copies);
             Frm_Backup w;
             w.show();
             w.txt_File[0]->setText(QString::fromStdString(SeasonFile()));
             w.txt_File[0]->textEdited(w.txt_File[0]->text());
             w.lbl_Destination[0]->setText(QString::fromStdString(copies));
             w.Opt_Destination[0]->click();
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

}  // namespace
}  // namespace terva
