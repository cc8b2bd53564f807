// Reading a scenario's data file into its events: delimited text files of
// dated values, or season value-by-day files through the season-file store.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <set>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/date_words.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"
#include "forecast/forecast.h"
#include "forecast/forecast_internal.h"
#include "forecast/forecast_io.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"

namespace terva {

using namespace forecast_detail;

namespace {

// Data files are read whole; a weather file of ten years of five-minute
// rows stays well below this.
constexpr std::size_t kMaxDataFileBytes = 256u << 20;
// No data line of a date, a time and a few values comes near this.
constexpr std::size_t kMaxDataLineBytes = 64u << 10;
// Files kept read; a prediction run touches a few per location.
constexpr std::size_t kCachedFiles = 32;
// File times move in clock steps of a few milliseconds; a file changed less
// than this before it was read is read again next time.
constexpr std::int64_t kRacyNs = 2000000000;

// The defaults describe a file that was not found. The time is held twice: the nanoseconds tell
// two versions of a file apart, the whole seconds are what ModifiedText turns into text.
struct FileStamp {
    bool found = false;
    bool regular = false;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::time_t modified = 0;
};

// Since stat follows symbolic links, size, time and kind are those of the target. When the look-up
// fails for whatever reason, found stays false and LoadFile treats the file as not existing.
FileStamp Stamp(const std::string& path) {
    FileStamp f;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return f;
    f.found = true;
    f.regular = S_ISREG(st.st_mode);
    f.size = static_cast<std::int64_t>(st.st_size);
    f.modified = st.st_mtim.tv_sec;
    // The seconds are widened before they are multiplied, so the product is formed in 64 bits: 2
    // seconds and 5 nanoseconds give 2000000005.
    f.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return f;
}

// Builds a date serial in local time, whole days plus the fraction of the day (18:00 adds 0.75),
// and formats that. The text is empty when the time cannot be converted.
std::string ModifiedText(std::time_t t) {
    std::tm local{};
    if (!::localtime_r(&t, &local)) return {};
    // The tm structure counts years from 1900 and months from 0, hence the two corrections.
    const double serial = static_cast<double>(SerialFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)) +
                          TimeSerial(local.tm_hour, local.tm_min, local.tm_sec);
    return GeneralDateText(serial);
}

// A text quoted in a message: long ones are cut.
std::string Shortened(std::string_view text) {
    constexpr std::size_t kShown = 60;
    if (text.size() <= kShown) return std::string(text);
    // Index 60 exists here because the text is longer than 60 bytes. If a two-byte UTF-8 character
    // fills bytes 59 and 60, byte 60 is a continuation byte, so the cut moves back to 59 and the
    // whole character is left out.
    std::size_t cut = kShown;
    // Between characters, never inside one.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

// An empty text counts as blank too; callers rely on that for missing columns and empty lines.
bool Blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

// What one reading of a text data file gave, kept while the file and the
// scenario's layout stay the same.
struct CForecast::LoadCache {
    // One parsed file together with everything its parsing depended on. The delimiter and the
    // header lines are results, not part of the key, because they follow from the file's content.
    struct Entry {
        std::string path;
        // The layout the values were parsed with. The same bytes give other dates or values under
        // another layout, so Find compares each of these.
        std::int16_t headers = 0, dateColumn = 0, timeColumn = 0, valueColumn = 0;
        bool inches = false;
        std::int64_t size = 0, modifiedNs = 0;
        std::string delimiter;
        std::vector<std::string> headerLines;
        std::vector<double> dates, values;
        // Kept with the values, so that a cached reading hands the scenario the same problem text
        // as a fresh one.
        std::string layoutProblem;
        std::uint64_t used = 0;
        // The file was read within the file system's clock steps of its
        // last change: a change right after might keep its time and size.
        bool racy = false;
    };
    std::vector<Entry> entries;
    // A counter of uses, not a time: the entry with the largest used number was touched most
    // recently.
    std::uint64_t clock = 0;
    // Files whose faults were shown once ("path|time"); later readings of
    // the same file only trace them.
    std::set<std::string> reported;
    // Keys in the same "path|time" form whose reading raised an error. LoadFile empties this set
    // together with reported.
    std::set<std::string> failed;

    // Needs at least one entry. Straight after Keep this is the entry just stored, wherever Keep
    // put it.
    Entry& Last() {
        return *std::max_element(entries.begin(), entries.end(),
                                 [](const Entry& a, const Entry& b) { return a.used < b.used; });
    }

    // Answers an entry only if path, layout, units option, size and time all match and the entry
    // is not racy. A hit counts as a use, which protects it from being replaced soon. The pointer
    // holds until the next Keep.
    Entry* Find(const std::string& path, const ScenarioRecord& s, bool inches, const FileStamp& f) {
        for (Entry& e : entries) {
            if (!e.racy && e.path == path && e.headers == s.Headers && e.dateColumn == s.DateColumn &&
                e.timeColumn == s.TimeColumn && e.valueColumn == s.ValueColumn && e.inches == inches &&
                e.size == f.size && e.modifiedNs == f.modifiedNs) {
                e.used = ++clock;
                return &e;
            }
        }
        return nullptr;
    }
    // Stores an entry in one of three ways: over the entry of the same path, over the least
    // recently used one when the cache is full, or at the end.
    void Keep(Entry entry) {
        entry.used = ++clock;
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
        // A modification time in the future gives a negative difference and so counts as racy too.
        // A racy entry is still stored, because LoadFile uses it for the current reading through
        // Last.
        entry.racy = nowNs - entry.modifiedNs < kRacyNs;
        // There is one entry for each path, so reading a file under a second layout replaces the
        // result of the first.
        for (Entry& e : entries) {
            if (e.path == entry.path) {
                e = std::move(entry);
                return;
            }
        }
        if (entries.size() >= kCachedFiles) {
            auto oldest = std::min_element(entries.begin(), entries.end(),
                                           [](const Entry& a, const Entry& b) { return a.used < b.used; });
            *oldest = std::move(entry);
            return;
        }
        entries.push_back(std::move(entry));
    }
};

// Lets a caller find out once whether a trace type is wanted, before it builds texts for thousands
// of lines.
bool CForecast::Tracing(int ai_LineType) const { return Program().TraceSink().Admits(TraceForecast, ai_LineType); }

// Fills both vectors in step from the season-file store. On failure they stay empty, and LoadFile
// then ends in its branch for a file without data.
bool CForecast::ReadSeasonFile(ScenarioRecord& s, std::vector<double>& dates, std::vector<double>& values) {
    // Index 0 means no season file, whether the store is absent or could not take the file.
    s.SeasonFileIndex = seasonFiles_ ? seasonFiles_->Initialise(s.File, 0) : 0;
    s.Headers = 0;
    if (s.SeasonFileIndex == 0) return false;
    const int count = seasonFiles_->PointCount(s.SeasonFileIndex);
    dates.reserve(static_cast<std::size_t>(std::max(count, 0)));
    values.reserve(dates.capacity());
    // The store counts its points from 1.
    for (int k = 1; k <= count; ++k) {
        dates.push_back(seasonFiles_->PointDate(s.SeasonFileIndex, k));
        values.push_back(seasonFiles_->PointValue(s.SeasonFileIndex, k, 1));
    }
    return true;
}

// The scenario's events from the file's dates and values, as they stand or
// added up by day as its options say.
void CForecast::MakeEvents(ScenarioRecord& s, const std::vector<double>& dates, const std::vector<double>& values,
                           bool dwu) {
    const std::size_t n = dates.size();
    // Event positions are 16-bit for the windows that list them.
    const int dayAggregate = GetCodedNumber(s.Options, 4);
    Trace("day aggregate=" + std::to_string(dayAggregate), TraceDetail1);
    // Without adding up, each data line becomes one event at its own date and time, in file order.
    if (dayAggregate == 0) {
        if (n > kMaxRecords) Raise(vberr::Overflow, "Overflow: more than 32767 data lines");
        s.Events.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            ForecastEvent& ev = s.Events[i];
            ev.Date = ev.LoadedDate = dates[i];
            ev.Amount = values[i] * s.Factor;
        }
    } else {
        // An earlier problem text is kept, and a season file already has its own.
        if (!dwu && s.LayoutProblem.empty()) s.LayoutProblem = "its values are added up by day";
        const bool minimum = dayAggregate == 4;
        // The minimum starts from 9999, so that the first smaller value replaces it; the sums
        // start from 0.
        double accumulator = minimum ? 9999 : 0;
        int k = 0;
        double previousDate = 0;
        int previousK = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = values[i];
            switch (dayAggregate) {
                case 3:
                    if (v > accumulator) accumulator = v;
                    break;
                case 4:
                    if (v < accumulator) accumulator = v;
                    break;
                default: accumulator += v; break;
            }
            // The whole part of a serial is its day, so 45000.25 and 45000.75 fall on the same
            // day.
            const double day = std::trunc(dates[i]);
            ++k;
            // A day closes when the next line lies on another day. The last day has no next line,
            // so it closes only with as many lines as the day closed before it: with 24, 24 and 10
            // lines, the third day gives no event.
            const bool closes = i + 1 < n ? std::trunc(dates[i + 1]) != day : k == previousK;
            if (!closes) continue;
            // Aggregate 2 is the mean over the day's lines, k being their number. The scenario's
            // factor is applied to the finished result.
            double value = dayAggregate == 2 ? accumulator / k : accumulator;
            value *= s.Factor;
            // A day's event stands at noon. If that is not after the previous event, it moves on
            // by whole years: 1 January 2020 following 31 December 2020 becomes 1 January 2021, so
            // event dates keep rising.
            double date = day + 0.5;
            while (date <= previousDate) date = DateAdd("yyyy", 1, date);
            if (s.Events.size() >= kMaxRecords) Raise(vberr::Overflow, "Overflow: more than 32767 days");
            ForecastEvent ev;
            ev.Date = ev.LoadedDate = date;
            ev.Amount = value;
            s.Events.push_back(ev);
            previousDate = date;
            // Remembered for the check on the last day, before the count starts again for the next
            // one.
            previousK = k;
            accumulator = minimum ? 9999 : 0;
            k = 0;
        }
    }
}

