// Test weather files in the layout of a download method, and copies of a
// data file with every date moved to start on another day.
#include <cmath>
#include <optional>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/vb/date_words.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "forecast/forecast.h"
#include "forecast/forecast_internal.h"
#include "forecast/forecast_io.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/units/value_formats.h"

namespace terva {

using namespace forecast_detail;

namespace {

// A test file of more rows than this is a mistyped interval.
constexpr double kMaxGeneratedRows = 1000000;
constexpr std::size_t kMaxAdjustedFileBytes = 256u << 20;

constexpr std::int32_t kFileText = 175;
constexpr std::int32_t kGenerateText = 36225;
constexpr std::int32_t kFormatText = 36226;
constexpr std::int32_t kOverwriteText = 36227;
constexpr std::int32_t kRainOnText = 36228;
constexpr std::int32_t kRain1Text = 36229;
constexpr std::int32_t kRain2Text = 36230;
constexpr std::int32_t kAverageETText = 36231;
constexpr std::int32_t kPerDayText = 36232;
constexpr std::int32_t kStartDatesText = 36233;
constexpr std::int32_t kFromText = 36234;
constexpr std::int32_t kOutputInText = 36235;

}  // namespace

void CForecast::GenerateRainfallFile(int ai_Location, int ai_Scenario, std::string_view as_Start, double ad_Rain,
                                     double ad_ET) {
    try {
        if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
            Raise(vberr::Subscript);
        }
        const ScenarioRecord& s = locations_[ai_Location].Scenarios[ai_Scenario];
        const int m = FindMethodIndex(s.MethodID);
        MethodRecord none;
        MethodRecord& method = m > 0 ? methods_[m] : none;
        std::string fields;
        if (weatherDownloads_) {
            const MethodFieldList list = weatherDownloads_->MethodFields(ai_Location, ai_Scenario);
            fields = list.fields;
            method.RainColumn = list.rainColumn;
            method.ETColumn = list.etColumn;
            method.TemperatureColumn = list.temperatureColumn;
            method.RHColumn = list.rhColumn;
            method.Interval = list.interval;
        }
        const double interval = method.Interval;
        if (!(interval > 0) || !std::isfinite(interval)) {
            Raise(vberr::InvalidCall, "The method " + method.Name + " has no time between rows");
        }
        // A start that is no date would write a week of 1899 under that
        // day's name: it is told, and nothing is written.
        const std::optional<double> read = ReadDateTimeInAnyLanguage(as_Start);
        if (!read) {
            generatedFilename_.clear();
            ShowAndTrace("Date+Time Error with: " + std::string(as_Start), true, false);
            return;
        }
        const double start = *read;
        generatedFilename_ = method.Name + "_GEN_" + FormatDateTime(start, "dd_mmm_yyyy") + ".csv";
        const std::string path = SharedFullPath(generatedFilename_);

        const double steps = RoundHalfEven(1.0 / interval);
        const double rows = RoundHalfEven(8 * steps);
        if (rows > kMaxGeneratedRows) Raise(vberr::Overflow, "Overflow: too many rows for the interval");
        const long long rainRow1 = static_cast<long long>(RoundHalfEven(steps * 2.5));
        const long long rainRow2 = static_cast<long long>(RoundHalfEven(steps * 5.25));
        const std::string rain1 = Format(ad_Rain * 0.3, "0.00");
        const std::string rain2 = Format(ad_Rain * 0.7, "0.00");

        std::string question = GetLanguageText(kGenerateText) + " " + generatedFilename_ + "\r\n" +
                               GetLanguageText(kFormatText) + " " + method.Name;
        if (FileExistsAPI(path)) question += "\r\n" + GetLanguageText(kOverwriteText);
        if (!AskYesNo(question)) return;

        std::vector<std::string_view> names;
        if (!fields.empty()) {
            std::string_view rest = fields;
            for (;;) {
                const std::size_t comma = rest.find(',');
                names.push_back(rest.substr(0, comma));
                if (comma == std::string_view::npos) break;
                rest.remove_prefix(comma + 1);
            }
        }
        std::string out = "DateTime," + fields + "\r\n";
        const std::string rainOn = " " + GetLanguageText(kRainOnText) + " ";
        std::string note1, note2;
        double etSum = 0;
        for (long long r = 1; r <= static_cast<long long>(rows); ++r) {
            // From the start each time, so the times do not drift.
            const double t = start + static_cast<double>(r - 1) * interval;
            out += FormatDateTime(t, "yyyy/mm/dd HH:nn:ss");
            out += ", ";
            for (std::size_t f = 0; f < names.size(); ++f) {
                const long long c = static_cast<long long>(f) + 2;
                if (c == method.RainColumn) {
                    if (r == rainRow1 || r == rainRow2) {
                        const std::string& text = r == rainRow1 ? rain1 : rain2;
                        // A point under every language: the file's commas part its fields.
                        out += FormatWithPoint(r == rainRow1 ? ad_Rain * 0.3 : ad_Rain * 0.7, "0.00");
                        (r == rainRow1 ? note1 : note2) = text + rainOn + FormatDateTime(t, "dd mmm yyyy  HH:MM");
                    } else {
                        out += "0";
                    }
                } else if (c == method.ETColumn) {
                    const double timeOfDay = t - std::floor(t);
                    const double value = ad_ET * interval * 2 * std::sin(timeOfDay * 3.14159);
                    out += FormatWithPoint(value, "0.00");
                    etSum += value;
                } else {
                    out += std::to_string(c * 100 + r);
                }
                out += ", ";
            }
            out += "\r\n";
        }
        std::string why;
        if (!forecast_io::ReplaceFileSafely(NativePath(path), forecast_io::EncodeFileText(out), why)) {
            Raise(vberr::PathFileAccess, "Cannot write " + path + " (" + why + ")");
        }
        const std::string etNote =
            method.ETColumn > 0
                ? GetLanguageText(kAverageETText) + MyFormat(Variant(etSum / 8), 2) + " " + GetLanguageText(kPerDayText)
                : "";
        MyMsgBox(GetLanguageText(kFileText) + " " + generatedFilename_ + "\r\n" + GetLanguageText(kRain1Text) + " " +
                 note1 + "\r\n" + GetLanguageText(kRain2Text) + " " + note2 + "\r\n" + etNote);
    } catch (...) {
        ErrorReport("GenerateRainfallFile()");
    }
}

