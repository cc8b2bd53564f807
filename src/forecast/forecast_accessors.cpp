/*
 * Reads and writes the records a CForecast holds (locations, scenarios, scenario types, uses,
 * download methods and global options) and fills list controls from them. Setters for free text
 * pass it through Refused before storing it, so that a value cannot break a line of the
 * configuration file. A bad index is handled in one of two ways: most accessors give an empty or
 * zero result or ignore the write, while a few raise vberr::Subscript. Scenario accessors without
 * a location argument work on the location selected by useLocation_, so that selection has to be
 * made before they are called. Lists that are searched or copied into controls here are walked
 * from element 1.
 */
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/rgb_colours.h"
#include "forecast/forecast.h"
#include "forecast/forecast_internal.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"

namespace terva {

using namespace forecast_detail;

namespace {

// A text that would split or break a line of the configuration file is
// refused, with a message that names the field and not the text (it may be
// a key).
bool Refused(std::string_view field, std::string_view text) {
    if (FitsInField(text)) return false;
    // Only the field's label reaches the message, so callers pass a fixed phrase that reads well
    // before "cannot hold".
    MyMsgBox(std::string(field) + " cannot hold a comma or a line break", vbExclamation);
    return true;
}

std::string WholeText(std::int64_t n) { return std::to_string(n); }

}  // namespace

// --- Locations ---

std::int16_t CForecast::LocationActive(int ai_Location) const {
    return LocationOK(ai_Location) ? locations_[ai_Location].Active : std::int16_t{0};
}

void CForecast::SetLocationActive(int ai_Location, std::int16_t ai_Value) {
    if (LocationOK(ai_Location)) locations_[ai_Location].Active = ai_Value;
}

std::string CForecast::LocationName(int ai_Location) const {
    return LocationOK(ai_Location) ? locations_[ai_Location].Name : std::string();
}

bool CForecast::SetLocationName(int ai_Location, std::string_view as_Name) {
    // The index is tested first, so a missing location returns false silently; a message appears
    // only when the location exists and its text is refused. The old name stays in both cases.
    if (!LocationOK(ai_Location) || Refused("A location's name", as_Name)) return false;
    locations_[ai_Location].Name = as_Name;
    return true;
}

std::string CForecast::LocationID(int ai_Location) const {
    // An empty string means there is no such location, which keeps it distinct from a location
    // whose ID is 0, returned as "0".
    return LocationOK(ai_Location) ? WholeText(locations_[ai_Location].ID) : std::string();
}

void CForecast::SetLocationID(int ai_Location, std::string_view as_ID) {
    try {
        // The text becomes a double and then a 32-bit whole number before anything is assigned. If
        // either conversion throws, the assignment is never reached and the previous ID remains.
        if (LocationOK(ai_Location)) locations_[ai_Location].ID = WholeInt32(TolerantDouble(as_ID, "ID"), "ID");
    } catch (...) {
        ErrorReport("LocationID():" + std::to_string(ai_Location));
    }
}

std::string CForecast::Latitude(int ai_Location) const {
    return LocationOK(ai_Location) ? NumberFileText(locations_[ai_Location].Latitude) : std::string();
}

void CForecast::SetLatitude(int ai_Location, std::string_view as_Value) {
    try {
        // As with the ID, a throw during conversion is reported below and leaves the stored
        // latitude as it was, so the caller sees no exception and gets no failure result.
        if (LocationOK(ai_Location)) locations_[ai_Location].Latitude = TolerantDouble(as_Value, "Latitude");
    } catch (...) {
        ErrorReport("Latitude():" + std::to_string(ai_Location));
    }
}

std::string CForecast::Longitude(int ai_Location) const {
    return LocationOK(ai_Location) ? NumberFileText(locations_[ai_Location].Longitude) : std::string();
}

void CForecast::SetLongitude(int ai_Location, std::string_view as_Value) {
    try {
        if (LocationOK(ai_Location)) locations_[ai_Location].Longitude = TolerantDouble(as_Value, "Longitude");
    } catch (...) {
        ErrorReport("Longitude():" + std::to_string(ai_Location));
    }
}

std::string CForecast::LocationNameByID(std::int32_t al_LocationID) {
    Trace("LocationNameByID():" + std::to_string(al_LocationID), TraceStart);
    // This fallback is returned when nothing matches: looking up 12 without a match gives "ID=12",
    // so callers get printable text rather than an empty string.
    std::string name = "ID=" + std::to_string(al_LocationID);
    for (int i = 1; i <= LocationCount(); ++i) {
        Trace("location(" + std::to_string(i) + ") id=" + std::to_string(locations_[i].ID), TraceDetail2);
        // The search stops at the first match, so if two locations share an ID the one with the
        // lower index supplies the name.
        if (locations_[i].ID == al_LocationID) {
            name = locations_[i].Name;
            Trace("found:" + name, TraceDetail1);
            break;
        }
    }
    Trace("/LocationNameByID()", TraceExit);
    return name;
}

// --- Scenarios of the current location ---

#define TERVA_SCENARIO_FIELD(Getter, Setter, Field, T)                          \
    T CForecast::Getter(int ai_Scenario) const {                                \
        const ScenarioRecord* s = CurrentScenario(ai_Scenario);                 \
        return s ? s->Field : T{0};                                             \
    }                                                                           \
    void CForecast::Setter(int ai_Scenario, T value) {                          \
        if (ScenarioRecord* s = CurrentScenario(ai_Scenario)) s->Field = value; \
    }

// Each line below produces a getter and a setter for one number of a scenario in the current
// location. When CurrentScenario gives null, the getter returns 0 and the setter does nothing, so
// a 0 may mean either a stored zero or no scenario. The third argument is the record's field,
// which can differ from the accessor's name: ScenarioType reads Type and ScenarioMethodID reads
// MethodID. The last argument fixes the width, 16 bits except for the two associated IDs, which
// use 32.
TERVA_SCENARIO_FIELD(Active, SetActive, Active, std::int16_t)
TERVA_SCENARIO_FIELD(Loaded, SetLoaded, Loaded, std::int16_t)
TERVA_SCENARIO_FIELD(DateColumn, SetDateColumn, DateColumn, std::int16_t)
TERVA_SCENARIO_FIELD(TimeColumn, SetTimeColumn, TimeColumn, std::int16_t)
TERVA_SCENARIO_FIELD(ValueColumn, SetValueColumn, ValueColumn, std::int16_t)
TERVA_SCENARIO_FIELD(ScenarioType, SetScenarioType, Type, std::int16_t)
TERVA_SCENARIO_FIELD(Used, SetUsed, Used, std::int16_t)
TERVA_SCENARIO_FIELD(AssociatedLocationID, SetAssociatedLocationID, AssocLocationID, std::int32_t)
TERVA_SCENARIO_FIELD(AssociatedScenarioID, SetAssociatedScenarioID, AssocScenarioID, std::int32_t)
TERVA_SCENARIO_FIELD(Headers, SetHeaders, Headers, std::int16_t)
TERVA_SCENARIO_FIELD(ScenarioMethodID, SetScenarioMethodID, MethodID, std::int16_t)

#undef TERVA_SCENARIO_FIELD

std::string CForecast::Server(int ai_Scenario) const {
    const ScenarioRecord* s = CurrentScenario(ai_Scenario);
    return s ? s->Server : std::string();
}

bool CForecast::SetServer(int ai_Scenario, std::string_view as_Value) {
    ScenarioRecord* s = CurrentScenario(ai_Scenario);
    // False covers both a missing scenario and refused text. The null test has to stay on the
    // left, so that no message box appears for a scenario that isn't there.
    if (!s || Refused("A scenario's server", as_Value)) return false;
    s->Server = as_Value;
    return true;
}

std::string CForecast::Factor(int ai_Scenario) const {
    const ScenarioRecord* s = CurrentScenario(ai_Scenario);
    return s ? NumberFileText(s->Factor) : std::string();
}

void CForecast::SetFactor(int ai_Scenario, std::string_view as_Value) {
    if (ScenarioRecord* s = CurrentScenario(ai_Scenario)) s->Factor = NumberOrZero(as_Value);
}

std::int16_t CForecast::ScenarioOption(int ai_Scenario, int ai_Option) {
    try {
        ScenarioRecord* s = CurrentScenario(ai_Scenario);
        // Options holds several numbers in one coded value, and GetCodedNumber picks out the one
        // asked for. The result is narrowed to 16 bits to fit the return type.
        return s ? static_cast<std::int16_t>(GetCodedNumber(s->Options, ai_Option)) : std::int16_t{0};
    } catch (...) {
        ErrorReport("ScenarioOption():" + std::to_string(ai_Scenario) + ":" + std::to_string(ai_Option));
        // A failed read gives the same 0 as a missing scenario; only the error report tells them
        // apart.
        return 0;
    }
}

void CForecast::SetScenarioOption(int ai_Scenario, int ai_Option, std::int16_t ai_Value) {
    try {
        if (ScenarioRecord* s = CurrentScenario(ai_Scenario)) SetCodedNumber(s->Options, ai_Option, ai_Value);
    } catch (...) {
        ErrorReport("ScenarioOption():" + std::to_string(ai_Scenario) + ":" + std::to_string(ai_Option));
    }
}

std::int32_t CForecast::ScenarioID(int ai_Location, int ai_Scenario) const {
    // Unlike the accessors above, this one names its location explicitly and raises on a bad
    // index. LocationOK must be tested first, because the last condition already indexes
    // locations_ to get the scenario count.
    if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
        Raise(vberr::Subscript);
    }
    return locations_[ai_Location].Scenarios[ai_Scenario].ID;
}

