// The remote folder browser: listing the current folder by protocol, its
// order, the window's list view and moving between folders.
#include <chrono>
#include <filesystem>
#include <system_error>

#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/wildcard.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "comms/transfer/cftp.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/progress.h"

namespace terva {

namespace {

namespace fs = std::filesystem;

// Entries a listing keeps: the count is a 16-bit number.
constexpr int kMostEntries = 32767;

bool DotEntry(const std::string& name) { return name == "." || name == ".."; }

// A file time as "d mmm yyyy HH:MM", in UTC as the search gives it; empty
// for a time not after 30 December 1899.
std::string FileTimeText(fs::file_time_type when) {
    const auto system = std::chrono::file_clock::to_sys(when);
    const double seconds = std::chrono::duration<double>(system.time_since_epoch()).count();
    const double serial = seconds / 86400.0 + 25569.0;
    if (!(serial > 1.0)) return {};
    return Format(Variant::Date(serial), "d mmm yyyy HH:MM");
}

}  // namespace

void CFtp::AppendEntry(RemoteEntry entry) {
    // Room for ten more whenever the table is full.
    if (entryCount_ >= static_cast<int>(entries_.size())) entries_.resize(static_cast<std::size_t>(entryCount_) + 10);
    entries_[static_cast<std::size_t>(entryCount_)] = std::move(entry);
    ++entryCount_;
}

bool CFtp::ListRemote(const std::string& folder, const std::string& filter) {
    if (!carrier_) return false;
    std::string text;
    if (!carrier_->List(folder, text)) {
        TraceToFile("GetDirectory:List(" + folder + ")\r\n" + carrier_->LastErrorText());
        TraceCftp("GetDirectory():List(" + folder + "):" + carrier_->LastErrorText(), 11);
        return false;
    }
    const double now = Program().Now();
    const ListingClock clock{Year(now), Month(now)};
    std::vector<RemoteEntry> read = ParseListing(text, clock);
    if (connectProtocol_ == ProtocolWinInet) {
        // Grown entry by entry, and a cancel keeps what was read.
        for (RemoteEntry& entry : read) {
            if (entryCount_ >= kMostEntries) break;
            if (!WildcardMatch(filter, entry.Name)) continue;
            AppendEntry(std::move(entry));
            if (userCancel_) break;
        }
    } else {
        // The components size the table once; their listing ignores the filter.
        const std::size_t keep = std::min<std::size_t>(read.size(), kMostEntries);
        if (read.size() > keep) TraceCftp("GetDirectory():listing cut at 32767 entries", 11);
        read.resize(keep);
        entries_ = std::move(read);
        entryCount_ = static_cast<std::int16_t>(keep);
    }
    return true;
}

bool CFtp::ListDrive(const std::string& folder, const std::string& filter) {
    std::error_code ec;
    fs::directory_iterator it(NativePath(folder), fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        TraceCftp("GetDirectory():" + folder + ":" + ec.message(), 11);
        return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec || entryCount_ >= kMostEntries) break;
        const fs::directory_entry& found = *it;
        RemoteEntry entry;
        entry.Name = found.path().filename().string();
        if (!WildcardMatch(filter, entry.Name)) continue;
        std::error_code e;
        entry.IsFolder = found.is_directory(e) ? 1 : 0;
        if (!entry.IsFolder) {
            const auto size = found.file_size(e);
            entry.Size = e ? 0 : static_cast<std::int64_t>(size);
        }
        const auto when = found.last_write_time(e);
        if (!e) entry.Modified = FileTimeText(when);
        entry.SizeText = SizeWithSeparators(entry.Size);
        AppendEntry(std::move(entry));
        if (userCancel_) break;
    }
    return true;
}

