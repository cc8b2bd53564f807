/*
 * Builds the opening lines and the number fields that the Diviner and TRASE conversions put into
 * their post files, keeping no state.
 */
#include "intake/convert/convert_text.h"

#include "base/vb/vb_number.h"

namespace terva {

std::string ConvertedPostFileHead(std::string_view header) {
    std::string text(header);
    text += "\r\n";
    for (int i = 1; i <= 16; ++i) text += "Kalibration " + std::to_string(i) + "\r\n";
    return text;
}

std::string PrintedNumberField(double value) { return StrText(value) + " "; }

}  // namespace terva
