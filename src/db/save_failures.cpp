/*
 * Picks one reason for a failed save by searching the held texts for fixed, case-sensitive
 * phrases, so rewording those messages changes the result.
 */
#include "db/save_failures.h"

#include "platform/db/connection.h"

namespace terva {

bool SaidLocked(const std::vector<std::string>& said) {
    for (const std::string& text : said) {
        if (text.find("currently locked") != std::string::npos) return true;
    }
    return false;
}

std::string DiskFailure(const std::vector<std::string>& said) {
    for (const std::string& text : said) {
        if (text.find("No space left on device") != std::string::npos || text.find("disk is full") != std::string::npos)
            return "the disk is full";
    }
    // A second pass, so a full disk named in any text wins over an Input/output error in an
    // earlier one.
    for (const std::string& text : said) {
        if (text.find("Input/output error") != std::string::npos) return "the disk failed (Input/output error)";
    }
    return {};
}

std::string SaveFailureReason(const std::vector<std::string>& said, const std::string& file) {
    // A lock is reported even when another text names the disk.
    if (SaidLocked(said)) {
        // Integer division drops part seconds: 2500 ms would read as 2.
        return file + " is held by another program's save, waited for " + std::to_string(db::kLockWaitMs / 1000) +
               " seconds";
    }
    if (std::string disk = DiskFailure(said); !disk.empty()) return disk;
    return said.empty() ? std::string("the save failed") : said.front().substr(0, 300);
}

}  // namespace terva
