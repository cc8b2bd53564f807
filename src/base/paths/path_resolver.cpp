#include "base/paths/path_resolver.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "base/text/case_text.h"

namespace terva {

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::path(path), ec) && !ec;
}

thread_local std::size_t t_listings = 0;

// The entries of a folder, every spelling under its lower-case name.
using Listing = std::unordered_map<std::string, std::vector<std::string>>;

// Every entry of the folder; false when it cannot be listed.
bool ListFolder(const std::string& folder, Listing& out) {
    ++t_listings;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    if (ec) return false;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        out[LowerAscii(name)].push_back(std::move(name));
    }
    return !ec;
}

// The listings kept while a scope lives, by folder as NativePath spelt it.
struct KeptListings {
    std::unordered_map<std::string, Listing> folders;
};
thread_local int t_scopes = 0;
thread_local std::unique_ptr<KeptListings> t_kept;

// The entry of the folder whose name equals the component in any letter
// case; empty when there is none or the folder cannot be listed.
std::string MatchInFolder(const std::string& folder, std::string_view component) {
    if (!t_kept) {
        Listing listing;
        ListFolder(folder, listing);
        const auto found = listing.find(LowerAscii(component));
        if (found == listing.end()) return {};
        return *std::min_element(found->second.begin(), found->second.end());
    }
    auto kept = t_kept->folders.find(folder);
    if (kept == t_kept->folders.end()) {
        Listing listing;
        if (!ListFolder(folder, listing)) return {};
        kept = t_kept->folders.emplace(folder, std::move(listing)).first;
    }
    // A kept spelling counts only while it exists: the work may have removed
    // it, or may not yet have made the one handed out as not found.
    std::vector<std::string>& spellings = kept->second[LowerAscii(component)];
    std::sort(spellings.begin(), spellings.end());
    for (const std::string& name : spellings) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(fs::path(folder + name), ec))) return name;
    }
    if (std::find(spellings.begin(), spellings.end(), component) == spellings.end()) {
        spellings.emplace_back(component);
    }
    return {};
}

}  // namespace

FolderListingScope::FolderListingScope() {
    if (t_scopes++ == 0) t_kept = std::make_unique<KeptListings>();
}

FolderListingScope::~FolderListingScope() {
    if (--t_scopes == 0) t_kept.reset();
}

std::size_t FolderListingsMade() { return t_listings; }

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
