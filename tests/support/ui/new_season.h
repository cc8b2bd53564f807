#pragma once
// A season made as a user makes one from nothing: Seasons > New, its name,
// "Create a new, empty Datafile", Save and Close, then made current with
// its sites (none) read.
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

#include "base/text/line_parsing.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "seasons/edit_season.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "seasons/ui/frm_edit_season.h"
#include "support/ui/press.h"
#include "support/ui/typed_entries.h"

namespace terva::test {

// The new season's ID, current; 0, with a failure, when the editor did not
// save it or the season could not be made current.
inline long MakeEmptySeasonCurrent(const QString& name) {
    long season = 0;
    {
        frm_EditSeason w;
        w.show();
        QApplication::processEvents();
        Press(w, "New");
        w.txt_Seasons[kBoxName]->setText(name);
        w.Opt_Copy[1]->setChecked(true);
        Press(w, "Save");
        EXPECT_EQ(w.Logic().Mode(), kEditViewing) << "the season was not saved";
        if (w.Logic().Mode() == kEditViewing)
            season = static_cast<long>(NumberOrZero(Variant(w.txt_Seasons[kBoxID]->text().toStdString())));
        Press(w, "Close");
    }
    if (season == 0) return 0;
    const bool current = Seasons().FindRidAndSynchronise(season, "test") && Seasons().Sites().RefreshSites();
    EXPECT_TRUE(current) << "the new season could not be made current";
    return current ? season : 0;
}

// The site editor shown at a size that holds its tabs, "Copy current site"
// chosen, as a season's first site is made in it.
inline void ShowTheSiteEditorCopyingTheCurrentSite(Frm_EditSite& w) {
    w.resize(1100, 640);
    w.Opt_Create[0]->setChecked(true);
    w.show();
    QApplication::processEvents();
}

// Sites of four depths (20 to 80 cm, a horizon each) made one after another
// in the site editor, as a user types them; false, with a failure, where
// one was not saved.
inline bool MakeSitesOfFourDepths(std::initializer_list<const char*> names) {
    Frm_EditSite w;
    ShowTheSiteEditorCopyingTheCurrentSite(w);
    bool first = true;
    for (const char* name : names) {
        if (!first) Press(w, "New");
        first = false;
        TypeInto(w.Txt_EditSite[kSiteBoxName], name);
        for (int k = 1; k <= 4; ++k) {
            TypeInto(w.txt_Depth[k], QString::number(k * 20));
            TypeInto(w.txt_Horizon[k], "1");
        }
        Press(w, "Save");
        const bool saved = w.Logic().EditMode() == kSiteViewing;
        EXPECT_TRUE(saved) << name << " was not saved";
        if (!saved) return false;
    }
    Press(w, "Close");
    return true;
}

}  // namespace terva::test
