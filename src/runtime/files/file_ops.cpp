/*
 * Opens, reads, copies, archives and dates files on top of the numbered files, builds change-log
 * names and describes a file's state in words. A read runs from OpenFile through ReadAllText to
 * CloseFileNumber. OpenBinaryFile leaves the lines it split in the program's one FileLineBuffer,
 * which ReadBufferedLine then walks, so it has to run first. CopyFiles and FileArchive both write
 * through CopyReplacing. The reading, copying, archiving and date-setting calls catch their
 * failures and report them, while FileModifiedDate, ReadBufferedLine and ChangeLogName let errors
 * reach the caller.
 */
#include "runtime/files/file_ops.h"
#include "base/text/bool_text.h"
#include "base/text/wildcard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "platform/ini/safe_file.h"
#include "runtime/files/file_numbers.h"
#include "runtime/language/language.h"
#include "runtime/settings/setting_key.h"
#include "runtime/settings/settings.h"
#include "runtime/system/questions.h"

namespace terva {

namespace fs = std::filesystem;

namespace {

// Seconds from 1 January 1601 (file times) to 1 January 1970 (Unix time).
constexpr std::int64_t kFileTimeEpochOffset = 11644473600LL;
// File times count in steps of 100 nanoseconds, hence ten million to the second.
constexpr std::int64_t kFileTimeTicksPerSecond = 10000000LL;

// Serves the error report of OpenFile only; a mode without a name here still shows there by its
// number.
const char* ModeName(int mode) {
    switch (mode) {
        case OpenInput: return "Input";
        case OpenAppend: return "Append";
        case OpenOverwrite: return "Output Overwrite";
        case OpenReplace: return "Output Replace";
        default: return "";
    }
}

// Accepts both kinds of separator, since paths arrive in Windows or native form; npos when the
// path is a bare name.
std::size_t LastSeparator(std::string_view path) {
    const std::size_t pos = path.find_last_of("\\/");
    return pos;
}

// The folder of a search pattern as a native path ("." for none), and the
// pattern of its last component.
void SplitPattern(std::string_view pattern, fs::path& folder, std::string& name) {
    // The separator stays with the folder part, so "logs\*.txt" splits into "logs\" and "*.txt". A
    // pattern ending in a separator gives an empty name, which FileExistsAPI answers with false.
    const std::size_t sep = LastSeparator(pattern);
    if (sep == std::string_view::npos) {
        folder = ".";
        name = std::string(pattern);
        return;
    }
    const std::string_view head = pattern.substr(0, sep + 1);
    // A head of one character is the separator alone, so "\*.ini" searches the root.
    folder = head.size() == 1 ? fs::path("/") : fs::path(NativePath(head));
    name = std::string(pattern.substr(sep + 1));
}

// A file system failure as the runtime's error of the same kind.
[[noreturn]] void RaiseFileError(const std::error_code& ec) {
    // Any missing part of a path, the file itself included, comes out as PathNotFound; codes not
    // listed become PathFileAccess.
    switch (ec.value()) {
        case ENOENT: Raise(vberr::PathNotFound, ec.message());
        case EACCES:
        case EPERM:
        case EROFS: Raise(vberr::PermissionDenied, ec.message());
        default: Raise(vberr::PathFileAccess, ec.message());
    }
}

// Copies into a temporary beside the target, then renames it over the
// target: whatever fails, an earlier target stays as it was.
void CopyReplacing(const fs::path& from, const fs::path& to) {
    const ini::ReplaceResult copied = ini::ReplaceFileWithCopy(from.string(), to.string());
    if (copied) return;
    // These codes get a message that names the target and uses the write layer's wording;
    // RaiseFileError would pass on just the system's text, without the path.
    if (copied.error == ELOOP || copied.error == EISDIR || copied.error == ENODEV) {
        Raise(vberr::PathFileAccess, to.string() + " cannot be written: " + ini::WriteErrorText(copied.error));
    }
    RaiseFileError(std::error_code(copied.error, std::generic_category()));
}

// The local date-time of a file's last write.
double ModifiedSerial(const fs::path& path) {
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    if (ec) RaiseFileError(ec);
    const auto system = std::chrono::file_clock::to_sys(written);
    // The file clock has its own epoch, so the time goes through the system clock to whole Unix
    // seconds before it is split into local fields. Fractions of a second are lost on the way.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
    std::tm local{};
    // localtime_r fills the caller's own tm, where localtime would share one between threads. It
    // applies the daylight saving in force at the time of the write, not today's.
    if (!localtime_r(&seconds, &local)) Raise(vberr::InvalidCall);
    return DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           TimeSerial(local.tm_hour, local.tm_min, local.tm_sec);
}

void ArchiveTrace(std::string_view text, int lineType) { FileStuffTrace(text, lineType, TraceGeneral); }

}  // namespace

// On true the caller owns the number and has to hand it to CloseFileNumber. The early false
// returns leave al_FileNumber as it was, so callers set it to 0 beforehand, as FileContents and
// OpenBinaryFile do; a failed open sets it to 0 here.
bool OpenFile(std::string_view as_FileName, int& al_FileNumber, int ai_Mode) {
    try {
        if (as_FileName.empty()) {
            constexpr std::int32_t kNoFileNameText = 197;
            MyMsgBox(GetLanguageText(kNoFileNameText));
            return false;
        }
        const std::string full = AppFullPath(as_FileName);
        // The test takes OpenInput as the lowest and OpenBinary as the highest mode; a new mode
        // has to fall between them and get its case in the switch below, or it would open for
        // input.
        if (ai_Mode < OpenInput || ai_Mode > OpenBinary) return false;
        const std::string native = NativePath(full);
        // FileNumberMode::Binary creates a missing file, so without this check a mistyped name
        // would leave an empty file behind.
        if (ai_Mode == OpenInput || ai_Mode == OpenBinary) {
            if (!FileExistsOrWarn(native)) return false;
        }
        // OpenReplace asks before an existing file is emptied, OpenOverwrite does not; after this
        // question the two are the same Output mode. A refusal counts as not opened.
        if (ai_Mode == OpenReplace && FileCheck(native) == 0) {
            if (!AskOverwriteFile(full)) return false;
        }
        FileNumberMode mode = FileNumberMode::Input;
        switch (ai_Mode) {
            case OpenAppend: mode = FileNumberMode::Append; break;
            case OpenOverwrite:
            case OpenReplace: mode = FileNumberMode::Output; break;
            case OpenBinary: mode = FileNumberMode::Binary; break;
            default: break;
        }
        // The number is not reserved until OpenFileNumber fills its slot, so nothing that opens
        // another file may come between the two calls.
        const int number = FreeFileNumber();
        al_FileNumber = number;
        try {
            OpenFileNumber(number, native, mode);
        } catch (...) {
            // The variable must not hold a number that is not open.
            al_FileNumber = 0;
            throw;
        }
        return true;
    } catch (...) {
        FileStuffErrorReport("OpenFile:file=" + std::string(as_FileName) + ":mode=" + ModeName(ai_Mode) + " (" +
                             std::to_string(ai_Mode) + ")");
        return false;
    }
}

// A missing file raises PathNotFound here instead of giving a date that could pass for a real one.
double FileModifiedDate(std::string_view as_FileName) { return ModifiedSerial(AppFullPath(as_FileName)); }

// True for whatever bears the name, folders included. With wildcards in the last component one
// match in the folder is enough; wildcards in the folder part are not expanded. A folder that
// cannot be read counts as holding no match.
bool FileExistsAPI(std::string_view as_FileName) {
    try {
        fs::path folder;
        std::string name;
        SplitPattern(as_FileName, folder, name);
        if (name.empty()) return false;
        std::error_code ec;
        if (!HasWildcards(name)) {
            // The status is that of the link itself, so a link whose target is gone still counts
            // as existing.
            return fs::exists(fs::symlink_status(fs::path(NativePath(as_FileName)), ec));
        }
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (WildcardMatch(name, it->path().filename().string())) return true;
        }
        return false;
    } catch (...) {
        return false;
    }
}

