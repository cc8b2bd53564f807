/*
 * Builds the modal forecast window in code and joins it to Frm_ForecastLogic, which gets the
 * dialog as its view and addresses widgets by name and index. Build makes the widgets,
 * IndexControls then maps their object names to pointers, and the logic's requests are answered
 * from those maps. What the user does travels the other way, from Connect's signals and the event
 * filter into the logic's handlers. Places and widths pass between the two in twips and become
 * pixels here. One window at a time is kept in TheWindow: Hide leaves it loaded for the next
 * opening, while a rejected dialog is deleted.
 */
#include "forecast/ui/frm_forecast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "forecast/forecast_window.h"
#include "readings/ui/qt_form_names.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_elided_label.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// The constructor restores the window's place under this name and Hide and done save it under the
// same one, so changing it in one place alone would lose the user's size and position.
constexpr const char* kPlaceSection = "Frm_Forecast";
// Control tags count up from this number. Caption and Help subtract it to get a label's index, so
// tag 36045 gives index 45.
constexpr int kFormID = 36000;
// Pixels between the period total's text and its frame, and from the total to its help.
constexpr int kAmountIndent = 3;
constexpr int kHelpGap = 6;
// Used both as the help's first text and as one of the texts measured for its width, so the room
// fits it from the start.
constexpr const char* kPeriodHelpDesign = "Total in this period";

// The width of a period total without a note, in pixels.
int PlainTotalWidth() {
    // PlacePeriodTotal answers in twips, so the width is divided by the twips of one pixel: 1200
    // twips at 15 to the pixel are 80 pixels.
    return static_cast<int>(std::lround(PlacePeriodTotal(false, false).amountWidth / TwipsPerPixelX()));
}

// The help's room is that of its widest text, so that neither a reason
// ("30 Dec 2026 00:00 / is after / ...") nor a date being typed resizes the
// window: a date of each month, its digits as wide as the widest digit.
int WidestPeriodHelp(const QFontMetrics& metrics) {
    // In a proportional font the digits may differ in width, so the widest one stands for all of
    // them below; otherwise a date would change its width while it is typed.
    int widestDigit = 0;
    for (char d = '0'; d <= '9'; ++d) widestDigit = std::max(widestDigit, metrics.horizontalAdvance(QLatin1Char(d)));
    int widest = 0;
    for (const char* text : {kPeriodHelpDesign, "total in period", "is before", "is after", "no location"}) {
        // The longest of the help's undated lines sets the starting width, and the dates below can
        // only raise it.
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(text)));
    }
    // A day count for noon on 15 January 2026. Steps of 30.5 days stay between the 15th and the
    // 17th of every month, so each month name is met once: month 1 gives 46068, 15 February, and
    // month 11 gives 46373, 17 December.
    constexpr double kMidJanuary2026 = 46037.5;
    for (int month = 0; month < 12; ++month) {
        const QString date = ToQt(FormatDateOrInvalid(Variant(kMidJanuary2026 + month * 30.5), false));
        int width = 0;
        // Digits count at the widest digit's width and other characters at their own, so the
        // result holds for any day and year in that month.
        for (const QChar c : date) width += c.isDigit() ? widestDigit : metrics.horizontalAdvance(c);
        widest = std::max(widest, width);
    }
    return widest;
}

// The key under which IndexControls files a widget and the lookups find it. A widget without an
// index uses -1, as in "Txt_Factor(-1)", while an array element reads "Lbl_Amount(2)". Case
// counts, so "cmb_Format" and "Cmb_Format" are different keys.
std::string Key(std::string_view name, int index) { return std::string(name) + "(" + std::to_string(index) + ")"; }

// A button's caption as a text control.
class ButtonCaption : public QtTextControl {
public:
    explicit ButtonCaption(QAbstractButton* button) : QtTextControl(button), button_(button) {}
    std::string Text() const override { return button_ ? button_->text().toStdString() : std::string(); }
    void SetText(std::string_view text) override {
        // The length is passed along because a string_view need not end in a zero byte.
        if (button_) button_->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    }

private:
    // Turns null when Qt deletes the button; from then on Text returns an empty string and SetText
    // does nothing.
    QPointer<QAbstractButton> button_;
};

