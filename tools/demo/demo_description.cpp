/*
 * Turns a line-based text description of a season, its farms, crops and sites into a
 * DemoDescription, or into one error that names a line. ReadDemoDescription cuts the text into
 * lines, drops what follows an apostrophe, splits the rest at tildes and passes the fields to
 * Reader::Line. Until the first SITE or TEMPLATE a line describes the whole season; after it,
 * lines belong to the site opened last, so shared lines such as CROP definitions or GROUP must
 * come first. Links between sites, farms, crops and groups are checked at the end by Finish. A
 * broken rule throws LineError, which ends the reading at once.
 */
#include "demo/demo_description.h"

#include "base/text/case_text.h"
#include "runtime/files/whole_files.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <set>

namespace terva::demo {

namespace {

// Cuts white space from both ends; a text of nothing but white space gives an empty string. A
// carriage return counts as white space, so lines ending in CR LF read the same as lines ending in
// LF.
std::string Trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

// Splits at each tilde and trims the parts. Empty parts are kept, so "CROP~3~ Maize ~" gives
// "CROP", "3", "Maize" and "". The result holds at least one field even for an empty line, which
// is what lets callers read f[0] and compute f.size() - 1. There is no escape: a value cannot hold
// a tilde.
std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find('~', from);
        out.push_back(Trim(line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from)));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return out;
}

// A failure of one line: thrown inside the reader, caught at its boundary.
struct LineError {
    std::string text;
};

// A field as an error quotes it: a long one cut.
std::string Quoted(const std::string& text) {
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) return "\"" + text + "\"";
    // text[cut] is the first byte left out. If it is a UTF-8 continuation byte (10xxxxxx), the cut
    // would split a character, so it moves back to that character's lead byte: a two-byte
    // character at bytes 39 and 40 gives a cut at 39.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return "\"" + text.substr(0, cut) + "...\" (" + std::to_string(text.size()) + " characters)";
}

// Parses the whole field or throws; `what` names the value in the error. from_chars ignores the
// locale, so the decimal sign is a point everywhere, and it takes no leading plus sign. It does
// read "inf" and "nan", so limits are left to the callers.
double Number(const std::string& text, const char* what) {
    double v = 0;
    const auto* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    // p must reach the end, or "12mm" would pass as 12.
    if (text.empty() || ec != std::errc() || p != end)
        throw LineError{std::string(what) + " is not a number: " + Quoted(text)};
    return v;
}

// Reads a whole number from 0 to 1e9 by way of Number, so "3.0" gives 3 and "1e3" gives 1000,
// while "3.5" and "-1" are refused. The upper limit also lets callers cast the result to int or
// unsigned without overflow.
long Whole(const std::string& text, const char* what) {
    const double v = Number(text, what);
    // Range first: a cast of a number beyond long's range is undefined.
    if (!(v >= 0 && v <= 1e9) || v != std::floor(v)) {
        throw LineError{std::string(what) + " is not a whole number: " + Quoted(text)};
    }
    return static_cast<long>(v);
}

// DemoDate with a throw in place of false; the result is a day count, so dates compare and sort as
// plain numbers.
double Date(const std::string& text, const char* what) {
    double d = 0;
    if (!DemoDate(text, d)) throw LineError{std::string(what) + " is not a date (yyyy-mm-dd): " + Quoted(text)};
    return d;
}

// Latitude and longitude in degrees from two fields; (0, 0) is taken for
// "not given" by the GPS window, so it is refused.
DemoPlace Place(const std::string& latitude, const std::string& longitude) {
    // A braced list is evaluated from left to right, so when both fields are bad the error is
    // about the latitude.
    DemoPlace p{Number(latitude, "latitude"), Number(longitude, "longitude")};
    // Written as "not inside the range" so that a NaN, which fails every ordered comparison, is
    // refused as well.
    if (!(p.latitude >= -90 && p.latitude <= 90)) throw LineError{"latitude is -90 to 90 degrees: " + Quoted(latitude)};
    if (!(p.longitude >= -180 && p.longitude <= 180)) {
        throw LineError{"longitude is -180 to 180 degrees: " + Quoted(longitude)};
    }
    if (p.latitude == 0 && p.longitude == 0) throw LineError{"a place at 0, 0 reads as no place"};
    return p;
}

