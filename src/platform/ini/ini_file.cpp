#include "platform/ini/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "base/text/case_text.h"
#include "base/text/text_codec.h"
#include "base/text/trim_text.h"
#include "platform/ini/file_watch.h"
#include "platform/ini/safe_file.h"

namespace terva::ini {

namespace {

// Far beyond any settings file; a larger one is not read whole into memory.
constexpr off_t kMaxFileSize = 64 << 20;
// Files kept parsed; past this the cache starts again.
constexpr std::size_t kMaxCachedFiles = 64;

bool IsAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool IsUtf8(std::string_view s) { return IsAscii(s) || IsValidUtf8(s); }

// Sections and keys are compared without regard to ASCII case; "]" cannot
// be in a section name, so it separates the two.
void AppendFolded(std::string& out, std::string_view s) {
    for (char c : s) out += UpperAscii(c);
}

void MakeKey(std::string& out, std::string_view section, std::string_view key) {
    out.clear();
    AppendFolded(out, section);
    out += ']';
    AppendFolded(out, key);
}

enum class ReadResult { Ok, Missing, Failed };

struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    time_t mtime = 0;
    long mtimeNs = 0;

    static Identity Of(const struct stat& st) {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    }
    bool operator==(const Identity&) const = default;
};

// Reads a plain file whole. The open does not wait (a FIFO would block it
// until a writer came), and anything but a plain file is refused.
ReadResult ReadWholeFile(const std::string& path, std::string& data, Identity& identity) {
    data.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
        ::close(fd);
        return ReadResult::Failed;
    }
    identity = Identity::Of(st);
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) {
            // The file grew since fstat.
            if (data.size() >= static_cast<std::size_t>(kMaxFileSize)) {
                ::close(fd);
                data.clear();
                return ReadResult::Failed;
            }
            data.resize(data.size() + 4096);
        }
        const ssize_t r = ::read(fd, data.data() + got, data.size() - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            data.clear();
            return ReadResult::Failed;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    data.resize(got);
    ::close(fd);
    return ReadResult::Ok;
}

// A key's line in the file's bytes.
struct KeyEntry {
    std::string value;  // trimmed, as UTF-8
    std::size_t lineBegin = 0;
    std::size_t valueBegin = 0;  // after "=" and its blanks
    std::size_t valueEnd = 0;    // the line's end, before CR LF
    bool decoded = false;        // the line was read as Windows-1252
};

// A file parsed once: for every section (the first of like-named ones) and
// every key in it (the first of like-named ones), its value and place.
struct ParsedFile {
    std::string data;
    std::unordered_map<std::string, KeyEntry> keys;
    // Just after the section's last line that is not blank (its header when
    // it holds nothing else): where a new key goes.
    std::unordered_map<std::string, std::size_t> sections;
    std::string eol = "\r\n";  // what new lines end with
};

// The key of a line that stands in a section, trimmed; empty when the line
// is a comment, a header or holds no "=".
std::string_view KeyOfLine(std::string_view trimmed) {
    const std::size_t eq = trimmed.find('=');
    if (trimmed.front() == ';' || trimmed.front() == '[' || eq == std::string_view::npos) return {};
    return TrimView(trimmed.substr(0, eq), blanks::kWhiteInLine);
}

// A key line's value and places: the line runs from pos to contentEnd in the
// file's bytes; trimmed is its text, decoded when it is Windows-1252.
void ReadKeyLine(std::string_view data, std::size_t pos, std::size_t contentEnd, std::string_view trimmed,
                 bool isDecoded, KeyEntry& entry) {
    entry.value = Trim(trimmed.substr(trimmed.find('=') + 1), blanks::kWhiteInLine);
    entry.lineBegin = pos;
    // "=" is one byte in UTF-8 and in Windows-1252 alike, so it is found in the raw bytes.
    std::size_t v = pos + data.substr(pos, contentEnd - pos).find('=') + 1;
    while (v < contentEnd && blanks::kWhiteInLine.find(data[v]) != std::string_view::npos) ++v;
    entry.valueBegin = v;
    entry.valueEnd = contentEnd;
    entry.decoded = isDecoded;
}