// An empty result means an empty file as well as a failed open or read; callers that need to tell
// them apart have to check the file themselves.
std::string FileContents(std::string_view as_FileName) {
    // Declared outside the try so that the handler can close it. CloseFileNumber sets it to 0
    // before it does anything that can fail, so a second call after a failed close does nothing.
    int number = 0;
    try {
        if (!OpenFile(as_FileName, number, OpenInput)) return {};
        std::string text = ReadAllText(number);
        CloseFileNumber(number);
        return text;
    } catch (...) {
        FileStuffErrorReport("FileContents():" + std::string(as_FileName));
        try {
            CloseFileNumber(number);
        } catch (...) {
            // The read's failure is reported; a close that fails too adds nothing to it.
        }
        return {};
    }
}

// Opens in Input mode and loads the whole text into the shared buffer, replacing the lines of the
// file read before. ai_LineCount is 0 on failure. The count is the highest index, not the number
// of entries: "a", "b" and a final line break split into "a", "b" and "", giving 2.
bool OpenBinaryFile(std::string_view as_FileName, std::int16_t& ai_LineCount) {
    FileLineBuffer& buffer = Program().Object<FileLineBuffer>();
    int number = 0;
    try {
        ai_LineCount = 0;
        buffer.cursor = 0;
        if (!OpenFile(as_FileName, number, OpenInput)) return false;
        const std::string text = ReadAllText(number);

        // One separator is chosen for the whole text, CR LF before LF before CR. In a file that
        // mixes them, the breaks of the other kinds stay inside the lines.
        std::string_view separator;
        if (text.find("\r\n") != std::string::npos)
            separator = "\r\n";
        else if (text.find('\n') != std::string::npos)
            separator = "\n";
        else if (text.find('\r') != std::string::npos)
            separator = "\r";

        std::vector<std::string> lines;
        if (separator.empty()) {
            // ReadBufferedLine hands out indexes from 1, so a text without any break is put at
            // index 1 behind an empty entry, with a count of 1; at index 0 it could not be
            // reached.
            lines = {std::string(), text};
        } else {
            std::size_t from = 0;
            for (;;) {
                const std::size_t at = text.find(separator, from);
                if (at == std::string::npos) {
                    // The rest after the last separator is kept even when empty, so the list has
                    // one entry more than there are separators.
                    lines.push_back(text.substr(from));
                    break;
                }
                lines.push_back(text.substr(from, at - from));
                from = at + separator.size();
            }
        }
        // Line counts are 16-bit.
        const std::int16_t count = CInt(static_cast<double>(lines.size() - 1));
        // Closing comes before the buffer is changed: if it or the count above fails, the earlier
        // lines and lineCount still belong together, though the cursor is already back at 0.
        CloseFileNumber(number);
        buffer.lines = std::move(lines);
        buffer.lineCount = count;
        ai_LineCount = count;
        return true;
    } catch (...) {
        FileStuffErrorReport("OpenBinaryFile(" + std::string(as_FileName) + ")");
        try {
            CloseFileNumber(number);
        } catch (...) {
            // The read's failure is reported; a close that fails too adds nothing to it.
        }
        return false;
    }
}

