/*
 * Holds the grid settings of the graph axes in a table that is loaded from and saved to one
 * settings file. Slot 0 of the period table holds the records of the kinds that are not time
 * grids, and slots 1 up to the period count hold the time grids for ever longer date ranges. A
 * cursor of period and grid place, moved by SetCurrentGrid and FindPeriod, picks the record the
 * accessors read and write, so it must be set before they are used. Each record travels as one
 * "~"-separated text: Joined writes it, LoadGridRecord reads it, and the defaults pass through the
 * same text.
 */
#include "draw/axes/axis_grids.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/trim_text.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_number.h"
#include "options/system_options.h"
#include "runtime/controls/controls.h"
#include "runtime/settings/setting_key.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace {

// The index is the kind number and the text is the section name in the file, so a changed spelling
// or order would no longer find settings already saved. Kinds 7 to 11 are stored in period 0 at
// place kind - 6.
constexpr const char* KindNames[12] = {
    "",       "Hour",       "Day",        "Week",          "Month",           "Year",
    "Decade", "RHVertical", "Horizontal", "DepthVertical", "DepthHorizontal", "LHVertical"};

// A value read is at most 127 characters, as the settings were always read.
constexpr std::size_t MaxValue = 127;

// The one key of the file not of a grid kind or a period.
constexpr SettingKey kNumPeriods{"General", "NumPeriods", "10"};

// The keys of a grid kind's section (named as the kind) and of a period's
// ("Period" + its number), each named once for the load and the save; their
// defaults hang on the kind or the period.
namespace grid_key {
constexpr const char* PeriodSection = "Period";
// Loads into the field AdjustDate; the key and the field differ in name.
constexpr const char* AdjustAxisValue = "AdjustAxisValue";
constexpr const char* AdjustAxisOrigin = "AdjustAxisOrigin";
constexpr const char* Prefix = "Prefix";
// Read and written just for the kinds that are not time grids.
constexpr const char* AxisTitle = "AxisTitle";
// A kind's one grid; a period's are "Grid" + the kind.
constexpr const char* Grid = "Grid";
constexpr const char* Range = "Range";
}  // namespace grid_key

