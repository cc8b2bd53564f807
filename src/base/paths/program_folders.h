#pragma once
// The shared, reports and data folders that stored file names resolve
// against. The system options register where they are at start-up; until they
// do (and in tests of the lower layers) each is its default below the program
// folder.
#include <functional>
#include <string>

namespace terva {

inline constexpr const char* DefaultSharedFolder = "Shared";
inline constexpr const char* DefaultReportsFolder = "Reports";

struct FolderHooks {
    // Full paths, without a trailing "/".
    std::function<std::string()> sharedFolder;
    std::function<std::string()> reportsFolder;
    std::function<std::string()> dataFolder;
};

FolderHooks& ProgramFolderHooks();

std::string SharedFolder();
std::string ReportsFolder();
std::string DataFolder();

}  // namespace terva
