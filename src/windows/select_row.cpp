/*
 * Backs a grid with one line per visible row of the current site's readings, and ten tick boxes
 * that override the style of the selected line. map_ turns a grid line into the store's row
 * number, so LoadRows must run again before the grid is rebound to another site. Column 5 holds
 * the override bits: ShowOverride spreads them over the boxes and BoxClick gathers them back.
 * Edits go straight to the store, fetched anew by each method, and are written by Save or by the
 * question NodeClick asks before changing site. While loading_ is raised, box and tree events are
 * ignored.
 */
#include "windows/select_row.h"

#include "base/kernel/errors.h"
#include "base/text/line_parsing.h"
#include "draw/styles/row_options.h"
#include "draw/styles/scale_end_text.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"
#include "seasons/seasons.h"
#include "windows/readings/column_work.h"

namespace terva {

namespace {

constexpr std::int32_t kChooseSiteStatus = 27201;
constexpr std::int32_t kLoadReadingsStatus = 27202;

constexpr const char* kTag = "FSelectRow:";

std::string Proc(const char* name) { return std::string(kTag) + name; }

// An option absent from the engine's table gets 0, and its box then neither shows as ticked nor
// adds to a stored value.
std::int32_t BitOfOption(int option) {
    for (const RowOptionBit& b : kRowOptionBits) {
        if (b.option == option) return b.bit;
    }
    return 0;
}

// Scale ends are kept with a point and shown with the user's mark.
Variant ShownEnd(const Variant& stored) {
    // Only text is converted; any other kind of value passes unchanged. For a user whose mark is a
    // comma, a stored "1.5" shows as "1,5", and StoredEnd turns it back.
    return stored.IsText() ? Variant(ShownScaleEnd(stored.TextValue())) : stored;
}

Variant StoredEnd(const Variant& typed) { return typed.IsText() ? Variant(StoredScaleEnd(typed.TextValue())) : typed; }

}  // namespace

// Box 0 has no bit because it stands for the absence of an override, which is why the loops over
// the bits start at 1.
const std::array<RowOptionBox, 10>& RowOptionBoxes() {
    // Box i stands for style option i; the bits are the engine's.
    static const std::array<RowOptionBox, 10> boxes = {{{"use Style", 0},
                                                        {"Labels", BitOfOption(1)},
                                                        {"Legend", BitOfOption(2)},
                                                        {"Symbols", BitOfOption(3)},
                                                        {"Lines", BitOfOption(4)},
                                                        {"Data labels", BitOfOption(5)},
                                                        {"Plot as bar", BitOfOption(6)},
                                                        {"Plot Delta-time", BitOfOption(7)},
                                                        {"PDWU value on RZ1", BitOfOption(8)},
                                                        {"Full", BitOfOption(9)}}};
    return boxes;
}

// Connects the hooks to the program; each can be replaced after construction. store asks for the
// current site on each call, so it follows a change of site.
SelectRowLogic::SelectRowLogic() {
    store = [] { return CurrentSiteStore(Seasons()); };
    // Every open window follows the site chosen here, as a click in the
    // sites window makes it; the register alone moved under them.
    findSite = [](long id) { return Seasons().Sites().FindRidAndSynchronise(id, "SELECTROW"); };
    siteCaption = [] { return Seasons().Sites().RFullName().ToText(); };
}

void SelectRowLogic::LoadRows() {
    // Emptied before the store is asked for, so without a store the grid has no lines instead of
    // the previous site's.
    map_.clear();
    row_ = 0;
    CVCRData* data = store ? store() : nullptr;
    if (!data) return;
    // A site whose readings no window has shown yet.
    if (data->FieldCount() == 0) data->RefreshReadings();
    std::vector<std::int16_t> list;
    std::int16_t count = 0;
    data->SetVisibleRowsForSetStyle(list, count, 0);
    for (int i = 1; i <= count && i < static_cast<int>(list.size()); ++i)
        map_.push_back(list[static_cast<std::size_t>(i)]);
}

void SelectRowLogic::Activate() {
    Guarded(Proc("Activate"), [&] {
        if (setCaption && siteCaption) setCaption(siteCaption());
        loading_ = true;
        LoadRows();
        if (rebind) rebind();
        ShowOverride();
    });
    // Stands after the guarded block, so a failure inside it does not leave the flag raised and
    // the boxes and tree dead.
    loading_ = false;
}

// Without a store, or for a line outside the map, the result is an empty Variant. ShowOverride
// reads that as 0 and ticks "use Style".
Variant SelectRowLogic::GetUserData(std::int32_t row, std::int16_t column) {
    CVCRData* data = store ? store() : nullptr;
    if (!data || row < 0 || row >= RowCount()) return Variant();
    const int r = map_[static_cast<std::size_t>(row)];
    switch (column) {
        case 0: return Variant(data->RowSelected(r));
        case 1: return Variant(data->Alias(r));
        case 2: return Variant(static_cast<int>(data->gStyle(r)));
        case 3: return ShownEnd(data->ScaleMax(r));
        case 4: return ShownEnd(data->ScaleMin(r));
        case 5: return Variant(static_cast<long>(data->gType(r)));
        default: return Variant();
    }
}

void SelectRowLogic::StoreUserData(std::int32_t row, std::int16_t column, const Variant& value) {
    Guarded(Proc("StoreUserData"), [&] {
        CVCRData* data = store ? store() : nullptr;
        if (!data || row < 0 || row >= RowCount()) return;
        const int r = map_[static_cast<std::size_t>(row)];
        // Column 1, the alias, has no case here, so a value typed there is dropped.
        switch (column) {
            case 0: data->SetRowSelected(r, BooleanOrFalse(value)); break;
            case 2: data->SetgStyle(r, static_cast<std::int16_t>(NumberOrZero(value))); break;
            case 3: data->SetScaleMax(r, StoredEnd(value)); break;
            case 4: data->SetScaleMin(r, StoredEnd(value)); break;
            case 5: data->SetgType(r, static_cast<std::int32_t>(NumberOrZero(value))); break;
            default: break;
        }
    });
}

void SelectRowLogic::CellChanged(int row) {
    row_ = row;
    ShowOverride();
}

void SelectRowLogic::ShowOverride() {
    // Activate calls this with the flag already raised, so the earlier value is restored instead
    // of false.
    const bool was = loading_;
    loading_ = true;
    // Zero means the row follows its style. Otherwise each set bit ticks its box: if two options
    // had bits 2 and 8, a value of 10 would tick those two and clear box 0.
    const long v = static_cast<long>(NumberOrZero(GetUserData(row_, 5)));
    boxes_[0] = v == 0;
    for (int i = 1; i <= 9; ++i)
        boxes_[static_cast<std::size_t>(i)] = v != 0 && (v & RowOptionBoxes()[static_cast<std::size_t>(i)].bit) != 0;
    loading_ = was;
}

void SelectRowLogic::BoxClick(int index, bool ticked) {
    if (loading_ || index < 0 || index > 9) return;
    boxes_[static_cast<std::size_t>(index)] = ticked;
    if (index == 0) {
        // Unticking "use Style" stores nothing; an override starts only once one of the other
        // boxes is ticked.
        if (!ticked) return;
        for (int i = 1; i <= 9; ++i) boxes_[static_cast<std::size_t>(i)] = false;
        StoreUserData(row_, 5, Variant(0L));
        return;
    }
    // The value is rebuilt from all nine boxes, not patched by the one clicked. Adding equals
    // combining bits as long as no two boxes share one.
    long v = 0;
    for (int i = 1; i <= 9; ++i) {
        if (boxes_[static_cast<std::size_t>(i)]) v += RowOptionBoxes()[static_cast<std::size_t>(i)].bit;
    }
    if (v != 0) boxes_[0] = false;
    StoreUserData(row_, 5, Variant(v));
}

void SelectRowLogic::DeselectAll() {
    Guarded(Proc("Deselect"), [&] {
        CVCRData* data = store ? store() : nullptr;
        if (!data) return;
        data->DeSelectAllFields();
        // Through the row setter, so the cleared flags count as a change
        // that the next save writes.
        for (std::int16_t r : map_) data->SetRowSelected(r, false);
        if (rebind) rebind();
    });
}

void SelectRowLogic::Save() {
    Guarded(Proc("Command"), [&] {
        if (CVCRData* data = store ? store() : nullptr) data->SaveReadings();
    });
}

void SelectRowLogic::SetDefaultStyles() {
    Guarded(Proc("Command"), [&] {
        if (CVCRData* data = store ? store() : nullptr) data->SetDefaultGraphStyles();
        if (rebind) rebind();
    });
}

void SelectRowLogic::Styles() {
    Guarded(Proc("Styles"), [&] {
        // Rebinding can move the grid's current cell and so change row_ through CellChanged. The
        // line is remembered and put back before the boxes are shown.
        const int row = row_;
        const int style = static_cast<int>(NumberOrZero(GetUserData(row, 2)));
        if (findStyle) findStyle(style);
        if (rebind) rebind();
        row_ = row;
        ShowOverride();
    });
}

void SelectRowLogic::NodeClick(const std::string& key) {
    if (loading_) return;
    Guarded(Proc("NodeClick"), [&] {
        // Cancel to the save question keeps the changes and this site.
        CVCRData* data = store ? store() : nullptr;
        // Asked before the move, because afterwards store would return the new site's readings and
        // not the ones with unsaved changes.
        if (data && !data->SaveReadingsUnlessCancelled()) {
            if (stay) stay();
            return;
        }
        // A site's key is 'S' followed by its ID, so "S42" gives 42. Any other first letter stops
        // before findSite is called, leaving the current site in place.
        const long id = key.size() > 1 ? static_cast<long>(NumberOrZero(key.substr(1))) : 0;
        if (key.empty() || key[0] != 'S' || !findSite || !findSite(id)) {
            if (status) status(GetLanguageText(kChooseSiteStatus));
            return;
        }
        if (status) status(GetLanguageText(kLoadReadingsStatus));
        // The store is fetched again since the current site has changed. The readings must be in
        // before LoadRows maps them, and the map must be ready before rebind makes the grid read
        // through it.
        if (CVCRData* data = store ? store() : nullptr) data->RefreshReadings();
        LoadRows();
        if (rebind) rebind();
        ShowOverride();
        if (setCaption && siteCaption) setCaption(siteCaption());
        if (status) status("");
    });
}

}  // namespace terva