// Checks the number of values after the key, from `least` to `most` inclusive. Callers run it
// before they index into f: with limits 3 and 3, f[1] to f[3] exist. The key in f[0] is not
// counted.
void NeedFields(const std::vector<std::string>& f, std::size_t least, std::size_t most) {
    if (f.size() - 1 < least || f.size() - 1 > most) {
        throw LineError{
            f[0] + " takes " +
            (least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most)) +
            " value(s), not " + std::to_string(f.size() - 1)};
    }
}

// Converts the fields after the key; the first bad one throws. The count is not checked here, so
// callers check it before or after.
std::vector<double> Numbers(const std::vector<std::string>& f, const char* what) {
    std::vector<double> out;
    for (std::size_t i = 1; i < f.size(); ++i) out.push_back(Number(f[i], what));
    return out;
}

// Reads one soil water value per depth for FULL, REFILL or PWP. The site's DEPTHS line must come
// first, because its count decides how many values are right. The order between the three profiles
// is left to Finish, since they may arrive in any order.
std::vector<double> Profile(const std::vector<std::string>& f, const DemoSite& site) {
    if (site.depths.empty()) throw LineError{f[0] + " before DEPTHS"};
    if (f.size() - 1 != site.depths.size()) {
        throw LineError{f[0] + " needs one value per depth (" + std::to_string(site.depths.size()) + "), not " +
                        std::to_string(f.size() - 1)};
    }
    auto v = Numbers(f, f[0].c_str());
    for (double x : v) {
        if (x <= 0 || x >= 100) throw LineError{f[0] + " values are soil water in % (above 0, below 100)"};
    }
    return v;
}

// Fills a DemoDescription line by line. It keeps a reference, so the description must outlive the
// reader. The caller sets line_ before each Line call and calls Finish once after the last line; a
// thrown LineError leaves the description partly filled.
class Reader {
public:
    explicit Reader(DemoDescription& d) : d_(d) {}

    // The fields after the key, "~"-joined again.
    static std::string FieldsAfterKey(const std::vector<std::string>& f) {
        std::string joined;
        // {"ROWS", "a", "b"} gives "a~b": the tilde goes before each value except the first. Since
        // Fields trimmed the values, spaces around the tildes are gone.
        for (std::size_t i = 1; i < f.size(); ++i) joined += (i > 1 ? "~" : "") + f[i];
        return joined;
    }

