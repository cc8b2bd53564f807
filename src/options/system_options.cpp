#include "options/system_options.h"

#include <string>
#include <string_view>

#include "data/seasons.h"
#include "runtime/application.h"
#include "runtime/errors.h"
#include "runtime/file_paths.h"
#include "runtime/program.h"
#include "runtime/settings.h"
#include "runtime/trace.h"
#include "runtime/variant.h"
#include "runtime/vb_number.h"

namespace terva {

namespace {

// The local settings of section "GENERAL".
std::string GeneralSetting(std::string_view key, const std::string& defaultValue) {
    return GetLocalSetting("GENERAL", key, defaultValue).ToText();
}

void CheckSection(int section) {
    if (section < 0 || section >= TraceSectionCount) Raise(vberr::Subscript);
}

}  // namespace

std::string frm_SystemOptions::FullSharedPath() const {
    if (!sharedFolder.empty()) return sharedFolder;
    return WithoutTrailingSlash(AppFullPath(GeneralSetting("SharedFolder", "Shared")));
}

std::string frm_SystemOptions::GlobalFormulasFile() const {
    return SharedFullPath(GeneralSetting("GlobalFormulas", "FORMULAS.TXT"));
}

std::string frm_SystemOptions::FullReportsPath() const {
    if (!reportsFolder.empty()) return reportsFolder;
    return WithoutTrailingSlash(AppFullPath(GeneralSetting("ReportsFolder", "Reports")));
}

std::string frm_SystemOptions::FullDataPath() const {
    if (!dataFolder.empty()) return dataFolder;
    if (GetLocalSettingNumber("GENERAL", "DataFolderOption", "0") != 0) {
        // The folder of the open all-seasons file.
        const std::string database = Seasons().DatabaseName();
        const auto cut = database.find_last_of("\\/");
        if (cut != std::string::npos) return database.substr(0, cut);
    }
    std::string programFolder = App().Path();
    return WithoutTrailingSlash(GeneralSetting("DataFolder", WithoutTrailingSlash(programFolder)));
}

void frm_SystemOptions::Initialise() {
    for (int n = 0; n < TraceSectionCount; ++n) {
        const std::string key = TraceSectionName(n) + "_TraceLog";
        try {
            // A level that is not a number is 0; one beyond 16 bits is an error.
            traceLog_[static_cast<std::size_t>(n)] = CInt(GetLocalSettingNumber("GENERAL", key, "1"));
        } catch (...) {
            traceLog_[static_cast<std::size_t>(n)] = 1;
            ErrorReport("SystemOptions:Initialise:" + key, true, true);
        }
    }
}

int frm_SystemOptions::TraceLog(int section) const {
    CheckSection(section);
    return traceLog_[static_cast<std::size_t>(section)];
}

void frm_SystemOptions::SaveTraceLog(int section, int level) {
    CheckSection(section);
    traceLog_[static_cast<std::size_t>(section)] = level;
    SaveLocalSetting("GENERAL", TraceSectionName(section) + "_TraceLog", std::to_string(level));
}

// A stored "\" separates folders here too.
std::string frm_SystemOptions::TraceFile() const {
    return ToForwardSlashes(AppFullPath(GeneralSetting("Trace", "TRACE.TXT")));
}

std::string frm_SystemOptions::AppURL() const { return GeneralSetting("AppURL", "https://help.terva.example/"); }
int frm_SystemOptions::ReadingsSave() const {
    try {
        return CInt(GetLocalSettingNumber("GENERAL", "ReadingsSave", "0"));
    } catch (...) {
        ErrorReport("SystemOptions:ReadingsSave", true, true);
        return 0;
    }
}

}  // namespace terva
