/*
 * Builds the graph style editor and keeps its Qt controls in step with logic_, which holds the
 * values as StyleControls and the styles as a list of tree nodes. A user's change goes through
 * Edited, which copies the controls into logic_ and reports it; logic_ answers through the
 * callbacks set in WireLogic, which lead to ShowControls, ShowTree and PlotExampleNow. While the
 * window writes to its own controls syncing_ is set, so that handlers do not take this for user
 * input. The example picture sends its mouse events to example_. Hiding keeps the window for
 * reuse, closing it deletes it.
 */
#include "draw/ui/frm_graph_style.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

#include "base/vb/rgb_colours.h"
#include "draw/ui/frm_auto_colours.h"
#include "draw/ui/qt_surfaces.h"
#include "graphs/ui/graph_window_port.h"
#include "options/system_options.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/units/colours.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kGraphStylePlace = "GraphStyle";

// The command buttons count on from this number: cmd_Doit(i) has kFormTag + 1 + i, so "&Cancel" is
// 27002 and "Stack", index 5, is 27007. The file buttons, the default buttons and the colour
// pickers follow up to kFormTag + 13.
constexpr int kFormTag = 27001;
// The window's own block is full: its tabs, frames, options and labels take
// theirs from a block of their own. The tabs are the IDs after the tab
// control's.
constexpr int kTabsTag = 27300;
// The eight tabs take 27301 to 27308, directly below this number, so a ninth tab would run into
// the name label's ID.
constexpr int kNameLabel = 27309;
constexpr int kLabelLabel = 27310;
constexpr int kZeroPointCheck = 27311;
constexpr int kLineStyleFrame = 27312;
// An option group's constant is only its first ID, and the gap to the next constant is the room
// for its buttons. The seven line styles use 27313 to 27319 and the width label starts at 27320,
// so an added option needs the block renumbered.
constexpr int kLineStyleOptions = 27313;
constexpr int kWidthLabel = 27320;
constexpr int kShadeFrame = 27321;
constexpr int kShadeOptions = 27322;
constexpr int kTargetOnTopCheck = 27326;
// First of five IDs, one for each shade row from top to bottom; kLimitChecks likewise stands for
// the five limit boxes, 27332 to 27336.
constexpr int kShadeRowLabels = 27327;
constexpr int kLimitChecks = 27332;
constexpr int kGoToStyleButton = 27337;
constexpr int kDeltaTimeCheck = 27338;
constexpr int kPdwuCheck = 27339;
constexpr int kPlotAsFrame = 27340;
constexpr int kPlotAsOptions = 27341;
constexpr int kSymbolFrame = 27344;
constexpr int kSymbolOptions = 27345;
constexpr int kFilledCheck = 27352;
constexpr int kSizeLabel = 27353;
constexpr int kWhichAxisFrame = 27354;
constexpr int kAxisOptions = 27355;
constexpr int kDetailsButton = 27360;
constexpr int kMaximumLabel = 27361;
constexpr int kMinimumLabel = 27362;
constexpr int kAxisTitleLabel = 27363;
constexpr int kNumericFormatLabel = 27364;
constexpr int kPositionTopLabel = 27365;
constexpr int kPositionBottomLabel = 27366;
constexpr int kHideAxisCheck = 27367;
constexpr int kMarkToAxisCheck = 27368;
constexpr int kAutomaticCheck = 27369;
constexpr int kFillStyleFrame = 27370;
constexpr int kFillStyleOptions = 27371;
constexpr int kRestoreFrame = 27379;
constexpr int kColourLabel = 27380;
constexpr int kFillLabel = 27381;
constexpr int kTypeLabel = 27382;
// chk_Plot(3) on the Symbols tab reads as chk_Plot(4) on the Lines tab.
constexpr int kPlotCheck = 27031;

// Hands the same pointer back, so a label or frame can be created, tagged and added to a layout in
// one expression.
template <class W>
W* Tagged(W* widget, int tag) {
    SetTag(widget, tag);
    return widget;
}

// The QPointer turns null by itself when the window is destroyed, for instance along with its
// parent, so a caller can test it without a dangling pointer.
QPointer<Frm_GraphStyle>& Loaded() {
    static QPointer<Frm_GraphStyle> window;
    return window;
}

// Colours are numbers with red in the low byte, then green, then blue: 0x0000FF is red and
// 0xFF0000 blue. Rgb is the inverse, apart from any alpha, which it drops.
QColor Colour(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
std::int32_t Rgb(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// With hideText the text takes the background's own colour, so the label still holds its number as
// text while only the colour is seen. The fill has to be switched on, since a child widget does
// not paint its palette background by default.
void PaintLabel(QLabel* label, std::int32_t rgb, bool hideText) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Colour(rgb));
    if (hideText) palette.setColor(QPalette::WindowText, Colour(rgb));
    label->setAutoFillBackground(true);
    label->setPalette(palette);
}

// Each entry carries its number as item data, and the choice is later found by that number, not by
// position. After a refill Qt makes the first entry current, so the wanted one must be chosen
// again with ChooseData.
void FillCombo(QComboBox* combo, const std::vector<StyleListEntry>& entries) {
    combo->clear();
    for (const auto& [text, data] : entries) combo->addItem(ToQt(text), data);
}

// No value gives index -1, a blank box. A number that no entry carries ends the same way, because
// findData returns -1, and ChosenData then reads the box as no choice.
void ChooseData(QComboBox* combo, const std::optional<int>& data) {
    combo->setCurrentIndex(data ? combo->findData(*data) : -1);
}

std::optional<int> ChosenData(QComboBox* combo) {
    if (combo->currentIndex() < 0) return std::nullopt;
    return combo->currentData().toInt();
}

// The buttons' IDs follow each other from the first's.
QButtonGroup* Options(QWidget* owner, const char* name, int firstTag, const std::vector<const char*>& captions,
                      QLayout* into, std::vector<QRadioButton*>* made = nullptr) {
    // A button's id in the group is its position in captions, and that id is the number kept in
    // StyleControls. Inserting or reordering captions therefore changes what a stored number
    // selects. The group also makes the buttons exclude each other, so several sets can share one
    // owner.
    auto* group = new QButtonGroup(owner);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(captions[i]), owner);
        Element(button, name, static_cast<int>(i), firstTag + static_cast<int>(i));
        group->addButton(button, static_cast<int>(i));
        into->addWidget(button);
        if (made) made->push_back(button);
    }
    return group;
}

}  // namespace

