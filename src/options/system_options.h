#pragma once
// The system settings that every subsystem reads: folders, file names, trace
// levels. Each property is read afresh at every call.
#include <string>

namespace terva {

class frm_SystemOptions {
public:
    // The shared folder: GENERAL/SharedFolder (default "Shared") resolved
    // against the program folder; no trailing separator except a root.
    std::string FullSharedPath() const;
    // The reports folder: GENERAL/ReportsFolder (default "Reports").
    std::string FullReportsPath() const;
    // The data folder: the folder of the open all-seasons file when
    // GENERAL/DataFolderOption is non-zero, else GENERAL/DataFolder (default
    // the program folder).
    std::string FullDataPath() const;

    // Whether changed readings are saved when they are left: 1 ask, 2 never,
    // anything else always.
    int ReadingsSave() const;

    // Until the settings file is read, tests and start-up may set the folders.
    std::string sharedFolder;
    std::string reportsFolder;
    std::string dataFolder;
    int readingsSave = 1;
};

}  // namespace terva
