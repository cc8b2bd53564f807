// The forecast configuration report and the short download check of the
// forecast window. Download methods carry the user's keys: neither the
// report nor the trace ever shows one.
#include <algorithm>
#include <cctype>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/replace_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "forecast/forecast.h"
#include "forecast/forecast_internal.h"
#include "forecast/forecast_io.h"

namespace terva {

using namespace forecast_detail;

namespace {

constexpr std::string_view kHidden = "****";

bool EndsValue(char c) {
    return c == '&' || c == ' ' || c == '\t' || c == ',' || c == ';' || c == '|' || c == ')' || c == '\r' ||
           c == '\n' || c == '"' || c == '\'' || c == '~' || c == '/';
}

// Values of query parameters that name a key or password, and the user and
// password before the host of an address.
std::string HideAddressSecrets(std::string text) {
    for (const std::string_view name : {"key=", "appid=", "token=", "password=", "secret=", "pwd="}) {
        std::size_t from = 0;
        for (;;) {
            const std::string lower = LowerAscii(text);
            const std::size_t at = lower.find(name, from);
            if (at == std::string::npos) break;
            const std::size_t value = at + name.size();
            std::size_t end = value;
            while (end < text.size() && !EndsValue(text[end])) ++end;
            if (end > value) text.replace(value, end - value, kHidden);
            from = value + (end > value ? kHidden.size() : 0);
        }
    }
    std::size_t from = 0;
    for (;;) {
        const std::size_t scheme = text.find("://", from);
        if (scheme == std::string::npos) break;
        const std::size_t host = scheme + 3;
        std::size_t end = host;
        while (end < text.size() && !EndsValue(text[end]) && text[end] != '@') ++end;
        if (end < text.size() && text[end] == '@' && end > host) {
            text.replace(host, end - host, kHidden);
            end = host + kHidden.size();
        }
        from = end;
    }
    return text;
}

}  // namespace

std::string CForecast::HideKeys(std::string text) const {
    for (std::size_t m = 1; m < methods_.size(); ++m) {
        const std::string& key = methods_[m].APIKey;
        // A key of a character or two is no secret, and hiding it would
        // hide every such character of the report.
        if (key.size() < 4) continue;
        text = ReplaceAll(text, key, kHidden);
    }
    return HideAddressSecrets(std::move(text));
}

std::string CForecast::UsedText(int ai_Used) const {
    if (ai_Used == 1) return "-";
    return ai_Used >= 0 && static_cast<std::size_t>(ai_Used) < used_.size() ? used_[ai_Used].Name : std::string();
}

std::string CForecast::AssociatedText(std::int32_t al_LocationID, std::int32_t al_ScenarioID) const {
    const int l = FindLocationIndex(al_LocationID);
    const int s = l > 0 ? FindScenarioIndex(l, al_ScenarioID) : 0;
    if (l <= 0 || s <= 0) return "no associated";
    const ScenarioRecord& r = locations_[l].Scenarios[s];
    std::string text = locations_[l].Name + " :" + types_[FindTypeIndex(r.Type)].Name;
    if (r.Used != 1) text += "[" + used_[FindUsedIndex(r.Used)].Name + "]";
    return text + ":" + r.File + " :Col" + std::to_string(r.ValueColumn);
}

void CForecast::DoReportScenario(std::string& out, int ai_Count, int ai_Location, int ai_Scenario) {
    for (;;) {
        try {
            std::string file, status;
            if (weatherDownloads_) weatherDownloads_->FileDownloadStatus(ai_Location, ai_Scenario, file, status);
            const std::string& d = reportDelimiter_;
            out += reportIndent_ + std::to_string(ai_Count) + d + LocationName(ai_Location) + d +
                   ScenarioName(ai_Location, ai_Scenario) + d + file + d + status + d +
                   DownloadSource(ai_Location, ai_Scenario) + "\r\n";
            return;
        } catch (...) {
            if (!ErrorReport("DoReportScenario()")) return;
        }
    }
}

void CForecast::DoReportList(std::string& out, const std::string& as_List, std::string_view as_Kind,
                             std::string_view as_What) {
    for (;;) {
        try {
            const int n = ListCount(as_List, ",");
            out += "\r\n" + std::to_string(n) + " " + std::string(as_Kind) + PluralS(n) + " with " +
                   std::string(as_What) + (n > 0 ? "..." : " ") + "\r\n";
            int count = 0;
            std::string_view rest = as_List;
            while (!rest.empty()) {
                const std::size_t comma = rest.find(',');
                const std::string_view item = rest.substr(0, comma);
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
                const double whole = Fix(Val(item));
                if (!(whole >= 0 && whole <= 2147483647.0)) continue;
                const auto code = static_cast<long long>(whole);
                DoReportScenario(out, ++count, static_cast<int>(code / 100), static_cast<int>(code % 100));
            }
            return;
        } catch (...) {
            if (!ErrorReport("DoReportList()")) return;
        }
    }
}

void CForecast::DoReport(std::string_view as_Delimiter) {
    for (;;) {
        try {
            reportDelimiter_ = as_Delimiter;
            reportIndent_ = "     ";
            const std::string& d = reportDelimiter_;
            DownloadStatusLists lists;
            if (weatherDownloads_) {
                testDownload_ = 1;
                weatherDownloads_->DownloadZ("all");
                testDownload_ = 0;
                lists = weatherDownloads_->StatusLists();
            }
            reportFilename_ = FileNameWithoutExtension(forecastFile_) + "_report.txt";

            std::string out =
                "  Type" + d + "Used" + d + "File:ValueCol" + d + "Status" + d + "Download" + d + "Associated\r\n";
            for (int i = 1; i <= LocationCount(); ++i) {
                const LocationRecord& l = locations_[i];
                out += std::to_string(i) + InactiveMarker(l.Active) + d + l.Name + " [ID=" + std::to_string(l.ID) +
                       "] latitude=" + NumberText(l.Latitude) + " :longitude=" + NumberText(l.Longitude) + "\r\n";
                for (int s = 1; s <= l.ScenarioCount(); ++s) {
                    const ScenarioRecord& r = l.Scenarios[s];
                    std::string file, status;
                    if (weatherDownloads_) weatherDownloads_->FileDownloadStatus(i, s, file, status);
                    out += "  " + std::to_string(s) + InactiveMarker(r.Active) + d +
                           types_[FindTypeIndex(r.Type)].Name + d + UsedText(FindUsedIndex(r.Used)) + d + r.File +
                           ":col" + std::to_string(r.ValueColumn) + d + status + d + DownloadSource(i, s) + d +
                           AssociatedText(r.AssocLocationID, r.AssocScenarioID) + "\r\n";
                }
            }
            DoReportList(out, lists.noFileName, "Scenario", "no file name");
            DoReportList(out, lists.noMethod, "Scenario", "download=[none]");
            DoReportList(out, lists.problem, "Scenario", "problem");
            DoReportList(out, lists.downloadedToday, "File", "downloaded today");
            const int queued = static_cast<int>(downloads_.size()) - 1;
            out += "\r\n" + std::to_string(queued) + " file" + PluralS(queued) + " need downloading...\r\n";
            for (int q = 1; q <= queued; ++q) {
                const DownloadItem& item = downloads_[q];
                std::string file, status;
                if (weatherDownloads_)
                    weatherDownloads_->FileDownloadStatus(item.Location, item.Scenario, file, status);
                out += reportIndent_ + std::to_string(q) + d + item.File + d + status + d +
                       DownloadSource(item.Location, item.Scenario) + "\r\n";
            }
            std::string why;
            if (!forecast_io::ReplaceFileSafely(NativePath(reportFilename_),
                                                forecast_io::EncodeFileText(HideKeys(std::move(out))), why)) {
                Raise(vberr::PathFileAccess, "Cannot write the report (" + why + ")");
            }
            Trace("report in: " + reportFilename_, TraceLog);
            return;
        } catch (...) {
            testDownload_ = 0;
            if (!ErrorReport("DoReport()")) return;
        }
    }
}

bool CForecast::DownloadStatus(std::string& as_Ok, std::string& as_Problem, std::string_view as_CalledBy) {
    DownloadStatusLists lists;
    if (weatherDownloads_) {
        testDownload_ = 1;
        weatherDownloads_->DownloadZ("all");
        testDownload_ = 0;
        lists = weatherDownloads_->StatusLists();
    }
    const int queued = static_cast<int>(downloads_.size()) - 1;
    as_Ok = std::to_string(queued) + " file" + PluralS(queued) + " need downloading";
    as_Problem.clear();
    bool ok = true;
    const int noName = ListCount(lists.noFileName, ",");
    if (noName >= 1) {
        as_Problem = std::to_string(noName) + " Scenario" + PluralS(noName) + " with no file name";
        ok = false;
    }
    const int problems = ListCount(lists.problem, ",");
    if (problems > 0) {
        as_Problem = AddToDelimitedList(
            as_Problem, std::to_string(problems) + " Scenario" + PluralS(problems) + " with problem", false, ":");
        ok = false;
    }
    Trace(HideKeys("DownloadStatus():" + std::string(as_CalledBy) + ":" + as_Ok + ":" + as_Problem), TraceLog);
    return ok;
}

}  // namespace terva
