// The field lists of the download methods, the choice of reader, and the
// readers of OpenWeather daily values and IrriMAX Live readings.
//
// Every reader builds its cooked file whole and only then puts it in place
// of the old one: a reply that fails part-way, or holds no time step at all,
// leaves the last good file as it was and counts as not downloaded.
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_format.h"
#include "comms/weather/json_path.h"
#include "comms/weather/weather_downloads.h"
#include "forecast/forecast_io.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

constexpr std::int32_t kDailyNotJsonText = 36220;
constexpr std::int32_t kNoDailyText = 36221;
constexpr std::int32_t kNoReadingsText = 36222;

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid. It holds 38 names in pairs: 01.Cooked,01.Raw,02.Cooked and so on up to
// 19.Raw.
const std::string& IrrimaxChannels() {
    static const std::string list = [] {
        std::string names;
        for (int n = 1; n <= 19; ++n) {
            names = AddToDelimitedList(names, TwoDigits(n) + ".Cooked", false, ",");
            names = AddToDelimitedList(names, TwoDigits(n) + ".Raw", false, ",");
        }
        return names;
    }();
    return list;
}

}  // namespace

// Besides returning the list, this writes the columns and interval into the shared method record,
// so a call has a lasting effect. MethodURL() calls it for method 8, which means that building the
// address also sets that record's columns.
MethodFieldList CWeatherDownloads::MethodFields(int ai_Location, int ai_Scenario) {
    MethodFieldList f;
    Guarded("CForecast:MethodFields()", [&] {
        const std::int16_t id = MethodOfScenario(ai_Location, ai_Scenario);
        const int index = forecast_.FindMethodIndex(id);
        switch (id) {
            case 2:
                f.fields = IrrimaxChannels();
                f.rainColumn = 15;
                f.etColumn = 29;
                // Dates here are counted in days of 1440 minutes, so this is a step of five
                // minutes.
                f.interval = 5.0 / 1440.0;
                break;
            case 3: f.fields = "dt,rain,temp.max,humidity,pressure,dew_point,wind_speed,uvi"; break;
            case 4: f.fields = "time,precip,temperature,wind_speed,humidity,chanceofrain,uv_index"; break;
            case 5: f.fields = "precip_mm,temp_c,wind_kph,humidity,chance_of_rain"; break;
            case 6:
                f.fields =
                    "air_temperature,relative_humidity,wind_speed,wind_from_direction,cloud_area_fraction,"
                    "air_pressure_at_sea_level,precipitation_amount";
                // Columns count from 1 with the time in column 1, so a field's column is its place
                // in the list plus one. precipitation_amount is the seventh name and sits in
                // column 8; air_temperature is the first and sits in column 2. Reordering a list
                // means changing these numbers with it.
                f.rainColumn = 8;
                f.temperatureColumn = 2;
                f.rhColumn = 3;
                break;
            case 7:
                // Option 1 is the same switch that makes MethodURL() ask for the agro package, so
                // the address and these columns change together. Evapotranspiration has a column
                // only in this branch: referenceevapotranspiration_fao is the twelfth name, hence
                // 13.
                if (forecast_.MethodOption(index, 1) != 0) {
                    f.fields =
                        "convective_precipitation, dewpointtemperature, evapotranspiration, felttemperature, "
                        "isdaylight, leafwetnessindex, pictocode, potentialevapotranspiration, precipitation, "
                        "precipitation_probability, rainspot, referenceevapotranspiration_fao, relativehumidity, "
                        "sealevelpressure, sensibleheatflux, skintemperature, snowfraction, soilmoisture_0to10cm, "
                        "soiltemperature_0to10cm, temperature, uvindex, wetbulbtemperature, winddirection, windspeed";
                    f.rainColumn = 10;
                    f.etColumn = 13;
                    f.temperatureColumn = 21;
                    f.rhColumn = 14;
                } else {
                    f.fields =
                        "convective_precipitation, felttemperature_max, felttemperature_mean, felttemperature_min, "
                        "humiditygreater90_hours, pictocode, precipitation, precipitation_hours, "
                        "precipitation_probability, predictability, predictability_class, rainspot, "
                        "relativehumidity_max, relativehumidity_mean, relativehumidity_min, sealevelpressure_max, "
                        "sealevelpressure_mean, sealevelpressure_min, snowfraction, temperature_instant, "
                        "temperature_max, temperature_mean, temperature_min, uvindex, winddirection, windspeed_max, "
                        "windspeed_mean, windspeed_min";
                    f.rainColumn = 8;
                    // This list has no plain temperature, so the column points to
                    // temperature_mean, the 22nd name. No humidity or evapotranspiration column is
                    // set in this branch.
                    f.temperatureColumn = 23;
                }
                break;
            case 8:
                f.fields =
                    "precipitation,precipitation_probability,rain,evapotranspiration,et0_fao_evapotranspiration,"
                    "temperature_2m,relative_humidity_2m,dew_point_2m,apparent_temperature,cloud_cover,"
                    "soil_temperature_0cm,soil_moisture_0_to_1cm";
                f.rainColumn = 2;
                f.etColumn = 6;
                f.temperatureColumn = 7;
                f.rhColumn = 8;
                break;
            default: break;
        }
        // Values a method did not set above are written as well, with the defaults of
        // MethodFieldList, so columns from an earlier call do not linger. Methods 3, 4 and 5 set
        // none and write defaults throughout. An index of 0 or less has no record to update.
        if (index > 0) {
            MethodRecord* m = forecast_.Method(index);
            m->RainColumn = f.rainColumn;
            m->ETColumn = f.etColumn;
            m->TemperatureColumn = f.temperatureColumn;
            m->RHColumn = f.rhColumn;
            m->Interval = f.interval;
        }
    });
    return f;
}

