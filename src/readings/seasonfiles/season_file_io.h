#pragma once
// Reading the season and soil correction files whole and replacing them
// safely. Files are read only when they are plain files of a sensible size;
// the encoding is decided once per file (UTF-8 when the whole file is valid
// UTF-8, else Windows-1252) and a rewrite stores the text in the file's own
// encoding, so an old single-byte file stays single-byte.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/whole_files.h"

namespace terva::seasonfile_io {

using whole_file::ReadStatus;

// Far more than a year of daily rows with twenty formula columns.
inline constexpr std::size_t kMaxFileBytes = 8u << 20;
// A line holds a date and twenty values or formulas.
inline constexpr std::size_t kMaxLineBytes = 32u << 10;

struct TextFile {
    std::string text;   // UTF-8
    bool utf8 = false;  // the bytes were UTF-8 (else Windows-1252)
};

// Reads a whole regular file without blocking on FIFOs or devices; why tells
// the reason of a failure.
ReadStatus ReadTextFile(const std::string& path, TextFile& file, std::string& why);

using whole_file::SplitLines;

// The text in the encoding a file was read in: Windows-1252 for a
// single-byte file when every character has a code there, else UTF-8.
std::string EncodeText(std::string_view utf8, bool utf8File);

// Replaces the file: a unique temporary beside it, flushed and renamed over
// it, the folder flushed. A writer killed at any moment leaves the old file
// or the new one; temporaries left by killed writers are removed first. A
// replaced file keeps its permissions.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& why);

}  // namespace terva::seasonfile_io