    // Sends one line to its handler. Keys match in any letter case, while errors quote f[0] as it
    // was typed. f must not be empty.
    void Line(const std::vector<std::string>& f) {
        const std::string key = UpperAscii(f[0]);
        if (key == "SITE") return OpenSite(f);
        if (key == "TEMPLATE") return OpenTemplate(f);
        // The order of these tests matters. SITE and TEMPLATE come first so that they can end the
        // site before them. Once a site is open the keys below are out of reach, and words such as
        // FARM, CROP and ROWS take their site meaning: a reference or an override, not a
        // definition.
        if (site_) return SiteLine(key, f);
        if (key == "SEASON") {
            NeedFields(f, 5, 5);
            d_.seasonNumber = f[1];
            d_.seasonName = f[2];
            d_.databaseName = f[3];
            d_.seasonStart = Date(f[4], "season start");
            d_.seasonEnd = Date(f[5], "season end");
            if (d_.databaseName.empty()) throw LineError{"the season needs a database name"};
            if (d_.seasonEnd <= d_.seasonStart) throw LineError{"the season ends before it starts"};
            // The story runs to the season's end unless a later STORYEND shortens it. STORYEND
            // must follow SEASON, or this line would overwrite it.
            d_.storyEnd = d_.seasonEnd;
            haveSeason_ = true;
        } else if (key == "STORYEND") {
            NeedFields(f, 1, 1);
            if (!haveSeason_) throw LineError{"STORYEND before SEASON"};
            const double date = Date(f[1], "story end");
            // The story end may equal the season end but not the season start, so the story covers
            // at least one day.
            if (date <= d_.seasonStart || date > d_.seasonEnd) throw LineError{"STORYEND is outside the season"};
            d_.storyEnd = date;
        } else if (key == "SERIAL") {
            NeedFields(f, 1, 1);
            d_.serial = Whole(f[1], "serial");
            if (d_.serial < 1) throw LineError{"the serial must be 1 or more"};
        } else if (key == "ROWS") {
            NeedFields(f, 1, 1000);
            // Kept as the default that NewSite copies into each site; a site's own ROWS line
            // replaces it.
            d_.rows = FieldsAfterKey(f);
        } else if (key == "SEED") {
            NeedFields(f, 1, 1);
            d_.seed = static_cast<unsigned>(Whole(f[1], "seed"));
        } else if (key == "CALIBRATION") {
            NeedFields(f, 3, 3);
            DemoDescription::Equation e{static_cast<int>(Whole(f[1], "soil type")), Number(f[2], "slope"),
                                        Number(f[3], "intercept")};
            if (e.slope == 0) throw LineError{"a calibration slope of 0 cannot be inverted"};
            d_.equations.push_back(e);
        } else if (key == "FARM") {
            NeedFields(f, 2, 5);
            // Five fields are the key and four values, so a latitude came without its longitude.
            // Two values, three, or all five are accepted.
            if (f.size() == 5) throw LineError{"FARM takes a latitude with a longitude"};
            d_.farms.push_back({Whole(f[1], "farm number"), f[2], f.size() > 3 ? f[3] : "",
                                f.size() > 5 ? Place(f[4], f[5]) : DemoPlace{}});
        } else if (key == "OWNER") {
            NeedFields(f, 3, 3);
            if (f[1].empty()) throw LineError{"OWNER needs a name"};
            d_.owner = {f[1], Place(f[2], f[3])};
        } else if (key == "FORECAST") {
            NeedFields(f, 5, 5);
            if (!haveSeason_) throw LineError{"FORECAST before SEASON"};
            // An ID of 0 means that no FORECAST line has been read. That is why the ID below must
            // be 1 or more, and why FORECASTRAIN tests for 0.
            if (d_.forecast.id != 0) throw LineError{"one FORECAST location only"};
            const long id = Whole(f[1], "forecast location");
            if (id < 1) throw LineError{"the forecast location's ID must be 1 or more"};
            // The file is named in the forecasts file, whose fields are
            // comma-separated, and is made in the shared folder.
            if (f[5].empty() || f[5].find_first_of(",/\\") != std::string::npos || f[5][0] == '.') {
                throw LineError{"the forecast file is a plain file name: " + Quoted(f[5])};
            }
            if (f[2].find(',') != std::string::npos) throw LineError{"the forecast location's name holds a comma"};
            d_.forecast.id = id;
            d_.forecast.name = f[2];
            d_.forecast.place = Place(f[3], f[4]);
            d_.forecast.file = f[5];
        } else if (key == "FORECASTRAIN") {
            NeedFields(f, 2, 2);
            if (d_.forecast.id == 0) throw LineError{"FORECASTRAIN before FORECAST"};
            const double date = Date(f[1], "date");
            if (date < d_.seasonStart || date > d_.seasonEnd)
                throw LineError{"FORECASTRAIN " + f[1] + " is outside the season"};
            // Dates must rise strictly, so a repeated date is refused too and the rain list stays
            // sorted with one amount per day.
            if (!d_.forecast.rain.empty() && date <= d_.forecast.rain.back().first) {
                throw LineError{"FORECASTRAIN dates go forward"};
            }
            const double mm = Number(f[2], "rain");
            if (!(mm >= 0 && mm <= 1000)) throw LineError{"rain is 0 to 1000 mm"};
            d_.forecast.rain.emplace_back(date, mm);
        } else if (key == "CROP") {
            NeedFields(f, 2, 3);
            DemoCrop crop;
            crop.id = Whole(f[1], "crop number");
            crop.name = f[2];
            crop.method = f.size() > 3 ? static_cast<int>(Whole(f[3], "method")) : 0;
            d_.crops.push_back(std::move(crop));
        } else if (key == "CROPFIELD") {
            CropField(f);
        } else if (key == "GROUP") {
            NeedFields(f, 3, 3);
            DemoGroup g{Whole(f[1], "group number"), f[2], {}};
            std::string list = f[3];
            // Members are separated by semicolons inside one field. Turning them into tildes lets
            // Fields split and trim them: "12; 15;18" gives 12, 15 and 18. An empty member, as in
            // "12;;15", fails in Whole.
            std::replace(list.begin(), list.end(), ';', '~');
            for (const auto& s : Fields(list)) g.sites.push_back(Whole(s, "group member"));
            d_.groups.push_back(std::move(g));
            // Kept in step with d_.groups, one line number per group. GROUP lines come before the
            // sites they name, so members can only be checked in Finish, which uses this number
            // for its error.
            groupLines_.push_back(line_);
        } else {
            throw LineError{"unknown field " + Quoted(f[0])};
        }
    }