// The common last step of the readers. It takes the finished text, so a reader that fails earlier
// never touches the file on disk. The procedure name serves only to mark the error line in the
// trace.
bool CWeatherDownloads::WriteCooked(int ai_Location, int ai_Scenario, const std::string& as_Text,
                                    std::string_view as_Procedure) {
    const std::string path = forecast_.NewFilename(ai_Location, ai_Scenario, 1);
    if (path.empty()) return false;
    bool swept = false;
    // During a run the native name may already be known from the sweep of the queue. swept then
    // tells the replace that leftover temporary files for this target have been dealt with;
    // outside a run it is false.
    const std::string native = NativeTarget(path, swept);
    std::string why;
    if (!forecast_io::ReplaceFileSafely(native, as_Text, why, false, swept)) {
        Trace(std::string(as_Procedure) + ":" + why, TraceError);
        return false;
    }
    Trace("downloaded: " + path, TraceLog);
    return true;
}

// Picks the reader by method number, the same number MethodURL() used for the request. Numbers
// without a reader, such as 1, 99 and those above 100, return false; DownloadList() sends these
// through their own fetch routines and not through here.
bool CWeatherDownloads::ProcessAny(std::string_view as_Reply, int ai_Location, int ai_Scenario) {
    return Guarded("CForecast:ProcessAny()", false, [&] {
        Trace("ProcessAny():location=" + std::to_string(ai_Location) + " :scenario=" + std::to_string(ai_Scenario),
              TraceStart);
        bool ok = false;
        switch (MethodOfScenario(ai_Location, ai_Scenario)) {
            case 2: ok = IrrimaxProcess(as_Reply, ai_Location, ai_Scenario); break;
            case 3: ok = OpenWeatherProcess(as_Reply, ai_Location, ai_Scenario); break;
            case 4: ok = WeatherStackProcess(as_Reply, ai_Location, ai_Scenario); break;
            case 5: ok = WeatherAPIProcess(as_Reply, ai_Location, ai_Scenario); break;
            case 6: ok = NorwayMetProcess(as_Reply, ai_Location, ai_Scenario); break;
            case 7: ok = MeteoBlueProcess(as_Reply, ai_Location, ai_Scenario); break;
            case 8: ok = OpenMeteoProcess(as_Reply, ai_Location, ai_Scenario); break;
            default: break;
        }
        Trace("/ProcessAny():" + TrueFalse(ok), TraceExit);
        return ok;
    });
}

