#pragma once
// The platform's sequential files, reached by small file numbers as in the
// old runtime (Open ... As #n, Line Input, Print, EOF, Close). A variable
// holding 0 means no file is open. Errors are VbError with the old numbers:
// 52 bad file number, 53 file not found, 54 bad file mode, 55 already open,
// 67 too many files, 70 permission denied, 75 path/file access, 76 path not
// found, 57 device I/O.
#include <cstddef>
#include <string>
#include <string_view>

namespace terva {

enum class FileNumberMode {
    Input,   // read lines; the file must exist
    Output,  // write lines; created, or emptied when it exists
    Append,  // write lines at the end; created when missing
    Binary,  // whole-file access; created when missing
};

// The lowest number from 1 to 255 not in use; 67 when all are.
int FreeFileNumber();

// Opens a native path under a number from 1 to 511. A number already in use,
// or a file already open for writing under another number (or one to be
// written that is open for reading), fails with 55. Only plain files open:
// a folder, FIFO or device fails with 75 at once, without waiting for a peer.
void OpenFileNumber(int number, const std::string& path, FileNumberMode mode);

// The longest line LineInput reads unless told otherwise.
constexpr std::size_t kMaxLineLength = std::size_t{16} << 20;

// The next line of an Input file, without its break: lines end at CR LF, LF
// or a lone CR; a UTF-8 byte-order mark at the start is dropped; a line that
// is not valid UTF-8 is read as Windows-1252. False, with an empty line, at
// the end of the file. A line longer than maxLength bytes fails with 75,
// naming the file and the line, before more of it is read.
bool LineInput(int number, std::string& line, std::size_t maxLength = kMaxLineLength);

// True when nothing is left to read (Input and Binary files).
bool AtEndOfFile(int number);

// Writes the text and CR LF to an Output or Append file.
void PrintLine(int number, std::string_view text);

// The rest of an Input or Binary file (all of it when nothing was read yet),
// line breaks kept, decoded line by line as LineInput does.
std::string ReadAllText(int number);

// Closes the file (writing what is pending) and sets the variable to 0.
// A number that is not open is left alone.
void CloseFileNumber(int& number);

}  // namespace terva