// The problem list takes the colour of the kind of entries it shows.
class ColouredListBox : public QtListBox {
public:
    explicit ColouredListBox(QListWidget* list) : QtListBox(list), list_(list) {}
    void SetBackColor(std::int32_t colour) override {
        if (!list_) return;
        QPalette palette = list_->palette();
        // The colour carries red in its lowest byte and blue in the third, the reverse of the
        // usual RRGGBB notation: 0xC0E0FF becomes red 255, green 224, blue 192.
        palette.setColor(QPalette::Base, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        list_->setPalette(palette);
    }

private:
    QPointer<QListWidget> list_;
};

QLabel* Caption(const char* text, int tag, QWidget* buddy = nullptr) {
    // The index is derived from the tag, so two captions with different tags have different keys
    // although all share the name "Label1".
    auto* label = Element(new QLabel(ToQt(text)), "Label1", tag - kFormID, tag);
    // With a buddy set, the letter after "&" in the caption moves the focus to that control,
    // because a label cannot take the focus for it.
    if (buddy) label->setBuddy(buddy);
    return label;
}

// A value the window shows: a sunken label.
QLabel* Value(const char* name, int index = -1, const char* design = "") {
    auto* label = Element(new QLabel(ToQt(design)), name, index);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(60);
    label->setAutoFillBackground(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Paths and file dates can be long: they wrap rather than widen the window.
    label->setWordWrap(true);
    return label;
}

QLabel* Help(const char* text, int tag) {
    // The index comes from the tag here too. A caller that needs another one sets it afterwards,
    // which has to happen before IndexControls reads it.
    auto* label = Named(new QLabel(ToQt(text)), "Lbl_Help", tag);
    SetIndex(label, tag - kFormID);
    label->setWordWrap(true);
    label->setStyleSheet("color: #404040;");
    return label;
}

QLineEdit* Box(const char* name, int index = -1, const char* design = "") {
    auto* box = Element(new QLineEdit(ToQt(design)), name, index);
    box->setMinimumWidth(70);
    return box;
}

QComboBox* Combo(const char* name, int index = -1, bool editable = false) {
    auto* combo = Element(new QComboBox, name, index);
    combo->setEditable(editable);
    // The box is sized for 12 characters instead of its longest entry, so filling it with long
    // file paths does not widen the window.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    return combo;
}

QPushButton* Button(const char* caption, const char* name, int index, int tag, bool narrow = false) {
    auto* button = Element(new QPushButton(ToQt(caption)), name, index, tag);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in a
    // text box would then click one of them.
    button->setAutoDefault(false);
    // The limit is the caption's own width plus 24 pixels for the button's edges, which lets
    // several such buttons share a row.
    if (narrow) button->setMaximumWidth(button->fontMetrics().horizontalAdvance(ToQt(caption)) + 24);
    return button;
}

QCheckBox* Check(const char* caption, const char* name, int index, int tag) {
    return Element(new QCheckBox(ToQt(caption)), name, index, tag);
}

QGroupBox* Frame(const char* caption, const char* name, int tag) {
    return Named(new QGroupBox(ToQt(caption)), name, tag);
}

QListWidget* ListBox(const char* name) {
    auto* list = Named(new QListWidget, name);
    list->setMinimumHeight(60);
    return list;
}

// A row of caption and control in a grid.
void Row(QGridLayout* grid, int row, const char* caption, int tag, QWidget* control, int span = 1) {
    // The control becomes the caption's buddy, and span stretches the control alone, so the
    // caption stays in column 0.
    grid->addWidget(Caption(caption, tag, control), row, 0);
    grid->addWidget(control, row, 1, 1, span);
}

// A row of narrow buttons of one control array.
struct ButtonSpec {
    const char* caption;
    int index;
    int tag;
};
QHBoxLayout* Buttons(const char* array, std::initializer_list<ButtonSpec> buttons) {
    auto* row = new QHBoxLayout;
    // The order in the list is the order on screen; the index is what the click handler is given,
    // and the two need not agree.
    for (const ButtonSpec& b : buttons) row->addWidget(Button(b.caption, array, b.index, b.tag, true));
    return row;
}

// A tab page whose frames stand one under another.
QVBoxLayout* Page(QWidget*& page) {
    // The new page goes back through the reference parameter and its layout through the return
    // value. The layout has the page as parent, so deleting the page deletes both.
    page = new QWidget;
    return new QVBoxLayout(page);
}

// The scenario page, taller than the others by a fifth of a laptop's
// screen: it scrolls when the window is made lower than it, so the window
// fits such a screen.
QScrollArea* Scrolled(QWidget* page) {
    auto* area = new QScrollArea;
    area->setObjectName(page->objectName());
    area->setFrameShape(QFrame::NoFrame);
    // Lets the page grow with the area when there is room, so that it scrolls only when the area
    // is smaller than the page's least size.
    area->setWidgetResizable(true);
    area->setWidget(page);
    // What stands on it reaches past the area while it scrolls.
    page->setProperty("ScrolledContent", true);
    area->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which switches the page's background filling on. With the page
    // and the viewport both unfilled, the tab's own background shows through.
    page->setAutoFillBackground(false);
    return area;
}

// A frame of captions and controls added to a layout; the column of the
// controls (or another) takes the width.
QGridLayout* FrameGrid(QBoxLayout* into, const char* caption, const char* name, int tag, int stretch = 0,
                       int wideColumn = 1) {
    auto* frame = Frame(caption, name, tag);
    auto* grid = new QGridLayout(frame);
    // One column takes the spare width: column 1 unless the caller names another, as the Values
    // page does with column 2 because its help texts stand there.
    grid->setColumnStretch(wideColumn, 1);
    into->addWidget(frame, stretch);
    return grid;
}

// A frame listing records over the fields of the chosen one, its ID first.
QGridLayout* RecordsFrame(QBoxLayout* into, const char* caption, const char* name, int tag, int stretch,
                          const char* list, int idTag, const char* id) {
    QGridLayout* grid = FrameGrid(into, caption, name, tag, stretch);
    // The list takes row 0 and the ID row 1, so callers add their own fields from row 2 on.
    grid->addWidget(ListBox(list), 0, 0, 1, 3);
    Row(grid, 1, "ID:", idTag, Value(id));
    return grid;
}

// A captioned list over its row of buttons.
void ListWithButtons(QVBoxLayout* column, const char* caption, int tag, const char* name, int stretch,
                     QLayout* buttons) {
    auto* list = ListBox(name);
    // The list is made first so that the caption above it can have it as buddy.
    column->addWidget(Caption(caption, tag, list));
    column->addWidget(list, stretch);
    column->addLayout(buttons);
}

QPointer<Frm_Forecast>& TheWindow() {
    // A QPointer turns null however the window is deleted, be it by ShowForecastWindow, by
    // UnregisterForecastWindow or along with its parent, so a stale pointer is never handed out.
    static QPointer<Frm_Forecast> window;
    return window;
}

QPointer<QWidget>& Owner() {
    // Also turns null by itself if the owning window is destroyed before it is unregistered; a
    // forecast window made after that has no parent.
    static QPointer<QWidget> owner;
    return owner;
}

}  // namespace

Frm_Forecast::Frm_Forecast(QWidget* parent, CForecast* forecast, IForecastWindowDownloads* downloads)
    : QDialog(parent) {
    setObjectName("Frm_Forecast");
    SetTag(this, kFormID);
    setWindowTitle("Forecast");
    setSizeGripEnabled(true);
    // The order of these calls matters. The widgets must exist before IndexControls can map them,
    // and the map must be filled before the logic is made and loaded, as the logic finds controls
    // through it. Connect comes after Load because a list's currentRowChanged also fires when code
    // selects a row, and filling the lists would otherwise run the click handlers.
    Build();
    IndexControls();
    LoadCaptions(this);
    logic_ = std::make_unique<Frm_ForecastLogic>(*this, forecast, downloads);
    logic_->Load();
    PlaceAmount(periodPlace_);
    Connect();
    const QSize whole = WholeSize();
    const auto twips = [](int pixels, double perPixel) {
        return static_cast<std::int32_t>(std::lround(pixels * perPixel));
    };
    // The size handed over is in twips, with 12600 by 8400 as the least. At 15 twips to the pixel,
    // a whole size of 900 by 500 pixels gives 13500 by 8400: the width wins over its minimum,
    // while the height of 7500 does not.
    WindowLoadState(this, kPlaceSection, std::max<std::int32_t>(12600, twips(whole.width(), TwipsPerPixelX())),
                    std::max<std::int32_t>(8400, twips(whole.height(), TwipsPerPixelY())), 0);
}

// The size at which no page scrolls: the window opens so where the screen
// has room for it.
QSize Frm_Forecast::WholeSize() {
    // Laid out at its least size, the pages' width is known; a page of
    // wrapped help is the taller the narrower it is.
    resize(minimumSizeHint());
    // Runs the layout at once. Otherwise it would wait for the event loop, and the sizes read
    // below would not belong to the new window size.
    layout()->activate();
    const QWidget* shown = SSTab1->currentWidget();
    const QSize room = shown ? shown->size() : QSize();
    int lacking = 0;
    for (int t = 0; t < SSTab1->count(); ++t) {
        const auto* area = qobject_cast<QScrollArea*>(SSTab1->widget(t));
        const QWidget* page = area ? area->widget() : nullptr;
        // Pages outside a scroll area are passed over, because their least size already counts in
        // the dialog's own minimumSizeHint.
        if (page == nullptr) continue;
        int height = page->minimumSizeHint().height();
        // Wrapped help texts need more height at the room's actual width than the plain hint may
        // tell, so the larger of the two counts.
        if (page->hasHeightForWidth()) height = std::max(height, page->heightForWidth(room.width()));
        // Keeps the largest shortfall of any scrolled page. A page needing 640 pixels where the
        // tab has 500 lacks 140, and the window is made that much taller; with nothing lacking it
        // stays at its least size.
        lacking = std::max(lacking, height - room.height());
    }
    return size() + QSize(0, lacking);
}

// Null before the first opening and after the window is deleted. A window that is merely hidden is
// still returned.
Frm_Forecast* Frm_Forecast::Loaded() { return TheWindow().data(); }

Frm_Forecast::~Frm_Forecast() {
    // The logic detaches from the store while the widgets still stand.
    logic_.reset();
}

// Widgets are made without a parent here and get one when their layout is installed. Names and
// indexes given here are the contract with Connect, eventFilter and the logic, so renaming a
// control means changing those strings too.
void Frm_Forecast::Build() {
    auto* top = new QHBoxLayout;
    // Locations and scenarios, always visible.
    auto* left = new QVBoxLayout;
    // The number after each caption is the index cmd_DoLocation_Click receives. It does not follow
    // the position: "copy" stands third but has index 5.
    ListWithButtons(
        left, "&Locations:", 36001, "Lst_Locations", 2,
        Buttons("cmd_DoLocation",
                {{"new", 1, 36002}, {"delete", 2, 36003}, {"copy", 5, 36004}, {"up", 3, 36005}, {"down", 4, 36006}}));
    ListWithButtons(
        left, "Scenari&os:", 36007, "Lst_Scenarios", 1,
        Buttons("cmd_DoScenario", {{"new", 1, 36008}, {"delete", 2, 36009}, {"up", 3, 36020}, {"down", 4, 36021}}));
    top->addLayout(left, 1);

    SSTab1 = Named(new QTabWidget, "SSTab1", 36010);
    // Every tab's caption shows: the window is no narrower than its tab bar.
    SSTab1->setUsesScrollButtons(false);
    // The order of the addTab calls fixes the page numbers, from Locations at 0 to Scheduling at
    // 7. Tab and SetTab pass these numbers on unchanged and showEvent looks up a page by
    // TabValues, so a page inserted in between shifts those after it.
    SSTab1->addTab(BuildLocationsTab(), "Locations");
    SSTab1->addTab(Scrolled(BuildScenariosTab()), "Scenarios");
    SSTab1->addTab(BuildValuesTab(), "Values");
    SSTab1->addTab(BuildDownloadTab(), "Download");
    SSTab1->addTab(BuildMethodsTab(), "Methods");
    SSTab1->addTab(BuildReportTab(), "Report");
    SSTab1->addTab(BuildFilesTab(), "Files");
    SSTab1->addTab(BuildSchedulingTab(), "Scheduling");
    top->addWidget(SSTab1, 3);

    auto* bottom = new QHBoxLayout;
    Pic_Status = Named(new QtPictureBox, "Pic_Status");
    Pic_Status->setMinimumHeight(22);
    Pic_Status->setMinimumWidth(200);
    bottom->addWidget(Pic_Status, 1);
    bottom->addWidget(Element(new QLabel("Amount:"), "Label1", 29, 36022));
    // Repeats the width of the period total on the Values page: PlaceAmount sets both labels,
    // index 0 and index 1, to the same width.
    bottom->addWidget(Value("Lbl_Amount", 1));
    auto* save = Button("&Save", "Cmd_Save", -1, 36023);
    bottom->addWidget(save);
    bottom->addWidget(Button("&Help", "cmd_Help", -1, 36024));
    auto* close = Button("&Close", "cmd_Close", -1, 36025);
    bottom->addWidget(close);

    // Installing this layout on the dialog makes the widgets of the nested layouts its
    // descendants. IndexControls depends on that, since findChildren sees descendants alone.
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top, 1);
    whole->addLayout(bottom);
}