    // CROPFIELD~crop~FIELD~value...: the crop must be described before.
    void CropField(const std::vector<std::string>& f) {
        // The limits count the crop number and the field name, so between 1 and kMaxDepths values
        // may follow. `values` is therefore never empty.
        NeedFields(f, 3, 2 + kMaxDepths);
        const long id = Whole(f[1], "crop number");
        auto crop = std::find_if(d_.crops.begin(), d_.crops.end(), [&](const DemoCrop& c) { return c.id == id; });
        if (crop == d_.crops.end()) throw LineError{"CROPFIELD for crop " + f[1] + " before its CROP line"};
        const std::string& field = f[2];
        const std::vector<std::string> values(f.begin() + 3, f.end());
        // The three lists decide how a field's value is checked and where it is stored: as a date,
        // a number from 0, or free text. Names must match exactly, letter case included, unlike
        // the keys at the start of a line.
        static const char* const kDates[] = {"SeasonStart", "SeasonEnd", "PDate", "Date1", "Date2",
                                             "Date3",       "Date4",     "Date5", "Date6"};
        static const char* const kTexts[] = {"PDateText", "Date1Text", "Date2Text",      "Date3Text", "Date4Text",
                                             "Date5Text", "Date6Text", "CropDWUFormula", "Upper",     "Lower"};
        static const char* const kNumbers[] = {"Area",     "Position", "WaterTime", "WaterVol",   "Factor2",
                                               "DripDays", "RowSpace", "EmitSpace", "PlantSpace", "WetWidth"};
        // Called only after a name has matched, so a wrong count is reported for a known field and
        // an unknown name gets its own error below.
        const auto one = [&] {
            if (values.size() != 1) throw LineError{"CROPFIELD " + field + " takes one value"};
            return values[0];
        };
        for (const char* name : kDates) {
            if (field == name) {
                crop->dates.emplace_back(field, Date(one(), name));
                return;
            }
        }
        for (const char* name : kNumbers) {
            if (field == name) {
                const double value = Number(one(), name);
                if (!std::isfinite(value) || value < 0)
                    throw LineError{"CROPFIELD " + field + " must be a number from 0"};
                crop->numbers.emplace_back(field, value);
                return;
            }
        }
        for (const char* name : kTexts) {
            if (field == name) {
                crop->texts.emplace_back(field, one());
                return;
            }
        }
        std::string joined;
        for (std::size_t i = 0; i < values.size(); ++i) joined += (i ? "~" : "") + values[i];
        if (field == "Zones") {
            if (values.size() != 3) throw LineError{"CROPFIELD Zones takes three root zones"};
            crop->texts.emplace_back(field, joined);
        } else if (field == "Depths" || field == "Horizons") {
            // Parsed only to refuse what is not a number; the text is stored as it was written,
            // joined by tildes.
            for (const auto& v : values) Number(v, field.c_str());
            crop->texts.emplace_back(field, joined);
        } else if (field == "COPY" || field == "COPYDEPTHS") {
            const int top = field == "COPY" ? 46 : kMaxDepths;
            for (const auto& v : values) {
                const long n = Whole(v, "copy box");
                // COPY takes 1 to 39 and 44 to 46, so 39 passes and 40 is refused. COPYDEPTHS
                // takes 1 to kMaxDepths with no gap.
                if (n < 1 || n > top || (field == "COPY" && n >= 40 && n <= 43))
                    throw LineError{"no copy box " + v + " in " + field};
                (field == "COPY" ? crop->copyBoxes : crop->copyDepths).push_back(static_cast<int>(n));
            }
        } else {
            throw LineError{"unknown crop field " + Quoted(field)};
        }
    }

