#include "readings/seasonfiles/season_file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ini/safe_file.h"
#include "runtime/files/whole_files.h"
#include "base/text/text_codec.h"

namespace terva::seasonfile_io {

ReadStatus ReadTextFile(const std::string& path, TextFile& file, std::string& why) {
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
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = "not a plain file";
        return false;
    }
    const ini::ReplaceResult replaced = ini::ReplaceFileContents(path, bytes);
    if (!replaced) why = std::strerror(replaced.error);
    return static_cast<bool>(replaced);
}

}  // namespace terva::seasonfile_io