// The file is shared between PCs: numbers are written with "." whatever the
// user's number settings, and read with "." or, from files an older writer
// left, ",".
std::string NumberToText(double v) {
    // to_chars gives the shortest text that reads back as the same double. That is well under 32
    // characters, so the result code needs no test.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A separate overload because the shortest text depends on the type: 0.1F is written as "0.1"
// here, but widened to double it would come out as "0.10000000149011612".
std::string NumberToText(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Takes the whole text or raises TypeMismatch. A single comma counts as the decimal sign when
// there is no point: "1,5" gives 1.5. "1.234,5" and "1,234,5" keep their commas and are refused,
// since no thousands separators are read.
double ParseNumber(std::string_view text) {
    std::string s = Trim(text, blanks::kSpaceTab);
    if (s.find('.') == std::string::npos) {
        if (const auto comma = s.find(','); comma != std::string::npos && s.find(',', comma + 1) == std::string::npos) {
            s[comma] = '.';
        }
    }
    // from_chars accepts a leading minus but no plus.
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The end pointer test refuses trailing text such as "12abc", and isfinite refuses "inf" and
    // "nan", which from_chars would accept.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) {
        Raise(vberr::TypeMismatch);
    }
    return v;
}

std::int16_t ParseInt16(std::string_view text) { return CInt(ParseNumber(text)); }
std::int32_t ParseInt32(std::string_view text) { return CLng(ParseNumber(text)); }

// Default Range of a period: rising with the number beyond the ten defaults.
double DefaultRange(int period) {
    // The values rise with the period number because FindPeriod stops at the first range that
    // covers its span.
    static constexpr double ranges[] = {1, 2, 4, 10, 40, 100, 200, 400, 800, 3700};
    if (period >= 1 && period <= 10) return ranges[period - 1];
    // Period 11 gives 3700 * 2 = 7400 and period 12 gives 11100. Zero and negative numbers give 0.
    return period > 10 ? 3700.0 * (period - 9) : 0.0;
}

// Counts UTF-8 characters by skipping continuation bytes (bit pattern 10xxxxxx), so a two-byte
// letter counts once. The limit on a value is in characters, not bytes.
std::size_t CharCount(std::string_view s) {
    std::size_t chars = 0;
    for (const char c : s) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return chars;
}

// A grid record as the settings file keeps it. A long format is cut so the
// whole record stays within what a read takes: cut at the end instead, the
// fields after the format would be lost and read back as something else.
std::string Joined(const GridRecord& g) {
    // The order of the fields is the file format and must match the indices in LoadGridRecord. The
    // plain default record reads "1~1~0~0~0.25~0.0~2~1".
    const std::string head = std::to_string(g.Increment) + "~" + std::to_string(g.TickType) + "~" +
                             std::to_string(g.LineStyle) + "~" + std::to_string(g.Colour) + "~" +
                             NumberToText(g.TickWidth) + "~";
    const std::string tail = "~" + std::to_string(g.TickLabelPosition) + "~" + std::to_string(g.TickLabelBlack);
    std::string format = g.Format;
    // The min keeps the unsigned subtraction from wrapping when the other fields alone fill the
    // limit. For the plain default, head takes 13 characters and tail 4, which leaves 110 for the
    // format.
    const std::size_t room = MaxValue - std::min(MaxValue, CharCount(head) + CharCount(tail));
    if (CharCount(format) > room) {
        std::size_t chars = 0;
        for (std::size_t i = 0; i < format.size(); ++i) {
            // Only the first byte of a character raises the count, so the cut falls just before
            // the first character that does not fit and splits none.
            if ((static_cast<unsigned char>(format[i]) & 0xC0) != 0x80 && ++chars > room) {
                format.resize(i);
                break;
            }
        }
    }
    return head + format + tail;
}

// Problems of one load: the first is shown, the rest traced.
struct LoadReport {
    bool shown = false;
    void Report(const std::string& where) {
        // Report is called from catch blocks, while there is a current error to describe.
        const ErrorInfo error = CurrentError();
        if (!shown) {
            shown = true;
            ErrorReport("AxisGrids:Load:" + where, true, true);
        } else {
            TraceLine("Error=" + error.description + " [" + std::to_string(error.number) +
                      "]: AxisGrids:Load:" + where);
        }
    }
};

// Load points this at its local report so that LoadGridRecord can add to it without an extra
// parameter. Where it is null, LoadGridRecord reports the error itself.
thread_local LoadReport* t_Report = nullptr;

}  // namespace

// Gives the one table of the current program context, made on the first call and found again by
// later ones.
CAxisGrids& AxisGrids() {
    ProgramContext& program = Program();
    if (CAxisGrids* made = program.Existing<CAxisGrids>()) return *made;
    CAxisGrids& grids = program.Object<CAxisGrids>();
    // Told once the table is kept: a graph drawn while the box is up finds
    // it, instead of making a second table and telling again.
    if (grids.MadeNewFile()) AnnounceNewINIFile(grids.File());
    return grids;
}

// Binds without announcing a new file, because AxisGrids does that once the table is registered. A
// failure is reported and not passed on, so the object still comes into being.
CAxisGrids::CAxisGrids() {
    try {
        Bind(SystemOptions().GraphINIFile(), false);
    } catch (...) {
        ErrorReport("Initialize");
    }
}

// Has no later step to announce a new file, so Bind is told to do it. Errors here reach the
// caller.
CAxisGrids::CAxisGrids(const std::string& file) { Bind(file, true); }

