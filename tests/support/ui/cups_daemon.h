#pragma once
// A private print server for one test run: cupsd on 127.0.0.1 with its own
// folders, queues that write each job's document to a file, and CUPS_SERVER
// pointing this process at it. Started on first use (before anything asks
// CUPS for printers), stopped at the end of the run.
#include <string>
#include <vector>

#include "support/ui/artefacts.h"

namespace terva::test {

// What a shell command prints (pdfinfo on a printed file, say); empty when
// it cannot run.
std::string CommandOutput(const std::string& command);

class CupsDaemon {
public:
    // The running daemon, or null with the reason when it cannot start.
    static CupsDaemon* Get(std::string* whyNot = nullptr);
    static void StopAll();

    // Adds a queue whose jobs land in Output(name).
    bool AddQueue(const std::string& name);
    std::string Output(const std::string& name) const;
    // Waits until no job is pending and the output file exists.
    bool WaitForOutput(const std::string& name, int seconds = 30) const;
    const std::string& Server() const { return server_; }
    const std::string& Folder() const { return folder_; }

    ~CupsDaemon();

private:
    CupsDaemon() = default;
    bool Start(std::string& whyNot);

    std::string folder_;
    std::string server_;
    int pid_ = -1;
};

// Runs a command (no shell), answers its exit code; its output goes to *out.
int RunCommand(const std::vector<std::string>& args, std::string* out = nullptr);

}  // namespace terva::test
