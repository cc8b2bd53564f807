#include "demo/demo_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "db/quillon.h"
#include "demo/demo_description.h"
#include "demo/demo_generator.h"
#include "demo/demo_post_file.h"
#include "demo/demo_site_pass.h"
#include "platform/ini/safe_file.h"
#include "runtime/files/file_ops.h"
#include "windows/start_up.h"

namespace terva::demo {

namespace {

enum class Marker { None, Ours, Foreign };

// A first start whose set is due but cannot be made (its marker cannot
// stand): the start is told once, makes nothing and opens nothing.
struct StartState {
    bool blocked = false;
};
StartState& State() { return Program().Object<StartState>(); }

std::string MarkerPath() { return AppFullPath(kInstallMarker); }

Marker MarkerState() {
    struct stat st {};
    if (::lstat(MarkerPath().c_str(), &st) != 0) return Marker::None;
    return S_ISREG(st.st_mode) ? Marker::Ours : Marker::Foreign;
}

void SyncFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Tells the user, once, that the set was not made and why; while its marker
// stands the next start makes it again.
void TellNotMade(const std::string& reason) {
    TraceLine("The starting set cannot be made: " + reason);
    const std::string next = MarkerState() == Marker::Ours
                                 ? "\r\nThe next start makes it again (unless " + MarkerPath() + " is deleted)."
                                 : std::string();
    MyMsgBox("The demonstration season could not be made:\r\n" + reason + next, vbExclamation);
}

// Written before the first file of the set and removed after the last: while
// it stands, the files of the set in the folder are ours and unfinished.
bool WriteMarker(const std::vector<std::string>& files) {
    const std::string path = MarkerPath();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        TellNotMade("cannot make " + path + ": " + std::strerror(errno));
        return false;
    }
    std::string text = "The starting set is being made; the next start makes it again:\n";
    for (const auto& f : files) text += f + "\n";
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // The marker is its name, not its text: one that could not be written
    // whole still marks the folder, and is kept.
    if (!ok) TraceLine("Starting set: the marker " + path + " is not written whole: " + std::strerror(errno));
    SyncFolderOf(path);
    return true;
}

void RemoveMarker() {
    const std::string path = MarkerPath();
    ::unlink(path.c_str());
    SyncFolderOf(path);
}

// A file of the set and what the database leaves beside it when a writer is
// killed: a journal left over would be rolled back into the next file of
// that name.
void RemoveSetFiles(const std::vector<std::string>& files) {
    CloseAllDatabases();
    for (const auto& file : files) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((file + suffix).c_str());
    }
    if (!files.empty()) SyncFolderOf(files.front());
}

bool ReadShipped(DemoDescription& description) {
    std::string error;
    if (ReadDemoDescription(ShippedDemoDescription(), description, error)) return true;
    TraceLine("The starting set cannot be read: " + error);
    return false;
}

// The first file of the set found in the folder; empty when none is.
std::string AnySetFile(const std::vector<std::string>& files) {
    for (const auto& file : files) {
        if (FileExistsAPI(file)) return file;
    }
    return {};
}

}  // namespace

bool StartingSetDue(bool firstStart) {
    switch (MarkerState()) {
        case Marker::Ours: return true;
        case Marker::Foreign: {
            // At a first start the user would otherwise be left wondering
            // where the season is; later starts would not make it anyway.
            const std::string text = "The demonstration season is not installed: " + MarkerPath() +
                                     " should be the program's mark file, but " +
                                     ini::WriteErrorText(ini::RefusedWriteTarget(MarkerPath())) +
                                     ". Remove it and the settings file TERVA2.INI beside it, then start "
                                     "again to have the season made.";
            if (!firstStart) {
                TraceLine(text);
                return false;
            }
            // Due, but not to be made: the start opens no register of its own
            // in its place, which would only add boxes about its missing files.
            MyMsgBox(text, vbExclamation);
            State().blocked = true;
            return true;
        }
        case Marker::None: break;
    }
    if (!firstStart) return false;
    DemoDescription description;
    if (!ReadShipped(description)) return false;
    const std::vector<std::string> files = DemoFiles(description);
    // One file of the set is enough to leave the folder as it is: a deleted
    // demo file does not come back.
    if (const std::string found = AnySetFile(files); !found.empty()) {
        TraceLine("Starting set not installed: " + found + " exists");
        return false;
    }
    if (!WriteMarker(files)) State().blocked = true;
    return true;
}

bool InstallDemoSeason() {
    if (State().blocked) {
        TraceLine("Starting set not installed: its mark file " + MarkerPath() + " cannot stand");
        return false;
    }
    DemoDescription description;
    if (!ReadShipped(description)) return false;
    const std::vector<std::string> files = DemoFiles(description);
    switch (MarkerState()) {
        case Marker::Foreign: TraceLine("Starting set not installed: " + MarkerPath() + " is not a file"); return false;
        case Marker::Ours:
            // An earlier start was cut short: what it left is made again.
            if (!AnySetFile(files).empty()) TraceLine("Making again the starting set an earlier start left unfinished");
            RemoveSetFiles(files);
            break;
        case Marker::None:
            if (const std::string found = AnySetFile(files); !found.empty()) {
                TraceLine("Starting set not installed: " + found + " exists");
                return false;
            }
            if (!WriteMarker(files)) return false;
            break;
    }
    DemoResult result;
    std::string error;
    std::string firstHeld;
    {
        // The routines the making uses report their own failures; the user
        // hears of it once, below.
        HeldMessages held;
        // A post file to try Post Readings on and scheduling's season dates
        // come with the set, made from it once it is whole.
        if (GenerateDemo(description, ProgramSitePass(), result, error) && WriteDemoSeasonDates(description, error) &&
            WriteDemoPostFile(description, error)) {
            // The set is whole and its files closed: from here on it is the user's.
            RemoveMarker();
            return true;
        }
        if (!held.Texts().empty()) firstHeld = held.Texts().front();
    }
    // What was made goes; the marker stays, so that the next start makes the
    // set again rather than take a folder without it for the user's.
    RemoveSetFiles(files);
    ::unlink(DemoPostFilePath(description).c_str());
    if (!firstHeld.empty() && error.find(firstHeld.substr(0, firstHeld.find('\r'))) == std::string::npos) {
        error += "\r\n" + firstHeld;
    }
    TellNotMade(error);
    return false;
}

void RegisterDemoInstall() {
    StartUpHooksOf().startingSetDue = StartingSetDue;
    StartUpHooksOf().installStartingSet = InstallDemoSeason;
}

}  // namespace terva::demo
