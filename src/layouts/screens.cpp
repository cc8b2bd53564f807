// The layout store: records, the current layout's and column's properties,
// column help, grid-column selection and the reload.
#include "layouts/screens.h"

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "formulas/evaluate.h"

namespace terva {

namespace {

// Turns a bad index into a subscript error. It returns a reference, so the setters below write
// through it straight into the layout.
template <std::size_t N, class T>
T& Element(std::array<T, N>& values, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= N) Raise(vberr::Subscript);
    return values[static_cast<std::size_t>(i)];
}

}  // namespace

CScreens& Screens() { return Program().Object<CScreens>(); }

void CScreens::Trace(std::string_view text, int lineType) const {
    ProcedureTraceL(TraceGeneral, "CScreens", lineType, text);
}

bool CScreens::ErrorReport(std::string_view procedure) const {
    return terva::ErrorReport("CScreens:" + std::string(procedure), true, true);
}

// The slot is checked at each access, so a property used while no layout is current raises a
// subscript error. Slot 0 passes here if the store holds it, although ColumnHelp, GridColumnOK and
// SetCurrentColumn count layouts from 1.
ScreenLayout& CScreens::Layout() {
    if (currentLayout_ < 0 || static_cast<std::size_t>(currentLayout_) >= layouts_.size()) Raise(vberr::Subscript);
    return layouts_[static_cast<std::size_t>(currentLayout_)];
}

const ScreenLayout& CScreens::Layout() const {
    if (currentLayout_ < 0 || static_cast<std::size_t>(currentLayout_) >= layouts_.size()) Raise(vberr::Subscript);
    return layouts_[static_cast<std::size_t>(currentLayout_)];
}

// Reads a layout by its slot without touching the current one.
const ScreenLayout& CScreens::LayoutRecord(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= layouts_.size()) Raise(vberr::Subscript);
    return layouts_[static_cast<std::size_t>(slot)];
}

// The bound is the size of Items, not ColumnCount, so entry 0 can be reached as well. After
// SetCurrentColumn finds no column, CurrentItem is -999 and the column properties that go through
// here raise an error.
LayoutItem& CScreens::Item() {
    ScreenLayout& layout = Layout();
    if (layout.CurrentItem < 0 || static_cast<std::size_t>(layout.CurrentItem) >= layout.Items.size()) {
        Raise(vberr::Subscript);
    }
    return layout.Items[static_cast<std::size_t>(layout.CurrentItem)];
}

// --- Layout properties --------------------------------------------------------

