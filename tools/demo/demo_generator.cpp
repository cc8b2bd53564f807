#include "demo/demo_generator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

#include <sys/stat.h>

#include <fmt/format.h>

#include "base/paths/file_paths.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_format.h"
#include "db/data_hooks.h"
#include "db/packed_fields.h"
#include "db/quillon.h"
#include "db/season_files.h"
#include "db/table_procedures.h"
#include "forecast/forecast.h"
#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "platform/db/connection.h"
#include "platform/ini/safe_file.h"
#include "readings/calibrations.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "seasons/seasons.h"

namespace terva::demo {

namespace {

constexpr long kSeasonID = kDemoSeasonID;
constexpr int kTypeReading = 1;
constexpr int kTypeIrrigation = 2;
constexpr int kTypeRain = 3;
constexpr int kTypeRefill = -5;
constexpr int kTypeFull = -6;
constexpr int kTypePWP = -7;
// Site options: 70 characters, each the code 71 + value.
constexpr int kOptionLength = 70;
constexpr int kOptionZero = 71;
// Readings are taken in the morning.
constexpr double kReadingTime = 0.375;

struct Failure {
    std::string text;
};

void Need(bool ok, const std::string& what) {
    if (!ok) throw Failure{what + (LastDatabaseError().empty() ? "" : ": " + LastDatabaseError())};
}

// Adds rows through a dynaset, so every value goes in as a typed field value.
class Rows {
public:
    Rows(const std::string& file, const std::string& table) {
        Database db;
        Need(OpenDatabase(file, db), "cannot open " + file);
        long count = 0;
        Need(OpenRecordsetDB(db, "SELECT * FROM [" + table + "]", 2, count, rs_),
             "cannot open " + table + " of " + file);
    }
    ~Rows() {
        if (rs_) rs_->Close();
    }
    void Add(const std::vector<std::pair<std::string, Variant>>& values) {
        rs_->AddNew();
        for (const auto& [name, value] : values) rs_->SetValue(name, value);
        rs_->Update();
    }

private:
    RecordsetPtr rs_;
};

std::string Joined(const std::vector<double>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += "~";
        out += fmt::format("{}", values[i]);
    }
    return out;
}

std::string Options(const DemoSite& site) {
    std::string codes(kOptionLength, static_cast<char>(kOptionZero));
    // Every site keeps its own time-graph options (12), with the scheduling
    // prediction drawn (11), so its graph shows the line to the next
    // irrigation; a site with chosen rows plots those rows (10 = selected
    // rows). Its own OPTION lines still win.
    codes[10] = static_cast<char>(kOptionZero + 1);
    codes[11] = static_cast<char>(kOptionZero + 1);
    if (!site.rows.empty()) codes[9] = static_cast<char>(kOptionZero + 1);
    for (const auto& [n, v] : site.options) codes[static_cast<std::size_t>(n - 1)] = static_cast<char>(kOptionZero + v);
    return codes;
}

// The soil each depth stands for, in cm: from halfway to the depth above (the
// surface for the first) to halfway to the one below (as far again for the last).
struct Layer {
    double top = 0, bottom = 0;
};

std::vector<Layer> Layers(const std::vector<double>& depths) {
    std::vector<Layer> out(depths.size());
    for (std::size_t i = 0; i < depths.size(); ++i) {
        out[i].top = i == 0 ? 0 : (depths[i - 1] + depths[i]) / 2;
        out[i].bottom = i + 1 < depths.size() ? (depths[i] + depths[i + 1]) / 2 : depths[i] + (depths[i] - out[i].top);
    }
    return out;
}

struct Zone {
    double top = 0, bottom = 0;
};

std::vector<Zone> Zones(const std::string& text) {
    std::vector<Zone> out;
    std::size_t from = 0;
    while (out.size() < 3) {
        const std::size_t at = text.find('~', from);
        const std::string part = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        const std::size_t dash = part.find('-');
        Zone z;
        if (dash != std::string::npos) {
            z.top = std::atof(part.substr(0, dash).c_str());
            z.bottom = std::atof(part.substr(dash + 1).c_str());
        }
        out.push_back(z);
        if (at == std::string::npos) break;
        from = at + 1;
    }
    out.resize(3);
    return out;
}

// Soil water (mm) of a zone from the VSW (%) of each depth.
double ZoneWater(const std::vector<double>& vsw, const std::vector<Layer>& layers, const Zone& zone) {
    double mm = 0;
    for (std::size_t i = 0; i < vsw.size(); ++i) {
        const double overlap = std::min(layers[i].bottom, zone.bottom) - std::max(layers[i].top, zone.top);
        if (overlap > 0) mm += vsw[i] / 100 * overlap * 10;
    }
    return mm;
}

double Round(double v, double step) { return std::round(v / step) * step; }

int MonthOf(double day) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{1899y / December / 30} + days{static_cast<long>(std::floor(day))}};
    return static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
}