void Parse(ParsedFile& file) {
    const std::string_view data = file.data;
    file.keys.clear();
    file.sections.clear();
    std::size_t* insertAt = nullptr;  // the section being read, when it counts
    std::string section;              // its folded name
    std::string mapKey;
    std::string decoded;
    std::size_t pos = 0;
    while (pos < data.size()) {
        const std::size_t nl = data.find('\n', pos);
        const std::size_t end = nl == std::string_view::npos ? data.size() : nl + 1;
        std::size_t contentEnd = nl == std::string_view::npos ? data.size() : nl;
        if (contentEnd > pos && data[contentEnd - 1] == '\r') --contentEnd;
        const std::string_view raw = data.substr(pos, contentEnd - pos);
        const std::size_t lead = raw.find_first_not_of(blanks::kWhiteInLine);
        // Outside a section that counts only headers matter.
        if (lead == std::string_view::npos || (!insertAt && raw[lead] != '[')) {
            pos = end;
            continue;
        }
        std::string_view text = raw;
        const bool isDecoded = !IsUtf8(raw);
        if (isDecoded) {
            decoded = Windows1252ToUtf8(raw);
            text = decoded;
        }
        const std::string_view trimmed = TrimView(text, blanks::kWhiteInLine);
        if (trimmed.front() == '[' && trimmed.find(']') != std::string_view::npos) {
            insertAt = nullptr;
            // A header begins a section only when nothing but spaces and
            // tabs stand before its "["; any header ends the one before.
            if (raw.find_first_not_of(" \t") != lead) {
                pos = end;
                continue;
            }
            section.clear();
            AppendFolded(section, TrimView(trimmed.substr(1, trimmed.find(']') - 1), blanks::kWhiteInLine));
            const auto [at, added] = file.sections.try_emplace(section, end);
            if (added) insertAt = &at->second;
        } else if (insertAt) {
            *insertAt = end;
            const std::string_view key = KeyOfLine(trimmed);
            if (key.empty()) {
                pos = end;
                continue;
            }
            mapKey = section;
            mapKey += ']';
            AppendFolded(mapKey, key);
            const auto [at, added] = file.keys.try_emplace(mapKey);
            if (added) ReadKeyLine(data, pos, contentEnd, trimmed, isDecoded, at->second);
        }
        pos = end;
    }
    // New lines take the file's own line end; a new file gets CR LF.
    file.eol = "\r\n";
    if (const auto nl = data.find('\n'); nl != std::string_view::npos && (nl == 0 || data[nl - 1] != '\r')) {
        file.eol = "\n";
    }
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// What ends a last line that has no line end before more is added: a lone
// CR there only needs its LF, or the line would end in CR CR LF and lose
// the extra CR at the next rewrite.
std::string_view EndOfLastLine(std::string_view data, std::string_view eol) {
    if (data.empty() || data.back() == '\n') return {};
    return data.back() == '\r' ? std::string_view("\n") : eol;
}

// Text as the file will hold it: UTF-8, bytes that are not taken as Windows-1252.
std::string AsUtf8(std::string_view s) { return IsUtf8(s) ? std::string(s) : Windows1252ToUtf8(s); }

// Moves the places at or after `from` by `delta` bytes, but for the entry
// being written.
void ShiftPlaces(ParsedFile& file, std::size_t from, std::ptrdiff_t delta, const KeyEntry* except) {
    if (delta == 0) return;
    for (auto& [name, e] : file.keys) {
        if (&e == except || e.lineBegin < from) continue;
        e.lineBegin += delta;
        e.valueBegin += delta;
        e.valueEnd += delta;
    }
    for (auto& [name, at] : file.sections) {
        if (at >= from) at += delta;
    }
}

// Reads the key line that begins at pos into entry, as a parse of the whole
// file would.
void ReadKeyLineAt(const ParsedFile& file, std::size_t pos, KeyEntry& entry) {
    const std::string_view data = file.data;
    const std::size_t nl = data.find('\n', pos);
    std::size_t contentEnd = nl == std::string_view::npos ? data.size() : nl;
    if (contentEnd > pos && data[contentEnd - 1] == '\r') --contentEnd;
    const std::string_view raw = data.substr(pos, contentEnd - pos);
    const bool isDecoded = !IsUtf8(raw);
    const std::string decoded = isDecoded ? Windows1252ToUtf8(raw) : std::string();
    ReadKeyLine(data, pos, contentEnd, TrimView(isDecoded ? std::string_view(decoded) : raw, blanks::kWhiteInLine),
                isDecoded, entry);
}

// Writes one value into the parsed file, bytes and places together, so a
// run of writes costs no parse of the whole file each; false when nothing
// changes. The result is what parsing the new bytes would give.
bool Apply(ParsedFile& file, std::string_view section, std::string_view key, std::string_view value) {
    std::string& data = file.data;
    std::string mapKey;
    MakeKey(mapKey, section, key);
    if (const auto found = file.keys.find(mapKey); found != file.keys.end()) {
        KeyEntry& e = found->second;
        if (std::string_view(data).substr(e.valueBegin, e.valueEnd - e.valueBegin) == value) return false;
        std::string line;
        if (e.decoded && !IsAscii(value)) {
            // A Windows-1252 line would no longer be read as such with a
            // UTF-8 value in it: the whole line becomes UTF-8.
            line = Windows1252ToUtf8(std::string_view(data).substr(e.lineBegin, e.valueBegin - e.lineBegin));
        } else {
            line.assign(data, e.lineBegin, e.valueBegin - e.lineBegin);
        }
        line.append(value);
        const std::size_t oldLength = e.valueEnd - e.lineBegin;
        data.replace(e.lineBegin, oldLength, line);
        ShiftPlaces(file, e.lineBegin + 1,
                    static_cast<std::ptrdiff_t>(line.size()) - static_cast<std::ptrdiff_t>(oldLength), &e);
        ReadKeyLineAt(file, e.lineBegin, e);
        return true;
    }
    std::string folded;
    AppendFolded(folded, section);
    std::string added;
    std::size_t lineAt = 0;
    if (const auto found = file.sections.find(folded); found != file.sections.end()) {
        const std::size_t insertAt = found->second;
        if (insertAt == data.size()) added = EndOfLastLine(data, file.eol);
        lineAt = insertAt + added.size();
        added.append(key).append("=").append(value).append(file.eol);
        data.insert(insertAt, added);
        ShiftPlaces(file, insertAt, static_cast<std::ptrdiff_t>(added.size()), nullptr);
        found->second = insertAt + added.size();
    } else {
        added = EndOfLastLine(data, file.eol);
        // The line end given to a last line moves its section's end past it.
        ShiftPlaces(file, data.size(), static_cast<std::ptrdiff_t>(added.size()), nullptr);
        added.append("[").append(section).append("]").append(file.eol);
        lineAt = data.size() + added.size();
        added.append(key).append("=").append(value).append(file.eol);
        data += added;
        file.sections.emplace(std::move(folded), data.size());
    }
    ReadKeyLineAt(file, lineAt, file.keys[mapKey]);
    return true;
}

struct CachedFile {
    Identity identity;
    std::shared_ptr<const ParsedFile> parsed;
    // Modified so shortly before it was read that a change within the same
    // clock tick would keep the same stat: read again until that has passed.
    bool racy = false;
    // The folder's watch and its mark at the last look at the file: while
    // the count stands there, the file is as it was, without a stat. Asked
    // for once (again when the watch ends); null for a file that cannot be
    // watched.
    const FileWatch* watch = nullptr;
    std::uint64_t mark = 0;
    bool watchAsked = false;
};

// File times move in clock ticks of up to 10 ms; a margin on top.
constexpr long long kRacyNs = 50'000'000;

bool IsRacy(const Identity& identity) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long age =
        (static_cast<long long>(now.tv_sec) - identity.mtime) * 1'000'000'000LL + (now.tv_nsec - identity.mtimeNs);
    return age < kRacyNs;
}

