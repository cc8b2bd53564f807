#pragma once
// Private-profile (INI) files: "[section]" lines followed by "key=value"
// lines, read and written one key at a time. Sections and keys are found
// without regard to case; blanks around keys and values are dropped on
// reading. A write changes only the one line it concerns: every other line
// (comments, lines that are neither keys nor sections, other sections, order,
// line ends) stays byte for byte, and the file is replaced whole through a
// temporary file so that a crash leaves the old or the new file, never a torn
// one. Files may hold Windows-1252 text: a line that is not valid UTF-8 is
// read as Windows-1252; what is written is UTF-8 (sections, keys and values
// that are not valid UTF-8 are taken as Windows-1252 and converted, so that
// what is written reads back).
//
// A file once read is kept parsed in memory; each read checks it with one
// stat (device, inode, size, modification time), so a change by another
// program is seen at the next read (where the folder's watch answers instead
// of the stat, a moment after it is made; a write always looks at the file
// itself, so it never undoes that change). Only plain files are read or
// written: a FIFO or device is refused without being opened for blocking.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terva::ini {

// The value stored under section and key; nullopt when the file, the section
// or the key is missing (or the file cannot be read). A key with nothing
// after "=" gives the empty text.
std::optional<std::string> ReadValue(std::string_view section, std::string_view key, const std::string& file);

// The platform's read: the stored value, or the default when there is none.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& file);

// Writes one value, creating the file, the section and the key as needed and
// replacing an existing value in place. False when the file cannot be
// written (missing folder, read-only file or folder, full disk) or when the
// section, key or value would break the file's line structure (a line break
// anywhere, "]" in the section, "=" in the key, a key starting with "[" or ";").
// A link at the name is refused, never written through. On false errno tells
// why (as ReplaceFileContents answers; EINVAL for a broken line structure).
// The folder is never created.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& file);
// Why this thread's last WritePrivateProfileString answered false: the
// errno of the step that failed (ENOSPC, EIO, EACCES ...), EINVAL for a
// section, key or value that would break the file's lines.
int LastWriteError();

// Holding writes back, for a run of writes such as a window's defaults: from
// BeginDeferredWrites to the matching EndDeferredWrites (they nest), each
// write is checked and answered at once and reads see it at once, but every
// file reaches the disk in one rewrite at the end, with the same bytes the
// writes one by one would have left. Writes of other threads are held too.
void BeginDeferredWrites();

struct HeldWriteFailure {
    std::string file;
    // The first write held for the file.
    std::string section;
    std::string key;
    std::string value;
    int error = 0;           // errno
    std::size_t writes = 0;  // the writes held for the file, all lost
};
// Writes what was held (at the outermost end only); answers the files that
// could not be written.
std::vector<HeldWriteFailure> EndDeferredWrites();

// Files created by the writes get this mode (less the umask); the files
// that hold logins are their owner's alone whatever this says.
constexpr unsigned kNewFileMode = 0666;

}  // namespace terva::ini
