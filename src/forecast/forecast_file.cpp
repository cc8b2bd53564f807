// The forecasts configuration file: one record a line, fields split at the
// line's delimiter (the first of "," TAB "~" ";" in it), field 1 naming the
// record kind. Written with "," and CR LF; read with CR LF, CR or LF ending
// a line.
#include <cctype>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/encrypt.h"
#include "base/text/trim_text.h"
#include "forecast/forecast.h"
#include "forecast/forecast_internal.h"
#include "forecast/forecast_io.h"
#include "runtime/system/questions.h"

namespace terva {

using namespace forecast_detail;

namespace {

// A configuration holds a few hundred lines; anything near these sizes is
// not one.
constexpr std::size_t kMaxFileBytes = 16u << 20;
constexpr std::size_t kMaxLineBytes = 64u << 10;

// API keys are stored scrambled behind this mark; a key without it was
// written in clear by an older copy and is read as it stands.
constexpr std::string_view kScrambledMark = "scrambled:";
constexpr std::int32_t kKeySeed = 6337;

std::string ScrambleKey(std::string_view key) {
    if (key.empty()) return {};
    return std::string(kScrambledMark) + CEncrypt().Encrypt(key, kKeySeed);
}

std::string UnscrambleKey(std::string_view stored) {
    if (stored.substr(0, kScrambledMark.size()) != kScrambledMark) return std::string(stored);
    return CEncrypt().Encrypt(stored.substr(kScrambledMark.size()), kKeySeed);
}

// A field's text for an error message, kept short.
std::string Shown(std::string_view text) {
    std::string s(text.substr(0, 40));
    if (text.size() > 40) s += "...";
    return "\"" + s + "\"";
}

void Split(std::string_view line, std::vector<std::string>& items) {
    items.clear();
    if (line.empty()) return;
    const char d = CForecast::DetectDelimiter(line)[0];
    std::size_t start = 0;
    for (;;) {
        const auto at = line.find(d, start);
        items.emplace_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
}

// Fields are written as they are; a comma or a line break that reached a
// record despite the setters is made harmless so the file keeps its lines.
std::string Field(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        if (c == ',')
            c = ';';
        else if (c == '\r' || c == '\n')
            c = ' ';
    }
    return s;
}

}  // namespace

bool CForecast::LoadForecasts() {
    const std::string path = forecastFile_;
    Trace("LoadForecasts():ForecastsFileName=" + path, TraceStart);
    bool ok = false;
    try {
        locations_.assign(1, LocationRecord{});
        // Positions of the old configuration mean nothing in the new one.
        useLocation_ = 0;
        useScenario_ = 0;
        for (std::size_t m = 1; m < methods_.size(); ++m) {
            methods_[m].Format = methods_[m].DefaultFormat;
            methods_[m].URL = methods_[m].DefaultURL;
        }
        std::string bytes;
        std::string why;
        const auto status = forecast_io::ReadRegularFile(path, kMaxFileBytes, bytes, why);
        if (status == forecast_io::ReadStatus::Missing) {
            // Without a configuration the store keeps its built-in contents;
            // only a file the user chose is worth a warning.
            loadIncomplete_ = false;
            if (path != SharedFullPath(kDefaultForecastFile)) FileExistsOrWarn(path);
            dirty_ = false;
        } else if (status != forecast_io::ReadStatus::Ok) {
            // Whatever the file holds was not read, so it must not be
            // replaced without asking.
            loadIncomplete_ = true;
            dirty_ = false;
            try {
                Raise(vberr::PathFileAccess, "Cannot read the forecasts file (" + why + ")");
            } catch (...) {
                ErrorReport("LoadForecasts():file=" + path);
            }
        } else {
            int failedLine = 0;
            ok = ReadConfiguration(forecast_io::DecodeFileText(bytes), failedLine);
            loadIncomplete_ = !ok;
            if (ok) {
                CheckDuplicates("LoadForecasts()");
                dirty_ = false;
            }
        }
    } catch (...) {
        loadIncomplete_ = true;
        ErrorReport("LoadForecasts()");
        ok = false;
    }
    Trace("/LoadForecasts():ForecastsFileName=" + path, TraceExit);
    return ok;
}

bool CForecast::ReadConfiguration(const std::string& as_Text, int& ai_FailedLine) {
    const auto lines = forecast_io::SplitLines(as_Text);
    int current = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        try {
            const std::string_view line = lines[n];
            if (line.size() > kMaxLineBytes) {
                Raise(vberr::Overflow, "Line longer than " + std::to_string(kMaxLineBytes) + " characters");
            }
            Split(line, items_);
            const std::string kind = LineItem(1, "");
            const std::string second = LineItem(2, "");
            auto tolerant16 = [&](int f, std::string_view fallback, std::string_view name) {
                return WholeInt16(TolerantDouble(LineItem(f, fallback), name), name);
            };
            auto tolerant32 = [&](int f, std::string_view fallback, std::string_view name) {
                return WholeInt32(TolerantDouble(LineItem(f, fallback), name), name);
            };
            auto strict = [&](int f, std::string_view name) {
                double v = 0;
                const std::string text = LineItem(f, "");
                if (!StrictNumber(text, v)) {
                    Raise(vberr::TypeMismatch, "Type mismatch: " + std::string(name) + " (field " + std::to_string(f) +
                                                   ") is not a number: " + Shown(text));
                }
                return v;
            };

            if (kind == "LOCATION") {
                if (EqualNoCase(second, "ACTIVE")) continue;
                LocationRecord l;
                l.Active = WholeInt16(strict(2, "Active"), "Active");
                l.ID = WholeInt32(strict(3, "ID"), "ID");
                l.Latitude = TolerantDouble(LineItem(5, "0"), "Latitude");
                l.Longitude = TolerantDouble(LineItem(6, "0"), "Longitude");
                l.Options = LineItem(7, kLocationOptions);
                const int at = LocationAdd(0);
                l.Name = LineItem(4, "Location " + std::to_string(at));
                locations_[at] = std::move(l);
                current = at;
            } else if (kind == "USED" || kind == "TYPE" || kind == "METHOD") {
                if (EqualNoCase(second, "ID")) continue;
                const std::int32_t id = tolerant32(2, "0", "ID");
                if (kind == "USED") {
                    int at = FindUsedIndex(id);
                    if (at == 0) {
                        if (used_.size() > kMaxRecords) Raise(vberr::Overflow, "Overflow: too many uses");
                        used_.push_back(UsedRecord{id, "", "", ""});
                        at = static_cast<int>(used_.size() - 1);
                    }
                    auto& u = used_[at];
                    u.Name = LineItem(3, "");
                    u.Options = LineItem(4, kUsedOptions);
                    u.Description = LineItem(5, "");
                } else if (kind == "TYPE") {
                    int at = FindTypeIndex(id);
                    if (at == 0) {
                        if (types_.size() > kMaxRecords) Raise(vberr::Overflow, "Overflow: too many scenario types");
                        types_.push_back(TypeRecord{id, "", "", "", 0, ""});
                        at = static_cast<int>(types_.size() - 1);
                    }
                    auto& t = types_[at];
                    t.Name = LineItem(3, "");
                    t.Units = LineItem(4, "");
                    t.Format = LineItem(5, "");
                    t.GraphStyleID = tolerant32(6, "0", "GraphStyleID");
                    t.Options = LineItem(7, kTypeOptions);
                } else {
                    int at = FindMethodIndex(id);
                    if (at == 0) {
                        if (methods_.size() > kMaxRecords) Raise(vberr::Overflow, "Overflow: too many methods");
                        MethodRecord m;
                        m.ID = id;
                        methods_.push_back(std::move(m));
                        at = static_cast<int>(methods_.size() - 1);
                    }
                    auto& m = methods_[at];
                    m.APIKey = UnscrambleKey(LineItem(4, ""));
                    m.StartDate = LineItem(5, "");
                    m.Options = LineItem(6, kMethodOptions);
                    m.Format = LineItemOrDefault(7, m.DefaultFormat);
                    m.URL = LineItemOrDefault(8, m.DefaultURL);
                }
            } else if (kind == "OPTIONS") {
                if (items_.size() >= 2) globalOptions_ = items_[1];
            } else {
                if (EqualNoCase(second, "ACTIVE")) continue;
                if (current == 0) {
                    // Blank lines above the first location carry nothing.
                    bool blank = true;
                    for (const auto& item : items_) blank = blank && Trim(item).empty();
                    if (blank) continue;
                    Raise(vberr::InvalidCall, "A scenario line comes before any LOCATION line");
                }
                ScenarioRecord s;
                s.Active = tolerant16(2, "1", "Active");
                s.ID = tolerant16(3, "1", "ID");
                s.Type = tolerant16(4, "0", "Type");
                s.Used = tolerant16(5, "0", "Used");
                s.File = Trim(LineItem(6, ""));
                s.Headers = items_.size() >= 7 ? WholeInt16(strict(7, "Headers"), "Headers") : std::int16_t{1};
                s.DateColumn = tolerant16(8, "1", "DateColumn");
                s.ValueColumn = tolerant16(9, "2", "ValueColumn");
                s.TimeColumn = tolerant16(10, "0", "TimeColumn");
                s.Factor = TolerantDouble(LineItem(11, "1"), "Factor");
                s.AssocLocationID = tolerant32(12, "0", "AssocLocationID");
                s.AssocScenarioID = tolerant32(13, "0", "AssocScenarioID");
                s.Spare2 = tolerant32(14, "1", "Spare2");
                s.MethodID = tolerant16(15, "0", "MethodID");
                s.Server = Trim(LineItem(16, ""));
                s.Options = Trim(LineItem(17, kScenarioOptions));
                if (locations_[current].Scenarios.size() > kMaxRecords) {
                    Raise(vberr::Overflow, "Overflow: too many scenarios in a location");
                }
                // The parsed record is traced, not the raw line: a mistyped
                // METHOD line read as a scenario would carry its key.
                Trace("line " + std::to_string(n + 1) + ":scenario ID=" + std::to_string(s.ID) +
                          " type=" + std::to_string(s.Type) + " used=" + std::to_string(s.Used) + " file=" + s.File,
                      TraceDetail1);
                const int at = ScenarioAdd(current, 0);
                locations_[current].Scenarios[at] = std::move(s);
            }
        } catch (...) {
            ai_FailedLine = static_cast<int>(n + 1);
            ErrorReport("LoadForecasts():file=" + forecastFile_ + ":line=" + std::to_string(n + 1));
            return false;
        }
    }
    return true;
}