std::int16_t CScreens::ColumnCount() { return Layout().ColumnCount; }
std::int16_t CScreens::ActiveColumns() { return Layout().ActiveColumns; }
std::int16_t CScreens::LayoutOption(int i) { return Element(Layout().Options, i); }
// Does not set Dirty, and neither do SetColour, SetLayoutName, SetFilename, SetLayoutType and
// SetCurrentItem. A caller whose edit must count as a change calls MarkLayoutChanged as well.
void CScreens::SetLayoutOption(int i, std::int16_t value) { Element(Layout().Options, i) = value; }
void CScreens::MarkLayoutChanged() { Layout().Dirty = true; }
std::int32_t CScreens::Colour(int i) { return Element(Layout().Colours, i); }
void CScreens::SetColour(int i, std::int32_t colour) { Element(Layout().Colours, i) = colour; }
std::int16_t CScreens::FixedColumn() { return Layout().FixedColumn; }
void CScreens::SetFixedColumn(std::int16_t column) {
    ScreenLayout& layout = Layout();
    layout.FixedColumn = column;
    layout.Dirty = true;
}
float CScreens::RowHeight() { return Layout().RowHeight; }
void CScreens::SetRowHeight(float height) {
    ScreenLayout& layout = Layout();
    layout.RowHeight = height;
    layout.Dirty = true;
}
float CScreens::HeaderLines() { return Layout().HeaderLines; }
float CScreens::RatesHeight() { return Layout().RatesHeight; }
void CScreens::SetRatesHeight(float height) {
    ScreenLayout& layout = Layout();
    layout.RatesHeight = height;
    layout.Dirty = true;
}
float CScreens::GetPrinterMargin(int i) { return Element(Layout().PrinterMargin, i); }
// Element comes before the mark, so a bad index raises an error and leaves Dirty as it was. The
// other indexed setters that mark the layout keep this order.
void CScreens::LetPrinterMargin(int i, float margin) {
    ScreenLayout& layout = Layout();
    Element(layout.PrinterMargin, i) = margin;
    layout.Dirty = true;
}
float CScreens::LayoutSize(int i) { return Element(Layout().LayoutSize, i); }
void CScreens::SetLayoutSize(int i, float size) {
    ScreenLayout& layout = Layout();
    Element(layout.LayoutSize, i) = size;
    layout.Dirty = true;
}
// A date of 0 means not set yet. The first reading fills it in through the reference, so later
// readings return the same date and not a newer one. Index 1 gets 90 days more than the present:
// at 45000.5 it becomes 45090.5, and another index gets 45000.5. Filling in does not set Dirty.
double CScreens::LayoutDate(int i) {
    double& date = Element(Layout().LayoutDate, i);
    if (date == 0) date = Program().Now() + (i == 1 ? 90 : 0);
    return date;
}
void CScreens::SetLayoutDate(int i, double date) {
    ScreenLayout& layout = Layout();
    Element(layout.LayoutDate, i) = date;
    layout.Dirty = true;
}
std::int16_t CScreens::Show(int i) { return Element(Layout().Show, i); }
void CScreens::SetShow(int i, std::int16_t value) {
    ScreenLayout& layout = Layout();
    Element(layout.Show, i) = value;
    layout.Dirty = true;
}
std::int16_t CScreens::ShowLabel(int i) { return Element(Layout().ShowLabel, i); }
void CScreens::SetShowLabel(int i, std::int16_t value) {
    ScreenLayout& layout = Layout();
    Element(layout.ShowLabel, i) = value;
    layout.Dirty = true;
}
std::string CScreens::LayoutName() { return Layout().LayoutName; }
void CScreens::SetLayoutName(std::string_view name) { Layout().LayoutName.assign(name); }
std::string CScreens::Filename() { return Layout().Filename; }
void CScreens::SetFilename(std::string_view name) { Layout().Filename.assign(name); }
std::int16_t CScreens::LayoutType() { return Layout().LayoutType; }
void CScreens::SetLayoutType(std::int16_t type) { Layout().LayoutType = type; }
std::int16_t CScreens::CurrentItem() { return Layout().CurrentItem; }
void CScreens::SetCurrentItem(std::int16_t item) { Layout().CurrentItem = item; }

// --- Column properties ------------------------------------------------------

namespace {

// Writes one column field and marks its layout. Callers pass Layout() and Item(), which are both
// checked before the body runs, so without a valid column nothing is written or marked. Dirty is
// set even when the new value equals the old one.
template <class T, class V>
void SetMarked(ScreenLayout& layout, T& field, V&& value) {
    field = std::forward<V>(value);
    layout.Dirty = true;
}

}  // namespace

bool CScreens::ItemActive() { return Item().ItemActive; }
void CScreens::SetItemActive(bool active) { SetMarked(Layout(), Item().ItemActive, active); }
std::string CScreens::Source() { return Item().Source; }
// The text is copied into its own string before the field is assigned, so the caller may pass a
// view of the column's present text.
void CScreens::SetSource(std::string_view source) { SetMarked(Layout(), Item().Source, std::string(source)); }
std::string CScreens::VOMAFormat() { return Item().VOMAFormat; }
void CScreens::SetVOMAFormat(std::string_view format) { SetMarked(Layout(), Item().VOMAFormat, std::string(format)); }
std::int16_t CScreens::Opcode() { return Item().Opcode; }
void CScreens::SetOpcode(std::int16_t code) { SetMarked(Layout(), Item().Opcode, code); }
std::int16_t CScreens::Alignment() { return Item().Alignment; }
void CScreens::SetAlignment(std::int16_t alignment) { SetMarked(Layout(), Item().Alignment, alignment); }
std::string CScreens::Caption() { return Item().Caption; }
void CScreens::SetCaption(std::string_view caption) { SetMarked(Layout(), Item().Caption, std::string(caption)); }
float CScreens::ColumnWidth() { return Item().ColumnWidth; }
void CScreens::SetColumnWidth(float width) { SetMarked(Layout(), Item().ColumnWidth, width); }
std::string CScreens::Comment() { return Item().Comment; }
void CScreens::SetComment(std::string_view comment) { SetMarked(Layout(), Item().Comment, std::string(comment)); }
bool CScreens::SingleSlot() { return Item().SingleSlot; }
bool CScreens::Scaled() { return Item().Scaled; }
bool CScreens::Formatted() { return Item().Formatted; }
bool CScreens::IsDate() { return Item().IsDate; }
bool CScreens::IsFormula() { return Item().IsFormula; }
bool CScreens::IsText() { return Item().IsText; }
bool CScreens::IsNumeric() { return Item().IsNumeric; }
// Packs the reference into one number: kind 3 with index 25 gives 30025. The two parts can be told
// apart only while the index stays below 10000. A reference that was not found gives 0.
std::int32_t CScreens::Slot() {
    const VarRef& ref = Item().SlotRef;
    return ref.Found() ? static_cast<std::int32_t>(ref.kind) * 10000 + ref.index : 0;
}
std::string CScreens::MSFormat() { return Item().MSFormat; }
std::string CScreens::UserCaption() { return Item().UserCaption; }
std::string CScreens::FieldName() { return Item().FieldName; }
std::int16_t CScreens::FormatN() { return Item().FormatN; }
std::int16_t CScreens::SpecialFormat() { return Item().SpecialFormat; }
std::int16_t CScreens::GridColumn() { return Item().GridColumn; }