void CForecast::AdjustDate(int ai_Location, int ai_Scenario, std::string_view as_Start) {
    long long offset = 0;
    try {
        const std::string source = LocationScenarioFullFile(ai_Location, ai_Scenario);
        const std::string copy = AddFileNameSuffix(source, "adjustdate");
        const int headers = locations_[ai_Location].Scenarios[ai_Scenario].Headers;
        if (!AskYesNo(GetLanguageText(kStartDatesText) + " " + source + "\r\n" + GetLanguageText(kFromText) + " " +
                      std::string(as_Start) + "\r\n" + GetLanguageText(kOutputInText) + " " + copy)) {
            return;
        }
        // A start that is not a date would move every line to nonsense.
        const std::optional<double> startDay = ReadDatePart(as_Start);
        if (!startDay) {
            DateValue(Variant(std::string(as_Start)));
            return;
        }
        if (!FileExistsOrWarn(source)) return;
        std::string bytes, why;
        if (forecast_io::ReadRegularFile(NativePath(source), kMaxAdjustedFileBytes, bytes, why) !=
            forecast_io::ReadStatus::Ok) {
            Raise(vberr::PathFileAccess, "Cannot read " + source + " (" + why + ")");
        }
        const std::string text = forecast_io::DecodeFileText(bytes);
        std::string out;
        out.reserve(text.size() + text.size() / 8);
        bool haveOffset = false;
        bool reported = false;
        int lineNumber = 0;
        for (const std::string_view line : forecast_io::SplitLines(text)) {
            if (lineNumber < 2147483647) ++lineNumber;
            const std::size_t comma = line.find(',');
            std::optional<double> when;
            if (lineNumber > headers && comma != std::string_view::npos && comma > 0) {
                // The download wrote the user's month names: another language
                // sharing the folder may have written this file.
                when = ReadDateTimeInAnyLanguage(line.substr(0, comma));
                if (!when && !reported) {
                    // One report for the file; the other lines are traced.
                    reported = true;
                    DateTimeValue(Variant(std::string(line.substr(0, comma))));
                } else if (!when) {
                    Trace("AdjustDate():date not read:" + std::string(line.substr(0, comma)), TraceError);
                }
            }
            if (!when) {
                // Headers, lines without a date and dates that do not read
                // are kept as they are.
                out += line;
            } else {
                if (!haveOffset) {
                    offset = static_cast<long long>(RoundHalfEven(*startDay - std::trunc(*when)));
                    haveOffset = true;
                }
                out += FormatDateTime(*when + static_cast<double>(offset), "yyyy/mm/dd hh:nn");
                out += line.substr(comma);
            }
            out += "\r\n";
        }
        if (!forecast_io::ReplaceFileSafely(NativePath(copy), forecast_io::EncodeFileText(out), why)) {
            Raise(vberr::PathFileAccess, "Cannot write " + copy + " (" + why + ")");
        }
        Trace("AdjustDate():offset=" + std::to_string(offset) + " days:copy=" + copy, TraceLog);
    } catch (...) {
        ErrorReport("AdjustDate()ll_DateOffset=" + std::to_string(offset));
    }
}

}  // namespace terva
