// Variables: the dictionary, the scope, and reading values through references.
#include <algorithm>
#include <exception>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "formulas/formula_internal.h"

namespace terva {

namespace {

// Stores named values and lets formulas read them, along with fields of the site, the sites grid,
// the readings and the export record. SetScope picks which sources may answer, GetSlot turns a
// name into a VarRef within that scope, and GetNumericVariable or GetTextVariable reads the value
// behind the reference. The dictionary is a list of entries plus a name index, so a VarRef holds a
// position, not a name. Positions start at 1; an index of 0 or below counts as not found.
constexpr int kMaxEntries = 32767;

}  // namespace

void CEvaluate::SetScope(int mask, std::string_view) {
    // Only the low 16 bits of the mask count. The record of sources used starts afresh, so it
    // covers the names resolved since the last SetScope.
    scope_ = mask & 0xFFFF;
    usedSources_ = 0;
}

bool CEvaluate::HasVariable(std::string_view name) const { return InDictionary(TrimView(name)) > 0; }

// -99 means not found. A name may own several entries, and the one added first answers.
int CEvaluate::InDictionary(std::string_view name) const {
    if (name.empty()) return -99;
    const auto it = names_.find(name);
    if (it == names_.end() || it->second.empty()) return -99;
    return it->second.front();
}

int CEvaluate::AddToDictionary(std::string_view name) {
    // The test runs before adding, so the highest index is 32767: with 32767 entries one more
    // still fits, with 32768 the call raises Overflow.
    if (static_cast<int>(dictionary_.size()) > kMaxEntries) Raise(vberr::Overflow);
    dictionary_.emplace_back();
    const int entry = static_cast<int>(dictionary_.size()) - 1;
    dictionary_.back().name.assign(name);
    // An entry without a name stays out of the index, so it can be reached by position but never
    // by look-up.
    if (!name.empty()) {
        auto it = names_.find(name);
        if (it == names_.end()) it = names_.emplace(std::string(name), std::vector<int>()).first;
        it->second.push_back(entry);
    }
    return entry;
}

// Works out the entry's number once and keeps it with the entry; numberKnown marks the kept figure
// as valid. Text that is no number as a whole gives 0.
double CEvaluate::RefreshNumber(const Entry& e) {
    e.number = formula_detail::NumberOrZero(e.value);
    e.numberKnown = true;
    return e.number;
}

void CEvaluate::SubscriptError() { Raise(vberr::Subscript); }

// The order of the tests is the precedence when several sources know the name: dictionary, sites
// grid, site, readings, export. A source out of scope or not plugged in is passed over. A failing
// source is reported and the name then counts as not found.
VarRef CEvaluate::GetSlot(std::string_view name) {
    // The dictionary first, outside the handler: a hash look-up that cannot fail.
    name = TrimView(name);
    if (scope_ & scope::Dictionary) {
        const int entry = InDictionary(name);
        if (entry > 0) {
            usedSources_ |= scope::Dictionary;
            return VarRef{VarKind::Dictionary, entry};
        }
    }
    try {
        int ordinal = 0;
        if ((scope_ & scope::SitesGrid) && sources_.sitesGrid && sources_.sitesGrid->GetFieldNumber(name, ordinal)) {
            usedSources_ |= scope::SitesGrid;
            return VarRef{VarKind::SitesGrid, ordinal};
        }
        if ((scope_ & scope::Site) && sources_.site && sources_.site->GetFieldNumber(name, ordinal)) {
            usedSources_ |= scope::Site;
            return VarRef{VarKind::Site, ordinal};
        }
        if ((scope_ & scope::Readings) && sources_.readings) {
            int column = IReadingsStore::kNoColumn;
            const int row = sources_.readings->RowNumber(name, column);
            if (row > 0) {
                usedSources_ |= scope::Readings;
                // Columns above -10, such as the relative codes -8 to -4 and the fixed records -2
                // to 0, are kept; anything lower, such as the store's -99, becomes the reference's
                // own "no column" mark.
                return VarRef{VarKind::Readings, row, column > -10 ? column : VarRef::kNoColumn};
            }
        }
        if ((scope_ & scope::Export) && sources_.exportFields && sources_.exportFields->GetFieldNumber(name, ordinal)) {
            usedSources_ |= scope::Export;
            return VarRef{VarKind::Export, ordinal};
        }
    } catch (...) {
        ErrorReport("GetSlot(): " + std::string(name));
    }
    return VarRef{};
}

// Fits a computed column to the records present: with 10 records 12 gives 10, 7 stays 7 and 0
// gives -5. Without records the answer is 0. The store is used untested, so callers must have
// checked that it exists.
int CEvaluate::RowColCheckColumn(int column) {
    const int count = sources_.readings->RecordCount();
    if (count <= 0) return 0;
    if (column > count) return count;
    if (column < 1) {
        formula_detail::Trace(TraceDetail2,
                              "RowCol_CheckColumn():al_Column=" + std::to_string(column) + ", so set = -5");
        return -5;
    }
    return column;
}

// Turns the codes -8 to -4 into a real column at the time of reading, so the same reference
// follows the current column as it moves. With current column 5, -5 gives 4. Other columns pass
// through unchecked, which keeps the fixed records -2, -1 and 0 reachable.
int CEvaluate::ResolveColumn(int column) {
    IReadingsStore& store = *sources_.readings;
    switch (column) {
        case -8: return RowColCheckColumn(store.PreviousProbeColumn());
        case -7: return RowColCheckColumn(store.LastProbeCol());
        case -6: return RowColCheckColumn(store.FirstProbeCol());
        case -5: return RowColCheckColumn(store.CurrentColumn() - 1);
        case -4: return RowColCheckColumn(store.LatestProbeCol());
        default: return column;
    }
}

double CEvaluate::ReadingVariable(const VarRef& ref) {
    // "No value" looks different in the two forms: a name with a column gives 0, a name without
    // one gives kNoValue. The same split holds below for a cell that is empty.
    if (!sources_.readings) return ref.HasColumn() ? 0.0 : kNoValue;
    if (ref.HasColumn()) return sources_.readings->ValueD(ref.index, ResolveColumn(ref.column));
    double value = 0;
    return sources_.readings->GetValue(ref.index, value) ? value : kNoValue;
}

// False means there is no value: the variable is Null or reading it failed, and value is then 0. A
// reference of kind None is no failure and answers true with 0.
bool CEvaluate::GetNumericVariable(const VarRef& ref, double& value) {
    value = 0;
    try {
        switch (ref.kind) {
            case VarKind::Dictionary: {
                // Index 0 is refused like one past the end. The raise is caught below, so the
                // caller sees a reported error and false.
                if (ref.index < 1 || static_cast<std::size_t>(ref.index) >= dictionary_.size()) Raise(vberr::Subscript);
                const Variant& v = dictionary_[static_cast<std::size_t>(ref.index)].value;
                if (v.IsNull()) return false;
                // Text is read with Val, not by the locale.
                value = v.IsText() ? Val(v.TextValue()) : v.Number();
                return true;
            }
            case VarKind::Readings: value = ReadingVariable(ref); return true;
            case VarKind::Site: value = FieldValue(sources_.site, ref.index); return true;
            case VarKind::Export: value = FieldValue(sources_.exportFields, ref.index); return true;
            case VarKind::SitesGrid: value = FieldValue(sources_.sitesGrid, ref.index); return true;
            case VarKind::None: return true;
        }
    } catch (...) {
        ErrorReport("GetNumericVariable");
        value = 0;
    }
    return false;
}

// Gives the display text; a missing source, a None reference or a reported failure gives an empty
// string.
std::string CEvaluate::GetTextVariable(const VarRef& ref) {
    try {
        switch (ref.kind) {
            case VarKind::Dictionary:
                if (ref.index < 1 || static_cast<std::size_t>(ref.index) >= dictionary_.size()) Raise(vberr::Subscript);
                return dictionary_[static_cast<std::size_t>(ref.index)].value.ToText();
            case VarKind::Readings:
                if (!sources_.readings) return {};
                if (ref.HasColumn()) return sources_.readings->Text(ref.index, ResolveColumn(ref.column));
                return sources_.readings->GetText(ref.index);
            case VarKind::Site:
                return sources_.site ? sources_.site->GetFieldByNumber(ref.index).ToText() : std::string();
            case VarKind::Export:
                return sources_.exportFields ? sources_.exportFields->GetFieldByNumber(ref.index).ToText()
                                             : std::string();
            case VarKind::SitesGrid:
                return sources_.sitesGrid ? sources_.sitesGrid->GetFieldByNumber(ref.index).ToText() : std::string();
            case VarKind::None: return {};
        }
    } catch (...) {
        ErrorReport("GetTextVariable");
    }
    return {};
}

double CEvaluate::FindVariable(std::string_view name) {
    const VarRef ref = GetSlot(name);
    if (!ref.Found()) {
        try {
            // A name that no source knows is taken as a literal, so "12.5" gives 12.5. A name that
            // was found but holds Null gives kNoValue instead, which keeps the two cases apart.
            return Val(name);
        } catch (const VbError&) {
            return 0;
        }
    }
    double value = 0;
    return GetNumericVariable(ref, value) ? value : kNoValue;
}

std::string CEvaluate::FindTextVariable(std::string_view name) {
    const VarRef ref = GetSlot(name);
    // An unknown name comes back as it was passed, blanks included, so plain text can stand where
    // a variable is allowed.
    return ref.Found() ? GetTextVariable(ref) : std::string(name);
}

// Creates the variable or overwrites the existing one, and returns its index; 0 reports a failure.
int CEvaluate::AssignText(std::string_view name, std::string_view text) {
    try {
        int entry = InDictionary(name);
        if (entry <= 0) entry = AddToDictionary(name);
        // Into the text the entry has: assigning a site's figures again
        // allocates nothing.
        if (entry >= 0) dictionary_[static_cast<std::size_t>(entry)].SetText(text);
        return entry;
    } catch (...) {
        ErrorReport("AssignText:" + std::string(name) + "=" + std::string(text));
        return 0;
    }
}

int CEvaluate::AssignValue(std::string_view name, double value, std::string_view format) {
    // The text may lie in this buffer, so the buffer has to live until the error report below has
    // used it.
    char buffer[64];
    const std::string_view text = PlainNumberText(value, buffer);
    try {
        const int entry = AssignText(name, text);
        // The format is set only on an entry that look-ups accept; after a failed assignment,
        // which answers 0, nothing more is touched.
        if (entry >= 1) dictionary_[static_cast<std::size_t>(entry)].format.assign(format);
        return entry;
    } catch (...) {
        ErrorReport("AssignValue|" + std::string(name) + "|=" + std::string(text));
        return 0;
    }
}

void CEvaluate::PutAnyText(std::string_view text, const VarRef& ref) {
    try {
        // Only the dictionary can be written; a reference of another source
        // must not land on an unrelated variable.
        if (ref.kind != VarKind::Dictionary) return;
        if (ref.index < 1 || static_cast<std::size_t>(ref.index) >= dictionary_.size()) Raise(vberr::Subscript);
        // Replaces the value by position, so a name look-up is not needed again. The entry's name
        // and format are not assigned here.
        dictionary_[static_cast<std::size_t>(ref.index)].Set(Variant(text));
    } catch (...) {
        ErrorReport("PutAnyText: |" + std::string(text) + "| Slot:" + std::to_string(ref.index));
    }
}

// Takes the variable out of the index but leaves its entry in the list. Erasing the entry would
// shift later ones and make references already handed out point to other variables. The slot is
// not reused, so it still counts towards the entry limit.
void CEvaluate::ClearVariable(std::string_view name) {
    try {
        const int entry = InDictionary(name);
        if (entry <= 0) return;
        auto it = names_.find(name);
        // InDictionary answered with the first entry of this name, so that is the one to drop. If
        // the name has a second entry, it now becomes the one that answers.
        it->second.erase(it->second.begin());
        // An index key with an empty list is removed, so a later AddToDictionary starts a new
        // list.
        if (it->second.empty()) names_.erase(it);
        dictionary_[static_cast<std::size_t>(entry)].name.clear();
    } catch (...) {
        ErrorReport("ClearVariable: |" + std::string(name) + "|");
    }
}

void CEvaluate::RemoveVariableFromDictionary(std::string_view name) {
    try {
        ClearVariable(name);
    } catch (...) {
        ErrorReport("RemoveVariableFromDictionary: " + std::string(name));
    }
}

// For walking the list from 1 to VariablesCount. A cleared variable still has its place there and
// shows an empty name.
std::string CEvaluate::VariableName(int i) const {
    if (i < 1 || i > VariablesCount()) return {};
    return dictionary_[static_cast<std::size_t>(i)].name;
}

std::string CEvaluate::VariableValue(int i) const {
    if (i < 1 || i > VariablesCount()) return {};
    return dictionary_[static_cast<std::size_t>(i)].value.ToText();
}

std::string CEvaluate::VariableFormat(int i) const {
    if (i < 1 || i > VariablesCount()) return {};
    return dictionary_[static_cast<std::size_t>(i)].format;
}

void CEvaluate::SetCurrentDate(double date) {
    currentDate_ = date;
    // Formulas see the date as the variable DATE, while currentDate_ holds the number itself; both
    // must change together, so set the date through here.
    AssignValue("DATE", date, "d mmm yyyy HH:MM");
}

double CEvaluate::EvaluateCoordinate(const Variant& value) {
    try {
        if (value.IsNull() || value.IsEmpty()) return 0;
        if (value.IsNumber() || value.IsDate() || value.IsBoolean()) {
            // A plain number needs no evaluation, yet the scope is set as on the formula path. It
            // is not put back here afterwards.
            SetScope(scope::Dictionary | scope::Site | scope::Readings, "EvaluateCoordinate");
            return value.Number();
        }
        std::string text = value.ToText();
        if (text.empty()) return 0;
        // A scale from a season file saved under another language may name
        // its month in French or German; French short names end with a dot.
        const bool named = std::any_of(text.begin(), text.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
        });
        // Keeps decimals from being read as dates: "12.5" has a point and no letter, so it goes on
        // to evaluation. With a letter, or without a point, a date is tried, but only if the text
        // starts with a number other than 0.
        if ((named || text.find('.') == std::string::npos) && Val(text) != 0) {
            // Text that turns out not to be a date falls through and is evaluated as a formula.
            if (const auto date = ReadDateTimeInAnyLanguage(text)) return *date;
        }
        // Commas go before evaluating, so "1,250" is read as 1250.
        std::erase(text, ',');
        SetScope(scope::Dictionary | scope::Site | scope::Readings, "EvaluateCoordinate");
        return Evaluate(text, false);
    } catch (...) {
        ErrorReport("EvaluateCoordinate:" + value.ToText());
        return 0;
    }
}

bool CEvaluate::DoWhere(const Variant& formula) {
    // No condition means that every record passes.
    if (formula.IsNull() || formula.IsEmpty() || formula.Length() == 0) return true;
    // Names resolve in whatever scope is in force, so the caller sets it first. Any result other
    // than 0 counts as true, and errors are not caught here.
    return Evaluate(formula.ToText(), true) != 0;
}

}  // namespace terva