    // A site as its opening line gives it, in the season's dates and rows.
    DemoSite NewSite(const std::string& number, const std::string& name) const {
        DemoSite s;
        s.line = line_;
        s.number = Whole(number, "site number");
        s.name = name;
        s.seasonStart = d_.seasonStart;
        s.seasonEnd = d_.seasonEnd;
        s.rows = d_.rows;
        return s;
    }

    // Opens a new site, which receives the lines that follow until the next SITE or TEMPLATE. Its
    // number must not have been used by an earlier SITE, as groups refer to sites by number.
    void OpenSite(const std::vector<std::string>& f) {
        if (!haveSeason_) throw LineError{"SITE before SEASON"};
        NeedFields(f, 2, 2);
        DemoSite s = NewSite(f[1], f[2]);
        for (const auto& other : d_.sites) {
            if (other.number == s.number) throw LineError{"site " + f[1] + " is described twice"};
        }
        d_.sites.push_back(std::move(s));
        // Taken after push_back, which may move the vector's elements. The pointer to the previous
        // site may be stale by then, and it is replaced here before its next use.
        site_ = &d_.sites.back();
        inTemplate_ = false;
    }

    void OpenTemplate(const std::vector<std::string>& f) {
        if (!haveSeason_) throw LineError{"TEMPLATE before SEASON"};
        NeedFields(f, 3, 3);
        // A non-empty file name doubles as the sign that a template exists, here and in Finish, so
        // an empty name is refused below.
        if (!d_.templateFile.empty()) throw LineError{"one TEMPLATE only"};
        if (f[1].empty() || f[1].find_first_of("/\\") != std::string::npos || f[1][0] == '.') {
            throw LineError{"the template file is a plain file name: " + Quoted(f[1])};
        }
        d_.templateFile = f[1];
        d_.templateSite = NewSite(f[2], f[3]);
        // A template serves every season: its dates are the new site's to give.
        d_.templateSite.seasonStart = d_.templateSite.seasonEnd = 0;
        site_ = &d_.templateSite;
        inTemplate_ = true;
    }

    // Tests a date, both ends included, against the open site's own dates as they stand at this
    // line. Needs an open site.
    void InSeason(double date, const char* what) const {
        if (date < site_->seasonStart || date > site_->seasonEnd) {
            throw LineError{std::string(what) + " is outside the season"};
        }
    }

