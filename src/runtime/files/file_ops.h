#pragma once
// Opening files by mode, whole-file and buffered line reading, copying by
// pattern, dated archive copies, file times, the names of the log files and
// the status of post files. Files are reached by the file numbers of
// file_numbers.h; a variable holding 0 means not open. Stored names may use
// "\" or "/" and any letter case: they are opened through NativePath.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"

namespace terva {

// Open modes of OpenFile.
enum OpenFileMode : int {
    OpenInput = 0,      // "Input": the file must exist
    OpenAppend = 1,     // "Append": created when missing
    OpenOverwrite = 2,  // "Output Overwrite": created, or emptied without asking
    OpenReplace = 3,    // "Output Replace": asks before emptying an existing file
    OpenBinary = 4,     // binary access; the file must exist
};

// Opens a file (resolved against the program folder) under the next free
// number, written into al_FileNumber. A missing file (modes 0 and 4) is
// told to the user; Cancel on the overwrite question (mode 3) fails; any
// other mode fails quietly. A failed open leaves the variable 0.
bool OpenFile(std::string_view as_FileName, int& al_FileNumber, int ai_Mode);

// True when an entry matches the name; wildcards (* ?) are allowed in the
// last component, and a folder counts. Never fails.
bool FileExistsAPI(std::string_view as_FileName);

// The local date-time of a file's last write (resolved against the program
// folder); a file that cannot be read raises its file error.
double FileModifiedDate(std::string_view as_FileName);

// The whole text of a file (resolved against the program folder); "" when
// it cannot be opened.
std::string FileContents(std::string_view as_FileName);

// The one program-wide line buffer, kept with the program-wide objects:
// pieces of the last file loaded, numbered from 0 (piece 0 is never read);
// the number of the last readable piece; the number of the piece last read.
struct FileLineBuffer {
    std::vector<std::string> lines;
    int lineCount = 0;
    int cursor = 0;
};

// Loads a file into the line buffer, split at CR LF when the file holds one,
// else at LF, else at CR; a file with none of them is the one line 1. The
// cursor goes back to 0, also when the load fails.
bool OpenBinaryFile(std::string_view as_FileName, std::int16_t& ai_LineCount);
// Moves the cursor by the step and splits the line there into fields (from
// element 1); false, outputs untouched, when the cursor is outside 1 to the
// line count. The move stands either way.
bool ReadBufferedLine(std::int16_t ai_Step, std::vector<std::string>& as_Fields, int& ai_FieldCount);

// Copies every plain file matching the pattern into the target folder (a
// target whose last component holds a "." names a file: its folder is
// used), each under its own name. A file of that name there is replaced
// only once the copy is complete, so a failed copy keeps it.
void CopyFiles(std::string_view as_Source, std::string_view as_Target);

// Copies a file into "archive_" + the current year beside it, named with
// the file's modified time (site_2024_01_31_14_05.TXT). True when copied or
// when there is no file to archive.
bool FileArchive(std::string_view as_FileName, std::string_view as_Path);

// The file time (100 ns steps since 1601, UTC) of a local date-time cut to
// the minute; 0 when it cannot be converted.
std::int64_t DateToFileTime(double ad_Date);
// Sets the file's last-write time, keeping its last-access time.
bool SetFileModifiedDate(std::string_view as_FileName, double ad_Date);

// Log types: 0 "ftp", 1 "emails", 2 "sms", 3 "forecast", others "".
std::string LogTypeName(std::int16_t ai_LogType);
// The log file a type writes to now, in the shared folder, by the shared
// settings web/ChangeLogName (1 monthly, 2 yearly, else one file) and
// web/YearFolder (non-zero: a "log_" + year sub-folder).
std::string ChangeLogName(std::int16_t ai_LogType);

// The status of a post file: "" / "Not exists" / "Exists" / "Empty" /
// "Posted" / "Not posted", with " (" + length + "b)" for a file found; the
// code 0, 1 (empty), 2 (posted) or 4 (not posted).
std::int16_t FileStatus(const Variant& av_Path, std::string& as_Status, std::int16_t ai_Level);

// The error and trace routines of the miscellaneous routines: "MISC:" +
// procedure, shown and traced; trace lines under "MISC" in the SQL section.
bool MiscErrorReport(std::string_view as_Procedure);
void MiscTrace(std::string_view as_Text, int ai_LineType);

}  // namespace terva
