#pragma once
// Zip archives over libzip, the one place that knows it. A writer gathers
// files under the names they are stored by and writes the archive whole at
// the end, through a temporary beside it that is renamed over the target,
// so a run killed at any moment leaves the previous archive. A reader lists
// an archive and unpacks it below one folder, refusing any archive whose
// names or sizes could reach outside that folder or fill the disk.
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace terva::zip {

// What extraction accepts before it writes anything.
struct Limits {
    std::uint64_t maxEntries = 20000;
    std::uint64_t maxTotalBytes = 1ULL << 30;
    // Unpacked bytes per packed byte over the archive: a zip bomb packs a
    // thousand times better than data. Below ratioFreeBytes any ratio passes
    // (a small file of blanks packs that well too).
    std::uint64_t maxRatio = 100;
    std::uint64_t ratioFreeBytes = 16ULL << 20;
};

struct EntryInfo {
    std::string name;
    std::time_t modified = 0;
    std::uint64_t size = 0;
    bool folder = false;
};

class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts a new, empty archive of that name; an existing file of the name
    // is replaced only when Write succeeds.
    bool Create(const std::string& path);
    // Queues one plain file under the stored name ("/" separated, relative).
    bool AddFile(const std::string& source, const std::string& storedName);
    // Writes the archive and closes it. False leaves any earlier archive.
    bool Write();
    // Drops what was queued without writing.
    void Discard();
    std::size_t Count() const { return files_.size(); }
    const std::string& LastError() const { return error_; }
    // The archive's mode when written; 0644 unless set.
    void Mode(mode_t mode) { mode_ = mode; }

private:
    struct Queued {
        std::string source;
        std::string stored;
    };
    std::string path_;
    std::vector<Queued> files_;
    std::string error_;
    bool open_ = false;
    mode_t mode_ = 0644;
};

class ZipReader {
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const;
    std::int64_t Count() const;
    EntryInfo Entry(std::int64_t index) const;
    // Unpacks one entry into memory. False (LastError says why) when it
    // cannot be read or holds more than maxBytes, whatever its header claims.
    bool ReadEntry(std::int64_t index, std::uint64_t maxBytes, std::string& out);
    // Unpacks every entry below the folder (created when missing), all or
    // nothing: the entries are unpacked into a staging folder inside it and
    // moved into place only when every one came out whole (its CRC checked);
    // existing files are replaced only when overwrite is set. The whole
    // archive is checked first: an entry named absolute, with a drive, with a
    // ".." component or a control character, a link or device entry, more
    // entries or more bytes than the limits allow, refuse it before anything
    // is written. Answers the files written, or -1 (LastError says why).
    std::int64_t ExtractAll(const std::string& folder, bool overwrite, const Limits& limits = {});
    // The first file entry whose last name part is name, letter case
    // ignored; -1 when there is none.
    std::int64_t FindFile(const std::string& name) const;
    // Unpacks one entry into fd from its start, checking what comes out
    // against its header, its CRC and the limits. False (LastError says why).
    bool ExtractEntry(std::int64_t index, int fd, const Limits& limits = {});
    const std::string& LastError() const { return error_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

// Why an archive entry's name is refused below a folder; empty when it is
// safe. Backslashes count as separators.
std::string RefusedEntryName(const std::string& name);

// The plain files of a folder whose names match the pattern ("*" and "?",
// letter case ignored), sorted; with recurse those of every subfolder too
// (links to folders are not followed). Paths are full.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& pattern, bool recurse);

// The stored form of a full path: separators "/", no drive, no leading "/".
std::string StoredPathOf(const std::string& path);

}  // namespace terva::zip
