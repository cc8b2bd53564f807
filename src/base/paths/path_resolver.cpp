#include "base/paths/path_resolver.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/text/case_text.h"

namespace terva {

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::path(path), ec) && !ec;
}

// The entry of the folder whose name equals the component in any letter
// case; empty when there is none or the folder cannot be listed.
std::string MatchInFolder(const std::string& folder, std::string_view component) {
    std::vector<std::string> matches;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (EqualNoCase(name, component)) matches.push_back(std::move(name));
    }
    if (matches.empty()) return {};
    return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

bool HasWindowsRoot(std::string_view stored) {
    const bool drive = stored.size() >= 2 && stored[1] == ':' &&
                       ((stored[0] >= 'A' && stored[0] <= 'Z') || (stored[0] >= 'a' && stored[0] <= 'z'));
    const bool network = stored.size() >= 2 && stored[0] == '\\' && stored[1] == '\\';
    return drive || network;
}

std::string NativePath(std::string_view stored) {
    std::string path(stored);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || HasWindowsRoot(stored) || Exists(path)) return path;

    // Rebuild component by component, keeping empty components so that
    // leading, doubled and trailing separators come back as written.
    std::string out;
    bool lost = false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part =
            std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (lost || part.empty() || part == "." || part == "..") {
            out += part;
        } else if (Exists(out + std::string(part))) {
            out += part;
        } else {
            const std::string match = MatchInFolder(out, part);
            if (match.empty()) {
                lost = true;
                out += part;
            } else {
                out += match;
            }
        }
        if (slash == std::string::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

}  // namespace terva