void CForecast::SetScenarioID(int ai_Location, int ai_Scenario, std::int32_t al_ID) {
    if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
        Raise(vberr::Subscript);
    }
    // The parameter has 32 bits but the field is stored in 16, so the range is tested before the
    // cast. An ID of 40000 raises Overflow here; without the test it would be stored as -25536.
    // The limits -32768 and 32767 themselves are accepted.
    if (al_ID < -32768 || al_ID > 32767) Raise(vberr::Overflow);
    locations_[ai_Location].Scenarios[ai_Scenario].ID = static_cast<std::int16_t>(al_ID);
}

std::string CForecast::FullFile(int ai_Scenario) const {
    const ScenarioRecord* s = CurrentScenario(ai_Scenario);
    // The record keeps File as stored; the path is worked out anew on each call, and
    // CurrentDescription shows the stored form instead.
    return s ? SharedFullPath(s->File) : std::string();
}

// --- Scenario types ---

std::string CForecast::ScenarioTypeName(int ai_Type) const { return TypeOK(ai_Type) ? types_[ai_Type].Name : ""; }

bool CForecast::SetScenarioTypeName(int ai_Type, std::string_view as_Name) {
    if (!TypeOK(ai_Type) || Refused("A scenario type's name", as_Name)) return false;
    // Writing back the same name still returns true but does not mark the configuration as
    // changed.
    if (types_[ai_Type].Name != as_Name) {
        types_[ai_Type].Name = as_Name;
        SetDirty();
    }
    return true;
}

