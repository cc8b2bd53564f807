/*
 * Keeps the sites window's grid, text boxes and pictures in plain memory, so that its logic can
 * run without real controls. The window writes through the ISitesGrid and ISitesWindowView
 * interfaces, and a test reads the outcome from the public fields. Reshape has to come before
 * columns or cells are used, because it sizes the vectors behind them. Input goes the other way: a
 * test sets fields such as inView, headingTwips or the scroll distances, and may hook
 * onRowColChange to pass cell moves on to the window.
 */
#pragma once
// The sites window's grid and controls in memory.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "draw/recording_device.h"
#include "runtime/controls/text_controls.h"
#include "support/fake_controls.h"
#include "windows/sites/sites_window.h"

namespace terva::test {

class FakeSitesGrid : public ISitesGrid {
public:
    void SetRedraw(bool on) override { redraw = on; }
    bool Redraw() const override { return redraw; }
    // Every row, unless a test scrolls a band into view.
    std::pair<int, int> RowsInView() const override { return inView.second > 0 ? inView : std::pair{1, rows - 1}; }
    // Starts the grid afresh: texts, widths and column specs from before are dropped, even when
    // the size stays the same. The current cell returns to 0,0 without calling onRowColChange.
    void Reshape(int r, int c, int fixed) override {
        rows = r;
        columns = c;
        fixedColumns = fixed;
        cells.assign(static_cast<std::size_t>(r * c), SitesCell{});
        widths.assign(static_cast<std::size_t>(c), 0);
        specs.assign(static_cast<std::size_t>(c), sites::GridColumnSpec{});
        current = {0, 0};
    }
    int Rows() const override { return rows; }
    int Columns() const override { return columns; }
    void SetHeadingTwoLines() override { twoLineHeading = true; }
    void SetColumn(const sites::GridColumnSpec& spec) override {
        // at() throws for a column beyond the count given to Reshape. The spec is kept as asked
        // for, while widths holds the width in effect: 1440 with headingTwips at 2000 becomes
        // 2000.
        specs.at(static_cast<std::size_t>(spec.column)) = spec;
        // As the window does for a heading word wider than the column.
        widths.at(static_cast<std::size_t>(spec.column)) = std::max(spec.widthTwips, headingTwips);
    }
    int ColumnWidthTwips(int column) const override { return widths.at(static_cast<std::size_t>(column)); }
    void SetCell(int row, int column, const SitesCell& cell) override { At(row, column) = cell; }
    // Cells lie row after row in one vector: with 5 columns, row 2 column 3 is element 13. The
    // column must stay below columns, since at() checks only the combined index.
    const SitesCell& Cell(int row, int column) const override {
        return cells.at(static_cast<std::size_t>(row * columns + column));
    }
    int RowHeightPx(int) const override { return 30; }
    void SetCurrentCell(int row, int column) override {
        // Set before the callback, so a handler that asks for CurrentRow or CurrentColumn gets the
        // new cell. The callback also runs when the cell is the same as before.
        current = {row, column};
        if (onRowColChange) onRowColChange();
    }
    int CurrentRow() const override { return current.first; }
    int CurrentColumn() const override { return current.second; }
    // Only notes the request; RowsInView does not change with it.
    void EnsureVisible(int row) override { visibleRow = row; }
    // The row is ignored, so cells in one column share a place. Scrolling moves the rectangle up
    // and left: scrolledLeft of 30 puts the left edge at 70.
    TwipRect CellRect(int, int column) const override {
        return {100 - scrolledLeft, 200 - scrolledDown, widths.at(static_cast<std::size_t>(column)), 300};
    }
    SitesCell& At(int row, int column) { return cells.at(static_cast<std::size_t>(row * columns + column)); }
    // The texts of a column, rows 1 on.
    std::vector<std::string> ColumnTexts(int column) const {
        std::vector<std::string> texts;
        for (int r = 1; r < rows; ++r) texts.push_back(Cell(r, column).text);
        return texts;
    }

