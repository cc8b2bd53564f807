// What the options hand down at start-up: the settings files, folders, trace
// levels and the system options the runtime services read; and the text
// editor to the system settings window.
#include "base/kernel/trace.h"
#include "base/paths/program_folders.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/controls/choosers.h"
#include "runtime/settings/option_hooks.h"

namespace terva {

void WireOptionsLayer() {
    OptionHooks& hooks = RuntimeOptionHooks();
    hooks.localSettingsFile = [] { return GOptions().LocalINIFile(); };
    hooks.sharedSettingsFile = [] { return GOptions().SharedINIFile(); };
    hooks.traceFile = [] { return SystemOptions().TraceFile(); };
    hooks.textEditor = [] { return SystemOptions().TextEditor(); };
    hooks.languageFile = [] { return SystemOptions().LanguageFile(); };
    hooks.languageTrace = [] { return SystemOptions().LanguageTrace(); };
    hooks.helpAddress = [] { return SystemOptions().AppURL(); };
    hooks.readingsSave = [] { return SystemOptions().ReadingsSave(); };
    hooks.optionColour = [](int index) { return GOptions().Colour(index); };

    FolderHooks& folders = ProgramFolderHooks();
    folders.sharedFolder = [] { return SystemOptions().FullSharedPath(); };
    folders.reportsFolder = [] { return SystemOptions().FullReportsPath(); };
    folders.dataFolder = [] { return SystemOptions().FullDataPath(); };

    SetTraceLevelSource([](int section) { return SystemOptions().TraceLog(section); });
    // The system settings window's Edit of the trace file.
    SystemOptions().hooks.shellEdit = [](const std::string& file) { ShellEdit(file); };
}

}  // namespace terva