// The steps depend on each other: LayOut places widgets that the Build methods created, and
// WireLogic sets the callbacks before logic_.Load, whose results reach the window only through
// them. example_ is built on logic_, so logic_ has to be the member that is constructed first.
Frm_GraphStyle::Frm_GraphStyle(QWidget* parent)
    : QDialog(parent), logic_(PlotStyles()), example_(PlotStyles(), logic_) {
    setObjectName(QStringLiteral("Frm_GraphStyle"));
    SetTag(this, kFormTag);
    setWindowTitle(QStringLiteral("Graph Styles"));
    setSizeGripEnabled(true);

    TV_Styles = new QTreeWidget(this);
    Named(TV_Styles, "TV_Styles");
    TV_Styles->setHeaderHidden(true);
    TV_Styles->setMinimumWidth(200);
    QFont mono = TV_Styles->font();
    TV_Styles->setFont(mono);

    Txt_Style[4] = new QLineEdit(this);
    Element(Txt_Style[4], "Txt_Style", 4);
    auto* nameLabel = Tagged(new QLabel(QStringLiteral("N&ame:"), this), kNameLabel);
    nameLabel->setBuddy(Txt_Style[4]);
    Lbl_StyleNumber = new QLabel(this);
    Named(Lbl_StyleNumber, "Lbl_StyleNumber");
    Lbl_StyleNumber->setMinimumWidth(40);

    SSTab1 = new QTabWidget(this);
    Named(SSTab1, "SSTab1", kTabsTag);
    BuildTabs();
    BuildExample();
    QHBoxLayout* buttons = BuildCommands();
    LayOut(nameLabel, buttons);
    WireLogic();

    LoadCaptions(this);
    // Room for every tab's caption: at the design width the last tab hid
    // behind the tab row's scroll arrows.
    SSTab1->setMinimumWidth(SSTab1->tabBar()->sizeHint().width() +
                            2 * SSTab1->style()->pixelMetric(QStyle::PM_TabBarBaseOverlap));
    // The combo is filled before the logic loads, so that a ShowControls called during the load
    // finds the axis entries it has to choose from.
    FillAxisStyles();
    logic_.Load();
    // And the tree as wide as its longest style's name, which the wider tab
    // row would otherwise squeeze.
    int names = 0;
    // The tree indents each level once, the top one included. A style under a heading has depth 2,
    // so with an indentation of 20 and a text 100 wide it needs 2 * 20 + 100 + 8 = 148 pixels.
    for (QTreeWidgetItemIterator it(TV_Styles); *it; ++it) {
        int depth = 1;
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
        names = std::max(
            names, depth * TV_Styles->indentation() + TV_Styles->fontMetrics().horizontalAdvance((*it)->text(0)) + 8);
    }
    const int scroll = TV_Styles->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, TV_Styles);
    // Room for the scroll bar and both frame edges is added, or the bar would cover the end of the
    // longest name. The earlier minimum of 200 stays as the lower bound.
    TV_Styles->setMinimumWidth(std::max(TV_Styles->minimumWidth(), names + scroll + 2 * TV_Styles->frameWidth()));
    // The stored place is applied last, when both minimum widths are known, so a size saved with
    // shorter captions or names cannot squeeze the tabs or the tree.
    WindowLoadState(this, kGraphStylePlace, 11400, 8200, 0);
    Loaded() = this;
}

Frm_GraphStyle::~Frm_GraphStyle() = default;

// The example picture, its back colours and the lines under it.
void Frm_GraphStyle::BuildExample() {
    Pic_Graph = new draw::QtPictureSurface(this);
    Named(Pic_Graph, "Pic_Graph");
    Pic_Graph->setMinimumSize(240, 180);
    // Without tracking, Qt reports moves only while a button is held, and the cursor could not
    // change when the mouse merely passes over a spot that can be dragged.
    Pic_Graph->setMouseTracking(true);
    Pic_Graph->installEventFilter(this);
    // Slots 2 and 3 mean different things in the two arrays: these Cmd_GetColor buttons pick a
    // back colour of the graphs, while lbl_Colour 2 and 3 on the Colour tab show the default
    // colours. PickColour goes by the button's meaning.
    for (int i : {2, 3}) {
        Cmd_GetColor[static_cast<std::size_t>(i)] = new QPushButton(QStringLiteral("..."), this);
        Element(Cmd_GetColor[static_cast<std::size_t>(i)], "Cmd_GetColor", i, kFormTag + 12);
        Cmd_GetColor[static_cast<std::size_t>(i)]->setToolTip(QStringLiteral("Back colour of all graphs"));
        Cmd_GetColor[static_cast<std::size_t>(i)]->setFixedWidth(32);
        connect(Cmd_GetColor[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { PickColour(i); });
    }
    lbl_Status = new QLabel(this);
    Named(lbl_Status, "lbl_Status");
    Lbl_Help = new QLabel(this);
    Named(Lbl_Help, "Lbl_Help");
    Lbl_Help->setWordWrap(true);
    Lbl_Help->hide();
    lbl_Pixels = new QLabel(this);
    Named(lbl_Pixels, "lbl_Pixels");
}

// The file commands at the left of the row, the window's at its right.
QHBoxLayout* Frm_GraphStyle::BuildCommands() {
    cmd_GetFile = new QPushButton(QStringLiteral("Open"), this);
    Named(cmd_GetFile, "cmd_GetFile", kFormTag + 7);
    cmd_LoadStyle = new QPushButton(QStringLiteral("Load"), this);
    Named(cmd_LoadStyle, "cmd_LoadStyle", kFormTag + 8);
    cmd_SaveStyle = new QPushButton(QStringLiteral("Save"), this);
    Named(cmd_SaveStyle, "cmd_SaveStyle", kFormTag + 9);
    const char* const doit[5] = {"&Cancel", "&Ok", "&Help", "&New", "TreeView"};
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_GetFile);
    buttons->addWidget(cmd_LoadStyle);
    buttons->addWidget(cmd_SaveStyle);
    buttons->addStretch();
    // The list gives the order on screen, while the number stays the command: 3 is "&New", and the
    // row ends with "&Cancel" and "&Ok". Number 5, "Stack", is made on the Scales tab but goes to
    // the same Cmd_Doit_Click.
    for (int i : {3, 4, 2, 0, 1}) {
        auto* button = new QPushButton(QString::fromLatin1(doit[i]), this);
        Element(button, "cmd_Doit", i, kFormTag + 1 + i);
        cmd_Doit[static_cast<std::size_t>(i)] = button;
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, i] {
            // A box still being edited hands its text over first.
            if (QWidget* focused = focusWidget()) focused->clearFocus();
            logic_.Cmd_Doit_Click(i);
        });
    }
    // Return presses "&Ok" unless another push button has the focus.
    cmd_Doit[1]->setDefault(true);
    connect(cmd_GetFile, &QPushButton::clicked, this, [this] { logic_.OpenStylesFile(); });
    connect(cmd_LoadStyle, &QPushButton::clicked, this, [this] { logic_.LoadStylesCommand(); });
    connect(cmd_SaveStyle, &QPushButton::clicked, this, [this] {
        // Losing the focus makes a line edit send editingFinished, which runs Edited. Without this
        // a text still being typed would be missing from what is saved.
        if (QWidget* focused = focusWidget()) focused->clearFocus();
        logic_.SaveCommand();
    });
    return buttons;
}

