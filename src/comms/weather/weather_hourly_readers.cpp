// The readers of hourly JSON forecasts: WeatherStack, WeatherAPI and the
// Norwegian meteorological institute's location forecast.
#include <cmath>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_format.h"
#include "comms/weather/json_path.h"
#include "comms/weather/weather_downloads.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

constexpr std::int32_t kHourlyNotJsonText = 36218;

// WeatherStack gives an hour as "0", "300" .. "2300".
std::string StackDateTime(const std::string& date, const std::string& time) {
    std::string digits;
    for (const char c : time) {
        if (c >= '0' && c <= '9') digits += c;
    }
    while (digits.size() < 4) digits.insert(digits.begin(), '0');
    std::string d = date;
    for (char& c : d) {
        if (c == '-') c = ' ';
    }
    return d + " " + digits.substr(0, 2) + ":" + digits.substr(2, 2);
}

// An ISO 8601 time of the reply in UTC ("2025-11-20T22:00:00Z").
double UtcOf(std::string text, std::string_view caller) {
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text.pop_back();
    return ISO8601ToDate(text, caller);
}

}  // namespace

bool CWeatherDownloads::WeatherStackProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario) {
    return Guarded("CForecast:WeatherStackProcess()", false, [&] {
        Trace("WeatherStackProcess():location=" + std::to_string(ai_Location), TraceStart);
        const std::string list = MethodFields(ai_Location, ai_Scenario).fields;
        const std::vector<std::string> names = Split(list, ',');
        std::string problem;
        bool ok = false;
        JsonPath json;
        if (!json.Load(as_Reply)) {
            problem = "JSON.Load:" + json.LastError();
        } else if (json.IsObject("error")) {
            problem = json.Text("error.info");
        } else if (!json.IsObject("forecast")) {
            problem = "No 'forecast' in response";
        } else {
            std::string text = "DateTime," + list + "\r\n";
            int lines = 0;
            for (const std::string& day : json.MemberNames("forecast")) {
                const std::string prefix = "forecast." + day;
                if (!json.IsArray(prefix + ".hourly")) {
                    problem = prefix + ".hourly array not found";
                    continue;
                }
                const std::string date = json.Text(prefix + ".date");
                const int hours = json.ArraySize(prefix + ".hourly");
                for (int j = 0; j < hours; ++j) {
                    json.j = j;
                    std::string line = StackDateTime(date, json.Text(prefix + ".hourly[j].time"));
                    for (const std::string& name : names) {
                        line = AddToDelimitedList(line, json.Text(prefix + ".hourly[j]." + name), true, ",");
                    }
                    text += line + "\r\n";
                    ++lines;
                }
            }
            if (lines == 0) {
                if (problem.empty()) problem = "no hourly values in the reply";
            } else {
                ok = WriteCooked(ai_Location, ai_Scenario, text, "WeatherStackProcess()");
            }
        }
        if (!problem.empty()) {
            Status(problem);
            ReplyProblem(problem, problem + "\r\nWeatherStackProcess()");
            Trace(problem, TraceError);
        }
        Trace("/WeatherStackProcess():" + TrueFalse(ok), TraceExit);
        return ok;
    });
}

