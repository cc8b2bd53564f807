// The record loop shared by every destination: first and next record,
// loading a record into the items and variables, group breaks, and the
// despatch of a record once, once per joined lookup row, or once unmatched
// under an outer join.
#include <cstdint>
#include <functional>
#include <optional>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "reports/report_writer.h"
#include "reports/web/map_icons.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// Marks the writer as letting events through for its lifetime.
class EventsGuard {
public:
    explicit EventsGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~EventsGuard() { flag_ = false; }
    EventsGuard(const EventsGuard&) = delete;
    EventsGuard& operator=(const EventsGuard&) = delete;

private:
    bool& flag_;
};

// A grower folder from the farms table names a folder below the local web
// root: no parent steps, no absolute path.
bool IsSafeFolder(std::string_view folder) {
    if (folder.empty() || folder.front() == '/' || folder.front() == '\\' ||
        folder.find(':') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const auto at = folder.find_first_of("/\\", start);
        if (folder.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start) == "..")
            return false;
        if (at == std::string_view::npos) return true;
        start = at + 1;
    }
}

// A break value as its level's format shows it. A name of the format list
// formats a number as a cell of that format does ("1" one place, "AMT" the
// user's amount unit, "LONGTIME" hours and minutes, "IRRTIME" an irrigation
// as a time): read as a Format pattern such a name shows the same letters
// for every value, and no group would ever break. A text that is no number
// has nothing to convert and compares as it stands. Any other format is a
// Format pattern.
std::string BreakText(const std::string& value, const std::string& format) {
    if (format.empty()) return value;
    std::int16_t code = 0;
    const std::string pattern = ValueFormatText(format, false, code);
    if (code == 0) return Format(Variant(value), pattern);
    const std::optional<double> number = ParseLocaleNumber(value);
    if (!number) return value;
    return MyFormatN(Variant(*number), pattern, code, false);
}

}  // namespace

bool ReportWriter::MoveFirst() {
    try {
        run_.PageNumber = 0;
        VQ().AssignText("PAGE", std::to_string(run_.PageNumber));
        if (run_.Recordset) {
            if (run_.Recordset->RecordCount() == 0) return false;
            run_.Recordset->MoveFirst();
            if (run_.Recordset->Bof()) return false;
        } else {
            if (!Seasons().BigLoopMoveFirst()) return false;
            ShowSites(true);
        }
        LoadData();
        return true;
    } catch (...) {
        FormErrorReport("MoveFirst");
        return false;
    }
}

bool ReportWriter::MoveNext() {
    // A click handled while events go through cannot move this run on.
    if (inEvents_) return false;
    try {
        if (run_.Recordset) {
            {
                EventsGuard guard(inEvents_);
                if (const auto& pump = Seasons().WindowHooks().eventPump) pump();
            }
            if (run_.RunError) return false;
            run_.Recordset->MoveNext();
            if (run_.Recordset->Eof()) return false;
            run_.Progress.Value(static_cast<std::int32_t>(run_.Recordset->AbsolutePosition() + 1));
        } else {
            if (run_.RunError) return false;
            // The batch lets the events through itself, once per site.
            EventsGuard guard(inEvents_);
            if (!Seasons().BigLoopMoveNext()) return false;
            ShowSites(false);
        }
        if (run_.RunError) return false;
        LoadData();
        return true;
    } catch (...) {
        FormErrorReport("MoveNext");
        return false;
    }
}

void ReportWriter::ShowSites(bool now) {
    const auto at = std::chrono::steady_clock::now();
    // The web pages' walk starts on the batch itself: its first move shows.
    if (!sitesShowing_) now = true;
    sitesShowing_ = true;
    if (!now && at - sitesShownAt_ < std::chrono::milliseconds(100)) return;
    sitesShownAt_ = at;
    const CSeasons& seasons = Seasons();
    view_->ShowSitesProgress(seasons.BigLoopPosition(), seasons.BigLoopCount(), false, false, 0);
}