// Finds the file, gets its dates and values from the season store, the cache or a fresh parse, and
// passes them to MakeEvents. True means that data was found and the events were built.
bool CForecast::LoadFile(int ai_Location, int ai_Scenario) {
    // The location is tested first, because its scenario count can only be asked for when the
    // index is valid.
    if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
        Trace("RainOK():fail=location " + std::to_string(ai_Location) + " scenario " + std::to_string(ai_Scenario),
              TraceLog);
        return false;
    }
    ScenarioRecord& s = locations_[ai_Location].Scenarios[ai_Scenario];
    std::string path;
    // A second round happens only when ErrorReport in the handler asks for a retry; the other ways
    // through return.
    for (;;) {
        try {
            Trace(
                "LoadFile():ai_Location=" + std::to_string(ai_Location) + ":ai_Scenario=" + std::to_string(ai_Scenario),
                TraceStart);
            // MakeEvents appends when it adds up by day, so events of an earlier load must be gone
            // first.
            s.Events.clear();
            s.LayoutProblem.clear();
            path = LocationScenarioFullFile(ai_Location, ai_Scenario);
            const std::string native = NativePath(path);
            // Taken before the file is read. If the file changes during the read, the entry
            // carries the older stamp and will not match the next look-up.
            const FileStamp stamp = Stamp(native);
            if (s.File.empty() || !stamp.found) {
                Trace("LoadFile():file '" + path + "' does not exist", TraceDetail1);
                Trace("/LoadFile():", TraceExit);
                return false;
            }

            const bool dwu = IsDWUFile(path);
            const bool optionInches = GetCodedNumber(s.Options, 3) != 0;
            // The time column is left out on purpose of this count: a line too short to hold a
            // time is still read, with an empty time.
            s.ItemsNeeded = std::max(s.DateColumn, s.ValueColumn);
            std::vector<double> dateStore, valueStore;
            // These point to the local vectors for a season file and into the cache entry
            // otherwise, which spares a copy of the values. Nothing may be added to the cache
            // before MakeEvents is done with them.
            const std::vector<double>* dates = &dateStore;
            const std::vector<double>* values = &valueStore;
            if (dwu) {
                ReadSeasonFile(s, dateStore, valueStore);
                s.LayoutProblem = "it is a season file";
            } else {
                s.SeasonFileIndex = 0;
                if (!loadCache_) loadCache_ = std::make_shared<LoadCache>();
                LoadCache::Entry* cached = loadCache_->Find(path, s, optionInches, stamp);
                const std::string fileKey = path + "|" + std::to_string(stamp.modifiedNs);
                // True only the first time this version of the file is met. It decides whether
                // ReadDataText may show a message box.
                const bool firstReading = loadCache_->reported.insert(fileKey).second;
                // Keeps the two sets from growing without limit. After the clearing, a known fault
                // can be shown once more.
                if (loadCache_->reported.size() > 1024) {
                    loadCache_->reported.clear();
                    loadCache_->failed.clear();
                }
                if (cached) {
                    Trace("file unchanged since it was read", TraceDetail1);
                } else if (!firstReading && loadCache_->failed.count(fileKey) != 0) {
                    // Shown once already: this reading fails the same way.
                    Trace("LoadFile():file=" + path + " cannot be read", TraceError);
                    Trace("/LoadFile():", TraceExit);
                    return false;
                } else {
                    if (!stamp.regular) Raise(vberr::PathFileAccess, path + " is not a plain file");
                    std::string bytes, why;
                    if (forecast_io::ReadRegularFile(native, kMaxDataFileBytes, bytes, why, kMaxDataLineBytes) !=
                        forecast_io::ReadStatus::Ok) {
                        // Marked before the error is raised, so that later loads of the same
                        // version take the quiet branch above.
                        loadCache_->failed.insert(fileKey);
                        Raise(vberr::PathFileAccess, "Cannot read " + path + ": " + why);
                    }
                    LoadCache::Entry e;
                    e.path = path;
                    e.headers = s.Headers;
                    e.dateColumn = s.DateColumn;
                    e.timeColumn = s.TimeColumn;
                    e.valueColumn = s.ValueColumn;
                    e.inches = optionInches;
                    e.size = stamp.size;
                    e.modifiedNs = stamp.modifiedNs;
                    try {
                        ReadDataText(forecast_io::DecodeFileText(bytes), s, optionInches, e.delimiter, e.headerLines,
                                     e.dates, e.values, e.layoutProblem, path, firstReading);
                    } catch (...) {
                        // Errors raised while parsing, such as an overlong line, are remembered
                        // the same way and then passed on to the outer handler.
                        loadCache_->failed.insert(fileKey);
                        throw;
                    }
                    // The entry is moved away here, so it has to be reached through Last from now
                    // on.
                    loadCache_->Keep(std::move(e));
                    cached = &loadCache_->Last();
                }
                s.Delimiter = cached->delimiter;
                // With no header lines configured, the scenario keeps whatever header lines it
                // had.
                if (s.Headers > 0) s.HeaderLines = cached->headerLines;
                s.LayoutProblem = cached->layoutProblem;
                dates = &cached->dates;
                values = &cached->values;
            }

            s.FileDate = ModifiedText(stamp.modified);
            const std::size_t n = dates->size();
            s.ItemCount = static_cast<std::int32_t>(std::min<std::size_t>(n, 2147483647));
            // First and last in file order, not the earliest and the latest.
            s.FirstDate = n > 0 ? dates->front() : 0;
            s.LastDate = n > 0 ? dates->back() : 0;
            if (n == 0) {
                Trace("LoadFile():no data in file=" + path, TraceLog);
                Trace("/LoadFile():", TraceExit);
                return false;
            }
            MakeEvents(s, *dates, *values, dwu);
            // Set only after MakeEvents has returned without raising an error.
            s.Loaded = 1;
            Trace("loaded file=" + path, TraceLog);
            Trace("/LoadFile():", TraceExit);
            return true;
        } catch (...) {
            // An error in the middle of MakeEvents may leave part of the events behind; they are
            // dropped before the error is reported.
            s.Events.clear();
            if (ErrorReport("LoadFile():" + path + ":location=" + std::to_string(ai_Location) +
                            ":scenario=" + std::to_string(ai_Scenario))) {
                continue;
            }
            return false;
        }
    }
}