std::string CForecast::VOMAFormat(int ai_Type) const { return TypeOK(ai_Type) ? types_[ai_Type].Format : ""; }

bool CForecast::SetVOMAFormat(int ai_Type, std::string_view as_Format) {
    if (!TypeOK(ai_Type) || Refused("A scenario type's format", as_Format)) return false;
    if (types_[ai_Type].Format != as_Format) {
        types_[ai_Type].Format = as_Format;
        SetDirty();
    }
    return true;
}

std::string CForecast::ScenarioTypeID(int ai_Type) const {
    return TypeOK(ai_Type) ? WholeText(types_[ai_Type].ID) : std::string();
}

std::string CForecast::ScenarioTypeUnits(int ai_Type) const { return TypeOK(ai_Type) ? types_[ai_Type].Units : ""; }

bool CForecast::SetScenarioTypeUnits(int ai_Type, std::string_view as_Units) {
    if (!TypeOK(ai_Type) || Refused("A scenario type's units", as_Units)) return false;
    // Units are stored and marked as changed on each accepted call, without the comparison made
    // for the name and the format.
    types_[ai_Type].Units = as_Units;
    SetDirty();
    return true;
}

std::int32_t CForecast::GraphStyleID(int ai_Type) const { return TypeOK(ai_Type) ? types_[ai_Type].GraphStyleID : 0; }

