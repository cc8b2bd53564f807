#pragma once
// Small helpers for the options windows' combo boxes.
#include <QComboBox>

namespace terva {

// Selects the item whose data is the value; false when none has it.
inline bool SelectItemData(QComboBox* combo, int value) {
    const int index = combo->findData(value);
    if (index >= 0) combo->setCurrentIndex(index);
    return index >= 0;
}

}  // namespace terva