// Moves the cursor by the step and parses the line it lands on: 1 reads the next line, -1 the
// previous one, 0 the same one again. The fields are left alone when there is no such line.
bool ReadBufferedLine(std::int16_t ai_Step, std::vector<std::string>& as_Fields, int& ai_FieldCount) {
    FileLineBuffer& buffer = Program().Object<FileLineBuffer>();
    // The cursor is 16-bit, as the count.
    buffer.cursor = CInt(static_cast<double>(buffer.cursor) + ai_Step);
    if (buffer.cursor < 1 || buffer.cursor > buffer.lineCount) return false;
    ParseLine(buffer.lines[static_cast<std::size_t>(buffer.cursor)], as_Fields, ai_FieldCount);
    return true;
}

// Copies the plain files matching the source's last component, each under its own name. The first
// failure ends the run and is reported; files copied before it stay. A source folder that cannot
// be read copies nothing and reports nothing.
void CopyFiles(std::string_view as_Source, std::string_view as_Target) {
    try {
        const std::size_t sourceSep = LastSeparator(as_Source);
        const std::string sourceFolder =
            sourceSep == std::string_view::npos ? std::string() : std::string(as_Source.substr(0, sourceSep + 1));

        // The "." that marks a file is looked for in the last component only,
        // so a dotted folder on the way (".local") keeps a folder a folder.
        const std::size_t targetSep = LastSeparator(as_Target);
        const std::string_view targetLast =
            targetSep == std::string_view::npos ? as_Target : as_Target.substr(targetSep + 1);
        std::string targetFolder;
        // "backup" is taken as a folder and gets a separator; of "backup/x.txt" only "backup/" is
        // used, as the copies keep their source names.
        if (targetLast.find('.') == std::string_view::npos) {
            targetFolder = WithTrailingSlash(as_Target);
        } else if (targetSep != std::string_view::npos) {
            targetFolder = std::string(as_Target.substr(0, targetSep + 1));
        }

        fs::path folder;
        std::string pattern;
        SplitPattern(as_Source, folder, pattern);
        // Names are gathered before the first copy, so copies and their temporaries landing in the
        // same folder cannot turn up in the listing. Sorting makes the order independent of the
        // file system.
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // Plain files only: no folders, and none of the hidden ones.
            if (name.empty() || name[0] == '.') continue;
            std::error_code typeError;
            if (!it->is_regular_file(typeError)) continue;
            if (WildcardMatch(pattern, name)) names.push_back(name);
        }
        std::sort(names.begin(), names.end());

        for (const std::string& name : names) {
            const std::string from = sourceFolder + name;
            const std::string to = targetFolder + name;
            // Has to be asked before the copy, after which the target exists in any case.
            const bool existed = FileExistsAPI(to);
            CopyReplacing(fs::path(NativePath(from)), fs::path(NativePath(to)));
            if (existed) TraceLine("Existing deleted: " + to);
            TraceLine("Copied: " + from + " => " + to);
        }
    } catch (...) {
        FileStuffErrorReport("FileCopy:from=" + std::string(as_Source) + " :to=" + std::string(as_Target));
    }
}