    // Handles one line of the open site or template; site_ must be set. Simple numbers go through
    // a table of member pointers, and the other keys through the chain below. For most keys a
    // repeated line replaces the earlier value, while OPTION, RAIN, IRRIGATION and NOTE add to a
    // list.
    void SiteLine(const std::string& key, const std::vector<std::string>& f) {
        DemoSite& s = *site_;
        // A template is copied into sites of their own: its soil is theirs to measure.
        static const std::set<std::string> kStory = {"FULL", "REFILL",     "PWP",  "START",      "USE",
                                                     "RAIN", "IRRIGATION", "NOTE", "EFFICIENCY", "COMMENT"};
        if (inTemplate_ && kStory.count(key)) throw LineError{"a TEMPLATE site has no " + f[0]};
        static const std::map<std::string, double DemoSite::*> kNumbers = {{"AREA", &DemoSite::area},
                                                                           {"FACTOR2", &DemoSite::factor2},
                                                                           {"POSITION", &DemoSite::position},
                                                                           {"WATERVOL", &DemoSite::waterVol},
                                                                           {"WATERTIME", &DemoSite::waterTime},
                                                                           {"ROWSPACE", &DemoSite::rowSpace},
                                                                           {"WETWIDTH", &DemoSite::wetWidth},
                                                                           {"DRIPDAYS", &DemoSite::dripDays},
                                                                           {"EFFICIENCY", &DemoSite::efficiency},
                                                                           {"START", &DemoSite::start}};
        if (auto it = kNumbers.find(key); it != kNumbers.end()) {
            NeedFields(f, 1, 1);
            // Stored before the range checks below. That does no harm to a finished description,
            // since a failed check ends the whole reading.
            s.*(it->second) = Number(f[1], f[0].c_str());
            if (key == "START" && (s.start < 0 || s.start > 1))
                throw LineError{"START is a fraction from 0 (PWP) to 1 (Full)"};
            if (key == "EFFICIENCY" && (s.efficiency <= 0 || s.efficiency > 1))
                throw LineError{"EFFICIENCY is above 0 and at most 1"};
            return;
        }
        if (key == "FARM") {
            NeedFields(f, 1, 1);
            s.farm = Whole(f[1], "farm");
        } else if (key == "CROP") {
            NeedFields(f, 1, 1);
            s.crop = Whole(f[1], "crop");
        } else if (key == "METHOD") {
            NeedFields(f, 1, 1);
            s.method = static_cast<int>(Whole(f[1], "method"));
        } else if (key == "DEPTHS") {
            NeedFields(f, 1, 1000);
            // Separate from NeedFields, whose limit here is deliberately wide, so that too many
            // depths get a message that says so.
            if (f.size() - 1 > kMaxDepths) {
                throw LineError{"more than " + std::to_string(kMaxDepths) + " depths (" + std::to_string(f.size() - 1) +
                                ")"};
            }
            s.depths = Numbers(f, "depth");
            for (std::size_t i = 0; i < s.depths.size(); ++i) {
                if (s.depths[i] <= 0 || (i > 0 && s.depths[i] <= s.depths[i - 1])) {
                    throw LineError{"depths must be above 0 and increase"};
                }
            }
        } else if (key == "HORIZONS") {
            NeedFields(f, 1, kMaxDepths);
            // Clears the list so that a second HORIZONS line replaces the first instead of adding
            // to it. The line may come before DEPTHS; Finish compares the two counts.
            s.horizons.clear();
            for (std::size_t i = 1; i < f.size(); ++i) s.horizons.push_back(static_cast<int>(Whole(f[i], "soil type")));
        } else if (key == "ZONES") {
            NeedFields(f, 3, 3);
            s.zones = f[1] + "~" + f[2] + "~" + f[3];
        } else if (key == "UPPER" || key == "LOWER" || key == "SITEGDWU") {
            NeedFields(f, 1, 1);
            (key == "UPPER" ? s.upper : key == "LOWER" ? s.lower : s.gdwu) = f[1];
        } else if (key == "SEASONSTART" || key == "SEASONEND") {
            NeedFields(f, 1, 1);
            const double date = Date(f[1], f[0].c_str());
            if (date < d_.seasonStart || date > d_.seasonEnd) throw LineError{f[0] + " is outside the season"};
            (key == "SEASONSTART" ? s.seasonStart : s.seasonEnd) = date;
            // Runs after either key, against the other date as it stands at that moment, so the
            // order of the two lines can matter.
            if (s.seasonEnd <= s.seasonStart) throw LineError{"the site's season ends before it starts"};
        } else if (key == "ROWS") {
            NeedFields(f, 1, 1000);
            s.rows = FieldsAfterKey(f);
        } else if (key == "OPTION") {
            NeedFields(f, 2, 2);
            const long n = Whole(f[1], "option number");
            const long v = Whole(f[2], "option value");
            if (n < 1 || n > 70) throw LineError{"option number " + f[1] + " is not 1 to 70"};
            if (v > 184) throw LineError{"option value " + f[2] + " is above 184"};
            s.options.emplace_back(static_cast<int>(n), static_cast<int>(v));
        } else if (key == "FULL") {
            s.full = Profile(f, s);
        } else if (key == "REFILL") {
            s.refill = Profile(f, s);
        } else if (key == "PWP") {
            s.pwp = Profile(f, s);
        } else if (key == "USE") {
            NeedFields(f, 12, 12);
            const auto v = Numbers(f, "daily use");
            for (int m = 0; m < 12; ++m) {
                if (v[static_cast<std::size_t>(m)] < 0 || v[static_cast<std::size_t>(m)] > 20)
                    throw LineError{"daily use is 0 to 20 mm"};
                s.use[static_cast<std::size_t>(m)] = v[static_cast<std::size_t>(m)];
            }
        } else if (key == "RAIN" || key == "IRRIGATION") {
            NeedFields(f, 3, 3);
            DemoEvent e{Date(f[1], "date"), Number(f[2], "delivered"), Number(f[3], "effective")};
            InSeason(e.date, (f[0] + " " + f[1]).c_str());
            // A separate test from InSeason, because a site's season may run on after the story
            // has ended.
            if (e.date > d_.storyEnd) throw LineError{f[0] + " " + f[1] + " is after the story end"};
            // Effective water is the part of the delivered water that counts, so 10 delivered with
            // 8 effective passes and 10 with 12 does not. Equal amounts pass.
            if (e.delivered < 0 || e.effective < 0 || e.effective > e.delivered) {
                throw LineError{"effective must be 0 to the delivered amount"};
            }
            (key == "RAIN" ? s.rain : s.irrigation).push_back(e);
        } else if (key == "COMMENT") {
            NeedFields(f, 1, 1);
            s.comment = f[1];
        } else if (key == "COORDINATES") {
            NeedFields(f, 2, 2);
            s.place = Place(f[1], f[2]);
        } else if (key == "NOTE") {
            NeedFields(f, 2, 2);
            const double date = Date(f[1], "date");
            InSeason(date, ("NOTE " + f[1]).c_str());
            if (date > d_.storyEnd) throw LineError{"NOTE " + f[1] + " is after the story end"};
            // Strictly rising dates allow one note per day and keep the list sorted. RAIN and
            // IRRIGATION have no such rule.
            if (!s.notes.empty() && date <= s.notes.back().first) throw LineError{"NOTE dates go forward"};
            s.notes.emplace_back(date, f[2]);
        } else {
            throw LineError{"unknown field " + Quoted(f[0])};
        }
    }

