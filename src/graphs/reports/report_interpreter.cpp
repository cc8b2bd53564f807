// Running a graph report: the items of the report in their order, with
// If/ElseIf/Else/EndIf and Select/Case/Else/EndSelect blocks and includes.
#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "draw/canvas/canvas.h"
#include "draw/canvas/picture_files.h"
#include "formulas/evaluate.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/report_run_state.h"
#include "graphs/reports/report_site.h"
#include "layouts/field_lists.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/files/file_numbers.h"

namespace terva {

namespace {

// Runs a named graph report by walking its items in order and keeping a stack of If and Select
// levels that decides which items reach ProcessItem. PublicProcessReport resets the run state,
// prepares the report and the reports it includes, saves the list id and options, and then calls
// PrivateProcessReport, which an include item also enters from inside a run. Preparation has to
// come first, because ProcessItem reads the flags and slots that InitialiseObject stores in each
// item. The state in Run() is shared by a report and its includes, so block levels carry on from
// the including report, while the depth counters end reports that include each other.
constexpr std::int16_t gop_BeginIF = 2;
constexpr std::int16_t gop_BeginElseIF = 3;
constexpr std::int16_t gop_Else = 4;
constexpr std::int16_t gop_EndIF = 5;
constexpr std::int16_t gop_Select = 6;
constexpr std::int16_t gop_Case = 7;
constexpr std::int16_t gop_EndSelect = 8;
constexpr std::int16_t gop_PlotWhichRows = 16;
constexpr std::int16_t gop_VariableText = 20;
constexpr std::int16_t gop_Value = 22;
constexpr std::int16_t gop_Include = 28;

// Preparation and run both set this scope before any slot is looked up or formula evaluated.
constexpr int kReportScope = 49;

void Trace(std::string_view text, int lineType = 4) { ProcedureTraceL(4, "CGraphReports", lineType, text); }

// The text a Select compares against: the variable's text, or the source.
std::string SelectTextOf(const std::string& source) {
    std::string text = VQ().FindTextVariable(source);
    return text.empty() ? source : text;
}

// Takes the Case source as a comma list and returns true at the first part that matches. A part
// that starts with < or > is appended to the select text and evaluated: with select text 5 and
// source "<3,>4", "5<3" gives 0 and "5>4" gives a match. A plain part is compared as text, without
// regard to case.
bool CaseMatches(const std::string& selectText, const std::string& source) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = source.find(',', start);
        const std::string part = source.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::string trimmed = Trim(part);
        // An empty part adds nothing to the select text, so the select text itself is evaluated
        // and any non-zero value counts as a match.
        if (trimmed.empty() || trimmed[0] == '<' || trimmed[0] == '>') {
            if (VQ().Evaluate(selectText + part, true) != 0) return true;
        } else if (EqualNoCase(part, selectText)) {
            return true;
        }
        if (comma == std::string::npos) return false;
        start = comma + 1;
    }
}

}  // namespace

// Level 0 stands for items outside every block, so it must start active or such items would be
// skipped.
ReportRunHolder::ReportRunHolder() : state(std::make_unique<ReportRunState>()) { state->IFActive[0] = true; }
// Defined here because unique_ptr needs the complete ReportRunState to delete it.
ReportRunHolder::~ReportRunHolder() = default;

ReportRunState& CGraphReports::Run() { return *run_.state; }

// Looks the graph up on first use and then keeps its canvas in the run state. The result is null
// while the current site has no graph, so callers must test it. PublicProcessReport sets both
// pointers afresh for each run.
CCanvas* CGraphReports::RunCanvas() {
    ReportRunState& run = Run();
    if (!run.Canvas) {
        run.Graph = ReportSite().Graph();
        run.Canvas = run.Graph ? &run.Graph->C() : nullptr;
    }
    return run.Canvas;
}

