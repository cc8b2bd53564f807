/*
 * Turns stored setting values into check box states, whole numbers and combo selections. Each
 * function reads the value as text first, so a missing value and an empty one are handled alike.
 */
#include "reports/readings_export/stored_choices.h"

#include <cmath>

#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "runtime/controls/controls.h"

namespace terva {

bool StoredFlag(const Variant& value) {
    const std::string text = TextOrEmpty(value);
    if (text.empty()) return false;
    if (EqualNoCase(text, "True")) return true;
    return NumberOrZero(text) != 0;
}

int StoredWhole(const Variant& value) { return static_cast<int>(std::lround(NumberOrZero(TextOrEmpty(value)))); }

void SelectStoredItem(IListControl* combo, const Variant& value) {
    if (combo == nullptr) return;
    const std::string text = TextOrEmpty(value);
    if (text.empty()) return;
    // Rounded as in StoredWhole, halves away from zero: 2.5 looks for ID 3. The first match wins.
    const auto id = static_cast<std::int32_t>(std::lround(NumberOrZero(text)));
    for (int i = 0; i < combo->ListCount(); ++i) {
        if (combo->ItemData(i) == id) {
            combo->SetListIndex(i);
            return;
        }
    }
}

}  // namespace terva