class SiteWriter {
public:
    SiteWriter(const DemoSite& site, const DemoDescription& d, std::mt19937& rng)
        : s_(site), d_(d), rng_(rng), layers_(Layers(site.depths)), zones_(Zones(site.zones)) {}

    DemoSiteSummary Write(const std::string& seasonFile) {
        const std::string table = "SITE" + std::to_string(s_.number);
        Need(CreateReadingsTable(table, seasonFile, false), "cannot make " + table);
        for (std::size_t i = 0; i < s_.horizons.size(); ++i)
            Calibrations().SetSoilType(static_cast<int>(i + 1), s_.horizons[i]);
        // The equations are kept per serial with the soil types of the site
        // they were loaded for: this site's must be loaded afresh.
        Need(Calibrations().Initialise(), "cannot read the calibrations");

        Rows rows(seasonFile, table);
        full1_ = ZoneWater(s_.full, layers_, zones_[0]);
        refill1_ = ZoneWater(s_.refill, layers_, zones_[0]);
        pwp1_ = ZoneWater(s_.pwp, layers_, zones_[0]);
        Fixed(rows, kTypeFull, s_.full);
        Fixed(rows, kTypeRefill, s_.refill);
        Fixed(rows, kTypePWP, s_.pwp);
        Story(rows);
        WriteSummary(seasonFile);
        return summary_;
    }

private:
    // Fixed records hold soil water (VSW %) as it is: they are never calibrated.
    void Fixed(Rows& rows, int type, const std::vector<double>& vsw) {
        std::vector<std::pair<std::string, Variant>> values;
        for (std::size_t i = 0; i < vsw.size(); ++i) values.emplace_back("R" + std::to_string(i + 1), Variant(vsw[i]));
        values.emplace_back("TYPE", Variant(static_cast<std::int16_t>(type)));
        values.emplace_back("DATE", Variant::Date(s_.seasonStart));
        values.emplace_back("SN", Variant(static_cast<double>(d_.serial)));
        values.emplace_back("RZ1", Variant(Round(ZoneWater(vsw, layers_, zones_[0]), 0.1)));
        values.emplace_back("RZ2", Variant(Round(ZoneWater(vsw, layers_, zones_[1]), 0.1)));
        values.emplace_back("RZ3", Variant(Round(ZoneWater(vsw, layers_, zones_[2]), 0.1)));
        rows.Add(values);
    }

