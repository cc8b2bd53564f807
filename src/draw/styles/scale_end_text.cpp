/*
 * Converts scale ends between the stored form, which uses a point, and the user's decimal mark;
 * PlainPointNumber recognises the stored form, and a formula passes through unchanged when it is
 * shown or stored.
 */
#include "draw/styles/scale_end_text.h"

#include <optional>

#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"

namespace terva {

bool PlainPointNumber(std::string_view text) {
    bool digits = false, point = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else if (!(i == 0 && (c == '-' || c == '+'))) {
            return false;
        }
    }
    // A sign or a point alone is no number: "-2.5" passes, while "-.", "1e3", "2,5" and empty text
    // fail.
    return digits;
}

std::string ShownScaleEnd(const std::string& stored) {
    if (Locale().decimal == '.' || !PlainPointNumber(stored)) return stored;
    return NumberText(Val(stored));
}

std::string StoredScaleEnd(const std::string& typed) {
    if (Locale().decimal == '.') return typed;
    const std::optional<double> number = ParseLocaleNumber(typed);
    if (!number) return typed;
    char buffer[64];
    return std::string(PlainNumberText(*number, buffer));
}

double RowScaleEndValue(const Variant& value) {
    if (!value.IsText()) return value.IsNumber() || value.IsBoolean() ? value.Number() : 0;
    const std::string& text = value.TextValue();
    // The stored form is tried before the user's mark, so "2.5" reads as 2.5 under a decimal comma
    // too.
    if (PlainPointNumber(text)) return Val(text);
    // One typed under a decimal comma before ends were stored with a point.
    if (Locale().decimal != '.') {
        if (const std::optional<double> number = ParseLocaleNumber(text)) return *number;
    }
    return Val(text);
}

}  // namespace terva