bool CGraphReports::ReportRunStarted() const { return run_.state->ReportRunStarted; }
int CGraphReports::IFLevel() const { return run_.state->IFLevel; }
bool CGraphReports::CopyCommentAfterRun() const { return run_.state->CopyCommentAfterRun; }

// Spaces become underscores before the name is made a file name, so "Soil Water" gives a leaf of
// "Soil_Water_level.txt".
std::string CGraphReports::LevelFileName(std::string_view report) {
    std::string name(report);
    std::replace(name.begin(), name.end(), ' ', '_');
    // A shared report's name must not place the file outside the program folder.
    return FolderByKind(FolderProgram) + "/" + SafeLeafName(name) + "_level.txt";
}

bool CGraphReports::PublicProcessReport(std::string_view name) {
    Trace("PublicProcessReport():ReportName=" + std::string(name), 1);
    ReportRunState& run = Run();
    bool result = false;
    try {
        if (!LoadReports()) return false;
        std::int16_t id = 0;
        if (!GetReportNumber(name, id)) return false;
        // From here the state of an earlier run is wiped: a level or Unbalanced flag left by a
        // report that broke off would otherwise decide which items of this one are drawn.
        run.LastReportName = name;
        run.ReRunAllowed = false;
        run.CopyCommentAfterRun = false;
        run.IFLevel = 0;
        run.IFActive[0] = true;
        run.Unbalanced = false;
        run.IncludeDepth = 0;
        // Preparation also goes through the included reports, since PrivateProcessReport does not
        // prepare the items it runs.
        InitialiseReportObjects(id);
        run.Graph = ReportSite().Graph();
        if (!run.Graph) Raise(vberr::InvalidCall, "No graph for the current site");
        run.Graph->SetGraphUserMode(false);
        run.Canvas = &run.Graph->C();
        // Must be read before the report options are cleared and the items run, as a
        // gop_PlotWhichRows item can change the list. A gop_RestoreOptions item uses the same
        // saved id in mid-report.
        run.SavedListID = GOptions().ListID();
        GOptions().ClearReportOptions();
        result = PrivateProcessReport(name);
        GOptions().SetListID(run.SavedListID);
        GOptions().RestoreReportOptions();
        // A comment item merely raises this flag while it is drawn; the copying waits until the
        // run is over and the options are back.
        if (run.CopyCommentAfterRun) {
            Trace("call Seasons.Sites.CopyCommentToReadings()");
            ReportSite().CopyCommentToReadings();
        }
        Trace("/PublicProcessReport()", 2);
        return result;
    } catch (...) {
        GraphReportsErrorReport("PublicProcessReport:" + std::string(name));
        GOptions().SetListID(run.SavedListID);
        GOptions().RestoreReportOptions();
        return false;
    }
}