    // Whole probe counts for the VSW of each depth, and the VSW the counts
    // read back as, so the stored zone water is what the program computes.
    std::vector<std::pair<std::string, Variant>> Counts(const std::vector<double>& vsw) {
        std::vector<std::pair<std::string, Variant>> values;
        back_.assign(vsw.size(), 0);
        const Variant serial(static_cast<double>(d_.serial));
        for (std::size_t i = 0; i < vsw.size(); ++i) {
            double count = vsw[i];
            Need(Calibrations().UnCalibratedValue(count, serial, static_cast<int>(i + 1)),
                 "no calibration for soil type " + std::to_string(s_.horizons[i]));
            count = std::round(count);
            double readBack = count;
            Need(Calibrations().CalibratedValue(readBack, serial, static_cast<int>(i + 1)), "calibration");
            back_[i] = readBack;
            values.emplace_back("R" + std::to_string(i + 1), Variant(count));
        }
        return values;
    }

    double Use(double day) const { return s_.use[static_cast<std::size_t>(MonthOf(day))]; }

    void Gain(Rows& rows, int type, double day, double delivered, double effective) {
        rows.Add({{"TYPE", Variant(static_cast<std::int16_t>(type))},
                  {"DATE", Variant::Date(day + 0.5)},
                  {"R1", Variant(Round(effective, 0.1))},
                  {"R3", Variant(Round(delivered, 0.1))}});
        gainsSince_ += Round(effective, 0.1);
        if (type == kTypeRain)
            ++summary_.rains;
        else
            ++summary_.refills;
    }

    // The most a gain may bring, in tenths of a mm: up to Full.
    double Room(double water) const { return std::floor((full1_ - water) * 10) / 10; }

    // A listed gain brings the soil to Full at most: what would go above it
    // runs off and is no effective gain, so the update has nothing to cut.
    // The effective amount recorded; a gain that would bring nothing is left out.
    double ListedGain(Rows& rows, int type, double day, double delivered, double effective, double water) {
        const double recorded = std::min(Round(effective, 0.1), Room(water));
        if (recorded < 0.1) return 0;
        Gain(rows, type, day, delivered, recorded);
        return recorded;
    }

    void Reading(Rows& rows, double day, double water) {
        const double fraction = (water - pwp1_) / (full1_ - pwp1_);
        std::uniform_real_distribution<double> noise(-0.2, 0.2);
        std::vector<double> vsw(s_.depths.size());
        for (std::size_t i = 0; i < vsw.size(); ++i)
            vsw[i] = s_.pwp[i] + fraction * (s_.full[i] - s_.pwp[i]) + noise(rng_);
        auto values = Counts(vsw);
        const double rz1 = Round(ZoneWater(back_, layers_, zones_[0]), 0.1);
        const double date = day + kReadingTime;
        values.emplace_back("TYPE", Variant(static_cast<std::int16_t>(kTypeReading)));
        values.emplace_back("DATE", Variant::Date(date));
        values.emplace_back("SN", Variant(static_cast<double>(d_.serial)));
        values.emplace_back("RZ1", Variant(rz1));
        values.emplace_back("RZ2", Variant(Round(ZoneWater(back_, layers_, zones_[1]), 0.1)));
        values.emplace_back("RZ3", Variant(Round(ZoneWater(back_, layers_, zones_[2]), 0.1)));
        values.emplace_back("DEFICIT", Variant(Round(full1_ - rz1, 0.1)));
        values.emplace_back("EDWU", Variant(Use(day)));
        if (nextNote_ < s_.notes.size() && s_.notes[nextNote_].first <= day) {
            values.emplace_back("COMMENT3", Variant(s_.notes[nextNote_++].second));
        }
        if (summary_.readings > 0) {
            const double pdwu = Round((lastAmount_ - rz1 + gainsSince_) / (date - lastDate_), 0.01);
            values.emplace_back("PDWU", Variant(pdwu));
            probeDWU_ = pdwu;
        }
        rows.Add(values);
        prevAmount_ = lastAmount_;
        prevDate_ = lastDate_;
        lastAmount_ = rz1;
        lastDate_ = date;
        gainsSince_ = 0;
        ++summary_.readings;
    }

