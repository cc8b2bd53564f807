/*
 * Collects files in a queue, writes them to a zip archive and takes archives apart again.
 * AddFilesToZip fills the queue, and Add then works through it: it compacts databases, appends
 * each entry from a snapshot, a pattern or the file itself, writes the archive and lists it with
 * ReadZip. Queue, archive name, writer and the list of snapshots are members shared by these
 * steps, so the files must be queued before Add runs. Extract and ExtractFile each open a reader
 * of their own on the archive name. Failures end in errorMessage_; ZipError also shows a box,
 * while ExtractFile hands the reason back to its caller.
 */
#include "transfer/zip/czip.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/application.h"
#include "db/quillon.h"
#include "platform/db/connection.h"
#include "platform/db/db_check.h"
#include "platform/ini/safe_file.h"
#include "runtime/system/questions.h"

namespace terva {

namespace {

constexpr const char* kTag = "CZip";

// A copy of a database taken in one read transaction and checked, so the
// archive never holds a file caught halfway through another writer's change.
// A file that is no SQLite database is zipped as it is (snapshot empty); a
// database of which no whole copy can be made stops the archive.
bool DatabaseSnapshot(const std::string& native, std::string& snapshot, std::string& why) {
    // True with an empty snapshot means "read the file itself"; true with a name means the caller
    // now owns that temporary file and must delete it.
    snapshot.clear();
    if (!db::HasDatabaseHeader(native)) return true;
    std::string temp;
    ini::RemoveStaleTemporaries(native);
    const int fd = ini::CreateTemporaryFor(native, temp, 0600);
    if (fd < 0) {
        why = "no copy of it can be made beside it: " + ini::WriteErrorText(errno);
        return false;
    }
    ::close(fd);
    // The copy is made by path, so the descriptor was needed only to create the file and is closed
    // before this.
    if (!db::CopyDatabaseWhole(native, temp, why)) {
        ::unlink(temp.c_str());
        // The snapshot name is still empty here, so the caller could not find the partial copy; it
        // is removed on the spot.
        return false;
    }
    snapshot = temp;
    return true;
}

// Kept paths are read below the program folder, so that an archive unpacked
// there puts each file back in its place (and means the same on another
// machine); a file from elsewhere keeps its whole path.
std::string StoredName(const std::string& native) {
    // With the program in /opt/app, /opt/app/data/a.db is stored as data/a.db. The added slash
    // keeps /opt/app2/a.db from passing as a file of that folder.
    std::string home = NativePath(App().Path());
    if (!home.empty() && home.back() != '/') home += '/';
    // A home of just "/" is left out, as every absolute path would match it. The length test keeps
    // the stored name from coming out empty.
    if (home.size() > 1 && native.size() > home.size() && native.compare(0, home.size(), home) == 0) {
        return native.substr(home.size());
    }
    return zip::StoredPathOf(native);
}

}  // namespace

CZip::CZip() {
    Guarded("CZip:Initialize", [&] {
        // Compaction is on from the start; CompactMDBFiles skips its work when this is 0.
        compactMDB_ = 1;
        // Entries are numbered from 1 and slot 0 stays unused, so 21 slots hold twenty files. The
        // recurse flags run parallel under the same index.
        files_.assign(21, std::string());
        recurse_.assign(21, 0);
    });
}

void CZip::Trace(int lineType, std::string_view text) const { ProcedureTraceL(TraceGeneral, kTag, lineType, text); }

// Returns 0 whether the file was queued, missing or already there; filesToZipCount_ shows whether
// it was taken.
std::int16_t CZip::AddFilesToZip(std::string_view file, std::int16_t recurse) {
    Trace(TraceStart, "AddFilesToZip():START:file=" + std::string(file) + ":recurse=" + std::to_string(recurse) +
                          ":_FilesToZipCount=" + std::to_string(filesToZipCount_));
    Guarded("CZip:AddFilesToZip:" + std::string(file), [&] {
        // An empty name stays empty: it is no name, not the program folder.
        const std::string full = file.empty() ? std::string() : AppFullPath(file);
        // The name as given may differ in letter case from the file's own.
        if (FileCheck(NativePath(full)) != 0 && !FileExistsOrWarn(full)) {
            Trace(TraceDetail1, "CZip.AddFilestoZip():FileCount=" + std::to_string(filesToZipCount_) + " :file='" +
                                    full + "' does not exist");
            return;
        }
        // Names differing only in ASCII letter case count as one file: after Data.mdb, data.mdb is
        // turned away and the first entry keeps its spelling and its recurse flag.
        std::string key = LowerAscii(full);
        if (queued_.contains(key)) {
            Trace(-1, "--" + full + " already in queue !");
            return;
        }
        // The count is 16 bits wide, so 32767 entries is the limit; the error is raised before the
        // queue changes.
        if (filesToZipCount_ == INT16_MAX) Raise(vberr::Overflow);
        const int count = filesToZipCount_ + 1;
        // Both arrays grow together, with slots to spare: entry 21 does not fit a last index of
        // 20, so each goes to 32 slots, the last being 31.
        if (count > UpperIndex()) {
            files_.resize(static_cast<std::size_t>(count) + 11);
            recurse_.resize(static_cast<std::size_t>(count) + 11);
        }
        files_[static_cast<std::size_t>(count)] = full;
        recurse_[static_cast<std::size_t>(count)] = recurse;
        filesToZipCount_ = static_cast<std::int16_t>(count);
        // The key goes in last: were growing the arrays to throw, the name would not be marked as
        // queued without an entry behind it.
        queued_.insert(std::move(key));
        Trace(TraceDetail1, full + " added");
    });
    Trace(TraceExit, "/AddFilesToZip():FilesToZipCount=" + std::to_string(filesToZipCount_));
    return 0;
}

// Adds the files a pattern matches, stopping at the first the writer refuses. A pattern that
// matches nothing is no error and returns true.
bool CZip::AppendFiles(const std::string& pattern, std::int16_t recurse, std::string& error) {
    // With paths kept the pattern is read in AppendFromDir; without, the
    // pattern holds its own folder.
    std::string folder = appendFromDir_;
    std::string namePattern = pattern;
    if (folder.empty()) {
        folder = FolderOfPath(pattern);
        namePattern = FileNameOfPath(pattern);
    }
    const std::string native = NativePath(folder.empty() ? "." : folder);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = folder + ": " + (errno ? std::strerror(errno) : "not a folder");
        return false;
    }
    for (const std::string& file : zip::MatchingFiles(native, namePattern, recurse != 0)) {
        // Without paths only the bare file name is stored, whatever subfolder a recursive search
        // found it in.
        const std::string stored = discardPaths_ ? FileNameOfPath(file) : StoredName(file);
        if (!writer_.AddFile(file, stored)) {
            error = writer_.LastError();
            return false;
        }
    }
    return true;
}

