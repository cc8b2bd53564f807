// What the report editor changes in the loaded reports: a current report and
// a current item, reports and items added, copied, deleted and moved, and the
// current item's fields. Every change marks the file of the report it touches,
// so that saving writes the files that changed.
#include <algorithm>

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_number.h"
#include "graphs/reports/graph_reports.h"
#include "options/system_options.h"
#include "runtime/controls/controls.h"
#include "runtime/system/questions.h"

namespace terva {

namespace {

// The largest signed 16-bit number. Report numbers are stored in that type.
constexpr int kMaxEntries = 32767;

// Reads the number at the start of the text, so "12.5 mm" gives 12.5 and a text that starts with a
// name gives 0.
float LeadingSingle(const std::string& text) { return static_cast<float>(Val(text)); }

}  // namespace

// Positions count from 1; slot 0 of the list is not searched, which leaves 0 free to mean that no
// report has the number. If a number occurs twice, the first one is returned.
int CGraphReports::PositionOfNumber(int number) const {
    for (int r = 1; r <= ReportCount(); ++r) {
        if (Reports[static_cast<std::size_t>(r)].Number == number) return r;
    }
    return 0;
}

// An unknown report number or a file index outside the list is passed over silently, so callers
// need no check of their own.
void CGraphReports::MarkFileOfReport(int number) {
    const int position = PositionOfNumber(number);
    if (position < 1) return;
    const int f = Reports[static_cast<std::size_t>(position)].FileIndex;
    if (f >= 1 && f <= FileCount()) Files[static_cast<std::size_t>(f)].Dirty = true;
}

// The one range check behind the field readers: with no current item (0 or below) it raises
// instead of returning slot 0.
const GraphReportItem& CGraphReports::Current() const {
    if (currentItem_ < 1 || currentItem_ > ItemCount()) Raise(vberr::Subscript);
    return Items[static_cast<std::size_t>(currentItem_)];
}

// Marks the file before handing out the reference, so a write counts as a change even when the
// value is the same. The reference must be used at once: adding or erasing items can invalidate
// it.
GraphReportItem& CGraphReports::Edited() {
    MarkFileOfReport(Current().ReportID);
    return Items[static_cast<std::size_t>(currentItem_)];
}

std::string CGraphReports::CurrentReportName() const {
    // Position 0 is accepted and reads slot 0; -1, which DeleteReport sets when no report is left,
    // raises.
    if (currentReport_ < 0 || currentReport_ > ReportCount()) Raise(vberr::Subscript);
    return Reports[static_cast<std::size_t>(currentReport_)].Name;
}

void CGraphReports::LetCurrentReportName(std::string_view name) {
    if (currentReport_ < 0 || currentReport_ > ReportCount()) Raise(vberr::Subscript);
    Reports[static_cast<std::size_t>(currentReport_)].Name = name;
    MarkFileOfReport(Reports[static_cast<std::size_t>(currentReport_)].Number);
}

std::int16_t CGraphReports::GetCurrentReportID() const {
    if (currentReport_ < 0 || currentReport_ > ReportCount()) Raise(vberr::Subscript);
    return Reports[static_cast<std::size_t>(currentReport_)].Number;
}

void CGraphReports::SetCurrentReport(long number) {
    try {
        // The range is tested before the narrowing cast. A number out of range and a number no
        // report has both end at position 0.
        currentReport_ = number >= -32768 && number <= 32767 ? PositionOfNumber(static_cast<int>(number)) : 0;
    } catch (...) {
        GraphReportsErrorReport("SetCurrentReport");
    }
}

// Appends a report and makes it the current one, which CopyReport relies on. A file position of -1
// means that the file is given by name; any other position must be one of the loaded files.
void CGraphReports::AddReport(int filePosition, std::string_view fileName) {
    try {
        if (ReportCount() >= kMaxEntries) Raise(vberr::Subscript, "Too many graph reports");
        int number = 0;
        // The new number is one above the highest in use, not the count: with 1, 2 and 7 loaded it
        // is 8. Gaps are not filled.
        for (int r = 1; r <= ReportCount(); ++r)
            number = std::max<int>(number, Reports[static_cast<std::size_t>(r)].Number);
        if (number >= 32767) Raise(vberr::Overflow);
        if (filePosition == -1) {
            // A report goes to a file the next start reads: the main file
            // when none is named, and a name without ".GPT" gets it.
            std::string path = fileName.empty() ? SystemOptions().FullGraphReportsFile() : ReportsFullPath(fileName);
            // Taking the part after bare gives the extension, provided bare is the front part of
            // path. A name with another extension keeps it: "a.txt" becomes "a.txt.GPT".
            const std::string bare = FileNameWithoutExtension(path);
            if (!EqualNoCase(std::string_view(path).substr(bare.size()), ".gpt")) path += ".GPT";
            filePosition = AddNewFile(path);
        } else if (filePosition < 1 || filePosition > FileCount()) {
            Raise(vberr::Subscript);
        }
        Reports.push_back(GraphReportEntry{"New report", static_cast<std::int16_t>(number + 1),
                                           static_cast<std::int16_t>(filePosition)});
        Files[static_cast<std::size_t>(filePosition)].Dirty = true;
        currentReport_ = ReportCount();
    } catch (...) {
        GraphReportsErrorReport("AddReport");
    }
}

void CGraphReports::CopyReport(int filePosition, std::string_view fileName) {
    try {
        if (currentReport_ < 0 || currentReport_ > ReportCount()) Raise(vberr::Subscript);
        // Taken by value, because AddReport appends to Reports and may move its entries, which
        // would leave a reference dangling.
        const GraphReportEntry old = Reports[static_cast<std::size_t>(currentReport_)];
        const int items = ItemCount();
        const auto copies = std::count_if(Items.begin() + 1, Items.end(),
                                          [&](const GraphReportItem& item) { return item.ReportID == old.Number; });
        // Checked before the report is added, so that a copy that would not fit leaves no empty
        // report behind: 32000 items plus 800 copies exceeds 32767.
        if (items + copies > kMaxEntries) Raise(vberr::Subscript, "Too many graph-report items");
        const int before = ReportCount();
        AddReport(filePosition, fileName);
        // AddReport handles its own errors, so an unchanged count is how its failure is noticed
        // here.
        if (ReportCount() == before) return;
        GraphReportEntry& made = Reports[static_cast<std::size_t>(currentReport_)];
        made.Name = "Copy of " + old.Name;
        Items.reserve(Items.size() + static_cast<std::size_t>(copies) + 10);
        // Runs to the count taken at the start; the copies appended meanwhile lie beyond it and
        // are not copied again.
        for (int i = 1; i <= items; ++i) {
            if (Items[static_cast<std::size_t>(i)].ReportID != old.Number) continue;
            GraphReportItem copy = Items[static_cast<std::size_t>(i)];
            copy.ReportID = made.Number;
            Items.push_back(std::move(copy));
        }
    } catch (...) {
        GraphReportsErrorReport("CopyReport");
    }
}

void CGraphReports::DeleteReport() {
    try {
        if (currentReport_ < 1 || currentReport_ > ReportCount()) return;
        const int number = Reports[static_cast<std::size_t>(currentReport_)].Number;
        // Must come before the erase: the file is found through the report's entry.
        MarkFileOfReport(number);
        Reports.erase(Reports.begin() + currentReport_);
        // Its items go with it: left behind, they would join the next report
        // that is given the same number.
        int before = 0;
        // Counts the removed items ahead of the current one, so the same item stays current. With
        // two items of this report followed by two of another and position 4 current, two go and 4
        // becomes 2. If the current item is itself removed, the position passes to the next one
        // that remains.
        for (int i = 1; i <= ItemCount(); ++i) {
            if (Items[static_cast<std::size_t>(i)].ReportID == number && i < currentItem_) ++before;
        }
        Items.erase(std::remove_if(Items.begin() + 1, Items.end(),
                                   [&](const GraphReportItem& item) { return item.ReportID == number; }),
                    Items.end());
        currentItem_ = std::min(currentItem_ - before, ItemCount());
        if (currentItem_ < 0) currentItem_ = 0;
        if (ReportCount() == 0) {
            // -1 makes the readers of the current report raise. Otherwise the position is kept, so
            // the following report becomes current, or the last one when there is none after it.
            currentReport_ = -1;
        } else if (currentReport_ > ReportCount()) {
            currentReport_ = ReportCount();
        }
    } catch (...) {
        GraphReportsErrorReport("DeleteReport");
    }
}

// Inserts a new item and makes it current. When the current item belongs to the current report,
// the new one goes in front of it. Later items move up by one, so positions held elsewhere must be
// read again.
void CGraphReports::AddItem() {
    try {
        if (ItemCount() >= kMaxEntries) Raise(vberr::Subscript, "Too many graph-report items");
        const std::int16_t report = GetCurrentReportID();
        int position = 1;
        if (ItemCount() > 0) {
            if (currentItem_ >= 1 && currentItem_ <= ItemCount() &&
                Items[static_cast<std::size_t>(currentItem_)].ReportID == report) {
                position = currentItem_;
            } else {
                // Not inside the report's run: after its last item, else
                // where its number falls among the others, so a run still
                // finds it.
                int last = 0;
                int firstHigher = 0;
                for (int i = 1; i <= ItemCount(); ++i) {
                    const int id = Items[static_cast<std::size_t>(i)].ReportID;
                    if (id == report) last = i;
                    if (id > report && firstHigher == 0) firstHigher = i;
                }
                // With items of reports 1, 1, 3, 3 and a first item for report 2, there is no last
                // item and the first higher number is at 3, so the item goes in at position 3.
                position = last > 0 ? last + 1 : firstHigher > 0 ? firstHigher : ItemCount() + 1;
            }
        }
        GraphReportItem item;
        item.ReportID = report;
        item.Source = "Formula";
        item.Opcode = 22;
        // Slot 0 is in use as a filler, so begin() + position is exactly the counted position, and
        // the item that was there follows it.
        Items.insert(Items.begin() + position, std::move(item));
        currentItem_ = position;
        MarkFileOfReport(report);
    } catch (...) {
        GraphReportsErrorReport("AddItem");
    }
}

void CGraphReports::DeleteItem() {
    try {
        if (currentItem_ < 1 || currentItem_ > ItemCount()) return;
        if (!AskAreYouSure("Item" + std::to_string(currentItem_))) return;
        // The report number is read from the item, so the file has to be marked while the item
        // still exists.
        MarkFileOfReport(Items[static_cast<std::size_t>(currentItem_)].ReportID);
        Items.erase(Items.begin() + currentItem_);
        if (ItemCount() == 0) {
            currentItem_ = 0;
        } else if (currentItem_ >= ItemCount()) {
            // Without this the position would point past the end after the last item is deleted.
            // In the other cases the number stays and the next item slides into it.
            currentItem_ = ItemCount();
        }
    } catch (...) {
        GraphReportsErrorReport("DeleteItem");
    }
}

// Exchanges two whole items, including their report numbers, so neither changes its report. The
// current item number is left as it was and now names the other item; the editor selects again
// after calling this.
void CGraphReports::MoveItem(int position, int direction) {
    try {
        const int other = position + direction;
        if (position < 1 || position > ItemCount() || other < 1 || other > ItemCount()) Raise(vberr::Subscript);
        MarkFileOfReport(Items[static_cast<std::size_t>(position)].ReportID);
        // The neighbour may belong to another report and so to another file.
        MarkFileOfReport(Items[static_cast<std::size_t>(other)].ReportID);
        std::swap(Items[static_cast<std::size_t>(position)], Items[static_cast<std::size_t>(other)]);
    } catch (...) {
        GraphReportsErrorReport("MoveItem");
    }
}

std::string CGraphReports::TextForListBox(int position) const {
    if (position < 1 || position > ItemCount()) Raise(vberr::Subscript);
    const GraphReportItem& item = Items[static_cast<std::size_t>(position)];
    const std::string name = ReportOpCodes().PublicOpCode(item.Opcode);
    // For these opcodes the source tells one row from another, so it is added: the name, a colon
    // and the source.
    const bool withSource = (item.Opcode >= 20 && item.Opcode <= 22) || item.Opcode == 28;
    return withSource ? name + ": " + item.Source : name;
}

// Each row carries the item's position in Items as its data: a report owning positions 4 and 5
// fills rows 0 and 1 with 4 and 5. Those numbers go stale as soon as items are added, deleted or
// moved, so the list must then be filled again.
void CGraphReports::LoadItems(IListControl& list) const {
    try {
        list.Clear();
        const std::int16_t report = GetCurrentReportID();
        for (int i = 1; i <= ItemCount(); ++i) {
            if (Items[static_cast<std::size_t>(i)].ReportID == report)
                list.SetItemData(list.AddItem(TextForListBox(i)), i);
        }
    } catch (...) {
        GraphReportsErrorReport("LoadItems");
    }
}

// These four give coordinates as numbers for arithmetic. An empty text and a text that does not
// start with a number both give 0, so a caller that must tell them apart has to look at the text.
float CGraphReports::X1s() const { return LeadingSingle(Current().X1); }
float CGraphReports::Y1s() const { return LeadingSingle(Current().Y1); }
float CGraphReports::X2s() const { return LeadingSingle(Current().X2); }
float CGraphReports::Y2s() const { return LeadingSingle(Current().Y2); }

std::int16_t CGraphReports::GetOption(int n) {
    // Called for its range check alone; it raises before the index below is used.
    Current();
    return static_cast<std::int16_t>(GetCodedNumber(Items[static_cast<std::size_t>(currentItem_)].Options, n));
}

void CGraphReports::SetOption(int n, int value) {
    // Tested before Edited(), so a refused value does not mark the file as changed.
    if (!StorableOption(value)) Raise(vberr::InvalidCall);
    SetCodedNumber(Edited().Options, n, value);
}

std::int16_t CGraphReports::ItemOption(int n) const {
    const std::string& options = Current().Options;
    if (n < 1 || n > static_cast<int>(options.size())) Raise(vberr::Subscript);
    // An option is one character holding its value plus 71: "G" is 0 and "H" is 1. Option n is at
    // index n - 1.
    return static_cast<std::int16_t>(static_cast<unsigned char>(options[static_cast<std::size_t>(n - 1)]) - 71);
}

void CGraphReports::LetItemOption(int n, int value) {
    // Replaces an existing character and does not lengthen the text, so an option beyond its end
    // raises. Both checks come before Edited(), which would mark the file.
    if (n < 1 || n > static_cast<int>(Current().Options.size())) Raise(vberr::Subscript);
    if (!StorableOption(value)) Raise(vberr::InvalidCall);
    Edited().Options[static_cast<std::size_t>(n - 1)] = static_cast<char>(71 + value);
}

}  // namespace terva
