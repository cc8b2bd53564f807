#include "base/paths/program_folders.h"

#include <optional>

#include "base/paths/file_paths.h"
#include "base/vb/application.h"

namespace terva {

FolderHooks& ProgramFolderHooks() {
    static FolderHooks hooks;
    return hooks;
}

namespace {

thread_local std::optional<std::string> t_pinnedShared;

}  // namespace

SharedFolderPin::SharedFolderPin() {
    if (t_pinnedShared) return;
    t_pinnedShared = SharedFolder();
    outermost_ = true;
}

SharedFolderPin::~SharedFolderPin() {
    if (outermost_) t_pinnedShared.reset();
}

std::string SharedFolder() {
    if (t_pinnedShared) return *t_pinnedShared;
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