// Option characters: the value is the character's code - 71 ("G" is 0).
std::int16_t CScreens::ItemOption(int column, int n) {
    // The column is an index into Items, while n counts the option characters from 1.
    ScreenLayout& layout = Layout();
    if (column < 0 || static_cast<std::size_t>(column) >= layout.Items.size()) Raise(vberr::Subscript);
    const std::string& options = layout.Items[static_cast<std::size_t>(column)].ColumnOptions;
    if (n < 1 || static_cast<std::size_t>(n) > options.size())
        Raise(vberr::InvalidCall, "No column option " + std::to_string(n));
    // "K" has code 75 and gives 4. The cast to unsigned char keeps characters above 127 from
    // turning negative.
    return static_cast<std::int16_t>(static_cast<unsigned char>(options[static_cast<std::size_t>(n) - 1]) - 71);
}

// Leaves Dirty to the caller; SetColumnOption sets it.
void CScreens::SetItemOption(int column, int n, std::int16_t value) {
    ScreenLayout& layout = Layout();
    if (column < 0 || static_cast<std::size_t>(column) >= layout.Items.size()) Raise(vberr::Subscript);
    std::string& options = layout.Items[static_cast<std::size_t>(column)].ColumnOptions;
    if (n < 1 || static_cast<std::size_t>(n) > options.size())
        Raise(vberr::InvalidCall, "No column option " + std::to_string(n));
    // Only plain characters, so that the option text stays one character an
    // option and the layout file can hold it.
    const int code = value + 71;
    char& at = options[static_cast<std::size_t>(n) - 1];
    // Values from -38 to 54 fit the range, except -32, -27 and 53, which would give the
    // apostrophe, the comma and the bar. The last test looks at the character being replaced, not
    // the new one: a byte above 127 is never overwritten.
    if (code < 33 || code > 125 || code == ',' || code == '\'' || code == '|' ||
        (static_cast<unsigned char>(at) & 0x80)) {
        Raise(vberr::InvalidCall, "Column option " + std::to_string(n) + " cannot be " + std::to_string(value));
    }
    at = static_cast<char>(code);
}

// Columns count from 1 to ColumnCount, so entry 0 of Items is refused here although Item() accepts
// it.
bool CScreens::ColumnOK() {
    const ScreenLayout& layout = Layout();
    return layout.CurrentItem >= 1 && layout.CurrentItem <= layout.ColumnCount;
}

std::int16_t CScreens::ColumnOption(int n) {
    // Without a current column the answer is 0, the same as for a stored "G"; callers who must
    // tell them apart ask ColumnOK first.
    if (!ColumnOK()) return 0;
    return ItemOption(Layout().CurrentItem, n);
}

void CScreens::SetColumnOption(int n, std::int16_t value) {
    if (!ColumnOK()) return;
    ScreenLayout& layout = Layout();
    // This may raise an error for a refused value, so the mark comes after it and a failed edit
    // does not count as a change.
    SetItemOption(layout.CurrentItem, n, value);
    layout.Dirty = true;
}

// --- Help, checks and selection ---------------------------------------------