void ReportWriter::LoadItemValues() {
    CEvaluate& vq = VQ();
    const bool sqlRun = run_.Recordset != nullptr;
    for (int n = 1; n <= run_.TotalObjects; ++n) {
        ReportItem& it = def_.Item(n);
        if (!it.Active) continue;
        if (sqlRun) {
            if (it.OpCode == 20 || it.OpCode == 22) it.Value = run_.Recordset->Value(it.Source);
            continue;
        }
        switch (it.OpCode) {
            case 20: it.Value = Variant(it.HasSlot ? vq.GetTextVariable(it.Slot) : vq.Expand(it.Source)); break;
            case 21: it.Value = Variant(vq.Expand(it.Source)); break;
            case 22:
                if (it.HasSlot) {
                    // A field without a value (a site not read yet) is
                    // missing, as the screen shows it, not 0.
                    double value = 0;
                    const bool empty = Trim(vq.GetTextVariable(it.Slot)).empty();
                    it.Value = !empty && vq.GetNumericVariable(it.Slot, value) ? Variant(value) : Variant::Null();
                } else {
                    it.Value = Variant(vq.Evaluate(it.Source, false));
                }
                break;
            case 25: it.Value = Variant(vq.Evaluate(vq.FindTextVariable(it.Source), false)); break;
            default: break;
        }
    }
    if (!sqlRun) {
        for (int n = 1; n <= run_.TotalObjects; ++n) {
            const ReportItem& it = def_.Item(n);
            if (it.Active && it.Column >= 1) vq.AssignText("C" + std::to_string(it.Column), Format(it.Value));
        }
    }
}

void ReportWriter::LoadData() {
    FormTrace("LoadData():TotalObjects=" + std::to_string(run_.TotalObjects), TraceStart);
    try {
        LoadItemValues();
        CEvaluate& vq = VQ();
        const bool sqlRun = run_.Recordset != nullptr;

        // An SQL run does not move the batch: its first record is its one
        // grower header.
        const bool growerHeader = sqlRun ? run_.Recordset->AbsolutePosition() <= 0 : Seasons().BigLoopDoGrowerHeader();
        if (growerHeader) {
            CSites& sites = Seasons().Sites();
            run_.PageFolder = sites.Folder();
            if (run_.PageWriter) run_.PageWriter->SetFolder(run_.PageFolder);
            // Without a local web root there is no grower folder to make.
            if (!def_.LocalDataRoot.empty()) {
                const std::string local = WithTrailingSlash(def_.LocalDataRoot) + run_.PageFolder;
                if (!IsSafeFolder(run_.PageFolder)) {
                    FormTrace("grower folder refused: " + run_.PageFolder, TraceError);
                } else if (!PathExists(local) && !CreateLocalDirectoriesIfNotExist(local)) {
                    FormTrace("CreateLocalDirectoriesIfNotExist(" + WithTrailingSlash(def_.LocalDataRoot) +
                                  "):fail:so exit false",
                              TraceError);
                }
            }
            const std::string name = run_.HTMLFileMode == 0 ? vq.Expand("%OWNER1%") : sites.GetFieldS("FarmName");
            // No owner or grower named: the title is the report's name alone,
            // not one that starts with a lone ":".
            if (run_.PageWriter)
                run_.PageWriter->SetHTMLReportTitle(name.empty() ? def_.WebBase : name + ":" + def_.WebBase);
            ++run_.GrowerCount;
            SetLinks();
        }
    } catch (...) {
        FormErrorReport("LoadData");
    }
    FormTrace("/LoadData()", TraceExit);
}

std::string ReportWriter::GrowerFileAddress(int kind) const {
    // A one-file run writes its feeds in the local web root itself.
    const std::string folder = run_.HTMLFileMode == 0 ? std::string() : WithTrailingSlash(run_.PageFolder);
    return ToForwardSlashes(WithTrailingSlash(run_.WebRootURL) + folder + def_.WebBase + OutputFileSuffix(kind));
}

void ReportWriter::SetLinks() {
    using namespace web_output;
    CEvaluate& vq = VQ();
    const auto& out = def_.WebOutput;
    const std::string webLink = out[WebPages] ? XMLLink(WebPages, true) : std::string();
    vq.AssignText("WebLink", webLink);
    const std::string rss = out[Rss] ? GrowerFileAddress(Rss) : std::string();
    const std::string wap = out[Wap] ? GrowerFileAddress(Wap) : std::string();
    const std::string kml = out[GoogleMap] ? GrowerFileAddress(GoogleMap) : std::string();
    // The web page link, then the other outputs, each after a "|".
    std::string links = webLink;
    if (out[Rss]) links += "|" + XMLLink(Rss, true);
    if (out[Wap]) links += "|" + XMLLink(Wap, true);
    if (out[GoogleMap]) links += "|" + XMLLink(Map, true) + "|" + XMLLink(GoogleMap, true);
    vq.AssignText("WebLinks", links);
    vq.AssignText("rssurl", rss);
    vq.AssignText("kmlurl", kml);
    vq.AssignText("wapurl", wap);
}

bool ReportWriter::GroupBreak(int level) {
    try {
        BreakLevel& b = run_.Breaks.at(static_cast<std::size_t>(level));
        if (!b.BreakOnChange) return false;
        const std::string value = BreakText(VQ().FindTextVariable(b.SortField), b.BreakFormat);
        const bool changed = b.LastValue.IsNull() || b.LastValue.ToText() != value;
        if (changed && level == 1) run_.Breaks[2].LastValue = Variant::Null();
        b.LastValue = Variant(value);
        return changed;
    } catch (...) {
        FormErrorReport("GroupBreak");
        return false;
    }
}

