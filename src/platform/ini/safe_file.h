#pragma once
// Replacing a whole file so that readers and a crash see the old file or the
// new one, never a torn one: the new bytes go to a temporary file of a unique
// name created exclusively beside the target, are flushed to the disk and
// renamed over the target, and the folder is flushed. Temporaries are named
// "." + the file's name + "." + 12 hex digits; one left behind by a writer
// that was killed is removed at the file's next replacement.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace terva::ini {

// The file a write must replace: symbolic links at the name are followed so
// that a link stays a link.
std::string ResolveWriteTarget(const std::string& file);

struct ReplaceResult {
    // 0 when the file was replaced, else the errno of the step that failed.
    int error = 0;
    // The new file as written (device, inode, size, times).
    struct stat written {};
    explicit operator bool() const { return error == 0; }
};

// Replaces path (no link is followed at it; see ResolveWriteTarget) with
// data. An existing file keeps its mode and, where allowed, its owner; a new
// one is created with newMode (less the umask). A read-only existing file is
// refused (EACCES), as the platform refuses to write one.
ReplaceResult ReplaceFileContents(const std::string& path, std::string_view data, mode_t newMode = 0666);

// Removes the temporaries of path that no writer holds any more. Called by
// ReplaceFileContents; answers how many were removed.
int RemoveStaleTemporaries(const std::string& path);

// For writers that fill the temporary themselves (a database compaction):
// creates an empty temporary of path, exclusively and never through a link,
// held so that RemoveStaleTemporaries leaves it alone while the descriptor
// is open. Answers the descriptor, or -1 with errno set.
int CreateTemporaryFor(const std::string& path, std::string& temp, mode_t mode = 0600);

// Flushes the folder of path, so that a rename into it reaches the disk.
void SyncFolderOf(const std::string& path);

}  // namespace terva::ini
