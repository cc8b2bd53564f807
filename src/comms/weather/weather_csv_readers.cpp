// The readers of services that answer in csv or JSON: Open-Meteo and
// meteoblue.
#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/split_text.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_format.h"
#include "comms/weather/json_path.h"
#include "comms/weather/weather_downloads.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

constexpr std::int32_t kCsvNoHourlyText = 36217;
constexpr std::int32_t kCsvNotJsonText = 36218;
constexpr std::int32_t kCsvNoTableText = 36219;

// "2025-11-20T22:00" in UTC as the local date-time the cooked file shows.
void AppendLocalDateTime(std::string& out, std::string_view iso, std::string_view caller) {
    AppendDateTime(out, CWeatherDownloads::UtcToLocal(ISO8601ToDate(iso, caller)), "dd mmm yyyy HH:MM");
}

}  // namespace

bool CWeatherDownloads::OpenMeteoProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario) {
    return Guarded("CForecast:OpenMeteoProcess()", false, [&] {
        Trace("OpenMeteoProcess():location=" + std::to_string(ai_Location), TraceStart);
        const MethodRecord* m = forecast_.Method(forecast_.FindMethodIndex(8));
        const std::string format = m ? m->Format : std::string();
        if (format == "csv") {
            std::string text;
            text.reserve(as_Reply.size() + as_Reply.size() / 8);
            int rows = 0;
            std::size_t from = 0;
            // The piece after the last LF is never a whole line.
            for (int k = 0;; ++k) {
                const std::size_t end = as_Reply.find('\n', from);
                if (end == std::string_view::npos) break;
                std::string_view line = as_Reply.substr(from, end - from);
                from = end + 1;
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                if (k < 3) continue;
                const std::size_t comma = line.find(',');
                // A line without a value is no time step.
                if (comma == std::string_view::npos) continue;
                if (k == 3) {
                    text += "DateTime";
                } else {
                    AppendLocalDateTime(text, line.substr(0, comma), "OpenMeteoProcess");
                    ++rows;
                }
                text.append(line.substr(comma));
                text += "\r\n";
            }
            if (rows == 0) {
                Status(GetLanguageText(kCsvNoHourlyText));
                Trace("OpenMeteoProcess():no hourly values", TraceError);
                return false;
            }
            return WriteCooked(ai_Location, ai_Scenario, text, "OpenMeteoProcess()");
        }
        JsonPath json;
        if (!json.Load(as_Reply)) {
            Status(GetLanguageText(kCsvNotJsonText));
            ReplyNotJson("OpenMeteoProcess()", json.LastError(), "Not valid JSON");
            return false;
        }
        if (!json.IsObject("hourly_units")) {
            Trace("OpenMeteoProcess():hourly_units array not found array not found", TraceError);
            return false;
        }
        if (!json.IsArray("hourly.time")) {
            Trace("OpenMeteoProcess():hourly.time array not found array not found", TraceError);
            return false;
        }
        const std::string list = MethodFields(ai_Location, ai_Scenario).fields;
        const std::vector<std::string> names = Split(list, ',');
        const int count = json.ArraySize("hourly.time");
        if (count == 0) return false;
        std::string text = "DateTime," + list + "\r\n";
        for (int i = 0; i < count; ++i) {
            json.i = i;
            AppendLocalDateTime(text, json.Text("hourly.time[i]"), "OpenMeteoProcess");
            for (const std::string& name : names) text += "," + json.Text("hourly." + name + "[i]");
            text += "\r\n";
        }
        return WriteCooked(ai_Location, ai_Scenario, text, "OpenMeteoProcess()");
    });
}

bool CWeatherDownloads::MeteoBlueProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario) {
    return Guarded("CForecast:MeteoBlueProcess()", false, [&] {
        Trace("MeteoBlueProcess():location=" + std::to_string(ai_Location), TraceStart);
        const MethodRecord* m = forecast_.Method(forecast_.FindMethodIndex(7));
        const std::string format = m ? m->Format : std::string();
        if (format == "csv") {
            // An error page or a message in place of the table is not data.
            const std::size_t first = as_Reply.find_first_not_of(" \t\r\n");
            const std::size_t breakAt = as_Reply.find('\n', first == std::string_view::npos ? 0 : first);
            const bool table = first != std::string_view::npos && as_Reply[first] != '{' && as_Reply[first] != '<' &&
                               breakAt != std::string_view::npos &&
                               as_Reply.find_first_not_of(" \t\r\n", breakAt) != std::string_view::npos;
            if (!table) {
                Status(GetLanguageText(kCsvNoTableText));
                Trace("MeteoBlueProcess():no table in the reply", TraceError);
                return false;
            }
            std::string text(as_Reply);
            NormaliseLineBreaks(text);
            return WriteCooked(ai_Location, ai_Scenario, text + "\r\n", "MeteoBlueProcess()");
        }
        Trace("MeteoBlueProcess():" + (m ? m->Name : std::string()) + " cannot inport format= " + format, TraceError);
        const std::string list = MethodFields(ai_Location, ai_Scenario).fields;
        JsonPath json;
        if (!json.Load(as_Reply)) {
            Status(GetLanguageText(kCsvNotJsonText));
            ReplyNotJson("ParseMeteoBlue()", json.LastError(), "Not valid JSON");
            return false;
        }
        // The time steps stand beside the values they time: at the top or in
        // the package's hourly or daily block.
        std::string group;
        for (const char* candidate : {"", "data_1h.", "data_day."}) {
            if (json.IsArray(std::string(candidate) + "time")) {
                group = candidate;
                break;
            }
            group = "-";
        }
        if (group == "-") {
            Trace("MeteoBlueProcess():time array not found", TraceError);
            return false;
        }
        // The meteoblue lists put a blank after each comma.
        std::vector<std::string> names;
        for (const std::string_view name : SplitView(list, ',')) names.push_back(Trim(name));
        const int count = json.ArraySize(group + "time");
        if (count == 0) return false;
        std::string text = "DateTime," + list + "\r\n";
        for (int i = 0; i < count; ++i) {
            json.i = i;
            text += json.Text(group + "time[i]");
            for (const std::string& name : names) text += "," + json.Text(group + name + "[i]");
            text += "\r\n";
        }
        return WriteCooked(ai_Location, ai_Scenario, text, "MeteoBlueProcess()");
    });
}

}  // namespace terva
