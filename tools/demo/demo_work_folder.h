#pragma once
// The folder the generator tool makes a set in before moving it into place:
// "FOLDER.part-PID" beside the target, so a failure leaves the target as it was.
#include <filesystem>

namespace terva::demo {

std::filesystem::path WorkFolderFor(const std::filesystem::path& target, long pid);

// Removes the work folders of target that runs no longer alive (killed, or
// cut off by a power failure) left behind; a link or file at such a name is
// left alone. Answers how many were removed.
int RemoveStaleWorkFolders(const std::filesystem::path& target);

}  // namespace terva::demo
