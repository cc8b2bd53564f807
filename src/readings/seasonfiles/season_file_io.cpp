/*
 * Reads a file whole into UTF-8 text and remembers whether its bytes were UTF-8, so that
 * EncodeText can later turn the text back into the same encoding before ReplaceFile writes it.
 * Failures come back as a status or false with a reason in why.
 */
#include "readings/seasonfiles/season_file_io.h"

#include "base/text/text_codec.h"
#include "platform/ini/safe_file.h"
#include "runtime/files/whole_files.h"

namespace terva::seasonfile_io {

ReadStatus ReadTextFile(const std::string& path, TextFile& file, std::string& why) {
    // Cleared first, so a failed read leaves an empty text and not the previous file's.
    file = {};
    std::string bytes;
    const ReadStatus status = whole_file::ReadRegularFile(path, kMaxFileBytes, bytes, why);
    if (status != ReadStatus::Ok) return status;
    file.utf8 = IsValidUtf8(bytes);
    file.text = whole_file::DecodeFileText(bytes);
    return ReadStatus::Ok;
}

std::string EncodeText(std::string_view utf8, bool utf8File) {
    return utf8File ? std::string(utf8) : whole_file::EncodeFileText(utf8);
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& why) {
    const ini::ReplaceResult replaced = ini::ReplaceFileContents(path, bytes);
    if (!replaced) why = ini::WriteErrorText(replaced.error);
    return static_cast<bool>(replaced);
}

}  // namespace terva::seasonfile_io
