/*
 * Puts the maker's process id in a work folder's name, then reads it back to tell abandoned
 * folders from those in use. Naming and cleanup share one marker, so folders made under a changed
 * marker would no longer be found.
 */
#include "demo/demo_work_folder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace terva::demo {

namespace {

const char* const kPart = ".part-";

// The process id in a work folder's name; 0 when the name is none.
long PidOf(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string digits = name.substr(prefix.size());
    // Nine digits at most keep stol and the pid_t cast from overflowing; "set.part-12x" gives 0.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stol(digits);
}

// Signal 0 only probes; EPERM means the process exists under another user.
bool Running(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

std::filesystem::path WorkFolderFor(const std::filesystem::path& target, long pid) {
    return target.parent_path() / (target.filename().string() + kPart + std::to_string(pid));
}

int RemoveStaleWorkFolders(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + kPart;
    int removed = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(target.parent_path(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const long pid = PidOf(it->path().filename().string(), prefix);
        if (pid <= 0 || pid == ::getpid() || Running(pid)) continue;
        std::error_code kind;
        // is_directory follows links, so a link to a folder needs its own test.
        if (!it->is_directory(kind) || it->is_symlink(kind)) continue;
        std::error_code gone;
        // On failure remove_all returns the largest count, hence the check of gone.
        if (std::filesystem::remove_all(it->path(), gone) > 0 && !gone) ++removed;
    }
    return removed;
}

}  // namespace terva::demo
