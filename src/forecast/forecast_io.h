#pragma once
// Reading and replacing the store's text files whole: the program's readers
// of whole files and its one safe writer, with the store's own encoding rule.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/whole_files.h"

namespace terva::forecast_io {

using whole_file::ReadRegularFile;
using whole_file::ReadStatus;

// Replaces the file with the bytes; a writer killed at any moment leaves the
// old file or the new one. Temporaries that killed writers left beside the
// file are removed first. A new file is readable by its owner only, a
// replaced one keeps its permissions, unless it holds secrets (keys): then
// it is its owner's alone whatever it was. False, with the reason, on failure.
// swept: the caller has just removed the file's temporaries with
// RemoveStaleTemporaries, for a run of many files.
bool ReplaceFileSafely(const std::string& path, std::string_view bytes, std::string& why, bool secret = false,
                       bool swept = false);
// Removes what killed writers left beside each of the files, in one listing
// of each folder.
void RemoveStaleTemporaries(const std::vector<std::string>& paths);

using whole_file::DecodeFileText;
using whole_file::EncodeFileText;

using whole_file::SplitLines;

}  // namespace terva::forecast_io