// The styles' tree at the left of a splitter; the name, the tabs and the example at its right.
void Frm_GraphStyle::LayOut(QLabel* nameLabel, QHBoxLayout* buttons) {
    // Needs the name box, the tabs and the example to exist already. The controls were created as
    // children of the window; adding them to a layout moves them to the widget that layout belongs
    // to.
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(Txt_Style[4], 1);
    nameRow->addWidget(Lbl_StyleNumber);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(Pic_Graph, 1);
    auto* pictureButtons = new QVBoxLayout;
    pictureButtons->addWidget(Cmd_GetColor[2]);
    pictureButtons->addWidget(Cmd_GetColor[3]);
    pictureButtons->addWidget(lbl_Pixels);
    pictureButtons->addStretch();
    pictureRow->addLayout(pictureButtons);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(nameRow);
    rightLayout->addWidget(SSTab1);
    // Only the picture row has a stretch, so extra height goes to the example while the name, the
    // tabs and the lines below keep theirs.
    rightLayout->addLayout(pictureRow, 1);
    rightLayout->addWidget(Lbl_Help);
    rightLayout->addWidget(lbl_Status);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(TV_Styles);
    splitter->addWidget(right);
    // Index 1 is the right-hand panel: when the window grows, the new width goes there and the
    // tree keeps its own.
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
}

void Frm_GraphStyle::WireLogic() {
    // items_ runs parallel to logic_.Tree(), so an item's position in it is the node number that
    // NodeClick expects. Clicks and moves by the keyboard arrive separately and are both
    // translated this way.
    connect(TV_Styles, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (!item || syncing_) return;
        const auto at = std::find(items_.begin(), items_.end(), item);
        if (at != items_.end()) logic_.NodeClick(static_cast<int>(at - items_.begin()));
    });
    OnCurrentMovedByKey(TV_Styles, [this] {
        if (syncing_) return;
        const auto at = std::find(items_.begin(), items_.end(), TV_Styles->currentItem());
        if (at != items_.end()) logic_.NodeClick(static_cast<int>(at - items_.begin()));
    });
    // textEdited fires for typing only, not for setText, so ShowControls can write the name
    // without a call coming back. This box is not made by AddText: its text goes to the logic with
    // each keystroke, not when the editing ends.
    connect(Txt_Style[4], &QLineEdit::textEdited, this,
            [this](const QString& text) { logic_.NameChanged(text.toStdString()); });

    logic_.redrawExample = [this] { PlotExampleNow(); };
    logic_.refreshGraph = [](const std::string& reason) { GraphWindowPort().MyRefresh(reason); };
    logic_.controlsChanged = [this] { ShowControls(); };
    logic_.treeChanged = [this] { ShowTree(); };
    logic_.showStack = [this] { GraphWindowPort().ShowStack(this); };
    logic_.showAutoColours = [this] { ShowAutoColoursWindow(this); };
    // The qualified call goes past this class's own done. Hiding this way therefore neither
    // unloads the logic nor deletes the window, and the next opening finds it again.
    logic_.hide = [this] { QDialog::done(QDialog::Accepted); };
    logic_.setCaption = [this](const std::string& text) { setWindowTitle(ToQt(text)); };
    logic_.status = [this](const std::string& text) { lbl_Status->setText(ToQt(text)); };
    // The dialog works on a copy of the current name. When BrowseFile returns false the answer is
    // empty, which is different from an empty file name.
    logic_.chooseStylesFile = [](const std::string& current) -> std::optional<std::string> {
        std::string name = current;
        if (!BrowseFile(0, name, "Graph styles", "txt")) return std::nullopt;
        return name;
    };
}

// The order here is the order on screen and also decides which ID a tab has, counted on from the
// tab control's: "Text" is 27301 and "Type" 27308. Moving a call gives the tab another caption ID.
void Frm_GraphStyle::BuildTabs() {
    BuildTextTab();
    BuildLinesTab();
    BuildMiscellaneousTab();
    BuildSymbolsTab();
    BuildScalesTab();
    BuildFillTab();
    BuildColourTab();
    BuildTypeTab();
}

// The number n is both the key in chk_Plot and the position in StyleControls::plot, so it has to
// be a valid index there. The signal is clicked, which setCheckState does not send, so showing a
// style does not count as an edit.
QCheckBox* Frm_GraphStyle::AddCheck(int n, const char* caption, int tag, QLayout* into) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), this);
    Element(box, "chk_Plot", n, tag);
    chk_Plot[n] = box;
    into->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [this] { Edited(); });
    return box;
}

// n is the position in StyleControls::text. editingFinished comes on Return or when the focus
// leaves, so the logic gets a whole entry such as "12" and not the "1" on the way to it.
QLineEdit* Frm_GraphStyle::AddText(int n, const char* label, int tag, QGridLayout* grid, int row) {
    auto* box = new QLineEdit(this);
    Element(box, "Txt_Style", n);
    Txt_Style[n] = box;
    auto* caption = Tagged(new QLabel(QString::fromLatin1(label), this), tag);
    caption->setBuddy(box);
    grid->addWidget(caption, row, 0);
    grid->addWidget(box, row, 1);
    connect(box, &QLineEdit::editingFinished, this, [this] { Edited(); });
    return box;
}

// The page comes back empty. Callers put a layout on it, and the controls they create on the
// window become children of the page once they are added to that layout.
QWidget* Frm_GraphStyle::AddPage(const char* caption) {
    auto* widget = new QWidget(SSTab1);
    SSTab1->addTab(widget, QString::fromLatin1(caption));
    return widget;
}

