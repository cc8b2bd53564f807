#pragma once
// Reading a window's stored choices back into its controls.
#include "base/vb/variant.h"

namespace terva {

class IListControl;

// A check box's stored value: empty, 0 or "False" unticks, a number or
// "True" ticks; other text unticks rather than stopping the load.
bool StoredFlag(const Variant& value);
// An option index or a count: the stored number rounded, 0 for text.
int StoredWhole(const Variant& value);
// Selects the item whose data is the stored number; an ID no longer listed
// leaves the combo as it is.
void SelectStoredItem(IListControl* combo, const Variant& value);

}  // namespace terva