std::string CScreens::ColumnHelp(bool asToolTip) {
    try {
        // Having no current layout or column is a normal case here: these tests give an empty
        // text, where Layout() or Item() would raise an error and have it reported.
        if (currentLayout_ < 1 || currentLayout_ > layoutCount_) return {};
        const ScreenLayout& layout = Layout();
        if (layout.CurrentItem < 1 || layout.CurrentItem > layout.ColumnCount) return {};
        const LayoutItem& item = layout.Items[static_cast<std::size_t>(layout.CurrentItem)];
        // Only the comment is expanded; the source is shown as it is stored. A comment "Total"
        // with source "Area" gives the tooltip "Total [Area]".
        const std::string comment = VQ().Expand(item.Comment);
        if (asToolTip) return comment + " [" + item.Source + "]";
        return comment + "\r\nSource: " + item.Source;
    } catch (...) {
        ErrorReport("ColumnHelp");
        return {};
    }
}

// Tells whether the current layout has at least one active column placed in the grid, not counting
// column 1. A failure is costly, since it traces the cause and then logs the layouts, so this is
// no cheap test for a state that is expected to be false.
bool CScreens::GridColumnOK(std::string_view caller) {
    std::string reason;
    if (currentLayout_ < 1) {
        reason = "fi_CurrentLayout=" + std::to_string(currentLayout_);
    } else if (currentLayout_ > layoutCount_) {
        reason = "fi_CurrentLayout=" + std::to_string(currentLayout_) + ">" + std::to_string(layoutCount_);
    } else {
        const ScreenLayout& layout = Layout();
        if (layout.ColumnCount < 2) {
            reason = "ColumnCount=" + std::to_string(layout.ColumnCount);
        } else {
            for (int i = 2; i <= layout.ColumnCount; ++i) {
                const LayoutItem& item = layout.Items[static_cast<std::size_t>(i)];
                // One such column is enough. If the loop ends without one, reason stays empty, and
                // the trace line below ends after the layout count.
                if (item.ItemActive && item.GridColumn > 0) return true;
            }
        }
    }
    Trace("GridColumnOK():Calledby=" + std::string(caller) + ":CurrentLayout=" + std::to_string(currentLayout_) +
              ":LayoutCount=" + std::to_string(layoutCount_) + ":" + reason,
          TraceError);
    LogLayouts();
    DebugLayouts(true);
    return false;
}

// Makes the column shown at grid position g the current one, so that the column properties then
// work on it. Callers must look at the result before they use those properties.
bool CScreens::SetCurrentColumn(std::int16_t g) {
    Trace("SetCurrentColumn():GridColunn=" + std::to_string(g), TraceStart);
    bool found = false;
    try {
        if (currentLayout_ >= 1 && currentLayout_ <= layoutCount_) {
            ScreenLayout& layout = Layout();
            // Cleared before the search so that a miss cannot leave the former column selected,
            // where an edit would go to the wrong one. When no layout is current, this is not
            // reached and no selection changes.
            layout.CurrentItem = -999;
            for (int i = 1; i <= layout.ColumnCount; ++i) {
                // The first match wins, and ItemActive plays no part.
                if (layout.Items[static_cast<std::size_t>(i)].GridColumn == g) {
                    layout.CurrentItem = static_cast<std::int16_t>(i);
                    found = true;
                    break;
                }
            }
        }
    } catch (...) {
        ErrorReport("SetCurrentColumn:GridColumn=" + std::to_string(g));
        found = false;
    }
    Trace(std::string("/SetCurrentColumn():found=") + TrueFalse(found), TraceExit);
    return found;
}

// Reads no layouts itself: it only declares the loaded ones out of date and has the two windows
// refresh.
void CScreens::ReLoadReports() {
    Trace(std::string("ReLoadReports():fb_ScreensLoaded=") + TrueFalse(screensLoaded_), TraceStart);
    try {
        // Must come before the hooks, so that the store already counts as not loaded while the
        // windows refresh.
        screensLoaded_ = false;
        Trace("call frm_Sites2.MyRefresh(CScreens.ReLoadReports)", TraceDetail1);
        // A hook may be unset, and calling an empty std::function would throw. An error in this
        // refresh also skips the schedule window's, as both share one try block.
        if (hooks.refreshSitesWindow) hooks.refreshSitesWindow("CScreens.ReLoadReports");
        Trace("call frm_Schedule.MyRefresh(2)", TraceDetail1);
        if (hooks.refreshScheduleWindow) hooks.refreshScheduleWindow(2);
    } catch (...) {
        ErrorReport("ReLoadReports");
    }
    // The flag is printed again because a refresh may have changed it since the entry trace.
    Trace(std::string("/ReLoadReports():fb_ScreensLoaded=") + TrueFalse(screensLoaded_), TraceExit);
}

}  // namespace terva
