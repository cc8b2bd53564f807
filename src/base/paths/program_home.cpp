#include "base/paths/program_home.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/paths/owner_only.h"

namespace terva {

namespace fs = std::filesystem;

namespace {
std::string WithSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}
}  // namespace

std::string ResolveHome(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--home") return WithSlash(fs::absolute(args[i + 1]).lexically_normal().string());
    }
    for (const auto& a : args) {
        if (a.rfind("--home=", 0) == 0) return WithSlash(fs::absolute(a.substr(7)).lexically_normal().string());
    }
    if (const char* env = std::getenv("TERVA_HOME"); env && *env) {
        return WithSlash(fs::absolute(env).lexically_normal().string());
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return WithSlash((fs::path(xdg) / "terva").string());
    }
    const char* home = std::getenv("HOME");
    return WithSlash((fs::path(home && *home ? home : "/tmp") / ".local/share/terva").string());
}

std::string ResourcesFolder() {
    if (const char* env = std::getenv("TERVA_RESOURCES"); env && *env) return WithSlash(env);
    std::error_code ec;
    // Beside the program (an installed copy), else the source tree it was built from.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const auto& candidate : {exe.parent_path() / "resources", exe.parent_path() / "../share/terva"}) {
            if (fs::is_directory(candidate, ec)) return WithSlash(candidate.lexically_normal().string());
        }
    }
    return WithSlash(TERVA_RESOURCES_DIR);
}

int InstallResources(const std::string& home, const std::string& resources) {
    std::error_code ec;
    fs::create_directories(home, ec);
    if (!fs::is_directory(home, ec)) return -1;
    int copied = 0;
    if (!fs::is_directory(resources, ec)) return 0;
    for (auto it = fs::recursive_directory_iterator(resources, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), resources, ec);
        if (ec) break;
        const fs::path target = fs::path(home) / rel;
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
            ec.clear();
            continue;
        }
        // Whatever stands at the name stays, a dangling link too: a copy
        // would go through it to wherever it points.
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        std::error_code copyError;
        fs::copy_file(it->path(), target, copyError);
        if (!copyError && IsOwnerOnlyFile(target.string())) {
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                            copyError);
        }
        if (!copyError) ++copied;
    }
    return copied;
}

}  // namespace terva