QWidget* Frm_Forecast::BuildLocationsTab() {
    QWidget* page = nullptr;
    QVBoxLayout* v = Page(page);
    QGridLayout* g = FrameGrid(v, "Location", "Frame3", 36030);
    Row(g, 0, "&Name:", 36031, Box("Txt_LocationName"));
    Row(g, 1, "I&D:", 36032, Box("Txt_LocationID"));
    g->addWidget(Check("&Active", "Chk_LocationActive", -1, 36033), 2, 1);
    Row(g, 3, "La&titude:", 36034, Box("Txt_Latitude"));
    Row(g, 4, "Lon&gitude:", 36035, Box("Txt_Longitude"));
    // Spans rows 3 and 4, so the one help text stands beside both latitude and longitude.
    g->addWidget(Help("OpenWeather, NorwayMet, MeteoBlue", 36036), 3, 2, 2, 1);
    auto* gps = Frame("Copy GPS locations", "Frame5", 36037);
    auto* gh = new QHBoxLayout(gps);
    // Both buttons are elements of cmd_CopyGPS, and their index, 0 or 1, tells the handler where
    // to copy from.
    gh->addWidget(Button("from Sites", "cmd_CopyGPS", 0, 36038));
    gh->addWidget(Button("from Growers", "cmd_CopyGPS", 1, 36039));
    g->addWidget(gps, 5, 0, 1, 3);
    v->addStretch(1);
    return page;
}

QWidget* Frm_Forecast::BuildScenariosTab() {
    QWidget* page = nullptr;
    QVBoxLayout* v = Page(page);
    QGridLayout* g = FrameGrid(v, "Scenario", "Frame_Scenario", 36040);
    Row(g, 0, "ID:", 36041, Box("Txt_ScenarioID"));
    g->addWidget(Check("Active", "Chk_Active", -1, 36042), 0, 2);
    Row(g, 1, "&Type:", 36043, Combo("Cmb_Type"));
    Row(g, 2, "&Used:", 36044, Combo("Cmb_Used"));
    // The file box shares its cell with two buttons, so the caption is added by hand: Row would
    // take a single widget, and the buddy has to be the box itself.
    auto* fileRow = new QHBoxLayout;
    auto* file = Combo("Cmb_File", -1, true);
    fileRow->addWidget(file, 1);
    fileRow->addWidget(Button("...", "Cmd_GetFile", -1, 36046, true));
    fileRow->addWidget(Button("edit", "Cmd_EditFile", -1, 36047, true));
    g->addWidget(Caption("&File:", 36045, file), 3, 0);
    g->addLayout(fileRow, 3, 1, 1, 2);
    Row(g, 4, "File date:", 36048, Value("Lbl_FileDate", 1), 2);
    Row(g, 5, "H&eader lines:", 36049, Box("Txt_Headers"));
    g->addWidget(Help("Header lines to skip", 36050), 5, 2);
    Row(g, 6, "&Date column:", 36051, Combo("Cmb_DateColumn"));
    Row(g, 7, "T&ime column:", 36052, Combo("Cmb_TimeColumn"));
    Row(g, 8, "&Value column:", 36053, Combo("Cmb_ValueColumn"));
    Row(g, 9, "F&actor:", 36054, Box("Txt_Factor"));
    g->addWidget(Help("Value in file is multiplied by factor", 36055), 9, 2);
    auto* units = Frame("Units", "Frame_Units", 36056);
    // The group is later found by its name "Opt_Units" and not by the buttons' keys; Connect
    // listens to the group as a whole.
    OptionButtons(this, "Opt_Units", {"mm", "ins"}, 36057, new QHBoxLayout(units));
    g->addWidget(units, 10, 1);
    Row(g, 11, "Day a&ggregate:", 36059, Combo("Cmb_Aggregate"));
    // The indexes of this array are 1, 2, 7 and 9. Connect names each of them, so a further option
    // needs an entry there as well or its clicks go nowhere.
    g->addWidget(Check("Adjust year", "Chk_ScenarioOption", 1, 36060), 12, 1);
    g->addWidget(Help("Adjust year to the current season", 36061), 12, 2);
    g->addWidget(Check("can be edited on schedule", "Chk_ScenarioOption", 2, 36062), 13, 1);
    g->addWidget(Check("Automatic", "Chk_ScenarioOption", 7, 36063), 14, 1);
    g->addWidget(Check("{Spare 9}", "Chk_ScenarioOption", 9, 36064), 15, 1);
    auto* plus = new QHBoxLayout;
    auto* associated = Combo("Cmb_AssociatedLocation");
    plus->addWidget(associated);
    plus->addWidget(Combo("Cmb_AssociatedScenario"));
    g->addWidget(Caption("&Plus:", 36065, associated), 16, 0);
    g->addLayout(plus, 16, 1, 1, 2);
    g->addWidget(Help("Values also used from this scenario", 36066), 17, 1, 1, 2);
    v->addWidget(Help("Total all rainfalls in a day to give just 1 rainfall event per day", 36067));
    v->addWidget(Help("Adjust year to make rainfal this year", 36068));
    v->addStretch(1);
    return page;
}

QWidget* Frm_Forecast::BuildValuesTab() {
    QWidget* page = nullptr;
    QGridLayout* g = FrameGrid(Page(page), "Values", "Frame_Values", 36070, 1, 2);
    // The frame itself is needed below: it becomes the parent of the help that is placed by hand,
    // and its moves and resizes are watched.
    QWidget* frame = g->parentWidget();
    Row(g, 0, "File:", 36071, Value("Lbl_File", 2), 2);
    Row(g, 1, "File date:", 36072, Value("Lbl_FileDate", 2), 2);
    // The events' values stand over the period total: the list's indent
    // follows the total (AlignPeriodTotal).
    Lst_Events = ListBox("Lst_Events");
    // Kept as a member because its left margin is what AlignPeriodTotal changes to move the events
    // list under the total.
    eventsRow_ = new QHBoxLayout;
    eventsRow_->addWidget(Lst_Events);
    g->addWidget(Caption("&Events:", 36073, Lst_Events), 2, 0, Qt::AlignTop);
    g->addLayout(eventsRow_, 2, 1, 1, 2);
    auto* counts = new QVBoxLayout;
    auto* count = new QHBoxLayout;
    count->addWidget(Caption("Count:", 36075));
    count->addWidget(Value("Lbl_Count", 0));
    count->addStretch(1);
    counts->addLayout(count);
    counts->addWidget(Help("total number of events in file", 36076));
    counts->addWidget(Help("Events in the file. Events used in period total are highlighted", 36074));
    counts->addStretch(1);
    // The rows the total's help rises into, over the total's right.
    helpRoom_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    counts->addSpacerItem(helpRoom_);
    eventsRow_->addLayout(counts, 1);

    auto* period = periodRow_ = new QHBoxLayout;
    // Fixed widths: the total, and so the list's indent, stays put when the window widens.
    auto* date = Box("Txt_Date");
    // Measured on a sample date in the box's own font, with 16 pixels added for its edges.
    date->setFixedWidth(date->fontMetrics().horizontalAdvance("30 May 2025") + 16);
    period->addWidget(date);
    period->addWidget(Element(new QLabel("next"), "Label1", 78, 36078));
    auto* days = Box("Txt_Days");
    days->setFixedWidth(60);
    period->addWidget(days);
    period->addWidget(Element(new QLabel("days ="), "Label1", 79, 36079));
    periodAmount_ = Value("Lbl_Amount", 0);
    // Value turns wrapping on; here it must be off, as PlaceAmount reckons the width from the text
    // on a single line.
    periodAmount_->setWordWrap(false);
    periodAmount_->setIndent(kAmountIndent);
    // Qt sends no signal when a widget moves, so the filter reports each move or resize of the
    // total to AlignPeriodTotal.
    periodAmount_->installEventFilter(this);
    period->addWidget(periodAmount_);
    // The help beside the total is placed, not laid out: it moves up over
    // the rows above for a wide total or an explanation.
    periodHelp_ = Help(kPeriodHelpDesign, 36080);
    // Given the frame as parent but added to no layout, so it has no place until AlignPeriodTotal
    // calls setGeometry. That method, PlaceAmount and eventFilter reach the frame through this
    // parent.
    periodHelp_->setParent(frame);
    // The help can lie over the rows above the total, so it paints its own background; without it
    // their contents would show through the text.
    periodHelp_->setAutoFillBackground(true);
    periodHelp_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room on the total's row for the help beside it.
    helpBeside_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // The layout owns the spacer from here on. The member pointer is kept so that PlaceAmount can
    // change its size.
    period->addSpacerItem(helpBeside_);
    period->addStretch(1);
    g->addWidget(Caption("F&rom:", 36077, date), 3, 0);
    g->addLayout(period, 3, 1, 1, 2);
    auto* aggregate = Combo("Cmb_PeriodAggregate");
    // The caption follows the days typed above: room for three digits.
    auto* aggregateCaption = new QtElidedLabel;
    aggregateCaption->setText(ToQt("7 day aggregate:"));
    aggregateCaption->KeepRoomFor(ToQt("999-day aggregate:"));
    // Its column keeps that room too: an ignored width let the box beside
    // it cover the caption's end at the window's least width.
    aggregateCaption->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    g->addWidget(Named(aggregateCaption, "Lbl_PeriodAggregate"), 4, 0);
    g->addWidget(aggregate, 4, 1);
    g->addWidget(Help("Average or Total the values in the 7 day period", 36081), 4, 2);
    Row(g, 5, "Period:", 36082, Value("Lbl_Count", 1));
    g->addWidget(Help("number of events in period", 36083), 5, 2);
    Row(g, 6, "Year offset:", 36084, Value("Lbl_Count", 2));
    g->addWidget(Help("number of years data has been offset", 36085), 6, 2);
    auto* variable = Named(new QLabel("Value in: %FORECASTRAIN%"), "Lbl_Help");
    // This label has no tag to derive an index from, so 21 is given directly.
    SetIndex(variable, 21);
    g->addWidget(variable, 7, 1, 1, 2);
    auto* shown = new QHBoxLayout;
    shown->addWidget(Value("Lbl_Amount", 2));
    shown->addWidget(Value("Lbl_Amount", 3));
    g->addLayout(shown, 8, 1, 1, 2);
    g->addWidget(Check("{extra info}", "Chk_ShowTrace", -1, 36086), 9, 1);
    g->addWidget(Button("Calculate", "cmd_Load", 0, 36087), 9, 2, Qt::AlignRight);
    // Extra height goes to the row of the events list, and the other rows keep theirs.
    g->setRowStretch(2, 1);
    // The help beside the period total: its own index, for the logic.
    periodHelp_->setObjectName("Lbl_Help");
    // Help derived index 80 from tag 36080. It has to be replaced before IndexControls runs,
    // because the key is formed there once and later changes of the property are not seen.
    SetIndex(periodHelp_, 8);
    frame->installEventFilter(this);
    return page;
}

