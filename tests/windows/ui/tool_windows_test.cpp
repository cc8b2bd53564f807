// The summary and comments windows among the main window's child windows:
// the summary's report at each new size, and their "On top" boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/ui/qt_surfaces.h"
#include "graphs/ui/frm_summary.h"
#include "runtime/system/monitors.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "windows/child_windows.h"
#include "windows/main_window_fakes.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

class ToolWindowsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ResetMonitorsForTests();
        SetMonitorSource([] { return std::vector<MonitorRect>{{0, 0, 1920, 1080}}; });
        InitialiseMonitors(3);
        ASSERT_TRUE(test::StartAsNewUser(program));
        main = std::make_unique<MDIForm_Terva>(std::make_unique<test::RecordingServices>(log),
                                               std::make_unique<test::FakeMenuState>());
        main->setWindowState(Qt::WindowNoState);
        main->move(0, 0);
        main->resize(1024, 700);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        main.reset();
        ResetMonitorsForTests();
    }
    // Opens the child window of that name, as its menu item does.
    QMdiSubWindow* Open(const char* name) {
        ChildWindows().Open(name);
        QApplication::processEvents();
        for (QMdiSubWindow* w : main->MdiArea()->subWindowList()) {
            if (w->widget() && w->widget()->objectName() == QLatin1String(name)) return w;
        }
        return nullptr;
    }
    // The picture as the screen shows it.
    static QImage Shown(QWidget* picture, const std::string& name) {
        QApplication::processEvents();
        const QImage image = picture->grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/summary-" + name + ".png"));
        return image;
    }

    std::vector<std::string> log;
    std::unique_ptr<MDIForm_Terva> main;
};

// While it is maximised or restored the sub-window hides its content, whose
// picture then learnt its new size only once shown again: the report stayed
// at the old size in a corner of a maximised window, and a restored one
// showed the corner of the larger drawing. Each new size shows the report
// as a fresh drawing at that size does.
TEST_F(ToolWindowsTest, TheSummaryDrawsItsReportAcrossEachNewSize) {
    QMdiSubWindow* sub = Open("Frm_Summary");
    ASSERT_NE(sub, nullptr);
    auto* summary = qobject_cast<Frm_Summary*>(sub->widget());
    ASSERT_NE(summary, nullptr);
    QWidget* picture = summary->Pic_Report;
    const int opened = picture->width();

    sub->showMaximized();
    const QImage maximised = Shown(picture, "maximised");
    ASSERT_GT(picture->width(), opened + 100);
    // The report's right-hand column stands beyond the old width.
    EXPECT_GT(test::DarkPixels(maximised, QRect(opened + 20, 0, maximised.width() - opened - 20, maximised.height())),
              0);
    summary->cmd_Refresh->click();
    EXPECT_TRUE(Shown(picture, "maximised-redrawn") == maximised) << "the report drawn at another size";

    const struct {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"restored", [&] { sub->showNormal(); }},
        {"tiled", [&] { main->MdiArea()->tileSubWindows(); }},
        {"resized", [&] { sub->resize(sub->width() - 40, sub->height() - 30); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        const QImage shown = Shown(picture, step.name);
        EXPECT_EQ(shown.size(), picture->size());
        summary->cmd_Refresh->click();
        EXPECT_TRUE(Shown(picture, std::string(step.name) + "-redrawn") == shown) << "the report drawn at another size";
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva
