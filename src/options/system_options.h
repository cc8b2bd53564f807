#pragma once
// The system settings that every subsystem reads: folders, file names, trace
// levels. Each property is read afresh at every call.
#include <array>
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

    // Fills the trace levels from the local settings (GENERAL, section name +
    // "_TraceLog", default 1). Before it runs every level is 0.
    void Initialise();
    // The trace level of a section (0 to 16), from the table Initialise
    // filled. Outside 0 to 16: VbError 9.
    int TraceLog(int section) const;
    // Changes a section's level and saves it.
    void SaveTraceLog(int section, int level);
    // The trace file's full name: GENERAL/Trace (default "TRACE.TXT")
    // resolved against the program folder.
    std::string TraceFile() const;
    // The web help's address: GENERAL/AppURL.
    std::string AppURL() const;
    // Whether changed readings are saved when they are left
    // (GENERAL/ReadingsSave): 1 ask, 2 never, anything else always.
    int ReadingsSave() const;

    // The global formulas file: GENERAL/GlobalFormulas (default
    // "FORMULAS.TXT") resolved against the shared folder.
    std::string GlobalFormulasFile() const;

    // Until the settings file is read, tests and start-up may set the folders.
    std::string sharedFolder;
    std::string reportsFolder;
    std::string dataFolder;

private:
    std::array<int, 17> traceLog_{};
};

}  // namespace terva