QWidget* Frm_Forecast::BuildDownloadTab() {
    QWidget* page = nullptr;
    QVBoxLayout* v = Page(page);
    QGridLayout* wg = FrameGrid(v, "Download when", "Frame_DownloadWhen", 36090);
    // No layout is given, so the buttons are fetched from the group by their ids, 0 to 2, and each
    // is put in the grid beside its own help.
    QButtonGroup* when = OptionButtons(this, "Opt_DownloadWhen", {"&Manual", "At s&tartup", "As re&quired"}, 36091);
    const char* helps[] = {"All files downloaded here", "All files downloaded at startup",
                           "Each file downloaded as it is used"};
    for (int i = 0; i < 3; ++i) {
        wg->addWidget(when->button(i), i, 0);
        wg->addWidget(Help(helps[i], 36094 + i), i, 1);
    }
    wg->addWidget(Check("Archive files", "Chk_Archive", -1, 36097), 0, 2);
    wg->addWidget(Check("Even if not required", "Chk_DownloadAllways", -1, 36098), 1, 2);
    wg->addWidget(Check("{Test download}", "Chk_TestDownload", -1, 36099), 2, 2);
    // Both download buttons share one handler, which gets 1 from this button and 0 from the one in
    // the frame below.
    wg->addWidget(Button(" Download All", "cmd_DownLoad", 1, 36100), 3, 2);

    QGridLayout* dg = FrameGrid(v, "Download", "Frame4", 36101);
    Row(dg, 0, "Method:", 36102, Combo("Cmb_MethodID"));
    Row(dg, 1, "Server:", 36103, Box("Txt_Server"));
    dg->addWidget(Button("Download", "cmd_DownLoad", 0, 36104), 0, 2);
    dg->addWidget(Value("Lbl_DownloadStatus", 0), 1, 2);
    Row(dg, 2, "File:", 36105, Value("Lbl_File", 3), 2);
    Row(dg, 3, "File date:", 36106, Value("Lbl_FileDate", 3), 2);

    // The status labels over the problem list, placed by the logic.
    statusPane_ = new QWidget;
    statusPane_->setObjectName("Pic_DownloadStatus");
    const char* designs[] = {"download status", "downloaded today", "download problems"};
    for (int i = 1; i <= 3; ++i) {
        auto* label = Element(new QLabel(ToQt(designs[i - 1]), statusPane_), "Lbl_DownloadStatus", i);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Raised);
        label->setAutoFillBackground(true);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip("Click to list these files");
        // A QLabel has no clicked signal, so the event filter turns the release of the mouse
        // button into a click on the label.
        label->installEventFilter(this);
    }
    statusPane_->setMinimumHeight(QFontMetrics(font()).height() + 8);
    v->addWidget(statusPane_);
    Lst_Problems = ListBox("Lst_Problems");
    v->addWidget(Lst_Problems, 1);
    return page;
}

QWidget* Frm_Forecast::BuildMethodsTab() {
    auto* page = new QWidget;
    auto* v = new QHBoxLayout(page);
    QGridLayout* mg = RecordsFrame(v, "Download methods", "Frame10", 36110, 3, "Lst_Methods", 36111, "Lbl_MethodID");
    Row(mg, 2, "Name:", 36112, Value("Lbl_MethodName"));
    Row(mg, 3, "&Key:", 36113, Box("Txt_APIKey"), 2);
    Row(mg, 4, "U&RL:", 36114, Box("Txt_URL"), 2);
    mg->addWidget(Caption("MeteoBlue:", 36115), 5, 0);
    mg->addWidget(Check("Agronomy package", "Chk_MethodOption", 1, 36116), 5, 1, 1, 2);
    Row(mg, 6, "From date:", 36117, Combo("Cmb_DownloadFromDate"), 2);
    // The text box and the sunken label occupy the same cell, row 7 and column 1, so they overlap
    // whenever both are visible; SetVisible decides which one is seen.
    mg->addWidget(Box("txt_DownloadFromDate"), 7, 1);
    mg->addWidget(Value("Lbl_DownloadFromDate"), 7, 1);
    mg->addWidget(Button("save", "Cmd_SaveGSeasonStart", -1, 36118, true), 7, 2);

    auto* right = new QVBoxLayout;
    QGridLayout* ug = RecordsFrame(right, "Scenario Used", "Frame9", 36120, 0, "Lst_Used", 36121, "Lbl_UsedID");
    Row(ug, 2, "Name:", 36122, Box("Txt_Used", 0), 2);
    Row(ug, 3, "Description:", 36123, Box("Txt_Used", 1), 2);
    ug->addWidget(Check("Used Option 1", "Chk_UsedOption", 1, 36124), 4, 1);
    ug->addLayout(Buttons("cmd_DoUsed", {{"new", 1, 36125}, {"delete", 2, 36126}}), 5, 1, 1, 2);

    QGridLayout* tg =
        RecordsFrame(right, "Scenario types", "Frame1", 36130, 0, "Lst_ScenarioTypes", 36131, "Lbl_ScenarioTypeID");
    Row(tg, 2, "Name:", 36132, Box("Txt_ScenarioType", 0, "Typename"), 2);
    Row(tg, 3, "Units:", 36133, Box("Txt_ScenarioType", 1, "mm"), 2);
    Row(tg, 4, "Format:", 36134, Combo("cmb_Format", -1, true), 2);
    auto* style = Combo("Cmb_GraphStyleID");
    style->setToolTip("Select a graph style");
    Row(tg, 5, "Graph style:", 36135, style, 2);
    tg->addWidget(Help("Only used when selected", 36137), 6, 1, 1, 2);
    tg->addLayout(Buttons("cmd_DoType", {{"new", 1, 36138}, {"delete", 2, 36139}}), 7, 1, 1, 2);
    // With the 3 given to the methods frame, the spare width is shared three parts to two.
    v->addLayout(right, 2);
    return page;
}