void CForecast::SetGraphStyleID(int ai_Type, std::int32_t al_Value) {
    if (TypeOK(ai_Type)) types_[ai_Type].GraphStyleID = al_Value;
}

std::int32_t CForecast::ScenarioTypeGraphStyle() const {
    // Both selections are checked before the nested indexing below, which would otherwise reach
    // outside the location or scenario arrays.
    if (!LocationOK(useLocation_) || !ScenarioOK(useScenario_)) return 0;
    // A scenario's Type is not itself a position in types_, so it has to be looked up. A result
    // that is not above 0 counts as not found and gives style 0.
    const int t = FindTypeIndex(locations_[useLocation_].Scenarios[useScenario_].Type);
    return t > 0 ? types_[t].GraphStyleID : 0;
}

// --- Uses ---

std::string CForecast::UsedID(int ai_Used) const {
    return UsedOK(ai_Used) ? WholeText(used_[ai_Used].ID) : std::string();
}

std::string CForecast::UsedName(int ai_Used) const { return UsedOK(ai_Used) ? used_[ai_Used].Name : ""; }

bool CForecast::SetUsedName(int ai_Used, std::string_view as_Name) {
    if (!UsedOK(ai_Used) || Refused("A use's name", as_Name)) return false;
    // The change is marked only after the index and the text have both passed, so a refused name
    // leaves the record and the changed state alone.
    used_[ai_Used].Name = as_Name;
    SetDirty();
    return true;
}

std::string CForecast::UsedDescription(int ai_Used) const { return UsedOK(ai_Used) ? used_[ai_Used].Description : ""; }

bool CForecast::SetUsedDescription(int ai_Used, std::string_view as_Text) {
    if (!UsedOK(ai_Used) || Refused("A use's description", as_Text)) return false;
    used_[ai_Used].Description = as_Text;
    SetDirty();
    return true;
}

std::int16_t CForecast::UsedOption(int ai_Used, int ai_Option) {
    try {
        // An unknown use gives 0 without an error report; a report is made only when decoding
        // throws.
        return UsedOK(ai_Used) ? static_cast<std::int16_t>(GetCodedNumber(used_[ai_Used].Options, ai_Option))
                               : std::int16_t{0};
    } catch (...) {
        ErrorReport("UsedOption():" + std::to_string(ai_Used));
        return 0;
    }
}

void CForecast::SetUsedOption(int ai_Used, int ai_Option, std::int16_t ai_Value) {
    try {
        if (UsedOK(ai_Used)) SetCodedNumber(used_[ai_Used].Options, ai_Option, ai_Value);
    } catch (...) {
        ErrorReport("UsedOption():" + std::to_string(ai_Used));
    }
}

// --- Download methods ---

std::string CForecast::MethodName(int ai_Method) const {
    return MethodOK(ai_Method) ? methods_[ai_Method].Name : std::string();
}

std::string CForecast::APIKey(int ai_Method) const {
    // Here a bad index raises instead of returning an empty string as MethodName does, so an empty
    // result means that the method exists and its key is empty.
    if (!MethodOK(ai_Method)) Raise(vberr::Subscript);
    return methods_[ai_Method].APIKey;
}