    // What only the whole description shows; each failure names the line of its site.
    void Finish() {
        if (!haveSeason_) throw LineError{"no SEASON"};
        if (d_.sites.empty()) throw LineError{"no SITE"};
        if (d_.serial < 1) throw LineError{"no SERIAL"};
        std::set<long> farms, crops, sites, types;
        for (const auto& f : d_.farms) farms.insert(f.number);
        for (const auto& c : d_.crops) crops.insert(c.id);
        for (const auto& e : d_.equations) types.insert(e.soilType);
        for (auto& s : d_.sites) {
            line_ = s.line;
            sites.insert(s.number);
            if (!farms.count(s.farm))
                throw LineError{"site " + std::to_string(s.number) + ": no FARM " + std::to_string(s.farm)};
            if (!crops.count(s.crop))
                throw LineError{"site " + std::to_string(s.number) + ": no CROP " + std::to_string(s.crop)};
            if (s.depths.empty()) throw LineError{"site " + std::to_string(s.number) + ": no DEPTHS"};
            if (s.full.empty() || s.refill.empty() || s.pwp.empty()) {
                throw LineError{"site " + std::to_string(s.number) + ": FULL, REFILL and PWP are all needed"};
            }
            if (s.horizons.size() != s.depths.size()) {
                throw LineError{"site " + std::to_string(s.number) + ": HORIZONS needs one soil type per depth"};
            }
            for (std::size_t i = 0; i < s.depths.size(); ++i) {
                // Both comparisons are strict: 12, 20 and 30 pass, while 20, 20 and 30 fail.
                // Written with a negation so that a NaN from the text fails as well.
                if (!(s.pwp[i] < s.refill[i] && s.refill[i] < s.full[i])) {
                    throw LineError{"site " + std::to_string(s.number) + ": PWP < REFILL < FULL fails at depth " +
                                    std::to_string(i + 1)};
                }
                if (!types.count(s.horizons[i])) {
                    throw LineError{"site " + std::to_string(s.number) + ": no CALIBRATION for soil type " +
                                    std::to_string(s.horizons[i])};
                }
            }
            // A site that starts on the story's last day is refused too; its season must begin
            // before that day.
            if (s.seasonStart >= d_.storyEnd) {
                throw LineError{"site " + std::to_string(s.number) + ": its season starts after the story end"};
            }
            if (s.method == 2 && s.dripDays <= 0)
                throw LineError{"site " + std::to_string(s.number) + ": a drip site needs DRIPDAYS"};
        }
        // The template gets fewer checks than a site. It may leave its farm at 0, and it has no
        // profiles to compare because SiteLine refuses FULL, REFILL and PWP in a template.
        if (!d_.templateFile.empty()) {
            const DemoSite& t = d_.templateSite;
            line_ = t.line;
            if (t.farm != 0 && !farms.count(t.farm))
                throw LineError{"the template site: no FARM " + std::to_string(t.farm)};
            if (!crops.count(t.crop)) throw LineError{"the template site: no CROP " + std::to_string(t.crop)};
            if (t.depths.empty()) throw LineError{"the template site: no DEPTHS"};
            if (t.horizons.size() != t.depths.size())
                throw LineError{"the template site: HORIZONS needs one soil type per depth"};
            if (t.method == 2 && t.dripDays <= 0) throw LineError{"the template site: a drip site needs DRIPDAYS"};
            if (t.number < 1) throw LineError{"the template site's number must be 1 or more"};
        }
        for (std::size_t g = 0; g < d_.groups.size(); ++g) {
            line_ = groupLines_[g];
            for (long m : d_.groups[g].sites) {
                if (!sites.count(m)) throw LineError{"group member " + std::to_string(m) + " is no site"};
            }
        }
    }

