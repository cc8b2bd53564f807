#pragma once
// Reading and replacing the store's text files whole. The writer is the
// crash-safe replace (a temporary created exclusively beside the file,
// flushed, renamed over it, the folder flushed); it stands in until the
// settings layer offers one shared writer.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terva::forecast_io {

enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Failed };

// Reads a whole regular file; folders, FIFOs and devices are refused without
// blocking, and so is a file larger than the cap. why tells the reason.
ReadStatus ReadRegularFile(const std::string& path, std::size_t cap, std::string& bytes, std::string& why);

// Replaces the file with the bytes; a writer killed at any moment leaves the
// old file or the new one. Temporaries that killed writers left beside the
// file are removed first. A new file is readable by its owner only, a
// replaced one keeps its permissions. False, with the reason, on failure.
bool ReplaceFileSafely(const std::string& path, std::string_view bytes, std::string& why);

// The encoding is decided once per file: UTF-8 when the whole file is valid
// UTF-8 (a byte-order mark dropped), else Windows-1252.
std::string DecodeFileText(std::string_view bytes);
// Windows-1252 when every character has a code there and the bytes cannot
// be mistaken for UTF-8 on reading; otherwise UTF-8. Either way the reader
// gets back exactly this text.
std::string EncodeFileText(std::string_view utf8);

// Splits text at CR LF, a lone CR or a lone LF; a break at the very end
// does not start another line.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace terva::forecast_io
