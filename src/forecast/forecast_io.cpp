#include "forecast/forecast_io.h"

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

#include "runtime/text/text_codec.h"
#include "platform/ini/safe_file.h"

namespace terva::forecast_io {

namespace {

// UTF-8 sequence -> Windows-1252 byte, for the characters above 0x7F.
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

bool ReplaceFileSafely(const std::string& path, std::string_view bytes, std::string& why) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = "not a file";
        return false;
    }
    // A new file holds keys: its owner alone reads it.
    const ini::ReplaceResult replaced = ini::ReplaceFileContents(path, bytes, 0600);
    if (!replaced) why = std::strerror(replaced.error);
    return static_cast<bool>(replaced);
}

std::string EncodeFileText(std::string_view utf8) {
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

}  // namespace terva::forecast_io