bool CZip::AppendOne(const std::string& path, std::int16_t saveExtraPath, std::string& error) {
    const std::string native = NativePath(path);
    std::string source = native;
    if (IsMDBFile(path)) {
        std::string snapshot, why;
        if (!DatabaseSnapshot(native, snapshot, why)) {
            error = path + ": no consistent copy of the database could be made (" + why + ")";
            return false;
        }
        if (!snapshot.empty()) {
            // Noted before the writer sees it, so that Add deletes the copy even when appending
            // fails. It stays on disk until Add has written or discarded the archive.
            snapshots_.push_back(snapshot);
            source = snapshot;
        }
    }
    // The stored name comes from the original path, not from the snapshot, so the temporary name
    // never reaches the archive.
    const std::string stored = saveExtraPath ? StoredName(native) : FileNameOfPath(native);
    if (!writer_.AddFile(source, stored)) {
        error = writer_.LastError();
        return false;
    }
    return true;
}

// True only once the archive is written. A compaction that fails does not change the result, nor
// does trouble in reading the finished archive back.
bool CZip::Add(std::int16_t savePaths) {
    bool result = false;
    int compacted = -1;
    Trace(TraceDetail1, "Add():START:savepaths=" + std::to_string(savePaths));
    try {
        if (zipFileName_.empty() && filesToZipCount_ > 0) {
            // Only a "." of the file's own name starts an extension: one in a
            // folder name (".local") would cut the path.
            const std::string& first = files_[1];
            const std::string ext = FileExtensionUpper(first);
            // An archive without a name takes that of the first queued file: one called list, with
            // no extension, gives list.zip. The name stays in the member, where ReadZip and the
            // extracting methods find it.
            zipFileName_ = (ext.empty() ? first : FileNameWithoutExtension(first)) + ".zip";
        }
        Trace(TraceDetail1, "ZipFileName=" + zipFileName_);
        discardPaths_ = savePaths == 0;
        const std::int16_t saveExtraPath = savePaths != 0 ? 1 : 0;
        // Runs before anything is appended, so the snapshots and files that go in are already
        // compacted. The outcome is only traced here; the reasons are kept in notCompacted_.
        compacted = CompactMDBFiles() ? -1 : 0;
        Trace(5, "Add():after CompactMDBFiles():li_CompactMDBFiles=" + std::to_string(compacted));
        auto dropSnapshots = [&] {
            for (const std::string& s : snapshots_) ::unlink(s.c_str());
            snapshots_.clear();
        };
        if (!writer_.Create(zipFileName_.empty() ? std::string() : NativePath(zipFileName_))) {
            ZipError("NewZip()", writer_.LastError());
            EmptyQueue();
        } else {
            bool appended = true;
            for (int i = 1; i <= filesToZipCount_; ++i) {
                const std::string& entry = files_[static_cast<std::size_t>(i)];
                std::string error;
                // A "*" anywhere in the entry makes it a pattern; everything else is added as a
                // single path.
                if (entry.find('*') != std::string::npos) {
                    std::string pattern = entry;
                    if (savePaths != 0) {
                        std::string drive, folder, name, ext;
                        SplitFileName(entry, drive, folder, name, ext);
                        // Drops the separator at the end, so /data/in/ becomes /data/in, while a
                        // lone "/" is kept as the root.
                        if (folder.size() > 1) folder.pop_back();
                        pattern = name + "." + ext;
                        appendFromDir_ = folder;
                    } else {
                        // AppendFiles takes the folder from the pattern only when this is empty; a
                        // folder left by an earlier entry would be searched instead.
                        appendFromDir_.clear();
                    }
                    Trace(TraceDetail1, "AppendFiles()=" + entry + ":AppendFromDir=" + appendFromDir_ +
                                            ":file=" + pattern +
                                            " :recurse=" + std::to_string(recurse_[static_cast<std::size_t>(i)]));
                    appended =
                        AppendFiles(pattern, static_cast<std::int16_t>(recurse_[static_cast<std::size_t>(i)]), error);
                } else {
                    appended = AppendOne(entry, saveExtraPath, error);
                    Trace(TraceDetail1,
                          "--AppendOneFileOrDir:" + entry + ":SaveExtraPath=" + std::to_string(saveExtraPath));
                }
                // One failed entry gives up the whole archive: the writer is discarded and the
                // remaining entries are not tried.
                if (!appended) {
                    writer_.Discard();
                    dropSnapshots();
                    ZipError("AppendFile '" + entry + "'", error);
                    // Emptied after the message, because entry refers to a string inside the
                    // queue.
                    EmptyQueue();
                    break;
                }
            }
            if (appended) {
                const bool written = writer_.Write();
                // The copies go once the write has ended, whether it succeeded or not.
                dropSnapshots();
                if (!written) {
                    ZipError("WriteZipAndClose()", writer_.LastError());
                    EmptyQueue();
                } else {
                    ReadZip(zipFileName_);
                    result = true;
                    Trace(TraceDetail1, "Add()'" + zipFileName_ + "' :li_CompactMDBFiles=" + std::to_string(compacted) +
                                            " :add=true");
                    EmptyQueue();
                }
            }
        }
    } catch (...) {
        // The lambda is out of scope here, so its steps are repeated. Unlike the other failures,
        // this path does not empty the queue.
        for (const std::string& s : snapshots_) ::unlink(s.c_str());
        snapshots_.clear();
        writer_.Discard();
        ErrorReport("CZip:Add():FilesToZipCount=" + std::to_string(filesToZipCount_), false, true);
    }
    Trace(TraceExit, "/Add():FilesToZipCount=" + std::to_string(filesToZipCount_));
    return result;
}

