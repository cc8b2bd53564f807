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

// Holds SharedFolder() as it is at the pin's making, on this thread, until
// the pin goes: a run that names many files in the folder reads its setting
// once, and all its files lie in one folder even if the options change while
// it runs. Pins nest; the outermost one's folder holds.
class SharedFolderPin {
public:
    SharedFolderPin();
    ~SharedFolderPin();
    SharedFolderPin(const SharedFolderPin&) = delete;
    SharedFolderPin& operator=(const SharedFolderPin&) = delete;

private:
    bool outermost_ = false;
};

}  // namespace terva
