// Names of the scenario data files, and writing a scenario's events back.
#include <algorithm>
#include <cctype>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "forecast/forecast.h"
#include "forecast/forecast_internal.h"
#include "forecast/forecast_io.h"
#include "runtime/language/language.h"

namespace terva {

using namespace forecast_detail;

namespace {

// Text ID of the warning SetFile shows when a name fails FitsInField.
constexpr std::int32_t kScenarioFileNameText = 36216;

// A location's name becomes part of a file name: it must not lead out of the
// shared folder or hold characters no file name may.
std::string FileNameSafe(std::string text) {
    for (char& c : text) {
        // The cast matters where char is signed: a byte of an accented letter would be negative,
        // count as below 0x20 and turn into '_'. As an unsigned value it is 0x80 or more and
        // stays. "Hill Farm/2" becomes "Hill_Farm_2".
        const auto u = static_cast<unsigned char>(c);
        if (c == ' ' || c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) c = '_';
    }
    return text;
}

}  // namespace

// Joins the location's name, then the method name if global option 1 is set and today's date if
// option 2 is set. With option 1 alone, location "Hill Farm" and method "Daily" give
// "Hill_Farm_Daily.csv". A location index below 1 gives the plain word "Location"; one that is too
// high raises. Errors are reported here and come back as an empty name, which NewFilename tests
// for.
std::string CForecast::AutomaticFilename(int ai_Location, int ai_Method) {
    try {
        std::string name = "Location";
        if (ai_Location >= 1) {
            if (!LocationOK(ai_Location)) Raise(vberr::Subscript);
            name = locations_[ai_Location].Name;
        }
        // An index below 1 means the caller has no method, so the one with ID 3 is looked up. If
        // that lookup fails the method name is left empty, whereas a wrong index of 1 or more
        // raises.
        const int method = ai_Method < 1 ? FindMethodIndex(3) : ai_Method;
        if (ai_Method >= 1 && !MethodOK(method)) Raise(vberr::Subscript);
        const std::string methodName = MethodOK(method) ? methods_[method].Name : std::string();
        if (GlobalOption(1) != 0) name += "_" + methodName;
        // The date part changes the name from one day to the next, so with this option NewFilename
        // gives a different file each day.
        if (GlobalOption(2) != 0) name += "_" + FormatDateTimeInEnglish(Today(), "dd_mmm_yyyy");
        // Cleaning comes after joining, so the method's name is covered as well as the location's.
        return FileNameSafe(name + ".csv");
    } catch (...) {
        ErrorReport("AutomaticFilename()");
        return {};
    }
}

// Gives the full path for a scenario's data file. If digit 7 of its options is 0 the stored name
// is kept; otherwise the name comes from AutomaticFilename. With ai_Update nonzero the new name is
// also stored in the records. Bad indexes and other errors are reported and give an empty string.
std::string CForecast::NewFilename(int ai_Location, int ai_Scenario, int ai_Update) {
    try {
        if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
            Raise(vberr::Subscript);
        }
        auto& l = locations_[ai_Location];
        ScenarioRecord& s = l.Scenarios[ai_Scenario];
        if (GetCodedNumber(s.Options, 7) == 0) return SharedFullPath(s.File);
        const std::int16_t methodID = s.MethodID;
        const std::string name = AutomaticFilename(ai_Location, FindMethodIndex(methodID));
        if (name.empty()) return {};
        if (ai_Update != 0) {
            bool changed = false;
            // Scenarios of one location that share a method and use automatic names get the same
            // file name, so they are renamed together, the requested one included.
            for (int i = 1; i <= l.ScenarioCount(); ++i) {
                ScenarioRecord& r = l.Scenarios[i];
                if (r.MethodID != methodID || GetCodedNumber(r.Options, 7) == 0) continue;
                // A difference in case alone is no change: the stored spelling stays and the store
                // is not marked dirty for it.
                if (EqualNoCase(r.File, name)) continue;
                r.File = name;
                changed = true;
            }
            if (changed) SetDirty();
        }
        return SharedFullPath(name);
    } catch (...) {
        ErrorReport("NewFilename()");
        return {};
    }
}

std::string CForecast::File(int ai_Scenario) const {
    const ScenarioRecord* s = CurrentScenario(ai_Scenario);
    return s ? s->File : std::string();
}

// Stores the name as given, without a folder. A name that does not fit is refused with a message
// and leaves the record as it was.
bool CForecast::SetFile(int ai_Scenario, std::string_view as_Name) {
    try {
        ScenarioRecord* s = CurrentScenario(ai_Scenario);
        if (!s) return false;
        if (!FitsInField(as_Name)) {
            MyMsgBox(GetLanguageText(kScenarioFileNameText), vbExclamation);
            return false;
        }
        // Clearing Loaded makes the next Initialise read the file again instead of using the
        // events in memory. The comparison is case-sensitive, so a change of case also forces a
        // reload, and an empty name clears the flag in any case.
        if (as_Name.empty() || as_Name != s->File) s->Loaded = 0;
        s->File = as_Name;
        return true;
    } catch (...) {
        ErrorReport("LetFile():" + std::string(as_Name));
        return false;
    }
}

// Bad indexes raise here and are not reported, unlike in NewFilename, so the caller has to handle
// the error.
std::string CForecast::LocationScenarioFullFile(int ai_Location, int ai_Scenario) const {
    if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
        Raise(vberr::Subscript);
    }
    return SharedFullPath(locations_[ai_Location].Scenarios[ai_Scenario].File);
}

