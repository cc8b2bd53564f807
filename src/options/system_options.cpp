#include "options/system_options.h"

#include "runtime/application.h"
#include "runtime/program.h"

namespace terva {

namespace {
std::string Under(const std::string& folder, const char* name) {
    if (!folder.empty()) return folder;
    std::string base = App().Path();
    return base + name;
}
}  // namespace

std::string frm_SystemOptions::FullSharedPath() const { return Under(sharedFolder, "Shared"); }

std::string frm_SystemOptions::FullReportsPath() const { return Under(reportsFolder, "Reports"); }

std::string frm_SystemOptions::FullDataPath() const {
    if (!dataFolder.empty()) return dataFolder;
    std::string base = App().Path();
    if (base.size() > 1 && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    return base;
}

int frm_SystemOptions::ReadingsSave() const { return readingsSave; }

}  // namespace terva