struct HeldWrite {
    std::string section;
    std::string key;
    std::string value;
};

// Writes held for one file: the file as they left it, for reads meanwhile,
// and the writes themselves, applied again to the file as it is at the end.
struct HeldFile {
    ParsedFile parsed;
    std::vector<HeldWrite> writes;
};

struct Store {
    std::mutex mutex;
    std::unordered_map<std::string, CachedFile> cache;
    int deferDepth = 0;
    std::map<std::string, HeldFile> held;  // by the name written to
};

Store& TheStore() {
    static Store store;
    return store;
}

void Remember(Store& store, const std::string& file, const Identity& identity, std::shared_ptr<const ParsedFile> parsed,
              const FileWatch* watch, std::uint64_t mark) {
    if (store.cache.size() >= kMaxCachedFiles && !store.cache.count(file)) store.cache.clear();
    store.cache[file] = CachedFile{identity, std::move(parsed), IsRacy(identity), watch, mark, watch != nullptr};
}

// The file's watch for a look at it afresh, and the mark taken now, before
// the look. Costs system calls.
const FileWatch* WatchForLook(const std::string& file, std::uint64_t& mark) {
    const FileWatch* watch = WatchFile(file);
    mark = watch ? watch->Mark() : 0;
    return watch;
}

// How a look at a file may answer from memory.
enum class Look {
    // While the folder's watch counts no change, without a system call: a
    // change made a moment ago may not be counted yet.
    TrustWatch,
    // Only while the file's stat is as it was. Every write looks so: a
    // rewrite made from a copy older than the file would undo what another
    // program wrote there.
    Stat,
};

