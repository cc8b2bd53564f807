/*
 * Lets the readings grid's logic run in a test without a database or a real window, by
 * implementing the three interfaces it talks to. The sites object owns one store per site and
 * hands out the one of the current site; the store makes up predictable texts and values from row
 * and column numbers unless the test has set others. The view draws into recording surfaces and
 * remembers the last state it was given. Settings and recorded calls are public fields, which a
 * test fills before it drives the logic and reads afterwards. A site has no store until Add is
 * called for it.
 */
#pragma once
// A readings store, sites and window in memory for the readings grid: the
// store is a table of named rows, the window two recording pictures.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "draw/recording_device.h"
#include "runtime/controls/controls.h"
#include "support/fake_controls.h"
#include "windows/readings/readings_grid.h"

namespace terva::test {

// Rows TYPE, ID, SELECTED, DATE, R1-R6, SN, RZ1-RZ3, DEFICIT, PDWU, EDWU, K1-K3.
inline std::vector<std::string> StandardRows() {
    // A row's number is its place in this list counted from 1, so TYPE is row 1, DATE row 4, SN
    // row 11 and RZ1 row 12.
    return {"TYPE", "ID",  "SELECTED", "DATE", "R1",      "R2",   "R3",   "R4", "R5", "R6",
            "SN",   "RZ1", "RZ2",      "RZ3",  "DEFICIT", "PDWU", "EDWU", "K1", "K2", "K3"};
}

// Rows are numbered from 1. Columns from 1 up are readings, columns -2, -1 and 0 the fixed
// records, and column -3 holds the row headings.
class FakeGridStore : public IReadingsGridStore {
public:
    FakeGridStore(long records, std::vector<std::string> rows = StandardRows())
        : records(records), aliases(std::move(rows)) {}

    bool RefreshReadings() override {
        ++refreshes;
        // The hook runs before the result is formed and also when the refresh is set to fail, so
        // it can change refreshFails for this same call.
        if (onRefresh) onRefresh();
        return !refreshFails;
    }
    bool SaveReadings() override {
        ++saves;
        return true;
    }
    bool HoldsSite(long season, long site) override { return !held || *held == std::pair{season, site}; }
    bool Update(bool wholeSeason) override {
        updates.push_back(wholeSeason);
        return true;
    }
    void SetVisibleRows(std::vector<std::int16_t>& list) override {
        // Entry 0 is a filler, so that the place on the screen counts from 1 as the row numbers
        // do. With ID hidden the list reads 0, 1, 3, 4 and so on up to 20, and visible becomes 19.
        // Until this has run, VisibleRows answers 0.
        list.assign(1, 0);
        for (std::size_t r = 0; r < aliases.size(); ++r)
            if (!aliases[r].empty()) list.push_back(static_cast<std::int16_t>(r + 1));
        visible = static_cast<int>(list.size()) - 1;
    }
    int VisibleRows() override { return visible; }
    int NumDepths() override { return numDepths; }
    long RecordCount() override { return records; }
    int RoleRow(Role role) override {
        // The role's value is the index here, so the names must stand in the order of the Role
        // constants up to kRZ1.
        static const char* const names[] = {"TYPE", "ID", "SELECTED", "DATE", "SN", "RZ1"};
        if (role <= kRZ1) {
            // Searches the names as first given, not the aliases, so a hidden row keeps its
            // number.
            for (std::size_t r = 0; r < original.size(); ++r)
                if (original[r] == names[role]) return static_cast<int>(r) + 1;
            return 0;
        }
        // The roles from kDI on have no name to search for; the test sets their rows, and 0 means
        // there is no such row.
        return gainRows[role - kDI];
    }
    std::string Text(int row, long column) override {
        if (row < 1 || row > static_cast<int>(aliases.size())) return "?";
        // A text that was set wins over everything else, even over a heading in column -3. Without
        // one, row 4 in column 2 reads "4/2".
        const auto found = texts.find({row, column});
        if (found != texts.end()) return found->second;
        if (column == -3) return aliases[static_cast<std::size_t>(row - 1)];
        return std::to_string(row) + "/" + std::to_string(column);
    }
    void SetText(int row, long column, std::string_view text) override {
        texts[{row, column}] = std::string(text);
        // The map keeps the last text of a cell, while this list keeps each write in order, with
        // the gain source in force at that moment.
        stored.emplace_back(row, column, std::string(text), gainSource);
    }
    std::optional<double> TypedSoilWater(int row, long, std::string_view text) override {
        if (!soilWaterRows.count(row)) return std::nullopt;
        // std::stod throws on a text that does not start with a number, so a test must type
        // numbers into the rows it lists.
        return std::stod(std::string(text));
    }
    std::optional<double> TypedFixedSoilWater(int row, long column, std::string_view text) override {
        // Columns above 0 are ordinary readings and are left to TypedSoilWater.
        if (column > 0 || !fixedSoilWaterRows.count(row)) return std::nullopt;
        return std::stod(std::string(text));
    }
    void SetCountText(int row, long column, std::string_view text) override {
        counts.emplace_back(row, column, std::string(text));
    }
    bool TextReads(int, long, std::string_view text, std::string& message) override {
        // Only the exact texts listed in refused are turned down, and message is left alone for
        // the others.
        if (!refused.count(std::string(text))) return true;
        message = "Not a number: " + std::string(text);
        return false;
    }
    Variant Value(int row, long column) override {
        // Readings are a week apart at noon: column 1 is 45908.5 and column 2 is 45915.5. The
        // fixed records have no date.
        if (row == RoleRow(kDate)) return column >= 1 ? Variant::Date(45901 + column * 7 + 0.5) : Variant::Null();
        if (row == RoleRow(kType)) return Variant(static_cast<double>(ColType(column)));
        if (row == RoleRow(kSN) && noSerial) return Variant::Null();
        // Other rows answer with their own number. What SetValue was given is kept in values for
        // the test and does not come back here.
        return Variant(static_cast<double>(row));
    }
    void SetValue(int row, long column, const Variant& value) override { values[{row, column}] = value.Number(); }
    int ColType(long column) override {
        if (column == -2) return -6;
        if (column == -1) return -5;
        if (column == 0) return -7;
        const auto found = types.find(column);
        // A reading is of type 1 unless the test lists its column in types.
        return found == types.end() ? 1 : found->second;
    }
    void SetCurrentColumn(long column) override { current = column; }
    long CurrentColumn() override { return current; }
    // Takes over the current column, so SetCurrentColumn has to come first.
    void SetUserCurrentProfile() override { userColumn = current; }
    void SetUserRow(int row) override { userRow = row; }
    void SetHandleDeliveredGainSource(int source) override { gainSource = source; }
    void SetDoingGraphics(bool) override {}
    void SetUnits(int) override {}
    void LoadNames(IListControl& combo, std::string_view) override {
        combo.Clear();
        // A reading's ID is 1000 plus its column, here as in UserProfileID and FindID: column 3
        // has ID 1003.
        for (long c = 1; c <= records; ++c) combo.SetItemData(combo.AddItem("reading " + std::to_string(c)), 1000 + c);
    }
    long UserProfileID() override { return userColumn >= 1 ? 1000 + userColumn : 0; }
    bool FindID(long id) override {
        // An ID outside the records leaves the current column as it was; 1000 itself would be
        // column 0 and is refused.
        if (id <= 1000 || id > 1000 + records) return false;
        current = id - 1000;
        return true;
    }