// Copies the file into an "archive_" folder beside it and leaves the original in place. True when
// the copy was made or there was no source to copy; false for an empty name, a folder that could
// not be created or an error.
bool FileArchive(std::string_view as_FileName, std::string_view as_Path) {
    bool ok = false;
    ArchiveTrace("FileArchive():as_filename=" + std::string(as_FileName) + ":as_path=" + std::string(as_Path),
                 TraceStart);
    try {
        if (as_FileName.empty()) {
            ArchiveTrace("no file name:ok=" + TrueFalse(ok), TraceDetail1);
        } else {
            const std::string source = as_Path.empty() ? std::string(as_FileName) : FullPath(as_FileName, as_Path);
            ArchiveTrace("FullFilename=" + source, TraceDetail1);
            const std::string folder = FolderOfPath(as_FileName);
            // The folder takes the current year, the name below the file's last write: a file
            // written in December 2023 and archived in January 2024 goes into archive_2024 with a
            // 2023_12 stamp.
            std::string archiveFolder =
                (folder.empty() ? std::string() : WithTrailingSlash(folder)) + "archive_" + std::to_string(Year(Now()));
            if (!as_Path.empty()) {
                archiveFolder = FullPath(archiveFolder, as_Path);
                ArchiveTrace("ArchiveFolder=" + archiveFolder, TraceDetail1);
            }
            if (!FileExistsAPI(source)) {
                // Nothing to archive counts as success, so callers can go on when the file has not
                // been written yet.
                ok = true;
                ArchiveTrace("source file [" + source + "] does not exist:ok=" + TrueFalse(ok), TraceDetail1);
            } else {
                ArchiveTrace("file exists...", TraceDetail1);
                const double modified = ModifiedSerial(fs::path(NativePath(source)));
                std::string time = FormatDateTime(modified, "HH:MM");
                // The colon is replaced because Windows file names cannot hold one.
                std::replace(time.begin(), time.end(), ':', '_');
                const std::string stamp = FormatDateTime(modified, "yyyy_mm_dd") + "_" + time;
                const std::string suffix = "_" + stamp + "." + FileExtensionUpper(as_FileName);
                ArchiveTrace("date=" + FormatDateTime(modified, "d mmm yyyy HH:NN") + " :suffix=" + suffix,
                             TraceDetail1);
                // The name depends on the write time, so archiving an unchanged file again in the
                // same year replaces the earlier copy instead of adding one.
                const std::string archiveName =
                    WithTrailingSlash(archiveFolder) + FileNameWithoutExtension(FileNameOfPath(as_FileName)) + suffix;
                ArchiveTrace("archivefilename=" + archiveName, TraceDetail1);
                ArchiveTrace("call CreateLocalDirectoriesIfNotExist('" + archiveFolder + "')", TraceDetail1);
                if (!CreateLocalDirectoriesIfNotExist(archiveFolder)) {
                    ArchiveTrace("CreateLocalDirectoriesIfNotExist():fail:" + archiveFolder + " :ok=" + TrueFalse(ok),
                                 TraceDetail1);
                } else {
                    CopyReplacing(fs::path(NativePath(source)), fs::path(NativePath(archiveName)));
                    ok = true;
                    ArchiveTrace("file=" + source + " copied to=" + archiveName, TraceLog);
                }
            }
        }
    } catch (...) {
        FileStuffErrorReport("FileArchive():file=" + std::string(as_FileName) + ":path=" + std::string(as_Path));
        ok = false;
    }
    ArchiveTrace("/FileArchive():ok=" + TrueFalse(ok), TraceExit);
    return ok;
}

