/*
 * Copies the owner lines between their numbered settings and a zero-based list, so line n is
 * element n - 1 there and in the table of meanings.
 */
#include "options/owner_details.h"

namespace terva {

const std::array<const char*, NumOwnersValue>& OwnerLineMeanings() {
    static const std::array<const char*, NumOwnersValue> meanings = {
        "Name",           "Second line",     "Company",         "Contact", "Surname",
        "Given name",     "Address",         "Address, line 2", "City",    "State",
        "Postcode",       "Country",         "Telephone",       "Fax",     "Home telephone",
        "E-mail address", "Mobile telephone"};
    return meanings;
}

std::vector<std::string> StoredOwnerLines() {
    std::vector<std::string> lines;
    for (int n = 1; n <= NumOwners(); ++n) lines.push_back(Owner(n));
    return lines;
}

bool SaveOwnerLines(const std::vector<std::string>& lines) {
    for (int n = 1; n <= NumOwners() && static_cast<std::size_t>(n) <= lines.size(); ++n) {
        const std::string& line = lines[static_cast<std::size_t>(n - 1)];
        // An unchanged line is not written: the shared file is every PC's.
        if (line == Owner(n)) continue;
        // Lines written before the refused one stay written.
        if (!Owner(n, line)) return false;
    }
    return true;
}

}  // namespace terva
