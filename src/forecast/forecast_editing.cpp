// Adding, copying, deleting and moving records. New IDs are the largest ID
// of the table plus 1, so IDs never change once given and references by ID
// stay valid across moves.
#include <algorithm>
#include <utility>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "forecast/forecast.h"
#include "forecast/forecast_internal.h"

namespace terva {

using namespace forecast_detail;

namespace {

// Entry 0 of each table is a placeholder, so the search begins at 1. A table without records
// answers start; with 0 as start, the first ID given is 1.
template <class Table, class Id>
Id LargestID(const Table& table, Id start) {
    Id largest = start;
    for (std::size_t i = 1; i < table.size(); ++i) largest = std::max<Id>(largest, table[i].ID);
    return largest;
}

// Removes entry i (1 .. count) and answers the index to select next: -1
// when none is left, the new count when the last went, else i.
template <class Table>
std::int16_t DeleteEntry(Table& table, int i) {
    // Index 0 is refused as well, since the placeholder must stay. The error is raised before
    // anything is changed.
    if (i < 1 || static_cast<std::size_t>(i) >= table.size()) Raise(vberr::Subscript);
    table.erase(table.begin() + i);
    const int count = static_cast<int>(table.size()) - 1;
    if (count == 0) return -1;
    // Of four entries, deleting the fourth answers 3. Deleting the second answers 2, where the
    // former third entry now stands.
    return static_cast<std::int16_t>(i > count ? count : i);
}

std::string Text(int n) { return std::to_string(n); }

}  // namespace

// Called by the editing methods below once a record has been added, removed or moved.
void CForecast::SetDirty() {
    dirty_ = true;
    Trace("SetDirty():dirty=True", TraceDetail1);
}

bool CForecast::IsDirty() {
    Trace(std::string("IsDirty():dirty=") + TrueFalse(dirty_), TraceDetail1);
    return dirty_;
}

// Answers the index of the new location, either a copy of ai_Location or a fresh one with a single
// scenario. Without a valid location to copy, it makes a fresh one.
std::int16_t CForecast::LocationNew(int ai_Location, int ai_Option) {
    std::int16_t result = 0;
    try {
        // Copying needs a location to copy.
        if (!LocationOK(ai_Location)) ai_Option = 0;
        const std::int32_t largest = LargestID(locations_, std::int32_t{0});
        // Checked before LocationAdd, so running out of IDs leaves the table unchanged.
        if (largest == 2147483647) Raise(vberr::Overflow, "Overflow: no location ID is left");
        const std::int32_t id = largest + 1;
        LocationRecord copy;
        // Copied before LocationAdd, because adding a record can shift or reallocate the table and
        // the source index might then mean another record.
        if (ai_Option == 1) copy = locations_[ai_Location];
        const std::int16_t at = LocationAdd(ai_Location);
        result = at;
        if (ai_Option == 1) {
            // Needed after the copy has its new ID, to recognise associations that point to the
            // source. Associations with other locations stay as they are, and scenario IDs are
            // kept because they are counted within each location.
            const std::int32_t sourceID = copy.ID;
            copy.Name += "(copy)";
            copy.ID = id;
            // Associations within the source become associations within the copy.
            for (auto& s : copy.Scenarios) {
                if (s.AssocLocationID == sourceID) s.AssocLocationID = id;
            }
            locations_[at] = std::move(copy);
        } else {
            auto& l = locations_[at];
            l.ID = id;
            l.Name = "New location(ID=" + std::to_string(id) + ")";
            ScenarioAdd(at, 0);
        }
        SetDirty();
    } catch (...) {
        ErrorReport("LocationNew()");
    }
    return result;
}

// Answers the index to select next, -1 when no location is left, or 0 after an error. The dirty
// flag is set only if the deletion went through.
std::int16_t CForecast::LocationDelete(int ai_Location) {
    try {
        const std::int16_t next = DeleteEntry(locations_, ai_Location);
        SetDirty();
        return next;
    } catch (...) {
        ErrorReport("LocationDelete()");
        return 0;
    }
}

// Answers the index where the record now stands; the caller has to select it, because useLocation_
// is not changed here.
std::int16_t CForecast::LocationMove(int ai_Location, int ai_Direction) {
    try {
        const int count = LocationCount();
        // Moving the first entry up or the last one down is no error: the index comes back and
        // nothing is marked as changed.
        if ((ai_Location == 1 && ai_Direction < 0) || (ai_Location == count && ai_Direction > 0)) {
            return static_cast<std::int16_t>(ai_Location);
        }
        // The direction is an offset. The two records trade places, and those between them would
        // stay where they are.
        const int other = ai_Location + ai_Direction;
        if (!LocationOK(ai_Location) || !LocationOK(other)) Raise(vberr::Subscript);
        std::swap(locations_[ai_Location], locations_[other]);
        SetDirty();
        return static_cast<std::int16_t>(other);
    } catch (...) {
        ErrorReport("LocationMove()ai_Location=" + Text(ai_Location) + ":ai_Direction=" + Text(ai_Direction));
        return 0;
    }
}

// Inserts a scenario right after ai_Scenario, as a copy of it. With ai_Scenario 0 it makes one
// with default settings and puts it first.
std::int16_t CForecast::ScenarioNew(int ai_Location, int ai_Scenario) {
    try {
        if (!LocationOK(ai_Location)) Raise(vberr::Subscript);
        auto& scenarios = locations_[ai_Location].Scenarios;
        const int count = locations_[ai_Location].ScenarioCount();
        if (ai_Scenario < 0 || ai_Scenario > count) Raise(vberr::Subscript);
        // ScenarioAdd makes the room and can refuse with 0. The record it adds at the end is taken
        // off again below, and the finished one is inserted at its proper place.
        if (ScenarioAdd(ai_Location, ai_Scenario) == 0) return 0;
        const std::int16_t largest = LargestID(scenarios, std::int16_t{0});
        if (largest == 32767) Raise(vberr::Overflow, "Overflow: no scenario ID is left");
        ScenarioRecord fresh;
        if (ai_Scenario > 0) {
            // A full copy, so all but the ID is the same as in the source.
            fresh = scenarios[ai_Scenario];
        } else {
            fresh.Active = 1;
            fresh.Type = 0;
            fresh.Used = 1;
            fresh.Headers = 1;
            fresh.DateColumn = 1;
            fresh.TimeColumn = 0;
            fresh.ValueColumn = 2;
            fresh.Factor = 1.0;
            // Day and period aggregates: totals.
            fresh.Options = "GGGHGHGGGGGG";
        }
        // The cast fits because 32767 was ruled out above, which makes 32767 the largest ID that
        // can be given.
        fresh.ID = static_cast<std::int16_t>(largest + 1);
        scenarios.pop_back();
        // Position 0 is the placeholder, so ai_Scenario 0 inserts at 1 and ai_Scenario 3 at 4.
        scenarios.insert(scenarios.begin() + ai_Scenario + 1, std::move(fresh));
        SetDirty();
        return static_cast<std::int16_t>(ai_Scenario + 1);
    } catch (...) {
        ErrorReport("ScenarioAdd():ai_location=" + Text(ai_Location) + " :ai_scenario=" + Text(ai_Scenario));
        return 0;
    }
}

// Works on the given location, while ScenarioMove takes the one in use.
std::int16_t CForecast::ScenarioDelete(int ai_Location, int ai_Scenario) {
    try {
        if (!LocationOK(ai_Location)) Raise(vberr::Subscript);
        const std::int16_t next = DeleteEntry(locations_[ai_Location].Scenarios, ai_Scenario);
        SetDirty();
        return next;
    } catch (...) {
        ErrorReport("ScenarioDelete():" + Text(ai_Scenario));
        return 0;
    }
}

std::int16_t CForecast::ScenarioMove(int ai_Scenario, int ai_Direction) {
    try {
        if (!LocationOK(useLocation_)) Raise(vberr::Subscript);
        auto& l = locations_[useLocation_];
        SetDirty();
        if ((ai_Scenario == 1 && ai_Direction < 0) || (ai_Scenario == l.ScenarioCount() && ai_Direction > 0)) {
            return static_cast<std::int16_t>(ai_Scenario);
        }
        // Both ends are checked before the swap, as a larger step could leave the table or reach
        // the placeholder.
        const int other = ai_Scenario + ai_Direction;
        if (ai_Scenario < 1 || ai_Scenario > l.ScenarioCount() || other < 1 || other > l.ScenarioCount()) {
            Raise(vberr::Subscript);
        }
        std::swap(l.Scenarios[ai_Scenario], l.Scenarios[other]);
        return static_cast<std::int16_t>(other);
    } catch (...) {
        ErrorReport("ScenarioMove:" + Text(ai_Scenario) + " :direction=" + Text(ai_Direction));
        return 0;
    }
}

std::int16_t CForecast::ScenarioTypeAdd(int) {
    try {
        // The size includes the placeholder, so this still allows an index of 32767, the largest
        // the 16-bit result can hold.
        if (types_.size() > kMaxRecords) Raise(vberr::Overflow, "Overflow: too many scenario types");
        const std::int32_t largest = LargestID(types_, std::int32_t{0});
        if (largest == 2147483647) Raise(vberr::Overflow, "Overflow: no type ID is left");
        types_.push_back(TypeRecord{largest + 1, "new type", "", "", 0, "GGGGGGGGGGGGG"});
        SetDirty();
        // The new type is last, so its index is the size less the placeholder.
        return static_cast<std::int16_t>(types_.size() - 1);
    } catch (...) {
        ErrorReport("ScenarioTypeAdd()");
        return 0;
    }
}

// As with locations, -1 means the table is now empty and 0 that the deletion failed.
std::int16_t CForecast::ScenarioTypeDelete(int ai_Type) {
    try {
        const std::int16_t next = DeleteEntry(types_, ai_Type);
        SetDirty();
        return next;
    } catch (...) {
        ErrorReport("ScenarioTypeDelete():" + Text(ai_Type));
        return 0;
    }
}

// Follows the same steps as ScenarioTypeAdd: both limits are checked first, so an error leaves the
// table untouched.
std::int16_t CForecast::UsedAdd() {
    try {
        if (used_.size() > kMaxRecords) Raise(vberr::Overflow, "Overflow: too many uses");
        const std::int32_t largest = LargestID(used_, std::int32_t{0});
        if (largest == 2147483647) Raise(vberr::Overflow, "Overflow: no use ID is left");
        used_.push_back(UsedRecord{largest + 1, "new Used", "GGGGGGGGGGGGG", ""});
        SetDirty();
        return static_cast<std::int16_t>(used_.size() - 1);
    } catch (...) {
        ErrorReport("UsedAdd()");
        return 0;
    }
}

std::int16_t CForecast::UsedDelete(int ai_Used) {
    try {
        const std::int16_t next = DeleteEntry(used_, ai_Used);
        SetDirty();
        return next;
    } catch (...) {
        ErrorReport("UsedDelete()");
        return 0;
    }
}

}  // namespace terva
