#pragma once
// Replacing a whole file so that readers and a crash see the old file or the
// new one, never a torn one: the new bytes go to a temporary file of a unique
// name created exclusively beside the target, are flushed to the disk and
// renamed over the target, and the folder is flushed. Temporaries are named
// "." + the file's name + "." + 12 hex digits; one left behind by a writer
// that was killed is removed at the file's next replacement.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terva::ini {

struct ReplaceResult {
    // 0 when the file was replaced, else the errno of the step that failed;
    // ELOOP when a link stands at the name, EISDIR a folder, ENODEV anything
    // else that is not a plain file.
    int error = 0;
    // The new file as written (device, inode, size, times).
    struct stat written {};
    explicit operator bool() const { return error == 0; }
};

// How the new file's permissions are set.
enum class FileMode {
    // A replaced file keeps its own; a new one gets the mode asked for.
    KeepExisting,
    // Always the mode asked for (files that hold passwords).
    Always,
};

// Whether a replacement first removes what killed writers left of its file
// (one listing of the folder), or its caller has just done so for a run of
// files with RemoveStaleTemporaries(paths).
enum class StaleTemporaries { Remove, AlreadyRemoved };

// Replaces path with data. Only a plain file is replaced: a link at the name
// is never followed (nor replaced), and a folder, FIFO or device at the name
// is refused. With FileMode::KeepExisting an existing file keeps its mode and,
// where allowed, its owner, and a new one is created with newMode (less the
// umask). A read-only existing file is refused (EACCES), as the platform
// refuses to write one.
ReplaceResult ReplaceFileContents(const std::string& path, std::string_view data, mode_t newMode = 0666,
                                  FileMode rule = FileMode::KeepExisting,
                                  StaleTemporaries stale = StaleTemporaries::Remove);

// Replaces path with a copy of the plain file from, in the same way; the
// copy takes the source's permissions.
ReplaceResult ReplaceFileWithCopy(const std::string& from, const std::string& path);

// Why a write failed, in words a user understands (after "cannot be
// written: "): "a link stands at its name", "the disk is full" ...
std::string WriteErrorText(int error);

// 0 when nothing or a plain file stands at path, else the error a write to
// it meets (ELOOP, EISDIR, ENODEV); for writers that open the file
// themselves.
int RefusedWriteTarget(const std::string& path);

// Removes the temporaries of path that no writer holds any more. Called by
// ReplaceFileContents; answers how many were removed.
int RemoveStaleTemporaries(const std::string& path);
// The same for many files, in one listing of each folder: for a run that
// replaces them one after another.
int RemoveStaleTemporaries(const std::vector<std::string>& paths);

// While one lives on a thread, RemoveStaleTemporaries(path) (and so every
// replacement) lists each folder once and keeps the temporaries found there
// by the file they belong to, so that a build writing thousands of files into
// one folder does not list it again for each. A kept temporary is judged when
// its file is written, as it would be without the scope; one that another
// writer leaves in a listed folder meanwhile waits for its file's first write
// after the scope.
class StaleTemporariesScope {
public:
    StaleTemporariesScope();
    ~StaleTemporariesScope();
    StaleTemporariesScope(const StaleTemporariesScope&) = delete;
    StaleTemporariesScope& operator=(const StaleTemporariesScope&) = delete;
};

// How many folder listings the sweeps of single files made on this thread.
std::size_t StaleSweepListingsMade();

// For writers that fill the temporary themselves (a database compaction):
// creates an empty temporary of path, exclusively and never through a link,
// held so that RemoveStaleTemporaries leaves it alone while the descriptor
// is open. Answers the descriptor, or -1 with errno set.
int CreateTemporaryFor(const std::string& path, std::string& temp, mode_t mode = 0600);

// Flushes the folder of path, so that a rename into it reaches the disk.
void SyncFolderOf(const std::string& path);

}  // namespace terva::ini