// The registry must be given the file before Load, which reads through it. Save then writes what
// Load filled in from the defaults.
void CAxisGrids::Bind(const std::string& file, bool announce) {
    file_ = file;
    f_Registry.SetINIFile(file, announce);
    Load();
    // A new file gets every default at once; a damaged one is never
    // written over by a load.
    if (f_Registry.INIFileNotExist()) Save();
}

bool CAxisGrids::ErrorReport(std::string_view procedure) const {
    // The namespace qualifier is needed: the bare name would find this member instead of the free
    // function.
    return terva::ErrorReport("AxisGrids:" + std::string(procedure), true, true);
}

// The record under the cursor. The bounds are checked here and not when the cursor is set, so a
// bad period or kind shows up at the first access.
GridRecord& CAxisGrids::Current() {
    if (fi_CurrentPeriod < 0 || static_cast<std::size_t>(fi_CurrentPeriod) >= ft_Periods.size() || fi_CurrentGrid < 0 ||
        fi_CurrentGrid > 6) {
        Raise(vberr::Subscript);
    }
    return ft_Periods[static_cast<std::size_t>(fi_CurrentPeriod)].Grids[static_cast<std::size_t>(fi_CurrentGrid)];
}

// Casting const away shares the bounds check; the non-const version changes nothing itself.
const GridRecord& CAxisGrids::Current() const { return const_cast<CAxisGrids*>(this)->Current(); }

GridKind& CAxisGrids::Kind() {
    if (fi_CurrentGrid < 0 || fi_CurrentGrid > 11) Raise(vberr::Subscript);
    return ft_GridKinds[static_cast<std::size_t>(fi_CurrentGrid)];
}

const GridKind& CAxisGrids::Kind() const { return const_cast<CAxisGrids*>(this)->Kind(); }

// Time grids keep their number as the place within the given period. From kind 7 on the period
// argument is ignored: (4, 9) selects period 0, place 3.
void CAxisGrids::SetCurrentGrid(std::int16_t period, std::int16_t kind) {
    if (kind < 7) {
        fi_CurrentGrid = kind;
        fi_CurrentPeriod = period;
    } else {
        fi_CurrentGrid = static_cast<std::int16_t>(kind - 6);
        fi_CurrentPeriod = 0;
    }
}

// A grid with labels but no ticks still counts as active; it takes both at 0 to switch it off.
bool CAxisGrids::Active() const { return Current().TickType != 0 || Current().TickLabelPosition != 0; }

// The black flag wins over the grid's own colour; 0 is black.
std::int32_t CAxisGrids::TickLabelColour() const { return Current().TickLabelBlack != 0 ? 0 : Current().Colour; }

void CAxisGrids::SetTickTextTopY(double v) { Current().TickTextTopY = CLng(v); }
void CAxisGrids::SetTickTextBottomY(double v) { Current().TickTextBottomY = CLng(v); }

// The codes are those of Visual Basic's date functions, where "m" is months and "ww" weeks.
// Decades also step in years, their default Increment of 10 making the decade. Period 0 holds no
// time grids and gives an empty text.
std::string CAxisGrids::Interval() const {
    if (fi_CurrentPeriod < 1) return {};
    switch (fi_CurrentGrid) {
        case 1: return "h";
        case 2: return "d";
        case 3: return "ww";
        case 4: return "m";
        case 5:
        case 6: return "yyyy";
        default: return {};
    }
}

double CAxisGrids::PeriodRange() const {
    if (fi_CurrentPeriod < 0 || static_cast<std::size_t>(fi_CurrentPeriod) >= ft_Periods.size())
        Raise(vberr::Subscript);
    return ft_Periods[static_cast<std::size_t>(fi_CurrentPeriod)].Range;
}

void CAxisGrids::SetPeriodRange(double days) {
    if (fi_CurrentPeriod < 0 || static_cast<std::size_t>(fi_CurrentPeriod) >= ft_Periods.size())
        Raise(vberr::Subscript);
    ft_Periods[static_cast<std::size_t>(fi_CurrentPeriod)].Range = days;
}

