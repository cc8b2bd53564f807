/*
 * Keeps a program-wide table of season files, with one entry for each pair of full path and output
 * column, and passes calls on to the entry's CDWU object by index. Initialise comes first: it
 * finds or adds the entry, loads the file and returns the index that the other calls take, or 0 on
 * failure. Entries are not removed here; Clear only marks their files as not loaded, so an index
 * stays good. Loading can re-enter Initialise through formulas that name other files, which
 * decides how references into the table may be held.
 */
#include "readings/seasonfiles/season_files.h"

#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "readings/seasonfiles/season_file_internal.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"

namespace terva {

using namespace seasonfile_detail;

namespace {
// Indexes are 16-bit.
constexpr int kMostEntries = 32767;
}  // namespace

CDWUs& DWUs() { return Program().Object<CDWUs>(); }

CDWUs::CDWUs() {
    // Slots 0 to 10. Entries are numbered from 1, which leaves 0 free to mean that no file was
    // found.
    f_DWU.resize(11);
    Trace("Initialize: ReDim f_DWU(10):count=0", TraceDetail1);
}

CDWUs::~CDWUs() = default;

bool CDWUs::Report(std::string_view procedure) { return ErrorReport("CDWUS" + std::string(procedure), true, true); }

void CDWUs::Trace(std::string_view text, int lineType) { ProcedureTraceL(TraceUpdate, "CDWUS", lineType, text); }

bool CDWUs::Tracing() const { return Program().TraceSink().Admits(TraceUpdate, TraceDetail1); }

// Makes the object on first use. The test is against the table's size and not the count, so slot 0
// or a spare slot gives a new, empty CDWU and no error. The returned Entry reference is lost when
// the table grows.
CDWUs::Entry& CDWUs::Slot(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= f_DWU.size()) Raise(vberr::Subscript);
    Entry& entry = f_DWU[static_cast<std::size_t>(index)];
    if (!entry.DWU) entry.DWU = std::make_unique<CDWU>();
    return entry;
}

// Unlike the Entry, the object is held by pointer and stays where it is when the table grows, so
// this reference can be kept while files are added.
CDWU& CDWUs::DWU(int index) { return *Slot(index).DWU; }