// True when compaction is switched off or no entry had trouble; an entry left alone counts as
// fine.
bool CZip::CompactMDBFiles() {
    bool ok = true;
    notCompacted_.clear();
    Trace(TraceStart, "CompactMDBFiles():START:CompactMDB=" + std::to_string(compactMDB_) +
                          ":Count=" + std::to_string(filesToZipCount_));
    try {
        if (compactMDB_ != 0) {
            for (int i = 1; i <= filesToZipCount_; ++i) {
                const std::string& entry = files_[static_cast<std::size_t>(i)];
                Trace(TraceDetail1, "compacting:" + entry);
                std::string why;
                const CompactOutcome outcome = CompactInPlace(entry, why);
                if (outcome == CompactOutcome::Compacted || outcome == CompactOutcome::LeftAlone) continue;
                // The archive is written all the same; the caller says it
                // once, and a full disk is then said by the archive's box.
                ok = false;
                notCompacted_.push_back(entry + ": " + why);
                Trace(TraceDetail1, "not compacted:" + entry + ": " + why);
                // This outcome ends the loop, others go on to the next entry: if the second of
                // three fails this way, the third is not tried.
                if (outcome == CompactOutcome::Failed) break;
            }
        }
    } catch (...) {
        ErrorReport("CZip:CompactMDBFiles()", false, true);
        ok = false;
    }
    Trace(TraceExit, "/CompactMDBFiles()");
    return ok;
}

