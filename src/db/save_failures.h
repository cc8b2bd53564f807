#pragma once
// What the lower layers' held boxes say about a write that failed, in the
// few words a run's one box gives the user. Every run that stops at a failed
// save words its reason here, so a full disk reads the same in each.
#include <string>
#include <vector>

namespace terva {

// The engine's words for a file another program holds.
bool SaidLocked(const std::vector<std::string>& said);

// "the disk is full" or "the disk failed (Input/output error)"; "" when the
// boxes tell neither.
std::string DiskFailure(const std::vector<std::string>& said);

// Why a save of the file failed: held by another program's save, the disk,
// or else the first box's own words (at most 300 characters).
std::string SaveFailureReason(const std::vector<std::string>& said, const std::string& file);

}  // namespace terva