    // Day by day: the reading of the morning, the listed rain and
    // irrigation, a refill by irrigation when the day's use would take the
    // soil below Refill (every DRIPDAYS on drip), then the day's use.
    void Story(Rows& rows) {
        std::uniform_int_distribution<int> gap(6, 9);
        double water = pwp1_ + s_.start * (full1_ - pwp1_);
        double nextReading = s_.seasonStart;
        double nextDrip = s_.seasonStart + s_.dripDays;
        summary_.site = s_.number;
        const double last = std::min(s_.seasonEnd, d_.storyEnd);
        for (double day = s_.seasonStart; day <= last; day += 1) {
            if (day >= nextReading) {
                Reading(rows, day, water);
                nextReading = day + gap(rng_);
            }
            for (const auto& e : s_.rain) {
                if (std::floor(e.date) == day)
                    water += ListedGain(rows, kTypeRain, day, e.delivered, e.effective, water);
            }
            for (const auto& e : s_.irrigation) {
                if (std::floor(e.date) == day)
                    water += ListedGain(rows, kTypeIrrigation, day, e.delivered, e.effective, water);
            }
            const double use = Use(day);
            double need = 0;
            if (s_.method == 2) {
                if (day >= nextDrip) {
                    need = std::min(use * s_.dripDays, full1_ - water);
                    nextDrip = day + s_.dripDays;
                }
            } else if (water - use <= refill1_) {
                need = full1_ - 3 - water;
            }
            if (need > 1) {
                const double effective = std::min(Round(need, 0.1), Room(water));
                Gain(rows, kTypeIrrigation, day, Round(effective / s_.efficiency, 0.1), effective);
                water += effective;
            }
            water = std::max(water - use, pwp1_ + 1);
        }
    }

    void WriteSummary(const std::string& seasonFile) {
        Database db;
        Need(OpenDatabase(seasonFile, db), "cannot open " + seasonFile);
        long count = 0;
        RecordsetPtr rs;
        Need(OpenRecordsetDB(db, "SELECT * FROM SITES WHERE SITE = " + std::to_string(s_.number), 2, count, rs),
             "cannot open SITES");
        Need(!rs->Eof(), "site " + std::to_string(s_.number) + " missing from SITES");
        rs->Edit();
        rs->SetValue("CRNTAMT", Variant(lastAmount_));
        rs->SetValue("CRNTDATE", Variant::Date(lastDate_));
        if (summary_.readings > 1) {
            rs->SetValue("PREVAMT", Variant(prevAmount_));
            rs->SetValue("PREVDATE", Variant::Date(prevDate_));
            rs->SetValue("PROBEDWU", Variant(probeDWU_));
        }
        rs->SetValue("ESTDWU", Variant(Use(std::floor(lastDate_))));
        rs->SetValue("FULL", Variant(Round(full1_, 0.1)));
        rs->SetValue("REFILL", Variant(Round(refill1_, 0.1)));
        rs->Update();
        rs->Close();
    }

    const DemoSite& s_;
    const DemoDescription& d_;
    std::mt19937& rng_;
    std::vector<Layer> layers_;
    std::vector<Zone> zones_;
    std::vector<double> back_;
    double full1_ = 0, refill1_ = 0, pwp1_ = 0;
    double lastAmount_ = 0, lastDate_ = 0, prevAmount_ = 0, prevDate_ = 0, probeDWU_ = 0, gainsSince_ = 0;
    DemoSiteSummary summary_;
    std::size_t nextNote_ = 0;
};

const DemoCrop& CropOf(const DemoDescription& d, long id) {
    return *std::find_if(d.crops.begin(), d.crops.end(), [&](const DemoCrop& c) { return c.id == id; });
}

Variant DateOrNull(double day) { return day > 0 ? Variant::Date(day) : Variant::Null(); }

Variant TextOrNull(const std::string& text) { return text.empty() ? Variant::Null() : Variant(text); }

bool Placed(const DemoPlace& p) { return p.latitude != 0 || p.longitude != 0; }

