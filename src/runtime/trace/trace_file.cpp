#include "runtime/trace/trace_file.h"
#include "platform/db/connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <utility>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/vb/application.h"
#include "base/vb/date_words.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "platform/ini/safe_file.h"
#include "runtime/language/language.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/system/monitors.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"

namespace terva {

constexpr std::int32_t kMessagesInFileText = 194;
constexpr std::int32_t kMessagesInText = 195;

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
        case ELOOP:
        case ENODEV: return "Cannot be written: " + ini::WriteErrorText(error);
        default: return StandardErrorText(vberr::DeviceIO);
    }
}

// Never through a link, never held by a FIFO without a reader; a device
// stays usable (/dev/null to keep no trace).
std::FILE* OpenForAppending(const std::string& name) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ENXIO) errno = ENODEV;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "ab");
    if (!file) ::close(fd);
    return file;
}

MessageLogWindow& LogWindow() {
    static MessageLogWindow window;
    return window;
}

}  // namespace

std::string DatabaseEngineVersion() { return db::EngineVersion(); }

std::vector<std::string> TraceFileHeader(double now) {
    std::vector<std::string> lines;
    lines.emplace_back("===============");
    lines.push_back("Messages on: " + Format(Variant::Date(now), "dddd d mmm yyyy  HH:MM"));
    lines.push_back("DiskID: " + AppDiskSerialNumber());
    lines.push_back(SystemInfo());
    lines.push_back(fmt::format("{} version: {}", App().ExeName(), App().Version()));
    lines.push_back("DB version: " + DatabaseEngineVersion());
    lines.emplace_back("IDE: False");
    return lines;
}

TraceFile::~TraceFile() { Close(); }

bool TraceFile::Admits(int section, int lineType) const {
    return TraceLevelAdmits(TraceSectionLevel(section), lineType);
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
        name_ = TraceFileOption();
        errno = 0;
        file_ = OpenForAppending(name_);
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
        MyMsgBox(GetLanguageText(kMessagesInFileText) + " " + fileName);
    }
}

bool ShowTraceIfMessages() {
    ITraceSink& sink = Program().TraceSink();
    // Lines that only record what was done are no reason to show the log.
    // The user hears of each message once, not again at every window closed.
    auto* file = dynamic_cast<TraceFile*>(&sink);
    // Nor of one it was shown in a box.
    if (!sink.IsOpen() || UntoldMessages() <= (file ? file->messagesShown : 0)) return false;
    try {
        Program().Ui().SetMousePointer(vbDefault);
        std::string id = "1";
        if (file) id = std::to_string(file->FileNumber());
        TraceLine("ShowTrace.Show():TraceFile=" + id + ", so user shown 'messages in trace file'---------");
        ShowMessageLogWindow(sink.FileName());
        if (file) file->messagesShown = UntoldMessages();
        return true;
    } catch (...) {
        MyMsgBox(CurrentError().description);
        return false;
    }
}

void ShowTraceFileName() {
    ITraceSink& sink = Program().TraceSink();
    if (!sink.IsOpen()) return;
    sink.Close();
    MyMsgBox(GetLanguageText(kMessagesInText) + " " + sink.FileName(), vbExclamation);
}

std::string ArchiveTraceFileName(std::string_view fileName, double now) {
    // Drive and folder end at the last separator of either kind; the
    // extension starts at the last "." after it.
    const auto slash = fileName.find_last_of("\\/");
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view folder = fileName.substr(0, nameStart);
    const std::string_view name = fileName.substr(nameStart);
    const auto dot = name.find_last_of('.');
    const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
    std::string result(folder);
    result += base;
    result += '_';
    result += FormatDateTimeInEnglish(now, "yyyy_mmm_dd_HH_MM");
    // A name without an extension gets none, rather than a bare ".".
    if (dot != std::string_view::npos) {
        result += '.';
        result += name.substr(dot + 1);
    }
    return result;
}

bool NewTraceFile() {
    try {
        CloseTraceFile();
        const std::string oldName = TraceFileOption();
        const std::string newName = ArchiveTraceFileName(oldName, Program().Now());
        std::error_code ec;
        if (std::filesystem::exists(oldName, ec)) {
            const std::string question = "Start a new trace file by...\r\nRename: " + oldName + "\r\nTo: " + newName;
            if (AskYesNo(question)) {
                // Never replace an earlier archive of the same minute.
                if (std::filesystem::exists(newName, ec)) Raise(58, "File already exists");
                std::filesystem::rename(oldName, newName, ec);
                if (ec) Raise(vberr::PathFileAccess);
            }
        }
        return true;
    } catch (...) {
        ErrorReport("MMessages:Archive", true, true);
        return false;
    }
}

}  // namespace terva
