/*
 * Reads and writes a text list of files to transfer, one record per line with fields split by "~",
 * and keeps those records in a 1-based array for editing. Parsing yields a plain vector that
 * Replace moves into the array, and Records copies out the used part, which can be formatted back
 * to text. Slot 0 of the array stays unused, and fileCount_, not the vector's size, says how many
 * slots hold records. The free functions at the end turn a file name into a list path, a display
 * name or a remote name.
 */
#include "transfer/lists/transfer_list.h"

#include <algorithm>

#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "comms/transfer/cftp.h"
#include "runtime/files/whole_files.h"

namespace terva {

namespace {

constexpr const char* kServiceKeyword = "FTPSERVICE";
constexpr std::size_t kFirstRoom = 20;

// A short line yields empty text for its absent fields, which ReadTransferFlag then takes as 0.
std::string Field(const std::vector<std::string>& fields, std::size_t i) {
    return i < fields.size() ? fields[i] : std::string();
}

std::string FlagText(std::int16_t flag) { return " " + std::to_string(flag) + " "; }

}  // namespace

// Reduces the accepted spellings to 0 or 1, so "-1" gives 1. On false, flag keeps its earlier
// value.
bool ReadTransferFlag(std::string_view field, std::int16_t& flag) {
    const std::string_view t = TrimView(field);
    if (t.empty()) {
        flag = 0;
        return true;
    }
    if (EqualNoCase(t, "True")) {
        flag = 1;
        return true;
    }
    if (EqualNoCase(t, "False")) {
        flag = 0;
        return true;
    }
    if (!IsNumericText(t)) return false;
    flag = Val(t) != 0 ? 1 : 0;
    return true;
}

// Appends to records without clearing it; after a failure the records before the bad line are
// still there.
bool ParseTransferList(std::string_view text, std::string& listService, std::vector<TransferRecord>& records,
                       std::string& why) {
    int number = 0;
    for (std::string_view line : whole_file::SplitLines(text)) {
        // Counted before any line is skipped, so the number in an error message matches the line
        // in the text.
        ++number;
        const std::vector<std::string> f = Split(line, '~');
        if (f.size() < 2) continue;
        if (EqualNoCase(f[0], kServiceKeyword)) {
            // Applies to the records below it; until such a line appears, the caller's initial
            // listService is used.
            listService = f[1];
            continue;
        }
        TransferRecord r;
        r.FileName = f[0];
        r.Note = f[1];
        const std::string flags[3] = {Field(f, 2), Field(f, 3), Field(f, 4)};
        std::int16_t* into[3] = {&r.SendFlag, &r.GetFlag, &r.ZipFlag};
        for (int k = 0; k < 3; ++k) {
            if (!ReadTransferFlag(flags[k], *into[k])) {
                why = "line " + std::to_string(number) + ": the flag '" + flags[k] + "' is not True, False or a number";
                return false;
            }
        }
        // A sixth field wins even when it is empty: "a.txt~note~1~0~0~X" gets X, while the same
        // line without "~X" gets listService.
        r.Service = f.size() > 5 ? f[5] : listService;
        records.push_back(std::move(r));
    }
    return true;
}

// A record's own Service is not written, so reading the text back gives each record the service of
// the first line. The spaces FlagText adds are trimmed again on reading.
std::string FormatTransferList(std::string_view service, const std::vector<TransferRecord>& records) {
    std::string text = std::string(kServiceKeyword) + "~" + std::string(service) + "\r\n";
    for (const TransferRecord& r : records) {
        text += r.FileName + "~" + r.Note + "~" + FlagText(r.SendFlag) + "~" + FlagText(r.GetFlag) + "~" +
                FlagText(r.ZipFlag) + "\r\n";
    }
    return text;
}

TransferList::TransferList() : records_(kFirstRoom + 1) {}

void TransferList::Grow(std::size_t needed) {
    if (needed <= Capacity()) return;
    // Leaves spare room beyond the count, plus one for slot 0: with 20 records and 21 needed, the
    // size becomes max(21, 30) + 1 = 31.
    records_.resize(std::max(needed, static_cast<std::size_t>(fileCount_) + 10) + 1);
}

void TransferList::Replace(std::vector<TransferRecord> records) {
    fileCount_ = 0;
    Grow(records.size());
    for (TransferRecord& r : records) records_[static_cast<std::size_t>(++fileCount_)] = std::move(r);
}

std::vector<TransferRecord> TransferList::Records() const {
    return std::vector<TransferRecord>(records_.begin() + 1, records_.begin() + 1 + fileCount_);
}

void TransferList::AddNew(std::string_view file, std::string_view service) {
    // Must run before the count rises, since the new slot may not exist yet.
    Grow(static_cast<std::size_t>(fileCount_) + 1);
    ++fileCount_;
    CurrentRecord = fileCount_;
    TransferRecord r;
    r.FileName = file;
    r.Service = service;
    records_[static_cast<std::size_t>(fileCount_)] = std::move(r);
    TFRFileDirty = true;
}

void TransferList::DeleteCurrent() {
    if (IsCurrentRecord()) {
        // Closes the gap by moving later records down: deleting 3 of 5 moves 4 to 3 and 5 to 4,
        // and CurrentRecord stays 3, now the former fourth record.
        for (int i = CurrentRecord; i < fileCount_; ++i) {
            records_[static_cast<std::size_t>(i)] = std::move(records_[static_cast<std::size_t>(i) + 1]);
        }
        --fileCount_;
        // Deleting the last record selects the one before it; an emptied list ends at 0.
        if (CurrentRecord > fileCount_ || fileCount_ == 0) CurrentRecord = fileCount_;
    }
    TFRFileDirty = true;
}

void TransferList::Sort() {
    // The passes of the old Shell sort exactly, so equal names keep the
    // order users have always seen.
    int gap = fileCount_ / 2;
    while (gap > 0) {
        // The highest i whose partner i + gap is still a record: 5 records and gap 2 give 3.
        int limit = fileCount_ - gap;
        for (;;) {
            int lastSwap = 0;
            for (int i = 1; i <= limit; ++i) {
                TransferRecord& a = records_[static_cast<std::size_t>(i)];
                TransferRecord& b = records_[static_cast<std::size_t>(i + gap)];
                if (CompareNoCase(a.FileName, b.FileName) > 0) {
                    std::swap(a, b);
                    lastSwap = i;
                }
            }
            if (lastSwap == 0) break;
            // Pairs above the last swap were already in order, so the next pass can stop there.
            limit = lastSwap;
        }
        gap /= 2;
    }
    TFRFileDirty = true;
}

// Adding, deleting or replacing records does not update these totals; call this again afterwards.
void TransferList::CountFiles() {
    GetCount = 0;
    SendCount = 0;
    for (int i = 1; i <= fileCount_; ++i) {
        if (Record(i).GetFlag != 0) ++GetCount;
        if (Record(i).SendFlag != 0) ++SendCount;
    }
}

std::string TransferListPath(std::string_view name) {
    std::string path = SharedFullPath(name);
    if (FileExtensionUpper(path).empty()) path += ".tfr";
    return path;
}

std::string TransferDisplayName(std::string_view file, std::string_view networkFolder) {
    std::string p = AppRelativePath(file);
    // Only a path still absolute after the first step is tried against the network folder.
    if (!networkFolder.empty() && IsAbsolutePath(p)) p = RelativePath(p, networkFolder);
    return p;
}

std::string TransferRemoteName(std::string_view file, std::string_view networkFolder, std::string_view initialFolder) {
    std::string r = TransferDisplayName(file, networkFolder);
    if (IsAbsolutePath(r)) {
        std::string drive, folder, name, ext;
        SplitFileName(r, drive, folder, name, ext);
        // A path outside both folders keeps just its name and extension, as its drive and folder
        // are dropped.
        r = ext.empty() ? name : name + "." + ext;
    }
    if (!initialFolder.empty()) r = WithTrailingSlash(initialFolder) + r;
    return Ftp().FixRemotePath(r);
}

}  // namespace terva