// Parses the whole text into dates and values that match index by index. It takes the first
// s.Headers lines as header and stops at the first line whose date cannot be read, keeping what
// came before. The output vectors are appended to, so the caller passes empty ones.
void CForecast::ReadDataText(const std::string& as_Text, const ScenarioRecord& s, bool ab_Inches,
                             std::string& as_Delimiter, std::vector<std::string>& as_HeaderLines,
                             std::vector<double>& ad_Dates, std::vector<double>& ad_Values, std::string& as_Problem,
                             const std::string& as_Path, bool ab_Report) {
    const auto lines = forecast_io::SplitLines(as_Text);
    // The first line decides for the whole file, even when it is a header line.
    as_Delimiter = lines.empty() ? std::string(",") : DetectDelimiter(lines.front());
    // The header can switch inches on but never off, so the scenario's option holds whatever the
    // header says.
    bool inches = ab_Inches;
    std::string yearSuffix;
    const std::size_t needed = static_cast<std::size_t>(std::max<int>(s.ItemsNeeded, 0));
    // The writer writes these columns and no more.
    const int written = std::max<int>({s.DateColumn, s.TimeColumn, s.ValueColumn});
    // Asked once, because building the trace text for each line would be costly in a long file.
    const bool detail = Tracing(TraceDetail2);
    std::vector<std::string_view> items;
    std::string dateText;
    // Columns count from 1. Column 0, meaning none, and columns beyond the end of the line give an
    // empty text instead of reading outside the items.
    auto item = [&items](int n) -> std::string_view {
        return n >= 1 && static_cast<std::size_t>(n) <= items.size() ? items[n - 1] : std::string_view();
    };
    as_HeaderLines.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const int number = static_cast<int>(std::min<std::size_t>(i + 1, 2147483647));
        if (line.size() > kMaxDataLineBytes) {
            Raise(vberr::Overflow, "Line " + std::to_string(number) + " of " + as_Path + " is longer than " +
                                       std::to_string(kMaxDataLineBytes) + " characters");
        }
        SplitInto(line, as_Delimiter, items);
        if (detail) Trace("line " + std::to_string(number) + ":" + std::string(line), TraceDetail2);
        if (number <= s.Headers) {
            as_HeaderLines.emplace_back(line);
            // The keys are looked for only in the first line, and only when the scenario has at
            // least two header lines.
            if (s.Headers > 1 && number == 1) {
                for (const std::string_view it : items) {
                    std::string value;
                    if (ValueAfterKey(it, "YEAR=", value)) {
                        yearSuffix = " " + value;
                        // Replaces any earlier problem, whereas the units text below only fills an
                        // empty one.
                        as_Problem = "its header gives the year of the dates";
                    } else if (ValueAfterKey(it, "UNITS=", value)) {
                        if (EqualNoCase(value, "ins")) {
                            inches = true;
                            if (as_Problem.empty()) as_Problem = "its header gives the units of the values";
                        }
                    }
                }
            }
            continue;
        }
        // Lines too short for the date and value columns are passed over and reading goes on. An
        // empty line is not a problem worth noting; one with content is.
        if (items.size() < needed) {
            if (detail) Trace("skipped line " + std::to_string(number) + ": too few items", TraceDetail2);
            if (!Blank(line) && as_Problem.empty()) as_Problem = "some of its lines are not read";
            continue;
        }
        if (as_Problem.empty()) {
            if (items.size() > static_cast<std::size_t>(written)) {
                as_Problem = "it has columns the scenario does not read";
            } else {
                // The line is no wider than the columns in use, but a column between them may
                // still hold something: with date 1 and value 3, a filled column 2 is noted.
                for (int c = 1; c <= static_cast<int>(items.size()); ++c) {
                    if (c != s.DateColumn && c != s.TimeColumn && c != s.ValueColumn && !Blank(item(c))) {
                        as_Problem = "it has columns the scenario does not read";
                        break;
                    }
                }
            }
        }
        double value = TolerantDouble(item(s.ValueColumn), "value");
        // Inches become millimetres, so 2 is kept as 50.8. The scenario's factor is applied later,
        // in MakeEvents.
        if (inches) value *= 25.4;
        dateText.assign(item(s.DateColumn));
        if (s.TimeColumn > 0) {
            dateText += ' ';
            dateText += item(s.TimeColumn);
        }
        std::optional<double> when;
        if (yearSuffix.empty()) {
            when = ReadDateTime(dateText);
        } else {
            // The year belongs with the date, before any time of day.
            const std::size_t colon = dateText.find(':');
            // The last blank before the first colon separates date and time. With YEAR=2009, "3
            // May 14:30" becomes "3 May 2009 14:30"; without a colon the year goes at the end.
            const std::size_t blank = colon == std::string::npos ? std::string::npos : dateText.rfind(' ', colon);
            if (blank == std::string::npos) {
                dateText += yearSuffix;
            } else {
                dateText.insert(blank, yearSuffix);
            }
            when = ReadDateTime(dateText);
        }
        // As another language sharing the file wrote it.
        if (!when) when = ReadDateTimeInAnyLanguage(dateText);
        if (!when) {
            Trace("LoadFile(" + as_Path + "):date=" + dateText + ":line=" + std::string(line) +
                      ":ItemCount=" + std::to_string(ad_Dates.size()),
                  TraceError);
            // One message for the file, with its line; the date reader's own
            // box would name neither.
            if (ab_Report && !Blank(dateText)) {
                MyMsgBox(as_Path + ": line " + std::to_string(number) + " holds no date (\"" + Shortened(dateText) +
                             "\"), so it and the lines after it are not read",
                         vbExclamation);
            }
            // An empty last line is the normal end of a file and leaves the problem text as it
            // was.
            if (i + 1 < lines.size() || !Blank(line)) as_Problem = "its lines after an unreadable date are not read";
            break;
        }
        ad_Dates.push_back(*when);
        ad_Values.push_back(value);
    }
}