Variant DegreesOrNull(const DemoPlace& p, double DemoPlace::*which) {
    return Placed(p) ? Variant(p.*which) : Variant::Null();
}

// The graph settings a consultant would have left: the time graph over the
// whole season with room above the wettest root zone, the profile over every
// depth. Without them the graphs' axes all run from 0 to 0.
std::string TimeGraphSetting(const DemoDescription& d, const DemoSite& s) {
    // A site without dates of its own (the template) shows the 100 days to
    // today and the days ahead, also before its first reading.
    if (s.seasonStart <= 0) return "Soil water~400~0~TODAY-100~TODAY+10~DATE";
    // English words, which every language reads.
    return "Soil water~400~0~" + EnglishDateText(d.seasonStart) + "~" + EnglishDateText(d.seasonEnd) + "~DATE";
}

std::string DepthGraphSetting(const DemoSite& s) {
    const double deepest = s.depths.empty() ? 100 : *std::max_element(s.depths.begin(), s.depths.end());
    return fmt::format("Profile~0~50~0~{}", deepest + 20);
}

void WriteRegister(const DemoDescription& d) {
    const std::string all = AppFullPath(kAllSeasonsFile);
    Need(CreateAllSeasons(all), "cannot make " + all);
    Seasons().SetDatabaseName(kAllSeasonsFile);
    Rows years(all, "YEARS");
    years.Add({{"ID", Variant(kSeasonID)},
               {"SEASONNUMBER", Variant(d.seasonNumber)},
               {"NAME", Variant(d.seasonName)},
               {"DATABASENAME", Variant(d.databaseName)},
               {"From", Variant(std::string("SITES"))},
               {"CURRENTSITE", Variant(d.sites.front().number)}});
    Rows farms(all, "FARMS");
    for (const auto& f : d.farms) {
        farms.Add({{"ID", Variant(f.number)},
                   {"FarmNumber", Variant(f.number)},
                   {"FarmName", Variant(f.name)},
                   {"FarmOwner", TextOrNull(f.owner)},
                   {"FLatitude", Variant(f.place.latitude)},
                   {"FLongitude", Variant(f.place.longitude)}});
    }
}

