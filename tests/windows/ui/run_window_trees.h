#pragma once
#include <QAbstractButton>
#include <QButtonGroup>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "readings/ui/frm_update.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/readings_export/ui/frm_readings_export.h"

namespace terva::test {

// A window with a site tree, opened for a test, and its season choice "Current".
struct TreeWindowOpened {
    std::unique_ptr<QWidget> window;
    QTreeWidget* tree;
    QAbstractButton* current;
};

struct TreeWindowCase {
    const char* name;
    std::function<TreeWindowOpened()> open;
};

// The windows whose run takes the sites of their tree: the update options,
// the readings export and the report designer, each opened over `main`.
inline std::vector<TreeWindowCase> RunWindowsWithSiteTrees(QWidget* main) {
    return {
        {"update options",
         [main] {
             auto* w = new frm_Update(main);
             return TreeWindowOpened{std::unique_ptr<QWidget>(w), w->TV_Sites, w->Opt_WhichSeason->button(2)};
         }},
        {"readings export",
         [main] {
             auto* w = new Frm_ReadingsExport(main);
             return TreeWindowOpened{std::unique_ptr<QWidget>(w), w->TV_Sites, w->Opt_WhichSeason->button(2)};
         }},
        {"report designer",
         [main] {
             auto* w = new frm_Export(main);
             return TreeWindowOpened{std::unique_ptr<QWidget>(w), w->TV_Sites, w->Opt_WhichSeason[2]};
         }},
    };
}

}  // namespace terva::test
