#include "options/graph_options.h"

#include "options/system_options.h"
#include "runtime/application.h"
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
    return true;
}

void CGraphOptions::DoFiles() { sharedINIFile_ = SharedFileIn(SystemOptions().FullSharedPath()); }

const std::string& CGraphOptions::SharedINIFile() {
    // Not in the constructor: the shared folder is itself a local setting.
    if (sharedINIFile_.empty()) DoFiles();
    return sharedINIFile_;
}

}  // namespace terva