bool CWeatherDownloads::WeatherAPIProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario) {
    return Guarded("CForecast:WeatherAPIProcess()", false, [&] {
        Trace("WeatherAPIProcess():location=" + std::to_string(ai_Location), TraceStart);
        const std::string list = MethodFields(ai_Location, ai_Scenario).fields;
        const std::vector<std::string> names = Split(list, ',');
        JsonPath json;
        if (!json.Load(as_Reply)) {
            Status(GetLanguageText(kHourlyNotJsonText));
            ReplyNotJson("WeatherAPIProcess()", json.LastError(), "Not valid JSON");
            return false;
        }
        if (!json.IsArray("forecast.forecastday")) {
            Trace("WeatherAPIProcess():forecast.forecastday array not found", TraceError);
            return false;
        }
        const int days = json.ArraySize("forecast.forecastday");
        std::string text = "DateTime," + list + "\r\n";
        int lines = 0;
        for (int i = 0; i < days; ++i) {
            json.i = i;
            if (!json.IsArray("forecast.forecastday[i].hour")) {
                Trace("WeatherAPIProcess():forecast.forecastday[i].hour array not found", TraceError);
                return false;
            }
            const int hours = json.ArraySize("forecast.forecastday[i].hour");
            for (int j = 0; j < hours; ++j) {
                json.j = j;
                // The service names an hour's date-time "time"; "date" is
                // read first where a reply has it.
                std::string line = json.Text("forecast.forecastday[i].hour[j].date");
                if (!json.Found()) line = json.Text("forecast.forecastday[i].hour[j].time");
                for (const std::string& name : names) {
                    line = AddToDelimitedList(line, json.Text("forecast.forecastday[i].hour[j]." + name), true, ",");
                }
                text += line + "\r\n";
                ++lines;
            }
        }
        if (lines == 0) {
            Trace("WeatherAPIProcess():no hours in the reply", TraceError);
            return false;
        }
        return WriteCooked(ai_Location, ai_Scenario, text, "WeatherAPIProcess()");
    });
}

bool CWeatherDownloads::NorwayMetProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario) {
    return Guarded("CForecast:NorwayMetProcess()", false, [&] {
        Trace("NorwayMetProcess():location=" + std::to_string(ai_Location), TraceStart);
        const std::string list = MethodFields(ai_Location, ai_Scenario).fields;
        const std::vector<std::string> names = Split(list, ',');
        const MethodRecord* m = forecast_.Method(MethodIndexOfScenario(ai_Location, ai_Scenario));
        const std::string format = m ? m->Format : std::string();
        std::string problem;
        bool ok = false;
        JsonPath json;
        JsonPath properties;
        if (format != "json") {
            problem = (m ? m->Name : std::string()) + " cannot handle format=" + format;
        } else if (!json.Load(as_Reply)) {
            ReplyNotJson("NorwayMetProcess()", json.LastError(), "not valid JSON");
            problem = "not valid JSON";
        } else if (properties = json.ObjectAt("properties"); !json.Found()) {
            problem = "'properties' not found in JSON";
        } else if (!properties.IsArray("timeseries")) {
            problem = "'properties.timeseries' not found in JSON";
        } else {
            const int count = properties.ArraySize("timeseries");
            std::string text = "DateTime," + list + "\r\n";
            for (int i = 0; i < count; ++i) {
                properties.i = i;
                const double t = UtcOf(properties.Text("timeseries[i].time"), "NorwayMetProcess");
                std::string period;
                if (i + 1 < count) {
                    properties.i = i + 1;
                    const double gap = UtcOf(properties.Text("timeseries[i].time"), "NorwayMetProcess") - t;
                    properties.i = i;
                    // Compared in whole minutes: the day fractions of 6 and 12
                    // hours do not come out exact.
                    const long minutes = std::lround(gap * 1440.0);
                    period = minutes >= 720 ? "next_12_hours" : minutes >= 360 ? "next_6_hours" : "next_1_hours";
                }
                std::string line = FormatDateTime(UtcToLocal(t), "yyyy/mm/dd HH:MM:SS");
                for (const std::string& name : names) {
                    if (EqualNoCase(name, "precipitation_amount")) {
                        line += ", " + (period.empty() ? std::string("0")
                                                       : properties.Text("timeseries[i].data." + period +
                                                                         ".details.precipitation_amount"));
                    } else {
                        line += ", " + properties.Text("timeseries[i].data.instant.details." + name);
                    }
                }
                text += line + "\r\n";
            }
            if (count == 0) {
                problem = "no time steps in the reply";
            } else {
                ok = WriteCooked(ai_Location, ai_Scenario, text, "NorwayMetProcess()");
            }
        }
        if (!problem.empty()) {
            Status(problem);
            ReplyProblem(problem, "NorwayMetProcess():" + problem);
            Trace(problem, TraceError);
        }
        Trace("/NorwayMetProcess():" + TrueFalse(ok) + ":" + problem, TraceExit);
        return ok;
    });
}

}  // namespace terva
