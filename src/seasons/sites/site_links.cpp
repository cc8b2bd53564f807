// What a site names beside itself: its import definition and data file, its
// soil-correction file, and its four associated sites ("season:site").
#include <string>

#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "options/graph_options.h"
#include "runtime/files/file_ops.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {}  // namespace

std::string CSites::ImportDataFile() {
    std::string file = GetFieldS("ImportDataFile");
    if (file.empty()) {
        file = "site" + std::to_string(CurrentRID()) + ".csv";
        SetImportDataFile(file);
    }
    return file;
}

bool CSites::OkToImport() {
    try {
        const std::string definition = ImportDefinition();
        const std::string data = ImportDataFile();
        if (definition.empty() || !FileExistsAPI(SharedFullPath(definition))) return false;
        if (data.empty()) return false;
        return FileExistsAPI(SeasonFullPath(data));
    } catch (...) {
        ErrorReport("OkToImport()");
        return false;
    }
}

bool CSites::UseKSoilFile(std::string& file) {
    if (SiteOption(SiteOptUseKSoil) == 0) return false;
    file = GetFieldS("KSoilFile");
    return !file.empty();
}

std::string CSites::AssociatedField(int which) const {
    switch (which) {
        case 0: return "Weather";
        case 1: return "LastYear";
        case 2: return "AssocDep";
        case 3: return "Assoc3";
        default: return {};
    }
}

Variant CSites::Associated(int which) { return Variant(GetField(AssociatedField(which)).ToText()); }

void CSites::SetAssociated(int which, const Variant& value) { SaveField(AssociatedField(which), value); }

bool CSites::GetAssociated(int which, long& seasonID, long& siteID) {
    try {
        const std::string text = UpperAscii(Associated(which).ToText());
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos) {
            seasonID = -1;
            return false;
        }
        const std::size_t next = text.find(':', colon + 1);
        seasonID = CLng(NumberOrZero(text.substr(0, colon)));
        siteID = CLng(
            NumberOrZero(text.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1)));
        CGraphOptions& options = GOptions();
        options.SetAssociated(text);
        options.SetAssociatedType(which);
        options.SetGraphOptions();
        return true;
    } catch (...) {
        ErrorReport("GetAssociated");
        return false;
    }
}

void CSites::SaveAssociated(std::string_view field, long seasonID, long siteID) {
    SaveField(field, Variant(std::to_string(seasonID) + ":" + std::to_string(siteID)));
}

}  // namespace terva