// label is a reference into lbl_Colour, so the assignment fills the array. ShowControls uses slots
// 0 to 3 without a test: the Fill tab has to make slot 1 and the Colour tab slots 0, 2 and 3.
QLabel* Frm_GraphStyle::AddColourLabel(int slot, int width) {
    QLabel*& label = lbl_Colour[static_cast<std::size_t>(slot)];
    label = new QLabel(this);
    Element(label, "lbl_Colour", slot);
    label->setMinimumSize(width, 20);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void Frm_GraphStyle::BuildTextTab() {
    auto* grid = new QGridLayout(AddPage("Text"));
    AddText(5, "&Label:", kLabelLabel, grid, 0);
    auto* boxes = new QGridLayout;
    const std::tuple<int, const char*, int> checks[] = {{1, "Start Label", 27035},
                                                        {15, "End Label", 27022},
                                                        {2, "Legend", 27036},
                                                        {5, "Data labels", 27033},
                                                        {11, "Units", 209},
                                                        {19, "Value on last", 27090},
                                                        {20, "Value on legend", 27091},
                                                        {23, "Do not plot point if value = zero", kZeroPointCheck}};
    int at = 0;
    // Two boxes to a row: "Units" is the fifth entry, at = 4, and lands in row 2, column 0. The
    // first number of an entry is its place in the plot array and has nothing to do with its place
    // on the tab.
    for (const auto& [n, caption, tag] : checks) {
        auto* holder = new QHBoxLayout;
        AddCheck(n, caption, tag, holder);
        boxes->addLayout(holder, at / 2, at % 2);
        ++at;
    }
    grid->addLayout(boxes, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
}

void Frm_GraphStyle::BuildLinesTab() {
    auto* layout = new QHBoxLayout(AddPage("Lines"));
    auto* frame = Tagged(new QGroupBox(QStringLiteral("Style"), this), kLineStyleFrame);
    auto* styles = new QGridLayout(frame);
    auto* column = new QVBoxLayout;
    // The id clicked is the drawStyle number: "Solid" is 0, "Dash" 1 and "Inside solid" 6.
    opt_DrawStyle = Options(this, "opt_DrawStyle", kLineStyleOptions,
                            {"Solid", "Dash", "Dot", "Dash dot", "Dash-dot-dot", "Invisible", "Inside solid"}, column);
    styles->addLayout(column, 0, 0);
    layout->addWidget(frame);
    auto* side = new QVBoxLayout;
    AddCheck(4, "Plot", 27031, side);
    Lst_UserWidth = new QComboBox(this);
    Named(Lst_UserWidth, "Lst_UserWidth");
    FillCombo(Lst_UserWidth, StyleLineWidthEntries());
    side->addWidget(Tagged(new QLabel(QStringLiteral("Width:"), this), kWidthLabel));
    side->addWidget(Lst_UserWidth);
    side->addStretch();
    layout->addLayout(side);
    connect(opt_DrawStyle, &QButtonGroup::idClicked, this, [this] { Edited(); });
    connect(Lst_UserWidth, qOverload<int>(&QComboBox::activated), this, [this] { Edited(); });
}

void Frm_GraphStyle::BuildMiscellaneousTab() {
    auto* layout = new QHBoxLayout(AddPage("Miscellaneous"));
    auto* shade = new QGroupBox(QStringLiteral("Shade Limits"), this);
    Named(shade, "Frame_ShadeLimits", kShadeFrame);
    auto* shadeLayout = new QGridLayout(shade);
    auto* kinds = new QVBoxLayout;
    opt_ShadeLimits =
        Options(this, "opt_ShadeLimits", kShadeOptions, {"None", "Permanent", "Annual", "Use site"}, kinds);
    shadeLayout->addLayout(kinds, 0, 0, 5, 1);
    chk_ShadeLimits = new QCheckBox(QStringLiteral("Target on top"), this);
    Named(chk_ShadeLimits, "chk_ShadeLimits", kTargetOnTopCheck);
    shadeLayout->addWidget(chk_ShadeLimits, 5, 0);
    // The index names the colour in shadeColour, while the caption ID goes by the row: "Stress:"
    // is index 11 but stands in row 3 and takes 27330.
    const std::pair<int, const char*> rows[] = {
        {9, "Above Full:"}, {10, "Full<->Refill:"}, {14, "Upper<->Lower:"}, {11, "Stress:"}, {13, "Below PWP:"}};
    int r = 0;
    for (const auto& [index, caption] : rows) {
        auto* label = new QLabel(this);
        Element(label, "Lbl_ShadeColour", index);
        label->setMinimumSize(40, 16);
        label->setFrameShape(QFrame::Box);
        Lbl_ShadeColour[index] = label;
        auto* button = new QPushButton(QStringLiteral("..."), this);
        Element(button, "Cmd_ShadeColour", index);
        button->setFixedWidth(32);
        shadeLayout->addWidget(Tagged(new QLabel(QString::fromLatin1(caption), this), kShadeRowLabels + r), r, 1);
        shadeLayout->addWidget(label, r, 2);
        shadeLayout->addWidget(button, r, 3);
        ++r;
        // The index is copied into the lambda under its own name because structured bindings
        // cannot be captured directly before C++20. The colour is read at the click, so the dialog
        // opens on the present one.
        connect(button, &QPushButton::clicked, this, [this, index = index] {
            std::int32_t colour = logic_.Controls().shadeColour[index];
            if (CommonDialogWindow().ChooseColor(colour)) logic_.ShadeColourChosen(index, colour);
        });
    }
    layout->addWidget(shade);
    auto* limits = new QGridLayout;
    // These numbers belong to chk_Plot and Cmd_GoToStyle and are not the shade indexes above: 13
    // is "Upper" here but "Below PWP:" there, and 14 is "Lower" here but "Upper<->Lower:" there.
    const std::pair<int, const char*> lines[] = {
        {9, "Full"}, {10, "Refill"}, {13, "Upper"}, {14, "Lower"}, {16, "PWP"}};
    r = 0;
    for (const auto& [n, caption] : lines) {
        auto* holder = new QHBoxLayout;
        AddCheck(n, caption, kLimitChecks + r, holder);
        auto* go = new QPushButton(QStringLiteral("style"), this);
        Element(go, "Cmd_GoToStyle", n, kGoToStyleButton);
        Cmd_GoToStyle[n] = go;
        limits->addLayout(holder, r, 0);
        limits->addWidget(go, r, 1);
        ++r;
        connect(go, &QPushButton::clicked, this, [this, n = n] { logic_.GoToStyle(n); });
    }
    auto* more = new QHBoxLayout;
    AddCheck(7, "Plot Delta-time", kDeltaTimeCheck, more);
    // After the five limit lines r is 5, so the Delta-time box takes row 5, the PDWU box row 6 and
    // the "Plot as..." frame row 7.
    limits->addLayout(more, r++, 0, 1, 2);
    auto* pdwu = new QHBoxLayout;
    AddCheck(8, "PDWU value on RZ1", kPdwuCheck, pdwu);
    limits->addLayout(pdwu, r++, 0, 1, 2);
    auto* plotAs = Tagged(new QGroupBox(QStringLiteral("Plot as..."), this), kPlotAsFrame);
    auto* plotAsLayout = new QVBoxLayout(plotAs);
    opt_PlotBar = Options(this, "opt_PlotBar", kPlotAsOptions, {"Line", "Bar", "Drip block"}, plotAsLayout);
    Cmb_Nudge = new QComboBox(this);
    Named(Cmb_Nudge, "Cmb_Nudge");
    FillCombo(Cmb_Nudge, StyleNudgeEntries());
    plotAsLayout->addWidget(Cmb_Nudge);
    limits->addWidget(plotAs, r, 0, 1, 2);
    layout->addLayout(limits);
    // The shade options do not go through Edited: the clicked id is handed to a call of its own,
    // and the syncing_ test that Edited would make is repeated here.
    connect(opt_ShadeLimits, &QButtonGroup::idClicked, this, [this](int id) {
        if (syncing_) return;
        logic_.ShadeOptionClick(id);
    });
    connect(chk_ShadeLimits, &QCheckBox::clicked, this, [this] { Edited(); });
    connect(opt_PlotBar, &QButtonGroup::idClicked, this, [this] { Edited(); });
    connect(Cmb_Nudge, qOverload<int>(&QComboBox::activated), this, [this] { Edited(); });
}

void Frm_GraphStyle::BuildSymbolsTab() {
    auto* layout = new QHBoxLayout(AddPage("Symbols"));
    auto* frame = new QGroupBox(QStringLiteral("Symbol"), this);
    Named(frame, "Frame_Symbol", kSymbolFrame);
    auto* symbols = new QGridLayout(frame);
    auto* column = new QVBoxLayout;
    // "Automatic" is id 0, so "Symbol 1" to "Symbol 6" have the ids that match their captions. Id
    // 0 is also what Edited stores when no option is checked.
    opt_Symbol = Options(this, "opt_Symbol", kSymbolOptions,
                         {"Automatic", "Symbol 1", "Symbol 2", "Symbol 3", "Symbol 4", "Symbol 5", "Symbol 6"}, column);
    symbols->addLayout(column, 0, 0);
    Chk_Filled = new QCheckBox(QStringLiteral("Filled"), this);
    Named(Chk_Filled, "Chk_Filled", kFilledCheck);
    symbols->addWidget(Chk_Filled, 1, 0);
    layout->addWidget(frame);
    auto* side = new QGridLayout;
    auto* plot = new QHBoxLayout;
    AddCheck(3, "Plot", kPlotCheck, plot);
    side->addLayout(plot, 0, 0, 1, 2);
    Txt_Symbolsize = new QLineEdit(this);
    Named(Txt_Symbolsize, "Txt_Symbolsize");
    auto* sizeLabel = Tagged(new QLabel(QStringLiteral("&Size:"), this), kSizeLabel);
    sizeLabel->setBuddy(Txt_Symbolsize);
    side->addWidget(sizeLabel, 1, 0);
    side->addWidget(Txt_Symbolsize, 1, 1);
    Cmb_SymbolLineWidth = new QComboBox(this);
    Named(Cmb_SymbolLineWidth, "Cmb_SymbolLineWidth");
    FillCombo(Cmb_SymbolLineWidth, StyleLineWidthEntries());
    // Shares its ID with the width label on the Lines tab, so the two labels have one caption
    // between them.
    side->addWidget(Tagged(new QLabel(QStringLiteral("Width:"), this), kWidthLabel), 2, 0);
    side->addWidget(Cmb_SymbolLineWidth, 2, 1);
    side->setRowStretch(3, 1);
    layout->addLayout(side);
    connect(opt_Symbol, &QButtonGroup::idClicked, this, [this] { Edited(); });
    connect(Chk_Filled, &QCheckBox::clicked, this, [this] { Edited(); });
    connect(Txt_Symbolsize, &QLineEdit::editingFinished, this, [this] { Edited(); });
    connect(Cmb_SymbolLineWidth, qOverload<int>(&QComboBox::activated), this, [this] { Edited(); });
}

void Frm_GraphStyle::BuildScalesTab() {
    auto* layout = new QHBoxLayout(AddPage("Scales"));
    auto* frame = new QGroupBox(QStringLiteral("Which axis"), this);
    Named(frame, "Frame_WhichAxis", kWhichAxisFrame);
    auto* axes = new QVBoxLayout(frame);
    // Id 4, "Use axis", is the option that goes with the combo below it; the combo's handler
    // checks it by that number.
    opt_Xaxis = Options(this, "opt_Xaxis", kAxisOptions,
                        {"Use LH Axis", "Use own axis", "Move to RZ1", "Move to date axis", "Use axis"}, axes);
    Cmb_AxisStyles = new QComboBox(this);
    Named(Cmb_AxisStyles, "Cmb_AxisStyles");
    axes->addWidget(Cmb_AxisStyles);
    Cmd_GoToStyle[0] = new QPushButton(QStringLiteral("details"), this);
    Element(Cmd_GoToStyle[0], "Cmd_GoToStyle", 0, kDetailsButton);
    axes->addWidget(Cmd_GoToStyle[0]);
    layout->addWidget(frame);
    auto* grid = new QGridLayout;
    AddText(1, "Maximum", kMaximumLabel, grid, 0);
    AddText(2, "Minimum", kMinimumLabel, grid, 1);
    AddText(6, "Axis title", kAxisTitleLabel, grid, 2);
    Cmb_Formats = new QComboBox(this);
    Element(Cmb_Formats, "Cmb_Formats", 0);
    Cmb_Formats->setEditable(true);
    // The list only offers common formats. The box is editable and its text is stored as it
    // stands, so other formats can be typed.
    for (const char* format : {"0", "0.0", "0.00", "0%", "dd-mmm", "General"})
        Cmb_Formats->addItem(QString::fromLatin1(format));
    grid->addWidget(Tagged(new QLabel(QStringLiteral("Numeric Format"), this), kNumericFormatLabel), 3, 0);
    grid->addWidget(Cmb_Formats, 3, 1);
    // The captions of this row and the next are fetched again below by their grid position, rows 4
    // and 5 in column 0, so the row numbers must change together. Both get one name without an
    // index, so a single rule for "lbl_Position" covers them.
    AddText(8, "position top", kPositionTopLabel, grid, 4);
    AddText(9, "position bottom", kPositionBottomLabel, grid, 5);
    // The "position" captions are enabled with their boxes.
    for (int row : {4, 5}) Named(grid->itemAtPosition(row, 0)->widget(), "lbl_Position");
    auto* checks = new QHBoxLayout;
    AddCheck(17, "Hide axis", kHideAxisCheck, checks);
    AddCheck(22, "Mark to axis", kMarkToAxisCheck, checks);
    grid->addLayout(checks, 6, 0, 1, 2);
    cmd_Doit[5] = new QPushButton(QStringLiteral("Stack"), this);
    Element(cmd_Doit[5], "cmd_Doit", 5, kFormTag + 6);
    cmd_Doit[5]->setToolTip(QStringLiteral("Set axis scales and position for graphing stacked VSW's"));
    grid->addWidget(cmd_Doit[5], 7, 1);
    layout->addLayout(grid);
    connect(opt_Xaxis, &QButtonGroup::idClicked, this, [this] { Edited(); });
    // Picking an axis implies the "Use axis" option. It has to be checked before Edited, which
    // reads the checked id; setChecked sends no idClicked, so Edited still runs only once.
    connect(Cmb_AxisStyles, qOverload<int>(&QComboBox::activated), this, [this] {
        if (syncing_) return;
        opt_Xaxis->button(4)->setChecked(true);
        Edited();
    });
    connect(Cmd_GoToStyle[0], &QPushButton::clicked, this, [this] { logic_.GoToStyle(0); });
    connect(Cmb_Formats, qOverload<int>(&QComboBox::activated), this, [this] { Edited(); });
    // A typed format arrives here and a picked one through activated above, so both ways of
    // filling the box reach Edited.
    connect(Cmb_Formats->lineEdit(), &QLineEdit::editingFinished, this, [this] { Edited(); });
    connect(cmd_Doit[5], &QPushButton::clicked, this, [this] { logic_.Cmd_Doit_Click(5); });
}

// The Fill and Colour tabs open alike: the colour, its picker, "Automatic"
// and the picker of the automatic colours.
QGridLayout* Frm_GraphStyle::AddColourPage(const char* caption, int slot, int autoButton) {
    // slot selects the colour that is edited, 1 for Fill and 0 for Colour, and autoButton is the
    // place in Cmd_GetColor for the second picker, 6 and 5. Row 0 with its four columns is used up
    // here; callers go on in row 1.
    auto* grid = new QGridLayout(AddPage(caption));
    QLabel* colour = AddColourLabel(slot, 80);
    QPushButton*& pick = Cmd_GetColor[static_cast<std::size_t>(slot)];
    pick = new QPushButton(QStringLiteral("..."), this);
    Element(pick, "Cmd_GetColor", slot);
    QCheckBox*& automatic = chk_AutoColour[static_cast<std::size_t>(slot)];
    automatic = new QCheckBox(QStringLiteral("Automatic"), this);
    Element(automatic, "chk_AutoColour", slot, kAutomaticCheck);
    QPushButton*& editAutomatic = Cmd_GetColor[static_cast<std::size_t>(autoButton)];
    editAutomatic = new QPushButton(QStringLiteral("..."), this);
    Element(editAutomatic, "Cmd_GetColor", autoButton, kFormTag + 13);
    editAutomatic->setToolTip(QStringLiteral("Edit automatic colours"));
    grid->addWidget(colour, 0, 0);
    grid->addWidget(pick, 0, 1);
    grid->addWidget(automatic, 0, 2);
    grid->addWidget(editAutomatic, 0, 3);
    connect(pick, &QPushButton::clicked, this, [this, slot] { PickColour(slot); });
    connect(automatic, &QCheckBox::clicked, this, [this, slot](bool on) { logic_.AutoColourClick(slot, on); });
    // The automatic colours window is modal, so ControlChanged runs after it has closed, whether
    // by "&Ok" or "&Cancel". No control of this window was changed, so the copying in Edited is
    // not needed.
    connect(editAutomatic, &QPushButton::clicked, this, [this] {
        ShowAutoColoursWindow(this);
        logic_.ControlChanged();
    });
    return grid;
}

void Frm_GraphStyle::BuildFillTab() {
    auto* grid = AddColourPage("Fill", 1, 6);
    auto* frame = new QGroupBox(QStringLiteral("Fill style"), this);
    Named(frame, "Frame_FillStyle", kFillStyleFrame);
    auto* styles = new QGridLayout(frame);
    std::vector<QRadioButton*> made;
    auto* holder = new QHBoxLayout;
    // The ids come from the caption order, so the two "Diagonal" options are 4 and 5 and the two
    // "Cross" options 6 and 7, told apart by number and not by text.
    opt_FillStyle = Options(
        this, "opt_FillStyle", kFillStyleOptions,
        {"Solid", "Transparent", "Horizontal", "Vertical", "Diagonal", "Diagonal", "Cross", "Cross"}, holder, &made);
    // Options can only add to one layout in a row, so holder takes the buttons first and they are
    // then placed two to a line: "Vertical", i = 3, goes to row 1, column 1.
    for (std::size_t i = 0; i < made.size(); ++i)
        styles->addWidget(made[i], static_cast<int>(i / 2), static_cast<int>(i % 2));
    // Deleting a layout frees its items but not the widgets in them, so the buttons live on in the
    // grid.
    delete holder;
    grid->addWidget(frame, 1, 0, 1, 4);
    connect(opt_FillStyle, &QButtonGroup::idClicked, this, [this] { Edited(); });
}

void Frm_GraphStyle::BuildColourTab() {
    auto* grid = AddColourPage("Colour", 0, 5);
    auto* frame = Tagged(new QGroupBox(QStringLiteral("Restore default colours"), this), kRestoreFrame);
    auto* restore = new QGridLayout(frame);
    // Slots 2 and 3 only show the defaults that would be restored, slot 2 for the colour and slot
    // 3 for the fill, so no picker is made for them and their boxes start disabled.
    for (int slot : {2, 3}) {
        QLabel* colour = AddColourLabel(slot, 60);
        QCheckBox*& automatic = chk_AutoColour[static_cast<std::size_t>(slot)];
        automatic = new QCheckBox(QStringLiteral("Automatic"), this);
        Element(automatic, "chk_AutoColour", slot, kAutomaticCheck);
        automatic->setEnabled(false);
        restore->addWidget(Tagged(new QLabel(slot == 2 ? QStringLiteral("Colour") : QStringLiteral("Fill"), this),
                                  slot == 2 ? kColourLabel : kFillLabel),
                           slot - 2, 0);
        restore->addWidget(colour, slot - 2, 1);
        restore->addWidget(automatic, slot - 2, 2);
    }
    auto* thisStyle = new QPushButton(QStringLiteral("This style"), this);
    Element(thisStyle, "Cmd_SetDefaults", 0, kFormTag + 10);
    auto* allStyles = new QPushButton(QStringLiteral("All Styles"), this);
    Element(allStyles, "Cmd_SetDefaults", 1, kFormTag + 11);
    for (QPushButton* b : {thisStyle, allStyles})
        b->setToolTip(QStringLiteral("Set colour and fill colour back to default values"));
    restore->addWidget(thisStyle, 2, 1);
    restore->addWidget(allStyles, 2, 2);
    grid->addWidget(frame, 1, 0, 1, 4);
    connect(thisStyle, &QPushButton::clicked, this, [this] { logic_.SetDefaults(0); });
    connect(allStyles, &QPushButton::clicked, this, [this] { logic_.SetDefaults(1); });
}

void Frm_GraphStyle::BuildTypeTab() {
    auto* grid = new QGridLayout(AddPage("Type"));
    Lst_Type = new QComboBox(this);
    Named(Lst_Type, "Lst_Type");
    FillCombo(Lst_Type, StyleTypeEntries());
    auto* label = Tagged(new QLabel(QStringLiteral("&Type:"), this), kTypeLabel);
    label->setBuddy(Lst_Type);
    grid->addWidget(label, 0, 0);
    grid->addWidget(Lst_Type, 0, 1);
    grid->setRowStretch(1, 1);
    // The position in the list is turned into the type's number before it is handed on, and a
    // change of type has its own call because it can move the style to another group of the tree.
    connect(Lst_Type, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (syncing_ || index < 0) return;
        logic_.TypeClick(Lst_Type->itemData(index).toInt());
    });
}

// The old flag is put back instead of being cleared, because ShowTree calls this while its own
// guard is set. The refill also loses the chosen axis, so whoever calls it has to see that the
// choice is shown again.
void Frm_GraphStyle::FillAxisStyles() {
    const bool was = syncing_;
    syncing_ = true;
    FillCombo(Cmb_AxisStyles, StyleAxisEntries(PlotStyles()));
    syncing_ = was;
}

void Frm_GraphStyle::ShowTree() {
    const bool was = syncing_;
    syncing_ = true;
    const auto& nodes = logic_.Tree();
    // The items are made anew only when their number differs from the nodes'. Otherwise they are
    // updated in place, so groups the user has folded stay folded.
    if (items_.size() != nodes.size()) {
        TV_Styles->clear();
        items_.clear();
        for (const StyleTreeNode& node : nodes) {
            // A node's parent is looked up in items_, so headings have to come before their styles
            // in the list. A negative parent marks a heading, which is painted white on teal.
            QTreeWidgetItem* item = node.parent < 0
                                        ? new QTreeWidgetItem(TV_Styles)
                                        : new QTreeWidgetItem(items_[static_cast<std::size_t>(node.parent)]);
            item->setData(0, Qt::UserRole, ToQt(node.key));
            if (node.parent < 0) {
                item->setBackground(0, QColor(0, 128, 128));
                item->setForeground(0, Qt::white);
            }
            items_.push_back(item);
        }
        TV_Styles->expandAll();
        FillAxisStyles();
    }
    // Keys, numbers and texts follow the nodes (a name typed renames its node
    // at once; a new type moves a style to another group).
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // The key kept in the item and the item's parent show whether it still stands for this
        // node. Equal counts are not enough: a style that changes type moves to another group
        // while the total stays the same.
        if (items_[i]->data(0, Qt::UserRole).toString().toStdString() != nodes[i].key ||
            (nodes[i].parent >= 0 && items_[i]->parent() != items_[static_cast<std::size_t>(nodes[i].parent)])) {
            // The shape changed: build it again.
            items_.clear();
            // With items_ empty the count no longer matches, so the nested call takes the
            // rebuilding branch, which also clears the old items from the tree. The flag is
            // restored first so that the nested call saves the caller's value and not true.
            syncing_ = was;
            ShowTree();
            return;
        }
        items_[i]->setData(0, Qt::UserRole + 1, nodes[i].style);
        items_[i]->setText(0, ToQt(nodes[i].text));
    }
    // A negative number means that no node is selected. The current item is set while syncing_ is
    // still on, so a handler started by it returns without calling NodeClick.
    if (logic_.SelectedNode() >= 0 && logic_.SelectedNode() < static_cast<int>(items_.size())) {
        QTreeWidgetItem* item = items_[static_cast<std::size_t>(logic_.SelectedNode())];
        TV_Styles->setCurrentItem(item);
        TV_Styles->scrollToItem(item);
    }
    syncing_ = was;
}