void WriteSharedFiles(const DemoDescription& d) {
    // An empty graph settings file: without it the first graph drawn tells
    // a new user that the file was just made.
    const std::string graphSettings = SystemOptions().GraphINIFile();
    struct stat st {};
    if (::stat(graphSettings.c_str(), &st) != 0) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(graphSettings).parent_path(), ec);
        Need(ini::ReplaceFileContents(graphSettings, "").error == 0, "cannot make " + graphSettings);
    }
    const std::string crops = CropsDatabaseName();
    Need(CheckTableAndDatabase("CROPS", "CROPS.DEF", crops), "cannot make CROPS in " + crops);
    {
        Rows rows(crops, "CROPS");
        for (const auto& c : d.crops) {
            std::vector<std::pair<std::string, Variant>> values = {
                {"CropID", Variant(c.id)},
                {"CropName", Variant(c.name)},
                {"MethodID", Variant(static_cast<std::int16_t>(c.method))}};
            for (const auto& [field, date] : c.dates) values.emplace_back(field, Variant::Date(date));
            for (const auto& [field, text] : c.texts) values.emplace_back(field, Variant(text));
            for (const auto& [field, number] : c.numbers) values.emplace_back(field, Variant(number));
            if (!c.copyBoxes.empty() || !c.copyDepths.empty()) {
                // The crop editor's copy text: "H" a ticked box, "G" not; the
                // depth boxes as a 16-bit mask at 40 and 41, none at 42 and 43.
                std::string copy(46, 'G');
                for (int n : c.copyBoxes) copy[static_cast<std::size_t>(n - 1)] = 'H';
                int mask = 0;
                for (int n : c.copyDepths) mask |= 1 << (n - 1);
                copy[39] = static_cast<char>(mask & 0xFF);
                copy[40] = static_cast<char>((mask >> 8) & 0xFF);
                copy[41] = copy[42] = '\0';
                values.emplace_back("CopyOptions", PackedTextToField(copy));
            }
            rows.Add(values);
        }
    }
    const std::string calibrations = CalibrationsDatabaseName();
    Need(CheckTableAndDatabase("CALIBRATIONS", "CALIBS.DEF", calibrations),
         "cannot make CALIBRATIONS in " + calibrations);
    {
        Rows rows(calibrations, "CALIBRATIONS");
        for (const auto& e : d.equations) {
            rows.Add({{"Serial", Variant(d.serial)},
                      {"SoilType", Variant(static_cast<std::int16_t>(e.soilType))},
                      {"Slope", Variant(e.slope)},
                      {"Intercept", Variant(e.intercept)}});
        }
    }
    const std::string groups = GroupsDatabaseName();
    Need(CheckTableAndDatabase("GROUPNAMES", "GROUPNAMES.DEF", groups), "cannot make GROUPNAMES in " + groups);
    Need(CheckTableAndDatabase("GROUPITEMS", "GROUPITEMS.DEF", groups), "cannot make GROUPITEMS in " + groups);
    Rows names(groups, "GROUPNAMES");
    Rows items(groups, "GROUPITEMS");
    // IDs 0 to 2 are the automatic groups ("Latest", "To Do", "Today"), which
    // posting and their rebuilds empty and rename: the user's groups start
    // at 3, in the description's order.
    long id = 2;
    for (const auto& g : d.groups) {
        ++id;
        names.Add({{"ID", Variant(id)}, {"GNAME", Variant(g.name)}});
        long order = 0;
        for (long site : g.sites) {
            items.Add({{"GID", Variant(id)},
                       {"GSEASONID", Variant(kSeasonID)},
                       {"GSITEID", Variant(site)},
                       {"OutputOrder", Variant(++order)}});
        }
    }
}

void WriteSites(const DemoDescription& d, const std::vector<DemoSite>& sites, long season,
                const std::string& seasonFile) {
    Rows rows(seasonFile, "SITES");
    for (const auto& s : sites) {
        std::string horizons;
        for (std::size_t i = 0; i < s.horizons.size(); ++i) horizons += (i ? "~" : "") + std::to_string(s.horizons[i]);
        const DemoCrop& crop = CropOf(d, s.crop);
        rows.Add({{"SITE", Variant(s.number)},
                  {"YEAR", Variant(season)},
                  {"NAME", Variant(s.name)},
                  {"FARM", Variant(s.farm)},
                  {"CROP", Variant(crop.name)},
                  {"CropNum", Variant(crop.id)},
                  {"From", Variant("SITE" + std::to_string(s.number))},
                  {"OPTIONS", PackedTextToField(Options(s))},
                  {"DEPTHS", Variant(Joined(s.depths))},
                  {"HORIZONS", Variant(horizons)},
                  {"ZONES", Variant(s.zones)},
                  {"AREA", Variant(s.area)},
                  {"POSITION", Variant(s.position)},
                  {"WATERVOL", Variant(s.waterVol)},
                  {"WATERTIME", Variant(s.waterTime)},
                  {"ROWSPACE", Variant(s.rowSpace)},
                  {"WETWIDTH", Variant(s.wetWidth)},
                  {"FACTOR2", Variant(s.factor2)},
                  {"DRIPDAYS", Variant(s.dripDays)},
                  {"MethodID", Variant(static_cast<long>(s.method))},
                  {"UPPER", TextOrNull(s.upper)},
                  {"LOWER", TextOrNull(s.lower)},
                  {"SITEGDWU", TextOrNull(s.gdwu)},
                  {"COMMENT", TextOrNull(s.comment)},
                  {"SEASONSTART", DateOrNull(s.seasonStart)},
                  {"SEASONEND", DateOrNull(s.seasonEnd)},
                  {"Rows", TextOrNull(s.rows)},
                  {"TGRAPH", Variant(TimeGraphSetting(d, s))},
                  {"DGRAPH", Variant(DepthGraphSetting(s))},
                  {"LATITUDE", DegreesOrNull(s.place, &DemoPlace::latitude)},
                  {"LONGITUDE", DegreesOrNull(s.place, &DemoPlace::longitude)},
                  {"LocationID", Variant(d.forecast.id)}});
    }
}

