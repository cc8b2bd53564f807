/*
 * Writes, reads and unpacks zip archives through libzip. The writer only queues files until Write,
 * which builds the archive under a temporary name and renames it over the target when complete.
 * The reader keeps one open archive and leaves the reason for a failed open, read or extraction in
 * error_. ExtractAll checks the entries, unpacks them into a staging folder inside the target,
 * checks the targets and then renames the files into place, so a bad archive is found before a
 * target file is replaced. Sizes are checked twice: as the archive claims them and as the bytes
 * come out.
 */
#include "platform/zip/zip_archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <system_error>

#include "base/text/wildcard.h"
#include "platform/ini/safe_file.h"

namespace terva::zip {

namespace fs = std::filesystem;

namespace {

bool IsHex(const std::string& s) {
    // An empty text passes too, so callers compare the length first. Only lower-case digits count,
    // as the "%012llx" in MakeStaging writes them.
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// libzip writes the archive to a file of its own beside the name it was
// given (our temporary + "." + 6 characters) and renames it at the end; a
// run killed meanwhile leaves it behind. It is an orphan once the temporary
// it belonged to has gone.
void RemoveOrphanedWriterFiles(const std::string& path) {
    const fs::path target(path);
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    const std::string lead = "." + target.filename().string() + ".";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> orphans;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        // For out.zip the lead ".out.zip." has 9 characters, then come 12 hex digits, then a dot
        // and 6 characters: 9 + 12 + 7 = 28. The length is tested first, so the index and
        // substrings below stay inside the name.
        if (n.size() != lead.size() + 12 + 7 || n.compare(0, lead.size(), lead) != 0) continue;
        if (n[lead.size() + 12] != '.' || !IsHex(n.substr(lead.size(), 12))) continue;
        struct stat st {};
        const std::string owner = dir + "/" + n.substr(0, lead.size() + 12);
        // The name without its last 7 characters is the temporary it belongs to; while that
        // exists, a writer may still be at work.
        if (::lstat(owner.c_str(), &st) == 0) continue;
        orphans.push_back(dir + "/" + n);
    }
    ::closedir(d);
    for (const std::string& o : orphans) {
        struct stat st {};
        if (::lstat(o.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(o.c_str());
    }
}

// The bytes of an archive without entries, which libzip will not write.
const char kEmptyArchive[22] = {'P', 'K', 5, 6};

}  // namespace

// ------------------------------------------------------------------ writer

ZipWriter::~ZipWriter() = default;

// Starts a new queue and drops one not yet written. Nothing on the disk is touched before Write,
// so a folder that cannot be written shows only there.
bool ZipWriter::Create(const std::string& path) {
    files_.clear();
    error_.clear();
    path_ = path;
    open_ = !path.empty();
    if (!open_) error_ = "No archive name";
    return open_;
}

bool ZipWriter::AddFile(const std::string& source, const std::string& storedName) {
    if (!open_) {
        error_ = "No archive is open";
        return false;
    }
    struct stat st {};
    // stat follows links, so a link to a plain file is taken. The contents are read only in
    // zip_close, so the source must stay in place until Write is done.
    if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = "Cannot read " + source + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    if (storedName.empty()) {
        error_ = "No stored name for " + source;
        return false;
    }
    files_.push_back({source, storedName});
    return true;
}

void ZipWriter::Discard() {
    files_.clear();
    open_ = false;
}

bool ZipWriter::Write() {
    if (!open_) {
        error_ = "No archive is open";
        return false;
    }
    // Closed whatever follows: after a failed Write the caller has to start again with Create.
    open_ = false;
    ini::RemoveStaleTemporaries(path_);
    RemoveOrphanedWriterFiles(path_);
    if (const int refused = ini::RefusedWriteTarget(path_)) {
        error_ = path_ + " cannot be written: " + ini::WriteErrorText(refused);
        return false;
    }
    if (files_.empty()) {
        const auto r = ini::ReplaceFileContents(path_, std::string_view(kEmptyArchive, sizeof kEmptyArchive), mode_,
                                                ini::FileMode::Always);
        if (!r) error_ = path_ + " cannot be written: " + ini::WriteErrorText(r.error);
        return static_cast<bool>(r);
    }
    std::string temp;
    const int held = ini::CreateTemporaryFor(path_, temp, mode_);
    if (held < 0) {
        error_ = path_ + " cannot be written: " + ini::WriteErrorText(errno);
        return false;
    }
    // An owner-only archive is so whatever the umask; any other keeps what
    // the umask leaves of its mode.
    if ((mode_ & 077) == 0) {
        // 0600 & 077 is 0 and comes here; 0644 & 077 is 044 and does not.
        [[maybe_unused]] const int moded = ::fchmod(held, mode_);
    }
    auto fail = [&](std::string why) {
        error_ = std::move(why);
        ::unlink(temp.c_str());
        ::close(held);
        // The temporary has to be gone by now, because this call keeps a writer file whose
        // temporary still exists.
        RemoveOrphanedWriterFiles(path_);
        return false;
    };
    int code = 0;
    zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        std::string why = std::string("Cannot start ") + path_ + ": " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return fail(why);
    }
    for (const Queued& q : files_) {
        zip_source_t* src = zip_source_file(za, q.source.c_str(), 0, -1);
        if (!src) {
            std::string why = "AppendFile " + q.source + ": " + zip_strerror(za);
            zip_discard(za);
            return fail(why);
        }
        // On success the archive owns src; on failure it is still ours and must be freed before
        // the archive is discarded. When a stored name is queued twice, the later file replaces
        // the earlier one.
        if (zip_file_add(za, q.stored.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            std::string why = "AppendFile " + q.source + ": " + zip_strerror(za);
            zip_source_free(src);
            zip_discard(za);
            return fail(why);
        }
    }
    // The sources are read and packed here, so an unreadable source or a full disk shows now. A
    // failed zip_close leaves za allocated, hence the discard.
    if (zip_close(za) != 0) {
        std::string why = "WriteZipAndClose " + path_ + ": " + zip_strerror(za);
        zip_discard(za);
        return fail(why);
    }
    // libzip renamed its file over the temporary's name: flush that one.
    const int written = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // Flushed before the rename, so that the final name does not come to stand for an archive
    // whose bytes have not reached the disk.
    if (written < 0 || ::fsync(written) != 0) {
        const int e = errno;
        if (written >= 0) ::close(written);
        return fail(path_ + " cannot be written: " + ini::WriteErrorText(e));
    }
    ::close(written);
    // The rename replaces the target in one step: a reader opens the old archive or the new one,
    // not a half-written file.
    if (::rename(temp.c_str(), path_.c_str()) != 0)
        return fail(path_ + " cannot be written: " + ini::WriteErrorText(errno));
    ini::SyncFolderOf(path_);
    ::close(held);
    files_.clear();
    return true;
}

// ------------------------------------------------------------------ reader

struct ZipReader::Impl {
    zip_t* za = nullptr;
};

ZipReader::ZipReader() : impl_(std::make_unique<Impl>()) {}
ZipReader::~ZipReader() { Close(); }

bool ZipReader::Open(const std::string& path) {
    // The old archive goes first, so a failed Open leaves the reader closed, not on the earlier
    // file.
    Close();
    // Only a plain file: a FIFO would block, a folder is no archive.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error_ = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error_ = path + " is not a plain file";
        return false;
    }
    int code = 0;
    impl_->za = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!impl_->za) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error_ = path + ": " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    return true;
}

void ZipReader::Close() {
    if (impl_ && impl_->za) {
        zip_discard(impl_->za);
        impl_->za = nullptr;
    }
}

bool ZipReader::IsOpen() const { return impl_->za != nullptr; }

std::int64_t ZipReader::Count() const { return impl_->za ? zip_get_num_entries(impl_->za, 0) : 0; }

EntryInfo ZipReader::Entry(std::int64_t index) const {
    EntryInfo info;
    zip_stat_t st;
    zip_stat_init(&st);
    // A closed reader, a bad index or a failed lookup answers an untouched EntryInfo and sets no
    // error. Below, libzip's valid bits tell which fields it filled; the others keep their
    // defaults.
    if (!impl_->za || index < 0 || zip_stat_index(impl_->za, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        return info;
    if (st.valid & ZIP_STAT_NAME) info.name = st.name;
    if (st.valid & ZIP_STAT_MTIME) info.modified = st.mtime;
    if (st.valid & ZIP_STAT_SIZE) info.size = st.size;
    // A folder is known only by the separator at the end of its name, in either style.
    info.folder = !info.name.empty() && (info.name.back() == '/' || info.name.back() == '\\');
    return info;
}

bool ZipReader::ReadEntry(std::int64_t index, std::uint64_t maxBytes, std::string& out) {
    out.clear();
    if (!impl_->za || index < 0) {
        error_ = "no archive is open";
        return false;
    }
    const EntryInfo info = Entry(index);
    if (info.size > maxBytes) {
        error_ = info.name + " is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    zip_file_t* zf = zip_fopen_index(impl_->za, static_cast<zip_uint64_t>(index), 0);
    if (!zf) {
        error_ = zip_strerror(impl_->za);
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(zf, buffer.data(), buffer.size());
        if (got < 0) {
            error_ = zip_file_strerror(zf);
            ok = false;
            break;
        }
        if (got == 0) break;
        // The header's size is not to be trusted: count what comes out.
        if (out.size() + static_cast<std::uint64_t>(got) > maxBytes) {
            error_ = info.name + " is larger than " + std::to_string(maxBytes) + " bytes";
            ok = false;
            break;
        }
        // Appended only after the test, so out never grows past maxBytes; exactly maxBytes is
        // accepted.
        out.append(buffer.data(), static_cast<std::size_t>(got));
    }
    zip_fclose(zf);
    if (!ok) out.clear();
    return ok;
}

// Answers the reason a name is refused, or an empty text when it passes. Both separators count,
// since an archive packed elsewhere may hold backslashes.
std::string RefusedEntryName(const std::string& name) {
    if (name.empty()) return "an empty name";
    if (name[0] == '/' || name[0] == '\\') return "an absolute name";
    if (name.size() >= 2 && name[1] == ':') return "a drive in its name";
    for (unsigned char c : name) {
        // c is unsigned, so the bytes of multi-byte UTF-8 characters, 0x80 and up, pass.
        if (c < 0x20 || c == 0x7f) return "a control character in its name";
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        // Only a whole component counts: "a/../b" is refused, "a..b" passes.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return "a \"..\" in its name";
        start = end + 1;
    }
    return {};
}

namespace {

// Splits a checked entry name into its components, dropping "." and empty ones.
std::vector<std::string> Components(const std::string& name) {
    // "a//./b/" gives a and b. A ".." would be kept, so the name must have passed RefusedEntryName
    // first; a name like "./" gives nothing.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

// Makes each missing folder below root along the parts; refuses to pass
// through a link or anything but a folder.
bool MakeFolders(const std::string& root, const std::vector<std::string>& parts, std::size_t count, std::string& path,
                 std::string& error) {
    // root itself is not looked at, only what lies below it. On success path is the deepest
    // folder; a count of parts.size() - 1 leaves out the file name.
    path = root;
    for (std::size_t i = 0; i < count; ++i) {
        path += "/" + parts[i];
        struct stat st {};
        // lstat looks at the link itself, so a link to a folder fails the next test instead of
        // being followed.
        if (::lstat(path.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                error = path + " is not a folder";
                return false;
            }
            continue;
        }
        if (errno != ENOENT || (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)) {
            error = "Cannot make " + path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// Why sizes the archive claims are refused; empty when they pass.
std::string RefusedSizes(std::uint64_t unpacked, std::uint64_t packed, const Limits& limits) {
    if (unpacked > limits.maxTotalBytes) {
        return "The archive unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes, the most it may";
    }
    // Whole-number division: with a maxRatio of 100 and 5,000 packed bytes, 504,999 gives 100 and
    // passes, while 505,000 gives 101 and is refused. Archives that unpack to at most
    // ratioFreeBytes are exempt from this test, and a packed size of 0 counts as 1.
    if (unpacked > limits.ratioFreeBytes && unpacked / std::max<std::uint64_t>(packed, 1) > limits.maxRatio) {
        return "The archive unpacks to " + std::to_string(unpacked) + " bytes, more than " +
               std::to_string(limits.maxRatio) + " times its packed " + std::to_string(packed) +
               " bytes: it is refused as a zip bomb";
    }
    return {};
}

// Unpacks entry i into fd; counts what comes out against the entry's header
// and the running total, and libzip checks the CRC at the entry's end.
bool CopyEntry(zip_t* za, zip_int64_t i, const EntryInfo& info, int fd, std::uint64_t maxTotal, std::uint64_t& total,
               std::string& error) {
    zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (!zf) {
        error = "Entry '" + info.name + "' cannot be opened: " + zip_strerror(za);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    // entryBytes starts anew for each entry, while total belongs to the caller and runs on over a
    // whole extraction.
    std::uint64_t entryBytes = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(zf, buffer.data(), buffer.size());
        if (got < 0) {
            error = "Entry '" + info.name + "' cannot be read: " + zip_file_strerror(zf);
            zip_fclose(zf);
            return false;
        }
        if (got == 0) break;
        entryBytes += static_cast<std::uint64_t>(got);
        total += static_cast<std::uint64_t>(got);
        // The sizes the archive claims are not trusted.
        if (entryBytes > info.size || total > maxTotal) {
            zip_fclose(zf);
            error = "Entry '" + info.name + "' unpacks to more bytes than the archive says";
            return false;
        }
        // write may take less than it was offered, so the rest is offered again from where it
        // stopped.
        const char* p = buffer.data();
        zip_int64_t left = got;
        while (left > 0) {
            const ssize_t w = ::write(fd, p, static_cast<std::size_t>(left));
            if (w < 0) {
                if (errno == EINTR) continue;
                const int e = errno;
                zip_fclose(zf);
                error = "Entry '" + info.name + "' cannot be written: " + ini::WriteErrorText(e);
                return false;
            }
            p += w;
            left -= w;
        }
    }
    zip_fclose(zf);
    // Too few bytes fail as well, so an entry is accepted only at exactly its stated size.
    if (entryBytes != info.size) {
        error = "Entry '" + info.name + "' unpacks to fewer bytes than the archive says";
        return false;
    }
    if (info.modified > 0) {
        // The time is set after the last write, which would change it, and before fsync, so that
        // it is flushed too. A failure to set it is let pass.
        const struct timespec times[2] = {{info.modified, 0}, {info.modified, 0}};
        ::futimens(fd, times);
    }
    if (::fsync(fd) != 0) {
        error = "Entry '" + info.name + "' cannot be written: " + ini::WriteErrorText(errno);
        return false;
    }
    return true;
}

constexpr const char* kStagingLead = ".unzip.";
// MakeStaging makes its folder first and locks it a moment later. This age keeps another
// extraction from removing the folder in between.
constexpr time_t kStagingStaleSeconds = 10;

// A staging folder held by a live extraction is locked; one left by a run
// that was killed is removed at the folder's next extraction.
void RemoveStaleStaging(const std::string& root) {
    DIR* d = ::opendir(root.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    const std::string lead = kStagingLead;
    const time_t now = ::time(nullptr);
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() != lead.size() + 12 || n.compare(0, lead.size(), lead) != 0 || !IsHex(n.substr(lead.size()))) {
            continue;
        }
        const std::string path = root + "/" + n;
        // The age and the lock are then tried on the same open folder; a link or a plain file of
        // that name does not open and is skipped.
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A folder 9 seconds old is left, one of 10 is tried; getting the lock shows that no live
        // extraction holds it.
        if (::fstat(fd, &st) == 0 && now - st.st_mtime >= kStagingStaleSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            stale.push_back(path);
        }
        ::close(fd);
    }
    ::closedir(d);
    for (const std::string& path : stale) {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
}

// Makes a staging folder of a unique name inside root, locked while fd is
// open. Answers the descriptor, or -1 with errno set.
int MakeStaging(const std::string& root, std::string& staging) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 50; ++attempt) {
        char suffix[16];
        // 48 random bits make 12 hex digits, padded with zeros: 0xABC becomes 000000000abc.
        // RemoveStaleStaging counts on that length.
        std::snprintf(suffix, sizeof suffix, "%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        staging = root + "/" + kStagingLead + suffix;
        // mkdir fails on a name that exists, so success means that the folder is new and ours; a
        // clash draws another number, within 50 attempts.
        if (::mkdir(staging.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        const int fd = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return -1;
        [[maybe_unused]] const int locked = ::flock(fd, LOCK_EX | LOCK_NB);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::int64_t ZipReader::ExtractAll(const std::string& folder, bool overwrite, const Limits& limits) {
    zip_t* za = impl_->za;
    if (!za) {
        error_ = "No archive is open";
        return -1;
    }
    const zip_int64_t n = zip_get_num_entries(za, 0);
    if (n < 0 || static_cast<std::uint64_t>(n) > limits.maxEntries) {
        error_ = "The archive holds " + std::to_string(n) + " entries, more than " + std::to_string(limits.maxEntries);
        return -1;
    }
    // Everything is checked before the first byte is written.
    std::uint64_t total = 0;
    std::uint64_t packed = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            error_ = std::string("Entry ") + std::to_string(i) + " cannot be read: " + zip_strerror(za);
            return -1;
        }
        const std::string name = st.name;
        if (const std::string why = RefusedEntryName(name); !why.empty()) {
            error_ = "Entry '" + name + "' refused: " + why;
            return -1;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // The Unix mode sits in the upper 16 bits: 0120777, a symbolic link, masks to 0120000
            // and is refused; 0100644 masks to 0100000 and passes. Type 0 means that none was
            // recorded.
            const mode_t type = (attributes >> 16) & S_IFMT;
            if (type != 0 && type != S_IFREG && type != S_IFDIR) {
                error_ = "Entry '" + name + "' refused: it is a link or a device";
                return -1;
            }
        }
        if (st.valid & ZIP_STAT_SIZE) total += st.size;
        if (st.valid & ZIP_STAT_COMP_SIZE) packed += st.comp_size;
        // The total is tested at each entry, so a claim that is too large ends the loop early; the
        // ratio has to wait for both sums.
        if (total > limits.maxTotalBytes) {
            error_ = RefusedSizes(total, packed, limits);
            return -1;
        }
    }
    if (std::string why = RefusedSizes(total, packed, limits); !why.empty()) {
        error_ = std::move(why);
        return -1;
    }
    // The target folder is the caller's choice: made when missing, links allowed.
    std::error_code made;
    fs::create_directories(folder, made);
    if (!fs::is_directory(folder)) {
        error_ = "Cannot make " + folder + (made ? ": " + made.message() : std::string());
        return -1;
    }
    const std::string root = fs::path(folder).lexically_normal().string();
    RemoveStaleStaging(root);
    std::string staging;
    // Staging lies inside the target folder so that the renames at the end stay on one file
    // system, unless a folder below it is a mount point.
    const int held = MakeStaging(root, staging);
    if (held < 0) {
        error_ = "Cannot unpack into " + root + ": " + ini::WriteErrorText(errno);
        return -1;
    }
    auto dropStaging = [&] {
        std::error_code ignored;
        // Removed while the descriptor is still open, so that its lock keeps another extraction
        // from taking the folder for a stale one.
        fs::remove_all(staging, ignored);
        ::close(held);
    };
    auto fail = [&](std::string why) {
        error_ = std::move(why);
        dropStaging();
        return -1;
    };
    // First every entry into the staging folder, whole ...
    struct Move {
        std::string from;
        std::vector<std::string> parts;
    };
    std::vector<Move> moves;
    std::vector<std::vector<std::string>> folders;
    std::uint64_t bytes = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        const EntryInfo info = Entry(i);
        std::vector<std::string> parts = Components(info.name);
        // A name such as "./" points at the folder itself and leaves nothing to make.
        if (parts.empty()) continue;
        if (info.folder) {
            // Folders wait for the second pass, so none is made outside staging while an entry can
            // still fail to unpack.
            folders.push_back(std::move(parts));
            continue;
        }
        std::string path;
        if (!MakeFolders(staging, parts, parts.size() - 1, path, error_)) return fail(error_);
        // Built from the cleaned components, so "a/x" and "a/./x" share one staged path and count
        // as the same file.
        const std::string staged = path + "/" + parts.back();
        const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return fail("Entry '" + info.name + "' cannot be written: " + ini::WriteErrorText(errno));
        std::string why;
        const bool copied = CopyEntry(za, i, info, fd, limits.maxTotalBytes, bytes, why);
        ::close(fd);
        if (!copied) return fail(why);
        // A name the archive holds twice: the later entry wins.
        std::erase_if(moves, [&](const Move& m) { return m.from == staged; });
        moves.push_back({staged, std::move(parts)});
    }
    // ... then the folders and the checks of every target ...
    for (const auto& parts : folders) {
        std::string path;
        if (!MakeFolders(root, parts, parts.size(), path, error_)) return fail(error_);
    }
    // Renames are collected first: a refused target, even the last one, ends the run before a file
    // has been replaced.
    std::vector<std::pair<std::string, std::string>> renames;
    for (const Move& m : moves) {
        std::string path;
        if (!MakeFolders(root, m.parts, m.parts.size() - 1, path, error_)) return fail(error_);
        const std::string target = path + "/" + m.parts.back();
        struct stat existing {};
        // Without overwrite an existing target is no error: it is skipped and not counted, and its
        // staged copy goes with the staging folder.
        if (::lstat(target.c_str(), &existing) == 0 && !overwrite) continue;
        if (const int refused = ini::RefusedWriteTarget(target)) {
            return fail(target + " cannot be written: " + ini::WriteErrorText(refused));
        }
        renames.emplace_back(m.from, target);
    }
    // ... and only then into place.
    std::int64_t written = 0;
    for (const auto& [from, target] : renames) {
        // Files already renamed stay in place when a later one fails, which is why the message
        // counts them.
        if (::rename(from.c_str(), target.c_str()) != 0) {
            return fail(target + " cannot be written: " + ini::WriteErrorText(errno) + " (" + std::to_string(written) +
                        " of " + std::to_string(renames.size()) + " files were in place)");
        }
        ini::SyncFolderOf(target);
        ++written;
    }
    dropStaging();
    return written;
}

// Compares only the last component, without regard to case: "report.txt" finds "data/Report.TXT".
// The first match in archive order wins; -1 is also the answer of a closed reader.
std::int64_t ZipReader::FindFile(const std::string& name) const {
    const std::int64_t n = Count();
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    const std::string wanted = lower(name);
    for (std::int64_t i = 0; i < n; ++i) {
        const EntryInfo info = Entry(i);
        if (info.folder || !RefusedEntryName(info.name).empty()) continue;
        const std::vector<std::string> parts = Components(info.name);
        if (!parts.empty() && lower(parts.back()) == wanted) return i;
    }
    return -1;
}

bool ZipReader::ExtractEntry(std::int64_t index, int fd, const Limits& limits) {
    zip_t* za = impl_->za;
    if (!za || index < 0 || index >= Count()) {
        error_ = "No such entry in the archive";
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
        error_ = std::string("Entry ") + std::to_string(index) + " cannot be read: " + zip_strerror(za);
        return false;
    }
    const EntryInfo info = Entry(index);
    const std::uint64_t packed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    if (std::string why = RefusedSizes(info.size, packed, limits); !why.empty()) {
        error_ = std::move(why);
        return false;
    }
    // Both calls are needed: ftruncate leaves the offset where it was, and writing on from there
    // would leave a gap of zeros at the front. The checks above come first, so a refused entry
    // leaves the old contents alone.
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        error_ = "Entry '" + info.name + "' cannot be written: " + ini::WriteErrorText(errno);
        return false;
    }
    std::uint64_t bytes = 0;
    return CopyEntry(za, index, info, fd, limits.maxTotalBytes, bytes, error_);
}

// ------------------------------------------------------------------ names

std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& pattern, bool recurse) {
    std::vector<std::string> found;
    std::error_code ec;
    auto take = [&](const fs::directory_entry& e) {
        std::error_code sec;
        // symlink_status looks at the link itself, so links are left out. The pattern is matched
        // against the bare file name, not the path.
        if (e.symlink_status(sec).type() == fs::file_type::regular &&
            WildcardMatch(pattern, e.path().filename().string())) {
            found.push_back(e.path().string());
        }
    };
    if (recurse) {
        for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            take(*it);
        }
    } else {
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) take(*it);
    }
    // The iterators give no fixed order; sorting makes the list the same from run to run. An error
    // ends the walk quietly, with what was found so far.
    std::sort(found.begin(), found.end());
    return found;
}

std::string StoredPathOf(const std::string& path) {
    // "C:\data\a.txt" becomes "data/a.txt" and "/home/a" becomes "home/a"; a path of separators
    // only becomes empty, which AddFile refuses as a stored name. Separators are unified first, so
    // that the one after the drive is stripped too.
    std::string s = path;
    std::replace(s.begin(), s.end(), '\\', '/');
    if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
    const std::size_t first = s.find_first_not_of('/');
    return first == std::string::npos ? std::string() : s.substr(first);
}

}  // namespace terva::zip
