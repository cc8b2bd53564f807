#pragma once
// The trace file: the program's log. Opened for appending at the first line a
// run writes (and again after each close), with a header at each opening;
// every line is flushed so another program can read the file while it is open.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/kernel/trace.h"

namespace terva {

class TraceFile : public ITraceSink {
public:
    TraceFile() = default;
    ~TraceFile() override;
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // Writes one line, opening the file first when it is closed. A line that
    // cannot be written is lost; the failure is shown in a plain box once, and
    // not again until a line has been written.
    void WriteLine(std::string_view line) override;
    // The level of the section in the system options decides.
    bool Admits(int section, int lineType) const override;

    bool IsOpen() const override { return file_ != nullptr; }
    std::string FileName() const override { return name_; }
    void Close() override;
    // An identifier of the open file (its descriptor); 0 when closed.
    int FileNumber() const;

    // How many of the run's messages not shown in a box the user has been
    // told of by the log: it is shown again only for new ones.
    int messagesShown = 0;

private:
    bool Open(std::string_view line);
    bool Put(std::string_view line);
    void Fail(std::string_view line, const std::string& description);

    std::FILE* file_ = nullptr;
    std::string name_;
    // Set while the file is being opened: a line written meanwhile (an error
    // report of the header's routines) is dropped instead of opening again.
    bool opening_ = false;
    bool failureShown_ = false;
};

// The header written at each opening, one entry per line (the system
// description holds four lines joined by CR LF).
std::vector<std::string> TraceFileHeader(double now);

// The version text of the database engine; "none" until the program has one.
std::string DatabaseEngineVersion();

// The "Message Log" window: shows the trace file's name and lets the user
// view or archive it. The windows install it; it throws VbError when it cannot
// be shown. Without one, a message box says the same.
using MessageLogWindow = std::function<void(const std::string& fileName)>;
void SetMessageLogWindow(MessageLogWindow window);
void ShowMessageLogWindow(const std::string& fileName);

// Telling the user about the trace file and starting a new one.
// When this run has written messages (error reports, failure lines, asserts)
// to the trace file that the user was shown neither in their own box nor in
// the log: writes a line
// saying so, shows the "Message Log" window and answers true.
bool ShowTraceIfMessages();
// When the trace file is open: closes it and names it in a message box.
void ShowTraceFileName();
// Renames the present trace file to an archive name with the date and time,
// when the user agrees; the next line starts a new file.
bool NewTraceFile();
// The archive name of a trace file at a date-time: base + "_" +
// "yyyy_mmm_dd_HH_MM" + "." + extension, in the same folder.
std::string ArchiveTraceFileName(std::string_view fileName, double now);

}  // namespace terva
