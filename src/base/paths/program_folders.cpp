#include "base/paths/program_folders.h"

#include "base/paths/file_paths.h"
#include "base/vb/application.h"

namespace terva {

FolderHooks& ProgramFolderHooks() {
    static FolderHooks hooks;
    return hooks;
}

std::string SharedFolder() {
    const auto& hook = ProgramFolderHooks().sharedFolder;
    return hook ? hook() : WithoutTrailingSlash(AppFullPath(DefaultSharedFolder));
}

std::string ReportsFolder() {
    const auto& hook = ProgramFolderHooks().reportsFolder;
    return hook ? hook() : WithoutTrailingSlash(AppFullPath(DefaultReportsFolder));
}

std::string DataFolder() {
    const auto& hook = ProgramFolderHooks().dataFolder;
    return hook ? hook() : WithoutTrailingSlash(App().Path());
}

}  // namespace terva
