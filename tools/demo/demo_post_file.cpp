#include "demo/demo_post_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "db/quillon.h"
#include "intake/posting/posting_options.h"
#include "platform/db/recordset.h"
#include "platform/ini/safe_file.h"
#include "readings/calibrations.h"
#include "readings/update_settings.h"
#include "runtime/settings/settings.h"

namespace terva::demo {

namespace {

constexpr int kPostedReading = 1;
constexpr int kPostedIrrigation = 2;
constexpr int kPostedRain = 3;
constexpr int kFixedFull = -6;
constexpr int kFixedPWP = -7;
// The round starts at 9 in the morning and takes 18 minutes a site: times
// the file's four decimals of a day hold exactly.
constexpr double kRoundStart = 9.0 / 24;
constexpr double kPerSite = 18.0 / 1440;
// A 503DR's standard count; the file's calibration lines are placeholders.
constexpr int kStandardCount = 8800;
constexpr int kCalibrationLines = 16;

struct PostFileFailure {
    std::string text;
};

// Where the site's root zone stands on the day, as a share of the way from
// PWP to Full: its latest reading's RZ1, plus the effective gains since,
// less the month's use for each day since.
double ShareOfFull(const DemoSite& s, const std::string& seasonFile, double day) {
    const std::string table = "SITE" + std::to_string(s.number);
    RecordsetPtr rs =
        OpenReadOnlyQuery(seasonFile, "SELECT [DATE], [TYPE], [R1], [RZ1] FROM [" + table + "] ORDER BY [DATE]");
    double full = 0, pwp = 0, water = 0, since = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int type = static_cast<int>(rs->Value("TYPE").Number());
        const double date = rs->Value("DATE").Number();
        if (type == kFixedFull) full = rs->Value("RZ1").Number();
        if (type == kFixedPWP) pwp = rs->Value("RZ1").Number();
        if (type == kPostedReading && date < day) {
            water = rs->Value("RZ1").Number();
            since = date;
        }
        if ((type == kPostedRain || type == kPostedIrrigation) && date > since && date < day)
            water += rs->Value("R1").Number();
    }
    rs->Close();
    if (full <= pwp || since <= 0)
        throw PostFileFailure{table + " of " + seasonFile + " has no reading or no Full and PWP"};
    water -= s.use[static_cast<std::size_t>(Month(day) - 1)] * (day - since);
    return std::clamp((water - pwp) / (full - pwp), 0.05, 1.0);
}

// The site's counts, deepest first: a post file lists the depths from the
// bottom up unless the posting is told otherwise.
std::vector<long> Counts(const DemoSite& s, const DemoDescription& d, double share) {
    for (std::size_t i = 0; i < s.horizons.size(); ++i)
        Calibrations().SetSoilType(static_cast<int>(i + 1), s.horizons[i]);
    if (!Calibrations().Initialise()) throw PostFileFailure{"cannot read the calibrations"};
    std::vector<long> counts(s.depths.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        double value = s.pwp[i] + share * (s.full[i] - s.pwp[i]);
        if (!Calibrations().UnCalibratedValue(value, Variant(static_cast<double>(d.serial)), static_cast<int>(i + 1))) {
            throw PostFileFailure{"no calibration for soil type " + std::to_string(s.horizons[i])};
        }
        counts[counts.size() - 1 - i] = std::lround(value);
    }
    return counts;
}

}  // namespace

double DemoPostDay(const DemoDescription& d) { return std::floor(d.storyEnd) + 3; }

std::string DemoPostFilePath(const DemoDescription& d) {
    // English month names in file names, whatever the user's language.
    const double day = DemoPostDay(d);
    const std::string name =
        fmt::format("{:02}{}{:02}.PST", Day(day), UpperAscii(MonthName(Month(day), true)), Year(day) % 100);
    return WithTrailingSlash(NewPostFilesFolder()) + name;
}

bool WriteDemoPostFile(const DemoDescription& d, std::string& error) {
    try {
        std::size_t depths = 0;
        for (const DemoSite& s : d.sites) depths = std::max(depths, s.depths.size());
        std::string text = fmt::format(" 03,{},CNT,{},0,{}\r\n", d.serial, kStandardCount, depths);
        for (int i = 1; i <= kCalibrationLines; ++i) text += fmt::format("{},0,0\r\n", i);
        const std::string seasonFile = DataFullPath(d.databaseName);
        const double day = DemoPostDay(d);
        double at = day + kRoundStart;
        for (const DemoSite& s : d.sites) {
            std::vector<long> counts = Counts(s, d, ShareOfFull(s, seasonFile, day));
            // A shallower site leaves the deepest places of the line empty.
            counts.insert(counts.begin(), depths - counts.size(), 0);
            text += fmt::format("{},{:.4f}", s.number, at);
            for (const long c : counts) text += fmt::format(",{}", c);
            text += "\r\n";
            at += kPerSite;
        }
        CloseAllDatabases();
        const std::string path = DemoPostFilePath(d);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        if (const ini::ReplaceResult written = ini::ReplaceFileContents(path, text); !written) {
            throw PostFileFailure{path + " cannot be written: " + ini::WriteErrorText(written.error)};
        }
        return true;
    } catch (const PostFileFailure& f) {
        error = f.text;
    } catch (const std::exception& e) {
        error = e.what();
    }
    CloseAllDatabases();
    return false;
}

bool WriteDemoSeasonDates(const DemoDescription& d, std::string& error) {
    CUpdateSettings& settings = UpdateSettings();
    settings.SetSeasonEndDate(d.seasonEnd);
    // Saves every update setting, the end date with it.
    settings.SetSeasonStartDate(d.seasonStart);
    // Read back as any start reads it, whatever language wrote it.
    const std::string saved = GetSharedSetting("Update", "SeasonStartDate", Variant(""));
    if (ReadDateTimeInAnyLanguage(saved) == std::floor(d.seasonStart)) return true;
    error = "cannot save the season's dates in the settings";
    return false;
}

}  // namespace terva::demo