void ReportWriter::ForEachJoinedRow(const std::function<void()>& output) {
    if (def_.JoinLookup != 1 || !run_.LookupTable) {
        FormTrace("no lookup, so just do 1 record", TraceDetail1);
        output();
        return;
    }
    bool found = false;
    CLookupText& lookup = *run_.LookupTable;
    lookup.TopOfLookup();
    std::string message;
    while (!run_.RunError && lookup.FindJoinRecord(message)) {
        FormTrace("FindJoin():ok:" + message, TraceDetail1);
        // Items that name the row's columns take this row's values.
        LoadItemValues();
        output();
        found = true;
    }
    if (!found && def_.OuterJoin) {
        FormTrace("OuterJoin, no output so far, so output once", TraceDetail1);
        LoadItemValues();
        output();
    }
}

void ReportWriter::DoDespatch(int which) {
    try {
        FormTrace("DoDespatch():which=" + std::to_string(which), TraceDetail1);
        ForEachJoinedRow([this, which] { DoDetail(which); });
    } catch (...) {
        FormErrorReport("DoDespatch");
    }
}

void ReportWriter::DoDetail(int which) {
    try {
        FormTrace("DoDetail():which=" + std::to_string(which) + ":ColumnCount=" + std::to_string(run_.ColumnCount),
                  TraceDetail1);
        if (which == 0) {
            if (run_.ColumnCount > 0) OutputGDISectionIfSpace(report_section::Columns);
            if (!StopOutput()) OutputGDISectionIfSpace(report_section::Detail);
        } else if (which == 1) {
            DoHTMLSection(run_.ColumnCount > 0 ? report_section::Columns : report_section::Detail);
            if (run_.IconItem >= 1) {
                InitialiseTempPicture(run_.IconItem);
                PlotGauge(run_.IconItem, 2, 0);
                FormTrace("--call HandleWebImage()", TraceDetail1);
                HandleWebImage(run_.IconItem);
            }
        }
        FormTrace("/DoDetail()", TraceDetail1);
    } catch (...) {
        FormErrorReport("DoDetail");
    }
}

std::string ReportWriter::OutputFileSuffix(int kind) const {
    const bool login = def_.RequireLogin != 0;
    switch (kind) {
        case web_output::WebPages: return login ? ".php" : ".htm";
        case web_output::Rss: return ".rss";
        case web_output::Wap: return ".wml";
        case web_output::GoogleMap: return ".kml";
        case web_output::Map: return login ? "_map.php" : "_map.htm";
        default: return {};
    }
}

std::string ReportWriter::LinkIconSource(int kind, bool absolute) const {
    const std::string prefix = absolute ? run_.WebRootURL : run_.HTMLFileMode == 1 ? "../" : "";
    // Every icon sits in the web root, and an absolute link's icon must load
    // where the link goes: in a mail as much as in a grower's folder.
    std::string image;
    if (kind == web_output::Rss) image = map_icons::kFeedIconName;
    if (kind == web_output::GoogleMap || kind == web_output::Map) image = map_icons::kEarthLogoName;
    return image.empty() ? std::string() : prefix + image;
}

std::string ReportWriter::LinkIcon(int kind, bool absolute) const {
    const std::string source = LinkIconSource(kind, absolute);
    return source.empty() ? std::string() : "<img src=" + Quote(source) + " border=\"0\">";
}

std::string ReportWriter::XMLLink(int kind, bool absolute) {
    std::string prefix;
    if (absolute || kind == web_output::Rss || kind == web_output::GoogleMap) {
        prefix = run_.WebRootURL;
        if (run_.HTMLFileMode == 1) prefix += ToForwardSlashes(WithTrailingSlash(run_.PageFolder));
    }
    const std::string target = Quote(URLEncode(prefix + def_.WebBase + OutputFileSuffix(kind)));
    std::string title;
    std::string text;
    switch (kind) {
        case web_output::WebPages:
            title = def_.WebBase + " full details";
            text = "web";
            break;
        case web_output::Rss:
            title = "subscribe to RSS feed";
            text = "RSS";
            break;
        case web_output::Wap:
            title = "Formatted for early mobile phones";
            text = "WAP";
            break;
        case web_output::GoogleMap:
            title = "URL link for Google Earth (kml)";
            text = "Earth";
            break;
        case web_output::Map:
            title = "Output on Google Maps";
            text = "Map";
            break;
        default: break;
    }
    return "<a href=" + target + " title=" + Quote(XMLEscape(title)) + " >" + LinkIcon(kind, absolute) + text + "</a>";
}

}  // namespace terva