// Runs the items of one report, whether it was asked for by name or included. An unknown name
// returns true, so a missing include does not stop the report around it. An exception gives false.
// IFLevel is not reset here, because an included report starts at the level of its include item.
bool CGraphReports::PrivateProcessReport(std::string_view name) {
    Trace("PrivateProcessReport():ReportName=" + std::string(name), 1);
    ReportRunState& run = Run();
    int levelFile = 0;
    // Declared outside the try so that the handler can name the item that was being run.
    int position = 0;
    // An included report draws with the same objects.
    RunCanvas();
    try {
        const bool writeLevels = SystemOptions().ReloadStuff("CGraphReports.PrivateProcessReport");
        std::int16_t id = 0;
        if (!GetReportNumber(name, id)) {
            Trace("/PrivateProcessReport()", 2);
            return true;
        }
        if (!run.Canvas) Raise(vberr::InvalidCall, "No graph for the current site");
        CEvaluate& vq = VQ();
        vq.SetScope(kReportScope, "CGraphReports.PrivateProcessReport(" + std::string(name) + ")");
        vq.SetCurrentDate(ReportSite().CurrentDate());
        run.ReportRunStarted = true;
        CCanvas& canvas = *run.Canvas;
        canvas.SetScaleModePercent();
        canvas.SetBorder(0, 0, 1);
        canvas.SetFillColor(65535);
        if (writeLevels) {
            // The level file is an aid for checking blocks, so failing to open it must not fail
            // the report. From here on, a levelFile of 0 means that no level lines are written.
            try {
                levelFile = FreeFileNumber();
                OpenFileNumber(levelFile, LevelFileName(name), FileNumberMode::Output);
                PrintLine(levelFile, "Report: " + std::string(name) +
                                         " : check BeginIf/ElseIf/Else/EndIf and Select/Case/Else/EndSelect");
            } catch (...) {
                // The run goes on without level lines.
                TraceLine("PrivateProcessReport():level file not written: " + LevelFileName(name));
                levelFile = 0;
            }
        }
        // ItemCount() is asked again on every pass because an included run may load items. For the
        // same reason the item reference is not used once ProcessItem has been called; the later
        // steps go by position.
        for (position = 1; position <= ItemCount(); ++position) {
            GraphReportItem& item = Items[static_cast<std::size_t>(position)];
            if (item.ReportID != id) {
                // Relies on items being stored in ascending ReportID. With ids 1, 1, 2, 2, 3,
                // report 2 passes over the first two, runs the next two and leaves at the 3.
                if (item.ReportID > id) break;
                continue;
            }
            std::string notes;
            auto note = [&notes](const std::string& text) { notes += notes.empty() ? text : ":" + text; };
            // The level before the item takes effect, for the trace line. An end item lowers it by
            // one, so a BeginIF met at level 0 and its EndIF met at level 1 are both traced with
            // 0.
            int startLevel = run.IFLevel;
            bool stop = false;
            // Block items are handled even where drawing is switched off, otherwise the level
            // count would drift across a skipped part. The remaining items go to the default
            // branch, which asks whether the current level is active.
            switch (item.Opcode) {
                case gop_BeginIF:
                case gop_BeginElseIF: {
                    Trace("BeginIF, gop_BeginElseIF" + ReportOpCodes().PublicOpCode(item.Opcode) +
                          ": Source = " + item.Source);
                    if (item.Opcode == gop_BeginIF) {
                        ++run.IFLevel;
                        note("increment level=" + std::to_string(run.IFLevel));
                        if (run.IFLevel > ReportRunState::kMaxIfLevel) {
                            note("level " + std::to_string(run.IFLevel) + " > " +
                                 std::to_string(ReportRunState::kMaxIfLevel));
                            run.Unbalanced = true;
                            // The level indexes the arrays in the run state, so it is held at the
                            // maximum. Unbalanced remembers that this happened.
                            run.IFLevel = ReportRunState::kMaxIfLevel;
                            TraceLine("fi_IFLevel > " + std::to_string(ReportRunState::kMaxIfLevel) + " :" +
                                      ItemDescription(position));
                        }
                        // IFNotDone stays true until a branch of this block is taken, and a later
                        // Else reads it.
                        run.IFNotDone[static_cast<std::size_t>(run.IFLevel)] = true;
                    }
                    const auto level = static_cast<std::size_t>(run.IFLevel);
                    run.IFActive[level] = VQ().Evaluate(item.Source, true) != 0;
                    if (run.IFActive[level]) run.IFNotDone[level] = false;
                    break;
                }
                case gop_Else: {
                    const auto level = static_cast<std::size_t>(run.IFLevel);
                    // After a BeginIF that came out false, IFNotDone is still true and the Else
                    // items run; after one that came out true it is false and they are skipped.
                    run.IFActive[level] = run.IFNotDone[level];
                    break;
                }
                case gop_EndIF:
                case gop_EndSelect:
                    // If and Select blocks share one level counter, so either end item closes the
                    // innermost level.
                    --run.IFLevel;
                    --startLevel;
                    note("decrement level=" + std::to_string(run.IFLevel));
                    if (run.IFLevel < 0) {
                        run.Unbalanced = true;
                        note("Unbalanced level=" + std::to_string(run.IFLevel));
                        TraceLine("Unbalanced IF:fi_IFLevel=" + std::to_string(run.IFLevel) + " :" +
                                  ItemDescription(position));
                        // A surplus end item would take the level to -1, which as an array index
                        // lies far out of range, so the run goes on at level 0.
                        run.IFLevel = 0;
                    }
                    break;
                case gop_Select: {
                    ++run.IFLevel;
                    note("increment level=" + std::to_string(run.IFLevel));
                    if (run.IFLevel > ReportRunState::kMaxIfLevel) {
                        run.Unbalanced = true;
                        note("level too high=" + std::to_string(run.IFLevel));
                        TraceLine("IFLevel > fi_MaxIfLevel:fi_IFLevel=" + std::to_string(run.IFLevel) + " :" +
                                  ItemDescription(position));
                        run.IFLevel = ReportRunState::kMaxIfLevel;
                    }
                    const auto level = static_cast<std::size_t>(run.IFLevel);
                    run.IFNotDone[level] = true;
                    // No Case has matched yet, so items placed between the Select and its first
                    // Case are skipped.
                    run.IFActive[level] = false;
                    // The text is fixed when the Select runs. An item inside the block that
                    // changes the variable does not alter what the later Cases compare with.
                    run.SelectText[level] = SelectTextOf(item.Source);
                    break;
                }
                case gop_Case: {
                    const auto level = static_cast<std::size_t>(run.IFLevel);
                    // Each Case first switches off the items of the one before it. With select
                    // text 2, Case "1" leaves the level off, Case "1,2" turns it on, Case "3"
                    // turns it off again, and a following Else stays off because IFNotDone is
                    // already false.
                    run.IFActive[level] = false;
                    if (CaseMatches(run.SelectText[level], item.Source)) {
                        run.IFActive[level] = true;
                        run.IFNotDone[level] = false;
                    }
                    break;
                }
                default:
                    if (run.IFActive[static_cast<std::size_t>(run.IFLevel)]) {
                        Trace("call ProcessItem(" + std::to_string(position) + ")");
                        if (ProcessItem(position)) {
                            note("output");
                        } else {
                            TraceLine("ProcessItem():fail:" + ItemDescription(position));
                            // A failed item ends this report's loop, but the closing steps below
                            // still run and the method returns true.
                            stop = true;
                        }
                    } else {
                        note("skipped");
                    }
                    break;
            }
            if (levelFile != 0) ItemTrace(levelFile, position, startLevel, notes);
            if (stop) break;
        }
        if (levelFile != 0) {
            // The level alone is not enough: a surplus end item is put back to 0 and would look
            // balanced without the flag.
            const bool balanced = run.IFLevel == 0 && !run.Unbalanced;
            PrintLine(levelFile,
                      "Final level=" + std::to_string(run.IFLevel) + (balanced ? " so all ok" : " - not balanced"));
            PrintLine(levelFile, "");
            CloseFileNumber(levelFile);
        }
        // Leaves the canvas out of percent scale, which is why IncludeReport has to set percent
        // again for the items that follow an include.
        canvas.SetScaleModeProblem();
        Trace("/PrivateProcessReport()", 2);
        return true;
    } catch (...) {
        CloseFileNumber(levelFile);
        GraphReportsErrorReport("PrivateProcessReport():" + std::string(name) +
                                " :IFlevel=" + std::to_string(run.IFLevel) + " :" + ItemDescription(position));
        return false;
    }
}