    // Hides a row as an empty alias does (the row keeps its role).
    void HideRow(const std::string& alias) {
        for (auto& a : aliases)
            if (a == alias) a.clear();
    }

    long records;
    std::vector<std::string> aliases;
    // Initialised from aliases, so it must stay declared after it: members are built in the order
    // of their declaration.
    const std::vector<std::string> original = aliases;
    int visible = 0;
    int numDepths = 6;
    int gainRows[4] = {0, 0, 0, 0};  // DI, EI, DR, ER
    bool refreshFails = false;
    int refreshes = 0;
    std::function<void()> onRefresh;
    // The season and site whose readings it holds; unset, whichever is asked.
    std::optional<std::pair<long, long>> held;
    std::map<long, int> types;
    std::map<std::pair<int, long>, std::string> texts;
    std::map<std::pair<int, long>, double> values;
    std::set<std::string> refused;
    // Rows whose typed numbers are soil water turned into counts.
    std::set<int> soilWaterRows;
    // Rows whose fixed records (Full, Refill, PWP) keep typed soil water.
    std::set<int> fixedSoilWaterRows;
    bool noSerial = false;
    std::vector<std::tuple<int, long, std::string>> counts;
    // Row, column, text and gain source of each SetText call.
    std::vector<std::tuple<int, long, std::string, int>> stored;
    int gainSource = 0;
    long current = 0;
    // The column the user chose, apart from the current one; 0 means none, and UserProfileID then
    // answers 0.
    long userColumn = 0;
    int userRow = 0;
    int saves = 0;
    std::vector<bool> updates;
};

class FakeReadingsSites : public IReadingsSites {
public:
    bool RefreshSites() override {
        if (refreshThrows) Raise(vberr::DeviceIO, "The sites cannot be read");
        return true;
    }
    // The current site counts as a record only while it has a store, so a test can take the record
    // away by pointing rid at a site never added.
    bool IsCurrentRecord() override { return stores.count(rid) != 0; }
    std::string RNameAndFarm() override { return "Site " + std::to_string(rid) + ", Farm"; }
    int SiteOption(int option) override { return option == 41 ? gainOption : 0; }
    long CurrentRID() override { return rid; }
    long Season() override { return season; }
    bool FindRidAndSynchronise(long site, std::string_view caller) override {
        // Noted before the lookup, so failed searches appear too, as site number, colon and
        // caller. A failed search leaves rid unchanged.
        calls.push_back(std::to_string(site) + ":" + std::string(caller));
        if (!stores.count(site)) return false;
        rid = site;
        return true;
    }
    IReadingsGridStore* Readings() override {
        const auto found = stores.find(rid);
        return found == stores.end() ? nullptr : found->second.get();
    }
    int DisplayMode() override { return displayMode; }