// Indexed by the kind number itself, not by the cursor or the place in period 0.
std::int16_t CAxisGrids::AxisTitlePosition(std::int16_t kind) const {
    if (kind < 0 || kind > 11) Raise(vberr::Subscript);
    return fi_AxisTitles[static_cast<std::size_t>(kind)];
}

void CAxisGrids::SetAxisTitlePosition(std::int16_t kind, std::int16_t position) {
    if (kind < 0 || kind > 11) Raise(vberr::Subscript);
    fi_AxisTitles[static_cast<std::size_t>(kind)] = position;
}

// Chooses the period before the first one whose Range covers the span, so a Range acts as the
// lower limit of its period. With the defaults 1, 2, 4, 10 a span of 3 is first covered by period
// 3 and selects period 2. Period 1 also takes anything shorter, and a span beyond the last Range
// keeps the last period. Ranges must rise for this to work, and the grid part of the cursor stays
// as it was.
void CAxisGrids::FindPeriod(double span) {
    fi_CurrentPeriod = fi_NumPeriods;
    for (std::int16_t i = 1; i <= fi_NumPeriods && static_cast<std::size_t>(i) < ft_Periods.size(); ++i) {
        if (span <= ft_Periods[static_cast<std::size_t>(i)].Range) {
            fi_CurrentPeriod = i == 1 ? std::int16_t{1} : static_cast<std::int16_t>(i - 1);
            return;
        }
    }
}

void CAxisGrids::LoadPlotLabels(IListControl& control) {
    try {
        control.Clear();
        control.SetBackColor(StandardBackColour);
        const char* names[] = {"None", "Middle", "Below", "Right", "Left"};
        // The item data carries the code 0 to 4, so the order of the names fixes the codes while
        // the list may place its items as it likes.
        for (int i = 0; i < 5; ++i) control.SetItemData(control.AddItem(names[i]), i);
    } catch (...) {
        ErrorReport("LoadPlotLabels");
    }
}

// Returns text rather than a record, so that a default serves as the fallback of a settings read
// and is parsed like a stored value. The period matters only for time grids.
std::string CAxisGrids::DefaultGridRecord(std::int16_t p, std::int16_t kind) {
    GridRecord g;
    g.Increment = 1;
    g.TickType = 1;
    g.LineStyle = 0;
    g.Colour = 0;
    g.TickWidth = 0.25F;
    g.Format = "0.0";
    g.TickLabelPosition = 2;
    g.TickLabelBlack = 1;
    if (IsTimeGrid(kind)) {
        // Time grids start switched off; a case turns them on just for the periods where they suit
        // the range.
        g.TickType = 0;
        g.TickLabelPosition = 0;
        switch (kind) {
            case 1:
                // Hours step by 1 in period 1, by 3 in period 2 and by 6 in period 3. From period
                // 4 on both ticks and labels are 0, so the grid is inactive.
                g.Increment = p == 2 ? 3 : p == 3 ? 6 : 1;
                g.Format = "h:mm";
                g.TickType = p <= 1 ? 1 : (p == 2 || p == 3) ? 3 : 0;
                g.TickLabelPosition = p <= 3 ? 2 : 0;
                break;
            case 2:
                // The short periods show the month with the day, the longer ones only the day
                // number. Labels stop after period 5, ticks after period 7.
                g.Format = p <= 3 ? "d mmm" : "d";
                g.TickType = p <= 3 ? 3 : p <= 7 ? 1 : 0;
                g.TickLabelPosition = p <= 5 ? 1 : 0;
                break;
            case 3:
                g.Colour = 32768;
                g.TickWidth = 1;
                g.Format = "d mmm";
                g.TickType = p <= 7 ? 2 : p == 8 ? 1 : 0;
                g.TickLabelPosition = (p == 3 || p == 4 || p == 6 || p == 7) ? 3 : 0;
                break;
            case 4:
                g.Colour = 16711680;
                g.TickWidth = 1.5F;
                g.Format = "mmm";
                g.TickType = p <= 7 ? 3 : p == 8 ? 2 : 0;
                g.TickLabelPosition = (p == 4 || p == 5 || p == 7 || p == 8) ? 1 : 0;
                break;
            case 5:
                g.Colour = 255;
                g.TickWidth = 2;
                g.Format = "yyyy";
                g.TickType = p <= 7 ? 3 : p <= 10 ? 2 : 0;
                // Years are labelled where no finer grid labels its ticks.
                g.TickLabelPosition = (p == 6 || p == 9 || p == 10) ? 1 : 0;
                break;
            case 6:
                g.Increment = 10;
                g.Colour = 255;
                g.TickWidth = 2;
                g.Format = "yyyy";
                // Decades are drawn from period 10 on and keep label position 0, so they have
                // ticks only.
                g.TickType = p >= 10 ? 3 : 0;
                break;
            default: break;
        }
    }
    return Joined(g);
}

