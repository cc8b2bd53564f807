#pragma once
// Once the update window opens over a run, it shows every season's sites and
// the first site of its tree that is not one of a run's is clicked, as a user
// may; the window then closes. `clicked` holds the site made current, or 0.
#include <QApplication>
#include <QTreeWidget>

#include <functional>

#include "readings/ui/frm_update.h"
#include "seasons/seasons.h"
#include "support/ui/when_shown.h"

namespace terva::test {

inline void ClickAnotherSiteWhenTheUpdateWindowOpens(long& clicked, std::function<bool(long)> theRuns) {
    WhenShown([] { return static_cast<QWidget*>(dynamic_cast<frm_Update*>(QApplication::activeModalWidget())); },
              [&clicked, theRuns](QWidget& shown) {
                  auto& update = static_cast<frm_Update&>(shown);
                  update.Opt_WhichSeason->button(2)->click();
                  QApplication::processEvents();
                  QTreeWidget* tree = update.TV_Sites;
                  for (int f = 0; f < tree->topLevelItemCount() && clicked == 0; ++f) {
                      QTreeWidgetItem* farm = tree->topLevelItem(f);
                      for (int i = 0; i < farm->childCount() && clicked == 0; ++i) {
                          tree->setCurrentItem(farm->child(i));
                          emit tree->itemClicked(farm->child(i), 0);
                          QApplication::processEvents();
                          const long current = Seasons().Sites().CurrentRID();
                          if (!theRuns(current)) clicked = current;
                      }
                  }
                  update.close();
              });
}

}  // namespace terva::test
