// The pictures of the user guide (docs/images/), made from the demonstration
// season as a new user first sees each window. scripts/screenshots runs these
// with TERVA_SCREENSHOT_DIR set to docs/images and TERVA_SCREENSHOT_HOME to a
// program folder whose path reads as a user's would; in the test run they
// check that each window opens on the season without an error box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/paths/program_home.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "seasons/seasons.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"
#include "windows/child_windows.h"
#include "windows/ui/mdi_terva.h"
#include "windows/ui/program_icon.h"

namespace terva {
namespace {

// The program folder the pictures show; a temporary one when none is given.
std::string ScreenshotHome() {
    const char* home = std::getenv("TERVA_SCREENSHOT_HOME");
    return home != nullptr ? std::string(home) : std::string();
}

class DocsScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        // The title bars show the program's icon, as the program sets it.
        QApplication::setWindowIcon(ProgramIcon());
        ResetMonitorsForTests();
        // A 1280 x 800 screen, the smallest a consultant's laptop has.
        SetMonitorSource([] { return std::vector<MonitorRect>{{0, 0, 1280, 800}}; });
        InitialiseMonitors(3);
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        main = std::make_unique<MDIForm_Terva>();
        main->Load();
        main->setWindowState(Qt::WindowNoState);
        main->move(0, 0);
        main->resize(1280, 760);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        for (const auto& m : program.Messages().shown) {
            EXPECT_EQ(m.text.find("Number:"), std::string::npos) << "an error box: " << m.text;
        }
        main.reset();
        ResetMonitorsForTests();
    }
    QMdiSubWindow* Child(const char* name) {
        for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) {
            if (s->widget() != nullptr && s->widget()->objectName() == QLatin1String(name)) return s;
        }
        return nullptr;
    }
    // Opens a child window by name and keeps a picture of it.
    QMdiSubWindow* ShootChild(const char* name, const char* picture) {
        ChildWindows().Open(name);
        QApplication::processEvents();
        QMdiSubWindow* sub = Child(name);
        EXPECT_NE(sub, nullptr) << name << " did not open";
        if (sub == nullptr) return nullptr;
        main->MdiArea()->setActiveSubWindow(sub);
        QApplication::processEvents();
        const QImage image = test::GrabArtefact(*sub, picture);
        EXPECT_GT(image.width(), 100) << picture;
        return sub;
    }
    // Opens a window that runs modally, keeps a picture of it once it shows
    // and closes it.
    void ShootModal(const char* name, const char* picture) {
        bool shot = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible()) return;
            poll.stop();
            test::GrabArtefact(*modal, picture);
            shot = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        });
        poll.start();
        ChildWindows().Open(name);
        QApplication::processEvents();
        poll.stop();
        EXPECT_TRUE(shot) << name << " did not show";
    }
    test::TestProgram program{ScreenshotHome()};
    std::unique_ptr<MDIForm_Terva> main;
};

TEST_F(DocsScreenshots, TheMainWindowsOfTheDemonstrationSeason) {
    EXPECT_EQ(Seasons().RName(), "Demo season 2025-26");
    ShootChild(window_names::kReadings, "readings");
    ShootChild(window_names::kGraphs, "graphs");
    ShootChild(window_names::kSchedule, "schedule");
    for (const char* name : {window_names::kReadings, window_names::kGraphs, window_names::kSchedule}) {
        EXPECT_TRUE(ChildWindows().Unload(name)) << name;
    }
    QMdiSubWindow* sites = ShootChild(window_names::kSites, "sites");
    // The main window as the tour starts: the seasons list on the left, the
    // sites window beside it.
    QMdiSubWindow* seasons = Child(window_names::kSeasons);
    ASSERT_NE(seasons, nullptr) << "the seasons window is not open";
    ASSERT_NE(sites, nullptr);
    const QRect area = main->MdiArea()->viewport()->rect();
    seasons->setGeometry(0, 0, 400, area.height() * 2 / 5);
    sites->setGeometry(400, 0, area.width() - 400, area.height());
    main->MdiArea()->setActiveSubWindow(sites);
    test::GrabArtefact(*main, "main-window");
}

TEST_F(DocsScreenshots, TheDialogsOfTheDemonstrationSeason) {
    ShootModal("Frm_Predictions", "predictions");
    ShootModal("Frm_EditSite", "site-editor");
}

// The report designer as a user sets the shipped report to list the sites
// grower by grower: by grower Z-A, then by site, each grower under a header.
TEST_F(DocsScreenshots, TheReportDesignerSortedAndBrokenByGrower) {
    frm_Export w(main.get());
    w.Logic().SetUserDefinitionFile("Soil water");
    w.show();
    QApplication::processEvents();
    const int grower = w.cmb_Order[1]->findText("FarmName");
    ASSERT_GE(grower, 0);
    w.cmb_Order[1]->setCurrentIndex(grower);
    w.Opt_Asc1[1]->click();
    w.cmb_Order[2]->setCurrentText("SITE");
    const auto header = w.Lst_Sections->findItems("Group1 Header", Qt::MatchExactly);
    ASSERT_EQ(header.size(), 1);
    w.Lst_Sections->setCurrentItem(header.front());
    w.Chk_SectionActive->click();
    EXPECT_TRUE(w.Chk_GroupBreak[1]->isChecked());
    test::Press(w, "New");
    w.Cmb_Opcodes->setCurrentIndex(w.Cmb_Opcodes->findData(21));
    static_cast<QLineEdit*>(w.txt_Edit[3])->setText("Grower: %FarmName%");
    test::GrabArtefact(w, "report-designer");
    // Only a picture: the shipped report stays as it is.
    w.Logic().ClearDirty();
    w.close();
}

}  // namespace
}  // namespace terva