QWidget* Frm_Forecast::BuildReportTab() {
    QWidget* page = nullptr;
    QVBoxLayout* v = Page(page);
    QGridLayout* ng = FrameGrid(v, "Notification email", "Frame7", 36140);
    auto* row = new QHBoxLayout;
    OptionButtons(this, "Opt_NotificationEmail", {"None", "Always", "If problem"}, 36141, row);
    ng->addLayout(row, 0, 0, 1, 2);
    Row(ng, 1, "To:", 36144, Box("Txt_NotifyEmail"));

    QGridLayout* gg = FrameGrid(v, "Generate test forecast file", "Frame8", 36150);
    Row(gg, 0, "From:", 36151, Box("Txt_StartDate"));
    Row(gg, 1, "Rain:", 36152, Box("Txt_GenerateRain", -1, "9"));
    Row(gg, 2, "Et:", 36153, Box("txt_GenerateET", -1, "3.5"));
    gg->addWidget(Button("Generate", "Cmd_Generate", -1, 36154), 0, 2);
    gg->addWidget(Button("Adjust", "Cmd_AdjustDate", -1, 36155), 1, 2);
    auto* name = Box("Txt_GenerateFilename");
    // The name is filled in by code alone: the box is disabled as well as read-only, so it takes
    // neither typing nor the focus.
    name->setReadOnly(true);
    name->setEnabled(false);
    gg->addWidget(name, 3, 1);
    auto* view = Button("view", "Cmd_ViewGenerateFile", -1, 36156);
    // Cannot be clicked until SetEnabled is called with this name and index -1.
    view->setEnabled(false);
    gg->addWidget(view, 3, 2);

    QGridLayout* rg = FrameGrid(v, "Report", "Frame6", 36160);
    // The box is editable, so a delimiter that is not in the list can be typed. The entries are
    // plain display texts, "{TAB}" among them.
    auto* delimiter = Combo("Cmb_Delimiter", -1, true);
    for (const char* d : {",", "{TAB}", ";", "~"}) delimiter->addItem(ToQt(d));
    Row(rg, 0, "Delimiter:", 36161, delimiter);
    rg->addWidget(Button("Report", "Cmd_DoReport", -1, 36162), 0, 2);
    Row(rg, 1, "Output:", 36163, Value("Lbl_ForecastsFilename", 1));
    rg->addWidget(Button("view", "Cmd_EditReport", -1, 36164), 1, 2);
    v->addStretch(1);
    return page;
}

QWidget* Frm_Forecast::BuildFilesTab() {
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    auto* automatic = Frame("Automatic file name", "Frame_Automaticfilename", 36170);
    auto* ag = new QHBoxLayout(automatic);
    ag->addWidget(Check("Method", "Chk_GlobalOption", 1, 36171));
    ag->addWidget(Check("Date", "Chk_GlobalOption", 2, 36172));
    ag->addWidget(Value("Lbl_AutomaticFilename", -1, "Location_Metod&DDYY.csv"), 1);
    g->addWidget(automatic, 0, 0, 1, 3);
    Row(g, 1, "Forecasts file:", 36173, Value("Lbl_ForecastsFilename", 0));
    g->addWidget(Button("...", "Cmd_GetConfigureFile", -1, 36174, true), 1, 2);
    Row(g, 2, "Download folder:", 36175, Value("Lbl_SharedPath", -1, "shared\\"));
    Row(g, 3, "Archive folders:", 36176, Combo("Cmb_ArchiveFolders"));
    Row(g, 4, "Archive files:", 36177, ListBox("Lst_ArchiveFiles"));
    g->addWidget(Check("Log downloads", "Chk_LogDownloads", -1, 36178), 5, 1);
    g->addWidget(Button("view", "Cmd_ViewLog", -1, 36179, true), 5, 2);
    g->addWidget(Check("Save response", "Chk_SaveResponse", -1, 36180), 6, 1);
    g->addWidget(Help("Save raw response for checking", 36181), 7, 1, 1, 2);
    // Spare width goes to the fields and spare height to row 4, the list of archive files.
    g->setColumnStretch(1, 1);
    g->setRowStretch(4, 1);
    return page;
}

QWidget* Frm_Forecast::BuildSchedulingTab() {
    QWidget* page = nullptr;
    QVBoxLayout* v = Page(page);
    QGridLayout* g = FrameGrid(v, "Which scenario to use for scheduling...", "Frame11", 36190);
    QButtonGroup* which =
        OptionButtons(this, "Opt_UseWhichLocation", {"Each location", "One location for all sites:"}, 36191);
    // The two radio buttons are laid out apart, each directly above the boxes it governs, but they
    // remain one group and so exclude each other.
    g->addWidget(which->button(0), 0, 0);
    Row(g, 1, "Use:", 36193, Combo("Cmb_Use", 0));
    g->addWidget(which->button(1), 2, 0);
    g->addWidget(Combo("Cmb_UseLocationID"), 2, 1);
    Row(g, 3, "Use:", 36194, Combo("Cmb_Use", 1));
    g->addWidget(Help("Allows scheduling to use other scenarios ", 36195), 4, 0, 1, 2);
    v->addStretch(1);
    return page;
}

// Fills the maps from which each later lookup is answered. It runs once, after Build, so a widget
// added, renamed or given a new index afterwards is not found under its new key.
void Frm_Forecast::IndexControls() {
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // Leaves out unnamed widgets and those Qt makes for its own use, such as the viewport
        // inside a list, whose names begin with "qt_".
        if (name.isEmpty() || name.startsWith("qt_")) continue;
        const QVariant index = w->property("Index");
        // A widget without the Index property is filed under -1. emplace does not overwrite, so of
        // two widgets with the same name and index the first one found stays.
        controls_.emplace(Key(name.toStdString(), index.isValid() ? index.toInt() : -1), w);
    }
    // Groups are filed by name alone, without an index, as an index passed along with a group's
    // name means one of its buttons.
    for (QButtonGroup* g : findChildren<QButtonGroup*>()) groups_[g->objectName().toStdString()] = g;
}

// Returns null for an unknown key. Callers choose what follows: Text, List and CheckBox raise an
// error, while SetEnabled and SetVisible do nothing.
QWidget* Frm_Forecast::Control(std::string_view name, int index) const {
    const auto it = controls_.find(Key(name, index));
    return it == controls_.end() ? nullptr : it->second;
}

QButtonGroup* Frm_Forecast::Group(std::string_view name) const {
    const auto it = groups_.find(name);
    return it == groups_.end() ? nullptr : it->second;
}

// ------------------------------------------------------- IForecastView

ITextControl& Frm_Forecast::Text(std::string_view name, int index) {
    const std::string key = Key(name, index);
    // The wrapper is made on the first request and kept, so repeated calls return the same object
    // and the reference stays valid as long as the window does.
    auto& slot = texts_[key];
    if (!slot) {
        QWidget* w = Control(name, index);
        if (w == nullptr) Raise(ErrNoSuchProperty, "No control " + key);
        // A button's text is its caption, hence the wrapper of its own; any other widget is left
        // to QtTextControl.
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            slot = std::make_unique<ButtonCaption>(button);
        } else {
            slot = std::make_unique<QtTextControl>(w);
        }
    }
    return *slot;
}

IListControl& Frm_Forecast::List(std::string_view name, int index) {
    const std::string key = Key(name, index);
    auto& slot = lists_[key];
    if (!slot) {
        QWidget* w = Control(name, index);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            slot = std::make_unique<QtComboBox>(combo);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            // The problem list alone needs to change its background, so it is recognised by its
            // pointer and gets the wrapper that can do so.
            if (list == Lst_Problems) {
                slot = std::make_unique<ColouredListBox>(list);
            } else {
                slot = std::make_unique<QtListBox>(list);
            }
        } else {
            Raise(ErrNoSuchProperty, "No list " + key);
        }
    }
    return *slot;
}

QAbstractButton& Frm_Forecast::CheckBox(std::string_view name, int index) const {
    // Casts to the common base of all buttons, so radio buttons and push buttons are accepted here
    // as well as check boxes.
    auto* box = qobject_cast<QAbstractButton*>(Control(name, index));
    if (box == nullptr) Raise(ErrNoSuchProperty, "No check box " + Key(name, index));
    return *box;
}

QButtonGroup& Frm_Forecast::OptionGroup(std::string_view name) const {
    QButtonGroup* group = Group(name);
    if (group == nullptr) Raise(ErrNoSuchProperty, "No option group " + std::string(name));
    return *group;
}