std::string CForecast::ConfigurationText() const {
    std::string out;
    auto line = [&out](const std::string& text) {
        out += text;
        out += "\r\n";
    };
    auto n = [](auto v) { return std::to_string(v); };
    line("LOCATION,Active,ID,Location,Latitude,Longitude,Options");
    line(
        "SCENARIO,Active,ID,Type,Used,File,Headers,DateColumn,ValueColumn,TimeColumn,Factor,AssocLocationID,"
        "AssocScenarioID,Spare2,MethodID,Server,OPTIONS");
    for (int i = 1; i <= LocationCount(); ++i) {
        const auto& l = locations_[i];
        line("LOCATION," + n(l.Active) + "," + n(l.ID) + "," + Field(l.Name) + "," + NumberFileText(l.Latitude) + "," +
             NumberFileText(l.Longitude) + "," + Field(l.Options));
        for (int s = 1; s <= l.ScenarioCount(); ++s) {
            const auto& r = l.Scenarios[s];
            line("SCENARIO_" + n(s) + "," + n(r.Active) + "," + n(r.ID) + "," + n(r.Type) + "," + n(r.Used) + "," +
                 Field(r.File) + "," + n(r.Headers) + "," + n(r.DateColumn) + "," + n(r.ValueColumn) + "," +
                 n(r.TimeColumn) + "," + NumberFileText(r.Factor) + "," + n(r.AssocLocationID) + "," +
                 n(r.AssocScenarioID) + "," + n(r.Spare2) + "," + n(r.MethodID) + "," + Field(r.Server) + "," +
                 Field(r.Options));
        }
    }
    line("USED,ID,Name,Options,Description");
    for (std::size_t i = 1; i < used_.size(); ++i) {
        const auto& u = used_[i];
        line("USED," + n(u.ID) + "," + Field(u.Name) + "," + Field(u.Options) + "," + Field(u.Description));
    }
    line("TYPE,ID,Name,Units,Format,GraphStyleID,Options");
    for (std::size_t i = 1; i < types_.size(); ++i) {
        const auto& t = types_[i];
        line("TYPE," + n(t.ID) + "," + Field(t.Name) + "," + Field(t.Units) + "," + Field(t.Format) + "," +
             n(t.GraphStyleID) + "," + Field(t.Options));
    }
    line("METHOD,ID,Name,APIKey,StartDate,Options,Format,URL");
    for (std::size_t i = 1; i < methods_.size(); ++i) {
        const auto& m = methods_[i];
        line("METHOD," + n(m.ID) + "," + Field(m.Name) + "," + Field(ScrambleKey(m.APIKey)) + "," + Field(m.StartDate) +
             "," + Field(m.Options) + "," + Field(m.Format) + "," + Field(m.URL));
    }
    line("OPTIONS," + Field(globalOptions_));
    return out;
}