bool CForecast::SetAPIKey(int ai_Method, std::string_view as_Key) {
    // Callers meet three outcomes: an exception for a bad index, false after the user has seen a
    // message, or true once the key is stored. SetURL and SetDownloadFormat follow the same
    // pattern.
    if (!MethodOK(ai_Method)) Raise(vberr::Subscript);
    if (Refused("An API key", as_Key)) return false;
    methods_[ai_Method].APIKey = as_Key;
    return true;
}

std::string CForecast::URL(int ai_Method) const {
    if (!MethodOK(ai_Method)) Raise(vberr::Subscript);
    return methods_[ai_Method].URL;
}

bool CForecast::SetURL(int ai_Method, std::string_view as_URL) {
    if (!MethodOK(ai_Method)) Raise(vberr::Subscript);
    if (Refused("A method's address", as_URL)) return false;
    methods_[ai_Method].URL = as_URL;
    return true;
}

std::string CForecast::DownloadFormat(int ai_Method) const {
    if (!MethodOK(ai_Method)) Raise(vberr::Subscript);
    return methods_[ai_Method].Format;
}

bool CForecast::SetDownloadFormat(int ai_Method, std::string_view as_Format) {
    if (!MethodOK(ai_Method)) Raise(vberr::Subscript);
    if (Refused("A method's format", as_Format)) return false;
    methods_[ai_Method].Format = as_Format;
    return true;
}

std::int16_t CForecast::MethodOption(int ai_Method, int ai_Option) {
    try {
        // Although the key, URL and format accessors raise on a bad method index, the option pair
        // treats it quietly: 0 on reading, no effect on writing.
        return MethodOK(ai_Method) ? static_cast<std::int16_t>(GetCodedNumber(methods_[ai_Method].Options, ai_Option))
                                   : std::int16_t{0};
    } catch (...) {
        ErrorReport("MethodOption():" + std::to_string(ai_Method));
        return 0;
    }
}

void CForecast::SetMethodOption(int ai_Method, int ai_Option, std::int16_t ai_Value) {
    try {
        if (MethodOK(ai_Method)) SetCodedNumber(methods_[ai_Method].Options, ai_Option, ai_Value);
    } catch (...) {
        ErrorReport("MethodOption():" + std::to_string(ai_Method));
    }
}

// --- Global options, selection and summaries ---

std::int16_t CForecast::GlobalOption(int ai_Option) {
    try {
        return static_cast<std::int16_t>(GetCodedNumber(globalOptions_, ai_Option));
    } catch (...) {
        ErrorReport("GlobalOption():" + std::to_string(ai_Option));
        return 0;
    }
}

void CForecast::SetGlobalOption(int ai_Option, std::int16_t ai_Value) {
    try {
        SetCodedNumber(globalOptions_, ai_Option, ai_Value);
        // Comes after the store, so a throw from SetCodedNumber skips it and the configuration is
        // not marked as changed.
        SetDirty();
    } catch (...) {
        ErrorReport("GlobalOption():" + std::to_string(ai_Option));
    }
}

std::int16_t CForecast::UseScenarioType() const {
    const ScenarioRecord* s = CurrentScenario(useScenario_);
    return s ? s->Type : std::int16_t{0};
}

double CForecast::MaximumAmount() const {
    const ScenarioRecord* s = CurrentScenario(useScenario_);
    return s ? s->MaxAmount : 0.0;
}

std::string CForecast::CurrentDescription() const {
    const ScenarioRecord* s = CurrentScenario(useScenario_);
    // Returning here also guards the next line, which indexes locations_ by the current selection
    // and is reached only when a scenario was found.
    if (!s) return "None";
    return "Location: " + locations_[useLocation_].Name + " File: " + s->File;
}

void CForecast::GetDownloadDetails(int ai_Download, std::int16_t& ai_Location, std::int16_t& ai_Scenario) const {
    // Element 0 is not a valid download: with a size of 4, the indexes 1 to 3 pass and 0 and 4
    // raise. An empty vector rejects everything. The test precedes both assignments, so the
    // caller's variables are not half filled.
    if (ai_Download < 1 || static_cast<std::size_t>(ai_Download) >= downloads_.size()) Raise(vberr::Subscript);
    ai_Location = downloads_[ai_Download].Location;
    ai_Scenario = downloads_[ai_Download].Scenario;
}