bool CWeatherDownloads::OpenWeatherProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario) {
    return Guarded("CForecast:OpenWeatherProcess()", false, [&] {
        Trace("OpenWeatherProcess():location=" + std::to_string(ai_Location), TraceStart);
        JsonPath json;
        // Both failures return before any output is built. They also differ in what they leave
        // behind: bad JSON records a problem through ReplyNotJson(), while a reply without daily
        // entries reports only to the status line and the trace.
        if (!json.Load(as_Reply)) {
            Status(GetLanguageText(kDailyNotJsonText));
            ReplyNotJson("OpenWeatherProcess()", json.LastError(), "not valid JSON");
            return false;
        }
        const int count = json.ArraySize("daily");
        Trace("--count=" + std::to_string(count), TraceDetail1);
        if (count == 0) {
            Status(GetLanguageText(kNoDailyText));
            Trace("OpenWeatherProcess():no daily values", TraceError);
            return false;
        }
        // The order must match the header below, which has one more name because the date is
        // written separately. A value added here needs its name at the same place there.
        static const char* const kPaths[] = {"daily[i].rain",      "daily[i].pop",        "daily[i].temp.max",
                                             "daily[i].clouds",    "daily[i].humidity",   "daily[i].pressure",
                                             "daily[i].dew_point", "daily[i].wind_speed", "daily[i].uvi"};
        std::string text = "Date,Rain,POP,Temp.Max,Clouds,Humidity,Pressure,dew_point,wind_speed,uvi\r\n";
        for (int i = 0; i < count; ++i) {
            // The [i] in the paths stands for this member, so it has to be set before any Text()
            // call of the round. With i at 2, "daily[i].uvi" reads the third day.
            json.i = i;
            text += FormatDateTime(UnixTimeToDate(json.Text("daily[i].dt")), "yyyy/mm/dd");
            for (const char* path : kPaths) text += ", " + json.Text(path);
            text += "\r\n";
        }
        return WriteCooked(ai_Location, ai_Scenario, text, "OpenWeatherProcess()");
    });
}

// Copies the block that follows the line ESReadings, up to the first blank line or the end of the
// reply. The marker itself is left out, so the cooked file starts with the column line.
bool CWeatherDownloads::IrrimaxProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario) {
    return Guarded("CForecast:IrrimaxProcess()", false, [&] {
        Trace("IrrimaxProcess():location=" + std::to_string(ai_Location), TraceStart);
        // Asked once ahead of the loop, so that a long reply does not build a trace string for
        // each line when nobody keeps it.
        const bool detail = TraceAdmits(TraceForecast, TraceDetail2);
        std::string text;
        text.reserve(as_Reply.size() + as_Reply.size() / 32);
        bool readings = false;
        int lines = 0;
        std::size_t from = 0;
        // "<=" lets a reply that ends in a carriage return yield one last empty piece. When no
        // return is left, end becomes the size and from goes one past it, which ends the loop.
        for (int piece = 1; from <= as_Reply.size(); ++piece) {
            std::size_t end = as_Reply.find('\r', from);
            if (end == std::string_view::npos) end = as_Reply.size();
            std::string line(as_Reply.substr(from, end - from));
            // Cutting at the carriage return leaves the line feed of a CR LF pair at the head of
            // the next piece. Without this, "\nESReadings" would not match the marker and a blank
            // line would not test as empty.
            std::erase(line, '\n');
            from = end + 1;
            if (detail) Trace(std::to_string(piece) + ":" + line, TraceDetail2);
            // Blank lines ahead of the marker are passed over; only one after it closes the block.
            if (line.empty() && readings) break;
            if (line == "ESReadings") {
                readings = true;
            } else if (readings) {
                text += line;
                text += "\r\n";
                ++lines;
            }
        }
        // The column line alone is no readings.
        if (lines < 2) {
            Status(GetLanguageText(kNoReadingsText));
            Trace("IrrimaxProcess():no readings", TraceError);
            return false;
        }
        return WriteCooked(ai_Location, ai_Scenario, text, "IrrimaxProcess()");
    });
}

}  // namespace terva
