#include "options/graph_options.h"

#include "options/system_options.h"
#include "runtime/application.h"
#include "runtime/program.h"
#include "runtime/settings.h"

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
    return true;
}

void CGraphOptions::DoFiles() { sharedINIFile_ = SharedFileIn(SystemOptions().FullSharedPath()); }

const std::string& CGraphOptions::SharedINIFile() {
    // Not in the constructor: the shared folder is itself a local setting.
    if (sharedINIFile_.empty()) DoFiles();
    return sharedINIFile_;
}

// --- Read by the formula parser ---

std::string CGraphOptions::NotifyName() const {
    return GetLocalSetting("GENERAL", "NotifyName", Variant("UserName")).ToText();
}

int CGraphOptions::GraphOption(int n) {
    const std::string options = GetLocalSetting("GraphOptions", "Options", Variant("")).ToText();
    if (n <= 0 || static_cast<std::size_t>(n) > options.size()) return 0;
    return static_cast<unsigned char>(options[static_cast<std::size_t>(n) - 1]) - 71;
}

}  // namespace terva
