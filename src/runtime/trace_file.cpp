#include "data/quillon.h"
#include "runtime/trace_file.h"

#include <cerrno>
#include <string>
#include <utility>

#include "options/system_options.h"
#include "runtime/application.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "runtime/monitors.h"
#include "runtime/owner.h"
#include "runtime/program.h"
#include "runtime/variant.h"
#include "runtime/vb_format.h"

namespace terva {

namespace {

// The runtime's description of a failed file operation.
std::string FileErrorText(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return StandardErrorText(vberr::PathNotFound);
        case EACCES:
        case EPERM:
        case EROFS: return StandardErrorText(vberr::PermissionDenied);
        case EISDIR: return StandardErrorText(vberr::PathFileAccess);
        case ENOSPC:
        case EDQUOT: return "Disk full";
        case EMFILE:
        case ENFILE: return StandardErrorText(vberr::TooManyFiles);
        default: return StandardErrorText(vberr::DeviceIO);
    }
}

MessageLogWindow& LogWindow() {
    static MessageLogWindow window;
    return window;
}

}  // namespace

std::string DatabaseEngineVersion() { return DbEngineVersion(); }

std::vector<std::string> TraceFileHeader(double now) {
    std::vector<std::string> lines;
    lines.emplace_back("===============");
    lines.push_back("Messages on: " + Format(Variant::Date(now), "dddd d mmm yyyy  HH:MM"));
    lines.push_back("DiskID: " + AppDiskSerialNumber());
    lines.push_back(SystemInfo());
    lines.push_back(App().ExeName() + " version: " + App().Version());
    lines.push_back("DB version: " + DatabaseEngineVersion());
    lines.emplace_back("IDE: False");
    return lines;
}

TraceFile::~TraceFile() { Close(); }

bool TraceFile::Admits(int section, int lineType) const {
    return TraceLevelAdmits(SystemOptions().TraceLog(section), lineType);
}

int TraceFile::FileNumber() const { return file_ ? fileno(file_) : 0; }

void TraceFile::Close() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
}

void TraceFile::WriteLine(std::string_view line) {
    if (opening_) return;
    if (!file_ && !Open(line)) return;
    if (!Put(line)) Fail(line, FileErrorText(errno));
}

bool TraceFile::Open(std::string_view line) {
    opening_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{opening_};
    std::vector<std::string> header;
    try {
        name_ = SystemOptions().TraceFile();
        errno = 0;
        file_ = std::fopen(name_.c_str(), "ab");
        if (!file_) {
            const int error = errno;
            opening_ = false;
            Fail(line, FileErrorText(error));
            return false;
        }
        header = TraceFileHeader(Program().Now());
    } catch (...) {
        opening_ = false;
        Fail(line, CurrentError().description);
        return false;
    }
    for (const auto& h : header) {
        if (!Put(h)) {
            const int error = errno;
            opening_ = false;
            Fail(line, FileErrorText(error));
            return false;
        }
    }
    return true;
}

bool TraceFile::Put(std::string_view line) {
    errno = 0;
    const bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                    std::fwrite("\r\n", 1, 2, file_) == 2 && std::fflush(file_) == 0;
    if (ok) failureShown_ = false;
    return ok;
}

void TraceFile::Fail(std::string_view line, const std::string& description) {
    // Close so that the next line tries afresh, with a new header.
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (failureShown_) return;
    // Set before the box shows: lines written while it is up stay quiet.
    failureShown_ = true;
    MyMsgBox(description + "\r\n" + std::string(line) + "\r\nFile: " + name_);
}

void SetMessageLogWindow(MessageLogWindow window) { LogWindow() = std::move(window); }

void ShowMessageLogWindow(const std::string& fileName) {
    if (LogWindow()) {
        LogWindow()(fileName);
    } else {
        MyMsgBox("There are messages in the file: " + fileName);
    }
}

}  // namespace terva