// The file as it is now, parsed: from the cache while the look allows (see
// Look), else read afresh. Called with the store locked.
ReadResult Current(Store& store, const std::string& file, std::shared_ptr<const ParsedFile>& parsed,
                   Look look = Look::TrustWatch) {
    const auto at = store.cache.find(file);
    const FileWatch* watch = nullptr;
    std::uint64_t mark = 0;
    // The watch counted a change: the file is read again even when its stat
    // is as it was (a write within the same clock tick, or one that set the
    // time back).
    bool watchSawChange = false;
    if (at != store.cache.end()) {
        CachedFile& cached = at->second;
        if (cached.watch && cached.watch->Live()) {
            // A file changed moments ago is looked at: the watch counts
            // changes a little after they are made.
            const bool unchanged = cached.watch->Unchanged(cached.mark);
            if (look == Look::TrustWatch && !cached.racy && unchanged && FileWatch::Settled(cached.identity.mtime)) {
                parsed = cached.parsed;
                return ReadResult::Ok;
            }
            watchSawChange = !unchanged;
            watch = cached.watch;
            mark = watch->Mark();
        } else if (!cached.watchAsked || cached.watch) {
            watch = WatchForLook(file, mark);
            cached.watch = watch;
            cached.watchAsked = true;
        }
    }
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        store.cache.erase(file);
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) return ReadResult::Failed;
    if (at != store.cache.end() && !at->second.racy && !watchSawChange && at->second.identity == Identity::Of(st)) {
        at->second.mark = mark;
        parsed = at->second.parsed;
        return ReadResult::Ok;
    }
    auto fresh = std::make_shared<ParsedFile>();
    if (!watch) watch = WatchForLook(file, mark);
    Identity identity;
    const ReadResult read = ReadWholeFile(file, fresh->data, identity);
    if (read != ReadResult::Ok) {
        store.cache.erase(file);
        return read;
    }
    // Bytes the same as those held (a file written moments ago is read
    // again at every look) parse the same.
    if (at != store.cache.end() && at->second.parsed && at->second.parsed->data == fresh->data) {
        parsed = at->second.parsed;
        Remember(store, file, identity, parsed, watch, mark);
        return ReadResult::Ok;
    }
    Parse(*fresh);
    parsed = fresh;
    Remember(store, file, identity, std::move(fresh), watch, mark);
    return ReadResult::Ok;
}

// Checks a write and normalises its texts; false when it would break the file.
bool PrepareWrite(std::string_view& section, std::string_view& key, const std::string& file) {
    section = TrimView(section, blanks::kWhiteInLine);
    key = TrimView(key, blanks::kWhiteInLine);
    if (section.empty() || key.empty() || file.empty()) return false;
    if (HasLineBreak(section) || HasLineBreak(key)) return false;
    if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos || key.front() == '[' ||
        key.front() == ';') {
        return false;
    }
    return true;
}

// Writes one file whole and keeps what was written as its cached state.
int WriteFile(Store& store, const std::string& file, const std::string& target, ParsedFile parsed) {
    std::uint64_t mark = 0;
    const auto at = store.cache.find(file);
    const FileWatch* watch =
        at != store.cache.end() && at->second.watch && at->second.watch->Live() ? at->second.watch : nullptr;
    if (watch) mark = watch->Mark();
    const ReplaceResult replaced = ReplaceFileContents(target, parsed.data, kNewFileMode);
    if (!replaced) {
        store.cache.erase(file);
        return replaced.error;
    }
    // Kept as a fresh read of the bytes would find them.
    Parse(parsed);
    // A file written for the first time asks for its watch at its next reading.
    Remember(store, file, Identity::Of(replaced.written), std::make_shared<ParsedFile>(std::move(parsed)), watch, mark);
    return 0;
}

