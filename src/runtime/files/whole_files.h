#pragma once
// Text files read whole: only plain files (a FIFO or device in a file's place
// is refused without blocking) and only up to a size the caller sets; the
// encoding is decided once per file.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terva::whole_file {

enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, LineTooLong, Failed };

// Reads a whole regular file of at most cap bytes; why tells the reason of a
// failure. With maxLine set, the reading stops at the first line longer than
// that (LineTooLong, why naming the line), before the rest is read.
ReadStatus ReadRegularFile(const std::string& path, std::size_t cap, std::string& bytes, std::string& why,
                           std::size_t maxLine = 0);

// UTF-8 when the whole file is valid UTF-8 (a byte-order mark dropped), else
// Windows-1252, as UTF-8 text.
std::string DecodeFileText(std::string_view bytes);

// Whether bytes are UTF-16 text (a byte-order mark, or a NUL among the first
// two bytes): the program's text files are UTF-8 or Windows-1252.
bool IsUtf16(std::string_view bytes);
// Whether a line holds a byte no text has: a NUL or a control code other
// than a tab, a line end or the old end-of-file mark.
bool HoldsNoTextByte(std::string_view line);
// Why bytes are no text file of the program's ("" when they are one): UTF-16,
// or the first line that holds a byte no text has, by its number.
std::string NotTextReason(std::string_view bytes);

// Windows-1252 when every character has a code there and the bytes cannot
// be mistaken for UTF-8 on reading; otherwise UTF-8. Either way the reader
// gets back exactly this text.
std::string EncodeFileText(std::string_view utf8);

// Splits at CR LF, a lone CR or a lone LF; a break at the very end starts no
// further line.
std::vector<std::string_view> SplitLines(std::string_view text);

// A regular file of at most cap bytes as lines of UTF-8 text (the encoding
// decided once for the file); false, with the reason, when it cannot be read.
bool ReadTextLines(const std::string& path, std::size_t cap, std::vector<std::string>& lines, std::string& why);

// Replaces a file with the text in the encoding EncodeFileText picks: a
// unique temporary beside it, flushed and renamed over it. A writer killed at
// any moment leaves the old file or the new one; a replaced file keeps its
// permissions. Refuses a link at the name (never written through) and
// anything else but a plain file, with the reason in words.
bool ReplaceTextFile(const std::string& path, std::string_view utf8, std::string& why);

}  // namespace terva::whole_file