int CDWUs::Initialise(std::string_view file, int style) {
    std::string full;
    int index = 0;
    try {
        // Formulas compile this at every evaluation: the lines are built only
        // when the trace keeps them.
        const bool tracing = Tracing();
        if (tracing) {
            Trace("Initialise():file=" + std::string(file) + ":style=" + std::to_string(style) +
                      ":count=" + std::to_string(fi_Count) + " :fi_LegacyRDIStyle=0",
                  TraceStart);
        }
        // The text may carry a column after the name: "soil.dat:2" means column 2 of soil.dat. A
        // colon anywhere makes it the separator, otherwise a bar is looked for. Parts after the
        // second are ignored, and without a separator the column is 1.
        const char separator = file.find(':') != std::string_view::npos ? ':' : '|';
        const std::vector<std::string> parts = [&] {
            std::vector<std::string> p;
            std::size_t start = 0;
            for (;;) {
                const std::size_t at = file.find(separator, start);
                p.emplace_back(file.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
                if (at == std::string_view::npos) return p;
                start = at + 1;
            }
        }();
        std::string name(file);
        int column = 1;
        if (parts.size() >= 2) {
            name = Trim(parts[0], blanks::kSpaceTab);
            // Out of 16 bits: VbError 6, reported below.
            column = CInt(Val(parts[1]));
        }
        full = SharedFullPath(name);
        if (tracing) Trace("fullfile=" + full + " :OutColumn=" + std::to_string(column), TraceDetail1);
        for (int i = 1; i <= fi_Count && index == 0; ++i) {
            const Entry& entry = f_DWU[static_cast<std::size_t>(i)];
            // The column is part of the key because a CDWU holds one output column at a time. Two
            // columns of one file therefore have two entries, each with its own object.
            if (entry.keyColumn == column && EqualNoCase(entry.key, full)) index = i;
        }
        if (index > 0) {
            if (tracing) Trace("file found:index=" + std::to_string(index), TraceDetail1);
        } else {
            if (fi_Count >= kMostEntries) {
                Raise(vberr::Overflow, "More than " + std::to_string(kMostEntries) + " season files");
            }
            ++fi_Count;
            // Grows with room to spare: the 11th entry no longer fits slots 0 to 10, and the table
            // goes to 22 slots.
            if (static_cast<std::size_t>(fi_Count) >= f_DWU.size())
                f_DWU.resize(static_cast<std::size_t>(fi_Count) + 11);
            index = fi_Count;
            Entry& entry = Slot(index);
            // The key is set before loading, so a formula that leads back to this file, or a later
            // try after a failed load, finds this entry and does not add another.
            entry.key = full;
            entry.keyColumn = column;
            Trace("new DWU added:index=" + std::to_string(index) + ":count=" + std::to_string(fi_Count), TraceDetail1);
        }
        CDWU& dwu = DWU(index);
        // Style and column are set at each call, for a found entry too, since the same entry may
        // be asked for with another style.
        dwu.SetStyle(style);
        dwu.SetOutColumn(column);
        if (tracing) {
            Trace("CALL DWU.Initialise:file=" + full + ":style=" + std::to_string(style) +
                      ":column=" + std::to_string(column) + ":LegacyRDIStyle=0",
                  TraceDetail1);
        }
        // The file's formulas may name other files, which adds entries and
        // moves the table: the entry is found again afterwards.
        if (dwu.Initialise(full, 0)) {
            Entry& entry = Slot(index);
            entry.File = full;
            entry.OutColumn = column;
            entry.Index = index;
        } else {
            Trace("Initialise():File='" + std::string(file) + "' :style = " + std::to_string(style) +
                      " :count = " + std::to_string(fi_Count) + " :LegacyRDIStyle=0 :FullFile=" + full,
                  TraceError);
            // The entry stays in the table with its key, but the caller gets 0.
            index = 0;
        }
        Trace("/Initialise()", TraceExit);
        return index;
    } catch (...) {
        Report("Initialise(): " + full);
        return 0;
    }
}

int CDWUs::PointCount(int index) {
    const int count = DWU(index).PointCount();
    Trace("PointCount():index=" + std::to_string(index) + ":count=" + std::to_string(count), TraceDetail1);
    return count;
}

double CDWUs::Value(int index, double date) {
    // A date of 0 means now, and a failed lookup also gives 0, after CDWU has reported it.
    const double value = DWU(index).LookupValue(date);
    if (Tracing()) {
        Trace("/Value():index=" + std::to_string(index) + ":date=" + TraceDateText(date, false) +
                  " :value=" + NumberText(value),
              TraceDetail1);
    }
    return value;
}

bool CDWUs::SavePoint(int index, int point, double date, double value) {
    return DWU(index).SavePoint(point, date, value);
}

bool CDWUs::GetPoint(int index, int point, std::string& dateText, std::string& valueText, std::string& caption) {
    // A negative index is answered with false, where the neighbouring calls would raise a
    // subscript error.
    if (index < 0) return false;
    return DWU(index).GetPoint(point, dateText, valueText, caption);
}

bool CDWUs::GetNewPoint(int index, int point, double date, double value, std::string& newDateText,
                        std::string& newValueText, std::string& caption) {
    return DWU(index).GetNewPoint(point, date, value, newDateText, newValueText, caption);
}

int CDWUs::RDIStyle(int index, int) { return DWU(index).RDIStyle(); }

void CDWUs::SetRDIStyle(int index, int, int style) { DWU(index).SetRDIStyle(style); }

void CDWUs::DebugSummary(int index) {
    // Stricter than Slot, which would create an object for a spare slot just to describe it.
    if (index < 1 || index > fi_Count) {
        Trace("DebugSummary, but Index: " + std::to_string(index) + " > fi_Count:" + std::to_string(fi_Count),
              TraceDetail1);
        return;
    }
    DWU(index).DebugSummary(true);
}

void CDWUs::ShowSeasonFileValues(std::string_view file, IListControl& list) {
    try {
        // Done before the refresh, so that whatever is loaded from here on starts from files
        // marked as not loaded.
        Clear();
        Seasons().RefreshReadings();
        const int index = Initialise(file, 0);
        DWU(index).ShowValues(list);
    } catch (...) {
        Report("ShowSeasonValues");
    }
}

void CDWUs::Clear() {
    try {
        Trace("Clear():count=" + std::to_string(fi_Count), TraceDetail1);
        for (int i = 1; i <= fi_Count; ++i) {
            CDWU& dwu = DWU(i);
            // Only the loaded mark goes. Objects, keys and the count remain, so the next
            // Initialise for the same file and column returns the same index.
            dwu.SetLoaded(false);
            Trace("file(" + std::to_string(i) + ")=" + dwu.File(), TraceLog);
        }
        Trace("/Clear():fi_Count:" + std::to_string(fi_Count), TraceDetail1);
    } catch (...) {
        Report("Clear()");
    }
}

bool CDWUs::IsRDIFile(std::string_view text) {
    try {
        if (text.empty()) return false;
        // A file name needs a point and must not begin like a number, which keeps "2.5" from
        // passing as one.
        const auto isName = [](std::string_view name) {
            return name.find('.') != std::string_view::npos && StartsWithNonNumeric(name);
        };
        // Without an operator the whole text is the name. With one, it must be a formula of the
        // form "REFILL+soil.dat*(FULL-REFILL)".
        if (text.find_first_of("+-*") == std::string_view::npos) return isName(text);
        const std::string upper = UpperAscii(text);
        const std::size_t p = upper.find("REFILL");
        // REFILL may be preceded by one character, such as a bracket; after a leading equals sign
        // it may stand anywhere.
        if (!(p == 0 || p == 1 || upper.front() == '=')) return false;
        if (upper.find("FULL-REFILL") == std::string::npos) return false;
        const std::size_t q = p == std::string::npos ? std::string::npos : upper.find('+', p);
        const std::size_t s = q == std::string::npos ? std::string::npos : upper.find('*', q);
        // Caught just below, so the caller sees a report and false, not an exception.
        if (s == std::string::npos) Raise(vberr::InvalidCall, "No file name between '+' and '*'");
        // The positions were found in the upper-case copy but cut the original, so both must have
        // the same length. In the example above, q is 6 and s is 15, which gives the 8 characters
        // of "soil.dat".
        return isName(text.substr(q + 1, s - q - 1));
    } catch (...) {
        Report("IsRDIFile:" + std::string(text));
        return false;
    }
}

}  // namespace terva
