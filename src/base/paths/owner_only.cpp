#include "base/paths/owner_only.h"

#include <sys/stat.h>

#include <mutex>
#include <vector>

#include "base/text/case_text.h"

namespace terva {

namespace {

std::mutex& NamesLock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& Names() {
    static std::vector<std::string> names{"ALLSEAS.MDB", "TERVA2.INI", "ZUDADORUZUV.INI", "ftpServices.ftp",
                                          "forecasts.txt"};
    return names;
}

std::string_view NameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool IsOwnerOnlyFile(std::string_view path) {
    const std::string_view name = NameOf(path);
    if (name.empty()) return false;
    std::lock_guard<std::mutex> hold(NamesLock());
    for (const std::string& n : Names()) {
        if (EqualNoCase(n, name)) return true;
    }
    return false;
}

void AddOwnerOnlyName(std::string_view name) {
    const std::string_view own = NameOf(name);
    if (own.empty() || IsOwnerOnlyFile(own)) return;
    std::lock_guard<std::mutex> hold(NamesLock());
    Names().emplace_back(own);
}

bool NarrowIfOwnerOnly(int fd, std::string_view path) {
    if (!IsOwnerOnlyFile(path)) return true;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) == kOwnerOnlyMode) return true;
    return ::fchmod(fd, kOwnerOnlyMode) == 0;
}

}  // namespace terva
