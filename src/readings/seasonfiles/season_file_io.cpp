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
#include "runtime/text/text_codec.h"

namespace terva::seasonfile_io {

namespace {

const std::map<std::string, char>& Table1252() {
    static const std::map<std::string, char> table = [] {
        std::map<std::string, char> t;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char c = static_cast<char>(b);
            t.emplace(Windows1252ToUtf8(std::string_view(&c, 1)), c);
        }
        return t;
    }();
    return table;
}

std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return 2;
}

}  // namespace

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
    if (utf8File) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    bool high = false;
    const auto& table = Table1252();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += utf8[i++];
            continue;
        }
        const std::size_t n = Utf8Length(lead);
        const auto found = table.find(std::string(utf8.substr(i, n)));
        if (found == table.end()) return std::string(utf8);
        out += found->second;
        high = true;
        i += n;
    }
    // Bytes that happen to form UTF-8 would be read back as other text.
    if (high && IsValidUtf8(out)) return std::string(utf8);
    return out;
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
