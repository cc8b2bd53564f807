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

// Windows-1252 when every character has a code there and the bytes cannot
// be mistaken for UTF-8 on reading; otherwise UTF-8. Either way the reader
// gets back exactly this text.
std::string EncodeFileText(std::string_view utf8);

// Splits at CR LF, a lone CR or a lone LF; a break at the very end starts no
// further line.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace terva::whole_file
