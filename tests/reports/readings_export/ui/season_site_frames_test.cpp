// The site tree of the two export windows (Readings export, Export to MDB)
// on the demonstration season: a site's box ticks that site in the season's
// file and a grower's box ticks its sites, and no season's selection
// changes, neither in the register nor in the all-seasons file.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/text/line_parsing.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "reports/readings_export/ui/frm_export_mdb.h"
#include "reports/readings_export/ui/frm_readings_export.h"
#include "runtime/units/units.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "support/test_program.h"
#include "support/ui/demo_season.h"
#include "support/ui/selected_flags.h"

namespace terva {
namespace {

using test::Flags;
using test::SeasonFlags;
using test::SiteFlags;
using test::SiteOf;
using test::Ticked;

QTreeWidgetItem* SiteItem(QTreeWidget& tree, long site) {
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->parent() != nullptr && SiteOf(*it) == site) return *it;
    return nullptr;
}

// The space bar on a node turns its box, as a click on the box does.
void TurnTheBox(QTreeWidget& tree, QTreeWidgetItem* item) {
    tree.setFocus();
    tree.setCurrentItem(item);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&tree, &space);
    QApplication::processEvents();
}

struct Window {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
};

void PrintTo(const Window& w, std::ostream* os) { *os << w.name; }

class SiteTicks : public test::ProgramTest, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        LoadFormatCodes();
        InitialiseUnits();
        ASSERT_TRUE(test::UseDemoSeason(program));
        BindProgramSeasonRegister();
        SetPrinterKeeper(std::make_unique<MemoryPrinterKeeper>());
    }
    void TearDown() override {
        window.reset();
        ReleaseProgramPrinter();
        SetPrinterKeeper(nullptr);
        BindSeasonRegister({});
    }
    std::unique_ptr<QDialog> window;
};

// The site numbered as the current season is the one whose tick went to
// that season. The site starts ticked and its season not, so the tick the
// window sets as it fills the tree would show in the season, as would an
// untick and a tick of the user's.
TEST_P(SiteTicks, ASitesBoxTicksTheSiteAndAGrowersItsSitesAndNoSeasonChanges) {
    const long season = Seasons().RID();
    Seasons().DoSeasonSelected(season, false);
    DoSiteSelected(Seasons().Sites(), season, true);
    const Flags seasons = SeasonFlags();
    ASSERT_TRUE(seasons.count(season) && !seasons.at(season));
    const Flags sitesBefore = SiteFlags();
    ASSERT_TRUE(sitesBefore.count(season) && sitesBefore.at(season)) << "no demo site " << season;

    window = GetParam().make();
    window->show();
    QApplication::processEvents();
    auto* tree = window->findChild<QTreeWidget*>("TV_Sites");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(SeasonFlags(), seasons) << "opening the window";
    EXPECT_EQ(SiteFlags(), sitesBefore) << "opening the window";
    program.Messages().shown.clear();

    QTreeWidgetItem* site = SiteItem(*tree, season);
    ASSERT_NE(site, nullptr);
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        TurnTheBox(*tree, site);
        EXPECT_EQ(site->checkState(0) == Qt::Checked, ticked);
        Flags expected = sitesBefore;
        expected[season] = ticked;
        EXPECT_EQ(SiteFlags(), expected);
        EXPECT_EQ(SeasonFlags(), seasons);
        EXPECT_FALSE(Ticked(Seasons().RSelected())) << "the register's season";
    }

    QTreeWidgetItem* grower = site->parent();
    ASSERT_GE(grower->childCount(), 2);
    ASSERT_NE(grower->checkState(0), Qt::Checked);
    TurnTheBox(*tree, grower);
    Flags expected = sitesBefore;
    for (int i = 0; i < grower->childCount(); ++i) {
        EXPECT_EQ(grower->child(i)->checkState(0), Qt::Checked) << grower->child(i)->text(0).toStdString();
        expected[SiteOf(grower->child(i))] = true;
    }
    EXPECT_EQ(SiteFlags(), expected) << "the grower's sites, and only those";
    EXPECT_EQ(SeasonFlags(), seasons);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

// The group, farm and crop lists each stand on the row of their own option,
// "Group", "Farm" and "Crop", not beside "All", "Select" and "Current".
TEST_P(SiteTicks, EachListStandsBesideItsOwnOption) {
    window = GetParam().make();
    window->resize(window->sizeHint());
    window->show();
    QApplication::processEvents();
    auto* options = window->findChild<QButtonGroup*>("Opt_WhichSite");
    ASSERT_NE(options, nullptr);
    const auto within = [&](QWidget* w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
    const std::pair<const char*, int> lists[] = {{"Cmb_Groups", 3}, {"Cmb_Farms", 4}, {"Cmb_Crops", 5}};
    for (const auto& [name, option] : lists) {
        SCOPED_TRACE(name);
        auto* list = window->findChild<QComboBox*>(name);
        QAbstractButton* own = options->button(option);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(own, nullptr);
        const QRect box = within(list);
        const QRect button = within(own);
        // On the option's row and to its right.
        EXPECT_TRUE(box.top() <= button.center().y() && button.center().y() <= box.bottom())
            << "list " << box.top() << ".." << box.bottom() << ", option " << own->text().toStdString() << " at "
            << button.center().y();
        EXPECT_GE(box.left(), button.left() + own->fontMetrics().horizontalAdvance(own->text()));
    }
}

INSTANTIATE_TEST_SUITE_P(ExportWindows, SiteTicks,
                         ::testing::Values(Window{"ReadingsExport",
                                                  [] { return std::make_unique<Frm_ReadingsExport>(); }},
                                           Window{"ExportMDB", [] { return std::make_unique<Frm_ExportMDB>(); }}),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace terva
