#include "windows/readings/readings_grid_store.h"

#include "base/dates/date_helpers.h"
#include "base/vb/vb_number.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

class VcrGridStore : public IReadingsGridStore {
public:
    explicit VcrGridStore(CVCRData& store) : s_(store) {}
    bool RefreshReadings() override { return s_.RefreshReadings(); }
    bool HoldsSite(long season, long site) override {
        return s_.Loaded() && s_.SeasonID() == season && s_.SiteID() == site;
    }
    bool SaveReadings() override { return s_.SaveReadings(); }
    bool SaveReadingsUnlessCancelled() override { return s_.SaveReadingsUnlessCancelled(); }
    bool Update(bool wholeSeason) override { return s_.Update(wholeSeason); }
    void SetVisibleRows(std::vector<std::int16_t>& list) override { s_.SetVisibleRows(list); }
    int VisibleRows() override { return s_.VisibleRows(); }
    int NumDepths() override { return s_.NumDepths(); }
    long RecordCount() override { return s_.RecordCount(); }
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
        return 0;
    }
    std::string Text(int row, long column) override { return s_.Text(row, static_cast<int>(column)); }
    void SetText(int row, long column, std::string_view text) override { s_.SetText(row, column, text); }
    bool TextReads(int row, long column, std::string_view text, std::string& message) override;
    Variant Value(int row, long column) override { return s_.Value(row, column); }
    void SetValue(int row, long column, const Variant& value) override { s_.SetValue(row, column, value); }
    int ColType(long column) override { return s_.ColType(column); }
    void SetCurrentColumn(long column) override { s_.SetCurrentColumn(static_cast<int>(column)); }
    long CurrentColumn() override { return s_.CurrentColumn(); }
    void SetUserCurrentProfile() override { s_.SetUserCurrentProfile(); }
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
    CVCRData& s_;
};

}  // namespace

bool VcrGridStore::TextReads(int row, long /*column*/, std::string_view text, std::string& message) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty()) return true;
    std::string asDate = trimmed;
    if (row == s_.DateRow()) {
        if (GetDateTimeValue(asDate)) return true;
        message = "Date+Time Error with: " + trimmed;
        return false;
    }
    if (row == s_.TypeRow() || s_.GraphField(row).DataType == 4) return true;
    // Numbers, and times or dates where a cell holds a time of irrigation.
    const std::string unsigned_ = trimmed.front() == '-' ? trimmed.substr(1) : trimmed;
    if (IsNumericText(trimmed) || GetDateTimeValue(asDate)) return true;
    std::string asTime = unsigned_;
    if (!unsigned_.empty() && GetDateTimeValue(asTime)) return true;
    std::string label = GetLanguageText(26120);
    if (label.empty() || label.rfind("NT", 0) == 0) label = "Not a number";
    message = label + ": " + trimmed;
    return false;
}

std::unique_ptr<IReadingsGridStore> MakeGridStore(CVCRData& store) { return std::make_unique<VcrGridStore>(store); }

}  // namespace terva