void CZip::ReadZip(const std::string& path) {
    Trace(TraceStart, "ReadZip():START:file=" + path);
    try {
        zip::ZipReader reader;
        if (!reader.Open(NativePath(path))) {
            MyMsgBox(reader.LastError());
        } else {
            const std::int64_t count = reader.Count();
            // The member holds 16 bits, so 40000 entries are kept as 32767 while the trace gives
            // the full number. Folder entries are counted here though the listing below skips
            // them. If the archive does not open, the earlier count stays.
            filesInZipCount_ = static_cast<std::int16_t>(count > INT16_MAX ? INT16_MAX : count);
            Trace(TraceDetail1, "file=" + path + ":count=" + std::to_string(count));
            for (std::int64_t i = 0; i < count; ++i) {
                const zip::EntryInfo e = reader.Entry(i);
                if (e.folder) continue;
                char when[32] = "";
                std::tm tm{};
                // If the time cannot be converted, the text stays empty and the entry is traced
                // without a date.
                if (localtime_r(&e.modified, &tm)) std::strftime(when, sizeof when, "%d/%m/%Y %H:%M:%S", &tm);
                Trace(TraceDetail1, "ReadZip():filename=" + e.name + ":DateTime=" + when);
            }
        }
    } catch (...) {
        ErrorReport("CZip:ReadZip():" + path, false, true);
    }
    Trace(TraceExit, "/ReadZip()");
}

