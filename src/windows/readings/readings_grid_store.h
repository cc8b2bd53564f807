#pragma once
// What the readings grid asks of a site's readings store. Rows here are the
// store's own rows (fields); the grid maps its rows onto them. The program's
// one wraps CVCRData; tests give a table of their own.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"

namespace terva {

class CVCRData;
class IListControl;

class IReadingsGridStore {
public:
    virtual ~IReadingsGridStore() = default;
    virtual bool RefreshReadings() = 0;
    // Whether the store holds that season's and site's readings: a run over
    // sites loads others into the same store.
    virtual bool HoldsSite(long /*season*/, long /*site*/) { return true; }
    virtual bool SaveReadings() = 0;
    // False also when the user cancelled its question; the changes stay.
    virtual bool SaveReadingsUnlessCancelled() { return SaveReadings(); }
    // Counts the saves that wrote changes to the readings table.
    virtual std::uint64_t TableWrites() { return 0; }
    virtual bool Update(bool wholeSeason) = 0;
    // list[k] is the store row of grid row k (list[0] unused).
    virtual void SetVisibleRows(std::vector<std::int16_t>& list) = 0;
    virtual int VisibleRows() = 0;
    virtual int NumDepths() = 0;
    virtual long RecordCount() = 0;
    // Store rows of the fields by role, 0 when the site has none.
    enum Role { kType, kID, kSelected, kDate, kSN, kRZ1, kDI, kEI, kDR, kER };
    virtual int RoleRow(Role role) = 0;
    virtual std::string Text(int row, long column) = 0;
    virtual void SetText(int row, long column, std::string_view text) = 0;
    // Whether a typed text reads as the cell's kind of value; else the
    // message that says why. An empty text (clearing the cell) reads.
    virtual bool TextReads(int row, long column, std::string_view text, std::string& message) = 0;
    // The soil water, in standard units, a typed number stands for where the
    // store turns typed soil water into the probe's count; nothing elsewhere.
    virtual std::optional<double> TypedSoilWater(int, long, std::string_view) { return std::nullopt; }
    // The soil water, in standard units, a number typed into a fixed record's
    // depth stores; nothing elsewhere.
    virtual std::optional<double> TypedFixedSoilWater(int, long, std::string_view) { return std::nullopt; }
    // Stores the typed number as the cell's count, whatever the display.
    virtual void SetCountText(int row, long column, std::string_view text) { SetText(row, column, text); }
    // The cell as a message names it: its row and its reading.
    virtual std::string CellName(int row, long column) {
        return "R" + std::to_string(row) + " C" + std::to_string(column);
    }
    virtual Variant Value(int row, long column) = 0;
    virtual void SetValue(int row, long column, const Variant& value) = 0;
    virtual int ColType(long column) = 0;
    virtual void SetCurrentColumn(long column) = 0;
    virtual long CurrentColumn() = 0;
    virtual void SetUserCurrentProfile() = 0;
    virtual void SetUserRow(int row) = 0;
    virtual void SetHandleDeliveredGainSource(int source) = 0;
    virtual void SetDoingGraphics(bool on) = 0;
    virtual void SetUnits(int units) = 0;
    virtual void LoadNames(IListControl& combo, std::string_view calledBy) = 0;
    virtual long UserProfileID() = 0;
    virtual bool FindID(long id) = 0;
};

std::unique_ptr<IReadingsGridStore> MakeGridStore(CVCRData& store);

}  // namespace terva