// Keeps the list position equal to the column number, with the entry for no column at position 0.
// The columns are then labelled from the scenario in use.
void CForecast::LoadColumnDropDown(IListControl& a_Combo, int ai_Option) {
    try {
        // Filled only once; later calls just rename entries, which keeps the user's choice.
        if (a_Combo.ListCount() == 0) {
            SetComboWidth(a_Combo, 200);
            a_Combo.SetBackColor(StandardBackColour);
            a_Combo.SetItemData(a_Combo.AddItem(ai_Option == 1 ? "[with date]" : "[none]"), 0);
            for (int c = 1; c <= 80; ++c) a_Combo.SetItemData(a_Combo.AddItem("Col" + std::to_string(c)), c);
        }
        // Stays empty when no scenario is in use or it offers no names, and then the plain labels
        // come back.
        std::string names;
        if (useLocation_ >= 1 && useScenario_ >= 1 && ScenarioOK(useScenario_)) {
            const ScenarioRecord& s = locations_[useLocation_].Scenarios[useScenario_];
            if (s.Headers > 0 && s.Loaded != 0 && !s.HeaderLines.empty()) {
                names = s.HeaderLines.front();
            } else if (s.MethodID > 0 && weatherDownloads_) {
                const MethodFieldList list = weatherDownloads_->MethodFields(useLocation_, useScenario_);
                names = "DateTime," + list.fields;
            }
        }
        std::vector<std::string_view> parts;
        SplitInto(names, ",", parts);
        // Fewer than three parts are not taken as column names, so "Date,Rain" leaves the plain
        // labels.
        const int named = parts.size() >= 3 ? static_cast<int>(parts.size()) : 0;
        // Position 0 is taken, so the count is also the next free column: a list of 81 entries and
        // 90 names gains Col81 to Col90.
        for (int c = a_Combo.ListCount(); c <= named; ++c) {
            a_Combo.SetItemData(a_Combo.AddItem("Col" + std::to_string(c)), c);
        }
        // An entry is renamed by putting the new text in its place.
        auto rename = [&a_Combo](int at, const std::string& text) {
            if (a_Combo.List(at) == text) return;
            const std::int32_t data = a_Combo.ItemData(at);
            // Read before the entry is removed, because removing it loses the selection, which is
            // then set again on the new entry.
            const bool selected = a_Combo.ListIndex() == at;
            a_Combo.RemoveItem(at);
            a_Combo.SetItemData(a_Combo.AddItem(text, at), data);
            if (selected) a_Combo.SetListIndex(at);
        };
        for (int c = 1; c < a_Combo.ListCount(); ++c) {
            if (c <= named) {
                // The second name "Rain" shows as "Rain [Col2]".
                rename(c, std::string(parts[c - 1]) + " [Col" + std::to_string(a_Combo.ItemData(c)) + "]");
            } else {
                // Also takes away names left over from a scenario shown before.
                rename(c, "Col" + std::to_string(c));
            }
        }
    } catch (...) {
        ErrorReport("LoadColumnDropDown()");
    }
}

}  // namespace terva
