#pragma once
// Transfer lists: named lists of files that are fetched from, or sent to, a
// file-transfer service, each file with three flags (get, send, zip). A list
// lives in the shared folder as "<name>.tfr", lines of "~"-separated fields:
//   FTPSERVICE~<service>
//   <file>~<note>~ <send> ~ <get> ~ <zip> [~<service>]
// The service line sets the service of the records after it; a record's own
// sixth field is read but never written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

struct TransferRecord {
    std::string Note;
    std::string FileName;
    std::int16_t GetFlag = 0;
    std::int16_t SendFlag = 0;
    std::int16_t ZipFlag = 0;
    std::string Service;
    double FileSize = 0;
    std::string SizeText;
    std::string DateText;
};

// A list file's text read into records; false with the reason (file line
// number and text) when a flag field is neither empty, True, False nor a
// number. listService carries the service of the last service line across.
bool ParseTransferList(std::string_view text, std::string& listService, std::vector<TransferRecord>& records,
                       std::string& why);
// The list file's text: the service line, then one line per record.
std::string FormatTransferList(std::string_view service, const std::vector<TransferRecord>& records);
// A flag field as read: 1 for True or a number other than 0, 0 for empty,
// False or 0; false when the text is none of these.
bool ReadTransferFlag(std::string_view field, std::int16_t& flag);

// The list in memory, records indexed from 1.
class TransferList {
public:
    TransferList();

    std::int16_t FileCount() const { return fileCount_; }
    TransferRecord& Record(int i) { return records_.at(static_cast<std::size_t>(i)); }
    const TransferRecord& Record(int i) const { return records_.at(static_cast<std::size_t>(i)); }
    // The slots the list holds (room beyond FileCount included).
    std::size_t Capacity() const { return records_.size() - 1; }

    std::int16_t CurrentRecord = 0;
    std::string ListName;
    std::string ListPath;
    std::string ListService;
    bool TFRFileDirty = false;
    std::int16_t GetCount = 0;
    std::int16_t SendCount = 0;

    bool IsCurrentRecord() const { return CurrentRecord != 0 && CurrentRecord <= fileCount_; }
    // Replaces the records (the list from a load).
    void Replace(std::vector<TransferRecord> records);
    // The records in use, in order.
    std::vector<TransferRecord> Records() const;
    void AddNew(std::string_view file, std::string_view service);
    void DeleteCurrent();
    void Sort();
    void Clear() { fileCount_ = 0; }
    void CountFiles();

private:
    void Grow(std::size_t needed);
    std::vector<TransferRecord> records_;
    std::int16_t fileCount_ = 0;
};

// 1 for 0, 0 for anything else.
inline std::int16_t ToggleFlag(std::int16_t flag) { return flag == 0 ? 1 : 0; }

// A list name's file: the shared folder's path of the name, ".tfr" added
// when it has no extension.
std::string TransferListPath(std::string_view name);

// The name shown for a file: below the program folder, or else below the
// network folder when one is set, relative to it.
std::string TransferDisplayName(std::string_view file, std::string_view networkFolder);
// The file's path on the remote side: its display name when it lies below
// either root, else its bare name; under the initial folder when one is
// given; "/" separators, lower case when the service asks for it.
std::string TransferRemoteName(std::string_view file, std::string_view networkFolder, std::string_view initialFolder);

}  // namespace terva