    int line_ = 0;

private:
    DemoDescription& d_;
    // Not owned: points at the last element of d_.sites or at d_.templateSite. Null until the
    // first SITE or TEMPLATE, and never null again after that.
    DemoSite* site_ = nullptr;
    bool inTemplate_ = false;
    bool haveSeason_ = false;
    std::vector<int> groupLines_;
};

}  // namespace

// Reads exactly yyyy-mm-dd into a count of days from 1899-12-30, so 1900-01-01 gives 2 and earlier
// dates are negative. On false `day` is left untouched.
bool DemoDate(std::string_view text, double& day) {
    using namespace std::chrono;
    int y = 0;
    unsigned m = 0, dd = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // Checks the eight digit positions, skipping the dashes. This is why the from_chars results
    // below need no check: each call sees only digits.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    std::from_chars(text.data(), text.data() + 4, y);
    std::from_chars(text.data() + 5, text.data() + 7, m);
    std::from_chars(text.data() + 8, text.data() + 10, dd);
    const year_month_day ymd{year{y}, month{m}, std::chrono::day{dd}};
    // Refuses days the calendar does not have, such as 2023-02-29 or month 13.
    if (!ymd.ok()) return false;
    constexpr sys_days kDayZero = sys_days{1899y / December / 30};
    day = static_cast<double>((sys_days{ymd} - kDayZero).count());
    return true;
}

// Returns true with `out` filled, or false with `error` set to the first failure and its line.
// `out` is reset at the start and may be half filled after a failure, so use it only on true.
// `error` is not cleared on success.
bool ReadDemoDescription(std::string_view text, DemoDescription& out, std::string& error) {
    out = DemoDescription{};
    Reader reader(out);
    std::size_t from = 0;
    int line = 0;
    try {
        // The test is <= so that the text after the last line feed counts as a line, even when
        // empty. At the end of the text `from` becomes size + 1, which stops the loop.
        while (from <= text.size()) {
            std::size_t end = text.find('\n', from);
            if (end == std::string_view::npos) end = text.size();
            std::string_view raw = text.substr(from, end - from);
            from = end + 1;
            ++line;
            reader.line_ = line;
            // Measured on the raw line, so spaces and a trailing comment count towards the limit.
            if (raw.size() > kMaxDescriptionLine) {
                throw LineError{"longer than " + std::to_string(kMaxDescriptionLine) + " characters"};
            }
            // An apostrophe starts a comment anywhere in the line, even inside a value, so names
            // and notes cannot contain one.
            if (const auto quote = raw.find('\''); quote != std::string_view::npos) raw = raw.substr(0, quote);
            const std::string body = Trim(raw);
            if (body.empty()) continue;
            reader.Line(Fields(body));
        }
        reader.Finish();
        return true;
    } catch (const LineError& e) {
        error = "line " + std::to_string(reader.line_) + ": " + e.text;
        return false;
    }
}

bool ReadDemoDescriptionFile(const std::string& path, DemoDescription& out, std::string& error) {
    // Cleared here as well, so that a file that cannot be read leaves an empty description and not
    // the one from an earlier call.
    out = DemoDescription{};
    std::string bytes, why;
    if (whole_file::ReadRegularFile(path, kMaxDescriptionBytes, bytes, why, kMaxDescriptionLine) !=
        whole_file::ReadStatus::Ok) {
        error = "cannot read: " + why;
        return false;
    }
    return ReadDemoDescription(bytes, out, error);
}

}  // namespace terva::demo