void Frm_GraphStyle::ShowControls() {
    const bool was = syncing_;
    syncing_ = true;
    const StyleControls& c = logic_.Controls();
    Lbl_StyleNumber->setText(ToQt(c.styleNumber));
    PaintLabel(lbl_Status, logic_.StatusBlink() ? StandardBackColour : Rgb(palette().color(QPalette::Button)), false);
    // A box being typed in keeps its text, or a redraw would overwrite a half-finished entry that
    // Edited has not yet read. The name, number 4, is the exception, as the logic already has each
    // keystroke of it.
    for (auto& [n, box] : Txt_Style) {
        if (!box->hasFocus() || n == 4) box->setText(ToQt(c.text[static_cast<std::size_t>(n)]));
    }
    ChooseData(Lst_Type, c.type);
    for (int slot = 0; slot < 4; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        chk_AutoColour[s]->setChecked(c.autoColour[s]);
        PaintLabel(lbl_Colour[s], c.colour[s], false);
        lbl_Colour[s]->setText(ToQt(c.colourCaption[s]));
        lbl_Colour[s]->setToolTip(ToQt(c.colourTip[s]));
    }
    // button() returns null for an id the group does not have, and the option checked before then
    // stays checked. The same holds for the other groups below.
    if (QAbstractButton* b = opt_Symbol->button(c.symbol)) b->setChecked(true);
    Chk_Filled->setChecked(c.filled);
    ChooseData(Lst_UserWidth, c.width);
    if (QAbstractButton* b = opt_DrawStyle->button(c.drawStyle)) b->setChecked(true);
    if (QAbstractButton* b = opt_FillStyle->button(c.fillStyle)) b->setChecked(true);
    if (QAbstractButton* b = opt_PlotBar->button(c.plotAs)) b->setChecked(true);
    if (QAbstractButton* b = opt_Xaxis->button(c.axis)) b->setChecked(true);
    if (QAbstractButton* b = opt_ShadeLimits->button(c.shade)) b->setChecked(true);
    chk_ShadeLimits->setCheckState(c.targetOnTop == 0   ? Qt::Unchecked
                                   : c.targetOnTop == 1 ? Qt::Checked
                                                        : Qt::PartiallyChecked);
    ChooseData(Cmb_Nudge, c.nudge);
    for (auto& [n, box] : chk_Plot) {
        // 0 is unchecked, 1 checked and any other value the grey middle state; Edited turns that
        // state back into 2. Setting it also makes Qt treat the box as a three-state box from then
        // on.
        const int v = c.plot[static_cast<std::size_t>(n)];
        box->setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
        // An empty caption means no change, so the text the box got when the window was built
        // stays.
        if (!c.plotCaption[static_cast<std::size_t>(n)].empty())
            box->setText(ToQt(c.plotCaption[static_cast<std::size_t>(n)]));
    }
    Cmb_Formats->setCurrentText(ToQt(c.format));
    ChooseData(Cmb_AxisStyles, c.axisId);
    Txt_Symbolsize->setText(ToQt(c.symbolSize));
    ChooseData(Cmb_SymbolLineWidth, c.symbolLineWidth);
    for (auto& [index, label] : Lbl_ShadeColour) {
        // An index without a colour is shown as white, 0xFFFFFF. The lookup uses find, so showing
        // the window adds no entry to the map.
        const auto it = c.shadeColour.find(index);
        const std::int32_t colour = it == c.shadeColour.end() ? 0xFFFFFF : it->second;
        label->setText(QString::number(colour));
        label->setToolTip(ToQt(ColourDescription(colour)));
        PaintLabel(label, colour, true);
    }
    // Enabled and shown by the rules, by each control's name and index.
    for (QWidget* widget : findChildren<QWidget*>()) {
        // The key is the name with the index in brackets, such as "Txt_Style(8)", or the bare name
        // for a control without an "Index" property. Renaming or renumbering a control therefore
        // cuts it off from its rule without any error.
        const QString name = widget->objectName();
        if (name.isEmpty()) continue;
        const QVariant index = widget->property("Index");
        const std::string key =
            index.isValid() ? name.toStdString() + "(" + std::to_string(index.toInt()) + ")" : name.toStdString();
        // A control that has no entry keeps the state it has; the rules need only name those they
        // change.
        if (const auto e = c.enabled.find(key); e != c.enabled.end()) widget->setEnabled(e->second);
        if (const auto v = c.visible.find(key); v != c.visible.end()) widget->setVisible(v->second);
    }
    syncing_ = was;
}

