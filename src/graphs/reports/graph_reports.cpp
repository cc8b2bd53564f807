/*
 * Loads the graph reports once on demand, finds them by name or Number, fills list controls with
 * their names and writes changed files back. Look-ups and name lists go through LoadReports first,
 * so callers need no separate load step; ReportNameOfNumber and ItemDescription read the lists as
 * they stand. The operation codes come from a bound source when it has a table to give, otherwise
 * from a fallback that knows numbers alone. Errors caught here go to GraphReportsErrorReport and
 * come back as false or as no result, not as exceptions.
 */
#include "graphs/reports/graph_reports.h"

#include <memory>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "options/system_options.h"
#include "runtime/controls/list_routines.h"
#include "runtime/files/file_numbers.h"

namespace terva {

namespace {

// Codes by number only: what the reports know before the layouts' table is
// bound.
class NumberedOpCodes : public IReportOpCodes {
public:
    // Halves round to the even neighbour, so "2.5" gives 2 and "3.5" gives 4. The range is tested
    // before the cast because a value such as 40000 does not fit 16 bits; it gives 0, without a
    // trace line.
    std::int16_t GetOpCode(std::string_view text, std::string_view caller) override {
        if (const std::optional<double> number = ParseLocaleNumber(text)) {
            const double code = RoundHalfEven(*number);
            return code >= -32768 && code <= 32767 ? static_cast<std::int16_t>(code) : std::int16_t{0};
        }
        // "TYPE" gives 0 like an unknown name, but is expected and so leaves no trace line.
        if (!EqualNoCase(text, "TYPE")) {
            TraceLine("OpCode:|" + std::string(text) + "| not found: " + std::string(caller));
        }
        return 0;
    }
    // With no names to offer, 22 comes back as "22" and 0 as "No-Op:0".
    std::string PublicOpCode(int code) override {
        return code >= 1 && code <= 100 ? std::to_string(code) : "No-Op:" + std::to_string(code);
    }
};

// The static inside the function is built at first use, so binding works even from another file's
// static initialiser.
std::function<IReportOpCodes*()>& OpCodeSource() {
    static std::function<IReportOpCodes*()> source;
    return source;
}

// The scope of report names: the current site's, farm's and crop's records.
constexpr int kReportNameScope = 17;

}  // namespace

IReportOpCodes& ReportOpCodes() {
    if (OpCodeSource()) {
        // The source is asked at each call and may answer null while its table is not ready; the
        // numbered codes then stand in, so the returned reference is valid either way.
        if (IReportOpCodes* codes = OpCodeSource()()) return *codes;
    }
    static NumberedOpCodes numbered;
    return numbered;
}

void BindReportOpCodes(std::function<IReportOpCodes*()> source) { OpCodeSource() = std::move(source); }

bool GraphReportsErrorReport(std::string_view procedure) {
    return ErrorReport("CGraphReports:" + std::string(procedure));
}

// Each list starts with its position 0 filled, since the counts are size() - 1: an empty list
// would count as -1.
CGraphReports::CGraphReports() : Reports(1), Items(1), Files(1) { Reports[0].Name = "None"; }

CGraphReports& GReports() { return Program().Object<CGraphReports>(); }

// loaded_ is set as the last step, so a failed or interrupted load is tried again at the next
// call.
bool CGraphReports::LoadReports() {
    if (loaded_) return true;
    try {
        Items.assign(1, GraphReportItem{});
        Items.reserve(101);
        Reports.assign(1, GraphReportEntry{"None", 0, 0});
        Reports.reserve(21);
        const std::string mainFile = SystemOptions().FullGraphReportsFile();
        if (!LoadGraphReportFile(mainFile)) return false;
        LoadGPTFiles(mainFile);
        loaded_ = true;
        return true;
    } catch (...) {
        GraphReportsErrorReport("LoadGraphReports");
        return false;
    }
}

// Nothing is read or cleared here: the old lists stay readable until the next LoadReports, which
// replaces reports and items, unsaved edits included.
void CGraphReports::ReLoadReports() {
    TraceLine(std::string("ReLoadReports():fi_GraphReportsLoaded(was)=") + TrueFalse(loaded_));
    loaded_ = false;
}

bool CGraphReports::SaveFilesIfDirty() { return dirty_ ? SaveGraphReportFiles() : true; }

// Files after the first failure are not attempted and keep their Dirty mark.
bool CGraphReports::SaveGraphReportFiles() {
    for (int f = 1; f <= FileCount(); ++f) {
        if (!Files[static_cast<std::size_t>(f)].Dirty) continue;
        if (!SaveGraphReportFile(f)) return false;
    }
    return true;
}

bool CGraphReports::GetReportNumber(std::string_view name, std::int16_t& number) {
    return FindReportNumber(name, number, true);
}

bool CGraphReports::FindReportNumberQuietly(std::string_view name, std::int16_t& number) {
    return FindReportNumber(name, number, false);
}

// On false, number is left as the caller had it. "None" is refused before any file is read. With
// duplicate names the first in list order wins, and the result is the report's Number, not its
// position.
bool CGraphReports::FindReportNumber(std::string_view name, std::int16_t& number, bool tell) {
    try {
        if (EqualNoCase(name, "none")) return false;
        if (!LoadReports()) return false;
        if (name.empty()) return false;
        CEvaluate& vq = VQ();
        // Expansion depends on the evaluator's shared scope, so the caller's scope is put back
        // straight after it.
        const int scope = vq.Scope();
        vq.SetScope(kReportNameScope, "CGraphReports.GetReportNumber(" + std::string(name) + ")");
        const std::string expanded = vq.Expand(name);
        vq.SetScope(scope, "CGraphReports.GetReportNumber");
        for (int r = 1; r <= ReportCount(); ++r) {
            const GraphReportEntry& report = Reports[static_cast<std::size_t>(r)];
            if (EqualNoCase(report.Name, expanded)) {
                number = report.Number;
                return true;
            }
        }
        if (!tell) return false;
        std::string message = "Cannot find report: '" + expanded + "'";
        if (expanded != name) message += " (expanded from: '" + std::string(name) + "')";
        ShowAndTrace(message, true, true);
        return false;
    } catch (...) {
        GraphReportsErrorReport("GetReportNumber: " + std::string(name));
        return false;
    }
}

void CGraphReports::LoadNames(IListControl& control, int flag) {
    try {
        if (!LoadReports()) return;
        // The text is taken before Clear so that the user's choice can be set again once the list
        // is refilled.
        const std::string kept = control.Text();
        control.SetBackColor(StandardBackColour);
        control.Clear();
        if (flag == 0) control.AddItem("None");
        if (flag == 0 || flag == 1) {
            for (const char* placeholder : {"%SiteReport%", "%FarmReport%", "%CropReport%"})
                control.AddItem(placeholder);
        }
        for (int r = 1; r <= ReportCount(); ++r) {
            const GraphReportEntry& report = Reports[static_cast<std::size_t>(r)];
            // The item data carries the report's Number, which identifies it whatever its row;
            // "None" and the placeholders get none set here.
            control.SetItemData(control.AddItem(report.Name), report.Number);
        }
        Set_TextValue(control, kept);
    } catch (...) {
        GraphReportsErrorReport("LoadNames");
    }
}

// The search starts at position 0, so Number 0 gives "None".
std::string CGraphReports::ReportNameOfNumber(int number) const {
    for (int r = 0; r <= ReportCount(); ++r) {
        if (Reports[static_cast<std::size_t>(r)].Number == number) return Reports[static_cast<std::size_t>(r)].Name;
    }
    return "not known:GroupID=" + std::to_string(number);
}

std::string CGraphReports::ItemDescription(int position) const {
    std::string text = "Item=" + std::to_string(position);
    if (position < 1 || position > ItemCount()) return text;
    const GraphReportItem& item = Items[static_cast<std::size_t>(position)];
    return text + " :report=" + ReportNameOfNumber(item.ReportID) + " :" + std::to_string(item.FileReportNumber) + "~" +
           SingleText(item.ItemNumber) + "~" + ReportOpCodes().PublicOpCode(item.Opcode) + "[" +
           std::to_string(item.Opcode) + "]~ " + item.Source;
}

void CGraphReports::ItemTrace(int fileNumber, int position, int level, std::string_view text) {
    try {
        const GraphReportItem& item = Items.at(static_cast<std::size_t>(position));
        // A level of 2 prints "2------:"; a negative level gets no dashes, as the cast to an
        // unsigned size would turn it into a huge length.
        const int dashes = level > 0 ? 3 * level : 0;
        PrintLine(fileNumber, std::to_string(level) + std::string(static_cast<std::size_t>(dashes), '-') + ":" +
                                  ReportOpCodes().PublicOpCode(item.Opcode) + " :" +
                                  std::to_string(item.FileReportNumber) + "~" + SingleText(item.ItemNumber) + " :" +
                                  std::string(text));
    } catch (...) {
        GraphReportsErrorReport("ItemTrace()item=" + std::to_string(position) + " :" + std::string(text));
    }
}

}  // namespace terva
