#pragma once
// A new user's main window, normal and at a size of the test's choosing, on
// one 1920x1080 screen, with the child windows opened as their menu items
// open them.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/system/monitors.h"
#include "support/test_program.h"
#include "support/ui/demo_season.h"
#include "windows/child_windows.h"
#include "windows/main_window_fakes.h"
#include "windows/ui/mdi_terva.h"

namespace terva::test {

class MainWindowOnOneScreenTest : public ProgramTest {
protected:
    void StartMain(int width, int height) {
        ResetMonitorsForTests();
        SetMonitorSource([] { return std::vector<MonitorRect>{{0, 0, 1920, 1080}}; });
        InitialiseMonitors(3);
        ASSERT_TRUE(StartAsNewUser(program));
        main = std::make_unique<MDIForm_Terva>(std::make_unique<RecordingServices>(log),
                                               std::make_unique<FakeMenuState>());
        main->setWindowState(Qt::WindowNoState);
        main->move(0, 0);
        main->resize(width, height);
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

    std::vector<std::string> log;
    std::unique_ptr<MDIForm_Terva> main;
};

}  // namespace terva::test