    int rows = 0;
    int columns = 0;
    int fixedColumns = 0;
    int headingTwips = 0;
    bool redraw = true;
    bool twoLineHeading = false;
    std::vector<SitesCell> cells;
    std::vector<int> widths;
    std::vector<sites::GridColumnSpec> specs;
    std::pair<int, int> current{0, 0};
    // -1 until EnsureVisible is called.
    int visibleRow = -1;
    // A second value of 0 means that no band was set, and RowsInView then answers with row 1 to
    // the last row.
    std::pair<int, int> inView{0, 0};
    // How far the grid was scrolled, twips.
    int scrolledLeft = 0;
    int scrolledDown = 0;
    // May stay empty; SetCurrentCell tests it before calling.
    std::function<void()> onRowColChange;
};

// A text box holding its text.
class FakeEditorBox : public ITextControl {
public:
    explicit FakeEditorBox(std::string name) : name(std::move(name)) {}
    TextControlKind Kind() const override { return TextControlKind::TextBox; }
    std::string Name() const override { return name; }
    std::string Tag() const override { return {}; }
    std::string Text() const override { return text; }
    void SetText(std::string_view t) override { text = t; }
    bool Visible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    std::int32_t BackColor() const override { return 0xFFFFFF; }
    void SetBackColor(std::int32_t) override {}
    void SetToolTipText(std::string_view) override {}
    int SelStart() const override { return 0; }
    // No selection is kept, so the text is added at the end: "ab" followed by "c" gives "abc".
    void SetSelText(std::string_view t) override { text += t; }

    std::string name;
    std::string text;
    bool visible = true;
};

// A recorded picture whose first pixel counts the lines of its drawing
// (since the picture was last cleared), so that the ticked and unticked
// boxes tell apart. Only the drawing is read: the log of a picture drawn
// for every row grows with the rows.
class CountingPicture : public draw::RecordingDevice {
public:
    using RecordingDevice::RecordingDevice;
    // Walks back from the newest call and stops at the last Clear, so Line, Clear, Line, Line
    // counts 2. The count goes into the returned copy, and a picture without pixels is left alone.
    draw::Pixels Image() const override {
        draw::Pixels pixels = RecordingDevice::Image();
        int lines = 0;
        const std::vector<draw::DeviceCall>& calls = Calls();
        for (auto call = calls.rbegin(); call != calls.rend() && call->op != "Clear"; ++call)
            lines += call->op == "Line" ? 1 : 0;
        if (!pixels.data.empty()) pixels.data[0] = lines;
        return pixels;
    }
};

// Records what the window asks of its view. The controls are handed out as references into the
// members, so the vectors of pictures and boxes must not be resized while the window may hold one.
class FakeSitesView : public ISitesWindowView {
public:
    void SetCaption(const std::string& c) override { caption = c; }
    // status follows each call, also one that clears it, while statuses leaves the empty texts out
    // and so lists just the messages.
    void SetStatus(const std::string& s) override {
        status = s;
        if (!s.empty()) statuses.push_back(s);
    }
    void SetRefreshToolTip(const std::string& t) override { refreshTip = t; }
    void SetGridToolTip(const std::string& t) override { gridTip = t; }
    void SetGridPointer(int p) override { pointer = p; }
    // Keeps the whole sequence, so a test can see that controls were disabled and then enabled
    // again.
    void EnableControls(bool e) override { enabled.push_back(e); }
    IListControl& SeasonCombo() override { return seasons; }
    IListControl& FarmCombo() override { return farms; }
    draw::Device& Picture(int which) override { return pictures.at(static_cast<std::size_t>(which)); }
    void ShowSitesPopUp() override { ++popUps; }
    bool Visible() const override { return visible; }
    void HideWindow() override { visible = false; }
    ITextControl& EditorBox(int index) override { return boxes.at(static_cast<std::size_t>(index)); }
    // Keeps the latest placing only and does not show the editor; that is left to ShowEditor.
    void PlaceEditor(int index, const TwipRect& place, bool border, bool alignRight) override {
        placed = {index, place, border, alignRight};
    }
    void ShowEditor(int index, bool show) override { shown.at(static_cast<std::size_t>(index)) = show; }
    bool EditorShown(int index) const override { return shown.at(static_cast<std::size_t>(index)); }

    struct Placed {
        // -1 until an editor has been placed.
        int index = -1;
        TwipRect place;
        bool border = false;
        bool alignRight = false;
    };
    std::string caption, status, refreshTip, gridTip;
    std::vector<std::string> statuses;
    int pointer = -1;
    std::vector<bool> enabled;
    FakeListControl seasons{ListKind::ComboBox, 2};
    FakeListControl farms{ListKind::ComboBox, 2};
    // Picture(which) indexes this list, so the order counts: the two check boxes at 0 and 1, the
    // drawing picture at 2.
    std::vector<CountingPicture> pictures = {CountingPicture("Pic_CheckBox0", 11, 11),
                                             CountingPicture("Pic_CheckBox1", 11, 11),
                                             CountingPicture("Pic_Temp", 19, 30)};
    int popUps = 0;
    bool visible = true;
    std::vector<FakeEditorBox> boxes = {FakeEditorBox("Txt_CellEditor0"), FakeEditorBox("Txt_CellEditor1")};
    // One flag for each entry of boxes, in the same order. It is separate from the box's own
    // visible field.
    std::vector<bool> shown = {false, false};
    Placed placed;
};

}  // namespace terva::test
