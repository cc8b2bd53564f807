#include "options/graph_options.h"

#include "options/system_options.h"
#include "runtime/application.h"
#include "runtime/colours.h"
#include "runtime/errors.h"
#include "runtime/program.h"

namespace terva {

namespace {
std::string SharedFileIn(std::string folder) {
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
    return folder + "ZUDADORUZUV.INI";
}
}  // namespace

CGraphOptions::CGraphOptions() : localINIFile_(App().Path() + "TERVA2.INI") {}

bool CGraphOptions::Initialise() {
    localINIFile_ = App().Path() + "TERVA2.INI";
    DoFiles();
    InitialiseReportColours(1);
    return true;
}

void CGraphOptions::DoFiles() { sharedINIFile_ = SharedFileIn(SystemOptions().FullSharedPath()); }

const std::string& CGraphOptions::SharedINIFile() {
    // Not in the constructor: the shared folder is itself a local setting.
    if (sharedINIFile_.empty()) DoFiles();
    return sharedINIFile_;
}

std::int32_t CGraphOptions::Colour(int ai_Number) {
    try {
        if (ai_Number < 0 || ai_Number >= static_cast<int>(colours_.size())) Raise(vberr::Subscript);
        return colours_[static_cast<std::size_t>(ai_Number)];
    } catch (...) {
        ErrorReport("GOptions:Get_Colour():index=" + std::to_string(ai_Number), true, true);
        return 0;
    }
}

void CGraphOptions::SetColour(int ai_Number, std::int32_t al_Colour) {
    if (ai_Number < 0 || ai_Number >= static_cast<int>(colours_.size())) Raise(vberr::Subscript);
    colours_[static_cast<std::size_t>(ai_Number)] = al_Colour;
}

}  // namespace terva