bool Frm_Forecast::Checked(std::string_view name, int index) { return CheckBox(name, index).isChecked(); }

// setChecked from code does not emit clicked, the signal Connect listens to, so a value set by the
// logic does not come back to it as an act of the user.
void Frm_Forecast::SetChecked(std::string_view name, int index, bool on) { CheckBox(name, index).setChecked(on); }

// Gives the id of the chosen button, or -1 when none in the group is checked.
int Frm_Forecast::Option(std::string_view name) { return OptionGroup(name).checkedId(); }

void Frm_Forecast::SetOption(std::string_view name, int index) {
    // An id without a button is ignored, whereas an unknown group name raises an error in
    // OptionGroup.
    if (QAbstractButton* button = OptionGroup(name).button(index)) button->setChecked(true);
}

void Frm_Forecast::SetEnabled(std::string_view name, int index, bool on) {
    // Groups are tried first. For a group's name the index picks one button, and the method ends
    // there even if the group has no such button.
    if (QButtonGroup* group = Group(name)) {
        if (QAbstractButton* button = group->button(index)) button->setEnabled(on);
        return;
    }
    if (QWidget* w = Control(name, index)) w->setEnabled(on);
}

void Frm_Forecast::SetVisible(std::string_view name, int index, bool on) {
    if (QWidget* w = Control(name, index)) w->setVisible(on);
}

int Frm_Forecast::Tab() { return SSTab1->currentIndex(); }

void Frm_Forecast::SetTab(int tab) { SSTab1->setCurrentIndex(tab); }

// The status labels start flush with the list below them, so positions are counted from 0.
int Frm_Forecast::ProblemsLeft() { return 0; }

int Frm_Forecast::ProblemsWidth() {
    // Before the first layout the list has no width of its own yet.
    const int pixels = Lst_Problems->isVisible() ? Lst_Problems->width() : SSTab1->width() - 24;
    return static_cast<int>(std::lround(pixels * TwipsPerPixelX()));
}

void Frm_Forecast::PlaceStatusLabel(int index, int left, int width) {
    // Kept in twips, as the logic gives them, so that PlaceStatusLabels can repeat the conversion
    // whenever the pane's height changes. The labels are numbered 1 to 3, and slot 0 is not read.
    statusPlaces_[index][0] = left;
    statusPlaces_[index][1] = width;
    PlaceStatusLabels();
}

void Frm_Forecast::PlaceStatusLabels() {
    const double tpp = TwipsPerPixelX();
    // Until it has been laid out the pane may have no useful height, and a value of 4 or less is
    // taken as that sign; the least height serves instead.
    const int height = statusPane_->height() > 4 ? statusPane_->height() : statusPane_->minimumHeight();
    for (int i = 1; i <= 3; ++i) {
        if (QWidget* label = Control("Lbl_DownloadStatus", i)) {
            // Positions and widths are divided by the twips per pixel: a label at 3000 twips
            // starts at pixel 200 when a pixel is 15 twips.
            label->setGeometry(static_cast<int>(std::lround(statusPlaces_[i][0] / tpp)), 0,
                               static_cast<int>(std::lround(statusPlaces_[i][1] / tpp)), height);
        }
    }
}

// Reserves space for the total and its help in the layout, then has AlignPeriodTotal put the help
// there. The place is remembered because later moves and resizes align again without a new one
// from the logic.
void Frm_Forecast::PlaceAmount(const PeriodTotalPlace& place) {
    periodPlace_ = place;
    // The Part's width, or the text's when the font needs more.
    const QFontMetrics metrics(periodAmount_->font());
    // The inset counts twice, once for each side, so the text is not cut at the right edge.
    const int needed = metrics.horizontalAdvance(periodAmount_->text()) + 2 * AmountTextInset(*periodAmount_);
    const int width = std::max(static_cast<int>(std::lround(place.amountWidth / TwipsPerPixelX())), needed);
    // Covers the total on the Values page and its repeat at the foot of the window; elements 2 and
    // 3 keep their own widths.
    for (int i = 0; i <= 1; ++i) {
        if (QWidget* amount = Control("Lbl_Amount", i)) amount->setFixedWidth(width);
    }
    // Room for the help: on the total's row beyond where a plain total ends,
    // unless it is raised; above the total, as wide as its longest line and
    // as high as it ever goes.
    const QFontMetrics helpMetrics(periodHelp_->font());
    int helpWidth = WidestPeriodHelp(helpMetrics);
    // The help can hold several lines, and its longest one counts. A text wider than the reckoned
    // sample dates and phrases therefore still gets room.
    for (const QString& line : periodHelp_->text().split(QLatin1Char('\n'))) {
        helpWidth = std::max(helpWidth, helpMetrics.horizontalAdvance(line.trimmed()));
    }
    helpWidth += 2 * kHelpGap;
    periodHelpWidth_ = helpWidth;
    // A negative helpTop means the help is raised above the total's row. It then starts where a
    // plain total and the list's edge end; otherwise it starts at the right of the actual total.
    const int beside = place.helpTop < 0 ? PlainTotalWidth() + EventsBeside() : width;
    // The total already takes its own width in the row, so the spacer holds only what reaches
    // beyond it. Raised, with a plain total of 80, an edge of 20, a help of 120 and a total of 150
    // pixels, that is 80 + 20 + 120 - 150 = 70; beside the total it is the help's full 120.
    helpBeside_->changeSize(std::max(0, beside + helpWidth - width), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // Taken from the arrangement with both flags set and not from the current place, so the room
    // above stays the same when the help rises or falls. helpTop is negative there, hence the
    // minus sign.
    const int above = static_cast<int>(std::lround(-PlacePeriodTotal(true, true).helpTop * PeriodRowScale()));
    helpRoom_->changeSize(helpWidth, above, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A spacer's new size is not noticed by the layout until the layout is invalidated.
    periodHelp_->parentWidget()->layout()->invalidate();
    AlignPeriodTotal();
}

// The distance from the label's outer left edge to its text, made up of the frame and the indent.
// The events list is lined up with this point and not with the label's edge.
int Frm_Forecast::AmountTextInset(const QLabel& amount) { return amount.contentsRect().left() + amount.indent(); }

double Frm_Forecast::PeriodRowScale() const {
    // A row of the Part is 255 twips, or the font's line when that is taller.
    constexpr int kRowTwips = 255;
    const int row =
        std::max(static_cast<int>(std::lround(kRowTwips / TwipsPerPixelY())), periodHelp_->fontMetrics().lineSpacing());
    // The result is pixels per twip for heights in this row. With 15 twips to the pixel and a font
    // line of 20 pixels, the row is 20 instead of 17, and a helpTop of -510 twips rises 40 pixels.
    return row / static_cast<double>(kRowTwips);
}

int Frm_Forecast::EventsBeside() const {
    // The values end inside the list, clear of its frame and of the bar a
    // long file shows: room kept for the bar, so the width stays put.
    return Lst_Events->frameWidth() +
           Lst_Events->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Lst_Events->verticalScrollBar());
}

// Brings the events list and the help into line with wherever the layout has put the total. It can
// be called repeatedly, and is: after PlaceAmount, on showing, and after each move or resize of
// the total or its frame.
void Frm_Forecast::AlignPeriodTotal() {
    if (periodAmount_ == nullptr || periodHelp_ == nullptr) return;
    const int narrow = PlainTotalWidth();
    // The events list's first tab stop over the total's text, the list
    // ending where a plain total ends.
    const int stop = ListFirstTabStopX(*Lst_Events);
    // A negative stop leaves the list's width and indent as they are, but the help is still
    // placed.
    if (stop >= 0) {
        const int inset = AmountTextInset(*periodAmount_);
        Lst_Events->setFixedWidth(
            std::max(stop + narrow - inset + EventsBeside(), Lst_Events->minimumSizeHint().width()));
        // Both rows start at the same column; the total's row is laid out already.
        const int columnLeft = periodRow_->geometry().left();
        // Moves the list so that its tab stop falls on the total's text. With the total at 200, an
        // inset of 5, a stop at 90 and the column at 70, the indent is 45: the list starts at 115
        // and its stop is at 205, where the text begins.
        const int indent = std::max(0, periodAmount_->x() + inset - stop - columnLeft);
        // New margins cause a new layout, which can move the total and lead back here through the
        // event filter. Setting them only when they differ lets that come to rest.
        if (indent != eventsRow_->contentsMargins().left()) eventsRow_->setContentsMargins(indent, 0, 0, 0);
    }

    // The help: beside the total, or over it from where a plain total ends.
    const double row = PeriodRowScale();
    const bool raised = periodPlace_.helpTop < 0;
    // A raised help starts at the end of a plain total, so it may lie above the right part of a
    // wider one; an unraised help starts after the whole total.
    const int left = periodAmount_->x() + (raised ? narrow + EventsBeside() : periodAmount_->width()) + kHelpGap;
    const int top = periodAmount_->y() + static_cast<int>(std::lround(periodPlace_.helpTop * row));
    const int height = static_cast<int>(std::lround(periodPlace_.helpHeight * row));
    const QWidget* frame = periodHelp_->parentWidget();
    const int right = frame->contentsRect().right() - frame->layout()->contentsMargins().right();
    // The help keeps its full width while the frame has room, shrinks to what is left when it has
    // not, and never gets a negative width.
    periodHelp_->setGeometry(left, top, std::clamp(right - left, 0, periodHelpWidth_), height);
    // Puts the help in front of its siblings, since widgets it overlaps could otherwise cover it.
    periodHelp_->raise();
}

IPictureBox* Frm_Forecast::StatusPicture() { return Pic_Status; }

// Waiting input is delivered too, so a handler of the logic can run inside the very call that
// pumps the events.
void Frm_Forecast::PumpEvents() { QApplication::processEvents(); }

// Closes the dialog but keeps it loaded. It calls QDialog::done directly, so the logic's
// QueryUnload is not asked, and exec returns Accepted, which tells ShowForecastWindow not to
// delete the window. closing_ keeps this class's done from asking either, should closing lead
// there.
void Frm_Forecast::Hide() {
    closing_ = true;
    WindowSaveState(this, kPlaceSection);
    QDialog::done(QDialog::Accepted);
    closing_ = false;
    // Cleared so that the next opening of the same window activates the logic again.
    activated_ = false;
}

// ---------------------------------------------------------------- life

void Frm_Forecast::Activate() {
    // Set before the logic runs, so a show event that arrives meanwhile does not activate it a
    // second time.
    activated_ = true;
    logic_->Activate();
}

void Frm_Forecast::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event also comes when a minimised window is restored; the flag limits activation to
    // once per opening.
    if (!activated_) Activate();
    // A page never shown counts its controls as hidden, and the values'
    // indent under the total is set once they are laid out: the window took
    // the values' width only when the user turned to them. Shown and hidden
    // here, before anything is painted, the window opens at that width.
    if (QWidget* values = SSTab1->widget(TabValues); values != nullptr && !values->isVisible()) {
        values->setVisible(true);
        values->setVisible(false);
        // The passing show has laid the page out, so the total's position is real now and the list
        // and the help can be set by it.
        AlignPeriodTotal();
    }
}