std::string ForecastsFile() { return SharedFullPath("forecasts.txt"); }

void ReplaceWhole(const std::string& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    Need(ini::ReplaceFileContents(path, text).error == 0, "cannot make " + path);
}

// The forecasts file the forecast window and the predictions read: one
// location, one rain scenario of the scheduling use that no service
// downloads, and its data file with a line a day of the season.
void WriteForecast(const DemoDescription& d) {
    const DemoForecast& f = d.forecast;
    if (f.id == 0) return;
    std::string config =
        "LOCATION,Active,ID,Location,Latitude,Longitude,Options\r\n"
        "SCENARIO,Active,ID,Type,Used,File,Headers,DateColumn,ValueColumn,TimeColumn,Factor,"
        "AssocLocationID,AssocScenarioID,Spare2,MethodID,Server,OPTIONS\r\n";
    config +=
        fmt::format("LOCATION,1,{},{},{},{},GGGGGGGGGGGGGGG\r\n", f.id, f.name, f.place.latitude, f.place.longitude);
    // Type 0 rain, use 1 scheduling, a header line, date in column 1 and mm in
    // column 2; options: days and periods totalled.
    config += "SCENARIO_1,1,1,0,1," + f.file + ",1,1,2,0,1,0,0,1,0,,GGGHGHGGGGGGGGGGGG\r\n";
    std::string data = "Date,Rain\r\n";
    std::size_t next = 0;
    for (double day = d.seasonStart; day <= d.seasonEnd; day += 1) {
        double mm = 0;
        if (next < f.rain.size() && f.rain[next].first == day) mm = f.rain[next++].second;
        data += Format(Variant::Date(day), "yyyy/mm/dd") + fmt::format(",{}\r\n", mm);
    }
    ReplaceWhole(SharedFullPath(f.file), data);
    ReplaceWhole(ForecastsFile(), config);
    // The start may have read the forecasts file before it was made.
    Need(Forecast().LoadForecasts(), "cannot read " + ForecastsFile());
}

// What a consultant would have set by the time of the story: the owner's
// name and office (the GPS window's root and its distances) and the
// allocation report's periods, which otherwise start from today's clock.
void WriteSettings(const DemoDescription& d) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(SharedSettingsFile()).parent_path(), ec);
    if (!d.owner.name.empty() && Owner(1).empty()) {
        Owner(1, d.owner.name);
        // The formulas read the owner details once, at their start.
        VQ().AssignText("OWNER1", d.owner.name);
    }
    if (Placed(d.owner.place)) {
        Need(SaveLocalSetting("GPS", "BaseLatitude", Variant(fmt::format("{}", d.owner.place.latitude))) &&
                 SaveLocalSetting("GPS", "BaseLongitude", Variant(fmt::format("{}", d.owner.place.longitude))),
             "cannot save the owner's place in the settings");
    }
    // In the words every computer sharing the folder reads.
    const auto date = [](double day) { return Variant(EnglishDateText(day)); };
    // Scheduling from the story's day on, the history of the season up to it.
    Need(SaveLocalSetting("Allocation", "FromDate0", date(d.storyEnd)) &&
             SaveLocalSetting("Allocation", "ToDate0", date(std::min(d.storyEnd + 14, d.seasonEnd))) &&
             SaveLocalSetting("Allocation", "FromDate1", date(std::max(d.storyEnd - 90, d.seasonStart))) &&
             SaveLocalSetting("Allocation", "ToDate1", date(d.storyEnd)),
         "cannot save the allocation report's dates in the settings");
    // The graph window prints a page that names its site, for each graph
    // mode (time, depth, both) the shipped report of that mode.
    const char* const pages[3] = {"Time graph page", "Depth graph page", "Both graphs page"};
    for (int mode = 0; mode < 3; ++mode) {
        Need(SaveLocalSetting("GraphOptions", "GraphReport" + std::to_string(2 * mode + 1), Variant(pages[mode])),
             "cannot save the graph window's printed report in the settings");
        GOptions().SetGraphReport(2 * mode + 1, pages[mode]);
    }
}

}  // namespace