// Repeats the last report if ReRunAllowed is set. PublicProcessReport clears that flag once it has
// found the report, so a further repeat needs it set again, as InitialiseAllObjects may do.
bool CGraphReports::ReProcessReport(std::int16_t) {
    ReportRunState& run = Run();
    if (!run.ReRunAllowed) return false;
    run.ReRunning = true;
    // A copy, because PublicProcessReport takes a view of the name and assigns it to
    // LastReportName itself.
    const std::string name = run.LastReportName;
    const bool result = PublicProcessReport(name);
    run.ReRunning = false;
    return result;
}

// Prepares the items of one report and, by calling itself, those of the reports it includes.
// Includes inside blocks that later turn out to be skipped are prepared too, as no condition is
// evaluated here. The recursion moves currentItem_, so its old value is put back at the end.
void CGraphReports::InitialiseReportObjects(std::int16_t reportID) {
    ReportRunState& run = Run();
    const int saved = currentItem_;
    // Reports that include each other would prepare without end.
    if (run.InitialiseDepth >= kMaxIncludeDepth) return;
    ++run.InitialiseDepth;
    try {
        VQ().SetScope(kReportScope, "CGraphReprots.InitialiseReportObjects(" + std::to_string(reportID) + ")");
        for (int i = 1; i <= ItemCount(); ++i) {
            const GraphReportItem& item = Items[static_cast<std::size_t>(i)];
            // Passes over other reports' items without leaving the loop, so this scan does not
            // depend on the order of the ids.
            if (item.ReportID != reportID) continue;
            currentItem_ = i;
            InitialiseObject(i);
            if (item.Opcode != gop_Include) continue;
            // Quietly: the include item itself reports a missing report when it runs.
            std::int16_t included = 0;
            if (FindReportNumberQuietly(item.Source, included)) InitialiseReportObjects(included);
        }
    } catch (...) {
        GraphReportsErrorReport("InitialiseReportObjects:ReportID=" + std::to_string(reportID));
    }
    --run.InitialiseDepth;
    currentItem_ = saved;
}

