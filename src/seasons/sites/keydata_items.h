#pragma once
// A keydata item: one entry of a site's or crop's KEYS list, its formula,
// name and format joined by ":" ("=K2+K3:Total:0.00"), or name and format,
// or a bare name or formula. Items are joined by "~" in the list.
#include <string>
#include <string_view>

namespace terva {

struct KeydataItem {
    std::string name;
    std::string format;
    std::string formula;
};

// Splits one item. One part: the name, and the formula too when it looks
// like one; two parts: name (and formula when it looks like one) and format;
// three: formula, name, format; four or more: only the formula (the first
// part).
KeydataItem ParseKeydataItem(std::string_view text);

// True when the part can go into an item: it holds neither separator.
bool KeydataPartOk(std::string_view part);

// Joins an item: formula:name:format (the name defaults to the formula
// without its first character), else name[:format] (":name:format" for a
// name that looks like a formula, so it reads back without one), else "".
// False with
// an empty text when a part holds ":" or "~", which would split the item or
// the list when it is read back.
bool AssembleKeydataItem(const KeydataItem& item, std::string& text);

}  // namespace terva