// Unpacks the whole archive into extractDirectory_; the argument is not used.
bool CZip::Extract(std::int16_t) {
    bool result = false;
    try {
        zip::ZipReader reader;
        if (!reader.Open(NativePath(zipFileName_))) {
            ZipError("OpenZip('" + zipFileName_ + "')", reader.LastError());
        } else {
            const std::int64_t got = reader.ExtractAll(NativePath(extractDirectory_), true, limits_);
            // Only a negative count is a failure; an archive that yields no files still succeeds.
            if (got >= 0) {
                result = true;
            } else {
                ZipError("UnzipInto: '" + extractDirectory_ + "'", reader.LastError());
            }
        }
    } catch (...) {
        ErrorReport("CZip:Extract", false, true);
    }
    return result;
}

// Replaces one file from the archive by way of a temporary, so the target keeps its old content
// until the new one is complete and accepted. No box is shown; the reason goes to why.
bool CZip::ExtractFile(std::string_view name, std::string_view target, const EntryCheck& check, std::string& why) {
    bool result = false;
    try {
        zip::ZipReader reader;
        const std::string native = NativePath(target);
        const std::string wanted(name);
        std::int64_t index = -1;
        if (!reader.Open(NativePath(zipFileName_))) {
            why = reader.LastError();
        } else if ((index = reader.FindFile(wanted)) < 0) {
            why = "the archive " + zipFileName_ + " holds no " + wanted;
        } else if (const int refused = ini::RefusedWriteTarget(native)) {
            // Settled before any temporary is made, so a refused target leaves nothing to clear
            // up.
            why = std::string(target) + " cannot be written: " + ini::WriteErrorText(refused);
        } else {
            ini::RemoveStaleTemporaries(native);
            std::string temp;
            const int held = ini::CreateTemporaryFor(native, temp, 0644);
            if (held < 0) {
                why = std::string(target) + " cannot be written: " + ini::WriteErrorText(errno);
            } else {
                bool ok = reader.ExtractEntry(index, held, limits_);
                if (!ok) why = zipFileName_ + ": " + reader.LastError();
                // The check reads the temporary by its path and can turn it down with its own
                // reason while the target is still untouched. An empty check is skipped.
                if (ok && check) ok = check(temp, why);
                if (ok) {
                    struct stat st {};
                    // An existing target passes its permission bits on: one at 0600 stays 0600
                    // rather than taking the temporary's 0644. The mask strips the file type bits.
                    // It must come before the rename, so the file never appears under its name
                    // with other rights.
                    if (::lstat(native.c_str(), &st) == 0) ::fchmod(held, st.st_mode & 07777);
                    if (::rename(temp.c_str(), native.c_str()) != 0) {
                        why = std::string(target) + " cannot be written: " + ini::WriteErrorText(errno);
                        ok = false;
                    } else {
                        ini::SyncFolderOf(native);
                    }
                }
                // After a successful rename the temporary name is gone; only a failed attempt has
                // a file to remove.
                if (!ok) ::unlink(temp.c_str());
                ::close(held);
                result = ok;
            }
        }
        // After a success, the other files in the archive are traced as left out; folders are not
        // mentioned.
        for (std::int64_t i = 0; result && i < reader.Count(); ++i) {
            if (i != index && !reader.Entry(i).folder)
                Trace(TraceDetail1, "ExtractFile():left out:" + reader.Entry(i).name);
        }
    } catch (...) {
        why = "unexpected error";
        ErrorReport("CZip:ExtractFile", false, true);
    }
    // Set only on failure, so a success leaves an earlier message standing.
    if (!result) errorMessage_ = why;
    return result;
}

// Records the component's reason first, then uses it for both the trace and the box; an empty
// reason replaces the old message too, and the box then names only the call.
void CZip::ZipError(std::string_view what, const std::string& componentError) {
    errorMessage_ = componentError;
    TraceLine(std::string(what) + "\r\n" + errorMessage_);
    // One box with the failing call and the reason.
    MyMsgBox("CZip:ZipError: " + std::string(what) + (errorMessage_.empty() ? "" : ": " + errorMessage_));
}

}  // namespace terva
