#pragma once
// A season made as a user makes one from nothing: Seasons > New, its name,
// "Create a new, empty Datafile", Save and Close, then made current with
// its sites (none) read.
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <gtest/gtest.h>

#include "base/text/line_parsing.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "seasons/edit_season.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "seasons/ui/frm_edit_season.h"
#include "support/ui/press.h"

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

}  // namespace terva::test