// Turns a local date-time into 100-nanosecond steps since 1601 in UTC, with the seconds dropped. 0
// stands for no usable time. Where local time is UTC, midnight on 1 January 1970 is 0 Unix seconds
// and gives 11644473600 * 10000000 = 116444736000000000.
std::int64_t DateToFileTime(double ad_Date) {
    try {
        CivilDate date;
        ClockTime time;
        SplitDateTime(ad_Date, date, time);
        // File times begin in 1601.
        if (date.year < 1601) return 0;
        std::tm local{};
        local.tm_year = date.year - 1900;
        local.tm_mon = date.month - 1;
        local.tm_mday = date.day;
        local.tm_hour = time.hour;
        local.tm_min = time.minute;
        local.tm_sec = 0;
        // -1 lets mktime work out whether daylight saving applied on that date; a fixed 0 would
        // put summer times an hour off.
        local.tm_isdst = -1;
        // mktime returns -1 both for failure and for the second before 1970, so errno, cleared
        // first, has to tell them apart.
        errno = 0;
        const std::time_t seconds = std::mktime(&local);
        if (seconds == static_cast<std::time_t>(-1) && errno != 0) return 0;
        return (static_cast<std::int64_t>(seconds) + kFileTimeEpochOffset) * kFileTimeTicksPerSecond;
    } catch (...) {
        FileStuffErrorReport("DateToFileTime()");
        return 0;
    }
}

bool SetFileModifiedDate(std::string_view as_FileName, double ad_Date) {
    try {
        // The detour through file time lets both functions share one conversion and one lower
        // limit; dividing by the ticks and taking off the offset gives back the same Unix seconds,
        // as the value holds whole seconds.
        const std::int64_t fileTime = DateToFileTime(ad_Date);
        // No time to set: a file dated 1601 would be a wrong answer, not a success.
        if (fileTime == 0) return false;
        const std::string path = NativePath(as_FileName);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        timespec times[2]{};
        times[0].tv_nsec = UTIME_OMIT;  // last access stays
        times[1].tv_sec = static_cast<std::time_t>(fileTime / kFileTimeTicksPerSecond - kFileTimeEpochOffset);
        times[1].tv_nsec = 0;
        const bool ok = ::futimens(fd, times) == 0;
        ::close(fd);
        return ok;
    } catch (...) {
        FileStuffErrorReport("SetFileModifiedDate():" + std::string(as_FileName));
        return false;
    }
}

