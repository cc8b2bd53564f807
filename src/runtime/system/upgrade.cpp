#include "runtime/system/upgrade.h"

#include <fmt/format.h>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/vb/application.h"
#include "base/vb/variant.h"
#include "runtime/files/file_ops.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/setting_key.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace {

bool MainErrorReport(std::string_view procedure) { return ErrorReport("Main:" + std::string(procedure), true, true); }

// The folder under the program folder, made when missing; "" when it cannot be.
std::string UpgradeFolder(const char* name) {
    const std::string folder = WithTrailingSlash(App().Path()) + name;
    return CreateDirectoryIfNotExist(folder) ? folder : std::string();
}

void CopyInto(const std::string& folder, const std::string& source) { CopyFiles(source, folder); }

// A file the version-2 settings file names: its section and key there, and
// its name when the key is unset.
struct Version2File {
    std::string_view section;
    std::string_view key;
    std::string_view name;
};
constexpr Version2File kScreenItems{"General", "ScreenItems", "scritems.txt"};
constexpr Version2File kReportItems{"Graphs", "ReportItems", "gitems.txt"};
constexpr Version2File kGraphStyles{"Graphs", "STYLES", "vqgstyle.txt"};
constexpr Version2File kGlobalFormulas{"General", "GlobalFormulas", "formulas.txt"};
constexpr Version2File kFieldListNames{"GRAPHSTIME", "FieldListNames", "FLISTS.TXT"};
constexpr Version2File kFieldListItems{"GRAPHSTIME", "FieldListItems", "FITEMS.TXT"};

std::string Version2Path(const Version2File& file) { return ReadVersion2Setting(file.section, file.key, file.name); }

}  // namespace

std::string Version2SettingsFile() { return App().Path() + "Terva.ini"; }

std::string ReadVersion2Setting(std::string_view as_Section, std::string_view as_Key, std::string_view as_Default) {
    const std::string name =
        ReadINI(as_Section, as_Key, Variant(std::string(as_Default)), Version2SettingsFile()).ToText();
    return AppFullPath(name);
}

void DoTerva2Upgrade() {
    try {
        TraceLine("Upgrading to version 3");
        if (const std::string reports = UpgradeFolder("Reports"); !reports.empty()) {
            CopyInto(reports, Version2Path(kScreenItems));
            CopyInto(reports, AppFullPath("*.spt"));
            CopyInto(reports, AppFullPath("*.rpt"));
            CopyInto(reports, Version2Path(kReportItems));
            CopyInto(reports, AppFullPath("*.gpt"));
        }
        if (const std::string shared = UpgradeFolder("Shared"); !shared.empty()) {
            for (const Version2File& file : {kGraphStyles, kGlobalFormulas, kFieldListNames, kFieldListItems}) {
                CopyInto(shared, Version2Path(file));
            }
            for (const char* pattern : {"*.ipt", "*.DWU", "*.HI", "*.LO", "*.RDI", "*.FAC"}) {
                CopyInto(shared, AppFullPath(pattern));
            }
        }
        if (const std::string postfile = UpgradeFolder("PostFile"); !postfile.empty()) {
            CopyInto(postfile, AppFullPath("*.ps?"));
        }
        UpgradeFolder("Web");
        // Without a local settings file the upgrade would run, and copy over
        // the user's files, at every start until some setting is saved.
        SaveLocalSetting(keys::VersionNumber, fmt::format("{:.4f}", App().VersionNumber()));
    } catch (...) {
        MainErrorReport("DoTerva2Upgrade");
    }
}

void UpgradeOnFirstStart() {
    if (FileExistsAPI(LocalSettingsFile())) return;
    TraceLine("call DoTerva2Upgrade()");
    DoTerva2Upgrade();
}

}  // namespace terva