void Frm_Forecast::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Shown labels share the list's new width, in their order.
    if (statusPane_ == nullptr || Lst_Problems == nullptr) return;
    int shown = 0;
    for (int i = 1; i <= 3; ++i) {
        // Asks isHidden and not isVisible: a label on a page that is not in front is invisible
        // without having been hidden, and it still has to be counted.
        if (QWidget* label = Control("Lbl_DownloadStatus", i); label && !label->isHidden()) ++shown;
    }
    if (shown == 0) return;
    // Equal shares in whole twips: a list of 6000 twips with two labels shown gives each 3000, at
    // 0 and 3000. The early return above keeps the divisor from being zero.
    const int width = ProblemsWidth() / shown;
    int x = ProblemsLeft();
    for (int i = 1; i <= 3; ++i) {
        QWidget* label = Control("Lbl_DownloadStatus", i);
        if (label == nullptr || label->isHidden()) continue;
        statusPlaces_[i][0] = x;
        statusPlaces_[i][1] = width;
        x += width;
    }
    PlaceStatusLabels();
}

// Escape and the cross in the title bar arrive here, so both pass through done and its question to
// the logic.
void Frm_Forecast::reject() { done(QDialog::Rejected); }

void Frm_Forecast::done(int result) {
    // When the logic refuses, nothing is saved and the dialog stays open. The result passed on
    // matters later: Rejected makes ShowForecastWindow delete the window.
    if (!closing_ && !logic_->QueryUnload()) return;
    WindowSaveState(this, kPlaceSection);
    activated_ = false;
    QDialog::done(result);
}

// Serves two sets of watched widgets: the total and its frame for alignment, and the status labels
// and entry boxes for clicks and focus. Apart from a click on a label, events are passed on after
// they are noted, so the widgets still react to them.
bool Frm_Forecast::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr) return QDialog::eventFilter(watched, event);
    // The total or its frame moved or changed size: the list and the help follow.
    if (periodHelp_ != nullptr && (w == periodAmount_ || w == periodHelp_->parentWidget()) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        AlignPeriodTotal();
        return QDialog::eventFilter(watched, event);
    }
    const std::string name = w->objectName().toStdString();
    if (event->type() == QEvent::MouseButtonRelease && name == "Lbl_DownloadStatus") {
        // The label's index, 1 to 3, tells the logic which files to list. Returning true ends the
        // event here.
        logic_->Lbl_DownloadStatus_Click(w->property("Index").toInt());
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        // An editable combo box takes the focus on behalf of its inner line edit, so watching
        // Cmb_File itself is enough.
        if (name == "Txt_Latitude" || name == "Txt_Longitude" || name == "Cmb_File") logic_->Coordinate_GotFocus();
    } else if (event->type() == QEvent::FocusOut) {
        // Another program, the window's closing or a pop-up in front is no
        // leaving of the box: it is checked when the focus moves on within
        // the window, or by Save.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
        // A box is checked when it is left and not at each key, since a half-typed value could
        // fail. Date and days share one check, as together they describe the period, and leaving
        // the scenario ID saves directly.
        Frm_ForecastLogic& l = *logic_;
        if (name == "Txt_Latitude")
            l.Txt_Latitude_LostFocus();
        else if (name == "Txt_Longitude")
            l.Txt_Longitude_LostFocus();
        else if (name == "Txt_LocationID")
            l.Txt_LocationID_LostFocus();
        else if (name == "Txt_LocationName")
            l.Txt_LocationName_LostFocus();
        else if (name == "Txt_Date" || name == "Txt_Days")
            l.Txt_Period_LostFocus();
        else if (name == "Txt_Factor")
            l.Txt_Factor_LostFocus();
        else if (name == "Txt_Headers")
            l.Txt_Headers_LostFocus();
        else if (name == "Txt_Server")
            l.Txt_Server_LostFocus();
        else if (name == "Txt_ScenarioID")
            l.SaveOnEdit();
        else if (name == "Cmb_File")
            l.Cmb_File_LostFocus();
    }
    // The widget must still see its own focus events, for instance to stop drawing the cursor.
    return QDialog::eventFilter(watched, event);
}