std::string CAxisGrids::GridRecordString(std::int16_t period, std::int16_t place) const {
    return Joined(ft_Periods.at(static_cast<std::size_t>(period)).Grids.at(static_cast<std::size_t>(place)));
}

// Overwrites a record from its text, field by field. Fields missing from a short text keep the
// value the record had, except TickLabelBlack, which becomes 1. If a field cannot be read, those
// before it are already applied and those after it stay as they were.
void CAxisGrids::LoadGridRecord(std::int16_t period, std::int16_t place, const std::string& text) {
    GridRecord& g = ft_Periods.at(static_cast<std::size_t>(period)).Grids.at(static_cast<std::size_t>(place));
    std::vector<std::string_view> f;
    std::string_view rest(text);
    for (;;) {
        const std::size_t tilde = rest.find('~');
        f.push_back(rest.substr(0, tilde));
        if (tilde == std::string_view::npos) break;
        rest.remove_prefix(tilde + 1);
    }
    try {
        // At least two fields are required, so a text without any "~", such as an empty one, does
        // not touch the step.
        if (f.size() >= 2) g.Increment = ParseInt16(f[0]);
        // A step below one would never reach the next tick.
        if (g.Increment < 1) g.Increment = 1;
        if (f.size() >= 2) g.TickType = ParseInt16(f[1]);
        if (f.size() >= 3) g.LineStyle = ParseInt16(f[2]);
        if (f.size() >= 4) g.Colour = ParseInt32(f[3]);
        if (f.size() >= 5) {
            // A width beyond the single range would be kept as infinity and
            // written as a text no read takes.
            const double width = ParseNumber(f[4]);
            if (std::fabs(width) > std::numeric_limits<float>::max()) Raise(vberr::Overflow);
            g.TickWidth = static_cast<float>(width);
        }
        if (f.size() >= 6) g.Format = std::string(f[5]);
        if (f.size() >= 7) g.TickLabelPosition = ParseInt16(f[6]);
        g.TickLabelBlack = f.size() >= 8 ? ParseInt16(f[7]) : std::int16_t{1};
    } catch (...) {
        // Repeated because an unreadable first field jumps here past the check above, leaving the
        // step the record had before.
        if (g.Increment < 1) g.Increment = 1;
        if (t_Report != nullptr) {
            // Turns the place in period 0 back into its kind for the message: place 2 is kind 8,
            // "Horizontal".
            const int kind = period == 0 ? place + 6 : place;
            t_Report->Report(std::string(KindNames[kind >= 0 && kind <= 11 ? kind : 0]) + ":" + text);
        } else {
            ErrorReport("LoadGridRecord");
        }
    }
}