// Rebuilds the whole data file from the events in memory. The checks run first and the text is
// completed in memory before the one call that touches the disk, so an error raised on the way
// leaves the existing file as it was.
bool CForecast::SaveFile(int ai_Scenario) {
    ScenarioRecord* s = CurrentScenario(ai_Scenario);
    if (!s) return false;
    // Set outside the try block so that the handler below can name the path in its report.
    const std::string path = SharedFullPath(s->File);
    try {
        if (s->File.empty()) Raise(vberr::BadFileName, "The scenario has no data file");
        if (s->Loaded == 0) {
            // Its events are not in memory: writing would empty the file.
            Raise(vberr::InvalidCall, "The scenario's data file was not loaded, so it is not written");
        }
        if (IsDWUFile(s->File)) Raise(vberr::InvalidCall, "A season water-use file is not written from here");
        if (GetCodedNumber(s->Options, 4) != 0) {
            Raise(vberr::InvalidCall, "The scenario's events are day totals of the file's lines, so it is not written");
        }
        if (!s->LayoutProblem.empty()) {
            Raise(vberr::InvalidCall, "The file cannot be written as it was read: " + s->LayoutProblem);
        }
        // Columns count from 1, and this check is what makes the "- 1" indexing below valid. A
        // TimeColumn of 0, or one equal to DateColumn, is allowed: both mean that date and time
        // share a field.
        if (s->DateColumn < 1 || s->ValueColumn < 1 || s->DateColumn == s->ValueColumn ||
            s->TimeColumn == s->ValueColumn || s->TimeColumn < 0) {
            Raise(vberr::InvalidCall, "The scenario's columns do not describe a file that can be written");
        }
        // Several scenarios may read one downloaded file, each its own
        // column; rewriting it for one would lose the others' values.
        for (int i = 1; i <= LocationCount(); ++i) {
            const auto& l = locations_[i];
            for (int j = 1; j <= l.ScenarioCount(); ++j) {
                const ScenarioRecord& o = l.Scenarios[j];
                // Full paths are compared without regard to case, so two spellings of one file
                // count as the same. Scenarios with the same columns and header count do not block
                // the save.
                if (&o == s || o.File.empty() || !EqualNoCase(SharedFullPath(o.File), path)) continue;
                if (o.ValueColumn != s->ValueColumn || o.DateColumn != s->DateColumn || o.TimeColumn != s->TimeColumn ||
                    o.Headers != s->Headers) {
                    Raise(vberr::InvalidCall, "The file is also read by " + l.Name + ": " + ScenarioName(i, j) +
                                                  " in other columns, so it is not written");
                }
            }
        }
        const bool inches = GetCodedNumber(s->Options, 3) != 0;
        // The reader multiplies by the factor, so the writer divides by it.
        const double factor = s->Factor != 0 ? s->Factor : 1.0;
        const std::string delimiter = s->Delimiter.empty() || s->Delimiter == "," ? ", " : s->Delimiter;
        // A line ends at the rightmost column in use, and unused columns before it are written
        // empty. Date in column 1, value in column 4 and no time column give four fields, the
        // second and third blank.
        const int columns = std::max<int>({s->DateColumn, s->ValueColumn, s->TimeColumn});
        const bool separateTime = s->TimeColumn > 0 && s->TimeColumn != s->DateColumn;

        std::string out;
        // Writes exactly Headers lines, with blank ones where fewer were kept, so the first data
        // row stays at the line the header count implies.
        for (int h = 0; h < s->Headers; ++h) {
            if (static_cast<std::size_t>(h) < s->HeaderLines.size()) out += s->HeaderLines[h];
            out += "\r\n";
        }
        std::vector<std::string> fields(static_cast<std::size_t>(columns));
        for (const ForecastEvent& e : s->Events) {
            // Events of an associated scenario belong to its own file.
            if (e.Appended) continue;
            std::fill(fields.begin(), fields.end(), std::string());
            // English months whatever the language: the file is shared, and
            // read under another language a French "févr." is no date.
            if (separateTime) {
                fields[s->DateColumn - 1] = MonthNamesInEnglish(FormatDateTime(e.Date, "dd mmm yyyy"));
                fields[s->TimeColumn - 1] = FormatDateTime(e.Date, "HH:MM");
            } else {
                fields[s->DateColumn - 1] = MonthNamesInEnglish(FormatDateTime(e.Date, "dd mmm yyyy HH:MM"));
            }
            // The factor comes off before the unit: with factor 2 and the inches option, 50.8
            // becomes 25.4 and is written as 1.
            double amount = e.Amount / factor;
            if (inches) amount /= 25.4;
            fields[s->ValueColumn - 1] = NumberFileText(amount);
            for (int c = 0; c < columns; ++c) {
                if (c > 0) out += delimiter;
                out += fields[c];
            }
            out += "\r\n";
        }
        std::string why;
        if (!forecast_io::ReplaceFileSafely(path, forecast_io::EncodeFileText(out), why)) {
            Raise(vberr::PathFileAccess, "Cannot write the file (" + why + ")");
        }
        return true;
    } catch (...) {
        ErrorReport("SaveFile: " + path);
        return false;
    }
}

}  // namespace terva