// Applies writes to the file as it is and replaces it once.
int WriteThrough(Store& store, const std::string& file, const std::vector<HeldWrite>& writes) {
    // Refused even when the value would not change, as a read-only file is.
    if (const int refused = RefusedWriteTarget(file); refused != 0) return refused;
    const std::string& target = file;
    std::shared_ptr<const ParsedFile> current;
    const ReadResult read = Current(store, target, current, Look::Stat);
    if (read == ReadResult::Failed) return EIO;
    if (read == ReadResult::Ok && ::access(target.c_str(), W_OK) != 0) return errno;
    ParsedFile working;
    // The copy held for reads is replaced by what is written: when nothing
    // else holds it, it is worked on instead of copied (every held copy was
    // made as a ParsedFile, not a const one).
    CachedFile* taken = nullptr;
    if (read == ReadResult::Ok) {
        const auto at = store.cache.find(target);
        if (at != store.cache.end() && at->second.parsed == current && current.use_count() == 2) {
            taken = &at->second;
            taken->parsed.reset();
            working = std::move(const_cast<ParsedFile&>(*current));
            current.reset();
        } else {
            working = *current;
        }
    }
    try {
        bool changed = false;
        for (const HeldWrite& w : writes) changed = Apply(working, w.section, w.key, w.value) || changed;
        if (!changed) {
            if (taken) taken->parsed = std::make_shared<ParsedFile>(std::move(working));
            return 0;
        }
        return WriteFile(store, file, target, std::move(working));
    } catch (...) {
        // No entry is left without its copy.
        if (const auto at = store.cache.find(target); at != store.cache.end() && !at->second.parsed)
            store.cache.erase(at);
        throw;
    }
}

}  // namespace

std::optional<std::string> ReadValue(std::string_view section, std::string_view key, const std::string& file) {
    Store& store = TheStore();
    thread_local std::string mapKey;
    const std::string_view s = TrimView(section, blanks::kWhiteInLine);
    const std::string_view k = TrimView(key, blanks::kWhiteInLine);
    if (!IsUtf8(s) || !IsUtf8(k)) {
        MakeKey(mapKey, AsUtf8(s), AsUtf8(k));
    } else {
        MakeKey(mapKey, s, k);
    }
    std::lock_guard lock(store.mutex);
    const ParsedFile* parsed = nullptr;
    std::shared_ptr<const ParsedFile> current;
    if (const auto held = store.held.find(file); held != store.held.end()) {
        parsed = &held->second.parsed;
    } else if (Current(store, file, current) == ReadResult::Ok) {
        parsed = current.get();
    }
    if (!parsed) return std::nullopt;
    const auto found = parsed->keys.find(mapKey);
    if (found == parsed->keys.end()) return std::nullopt;
    return found->second.value;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& file) {
    auto value = ReadValue(section, key, file);
    return value ? std::move(*value) : std::string(defaultValue);
}

namespace {
thread_local int g_lastWriteError = 0;

// Answers whether the write was taken, noting why not.
bool Taken(int error) {
    g_lastWriteError = error;
    if (error != 0) errno = error;
    return error == 0;
}
}  // namespace

int LastWriteError() { return g_lastWriteError; }

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& file) {
    if (!PrepareWrite(section, key, file) || HasLineBreak(value)) return Taken(EINVAL);
    HeldWrite write{AsUtf8(section), AsUtf8(key), AsUtf8(value)};
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (store.deferDepth == 0) return Taken(WriteThrough(store, file, {write}));

    auto held = store.held.find(file);
    std::shared_ptr<const ParsedFile> current;
    if (held == store.held.end()) {
        // The checks of a write made now, so that the answer is the same.
        if (const int refused = RefusedWriteTarget(file); refused != 0) return Taken(refused);
        const ReadResult read = Current(store, file, current, Look::Stat);
        if (read == ReadResult::Failed) return Taken(EIO);
        const auto slash = file.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : file.substr(0, slash == 0 ? 1 : slash);
        if (::access(dir.c_str(), W_OK | X_OK) != 0) return Taken(errno);
        if (read == ReadResult::Ok && ::access(file.c_str(), W_OK) != 0) return Taken(errno);
    }
    if (held == store.held.end()) {
        held = store.held.emplace(file, HeldFile{}).first;
        if (current) held->second.parsed = *current;
    }
    // Kept even when the held copy has the value already: the writes are
    // made again on the file as it is at the end, which another program may
    // have changed meanwhile.
    Apply(held->second.parsed, write.section, write.key, write.value);
    held->second.writes.push_back(std::move(write));
    return Taken(0);
}

void BeginDeferredWrites() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    ++store.deferDepth;
}

std::vector<HeldWriteFailure> EndDeferredWrites() {
    Store& store = TheStore();
    std::vector<HeldWriteFailure> failures;
    std::lock_guard lock(store.mutex);
    if (store.deferDepth == 0 || --store.deferDepth > 0) return failures;
    std::map<std::string, HeldFile> held;
    held.swap(store.held);
    for (const auto& [file, entry] : held) {
        if (entry.writes.empty()) continue;
        if (const int error = WriteThrough(store, file, entry.writes); error != 0) {
            const HeldWrite& first = entry.writes.front();
            failures.push_back({file, first.section, first.key, first.value, error, entry.writes.size()});
        }
    }
    return failures;
}

}  // namespace terva::ini