    FakeGridStore& Add(long site, long records) {
        auto& slot = stores[site];
        // Adding a site again destroys its earlier store, and references to that one dangle.
        // Adding other sites leaves a reference valid, since each store has its own allocation.
        slot = std::make_unique<FakeGridStore>(records);
        return *slot;
    }
    // Throws when the current site has no store, where Readings returns null.
    FakeGridStore& Store() { return *stores.at(rid); }

    std::map<long, std::unique_ptr<FakeGridStore>> stores;
    long rid = 1;
    long season = 7;
    int gainOption = 0;
    int displayMode = 0;
    bool refreshThrows = false;
    std::vector<std::string> calls;
};

class FakeReadingsView : public IReadingsGridView {
public:
    // The grid pictures' inner width (the window is wider by the scroll bar).
    explicit FakeReadingsView(int gridWidth = 600, int height = 500)
        : innerWidth(gridWidth + 17), innerHeight(height) {}

    draw::Surface& Picture(int grid) override { return grid == 0 ? picture0 : picture1; }
    int InnerWidth() override { return innerWidth; }
    int InnerHeight() override { return innerHeight; }
    int ViewportHeight(int grid) override { return viewportHeight[grid]; }
    void ApplyPlaces(const ReadingsGridPlaces& p) override {
        for (int g = 0; g < 2; ++g) {
            // A negative measure means no change: the viewport keeps its height, and below the
            // picture keeps its present width or height.
            if (p.viewportHeight[g] >= 0) viewportHeight[g] = p.viewportHeight[g];
            auto& dev = Picture(g).Dev();
            const int w = p.width >= 0 ? p.width : Picture(g).WidthPx();
            const int h = p.pictureHeight[g] >= 0 ? p.pictureHeight[g] : Picture(g).HeightPx();
            // The device is resized only when a size really differs. It takes twips, at 15 to the
            // pixel, so 600 by 100 pixels becomes 9000 by 1500.
            if (w != Picture(g).WidthPx() || h != Picture(g).HeightPx()) dev.ResizeTwips(w * 15.0, h * 15.0);
        }
    }
    void MovePicture1(int top) override { picture1Top = top; }
    void SetHScroll(const ScrollBarState& s) override { hscroll = s; }
    void SetVScroll(const ScrollBarState& s) override { vscroll = s; }
    void SetCaption(const std::string& text) override { caption = text; }
    void SetPointer(int shape) override { pointer = shape; }
    void PlaceEditBox(int grid, int left, int top, int width, int height) override {
        edit = {grid, left, top, width, height};
    }
    void SetEditText(const std::string& text) override { editText = text; }
    std::string EditText() override { return editText; }
    void SetEditVisible(bool visible) override { editVisible = visible; }
    bool EditVisible() override { return editVisible; }
    IListControl* TypeCombo() override { return &types; }
    void PlaceTypeCombo(int left, int top, int width) override { combo = {0, left, top, width, 0}; }
    void SetTypeComboVisible(bool visible) override { comboVisible = visible; }
    IListControl* GoToDate() override { return &dates; }
    void SetButton(int index, bool enabled) override { buttons[index] = enabled; }
    void HideWindow() override { hidden = true; }
    void PopUpMenu() override { ++popUps; }

    // Types the text into the edit box as the user does.
    void Type(Frm_ReadingsLogic& logic, const std::string& text) {
        // The order is that of real typing: the click comes first, then the new text, then the
        // change event. Setting editText raises no event by itself, so the handler is called by
        // hand and finds the text already there.
        logic.Txt_DataEntry_MouseDown();
        editText = text;
        logic.Txt_DataEntry_Change();
    }
    std::string Log(int grid) { return (grid == 0 ? picture0 : picture1).Recorder().Text(); }
    void ClearLogs() {
        picture0.Recorder().ClearLog();
        picture1.Recorder().ClearLog();
    }

    struct Box {
        // A grid of -1 shows that the box was never placed.
        int grid = -1, left = 0, top = 0, width = 0, height = 0;
    };
    int innerWidth;
    int innerHeight;
    int viewportHeight[2] = {0, 300};
    draw::RecordingSurface picture0{"Pic_Grid(0)", 600, 100};
    draw::RecordingSurface picture1{"Pic_Grid(1)", 600, 100};
    int picture1Top = 0;
    ScrollBarState hscroll, vscroll;
    std::string caption;
    int pointer = -1;
    Box edit, combo;
    std::string editText;
    bool editVisible = false;
    bool comboVisible = false;
    FakeListControl types{ListKind::ComboBox};
    FakeListControl dates{ListKind::ComboBox};
    // Holds only the buttons the logic has set, so a missing index means it was never touched.
    std::map<int, bool> buttons;
    bool hidden = false;
    int popUps = 0;
};

}  // namespace terva::test
