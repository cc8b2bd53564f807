/*
 * Keeps the numeric lookup tables of formulas, each reached by an index that starts at 1.
 * Registering a table compares it with the registrations made so far, answers the index of an
 * equal one or adds a new one, and then loads it. Asking for a value goes by index to the table,
 * which is loaded first if Clear has emptied it. Two lists must stay in step: registration i - 1
 * describes table i. Errors caught on the way are reported and answered with 0.
 */
#include "lookups/lookups.h"
#include "base/kernel/program_context.h"

#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "lookups/lookup_lines.h"

namespace terva {

namespace {

constexpr int kMaxTables = 32767;

// Path texts are the same file whatever the letter case and the separator.
std::string FoldPath(std::string_view path) {
    // "Tables\kc.txt" and "tables/KC.TXT" both fold to "TABLES/KC.TXT".
    std::string folded = UpperAscii(path);
    for (char& c : folded) {
        if (c == '\\') c = '/';
    }
    return folded;
}

// NaN never equals itself, so without the second test a NaN period would add a new table at each
// registration.
bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

// Slots 0 to 10 exist from the start but hold no table until TableAt makes one; slot 0 belongs to
// no registration.
CLookups::CLookups() { lookups_.resize(11); }

CLookups::~CLookups() = default;

// The index is not checked here, so callers make sure first that it lies inside lookups_.
CLookup& CLookups::TableAt(int index) {
    std::unique_ptr<CLookup>& slot = lookups_[static_cast<std::size_t>(index)];
    if (!slot) slot = std::make_unique<CLookup>();
    return *slot;
}

const CLookup* CLookups::Table(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= lookups_.size()) return nullptr;
    return lookups_[static_cast<std::size_t>(index)].get();
}

void CLookups::Load(int index) {
    const Registration& r = registrations_[static_cast<std::size_t>(index - 1)];
    CLookup& table = TableAt(index);
    const std::string folded = FoldPath(r.file);
    // This must come before the table opens its file: a file already in failedFiles_ then fails
    // without a second message.
    table.SetReportOpenFailure(!failedFiles_.contains(folded));
    table.Initialise(r.file, r.colIn, r.colOut, r.mode, r.numHeaders, r.period, r.adjustDates);
    if (table.OpenFailed()) failedFiles_.insert(folded);
}

int CLookups::Initialise(std::string_view as_file, std::string_view as_mode, int ai_ColIn, int ai_ColOut,
                         int ai_NumHeaders, double ad_Period, int ai_AdjustDates) {
    try {
        Trace(TraceStart, "Initialise():file=" + std::string(as_file) + ":mode=" + std::string(as_mode) +
                              ":ColIn=" + std::to_string(ai_ColIn) + " :colout=" + std::to_string(ai_ColOut) +
                              " :NumHeaders=" + std::to_string(ai_NumHeaders));
        // The file is the text after the comma of the formula: blanks around
        // it are no part of the name.
        const std::string name = SharedFullPath(TrimView(as_file));
        const std::string folded = FoldPath(name);
        Registration wanted;
        wanted.file = name;
        wanted.mode.assign(as_mode);
        wanted.style = CLookup::StyleCode(as_mode);
        wanted.colIn = ai_ColIn;
        wanted.colOut = ai_ColOut;
        // A header count of -1 stands for one header line, so requests with -1 and 1 share a
        // table.
        wanted.numHeaders = ai_NumHeaders == -1 ? 1 : ai_NumHeaders;
        wanted.period = ad_Period;
        wanted.adjustDates = ai_AdjustDates;

        int index = 0;
        for (std::size_t i = 0; i < registrations_.size(); ++i) {
            const Registration& r = registrations_[i];
            // Styles are compared by code, not by the mode text, so two texts with one code share
            // a table and the first text is kept.
            if (r.style == wanted.style && r.colIn == wanted.colIn && r.colOut == wanted.colOut &&
                r.numHeaders == wanted.numHeaders && SameNumber(r.period, wanted.period) &&
                r.adjustDates == wanted.adjustDates && FoldPath(r.file) == folded) {
                index = static_cast<int>(i + 1);
                break;
            }
        }
        if (index == 0) {
            if (Count() >= kMaxTables) Raise(vberr::Overflow, "Too many lookup tables");
            registrations_.push_back(wanted);
            index = Count();
            // Table index needs index + 1 slots, as slot 0 is unused: the eleventh registration
            // finds 11 slots and grows them to 12.
            if (static_cast<std::size_t>(index) >= lookups_.size())
                lookups_.resize(static_cast<std::size_t>(index) + 1);
            TableAt(index).Clear();
        }
        Load(index);
        Trace(TraceExit, "/Initialise():index=" + std::to_string(index));
        return index;
    } catch (...) {
        ErrorReport("CLookups:Initialise()", true, true);
        return 0;
    }
}

int CLookups::Initialise(const LookupParameters& p) {
    return Initialise(p.file, p.mode, p.colIn, p.colOut, p.numHeaders, p.period, p.adjustDates);
}

double CLookups::Value(double value, int index) {
    try {
        if (index < 0 || static_cast<std::size_t>(index) >= lookups_.size()) Raise(vberr::Subscript);
        CLookup& table = TableAt(index);
        // A table emptied by Clear reads its file again on its first use.
        if (index >= 1 && index <= Count() && !table.LoadAttempted()) Load(index);
        double out = 0;
        return table.LookupNumeric(value, out) ? out : 0.0;
    } catch (...) {
        ErrorReport("CLookups:Value:value=" + NumberText(value) + ":index=" + std::to_string(index), true, true);
        return 0;
    }
}

double CLookups::Value(const Variant& value, int ai_index) {
    double number = 0;
    try {
        // Converted in its own try so that the report shows the value as it was given; the other
        // overload reports its own errors.
        number = CDbl(value);
    } catch (...) {
        ErrorReport("CLookups:Value:value=" + value.ToText() + ":index=" + std::to_string(ai_index), true, true);
        return 0;
    }
    return Value(number, ai_index);
}

void CLookups::Clear() {
    try {
        Trace(TraceDetail1, "Clear():fi_NumLookups(was)=" + std::to_string(Count()));
        for (int i = 1; i <= Count(); ++i) {
            if (lookups_[static_cast<std::size_t>(i)]) lookups_[static_cast<std::size_t>(i)]->Clear();
        }
        // With the set emptied, a file that still cannot be opened is reported once more after a
        // Clear.
        failedFiles_.clear();
    } catch (...) {
        ErrorReport("CLookups:Clear()", true, true);
    }
}

void CLookups::Trace(int lineType, std::string_view text) const {
    ProcedureTraceL(TraceGeneral, "CLookups", lineType, text);
}

CLookups& Lookups() { return Program().Object<CLookups>(); }

}  // namespace terva