bool CForecast::SaveForecastFileIfDirty() {
    const std::string procedure = "SaveForecastFileIfDirty()";
    const std::string path = forecastFile_;
    try {
        TraceEvent("CForecast", procedure + ":dirty=" + TrueFalse(dirty_));
        CheckDuplicates(procedure);
        if (!dirty_) {
            Trace(procedure + ":clean, so no need to save", TraceLog);
        } else {
            const std::string question =
                loadIncomplete_ ? "The forecasts file " + path +
                                      " was not read in full: saving replaces it with only what was read.\r\n"
                                      "Save " +
                                      path
                                : "Save " + path;
            if (!AskYesNo(question)) {
                dirty_ = false;
                Trace(procedure + ":confirm=false, so set set clean :dirty=False", TraceLog);
            } else {
                std::string why;
                // It holds the services' keys.
                if (!forecast_io::ReplaceFileSafely(path, forecast_io::EncodeFileText(ConfigurationText()), why,
                                                    true)) {
                    Raise(vberr::PathFileAccess, "Cannot write the forecasts file " + path + ": " + why);
                }
                dirty_ = false;
                loadIncomplete_ = false;
                Trace(procedure + ":saved file= " + path, TraceLog);
            }
        }
        Trace("/" + procedure, TraceLog);
        return true;
    } catch (...) {
        ErrorReport(procedure + ":file=" + path);
        return false;
    }
}

bool CForecast::LoadForecastsFile(std::string_view as_FileName) {
    try {
        const std::string full = SharedFullPath(as_FileName);
        if (full == forecastFile_) return true;
        forecastFile_ = full;
        return LoadForecasts();
    } catch (...) {
        ErrorReport("LoadForecastsFile():" + std::string(as_FileName));
        return false;
    }
}

}  // namespace terva