void Frm_Forecast::Connect() {
    using L = Frm_ForecastLogic;
    // A plain pointer suffices for the lambdas, because the logic belongs to this dialog and the
    // connections have the dialog as their context.
    L* l = logic_.get();
    // What the user's act on each control runs: choosing a list row or a
    // drop-down entry, typing in a box, clicking a box or a button.
    const struct {
        const char* name;
        int index;
        void (L::*handler)();
    } events[] = {{"Lst_Locations", -1, &L::Lst_Locations_Click},
                  {"Lst_Scenarios", -1, &L::Lst_Scenarios_Click},
                  {"Lst_ScenarioTypes", -1, &L::Lst_ScenarioTypes_Click},
                  {"Lst_Used", -1, &L::Lst_Used_Click},
                  {"Lst_Methods", -1, &L::Lst_Methods_Click},
                  {"Cmb_Type", -1, &L::Cmb_TypeOrUsed_Click},
                  {"Cmb_Used", -1, &L::Cmb_TypeOrUsed_Click},
                  {"Cmb_DateColumn", -1, &L::Cmb_ColumnOrPeriod_Click},
                  {"Cmb_TimeColumn", -1, &L::Cmb_ColumnOrPeriod_Click},
                  {"Cmb_PeriodAggregate", -1, &L::Cmb_ColumnOrPeriod_Click},
                  {"Cmb_Aggregate", -1, &L::Cmb_Aggregate_Click},
                  {"Cmb_ValueColumn", -1, &L::Cmb_ValueColumn_Click},
                  {"Cmb_AssociatedScenario", -1, &L::Cmb_AssociatedScenario_Click},
                  {"Cmb_AssociatedLocation", -1, &L::Cmb_AssociatedLocation_Click},
                  {"Cmb_MethodID", -1, &L::Cmb_MethodID_Click},
                  {"cmb_Format", -1, &L::TypeFormatOrStyle_Click},
                  {"Cmb_GraphStyleID", -1, &L::TypeFormatOrStyle_Click},
                  {"Cmb_DownloadFromDate", -1, &L::Cmb_DownloadFromDate_Click},
                  {"Cmb_ArchiveFolders", -1, &L::Cmb_ArchiveFolders_Click},
                  {"Cmb_UseLocationID", -1, &L::SchedulingChoice_Click},
                  {"Cmb_Use", 0, &L::SchedulingChoice_Click},
                  {"Cmb_Use", 1, &L::SchedulingChoice_Click},
                  {"Cmb_File", -1, &L::Cmb_File_Change},
                  {"Txt_LocationName", -1, &L::Txt_LocationName_Change},
                  {"Txt_URL", -1, &L::Txt_URL_Change},
                  {"Txt_APIKey", -1, &L::Txt_APIKey_Change},
                  {"Chk_LocationActive", -1, &L::SaveOnEdit},
                  {"Chk_Active", -1, &L::SaveOnEdit},
                  {"Chk_ScenarioOption", 1, &L::Chk_ScenarioOption_Click},
                  {"Chk_ScenarioOption", 2, &L::Chk_ScenarioOption_Click},
                  {"Chk_ScenarioOption", 7, &L::Chk_ScenarioOption_Click},
                  {"Chk_ScenarioOption", 9, &L::Chk_ScenarioOption_Click},
                  {"Chk_MethodOption", 1, &L::Chk_MethodOption_Click},
                  {"Chk_UsedOption", 1, &L::Chk_UsedOption_Click},
                  {"Chk_GlobalOption", 1, &L::Chk_GlobalOption_Click},
                  {"Chk_GlobalOption", 2, &L::Chk_GlobalOption_Click},
                  {"Chk_ShowTrace", -1, &L::Chk_ShowTrace_Click},
                  {"Chk_DownloadAllways", -1, &L::Chk_DownloadAllways_Click},
                  {"Cmd_SaveGSeasonStart", -1, &L::Cmd_SaveGSeasonStart_Click},
                  {"Cmd_ViewLog", -1, &L::Cmd_ViewLog_Click},
                  {"Cmd_DoReport", -1, &L::Cmd_DoReport_Click},
                  {"Cmd_EditReport", -1, &L::Cmd_EditReport_Click},
                  {"Cmd_Generate", -1, &L::Cmd_Generate_Click},
                  {"Cmd_AdjustDate", -1, &L::Cmd_AdjustDate_Click},
                  {"Cmd_ViewGenerateFile", -1, &L::Cmd_ViewGenerateFile_Click},
                  {"Cmd_GetFile", -1, &L::Cmd_GetFile_Click},
                  {"Cmd_EditFile", -1, &L::Cmd_EditFile_Click},
                  {"Cmd_GetConfigureFile", -1, &L::Cmd_GetConfigureFile_Click},
                  {"Cmd_Save", -1, &L::Cmd_Save_Click},
                  {"cmd_Close", -1, &L::cmd_Close_Click},
                  {"cmd_Help", -1, &L::cmd_Help_Click}};
    // The handler is copied into the lambda, since the table is gone when Connect returns. A name
    // or index that IndexControls did not file gives null, and ConnectUserAct raises an error for
    // it, so a misspelt entry shows as soon as the window is made.
    for (const auto& e : events) ConnectUserAct(Control(e.name, e.index), [l, h = e.handler] { (l->*h)(); });
    // The arrays whose handler takes the element's index.
    const struct {
        const char* name;
        std::vector<int> indexes;
        void (L::*handler)(int);
    } arrays[] = {{"cmd_DoLocation", {1, 2, 3, 4, 5}, &L::cmd_DoLocation_Click},
                  {"cmd_DoScenario", {1, 2, 3, 4}, &L::cmd_DoScenario_Click},
                  {"cmd_DoType", {1, 2}, &L::cmd_DoType_Click},
                  {"cmd_DoUsed", {1, 2}, &L::cmd_DoUsed_Click},
                  {"cmd_CopyGPS", {0, 1}, &L::cmd_CopyGPS_Click},
                  {"cmd_DownLoad", {0, 1}, &L::cmd_DownLoad_Click},
                  {"cmd_Load", {0}, &L::cmd_Load_Click},
                  {"Txt_ScenarioType", {0, 1}, &L::Txt_ScenarioType_Change},
                  {"Txt_Used", {0, 1}, &L::Txt_Used_Change}};
    for (const auto& a : arrays) {
        // The element's index is captured by value, so each button or box of an array reports its
        // own number to the shared handler.
        for (int i : a.indexes) ConnectUserAct(Control(a.name, i), [l, h = a.handler, i] { (l->*h)(i); });
    }
    // itemClicked also fires on the row that is already current, and it stays silent while code
    // fills the list. Moving by keyboard gives no click, hence the second connection.
    connect(Lst_Problems, &QListWidget::itemClicked, this, [l](QListWidgetItem*) { l->Lst_Problems_Click(); });
    OnCurrentMovedByKey(Lst_Problems, [l] { l->Lst_Problems_Click(); });
    // Typing in the editable drop-downs.
    ConnectUserAct(qobject_cast<QComboBox*>(Control("Cmb_File"))->lineEdit(), [l] { l->Cmb_File_Change(); });
    // Choosing an entry is reported by the combo box, but typing is not, so its line edit is
    // connected as well. The line edit exists because both boxes are built as editable.
    ConnectUserAct(qobject_cast<QComboBox*>(Control("cmb_Format"))->lineEdit(), [l] { l->TypeFormatOrStyle_Click(); });
    // idClicked comes from the user's click alone; SetOption does not set it off.
    connect(Group("Opt_Units"), &QButtonGroup::idClicked, this, [l](int) { l->Opt_Units_Click(); });
    connect(Group("Opt_UseWhichLocation"), &QButtonGroup::idClicked, this, [l](int) { l->SchedulingChoice_Click(); });

    // Leaving a box: the event filter.
    for (const char* name : {"Txt_Latitude", "Txt_Longitude", "Txt_LocationID", "Txt_LocationName", "Txt_Date",
                             "Txt_Days", "Txt_Factor", "Txt_Headers", "Txt_Server", "Txt_ScenarioID", "Cmb_File"}) {
        // These are the names eventFilter compares on a change of focus. A box needs both, its
        // name here and a branch there.
        Control(name)->installEventFilter(this);
    }
}

// Picks, for each kind of control, the signal that stands for an act of the user, and raises an
// error for null or any other kind.
void Frm_Forecast::ConnectUserAct(QWidget* control, const std::function<void()>& handler) {
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        // Unlike the signals chosen below, this one also fires when code changes the current row,
        // so selecting a row from the logic runs the row's handler as well.
        connect(list, &QListWidget::currentRowChanged, this, handler);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // activated reports the user's choice, even of the entry already shown, and not a change
        // of index made by code.
        connect(combo, &QComboBox::activated, this, handler);
    } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
        // textEdited is sent for typing and not for setText, so filling a box does not count as an
        // edit.
        connect(box, &QLineEdit::textEdited, this, handler);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::clicked, this, handler);
    } else {
        Raise(ErrNoSuchProperty, "No control for an event");
    }
}

// ------------------------------------------------------- registration

void ShowForecastWindow(QWidget* parent, long locationID) {
    // Held as a reference to the QPointer itself, so that after exec it shows whether the window
    // was deleted in the meantime.
    QPointer<Frm_Forecast>& window = TheWindow();
    // "Close" hides the window and it stays loaded; a closed one is made anew.
    if (!window) window = new Frm_Forecast(parent ? parent : Owner().data());
    // Set before exec, which does not return until the dialog closes. A window still loaded from
    // an earlier opening gets the new location in the same way, but keeps its first parent.
    window->Logic().EditLocation(static_cast<std::int32_t>(locationID));
    const int result = window->exec();
    // Hide ends with Accepted and keeps the window for the next call; closing by Escape or the
    // cross ends with Rejected and deletes it. The second test covers a window already deleted
    // while exec was running.
    if (result == QDialog::Rejected && window) delete window.data();
}

void RegisterForecastWindow(QWidget* owner) {
    Owner() = owner;
    // The owner is looked up at each opening and not captured, so the opener gets null, and no
    // dangling pointer, once the owner is gone.
    ForecastWindowOpener() = [](long location) { ShowForecastWindow(Owner().data(), location); };
}

void UnregisterForecastWindow() {
    // The opener is emptied first, so that nothing can open the window again while it is being
    // deleted. Deleting is harmless when no window is loaded, as the pointer is then null.
    ForecastWindowOpener() = nullptr;
    delete TheWindow().data();
    Owner() = nullptr;
}

}  // namespace terva