// Prepares the items of every report in one pass. An exception ends the pass, leaving the items
// after it unprepared and ReRunAllowed as it was.
void CGraphReports::InitialiseAllObjects() {
    const int saved = currentItem_;
    try {
        VQ().SetScope(kReportScope, "CGraphReports.InitialiseAllObjects()");
        for (int i = 1; i <= ItemCount(); ++i) {
            currentItem_ = i;
            InitialiseObject(i);
        }
        Run().ReRunAllowed = VQ().HasScope(32);
    } catch (...) {
        GraphReportsErrorReport("InitialiseAllObjects");
    }
    currentItem_ = saved;
}

// Turns the stored texts of an item into the flags that drawing reads. Options holds one character
// per setting, counted from 1, whose value is its character code minus 71; a missing position
// counts as 0. With the codes 72, 71 the item is boxed (1), not bold (0), and shows no units
// because position 3 is absent.
void CGraphReports::InitialiseObject(int position) {
    GraphReportItem& item = Items.at(static_cast<std::size_t>(position));
    auto option = [&item](int n) {
        return n <= static_cast<int>(item.Options.size())
                   ? static_cast<int>(static_cast<unsigned char>(item.Options[static_cast<std::size_t>(n - 1)])) - 71
                   : 0;
    };
    item.Bold = option(2) != 0;
    item.Boxed = option(1) != 0;
    item.ShowUnits = option(3) != 0;
    item.RedNegative = static_cast<std::int16_t>(option(4));
    item.HasSlot = false;
    // The list's name is replaced by its id as text, so later calls to FieldListID, here or in
    // SetReportOptions, are given the id.
    if (item.Opcode == gop_PlotWhichRows) item.Alias = std::to_string(FieldListID(item.Alias));
    if (item.Opcode == gop_VariableText || item.Opcode == gop_Value) {
        // Records that the source names a variable, not where it is; ItemText looks the slot up
        // again when it draws.
        const VarRef slot = VQ().GetSlot(item.Source);
        item.VariableSlot = slot.Found() ? 1 : 0;
        item.HasSlot = slot.Found();
    }
    // Matches the word anywhere in the source, in upper or lower case. ItemText acts on the flag
    // for variable texts.
    item.IsComment = FindNoCase(item.Source, "COMMENT") != std::string::npos;
}

}  // namespace terva