// The file new sites copy their template site from: the site with an empty
// readings table of its own, so that a season copied from the file copies
// it whole.
void WriteTemplate(const DemoDescription& d) {
    if (d.templateFile.empty()) return;
    const std::string file = DataFullPath(d.templateFile);
    Database db;
    Need(CreateVQDataBaseDB(file, db, 0), "cannot make the template file " + file);
    WriteSites(d, {d.templateSite}, 0, file);
    const std::string table = "SITE" + std::to_string(d.templateSite.number);
    Need(CreateReadingsTable(table, file, false), "cannot make " + table + " in " + file);
}

std::vector<std::string> DemoFiles(const DemoDescription& description) {
    std::vector<std::string> files = {kAllSeasonsFile, description.databaseName, CropsDatabaseName(),
                                      CalibrationsDatabaseName(), GroupsDatabaseName()};
    if (!description.templateFile.empty()) files.push_back(description.templateFile);
    for (auto& f : files) f = AppFullPath(f);
    if (description.forecast.id != 0) {
        files.push_back(ForecastsFile());
        files.push_back(SharedFullPath(description.forecast.file));
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

bool GenerateDemo(const DemoDescription& d, const DemoSitePass& pass, DemoResult& result, std::string& error) {
    // The set is made whole by its callers' own means (the install's mark,
    // the tool's work folder): its files are synced once, at the end.
    struct Unsynced {
        Unsynced() { db::BeginUnsyncedWrites(); }
        ~Unsynced() {
            if (!synced) db::EndUnsyncedWrites();
        }
        bool End() {
            synced = true;
            return db::EndUnsyncedWrites();
        }
        bool synced = false;
    } unsynced;
    try {
        result = DemoResult{};
        // A failure's reason is the database layer's last error: not one of before.
        SetLastDatabaseError({});
        WriteSettings(d);
        WriteRegister(d);
        WriteSharedFiles(d);
        WriteForecast(d);
        const std::string seasonFile = DataFullPath(d.databaseName);
        Database db;
        Need(CreateVQDataBaseDB(seasonFile, db, 0), "cannot make the season file " + seasonFile);
        WriteSites(d, d.sites, kSeasonID, seasonFile);
        Need(Calibrations().Initialise(), "cannot read the calibrations");
        std::mt19937 rng(d.seed);
        for (const auto& s : d.sites) {
            SiteWriter writer(s, d, rng);
            result.sites.push_back(writer.Write(seasonFile));
        }
        // The program's update pass and predictions run here over every site,
        // so the files hold what the program itself computes.
        if (pass) {
            for (const auto& s : d.sites)
                Need(pass(s.number), "the pass over site " + std::to_string(s.number) + " failed");
        }
        WriteTemplate(d);
        CloseAllDatabases();
        const bool synced = unsynced.End();
        const int why = errno;
        Need(synced, "cannot sync the files of the set: " + std::string(std::strerror(why)));
        return true;
    } catch (const Failure& f) {
        error = f.text;
    } catch (const std::exception& e) {
        error = e.what();
    }
    CloseAllDatabases();
    return false;
}

}  // namespace terva::demo
