#pragma once
// The one class through which the program writes and reads zip archives:
// files and wildcard patterns are queued, the archive named, and Add writes
// it (compacting the queued databases first when asked); or an archive and
// a folder are named and Extract unpacks it. One object per use; it keeps
// its settings from one call to the next.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/zip/zip_archive.h"

namespace terva {

class CZip {
public:
    CZip();

    void DebugFiles(bool) {}
    const std::string& ErrorMessage() const { return errorMessage_; }
    void CompactMDB(std::int16_t flag) { compactMDB_ = flag; }
    // The queued databases the last Add left as they were, each with why
    // (in use by another program, a link, a full disk); nothing said yet.
    const std::vector<std::string>& NotCompacted() const { return notCompacted_; }
    std::int16_t FilesToZipCount() const { return filesToZipCount_; }
    std::int16_t FilesInZipCount() const { return filesInZipCount_; }
    // Queues a file or pattern (relative names lie below the program
    // folder); always answers 0. A missing file, a folder or a duplicate
    // (letter case ignored) is said and left out.
    std::int16_t AddFilesToZip(std::string_view file, std::int16_t recurse);
    // savePaths 0 stores each file by its name alone; otherwise with its
    // path. True when the archive was written.
    bool Add(std::int16_t savePaths);
    void DataPath(std::string_view path) { dataPath_ = path; }
    // The archive readable by its owner alone: a backup holds the logins.
    void OwnerOnly() { writer_.Mode(0600); }
    const std::string& ZipFileName() const { return zipFileName_; }
    void ZipFileName(std::string_view name) { zipFileName_ = name; }
    void ExtractDirectory(std::string_view folder) { extractDirectory_ = folder; }
    const std::string& ExtractDirectory() const { return extractDirectory_; }
    bool Extract(std::int16_t unused = 99);
    // Unpacks only the archive's file called name (its last name part,
    // letter case ignored) over target, through a temporary beside it that
    // check, when given, must pass first: a refused or broken entry leaves
    // target as it was. Says nothing; false with the reason in why.
    using EntryCheck = std::function<bool(const std::string& temp, std::string& why)>;
    bool ExtractFile(std::string_view name, std::string_view target, const EntryCheck& check, std::string& why);

    // The queue, entries from 1 (tests look at what was queued).
    const std::string& Entry(int i) const { return files_.at(static_cast<std::size_t>(i)); }
    int UpperIndex() const { return static_cast<int>(files_.size()) - 1; }
    // What extraction accepts; tests lower it.
    zip::Limits& ExtractLimits() { return limits_; }

private:
    void ZipError(std::string_view what, const std::string& componentError);
    void ReadZip(const std::string& path);
    bool CompactMDBFiles();
    bool AppendFiles(const std::string& pattern, std::int16_t recurse, std::string& error);
    bool AppendOne(const std::string& path, std::int16_t saveExtraPath, std::string& error);
    void EmptyQueue() {
        filesToZipCount_ = 0;
        queued_.clear();
    }
    void Trace(int lineType, std::string_view text) const;

    std::vector<std::string> files_;
    std::vector<std::int32_t> recurse_;
    std::int16_t filesToZipCount_ = 0;
    // The queued names in lower case: a KMZ queues hundreds of icons, each
    // checked against those before it.
    std::unordered_set<std::string> queued_;
    std::int16_t filesInZipCount_ = 0;
    std::string errorMessage_;
    std::string zipFileName_;
    std::string extractDirectory_;
    std::string dataPath_;
    std::int16_t compactMDB_ = 1;
    // The component's settings, kept between calls.
    zip::ZipWriter writer_;
    std::string appendFromDir_;
    bool discardPaths_ = false;
    zip::Limits limits_;
    // Snapshots of databases made for one Add, removed after it.
    std::vector<std::string> snapshots_;
    std::vector<std::string> notCompacted_;
};

}  // namespace terva