bool CFtp::GetDirectory(std::string_view filter) {
    TraceCftp("GetDirectory(" + std::string(filter) + ")", 1);
    bool read = false;
    std::string path;
    try {
        userCancel_ = false;
        listingFilter_ = filter;
        const std::string pattern = filter.empty() ? "*.*" : std::string(filter);
        entryCount_ = 0;
        ConnectIfNotConnected();
        CMousePointer pointer;
        pointer.MousePointer(11);
        BeginActivity();
        if (progressKind_ == 2 && progress_) progress_->Status("get directory from: " + zServerName_, 0);
        std::string folder;
        if (connectProtocol_ == ProtocolFolder) {
            folder = zServerName_ + WithTrailingSlash(currentFolder_);
            FixLocalPath(folder);
        } else {
            folder = AddRemotePathDelimiter(currentFolder_);
        }
        path = folder + pattern;
        TraceCftp("GetDirectory():path=" + path, 3);
        switch (connectProtocol_) {
            case ProtocolFtp:
            case ProtocolSftp:
            case ProtocolWinInet: read = ListRemote(folder, pattern); break;
            case ProtocolFolder: read = ListDrive(folder, pattern); break;
            default: break;
        }
        if (read) {
            Sort();
            fileCount_ = 0;
            for (int i = 0; i < entryCount_; ++i) {
                if (!DotEntry(entries_[static_cast<std::size_t>(i)].Name)) ++fileCount_;
            }
            const std::string where = connectProtocol_ == ProtocolSftp ? currentFolder_ : path;
            ShowStatus(std::to_string(fileCount_) + " files in: " + where, 2);
        } else {
            ShowStatus("GetDirectory", 3);
        }
        EndActivity();
    } catch (...) {
        EndActivity();
        FtpClassError("GetDirectory");
        return false;
    }
    return read;
}

void CFtp::Sort() {
    try {
        SortRemoteEntries(entries_, entryCount_);
    } catch (...) {
        FtpClassError("Sort");
    }
}

bool CFtp::GetDirectoryListView() {
    try {
        if (!GetDirectory(listingFilter_)) return false;
        if (!listView_) return true;
        listView_->SetRedraw(false);
        listView_->ClearRows();
        if (currentFolder_ != "/") listView_->AddRow("..", "UpFolder", {"[parent]", "{date}"});
        for (int i = 0; i < entryCount_; ++i) {
            const RemoteEntry& entry = entries_[static_cast<std::size_t>(i)];
            if (DotEntry(entry.Name)) continue;
            listView_->AddRow(entry.Name, entry.IsFolder ? "Folder" : "File",
                              {entry.IsFolder ? "[DIR]" : entry.SizeText, entry.Modified});
        }
        listView_->SetRedraw(true);
        return true;
    } catch (...) {
        FtpClassError("GetDirectoryListView");
        return false;
    }
}

void CFtp::ListViewClick() {
    try {
        if (!listView_) return;
        const int row = listView_->SelectedRow();
        if (row >= 0) currentFile_ = listView_->RowText(row);
    } catch (...) {
        FtpClassError("ListViewClick");
    }
}

bool CFtp::ListViewDoubleClick() {
    if (doubleClickGuard_) return false;
    bool result = false;
    try {
        if (!listView_) return false;
        const int row = listView_->SelectedRow();
        if (row < 0) return false;
        doubleClickGuard_ = true;
        CMousePointer pointer;
        pointer.MousePointer(11);
        if (ChangeCurrentFolder(listView_->RowText(row), listView_->SubItem(row, 1))) result = GetDirectoryListView();
        doubleClickGuard_ = false;
    } catch (...) {
        doubleClickGuard_ = false;
        FtpClassError("ListBoxDoubleClick");
        return false;
    }
    return result;
}

bool CFtp::ChangeCurrentFolder(std::string_view as_Text, std::string_view as_Kind) {
    const std::size_t slash = currentFolder_.rfind('/');
    // Positions as the old string routines count them: from 1, 0 for none.
    const std::size_t p = slash == std::string::npos ? 0 : slash + 1;
    std::string folder;
    bool changed = false;
    if (as_Text == "..") {
        if (currentFolder_ == "/") return false;
        folder = p <= 1 ? "/" : currentFolder_.substr(0, p - 1);
        changed = true;
    } else if (as_Kind == "[DIR]") {
        folder = AddRemotePathDelimiter(currentFolder_) + std::string(as_Text);
        FixRemotePath(folder);
        changed = true;
    }
    TraceCftp("ChangeCurrentFolder():text=" + std::string(as_Text) + ":kind=" + std::string(as_Kind) +
                  ":folder=" + (changed ? folder : currentFolder_),
              3);
    if (changed) LetCurrentFolder(folder);
    return changed;
}

}  // namespace terva