// The start of a log's file name. The log list searches by the same name, so logs already written
// would no longer be found after a change here. An unknown type gives an empty text.
std::string LogTypeName(std::int16_t ai_LogType) {
    switch (ai_LogType) {
        case 0: return "ftp";
        case 1: return "emails";
        case 2: return "sms";
        case 3: return "forecast";
        default: return {};
    }
}

// Builds the full path of the log to write now, and creates the year folder when that setting is
// on. With type 0, the year folder and change 2, a day in 2025 gives ftp_2025.log inside log_2025.
// Change values other than 1 and 2 give one undated log.
std::string ChangeLogName(std::int16_t ai_LogType) {
    // The setting is text: what is no number counts as 0, and a fraction is rounded to the even
    // neighbour on a tie, so 1.5 selects 2.
    const double change = RoundHalfEven(NumberOrZero(GetSharedSetting(keys::WebChangeLogName)));
    std::string subFolder;
    if (NumberOrZero(GetSharedSetting(keys::WebYearFolder)) != 0) {
        subFolder = WithTrailingSlash("log_" + std::to_string(Year(Now())));
        CreateDirectoryIfNotExist(SharedFullPath(WithoutTrailingSlash(subFolder)));
    }
    std::string datePart;
    if (change == 1) {
        // English months whatever the language, so computers sharing the
        // folder keep one log a month.
        const double today = Today();
        datePart = "_" + std::string(MonthName(Month(today), true)) + std::to_string(Year(today));
    } else if (change == 2) {
        datePart = "_" + FormatDateTime(Today(), "yyyy");
    }
    return SharedFullPath(subFolder + LogTypeName(ai_LogType) + datePart + ".log");
}

// Level 1 reports existence and size, level 2 also tells empty files, level 3 also looks at the
// first character. Codes are 1 for empty, 2 for posted, 4 for not posted and 0 for the rest,
// errors included. A 120-byte file starting with "P" gives "Posted (120b)" and 2 at level 3, but
// "Exists (120b)" and 0 at level 1.
std::int16_t FileStatus(const Variant& av_Path, std::string& as_Status, std::int16_t ai_Level) {
    // Null is treated like an empty path: no status text and code 0.
    const std::string path = av_Path.IsNull() ? std::string() : av_Path.ToText();
    try {
        if (path.empty()) {
            as_Status.clear();
            return 0;
        }
        if (!FileExistsAPI(path)) {
            as_Status = "Not exists";
            return 0;
        }
        as_Status = "Exists";
        std::int16_t code = 0;
        std::ifstream file(NativePath(path), std::ios::binary);
        if (!file) Raise(vberr::PathFileAccess);
        file.seekg(0, std::ios::end);
        const std::streamoff length = file.tellg();
        if (length < 0) Raise(vberr::PathFileAccess);
        // Up to two bytes count as empty, so a file holding just a CR LF does too. This test also
        // comes first so that level 3 has a character to read.
        if (ai_Level >= 2 && length <= 2) {
            as_Status = "Empty";
            code = 1;
        } else if (ai_Level == 3) {
            file.seekg(0);
            char first = 0;
            if (!file.get(first)) Raise(vberr::InputPastEnd);
            if (first == 'P') {
                as_Status = "Posted";
                code = 2;
            } else {
                as_Status = "Not posted";
                code = 4;
            }
        }
        as_Status += " (" + std::to_string(length) + "b)";
        return code;
    } catch (...) {
        MiscErrorReport("FileStatus:" + path);
        return 0;
    }
}

bool MiscErrorReport(std::string_view as_Procedure) {
    return ErrorReport("MISC:" + std::string(as_Procedure), true, true);
}

// Each text goes to two places, the debug trace and the procedure trace; the line type matters
// only to the second.
void MiscTrace(std::string_view as_Text, int ai_LineType) {
    DebugTrace(as_Text);
    ProcedureTraceL(TraceSql, "MISC", ai_LineType, as_Text);
}

}  // namespace terva
