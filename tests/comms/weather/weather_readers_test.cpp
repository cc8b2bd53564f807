// The reply readers: each service's reply in, the cooked forecast file out,
// byte for byte.
#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "comms/weather/json_path.h"
#include "runtime/language/language.h"
#include "weather_fixture.h"

namespace terva::test {
namespace {

// Values come back as the text of the reply, so "0.80" keeps its zero and "1e-3" its exponent.
// That is what lets the readers copy numbers into a file unchanged.
TEST(JsonPathTest, PathsIndexesSizesAndNumbersAsWritten) {
    JsonPath json;
    ASSERT_TRUE(json.Load(R"({"daily":[{"dt":1763676000,"pop":0.80,"temp":{"max":31.50}},{"rain":1e-3}],
                              "ok":true,"none":null,"name":"N\u00e9"})"));
    // The index that stands in for [i] in a path, so a loop can step through an array with one
    // fixed path text.
    json.i = 0;
    const struct {
        const char* path;
        const char* text;
        bool found;
    } cases[] = {
        {"daily[i].dt", "1763676000", true},
        {"daily[i].pop", "0.80", true},
        {"daily[i].temp.max", "31.50", true},
        {"daily[1].rain", "1e-3", true},
        {"daily[i].rain", "", false},
        {"daily[2].dt", "", false},
        {"ok", "true", true},
        {"none", "", true},
        {"name", "N\xC3\xA9", true},
        {"daily.dt", "", false},
    };
    for (const auto& c : cases) {
        // Text runs before Found, because Found tells about the latest lookup. It separates a
        // null, which is found with empty text, from a missing value, which also reads as empty
        // but is not found.
        EXPECT_EQ(json.Text(c.path), c.text) << c.path;
        EXPECT_EQ(json.Found(), c.found) << c.path;
    }
    EXPECT_EQ(json.ArraySize("daily"), 2);
    // Asking for the size of something that is no array gives 0 and marks the lookup as not found.
    EXPECT_EQ(json.ArraySize("daily[0].temp"), 0);
    EXPECT_FALSE(json.Found());
    // The result has its own root at that element, so "rain" is looked up without the "daily[1]"
    // prefix.
    JsonPath day = json.ObjectAt("daily[1]");
    EXPECT_TRUE(json.Found());
    EXPECT_EQ(day.Text("rain"), "1e-3");
    // After a failed load the earlier document is no longer readable: lookups give empty text and
    // the error text is set.
    EXPECT_FALSE(json.Load("{\"a\":"));
    EXPECT_FALSE(json.LastError().empty());
    EXPECT_EQ(json.Text("a"), "");
}

struct ReaderCase {
    const char* what;
    int method;
    const char* format;  // the method's format; "" keeps the default
    std::string reply;
    std::string cooked;
};

// Adds nothing to the fixture; it gives the reader tests a suite name of their own.
class ReaderTest : public WeatherTest {};

TEST_F(ReaderTest, EachServiceReplyBecomesItsCookedFile) {
    // Brisbane is UTC+10 without daylight saving, so 22:00 UTC falls on the next local day and a
    // missed or doubled shift shows in the date.
    ScopedTimeZone zone("Australia/Brisbane");
    // Time rules differ by service. OpenWeather's 1763676000 is 20 Nov 22:00 UTC and keeps that
    // UTC date, while Open-Meteo and NorwayMet shift to local time, giving 08:00 on the 21st.
    // WeatherStack's "300" becomes 03:00. For rain NorwayMet prefers the one-hour amount (0.4 over
    // 2.0), falls back to the six-hour one (1.5), and writes 0 when an entry has neither.
    const ReaderCase cases[] = {
        {"Open-Meteo csv, UTC to local", 8, "",
         "latitude,longitude,elevation\n-35.45,147.25,190.0\n\n"
         "time,precipitation,rain,et0_fao_evapotranspiration\n2025-11-20T22:00,1.40,1.20,0.08\n"
         "2025-11-20T23:00,0.00,0.00,0.10\n",
         "DateTime,precipitation,rain,et0_fao_evapotranspiration\r\n21 Nov 2025 08:00,1.40,1.20,0.08\r\n"
         "21 Nov 2025 09:00,0.00,0.00,0.10\r\n"},
        {"OpenWeather day in UTC, numbers as written, missing rain empty", 3, "",
         R"({"daily":[{"dt":1763676000,"pop":0.80,"temp":{"max":31.5},"clouds":20,"humidity":40,)"
         R"("pressure":1012,"dew_point":10.25,"wind_speed":3.10,"uvi":9.5},)"
         R"({"dt":1763762400,"rain":4.2,"pop":1,"temp":{"max":25}}]})",
         "Date,Rain,POP,Temp.Max,Clouds,Humidity,Pressure,dew_point,wind_speed,uvi\r\n"
         "2025/11/20, , 0.80, 31.5, 20, 40, 1012, 10.25, 3.10, 9.5\r\n"
         "2025/11/21, 4.2, 1, 25, , , , , , \r\n"},
        {"WeatherAPI hours of each day", 5, "",
         R"({"forecast":{"forecastday":[{"hour":[{"time":"2025-11-20 00:00","precip_mm":0.5,"temp_c":18.0,)"
         R"("wind_kph":7.2,"humidity":80,"chance_of_rain":60},{"time":"2025-11-20 01:00","precip_mm":0.0,)"
         R"("temp_c":17.4,"wind_kph":6.8,"humidity":82,"chance_of_rain":55}]}]}})",
         "DateTime,precip_mm,temp_c,wind_kph,humidity,chance_of_rain\r\n2025-11-20 00:00,0.5,18.0,7.2,80,60\r\n"
         "2025-11-20 01:00,0.0,17.4,6.8,82,55\r\n"},
        {"WeatherStack hourly with its hhmm times", 4, "",
         R"({"request":{"type":"LatLon"},"forecast":{"2025-11-20":{"date":"2025-11-20","hourly":[)"
         R"({"time":"0","precip":0,"temperature":15,"wind_speed":9,"humidity":75,"chanceofrain":20,"uv_index":0},)"
         R"({"time":"300","precip":0.2,"temperature":14,"wind_speed":8,"humidity":78,"chanceofrain":40,"uv_index":0}]}}})",
         "DateTime,time,precip,temperature,wind_speed,humidity,chanceofrain,uv_index\r\n"
         "2025 11 20 00:00,0,0,15,9,75,20,0\r\n2025 11 20 03:00,300,0.2,14,8,78,40,0\r\n"},
        {"NorwayMet local time, the period's rain, 0 for the last entry", 6, "",
         R"({"type":"Feature","properties":{"timeseries":[)"
         R"({"time":"2025-11-20T22:00:00Z","data":{"instant":{"details":{"air_temperature":12.5,)"
         R"("relative_humidity":81.2,"wind_speed":3.4,"wind_from_direction":200.1,"cloud_area_fraction":90.0,)"
         R"("air_pressure_at_sea_level":1008.4}},"next_1_hours":{"details":{"precipitation_amount":0.4}},)"
         R"("next_6_hours":{"details":{"precipitation_amount":2.0}}}},)"
         R"({"time":"2025-11-20T23:00:00Z","data":{"instant":{"details":{"air_temperature":12.1,)"
         R"("relative_humidity":83.0,"wind_speed":3.0,"wind_from_direction":210.0,"cloud_area_fraction":100.0,)"
         R"("air_pressure_at_sea_level":1008.1}},"next_6_hours":{"details":{"precipitation_amount":1.5}}}},)"
         R"({"time":"2025-11-21T05:00:00Z","data":{"instant":{"details":{"air_temperature":16.0,)"
         R"("relative_humidity":60.5,"wind_speed":4.1,"wind_from_direction":190.0,"cloud_area_fraction":40.0,)"
         R"("air_pressure_at_sea_level":1010.0}}}}]}})",
         "DateTime,air_temperature,relative_humidity,wind_speed,wind_from_direction,cloud_area_fraction,"
         "air_pressure_at_sea_level,precipitation_amount\r\n"
         "2025/11/21 08:00:00, 12.5, 81.2, 3.4, 200.1, 90.0, 1008.4, 0.4\r\n"
         "2025/11/21 09:00:00, 12.1, 83.0, 3.0, 210.0, 100.0, 1008.1, 1.5\r\n"
         "2025/11/21 15:00:00, 16.0, 60.5, 4.1, 190.0, 40.0, 1010.0, 0\r\n"},
        {"meteoblue csv unchanged but its line ends", 7, "",
         "time,precipitation,temperature\n2025-11-20 00:00,0.10,14.2\n",
         "time,precipitation,temperature\r\n2025-11-20 00:00,0.10,14.2\r\n\r\n"},
        {"IrriMAX Live lines after ESReadings up to the first empty line", 2, "",
         "Logger North\r\nESReadings\r\nDate Time,A1(5),A2(15)\r\n2025/11/20 06:00,31.2,30.8\r\n"
         "2025/11/20 06:05,31.1,30.8\r\n\r\nafter the gap\r\n",
         "Date Time,A1(5),A2(15)\r\n2025/11/20 06:00,31.2,30.8\r\n2025/11/20 06:05,31.1,30.8\r\n"},
    };
    for (const auto& c : cases) {
        Make({{.id = 1, .file = "cooked.csv", .method = c.method}});
        const std::string path = SharedFullPath("cooked.csv");
        // Both numbers are positions counted from 1, not IDs: the only location is the first in
        // the store although its ID is 3.
        EXPECT_TRUE(wx->ProcessAny(c.reply, 1, 1)) << c.what;
        // Compares the whole file, so separators count as well: some services are written with ",
        // " and others with a bare comma, and meteoblue's file ends with an extra empty line.
        EXPECT_EQ(ReadFile(path), c.cooked) << c.what;
        // All cases write the same name, so the file is removed to keep one case from passing on
        // the output of the one before.
        std::remove(path.c_str());
    }
}

// The two hours lie on either side of the change. 22:00 UTC on the 25th is 00:00 at UTC+2, and
// 22:00 UTC on the 26th is 23:00 at UTC+1. A single offset for the whole file would put one of
// them an hour off.
TEST_F(ReaderTest, ForecastHoursAcrossADaylightChangeTakeTheOffsetOfTheirOwnInstant) {
    ScopedTimeZone zone("Europe/Oslo");
    Make({{.id = 1, .file = "oslo.csv", .method = 8}});
    // Summer time ends at 01:00 UTC on 26 October 2025.
    ASSERT_TRUE(wx->ProcessAny("a\nb\n\ntime,rain\n2025-10-25T22:00,0.1\n2025-10-26T22:00,0.2\n", 1, 1));
    EXPECT_EQ(Shared("oslo.csv"), "DateTime,rain\r\n26 Oct 2025 00:00,0.1\r\n26 Oct 2025 23:00,0.2\r\n");
}

TEST_F(ReaderTest, MethodFieldsSetTheColumnsOfTheMethod) {
    // One location with three scenarios, so the second argument of MethodFields below selects
    // method 3, 2 or 7 in turn.
    Make({{.id = 1, .method = 3}, {.id = 2, .method = 2}, {.id = 3, .method = 7}});
    // Points into the store's own record, so the checks further down see the columns there and not
    // in the returned list. It must be fetched after Make, which replaces the store.
    MethodRecord* irrimax = store->Method(store->FindMethodIndex(2));
    MethodFieldList f = wx->MethodFields(1, 1);
    EXPECT_EQ(f.fields, "dt,rain,temp.max,humidity,pressure,dew_point,wind_speed,uvi");
    f = wx->MethodFields(1, 2);
    EXPECT_EQ(f.fields.substr(0, 20), "01.Cooked,01.Raw,02.");
    EXPECT_EQ(f.fields.substr(f.fields.size() - 16), "19.Cooked,19.Raw");
    // Nineteen numbered pairs of Cooked and Raw make 38 names and so 37 commas.
    EXPECT_EQ(std::count(f.fields.begin(), f.fields.end(), ','), 37);
    EXPECT_EQ(irrimax->RainColumn, 15);
    EXPECT_EQ(irrimax->ETColumn, 29);
    // Intervals are fractions of a day: five minutes out of 1440.
    EXPECT_DOUBLE_EQ(irrimax->Interval, 5.0 / 1440.0);
    EXPECT_EQ(wx->MethodFields(1, 3).rainColumn, 8);
    // The option belongs to the method, and the same scenario then reports its rain in column 10
    // instead of 8.
    store->SetMethodOption(store->FindMethodIndex(7), 1, 1);
    EXPECT_EQ(wx->MethodFields(1, 3).rainColumn, 10);
}

// A reply that is no JSON is told in the words of the language file.
TEST_F(ReaderTest, ARefusedReplyIsToldInTheLanguageFilesWords) {
    // Two entries differ only in the first letter, which shows which one each reader uses: method
    // 3 takes 36220 and method 5 takes 36218. The file has to exist before the language is loaded
    // again.
    program.WriteFile("ENG.LNG", "header~\r\n36218~0~JSON non valide\r\n36220~0~json non valide\r\n");
    ReLoadLanguage({});
    const struct {
        int method;
        const char* status;
    } cases[] = {{3, "json non valide"}, {5, "JSON non valide"}};
    for (const auto& c : cases) {
        Make({{.id = 1, .file = "keep.csv", .method = c.method}});
        store->SetDownloadFormat(store->FindMethodIndex(c.method), "json");
        // The parent outlives each Make, so without this the first status could be that of the
        // previous case.
        parent.statuses.clear();
        EXPECT_FALSE(wx->ProcessAny("oops", 1, 1)) << c.method;
        ASSERT_FALSE(parent.statuses.empty()) << c.method;
        EXPECT_EQ(parent.statuses.front(), c.status) << c.method;
    }
}

// Replies that fail keep the last good file, whatever the failure.
TEST_F(ReaderTest, BadOrEmptyRepliesFailAndKeepTheEarlierFile) {
    // Covers refusals at several depths: text that does not parse, an error object sent by the
    // service, a format name in the wrong case, and well-formed replies without usable data. In
    // the last case the first day is good and the second has no hours; the reply is refused as a
    // whole, so no partly filled file replaces the old one.
    const struct {
        const char* what;
        int method;
        const char* format;
        const char* reply;
        const char* status;  // "" when none is shown
    } cases[] = {
        {"OpenWeather not JSON", 3, "json", "<html>busy</html>", "not valid JSON"},
        {"NorwayMet not JSON", 6, "json", "{\"properties\":", "not valid JSON"},
        {"WeatherAPI not JSON", 5, "json", "oops", "Not valid JSON"},
        {"Open-Meteo json form not JSON", 8, "json", "oops", "Not valid JSON"},
        {"meteoblue json form not JSON", 7, "json", "oops", "Not valid JSON"},
        {"WeatherStack service error", 4, "json",
         R"({"success":false,"error":{"code":101,"info":"You have not supplied a valid API Access Key."}})",
         "You have not supplied a valid API Access Key."},
        {"NorwayMet format in capitals", 6, "JSON", R"({"properties":{"timeseries":[]}})",
         "NorwayMet cannot handle format=JSON"},
        {"NorwayMet without properties", 6, "json", R"({"type":"Feature"})", "'properties' not found in JSON"},
        {"OpenWeather without daily values", 3, "json", R"({"lat":-35.45,"lon":147.25})", ""},
        {"IrriMAX without ESReadings", 2, "csv", "Logger North\r\nno readings\r\n", ""},
        {"IrriMAX with LF line ends only", 2, "csv", "ESReadings\nDate,A\n2025/11/20 06:00,1\n", ""},
        {"Open-Meteo of three lines", 8, "csv", "a\nb\n\n", ""},
        {"meteoblue error text in csv form", 7, "csv", R"({"error":true,"reason":"Invalid API key"})", ""},
        {"WeatherAPI without days", 5, "json", R"({"location":{}})", ""},
        {"WeatherAPI day without hours after a good day", 5, "json",
         R"({"forecast":{"forecastday":[{"hour":[{"time":"2025-11-20 00:00","precip_mm":0.5}]},{"date":"x"}]}})", ""},
    };
    for (const auto& c : cases) {
        Make({{.id = 1, .file = "keep.csv", .method = c.method}});
        // Must follow Make, which reloads the methods with their default formats. Methods 7 and 8
        // default to csv and reach their JSON branch only through this.
        store->SetDownloadFormat(store->FindMethodIndex(c.method), c.format);
        // Written anew for each case, so a file damaged by one case cannot affect the next.
        Data("keep.csv", "Date,Rain\r\n2025/11/19,1\r\n");
        parent.statuses.clear();
        EXPECT_FALSE(wx->ProcessAny(c.reply, 1, 1)) << c.what;
        EXPECT_EQ(Shared("keep.csv"), "Date,Rain\r\n2025/11/19,1\r\n") << c.what;
        // With an empty status no text is compared, and the case rests on the failed result and
        // the kept file.
        if (*c.status) {
            ASSERT_FALSE(parent.statuses.empty()) << c.what;
            // The first status is the one compared; later ones may follow without failing the
            // case.
            EXPECT_EQ(parent.statuses.front(), c.status) << c.what;
        }
    }
}

// These methods store what they fetch as it is, so ProcessAny refuses even a well-formed table and
// no text ends up in the file.
TEST_F(ReaderTest, MethodsThatFetchFinishedFilesHaveNoReader) {
    for (int method : {1, 99, 101}) {
        Make({{.id = 1, .file = "none.csv", .method = method}});
        EXPECT_FALSE(wx->ProcessAny("Date,Rain\r\n2025/11/20,1\r\n", 1, 1)) << method;
        EXPECT_EQ(Shared("none.csv"), "") << method;
    }
}

// Times are day numbers with the time as a fraction: 1763676000 seconds is 20 Nov 2025 plus 22/24.
// Empty, zero, negative or non-numeric text gives 1 January 2000 instead of an error.
TEST_F(ReaderTest, SmallConversions) {
    const struct {
        const char* text;
        double date;
    } times[] = {{"", DateSerial(2000, 1, 1)},      {"0", DateSerial(2000, 1, 1)},
                 {"-5", DateSerial(2000, 1, 1)},    {"abc", DateSerial(2000, 1, 1)},
                 {"86400", DateSerial(1970, 1, 2)}, {"1763676000", DateSerial(2025, 11, 20) + 22.0 / 24.0}};
    // The tolerance of 1e-9 day is below a tenth of a millisecond, enough for rounding in the
    // division and nothing more.
    for (const auto& t : times) EXPECT_NEAR(CWeatherDownloads::UnixTimeToDate(t.text), t.date, 1e-9) << t.text;
    // The whole text decides: once it holds a CRLF it is left as it is, so the lone LF in the
    // second case stays. Only text without any CRLF is converted.
    const struct { std::string in, out; } breaks[] = {{"a\nb\n", "a\r\nb\r\n"}, {"a\r\nb\nc", "a\r\nb\nc"}, {"", ""}};
    for (const auto& b : breaks) {
        // The conversion works in place, so it gets a copy and the table stays constant.
        std::string text = b.in;
        CWeatherDownloads::NormaliseLineBreaks(text);
        EXPECT_EQ(text, b.out);
    }
}

}  // namespace
}  // namespace terva::test
