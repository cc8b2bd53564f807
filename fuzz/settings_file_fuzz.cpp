// Reads and writes arbitrary settings files. Whatever the file holds, a
// write that is accepted must read back (its value trimmed, in UTF-8), leave
// another key's value as it was, and give the same bytes whether it is made
// at once or held back and written at the end. A second write (the same
// value under section2 and key2) made on what the first held write left
// must read and write as it does made on the file itself.
//
// Input: the file's bytes, then "\0" section "\0" key "\0" value "\0"
// section2 "\0" key2 (missing parts are empty).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "base/text/text_codec.h"
#include "platform/ini/ini_file.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("terva-ini-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        // libFuzzer ends through exit(): the folder goes with the run.
        static auto* made = new std::filesystem::path(path);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*made, ec);
        });
        return path.string() + "/";
    }();
    return folder;
}

void Put(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\v\f";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(blanks) - first + 1));
}

std::string Fold(std::string_view s) {
    std::string out;
    for (char c : Trim(s)) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t zero = input.find('\0', start);
        parts.push_back(input.substr(start, zero == std::string_view::npos ? std::string_view::npos : zero - start));
        if (zero == std::string_view::npos || parts.size() == 6) break;
        start = zero + 1;
    }
    parts.resize(6);
    const std::string_view content = parts[0];
    const std::string section(parts[1]), key(parts[2]), value(parts[3]), section2(parts[4]), key2(parts[5]);

    const std::string direct = Folder() + "DIRECT.INI";
    const std::string held = Folder() + "HELD.INI";
    Put(direct, content);
    Put(held, content);

    const auto otherBefore = terva::ini::ReadValue(section2, key2, direct);
    (void)terva::ini::ReadValue(section, key, direct);
    const bool written = terva::ini::WritePrivateProfileString(section, key, value, direct);
    if (written) {
        const auto back = terva::ini::ReadValue(section, key, direct);
        if (!back || *back != Trim(terva::DecodeTextLine(value))) std::abort();
        const bool same = Fold(terva::DecodeTextLine(section)) == Fold(terva::DecodeTextLine(section2)) &&
                          Fold(terva::DecodeTextLine(key)) == Fold(terva::DecodeTextLine(key2));
        if (!same && terva::ini::ReadValue(section2, key2, direct) != otherBefore) std::abort();
    } else if (Get(direct) != content) {
        std::abort();  // a refused write changes nothing
    }

    const bool secondWritten = terva::ini::WritePrivateProfileString(section2, key2, value, direct);

    terva::ini::BeginDeferredWrites();
    const bool heldWritten = terva::ini::WritePrivateProfileString(section, key, value, held);
    if (heldWritten != written) std::abort();
    if (terva::ini::WritePrivateProfileString(section2, key2, value, held) != secondWritten) std::abort();
    if (terva::ini::ReadValue(section, key, held) != terva::ini::ReadValue(section, key, direct) ||
        terva::ini::ReadValue(section2, key2, held) != terva::ini::ReadValue(section2, key2, direct)) {
        std::abort();
    }
    if (!terva::ini::EndDeferredWrites().empty()) std::abort();
    if (Get(held) != Get(direct)) std::abort();
    return 0;
}
