#include "editors/editor_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "data/db/data_hooks.h"
#include "data/seasons/seasons.h"
#include "editors/crops/frm_crops.h"
#include "editors/farms/frm_farms.h"
#include "editors/groups/frm_groups.h"
#include "options/system_options.h"
#include "runtime/paths/file_paths.h"
#include "runtime/kernel/current_season.h"
#include "runtime/kernel/program_context.h"

namespace terva {

namespace fs = std::filesystem;

std::string CurrentSeasonDatabase() {
    const auto& hooks = SystemOptions().hooks;
    if (hooks.seasonDatabaseFullPath) return hooks.seasonDatabaseFullPath();
    const std::string name = CurrentSeason().GetFieldS("DatabaseName");
    return name.empty() ? AppFullPath(CurrentSeason().DatabaseName()) : DataFullPath(name);
}

namespace {

bool WriteAll(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    return true;
}

// "." + name + "." + 12 hex digits: the temporaries this writer makes.
bool IsOwnTemporary(const std::string& entry, const std::string& name) {
    const std::string prefix = "." + name + ".";
    if (entry.size() != prefix.size() + 12 || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(entry[i]))) return false;
    }
    return true;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& reason) {
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string();
    std::error_code ec;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        reason = "Not a file: " + path;
        return false;
    }
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string entryName = entry.path().filename().string();
        if (IsOwnTemporary(entryName, name) && entry.is_regular_file(ec)) fs::remove(entry.path(), ec);
    }
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 50 && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        temp = (dir / ("." + name + "." + suffix)).string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        reason = "Cannot create a file in " + dir.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        reason = "Cannot write " + path + ": " + std::strerror(errno ? errno : writeErrno);
        ::unlink(temp.c_str());
        return false;
    }
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void RegisterEditorHooks() {
    DataHooks& data = Hooks();
    data.groupsDatabaseName = [] { return Groups().DatabaseName(); };
    data.cropsDatabaseName = [] { return Crops().DatabaseName(); };
    data.checkGroupsTables = [](int level, int msg, std::string& lastError) {
        const bool ok = Groups().CheckTables(level, msg);
        if (!ok) lastError = Groups().LastError();
        return ok;
    };
    data.checkFarmsTable = [](int level, int msg, std::string& lastError) {
        const bool ok = Farms().CheckFarmsTable(level, msg);
        if (!ok) lastError = Farms().LastError();
        return ok;
    };
    data.checkCropsTable = [](int level, int msg, std::string& lastError) {
        const bool ok = Crops().CheckCropsTable(level, msg);
        if (!ok) lastError = Crops().LastError();
        return ok;
    };
    data.loadFarmNames = [](IListControl& control, int whichSeasons) { Farms().LoadFarmNames(control, whichSeasons); };
    data.loadGroupNames = [](IListControl& control, int whichSeasons) { Groups().LoadNames(control, whichSeasons); };
    data.loadCropNames = [](IListControl& control, int whichSeasons) { Crops().LoadCropNames(control, whichSeasons); };
    SystemOptionsHooks& options = SystemOptions().hooks;
    options.groupsDatabase = [] { return Groups().DatabaseName(); };
    options.setGroupsDatabase = [](const std::string& file) { Groups().SetDatabaseName(file); };
    // The window checks a picked file at level 1 and a new one at level 4,
    // and shows the outcome either way.
    options.checkGroupsTables = [](int level) { return Groups().CheckTables(level, 2); };
}

void WireEditorsLayer() { RegisterEditorHooks(); }

}  // namespace terva
