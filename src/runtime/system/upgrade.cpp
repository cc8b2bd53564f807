#include "runtime/system/upgrade.h"

#include <fmt/format.h>

#include "runtime/settings/option_hooks.h"
#include "runtime/settings/setting_key.h"
#include "base/vb/application.h"
#include "base/kernel/errors.h"
#include "runtime/files/file_ops.h"
#include "base/paths/file_paths.h"
#include "base/kernel/program_context.h"
#include "runtime/settings/settings.h"
#include "base/kernel/trace.h"
#include "base/vb/variant.h"

namespace terva {

namespace {

bool MainErrorReport(std::string_view procedure) { return ErrorReport("Main:" + std::string(procedure), true, true); }

// The folder under the program folder, made when missing; "" when it cannot be.
std::string UpgradeFolder(const char* name) {
    const std::string folder = WithTrailingSlash(App().Path()) + name;
    return CreateDirectoryIfNotExist(folder) ? folder : std::string();
}

void CopyInto(const std::string& folder, const std::string& source) { CopyFiles(source, folder); }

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
            CopyInto(reports, ReadVersion2Setting("General", "ScreenItems", "scritems.txt"));
            CopyInto(reports, AppFullPath("*.spt"));
            CopyInto(reports, AppFullPath("*.rpt"));
            CopyInto(reports, ReadVersion2Setting("Graphs", "ReportItems", "gitems.txt"));
            CopyInto(reports, AppFullPath("*.gpt"));
        }
        if (const std::string shared = UpgradeFolder("Shared"); !shared.empty()) {
            CopyInto(shared, ReadVersion2Setting("Graphs", "STYLES", "vqgstyle.txt"));
            CopyInto(shared, ReadVersion2Setting("General", "GlobalFormulas", "formulas.txt"));
            CopyInto(shared, ReadVersion2Setting("GRAPHSTIME", "FieldListNames", "FLISTS.TXT"));
            CopyInto(shared, ReadVersion2Setting("GRAPHSTIME", "FieldListItems", "FITEMS.TXT"));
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