// Copies the whole window, not just the control that changed, so the controls must show the
// current style before this runs. Colours, automatic flags and shade colours are left out, as they
// reach the logic through calls of their own.
void Frm_GraphStyle::Edited() {
    if (syncing_) return;
    StyleControls& c = logic_.Controls();
    for (auto& [n, box] : Txt_Style) c.text[static_cast<std::size_t>(n)] = box->text().toStdString();
    c.type = ChosenData(Lst_Type);
    // checkedId is -1 when no button is checked; max turns that into 0, the first option, so no
    // negative id is stored.
    c.symbol = std::max(0, opt_Symbol->checkedId());
    c.filled = Chk_Filled->isChecked();
    c.width = ChosenData(Lst_UserWidth);
    c.drawStyle = std::max(0, opt_DrawStyle->checkedId());
    c.fillStyle = std::max(0, opt_FillStyle->checkedId());
    c.plotAs = std::max(0, opt_PlotBar->checkedId());
    c.axis = std::max(0, opt_Xaxis->checkedId());
    c.shade = std::max(0, opt_ShadeLimits->checkedId());
    c.targetOnTop = chk_ShadeLimits->checkState() == Qt::Unchecked ? 0
                    : chk_ShadeLimits->checkState() == Qt::Checked ? 1
                                                                   : 2;
    c.nudge = ChosenData(Cmb_Nudge);
    for (auto& [n, box] : chk_Plot) {
        c.plot[static_cast<std::size_t>(n)] = box->checkState() == Qt::Unchecked ? 0
                                              : box->checkState() == Qt::Checked ? 1
                                                                                 : 2;
    }
    c.format = Cmb_Formats->currentText().toStdString();
    c.axisId = ChosenData(Cmb_AxisStyles);
    c.symbolSize = Txt_Symbolsize->text().toStdString();
    c.symbolLineWidth = ChosenData(Cmb_SymbolLineWidth);
    logic_.ControlChanged();
    // The axis combo lists the axis styles, so it is filled again when the Label box, text 5, of
    // an axis style was edited. ShowControls must follow, because the refill leaves the first
    // entry chosen. sender() is the control whose signal led here.
    if (sender() == Txt_Style[5] && c.type == std::optional<int>(StyleAxis)) FillAxisStyles(), ShowControls();
}