// Rebuilds the whole table from the file. Numbers are replaced by their default one by one, so a
// damaged key costs only itself, and all problems share one report.
void CAxisGrids::Load() {
    LoadReport report;
    t_Report = &report;
    CRegistry& r = f_Registry;
    auto text = [&](const char* section, const std::string& key, const std::string& fallback) {
        std::string value = r.GetSetting(section, key, Variant(fallback));
        // Cut between characters: half a character would be written back
        // as text that no longer reads the same.
        std::size_t chars = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // The limit is passed at the first byte of character 128, and the text is cut just
            // before it.
            if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80 && ++chars > MaxValue) {
                value.resize(i);
                // Blanks the cut left at the end would be dropped when the
                // value is read back.
                value.erase(value.find_last_not_of(" \t\r\v\f") + 1);
                break;
            }
        }
        return value;
    };
    auto number = [&](const std::string& section, const std::string& key, const std::string& fallback) {
        try {
            return ParseNumber(text(section.c_str(), key, fallback));
        } catch (...) {
            report.Report(section + "/" + key);
            // The fallback is one of the defaults built in this code, so parsing it again gives a
            // usable number.
            return ParseNumber(fallback);
        }
    };
    auto whole = [&](const std::string& section, const std::string& key, const std::string& fallback) {
        // number has already replaced unreadable text, so what is caught here is a readable value
        // that CInt refuses.
        try {
            return CInt(number(section, key, fallback));
        } catch (...) {
            report.Report(section + "/" + key);
            return CInt(ParseNumber(fallback));
        }
    };

    // Kept as a double until it has been checked against the limits, so a huge count can be
    // compared before it is narrowed.
    double count =
        number(std::string(kNumPeriods.section), std::string(kNumPeriods.key), std::string(kNumPeriods.defaultValue));
    if (count < 0 || count > MaxPeriods) {
        // A count out of reason: what can be read is read.
        try {
            // Raised only to be caught at once: the report needs a current error to describe.
            Raise(vberr::Subscript, "NumPeriods=" + NumberToText(count));
        } catch (...) {
            report.Report(std::string(kNumPeriods.section) + "/" + std::string(kNumPeriods.key));
        }
        count = count < 0 ? 0 : MaxPeriods;
    }
    fi_NumPeriods = CInt(count);
    // One slot more than the count, because slot 0 belongs to the axes. AddNew and DeleteCurrent
    // keep this relation between the vector size and the count.
    ft_Periods.assign(static_cast<std::size_t>(fi_NumPeriods) + 1, PeriodRecord{});
    for (std::int16_t k = 0; k <= 11; ++k) ft_GridKinds[static_cast<std::size_t>(k)] = GridKind{KindNames[k], "", 0, 0};
    fi_AxisTitles.fill(0);

    for (std::int16_t k = 1; k <= 11; ++k) {
        const std::string section = KindNames[k];
        if (IsTimeGrid(k)) {
            GridKind& kind = ft_GridKinds[static_cast<std::size_t>(k)];
            kind.AdjustDate = whole(section, grid_key::AdjustAxisValue, "0");
            kind.AdjustOrigin = whole(section, grid_key::AdjustAxisOrigin, "0");
            kind.Prefix = text(section.c_str(), grid_key::Prefix, k == 3 ? "wb:" : "");
        } else {
            fi_AxisTitles[static_cast<std::size_t>(k)] = whole(section, grid_key::AxisTitle, k == 10 ? "3" : "2");
            // These records do not depend on a period; place k - 6 in slot 0 is where
            // SetCurrentGrid looks for them.
            LoadGridRecord(0, static_cast<std::int16_t>(k - 6),
                           text(section.c_str(), grid_key::Grid, DefaultGridRecord(0, k)));
        }
    }
    for (std::int16_t p = 1; p <= fi_NumPeriods; ++p) {
        const std::string section = grid_key::PeriodSection + std::to_string(p);
        // The default passes through text and back unchanged, as NumberToText loses nothing.
        ft_Periods[static_cast<std::size_t>(p)].Range = number(section, grid_key::Range, NumberToText(DefaultRange(p)));
        for (std::int16_t k = 1; k <= 6; ++k) {
            LoadGridRecord(p, k, text(section.c_str(), grid_key::Grid + std::to_string(k), DefaultGridRecord(p, k)));
        }
    }
    // The report is a local of this call, so the pointer must not outlive it.
    t_Report = nullptr;
}