// --- List fillers ---

void CForecast::LoadMethods(IListControl& a_Control) {
    try {
        // The selected ID has to be read before Clear empties the control; it is used further down
        // to select the same method again.
        const std::int32_t selected = Get_Value(a_Control);
        const bool combo = a_Control.Kind() != ListKind::ListBox;
        if (combo) SetComboWidth(a_Control, 200);
        a_Control.SetBackColor(StandardBackColour);
        a_Control.Clear();
        if (combo) a_Control.SetItemData(a_Control.AddItem("[none]"), 0);
        // Starting at 1 skips the unused element 0, and the loop simply doesn't run when the
        // vector is empty or holds only that element.
        for (std::size_t m = 1; m < methods_.size(); ++m) {
            if (methods_[m].Listed == 0) continue;
            // The position returned by AddItem is kept because it need not equal m: methods that
            // are not listed are skipped and a combo starts with "[none]". In an unsorted combo
            // with methods 1 and 2 unlisted, method 3 lands at position 1.
            const int at = a_Control.AddItem(methods_[m].Name);
            a_Control.SetItemData(at, methods_[m].ID);
            if (methods_[m].ID == selected) a_Control.SetListIndex(at);
        }
        if (combo) {
            // This heading row carries 0, the same item data as "[none]", so picking it reads as
            // no method.
            a_Control.SetItemData(a_Control.AddItem("--ftp--"), 0);
            // Without a transfer object the count is 0, which also keeps the loop from using the
            // null pointer.
            const int count = transfer_ ? transfer_->FTPServiceCount() : 0;
            for (int i = 1; i <= count; ++i) {
                // Services are numbered from 101, so the third one carries 103. Method IDs share
                // the same item data and must stay clear of that range, or a chosen row could
                // stand for either.
                a_Control.SetItemData(a_Control.AddItem(transfer_->FTPServiceName(i)), 100 + i);
            }
        }
    } catch (...) {
        ErrorReport("LoadMethods()");
    }
}

void CForecast::LoadTypes(IListControl& a_Control) {
    try {
        // Taken before the list is cleared, as in LoadMethods, so that the type with the same ID
        // can be selected again after refilling.
        const std::int32_t selected = Get_Value(a_Control);
        a_Control.SetBackColor(StandardBackColour);
        a_Control.Clear();
        for (std::size_t t = 1; t < types_.size(); ++t) {
            const int at = a_Control.AddItem(types_[t].Name);
            a_Control.SetItemData(at, types_[t].ID);
            if (types_[t].ID == selected) a_Control.SetListIndex(at);
        }
    } catch (...) {
        ErrorReport("LoadTypes()");
    }
}

void CForecast::LoadUsed(IListControl& a_Control) {
    try {
        if (a_Control.Kind() != ListKind::ListBox) SetComboWidth(a_Control, 200);
        a_Control.SetBackColor(StandardBackColour);
        a_Control.Clear();
        for (std::size_t u = 1; u < used_.size(); ++u) {
            // The row carries the use's ID rather than its index in used_, so code reading the
            // selection must not use it directly as an ai_Used argument.
            a_Control.SetItemData(a_Control.AddItem(used_[u].Name), used_[u].ID);
        }
    } catch (...) {
        ErrorReport("LoadUsed()");
    }
}

void CForecast::LoadAggregates(IListControl& a_Control) {
    try {
        a_Control.SetBackColor(StandardBackColour);
        a_Control.Clear();
        const char* names[] = {"None", "total", "average", "maximum", "minimum"};
        // The item data equals the place in the array, so "None" is 0 and "average" is 2.
        // Reordering the names changes what a given number means, and adding one requires raising
        // the loop's limit of 5 as well.
        for (int i = 0; i < 5; ++i) a_Control.SetItemData(a_Control.AddItem(names[i]), i);
    } catch (...) {
        ErrorReport("LoadAggregates()");
    }
}

}  // namespace terva
