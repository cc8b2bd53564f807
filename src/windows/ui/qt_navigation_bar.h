#pragma once
// The navigation bar's site chooser: a drop-down list in which the farm
// headings (item data -1) show as coloured bands and the sites sit indented
// beneath them.
#include "runtime/ui/qt_controls.h"

class QComboBox;
class QWidget;

namespace terva {

// A drop-down list with the heading look; the caller owns it through parent.
QComboBox* MakeNavigationCombo(QWidget* parent);

// The chooser as the bar binds it: the owner-drawn combo list.
class QtNavigationCombo : public QtComboBox {
public:
    explicit QtNavigationCombo(QComboBox* combo) : QtComboBox(combo, ListKind::OwnerDrawnCombo) {}
};

}  // namespace terva