// Writes the same sections and keys that Load reads; a key added to one must be added to the
// other. Sections of periods beyond the current count are not removed, but Load stops at the count
// and does not read them. A failure is reported, not thrown.
void CAxisGrids::Save() {
    try {
        // One rewrite of the file for all its keys.
        SettingsWriteBatch batch;
        CRegistry& r = f_Registry;
        r.SaveSetting(kNumPeriods.section, kNumPeriods.key, Variant(std::to_string(fi_NumPeriods)));
        for (std::int16_t k = 1; k <= 11; ++k) {
            const char* section = KindNames[k];
            if (IsTimeGrid(k)) {
                const GridKind& kind = ft_GridKinds[static_cast<std::size_t>(k)];
                r.SaveSetting(section, grid_key::AdjustAxisValue, Variant(std::to_string(kind.AdjustDate)));
                r.SaveSetting(section, grid_key::AdjustAxisOrigin, Variant(std::to_string(kind.AdjustOrigin)));
                r.SaveSetting(section, grid_key::Prefix, Variant(kind.Prefix));
            } else {
                r.SaveSetting(section, grid_key::AxisTitle,
                              Variant(std::to_string(fi_AxisTitles[static_cast<std::size_t>(k)])));
                r.SaveSetting(section, grid_key::Grid, Variant(GridRecordString(0, static_cast<std::int16_t>(k - 6))));
            }
        }
        for (std::int16_t p = 1; p <= fi_NumPeriods; ++p) {
            const std::string section = grid_key::PeriodSection + std::to_string(p);
            r.SaveSetting(section, grid_key::Range,
                          Variant(NumberToText(ft_Periods[static_cast<std::size_t>(p)].Range)));
            for (std::int16_t k = 1; k <= 6; ++k) {
                r.SaveSetting(section, grid_key::Grid + std::to_string(k), Variant(GridRecordString(p, k)));
            }
        }
    } catch (...) {
        ErrorReport("Save");
    }
}

// Appends a period, moves the cursor to it and saves at once. At MaxPeriods the error is raised
// before anything changes.
void CAxisGrids::AddNew() {
    try {
        if (fi_NumPeriods >= MaxPeriods) Raise(vberr::Subscript);
        ++fi_NumPeriods;
        // Always a blank period: what a deleted period held stays deleted.
        ft_Periods.resize(static_cast<std::size_t>(fi_NumPeriods) + 1);
        ft_Periods.back() = PeriodRecord{};
        fi_CurrentPeriod = fi_NumPeriods;
        // Ranks the new period after the ten defaults, whose last Range is 3700: a span of 5000
        // still selects period 10, one of 12000 selects the new period 11.
        ft_Periods.back().Range = 9999;
        Save();
    } catch (...) {
        ErrorReport("AddNew");
    }
}

// Changes the table in memory only; the file keeps the old state until Save runs.
void CAxisGrids::DeleteCurrent() {
    try {
        // The lower bound protects slot 0, which holds the axis records and is not a period.
        if (fi_CurrentPeriod < 1 || fi_CurrentPeriod > fi_NumPeriods) return;
        // Later periods move down by one and so change number: after deleting 4, the former 5 is
        // period 4 and is now current.
        ft_Periods.erase(ft_Periods.begin() + fi_CurrentPeriod);
        --fi_NumPeriods;
        if (fi_NumPeriods == 0) {
            fi_CurrentPeriod = 0;
        } else if (fi_CurrentPeriod > fi_NumPeriods) {
            // After deleting the last period the cursor steps back to the new last one, so it
            // stays within the table.
            fi_CurrentPeriod = fi_NumPeriods;
        }
    } catch (...) {
        ErrorReport("DeleteCurrent");
    }
}

}  // namespace terva
