/*
 * Lets the readings grid work on a CVCRData through the IReadingsGridStore interface. Calls are
 * handed on to the wrapped store, with row and column numbers narrowed where it takes smaller
 * types. The work done here is in checking a typed text before it is stored and in naming a cell
 * for the message that refuses it. The check changes nothing in the store; storing the text is a
 * separate call that the grid makes afterwards.
 */
#include "windows/readings/readings_grid_store.h"

#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

class VcrGridStore : public IReadingsGridStore {
public:
    explicit VcrGridStore(CVCRData& store) : s_(store) {}
    bool RefreshReadings() override { return s_.RefreshReadings(); }
    // A store that is not loaded holds no site, even if its numbers happen to match.
    bool HoldsSite(long season, long site) override {
        return s_.Loaded() && s_.SeasonID() == season && s_.SiteID() == site;
    }
    bool SaveReadings() override { return s_.SaveReadings(); }
    bool SaveReadingsUnlessCancelled() override { return s_.SaveReadingsUnlessCancelled(); }
    std::uint64_t TableWrites() override { return s_.TableWrites(); }
    bool Update(bool wholeSeason) override { return s_.Update(wholeSeason); }
    void SetVisibleRows(std::vector<std::int16_t>& list) override { s_.SetVisibleRows(list); }
    int VisibleRows() override { return s_.VisibleRows(); }
    int NumDepths() override { return s_.NumDepths(); }
    long RecordCount() override { return s_.RecordCount(); }
    // Translates the grid's roles into the store's row numbers, asked afresh at each call, so
    // nothing here goes stale when the store's rows change.
    int RoleRow(Role role) override {
        switch (role) {
            case kType: return s_.TypeRow();
            case kID: return s_.IDRow();
            case kSelected: return s_.SelectedRow();
            case kDate: return s_.DateRow();
            case kSN: return s_.SNRow();
            case kRZ1: return s_.RZ1Row();
            case kDI: return s_.DIRow();
            case kEI: return s_.EIRow();
            case kDR: return s_.DRRow();
            case kER: return s_.ERRow();
        }
        // Reached only by a value outside the enum; 0 is also the answer for a field the site
        // lacks.
        return 0;
    }
    std::string Text(int row, long column) override { return s_.Text(row, static_cast<int>(column)); }
    void SetText(int row, long column, std::string_view text) override { s_.SetText(row, column, text); }
    bool TextReads(int row, long column, std::string_view text, std::string& message) override;
    std::optional<double> TypedSoilWater(int row, long column, std::string_view text) override {
        return s_.TypedSoilWater(row, column, text);
    }
    std::optional<double> TypedFixedSoilWater(int row, long column, std::string_view text) override {
        return s_.TypedFixedSoilWater(row, column, text);
    }
    void SetCountText(int row, long column, std::string_view text) override { s_.SetCountText(row, column, text); }
    std::string CellName(int row, long column) override;
    Variant Value(int row, long column) override { return s_.Value(row, column); }
    void SetValue(int row, long column, const Variant& value) override { s_.SetValue(row, column, value); }
    int ColType(long column) override { return s_.ColType(column); }
    void SetCurrentColumn(long column) override { s_.SetCurrentColumn(static_cast<int>(column)); }
    long CurrentColumn() override { return s_.CurrentColumn(); }
    void SetUserCurrentProfile() override { s_.SetUserCurrentProfile(); }
    // Narrowed to 16 bits, so row numbers must stay within 32767.
    void SetUserRow(int row) override { s_.SetUserRow(static_cast<std::int16_t>(row)); }
    void SetHandleDeliveredGainSource(int source) override {
        s_.SetHandleDeliveredGainSource(static_cast<std::int16_t>(source));
    }
    void SetDoingGraphics(bool on) override { s_.SetDoingGraphics(on); }
    void SetUnits(int units) override { s_.SetUnits(static_cast<std::int16_t>(units)); }
    void LoadNames(IListControl& combo, std::string_view calledBy) override { s_.LoadNames(combo, calledBy); }
    long UserProfileID() override { return s_.UserProfileID(); }
    bool FindID(long id) override { return s_.FindID(id); }

private:
    // Borrowed, not owned: the store must outlive this object.
    CVCRData& s_;
};

}  // namespace

// Column -3 gives the row's label. A reading, column 1 or higher, is named by its date and a
// column below 1 by its type: label "D1" and type "Full" give "D1 of Full".
std::string VcrGridStore::CellName(int row, long column) {
    const std::string label = Trim(s_.Text(row, -3), blanks::kSpaceTab);
    if (column >= 1) return label + " on " + Trim(s_.Text(s_.DateRow(), static_cast<int>(column)), blanks::kSpaceTab);
    return label + " of " + Trim(s_.Text(s_.TypeRow(), static_cast<int>(column)), blanks::kSpaceTab);
}

// Every text is read quietly here: the one message is the caller's.
bool VcrGridStore::TextReads(int row, long column, std::string_view text, std::string& message) {
    const std::string trimmed = Trim(text, blanks::kSpaceTab);
    if (trimmed.empty()) return true;
    if (row == s_.DateRow()) {
        // The date row is settled here, so a bare number gets no second chance as a number below.
        if (ReadDateTimeInAnyLanguage(trimmed)) return true;
        message = "Date+Time Error with: " + trimmed;
        return false;
    }
    // These rows hold free text, so they must leave before the number tests, which would refuse
    // ordinary words.
    if (row == s_.TypeRow() || s_.GraphField(row).DataType == 4) return true;
    // "22,5" meant 22.5: a separator out of place makes no number.
    if (IsNumericText(trimmed) && !ThousandsSeparatorsPlaced(trimmed)) {
        message = CellName(row, column) + ": " + trimmed + " " + GetLanguageText(159);
        return false;
    }
    const bool number = IsNumericText(trimmed);
    // Zero passes, "-1" and "abc" do not. Depth cells return here either way, so a time such as
    // "1:30" is never accepted in one.
    if (s_.IsDepthCell(row, column)) {
        // A count or soil water, never below nothing.
        if (number && ParseUserValue(Variant(trimmed)) >= 0) return true;
        message = CellName(row, column) + ": " + trimmed + " " + GetLanguageText(26121);
        return false;
    }
    if (number) return true;
    // A time or date where a cell holds a time of irrigation, "-1:30" too.
    if (!IsNumericText(trimmed)) {
        if (ReadDateTime(trimmed)) return true;
        // The sign is taken off and the rest read as a time: "-1:30" is tried as "1:30". A lone
        // "-" has nothing left to read and is refused.
        if (trimmed.front() == '-' && trimmed.size() > 1 && ReadDateTime(std::string_view(trimmed).substr(1)))
            return true;
    }
    std::string label = GetLanguageText(26120);
    // An empty text or one starting with "NT" is not used as the label; the English words stand
    // in, so the message still says what is wrong.
    if (label.empty() || label.rfind("NT", 0) == 0) label = "Not a number";
    message = label + ": " + trimmed;
    return false;
}

// The caller owns the wrapper but not the store behind it, which has to live at least as long.
std::unique_ptr<IReadingsGridStore> MakeGridStore(CVCRData& store) { return std::make_unique<VcrGridStore>(store); }

}  // namespace terva
