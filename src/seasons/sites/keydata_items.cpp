/*
 * Converts the text of one KEYS entry to its three parts and back. Assembling refuses any part
 * that holds a separator, so the text it writes splits only at the colons it put there itself.
 */
#include "seasons/sites/keydata_items.h"

#include <vector>

#include "base/text/split_text.h"
#include "base/text/text_helpers.h"

namespace terva {

namespace {

bool Formulaic(std::string_view text) { return LooksLikeFormula(Variant(text)); }

}  // namespace

KeydataItem ParseKeydataItem(std::string_view text) {
    KeydataItem item;
    if (text.empty()) return item;
    const auto parts = SplitView(text, ':');
    switch (parts.size()) {
        case 1:
        case 2:
            item.name = std::string(parts[0]);
            if (Formulaic(parts[0])) item.formula = item.name;
            if (parts.size() == 2) item.format = std::string(parts[1]);
            break;
        case 3:
            item.formula = std::string(parts[0]);
            item.name = std::string(parts[1]);
            item.format = std::string(parts[2]);
            break;
        default: item.formula = std::string(parts[0]); break;
    }
    return item;
}

bool KeydataPartOk(std::string_view part) { return part.find_first_of(":~") == std::string_view::npos; }

bool AssembleKeydataItem(const KeydataItem& item, std::string& text) {
    text.clear();
    if (!KeydataPartOk(item.name) || !KeydataPartOk(item.format) || !KeydataPartOk(item.formula)) return false;
    if (!item.formula.empty()) {
        // "=K2+K3" without a name or format is written "=K2+K3:K2+K3:". The last colon stays for a
        // blank format, since two parts would be read back as name and format.
        const std::string name = item.name.empty() ? item.formula.substr(1) : item.name;
        text = item.formula + ":" + name + ":" + item.format;
    } else if (Formulaic(item.name)) {
        // Written alone, such a name would read back as a formula too.
        text = ":" + item.name + ":" + item.format;
    } else if (!item.name.empty()) {
        text = item.format.empty() ? item.name : item.name + ":" + item.format;
    }
    // An item with neither formula nor name gives an empty text and still succeeds, even when it
    // has a format.
    return true;
}

}  // namespace terva
