// The windows that follow the current season and site, on a first start's
// demonstration season: started again, each comes back on the site it
// showed at exit.
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <string>

#include "editors/comments/ui/frm_comments.h"
#include "first_start.h"
#include "graphs/ui/frm_summary.h"
#include "runtime/system/closing.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "windows/child_windows.h"
#include "windows/graphs/ui/frm_graphs.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/sites/ui/frm_sites2.h"

namespace terva {
namespace {

using FollowTest = FirstStartTest;

std::string Text(const QComboBox* box) { return box ? box->currentText().toStdString() : std::string("<no window>"); }

// A window that comes back at a start, and what it shows of its site: the
// site box's text, or nothing for a window without one.
struct FollowingWindow {
    const char* name;
    std::string (*site)(MDIForm_Terva&);
};

const FollowingWindow kRestored[] = {
    {window_names::kReadings, [](MDIForm_Terva& m) { return Text(OpenChild<Frm_Readings>(m)->Cmb_ParentOD); }},
    {window_names::kGraphs, [](MDIForm_Terva& m) { return Text(OpenChild<frm_Graphs>(m)->Cmb_ParentOD); }},
    {window_names::kComments, [](MDIForm_Terva& m) { return Text(OpenChild<frm_Comments>(m)->Cmb_Parent); }},
    {window_names::kSites, nullptr},
    {window_names::kSummary, nullptr},
};

class SecondStart : public FirstStartTest, public testing::WithParamInterface<FollowingWindow> {};

// Each window that comes back at a start, on a site other than the one a
// first start shows: started again, the window and the register are on it.
TEST_P(SecondStart, ShowsTheWindowOnTheSiteItShowed) {
    const FollowingWindow& w = GetParam();
    long chosen = 0;
    std::string name;
    {
        MDIForm_Terva main;
        StartOnTheScreen(main);
        ChildWindows().Open(w.name);
        QApplication::processEvents();
        CSites& sites = Seasons().Sites();
        // A site that a start would not choose by itself.
        chosen = sites.CurrentRID() == 2 ? 3 : 2;
        ASSERT_TRUE(sites.FindRidAndSynchronise(chosen, "TEST"));
        name = sites.GetFieldS("NAME");
        QApplication::processEvents();
        if (w.site) {
            EXPECT_NE(w.site(main).find(name), std::string::npos) << w.site(main);
        }
        main.close();
        QApplication::processEvents();
    }
    SetClosing(false);
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    EXPECT_EQ(Seasons().Sites().CurrentRID(), chosen);
    EXPECT_TRUE(ChildWindows().FormLoaded(w.name)) << "the window comes back";
    if (w.site) {
        EXPECT_NE(w.site(main).find(name), std::string::npos) << w.site(main) << " is not " << name;
    }
    for (const Box& box : messages_->boxes) ADD_FAILURE() << box.item << ": " << box.text;
    main.close();
}

INSTANTIATE_TEST_SUITE_P(EachWindow, SecondStart, testing::ValuesIn(kRestored),
                         [](const testing::TestParamInfo<FollowingWindow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace terva
