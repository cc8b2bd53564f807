// The allocation report as delimited text.
#include "reports/allocation/allocation_text.h"

#include <cerrno>

#include "base/kernel/errors.h"
#include "base/paths/path_resolver.h"
#include "base/text/text_codec.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "db/packed_fields.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/choosers.h"
#include "runtime/files/whole_files.h"
#include "runtime/language/language.h"

namespace terva::allocation {

namespace {

// Prefix for the procedure names handed to Guarded and ErrorReport, so a report from any step
// names the form and then the step.
constexpr const char* kTag = "FAllocation:";
// An appended-to file larger than this is left alone rather than copied.
constexpr std::size_t kMostAppendedBytes = std::size_t{512} << 20;

std::string Caption(std::int32_t id) { return GetLanguageText(id); }

// Bytes below 0x80 read the same in UTF-8 and Windows-1252, so a text without high bytes gives no
// hint of its encoding. The cast matters where char is signed: there 0xE9 would be negative and
// never reach 0x80.
bool HasHighBytes(std::string_view bytes) {
    for (char ch : bytes)
        if (static_cast<unsigned char>(ch) >= 0x80) return true;
    return false;
}

}  // namespace

// Reads the old bytes when appending, picks an encoding for the new text from them, then replaces
// the file with both parts in one go. On false, why holds the reason and the path has not been
// replaced.
bool WriteOrAppendText(const std::string& path, std::string_view utf8, bool append, std::string& why) {
    std::string old;
    if (append) {
        const auto status = whole_file::ReadRegularFile(path, kMostAppendedBytes, old, why);
        if (status == whole_file::ReadStatus::Missing) {
            // Appending to a file that does not exist yet starts a new one. Any other read failure
            // returns before a write, or the old content would be lost in the replacement.
            old.clear();
        } else if (status != whole_file::ReadStatus::Ok) {
            return false;
        }
    }
    std::string added;
    // An empty or pure ASCII file does not show which encoding it uses, so the new text is encoded
    // as for a new file.
    if (old.empty() || !HasHighBytes(old)) {
        added = whole_file::EncodeFileText(utf8);
    } else if (IsValidUtf8(old)) {
        added = std::string(utf8);
    } else {
        // A Windows-1252 file stays one where the new text allows it.
        added = Utf8ToWindows1252(utf8);
        // The round trip shows whether Windows-1252 could hold the text: "é" comes back unchanged,
        // "Ω" does not. When something would be lost, the UTF-8 bytes are kept.
        if (Windows1252ToUtf8(added) != utf8) added = std::string(utf8);
    }
    const ini::ReplaceResult replaced = ini::ReplaceFileContents(path, old + added);
    if (!replaced) {
        why = ini::WriteErrorText(replaced.error);
        return false;
    }
    return true;
}

// s_ is the model's own state, so what the model computes is read here directly and a RunState
// cleared elsewhere is seen. The model, choices and source are held by reference and must outlive
// the run.
AllocationTextRun::AllocationTextRun(AllocationModel& model, const AllocationChoices& choices,
                                     IAllocationSource& source)
    : m_(model), s_(model.State()), c_(choices), src_(source) {
    chooseFile = [](int mode, std::string& name) {
        return BrowseFile(static_cast<std::int16_t>(mode), name, "Text", "TXT");
    };
}

// Checks the data, picks the target, then walks the batch: header lines at a farm's first site,
// the site's lines, farm lines at its last. The text gathers in text_ and leaves in one piece
// through CloseOutput. True needs both a loop that reached its end and a successful close. The
// window sets RunState to 1 before calling; a 0 seen after a site stops the loop.
bool AllocationTextRun::DoStrippedAllocationOutput(int mode) {
    bool completed = false;
    bool inBatch = false;
    try {
        // Set before FileOpen, which chooses between file and clipboard by it.
        s_.OutputMode = mode;
        text_.clear();
        // The data check comes first, so the user is not asked for a file name when there is
        // nothing to run on.
        if (m_.InitialiseData() && FileOpen()) {
            if (!m_.Initialise()) {
                // Nothing was written: the file stays as it was.
                open_ = false;
            } else {
                s_.Stripped = true;
                if (!src_.BigLoopCreate(s_.WhichSeason, s_.WhichSite, s_.SelectionID)) {
                    SaidNoSites(src_);
                    open_ = false;
                } else {
                    // Tells the handler below whether a batch is open and BigLoopEnd is still due.
                    inBatch = true;
                    completed = true;
                    while (src_.BigLoopMoveNext()) {
                        if (src_.BigLoopDoGrowerHeader()) PrintStrippedTopOfFarm();
                        PrintStrippedDetail();
                        if (src_.BigLoopDoGrowerFooter()) PrintEndOfFarmStripped();
                        if (betweenSites) betweenSites();
                        if (s_.RunState == 0) {
                            // A cancelled run still goes on to CloseOutput: the sites finished so
                            // far are written, but the result is false.
                            completed = false;
                            break;
                        }
                    }
                    // Cleared before the call, so a throw from BigLoopEnd or CloseOutput does not
                    // make the handler end the batch a second time.
                    inBatch = false;
                    src_.BigLoopEnd();
                    if (!CloseOutput()) completed = false;
                }
            }
        }
    } catch (...) {
        ErrorReport(std::string(kTag) + "DoStrippedAllocationOutput");
        completed = false;
        // The lines written so far go out whole; the batch ends as always.
        DropLine();
        Guarded(std::string(kTag) + "DoStrippedAllocationOutput", [&] {
            if (inBatch) src_.BigLoopEnd();
            CloseOutput();
        });
        open_ = false;
    }
    // Reached on success, refusal, cancel and failure alike, so the shared state does not carry
    // this run's mode into the next one.
    s_.Stripped = false;
    s_.RunState = 0;
    return completed;
}

// Opens nothing on disk: it settles the target and sets open_, which CloseOutput requires. The
// file is written at the close.
bool AllocationTextRun::FileOpen() {
    return Guarded(std::string(kTag) + "FileOpen", false, [&] {
        open_ = false;
        if (s_.OutputMode == OutputFile) {
            std::string name = c_.File;
            // The chooser edits a copy of the stored name, so the choices keep theirs. A cancel,
            // an empty name or no chooser refuses the run and leaves fileName_ as it was.
            if (!chooseFile || !chooseFile(c_.Append ? BrowseAppend : BrowseNew, name) || name.empty()) return false;
            fileName_ = name;
        } else if (s_.OutputMode == OutputClipboard) {
            // Emptied at the start, so a run that stops early does not leave older text that could
            // pass for its result.
            if (setClipboard) setClipboard(std::string());
        } else {
            return false;
        }
        open_ = true;
        return true;
    });
}

void AllocationTextRun::WriteOutput(std::string_view text) { text_ += text; }

bool AllocationTextRun::CloseOutput() {
    if (!open_) return false;
    // Cleared before writing: after a failed write, the second call from the run's error handler
    // returns false and does not try again.
    open_ = false;
    if (s_.OutputMode == OutputClipboard) {
        if (setClipboard) setClipboard(text_);
        return true;
    }
    if (s_.OutputMode != OutputFile) return false;
    std::string why;
    // A refused write becomes an error carrying the reason, which the run's handler reports and
    // turns into a false result.
    if (!WriteOrAppendText(NativePath(fileName_), text_, c_.Append, why)) {
        Raise(vberr::PathFileAccess, fileName_ + " cannot be written: " + why);
    }
    return true;
}

void AllocationTextRun::AddField(std::string_view text) {
    // A flag and not line_.empty(), because the first field may itself be empty: "" then "A" with
    // a comma must give ",A".
    if (!firstField_) line_ += s_.Delimiter;
    line_ += text;
    firstField_ = false;
}

// A step that failed part-way leaves no half line behind.
void AllocationTextRun::DropLine() {
    line_.clear();
    firstField_ = true;
}

// A line enters text_ only here, complete with its line end. That is why DropLine can discard a
// failed step's partial line without touching earlier ones.
void AllocationTextRun::EndLine() {
    line_ += "\r\n";
    WriteOutput(line_);
    line_.clear();
    firstField_ = true;
}

void AllocationTextRun::PrintStrippedTopOfFarm() {
    if (!Guarded(std::string(kTag) + "PrintStrippedTopOfFarm", [&] {
            // Runs before the option is tested: the farm's figures must start afresh even when no
            // header line is wanted.
            m_.ResetFarm();
            if (!c_.Option2[5]) return;
            AddField(m_.QuoteText(Caption(50134)));
            // The headings must match the fields of the lines below them. A prediction line has
            // four fields before its date columns, a historical line two, the name and the label.
            if (s_.ReportType == Prediction) {
                AddField(m_.QuoteText(Caption(50150)));
                AddField(m_.QuoteText(Caption(50151)));
                AddField(m_.QuoteText(Caption(50152)));
            } else {
                AddField(m_.QuoteText(Caption(50153)));
            }
            // Heading i belongs to value column i + 1, as values are counted from 1. From day 100
            // in steps of 7 the headings are 100, 107, 114 over columns 1, 2, 3.
            for (int i = 0; i < s_.NColumns; ++i) AddField(m_.FormatDate(s_.FromDate + i * s_.DeltaDate));
            // Four closing headings, in the order the lines end: allocated amount, its efficiency,
            // total amount, its efficiency.
            AddField(m_.QuoteText(Caption(50154) + Caption(50136)));
            AddField(m_.QuoteText(Caption(50154) + Caption(50143)));
            AddField(m_.QuoteText(Caption(50155) + Caption(50136)));
            AddField(m_.QuoteText(Caption(50155) + Caption(50143)));
            EndLine();
        }))
        DropLine();
}

void AllocationTextRun::PrintStrippedDetail() {
    if (!Guarded(std::string(kTag) + "PrintStrippedDetail", [&] {
            const std::string name = src_.SiteName();
            s_.InFarmRows = false;
            // Must precede the allocation, which works on the site loaded here.
            m_.GetSiteInformationAndInitialise();
            if (s_.ReportType == Prediction) {
                m_.AllocatePrediction();
                PredictionLine(name);
                return;
            }
            m_.AllocateHistorical();
            // Rows 0 and 1 form one pair and rows 2 and 3 another. The second argument is the row
            // to divide by, and -1 marks a row that has none.
            if (c_.Option[0]) SiteLine(0, -1, s_.RowCodes[0], name);
            if (c_.Option[1]) SiteLine(1, 0, s_.RowCodes[1], name);
            if (c_.Option[2]) SiteEfficiencyLine(1, 0, Caption(50122) + "(%)", name);
            if (c_.Option[4]) SiteLine(2, -1, s_.RowCodes[2], name);
            if (c_.Option[5]) SiteLine(3, 2, s_.RowCodes[3], name);
            if (c_.Option[6]) SiteEfficiencyLine(3, 2, Caption(50125) + "(%)", name);
        }))
        DropLine();
}

void AllocationTextRun::PrintEndOfFarmStripped() {
    if (!Guarded(std::string(kTag) + "PrintEndOfFarmStripped", [&] {
            // Tells the model that farm rows are being formatted. If this step fails before
            // clearing it, PrintStrippedDetail clears it for the next site.
            s_.InFarmRows = true;
            const std::string name = Caption(50132);
            if (s_.ReportType == Historical) {
                if (c_.Option[0]) FarmLine(0, -1, s_.RowCodes[0], name);
                if (c_.Option[1]) FarmLine(1, 0, s_.RowCodes[1], name);
                if (c_.Option[2]) FarmEfficiencyLine(1, 0, "I%", name);
                if (c_.Option[4]) FarmLine(2, -1, s_.RowCodes[2], name);
                if (c_.Option[5]) FarmLine(3, 2, s_.RowCodes[3], name);
                if (c_.Option[6]) FarmEfficiencyLine(3, 2, "R%", name);
            }
            // Outside the Historical test, so the rate block can follow a prediction as well.
            if (c_.Option[8]) WriteTotalRates();
            s_.InFarmRows = false;
        }))
        DropLine();
}

// Writes name, label, NColumns cells and four closing fields for any kind of row. Fields that do
// not apply are written empty, never left out, so the columns stay in line. An efficiency line
// needs a partner of 0 or more.
void AllocationTextRun::Line(int row, int partner, const std::string& label, const std::string& name, bool farm,
                             bool efficiency) {
    const auto r = static_cast<std::size_t>(row);
    // Keeps -1 from becoming a huge index; the closing fields test partner itself before using p.
    const auto p = static_cast<std::size_t>(std::max(partner, 0));
    const auto& values = farm ? s_.FarmValues : s_.SiteValues;
    const auto& allocated = farm ? s_.FarmAllocated : s_.SiteAllocated;
    const auto& totals = farm ? s_.FarmTotals : s_.SiteTotals;
    const auto value = [&](const Amount& a) {
        return m_.Field(row < DeliveredRain ? m_.FormatValue(a) : m_.FormatRainValue(a));
    };
    const auto cell = [&](std::size_t at, std::size_t column) {
        // A row with fewer columns than the report gives a null amount here instead of a read past
        // its end.
        return column < values[at].size() ? values[at][column] : Amount::Null();
    };
    AddField(m_.QuoteText(name));
    AddField(m_.QuoteText(label));
    for (int i = 1; i <= s_.NColumns; ++i) {
        const auto column = static_cast<std::size_t>(i);
        // Under a "(%)" label an amount would read as a percentage.
        AddField(efficiency ? m_.Field(m_.Efficiency(cell(r, column), cell(p, column))) : value(cell(r, column)));
    }
    AddField(efficiency ? std::string() : value(allocated[r]));
    AddField(partner < 0 ? std::string() : m_.Field(m_.Efficiency(allocated[r], allocated[p])));
    AddField(efficiency ? std::string() : value(totals[r]));
    AddField(partner < 0 ? std::string() : m_.Field(m_.Efficiency(totals[r], totals[p])));
    EndLine();
}

void AllocationTextRun::SiteLine(int row, int partner, const std::string& label, const std::string& name) {
    Line(row, partner, label, name, false);
}

void AllocationTextRun::FarmLine(int row, int partner, const std::string& label, const std::string& name) {
    Line(row, partner, label, name, true);
}

void AllocationTextRun::SiteEfficiencyLine(int row, int partner, const std::string& label, const std::string& name) {
    Line(row, partner, label, name, false, true);
}

void AllocationTextRun::FarmEfficiencyLine(int row, int partner, const std::string& label, const std::string& name) {
    Line(row, partner, label, name, true, true);
}

void AllocationTextRun::PredictionLine(const std::string& name) {
    AddField(m_.QuoteText(name));
    AddField(m_.FormatDate(s_.ScheduleDate));
    AddField(m_.Field(m_.FormatDWU(s_.ScheduleDWU)));
    // The share of the range between refill and full. With Full 200, Refill 120 and CrntAmt 160,
    // Efficiency gets 40 and 80.
    AddField(m_.Field(m_.Efficiency(Amount{s_.CrntAmt - s_.Refill}, Amount{s_.Full - s_.Refill})));
    const auto& delivered = s_.SiteValues[DeliveredIrrigation];
    for (int i = 1; i <= s_.NColumns; ++i) {
        const auto column = static_cast<std::size_t>(i);
        AddField(m_.Field(m_.FormatValue(column < delivered.size() ? delivered[column] : Amount::Null())));
    }
    AddField(m_.Field(m_.FormatValue(s_.SiteAllocated[0])));
    AddField(m_.Field(m_.Efficiency(s_.SiteAllocated[1], s_.SiteAllocated[0])));
    AddField(m_.Field(m_.FormatValue(s_.SiteTotals[0])));
    AddField(m_.Field(m_.Efficiency(s_.SiteTotals[1], s_.SiteTotals[0])));
    EndLine();
}

void AllocationTextRun::WriteTotalRates() {
    // Must come first: the figures printed below are running totals and depend on the order of the
    // steps.
    m_.SortGains();
    AddField(m_.QuoteText("TOTALRATES"));
    EndLine();
    AddField(m_.QuoteText("DATE"));
    AddField(m_.QuoteText("RATE"));
    EndLine();
    double total = 0;
    for (int i = 1; i <= s_.RateStepCount; ++i) {
        const RateStep& step = s_.RateSteps[static_cast<std::size_t>(i)];
        // Each line shows the rate in force after its step, not the step itself. Steps of +5, +3
        // and -5 print 5, 8 and 3.
        total += step.StepSign * step.StepRate;
        AddField(m_.FormatDate(step.StepTime));
        AddField(m_.Field(Format(Variant(total))));
        EndLine();
    }
}

}  // namespace terva::allocation