// Slots 0 and 1 are the style's own colour and fill; higher slots start the dialog with the back
// colour. The dialog changes only the local copy, so nothing happens when it is cancelled.
void Frm_GraphStyle::PickColour(int slot) {
    std::int32_t colour =
        slot <= 1 ? logic_.Controls().colour[static_cast<std::size_t>(slot)] : logic_.Controls().pictureBack;
    if (!CommonDialogWindow().ChooseColor(colour)) return;
    // The controls are copied first, so that the new colour is applied on top of entries already
    // made in the window.
    Edited();
    logic_.ColourChosen(slot, colour);
}

// Plotting comes first, as the help and pixel texts are read from example_ after the drawing. The
// drawing goes to the surface's device, and update() then asks Qt to repaint the widget.
void Frm_GraphStyle::PlotExampleNow() {
    example_.Plot(Pic_Graph->Dev());
    Pic_Graph->update();
    const QString help = ToQt(example_.HelpText());
    Lbl_Help->setText(help);
    Lbl_Help->setVisible(!help.isEmpty());
    lbl_Pixels->setText(ToQt(example_.PixelsText()));
}

bool Frm_GraphStyle::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Pic_Graph) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // example_ works in its own units, so the mouse position is converted with the
            // picture's present size before it is passed on. Its second argument to MouseMove
            // tells dragging from hovering.
            double x = 0;
            double y = 0;
            example_.PixelToUser(mouse->position().x(), mouse->position().y(), Pic_Graph->width(), Pic_Graph->height(),
                                 x, y);
            const bool sizing = example_.MouseMove(mouse->buttons() != Qt::NoButton, x, y);
            Pic_Graph->setCursor(sizing || example_.HotSpot() != 0 ? Qt::SizeVerCursor : Qt::ArrowCursor);
            // During a drag the controls are shown again with each move, so they follow values
            // that the drag changes.
            if (mouse->buttons() != Qt::NoButton && example_.HotSpot() != 0) ShowControls();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // The real graph is refreshed once, on release, and not with each move. The hot spot
            // is asked for before MouseUp, which is told that the drag is over.
            if (example_.HotSpot() != 0) GraphWindowPort().MyRefresh("GStyle");
            example_.MouseUp();
        } else if (event->type() == QEvent::Resize) {
            // The box takes its new size first: drawn before it, the example
            // went into the old, smaller picture and sat in a corner.
            static_cast<QObject*>(Pic_Graph)->event(event);
            PlotExampleNow();
            // The event was already delivered by the direct call above, which does not pass
            // through event filters; returning true stops Qt from delivering it a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Escape and the close box arrive here as Rejected, since QDialog::reject calls done. That path
// ends the window for good, while the other one only stores its place and hides it.
void Frm_GraphStyle::done(int result) {
    if (result == QDialog::Rejected) {
        // The close box: edits are kept and a changed table is written.
        if (QWidget* focused = focusWidget()) focused->clearFocus();
        // Runs after the focus was cleared, so the last entry is already in the logic, and while
        // the controls still exist for any callback it makes.
        logic_.Unload();
        WindowSaveState(this, kGraphStylePlace);
        QDialog::done(result);
        // Cleared at once because deleteLater destroys the window only later; until then a search
        // would still find a window about to disappear. Deleting directly is ruled out, as exec()
        // is still running on it.
        Loaded() = nullptr;
        deleteLater();
        return;
    }
    WindowSaveState(this, kGraphStylePlace);
    QDialog::done(result);
}

// The window found may be hidden; null means the next opening has to build it, which reads the
// styles through logic_.Load in the constructor.
Frm_GraphStyle* FindGraphStyleWindow() { return Loaded().data(); }

void ShowGraphStyleWindow(QWidget* parent, int style) {
    Frm_GraphStyle* window = FindGraphStyleWindow();
    if (window)
        window->Logic().Reopen();
    else
        window = new Frm_GraphStyle(parent);
    // A style of 0 or less leaves the selection as it is. The search comes after Reopen or the
    // constructor's Load, so it works on the tree as it now stands.
    if (style > 0) window->Logic().FindStylenumber(style);
    // Returns when the window is hidden or closed. After closing, the window is due for deletion,
    // so the pointer must not be used past this line.
    window->exec();
}

}  // namespace terva
