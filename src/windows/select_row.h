#pragma once
// The row-style chooser without Qt: for each plottable readings row of the
// current site, whether it is plotted, its style, its scale ends and which
// of its style's first nine options it switches on for itself (the row's
// option mask, whose bits come from the table the graph engine reads).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/vb/variant.h"
#include "runtime/controls/unbound_grid.h"

namespace terva {

class CVCRData;
class ITreeControl;

// The nine option boxes: their captions and mask bits, box i for bit 2^i.
struct RowOptionBox {
    const char* caption;
    std::int32_t bit;
};
const std::array<RowOptionBox, 10>& RowOptionBoxes();

class SelectRowLogic : public IUnboundGridOwner {
public:
    SelectRowLogic();

    // The current site's readings store (null when there is none).
    std::function<CVCRData*()> store;
    // Makes the site current; false when no site has the ID.
    std::function<bool(long siteID)> findSite;
    // The tree back on the current site, after a click that did not move.
    std::function<void()> stay;
    std::function<std::string()> siteCaption;
    std::function<void(const std::string&)> setCaption;
    std::function<void(const std::string&)> status;
    // The grid reads all rows again.
    std::function<void()> rebind;
    // Opens the style editor on a style.
    std::function<void(int style)> findStyle;
    std::function<void()> hide;

    // Rows: grid row r shows readings row RowMap()[r].
    const std::vector<std::int16_t>& RowMap() const { return map_; }
    int RowCount() const { return static_cast<int>(map_.size()); }
    int CurrentRow() const { return row_; }

    // The override boxes: 0 "use Style", 1 to 9 the bits.
    const std::array<bool, 10>& Boxes() const { return boxes_; }
    bool RowControlsEnabled() const { return row_ >= 0 && RowCount() > 0; }

    void Activate();
    void CellChanged(int row);
    void BoxClick(int index, bool ticked);
    void DeselectAll();
    void Save();
    void SetDefaultStyles();
    void Styles();
    void NodeClick(const std::string& key);

    bool MakeNewRow() override { return false; }
    Variant GetUserData(std::int32_t row, std::int16_t column) override;
    void StoreUserData(std::int32_t row, std::int16_t column, const Variant& value) override;
    bool DeleteRow(std::int32_t) override { return false; }

private:
    void LoadRows();
    void ShowOverride();

    std::vector<std::int16_t> map_;
    int row_ = 0;
    std::array<bool, 10> boxes_{};
    bool loading_ = false;
};

}  // namespace terva
