#pragma once
// The allocation report as delimited text: per farm or group an optional
// header line, the lines of each site, the farm lines and the delivery-rate
// block, to a file (new or appended) or to the clipboard. A text run draws
// nothing.
#include <functional>
#include <string>
#include <string_view>

#include "reports/allocation/allocation_model.h"

namespace terva::allocation {

class AllocationTextRun {
public:
    AllocationTextRun(AllocationModel& model, const AllocationChoices& choices, IAllocationSource& source);

    // The file chooser: mode 2 append, 1 new; false when cancelled. The
    // program's asks the user (BrowseFile).
    std::function<bool(int mode, std::string& name)> chooseFile;
    // Receives the clipboard's whole new text: empty at the start of a run,
    // the run's text at its end.
    std::function<void(const std::string&)> setClipboard;
    // Called between sites; a caller clears RunState in it to cancel.
    std::function<void()> betweenSites;

    // The whole run: mode 4 file, 2 clipboard. True when it ran to its end.
    bool DoStrippedAllocationOutput(int mode);

    // The run's text so far (what a file run writes at its close).
    const std::string& Text() const { return text_; }
    // The file the last file run wrote.
    const std::string& FileName() const { return fileName_; }

    // --- Steps (public for tests) -------------------------------------------------
    bool FileOpen();
    void WriteOutput(std::string_view text);
    bool CloseOutput();
    void PrintStrippedTopOfFarm();
    void PrintStrippedDetail();
    void PrintEndOfFarmStripped();
    void SiteLine(int row, int partner, const std::string& label, const std::string& name);
    void FarmLine(int row, int partner, const std::string& label, const std::string& name);
    // A "(%)" line: the row's efficiency over its partner in every column
    // and for the totals, as the printed E% row shows it; no amounts.
    void SiteEfficiencyLine(int row, int partner, const std::string& label, const std::string& name);
    void FarmEfficiencyLine(int row, int partner, const std::string& label, const std::string& name);
    void PredictionLine(const std::string& name);
    void WriteTotalRates();

private:
    void Line(int row, int partner, const std::string& label, const std::string& name, bool farm,
              bool efficiency = false);
    void AddField(std::string_view text);
    void EndLine();
    void DropLine();

    AllocationModel& m_;
    AllocationState& s_;
    const AllocationChoices& c_;
    IAllocationSource& src_;
    std::string text_;
    std::string line_;
    bool firstField_ = true;
    std::string fileName_;
    bool open_ = false;
};

// Appends to or replaces a file through a temporary renamed over it, so a
// failure or a kill leaves the old file whole. Appending keeps the old bytes
// as they are and writes the new text in the encoding the old file uses.
bool WriteOrAppendText(const std::string& path, std::string_view utf8, bool append, std::string& why);

}  // namespace terva::allocation
