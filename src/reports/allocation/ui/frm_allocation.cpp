/*
 * Builds the allocation dialog out of Qt widgets and connects it to an AllocationWindowLogic,
 * which holds the values and carries out the commands. Construction runs in a fixed order:
 * widgets, adapters and logic, signals, captions, stored settings, first display. After that
 * TakeValues copies the boxes into the logic and ShowState copies the logic's values and view
 * back, with showing_ marking the time when code is filling the widgets. Commands pass through
 * Command, which uses depth_ and the logic's RunState to decide whether a press starts work,
 * cancels a run or hides the window. One instance is remembered, so a hidden window is shown
 * again, while one closed by its frame saves its settings and is deleted.
 */
#include "reports/allocation/ui/frm_allocation.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "comms/outbox/outbox_service.h"
#include "comms/outbox/ui/frm_internet.h"
#include "draw/printer_keeper.h"
#include "draw/ui/frm_graph_style.h"
#include "draw/ui/frm_preview_reports.h"
#include "draw/ui/qt_surfaces.h"
#include "readings/ui/qt_form_names.h"
#include "readings/ui/qt_form_texts.h"
#include "reports/allocation/allocation_window.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/controls/controls.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text_control.h"
#include "seasons/seasons.h"

namespace terva {

using allocation::AllocationWindowLogic;

namespace {

constexpr const char* kWindowName = "frm_Allocation";
// The section the window's place is stored under. showEvent loads from it and both Command and
// closeEvent save to it, so the three must keep using the same name.
constexpr const char* kPlaceSection = "Allocation";

// A QPointer turns null by itself when the window is deleted, so a caller sees either a live
// window or null and no dangling pointer after deleteLater has done its work.
QPointer<frm_Allocation>& Instance() {
    static QPointer<frm_Allocation> window;
    return window;
}

// A box showing a colour; its tooltip names it.
QLabel* ColourBox(const char* name, int index) {
    auto* box = Element(new QLabel, name, index);
    box->setMinimumSize(40, 18);
    box->setFrameShape(QFrame::Box);
    // A label does not paint its palette's Window colour unless it fills its own background.
    // Without this the colour set by ShowColour would not show.
    box->setAutoFillBackground(true);
    return box;
}

// Puts the colour in the Window role of the box's own palette. The GetColour handler in Connect
// reads the chosen colour back from that same role, so the two must stay in step. The signed
// number is cast to unsigned before it is turned into a Qt colour.
void ShowColour(QLabel* box, std::int32_t colour, const std::string& tip) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, ToQColor(static_cast<std::uint32_t>(colour)));
    box->setPalette(palette);
    box->setToolTip(ToQt(tip));
}

// A small button for opening a chooser. A negative index means a single control named without an
// index, as for the file and font buttons; zero and above makes it an element of a control array.
QPushButton* Dots(const char* name, int index, int tag) {
    auto* button =
        index >= 0 ? Element(new QPushButton("..."), name, index, tag) : Named(new QPushButton("..."), name, tag);
    // The width follows the font: four dots' worth of text for a caption of three, plus 16 pixels
    // for the button's edges.
    button->setMaximumWidth(button->fontMetrics().horizontalAdvance("....") + 16);
    return button;
}

// Option buttons of a group whose indexes are not consecutive.
QButtonGroup* Options(QObject* owner, const char* name, std::initializer_list<std::pair<int, const char*>> buttons,
                      int firstTag, QLayout* layout, QRadioButton** into) {
    // The index of a button is both its id in the group and its slot in the caller's array, so the
    // array must reach the highest index given: 22 needs 23 slots. Slots without a button are left
    // as they were, which is why ShowState tests for null before it sets a caption.
    auto* group = new QButtonGroup(owner);
    group->setObjectName(QString::fromLatin1(name));
    int tag = firstTag;
    for (const auto& [index, caption] : buttons) {
        // With a positive first tag the buttons are numbered in list order, not by index: starting
        // at 50233, the fifth button gets 50237 although its index is 10. With a first tag of 0
        // they all get 0.
        auto* button = Element(new QRadioButton(QString::fromUtf8(caption)), name, index, tag > 0 ? tag++ : 0);
        group->addButton(button, index);
        // Without a layout the caller has to place the buttons itself, as BuildWebTab does with
        // its two file mode buttons.
        if (layout) layout->addWidget(button);
        into[index] = button;
    }
    return group;
}

// Ticks the button with this id. An id the group does not have changes nothing, so the earlier
// choice stays. Setting the tick by code does not emit idClicked, so showing a value does not run
// the handlers that Connect puts on the groups.
void Check(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) {
        if (!button->isChecked()) button->setChecked(true);
    }
}

}  // namespace

frm_Allocation::frm_Allocation(QWidget* parent) : frm_Allocation(allocation::ProgramAllocationSource(), parent) {}

// The order of the steps matters. Bind wraps widgets that Build made, and Connect takes a
// reference to the logic that Bind made. Captions are loaded before ShowState, so that the unit
// captions and the Close text it sets are the ones that remain. The sample is drawn last because
// it needs the margins that Load brings in.
frm_Allocation::frm_Allocation(allocation::IAllocationSource& source, QWidget* parent) : QDialog(parent) {
    setObjectName(kWindowName);
    SetTag(this, "50120");
    setWindowTitle("Allocation");
    setSizeGripEnabled(true);
    Build();
    Bind(source);
    Connect();
    LoadCaptions(this);
    logic_->Load();
    ShowState();
    PlotSample();
    // Set as the last step, so a constructor that throws leaves no half-built window to be found
    // by LoadedAllocationWindow.
    Instance() = this;
}

// The logic and the adapters are members, so they are gone before the QDialog base deletes the
// child widgets. Blocking the children's signals keeps a signal sent during that deletion from
// reaching a handler that still refers to the destroyed logic.
frm_Allocation::~frm_Allocation() {
    if (Instance() == this) Instance() = nullptr;
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

// ------------------------------------------------------------------ layout

void frm_Allocation::Build() {
    // Each of the tab builders fills part of arrays that other tabs share, such as cmd_docmd,
    // chk_Option2, lbl_Colour and Txt_margin. All of them must have run before Connect, TakeValues
    // or ShowState walks those arrays.
    SSTab1 = Named(new QTabWidget, "SSTab1", 50160);
    SSTab1->addTab(BuildMainTab(), "Main");
    SSTab1->addTab(BuildFileTab(), "File Options");
    SSTab1->addTab(BuildPrintTab(), "Print Options");
    SSTab1->addTab(BuildTypeTab(), "Report Type");
    SSTab1->addTab(BuildUnitsTab(), "Units");
    SSTab1->addTab(BuildOptionsTab(), "Options");
    SSTab1->addTab(BuildWebTab(), "Web output");

    Pic_Status = Named(new QtPictureBox, "Pic_Status");
    Pic_Status->setMinimumHeight(fontMetrics().height() + 6);
    Pic_Status->setMinimumWidth(150);
    // Pairs of command index and caption in the order they appear from left to right. The index is
    // what DoCommand receives, so moving a button means moving its pair and not renumbering it.
    // bottomTags runs by position: Preview is second, has index 4 and takes tag 50275.
    const std::array<std::pair<int, const char*>, 4> bottom{
        {{2, "&Help"}, {4, "Pre&view"}, {1, "&Print"}, {0, "&Close"}}};
    const std::array<int, 4> bottomTags{50277, 50275, 50276, 0};
    auto* row = new QHBoxLayout;
    row->addWidget(Pic_Status, 1);
    for (std::size_t i = 0; i < bottom.size(); ++i) {
        const auto [index, caption] = bottom[i];
        cmd_docmd[static_cast<std::size_t>(index)] =
            Element(new QPushButton(caption), "cmd_docmd", index, bottomTags[i]);
        row->addWidget(cmd_docmd[static_cast<std::size_t>(index)]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(row);
}

QWidget* frm_Allocation::BuildMainTab() {
    auto* page = new QWidget;
    auto* dates = new QGridLayout;
    const char* arrows[2] = {"<", ">"};
    // The arrows come in pairs, an even index pointing back and the odd one after it forward: 0
    // and 1 for the start date, 2 and 3 for the end date, 4 and 5 for the interval. The first four
    // get their tooltips from the view in ShowState.
    for (int i = 0; i < 6; ++i) {
        auto* arrow = Element(new QToolButton, "Cmd_DateChange", i, i >= 4 ? 50278 + (i - 4) : 0);
        arrow->setArrowType(i % 2 == 0 ? Qt::LeftArrow : Qt::RightArrow);
        arrow->setText(arrows[i % 2]);
        Cmd_DateChange[static_cast<std::size_t>(i)] = arrow;
    }
    // Puts the boxes of both report types in the same grid cell, box 0 for the prediction and box
    // 1 for the historical report. ShowState makes the current type's box visible and hides the
    // other, so each type keeps its own dates while the layout does not move.
    const auto stack = [](std::array<QLineEdit*, 2>& boxes, const char* name) {
        auto* holder = new QWidget;
        auto* grid = new QGridLayout(holder);
        grid->setContentsMargins(0, 0, 0, 0);
        for (int t = 0; t < 2; ++t) {
            boxes[static_cast<std::size_t>(t)] = Element(new QLineEdit, name, t);
            boxes[static_cast<std::size_t>(t)]->setMinimumWidth(110);
            grid->addWidget(boxes[static_cast<std::size_t>(t)], 0, 0);
        }
        return holder;
    };
    QWidget* from = stack(Txt_FromDate, "Txt_FromDate");
    QWidget* to = stack(Txt_ToDate, "Txt_ToDate");
    QWidget* delta = stack(txt_DeltaDate, "txt_DeltaDate");
    dates->addWidget(Caption("Start date:", "Label_FromDate", 50170, Txt_FromDate[0]), 0, 0);
    dates->addWidget(Cmd_DateChange[0], 0, 1);
    dates->addWidget(from, 0, 2);
    dates->addWidget(Cmd_DateChange[1], 0, 3);
    dates->addWidget(Caption("End date:", "Label_ToDate", 50171, Txt_ToDate[0]), 1, 0);
    dates->addWidget(Cmd_DateChange[2], 1, 1);
    dates->addWidget(to, 1, 2);
    dates->addWidget(Cmd_DateChange[3], 1, 3);
    dates->addWidget(Caption("Interval (days):", "Label_DeltaDate", 50172, txt_DeltaDate[0]), 2, 0);
    dates->addWidget(Cmd_DateChange[4], 2, 1);
    dates->addWidget(delta, 2, 2);
    dates->addWidget(Cmd_DateChange[5], 2, 3);
    const char* dateButtons[4] = {"Today", "Today+14", "Use dates", "Get dates"};
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        Cmd_Date[static_cast<std::size_t>(i)] = Element(new QPushButton(dateButtons[i]), "Cmd_Date", i, 50173 + i);
        buttons->addWidget(Cmd_Date[static_cast<std::size_t>(i)]);
    }
    dates->addLayout(buttons, 3, 0, 1, 4);
    const char* found[3] = {"Earliest reading:", "Earliest last reading:", "Latest last reading:"};
    for (int i = 0; i < 3; ++i) {
        Lbl_Date[static_cast<std::size_t>(i)] = Element(new QLabel("-"), "Lbl_Date", i);
        dates->addWidget(Caption(found[i], "Label_Date", 50177 + i), 4 + i, 0);
        dates->addWidget(Lbl_Date[static_cast<std::size_t>(i)], 4 + i, 2);
    }
    Lbl_BigLoopCount = Named(new QLabel, "Lbl_BigLoopCount");
    dates->addWidget(Caption("Sites:", "Label_BigLoopCount", 50180), 7, 0);
    dates->addWidget(Lbl_BigLoopCount, 7, 2);
    dates->setRowStretch(8, 1);

    auto* season = Named(new QGroupBox("Which Season"), "Frame_WhichSeason", 50181);
    auto* seasonLayout = new QVBoxLayout(season);
    auto* seasonOptions = new QHBoxLayout;
    groups_[0] = OptionButtons(this, "Opt_WhichSeason", {"All", "Select", "Current"}, 50182, seasonOptions);
    for (int i = 0; i < 3; ++i)
        Opt_WhichSeason[static_cast<std::size_t>(i)] = static_cast<QRadioButton*>(groups_[0]->button(i));
    // The season choice starts on Current, index 2, the same value TakeValues falls back to when
    // no button of the group is ticked.
    Opt_WhichSeason[2]->setChecked(true);
    seasonLayout->addLayout(seasonOptions);
    lbl_CurrentSeason = Named(new QLabel, "lbl_CurrentSeason");
    seasonLayout->addWidget(lbl_CurrentSeason);
    Lst_Seasons = Named(new QListWidget, "Lst_Seasons");
    Lst_Seasons->setMinimumHeight(60);
    seasonLayout->addWidget(Lst_Seasons, 1);

    auto* sites = Named(new QGroupBox("Which Sites"), "Frame_WhichSite", 50188);
    auto* sitesLayout = new QGridLayout(sites);
    groups_[1] = new QButtonGroup(this);
    const char* siteOptions[6] = {"All", "Select", "Current", "Group", "Farm", "Crop"};
    for (int i = 0; i < 6; ++i) {
        // All, Select and Current take the tags 50182 to 50184 that the season buttons start from.
        // Group, Farm and Crop continue with 50185 to 50187.
        Opt_WhichSite[static_cast<std::size_t>(i)] =
            Element(new QRadioButton(siteOptions[i]), "Opt_WhichSite", i, i < 3 ? 50182 + i : 50185 + (i - 3));
        groups_[1]->addButton(Opt_WhichSite[static_cast<std::size_t>(i)], i);
    }
    for (int i = 0; i < 3; ++i) sitesLayout->addWidget(Opt_WhichSite[static_cast<std::size_t>(i)], 0, i);
    Cmb_Groups = Named(new QComboBox, "Cmb_Groups");
    Cmb_Farms = Named(new QComboBox, "Cmb_Farms");
    Cmb_Crops = Named(new QComboBox, "Cmb_Crops");
    // The order has to match the site choices 3 group, 4 farm and 5 crop, since the loop below
    // takes the combo at position i - 3 and Connect passes those same numbers to
    // Cmb_Selection_Click.
    const std::array<QComboBox*, 3> combos{Cmb_Groups, Cmb_Farms, Cmb_Crops};
    for (int i = 3; i < 6; ++i) {
        QComboBox* combo = combos[static_cast<std::size_t>(i - 3)];
        combo->setMinimumContentsLength(12);
        // The width follows the minimum of 12 characters instead of the longest entry, so a long
        // farm or crop name does not push the site frame wider.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The edit buttons are stored under the site choice they belong to, so slots 0 to 2 get no
        // button here. The loop in Connect starts at 3 for the same reason.
        cmd_EditFGC[static_cast<std::size_t>(i)] = Dots("cmd_EditFGC", i, 50190);
        sitesLayout->addWidget(Opt_WhichSite[static_cast<std::size_t>(i)], i - 2, 0);
        sitesLayout->addWidget(combo, i - 2, 1);
        sitesLayout->addWidget(cmd_EditFGC[static_cast<std::size_t>(i)], i - 2, 2);
    }
    TV_Sites = Named(new QTreeWidget, "TV_Sites");
    TV_Sites->setHeaderHidden(true);
    TV_Sites->setMinimumSize(160, 100);
    sitesLayout->addWidget(TV_Sites, 4, 0, 1, 3);
    cmd_DeselectAll = Named(new QPushButton("clear"), "cmd_DeselectAll", 50189);
    sitesLayout->addWidget(cmd_DeselectAll, 5, 2);
    sitesLayout->setRowStretch(4, 1);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(dates);
    layout->addWidget(season, 1);
    layout->addWidget(sites, 2);
    return page;
}

QWidget* frm_Allocation::BuildFileTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    txt_File = Named(new QLineEdit, "txt_File");
    cmd_GetFile = Dots("cmd_GetFile", -1, 50280);
    cmd_Edit = Named(new QPushButton("&Edit"), "cmd_Edit", 50192);
    chk_Append = Named(new QCheckBox("Append to file"), "chk_Append", 50193);
    grid->addWidget(Caption("File:", "Label_File", 50191, txt_File), 0, 0);
    grid->addWidget(txt_File, 0, 1);
    grid->addWidget(cmd_GetFile, 0, 2);
    grid->addWidget(cmd_Edit, 0, 3);
    grid->addWidget(chk_Append, 1, 1);
    auto* frame = Named(new QGroupBox("When output to file or clipboard..."), "Frame_FileOptions", 50194);
    auto* options = new QGridLayout(frame);
    const char* captions[8] = {"",
                               "Delimited with",
                               "Quotes around text",
                               "Quotes around date",
                               "Formatted numbers",
                               "Field Names in first line",
                               "Option 6",
                               "Option 7"};
    // Starts at 1 because option 0 has no box. Options 8 and 9 belong to the same array but are
    // made on the Options and Report Type tabs; TakeValues and ShowState read from 1 to the end of
    // the array without a null test.
    for (int i = 1; i <= 7; ++i) {
        chk_Option2[static_cast<std::size_t>(i)] = Element(new QCheckBox(captions[i]), "chk_Option2", i, 50194 + i);
        options->addWidget(chk_Option2[static_cast<std::size_t>(i)], i - 1, 0);
    }
    Cmb_Delimiter = Named(new QComboBox, "Cmb_Delimiter");
    // Lets the user type a delimiter that is not in the list. ShowState needs it too, because
    // setEditText works on an editable combo.
    Cmb_Delimiter->setEditable(true);
    options->addWidget(Cmb_Delimiter, 0, 1);
    grid->addWidget(frame, 2, 0, 1, 4);
    cmd_docmd[5] = Element(new QPushButton("File"), "cmd_docmd", 5, 50202);
    cmd_docmd[6] = Element(new QPushButton("Clipboard"), "cmd_docmd", 6, 50203);
    auto* run = new QHBoxLayout;
    run->addStretch(1);
    run->addWidget(cmd_docmd[5]);
    run->addWidget(cmd_docmd[6]);
    grid->addLayout(run, 3, 0, 1, 4);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* frm_Allocation::BuildPrintTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const char* margins[6] = {
        "Left margin:", "Right margin", "Top margin:", "Bottom margin:", "Page Header Height:", "Page Footer Height:"};
    // Six of the seven Txt_margin boxes. The seventh, index 6, is the image width on the Web
    // output tab; it is saved and shown together with these but does not affect the page sample.
    for (int i = 0; i < 6; ++i) {
        Txt_margin[static_cast<std::size_t>(i)] = Element(new QLineEdit, "Txt_margin", i);
        Txt_margin[static_cast<std::size_t>(i)]->setMaximumWidth(80);
        grid->addWidget(Caption(margins[i], "Label_margin", 50204 + i, Txt_margin[static_cast<std::size_t>(i)]), i, 0);
        grid->addWidget(Txt_margin[static_cast<std::size_t>(i)], i, 1);
    }
    txt_Font = Named(new QLineEdit, "txt_Font");
    txt_FontSize = Named(new QLineEdit, "txt_FontSize");
    txt_FontSize->setMaximumWidth(50);
    // The index of -1 makes this a single control and not an element of an array.
    cmd_GetFont = Dots("cmd_GetFont", -1, 50281);
    grid->addWidget(Caption("Font:", "Label_Font", 50210, txt_Font), 6, 0);
    auto* font = new QHBoxLayout;
    font->addWidget(txt_Font, 1);
    font->addWidget(Caption("Size:", "Label_FontSize", 50211, txt_FontSize));
    font->addWidget(txt_FontSize);
    font->addWidget(cmd_GetFont);
    grid->addLayout(font, 6, 1, 1, 3);
    Pic_Sample = Named(new draw::QtPictureSurface, "Pic_Sample");
    // A portrait page's 1500 x 2000 twips; the sample turns with the printer.
    Pic_Sample->FixToDrawing(100, 134);
    grid->addWidget(Pic_Sample, 0, 2, 5, 1, Qt::AlignTop);
    cmd_docmd[3] = Element(new QPushButton("Print &Setup"), "cmd_docmd", 3, 50212);
    grid->addWidget(cmd_docmd[3], 5, 2);

    auto* colours = Named(new QGroupBox("Symbol colours"), "Frame_Colours", 50213);
    auto* cg = new QGridLayout(colours);
    // Colour boxes by their index in the logic's colour array. Index 2, the background colour, is
    // made on the Web output tab, and index 3 has no box, so loops over the boxes name 0, 1, 2 and
    // 4 instead of counting.
    const std::array<std::pair<int, const char*>, 3> plain{{{0, "Soil"}, {1, "Water:"}, {4, "Low water:"}}};
    int r = 0;
    for (const auto& [index, caption] : plain) {
        const auto i = static_cast<std::size_t>(index);
        lbl_Colour[i] = ColourBox("lbl_Colour", index);
        cmd_GetColour[i] = Dots("cmd_GetColour", index, 50282);
        cg->addWidget(Caption(caption, "Label_Colour", index == 0 ? 50214 : index == 1 ? 50215 : 50216), r, 0);
        cg->addWidget(lbl_Colour[i], r, 1);
        cg->addWidget(cmd_GetColour[i], r, 2);
        ++r;
    }
    cg->addWidget(Caption("Deliver", "Label_Deliver", 50217), r, 1);
    cg->addWidget(Caption("Effective", "Label_Effective", 50218), r, 3);
    const char* kinds[3] = {"Flood:", "Drip:", "Rain:"};
    for (int k = 0; k < 3; ++k) {
        cg->addWidget(Caption(kinds[k], "Label_Style", 50219 + k), r + 1 + k, 0);
        for (int e = 0; e < 2; ++e) {
            // Two boxes for each kind, delivered first and effective second. Drip effective has k
            // = 1 and e = 1, which gives index 3, with its box in column 3 and its button in
            // column 4. The index also picks the entry in kStyleNumbers, here 77, and in the
            // view's style colours and tooltips, so all of them must keep this order.
            const int index = k * 2 + e;
            const auto i = static_cast<std::size_t>(index);
            Lbl_StyleColour[i] = ColourBox("Lbl_StyleColour", index);
            cmd_GetStyleColour[i] = Dots("cmd_GetStyleColour", index, 50283);
            cg->addWidget(Lbl_StyleColour[i], r + 1 + k, 1 + e * 2);
            cg->addWidget(cmd_GetStyleColour[i], r + 1 + k, 2 + e * 2);
        }
    }
    grid->addWidget(colours, 0, 3, 6, 1);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(4, 1);
    return page;
}

QWidget* frm_Allocation::BuildTypeTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* type = Named(new QGroupBox("Type"), "Frame_Type", 50222);
    auto* tg = new QGridLayout(type);
    groups_[2] = new QButtonGroup(this);
    // The ids are the report type values and not the order on screen: the historical report stands
    // first but is 1, the prediction is 0. Connect passes the checked id straight on to
    // opt_ReportType_Click.
    opt_ReportType[1] = Element(new QRadioButton("Hi&storical"), "opt_ReportType", 1, 50223);
    opt_ReportType[0] = Element(new QRadioButton("P&rediction"), "opt_ReportType", 0, 50224);
    groups_[2]->addButton(opt_ReportType[1], 1);
    groups_[2]->addButton(opt_ReportType[0], 0);
    tg->addWidget(opt_ReportType[1], 0, 0);
    tg->addWidget(opt_ReportType[0], 0, 1);
    tg->addWidget(Caption("Irrigations", "Label_Irrigations", 50225), 1, 0);
    tg->addWidget(Caption("Rain", "Label_Rain", 50226), 1, 1);
    const char* captions[4] = {"Delivered", "Effective", "Effficiency", "Symbol"};
    const int tags[4] = {50227, 50228, 50229, 50230};
    // Irrigation ticks are 0 to 3 and rain ticks 4 to 7, laid out in two columns of four. Index 5
    // gives row 2 + 1 and column 1, the effective rain. Index 6 has a caption and a tag of its
    // own. Indexes 3 and 7 are the symbol ticks that ShowState enables and disables separately.
    for (int i = 0; i < 8; ++i) {
        const char* caption = i == 6 ? "Efficiency" : captions[i % 4];
        const int tag = i == 6 ? 50231 : tags[i % 4];
        Chk_Option[static_cast<std::size_t>(i)] = Element(new QCheckBox(caption), "Chk_Option", i, tag);
        tg->addWidget(Chk_Option[static_cast<std::size_t>(i)], 2 + i % 4, i / 4);
    }
    grid->addWidget(type, 0, 0);
    auto* using_ = Named(new QGroupBox("Using"), "Frame_Using", 50232);
    auto* ul = new QVBoxLayout(using_);
    // The index jumps from 3 to 10, so opt_WhichDWU needs at least 11 slots. The tags still run on
    // without a gap.
    groups_[3] = Options(
        this, "opt_WhichDWU",
        {{0, "Probe DWU"}, {1, "Estimated DWU"}, {2, "Historical DWU"}, {3, "Schedule DWU"}, {10, "Site selected"}},
        50233, ul, opt_WhichDWU.data());
    grid->addWidget(using_, 0, 1);
    Chk_Option[8] = Element(new QCheckBox("Delivery rates"), "Chk_Option", 8, 50238);
    chk_Option2[9] = Element(new QCheckBox("Units note at end of report"), "chk_Option2", 9, 50239);
    grid->addWidget(Chk_Option[8], 1, 0);
    grid->addWidget(chk_Option2[9], 2, 0);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* frm_Allocation::BuildUnitsTab() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    // Adds a titled box to the tab's row and returns its inner layout, which Options then fills.
    // The calls below therefore also set the order of the boxes from left to right.
    const auto frame = [&](const char* caption, const char* name, int tag) {
        auto* box = Named(new QGroupBox(caption), name, tag);
        layout->addWidget(box);
        return new QVBoxLayout(box);
    };
    groups_[4] =
        Options(this, "opt_SiteIrrUnits", {{0, "Volume"}, {1, "Time (HH:MM)"}, {2, "Depth"}, {3, "Vol/Emitter"}}, 0,
                frame("&Site Irrigations in", "Frame_SiteIrrUnits", 50240), opt_SiteIrrUnits.data());
    // The ids are unit numbers with gaps, and the captions are starting texts. ShowState replaces
    // a caption when the view has a text for that id, which is how the two buttons that both begin
    // as Volume, 0 and 4, can come to read differently.
    groups_[5] =
        Options(this, "opt_FarmIrrUnits", {{0, "Volume"}, {1, "Time (HH:MM)"}, {4, "Volume"}, {22, "Depth (mm)"}}, 0,
                frame("&Total Irrigations in", "Frame_FarmIrrUnits", 50241), opt_FarmIrrUnits.data());
    groups_[6] = Options(this, "opt_SiteRainUnits", {{0, "Volume"}, {1, "Time (hh:nn)"}, {2, "Depth"}}, 0,
                         frame("Site &Rainfalls in", "Frame_SiteRainUnits", 50242), opt_SiteRainUnits.data());
    groups_[7] =
        Options(this, "opt_FarmRainUnits", {{0, "Volume"}, {4, "Volume"}, {11, "Time (hh:nn)"}, {22, "Depth (mm)"}}, 0,
                frame("Total Ra&infalls in", "Frame_FarmRainUnits", 50243), opt_FarmRainUnits.data());
    // Of the five unit groups this one is given tags, and ShowState does not rewrite its captions.
    groups_[8] = Options(this, "opt_Rate", {{0, "per &Day"}, {1, "per H&our"}, {2, "per &Minute"}}, 50245,
                         frame("Delivery rate", "Frame_Rate", 50244), opt_Rate.data());
    return page;
}

QWidget* frm_Allocation::BuildOptionsTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const char* formats[2] = {"Column date format:", "Due date format:"};
    // The boxes stand in reverse order of their index: index 0, the column date format, goes to
    // row 1 and index 1, the due date format, to row 0. TakeValues and ShowState go by the index
    // and not by the row.
    for (int i = 0; i < 2; ++i) {
        Txt_DateFormat[static_cast<std::size_t>(i)] = Element(new QLineEdit, "Txt_DateFormat", i);
        grid->addWidget(Caption(formats[i], "Label_DateFormat", i == 0 ? 50249 : 50248,
                                Txt_DateFormat[static_cast<std::size_t>(i)]),
                        1 - i, 0);
        grid->addWidget(Txt_DateFormat[static_cast<std::size_t>(i)], 1 - i, 1);
    }
    const char* heights[3] = {"Irrigation symbol height:", "Rain symbols height:", "Delivery rates height:"};
    for (int i = 0; i < 3; ++i) {
        Txt_HeightFactor[static_cast<std::size_t>(i)] = Element(new QLineEdit, "Txt_HeightFactor", i);
        Txt_HeightFactor[static_cast<std::size_t>(i)]->setMaximumWidth(60);
        grid->addWidget(
            Caption(heights[i], "Label_HeightFactor", 50250 + i, Txt_HeightFactor[static_cast<std::size_t>(i)]), 2 + i,
            0);
        grid->addWidget(Txt_HeightFactor[static_cast<std::size_t>(i)], 2 + i, 1);
    }
    chk_Option2[8] = Element(new QCheckBox("Vertical lines"), "chk_Option2", 8, 50253);
    grid->addWidget(chk_Option2[8], 5, 0);
    const char* guides[6] = {"", "Margins", "Page Header/Footer", "Text boxes", "Grid", "Columns"};
    // Guide 0 has no box. The loops in TakeValues and ShowState start at 1 as well.
    for (int i = 1; i <= 5; ++i) {
        Chk_ShowGuides[static_cast<std::size_t>(i)] = Element(new QCheckBox(guides[i]), "Chk_ShowGuides", i, 50253 + i);
        grid->addWidget(Chk_ShowGuides[static_cast<std::size_t>(i)], 5 + i, 0);
    }
    auto* position = Named(new QGroupBox("Position of gains"), "Frame_PlotMode", 50259);
    groups_[9] = Options(this, "opt_PlotMode", {{0, "Ce&ntre of day/week column"}, {1, "&Exact date/time"}}, 50260,
                         new QVBoxLayout(position), opt_PlotMode.data());
    grid->addWidget(position, 0, 2, 3, 1);
    auto* gauge = Named(new QGroupBox("Height of Gauge"), "Frame_Gauge", 50262);
    auto* gl = new QVBoxLayout(gauge);
    groups_[10] = Options(this, "opt_GaugeScaleMode", {{0, "Same height"}, {1, "Scale to mm of water"}}, 50263, gl,
                          opt_GaugeScaleMode.data());
    txt_SymbolScaleFactor = Named(new QLineEdit, "txt_SymbolScaleFactor");
    gl->addWidget(Caption("Scale from mm water to mm paper by:", "Label_SymbolScale", 50265, txt_SymbolScaleFactor));
    gl->addWidget(txt_SymbolScaleFactor);
    grid->addWidget(gauge, 3, 2, 4, 1);
    Chk_MakeNarrower = Named(new QCheckBox("Make columns narrower if too many"), "Chk_MakeNarrower", 50266);
    grid->addWidget(Chk_MakeNarrower, 7, 2);
    grid->setRowStretch(11, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget* frm_Allocation::BuildWebTab() {
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* frame = Named(new QGroupBox("HTML Output"), "Frame_HTML", 50267);
    auto* grid = new QGridLayout(frame);
    // The last element of the margin array, used here as the width of the web image. TakeValues
    // and ShowState handle it with the print margins in one loop of seven.
    Txt_margin[6] = Element(new QLineEdit, "Txt_margin", 6);
    Txt_margin[6]->setMaximumWidth(80);
    grid->addWidget(Caption("Width:", "Label_ImageWidth", 50268, Txt_margin[6]), 0, 0);
    grid->addWidget(Txt_margin[6], 0, 1);
    lbl_Colour[2] = ColourBox("lbl_Colour", 2);
    cmd_GetColour[2] = Dots("cmd_GetColour", 2, 50282);
    grid->addWidget(Caption("Background colour:", "Label_Background", 50269), 1, 0);
    grid->addWidget(lbl_Colour[2], 1, 1);
    grid->addWidget(cmd_GetColour[2], 1, 2);
    // No layout is passed because the two buttons sit side by side in the grid. They are added to
    // it just below, which also gives them their parent.
    groups_[11] = Options(this, "Opt_HTMLFileMode", {{0, "One file"}, {1, "Separate for each grower"}}, 50270, nullptr,
                          Opt_HTMLFileMode.data());
    grid->addWidget(Opt_HTMLFileMode[0], 2, 0);
    grid->addWidget(Opt_HTMLFileMode[1], 2, 1, 1, 2);
    Lbl_LocalDataRoot = Named(new QLabel, "Lbl_LocalDataRoot");
    grid->addWidget(Caption("Root folder:", "Label_Root", 50272), 3, 0);
    grid->addWidget(Lbl_LocalDataRoot, 3, 1, 1, 3);
    cmd_docmd[7] = Element(new QPushButton("&Output"), "cmd_docmd", 7, 50273);
    cmd_docmd[8] = Element(new QPushButton("&Upload"), "cmd_docmd", 8, 50274);
    grid->addWidget(cmd_docmd[7], 4, 1);
    grid->addWidget(cmd_docmd[8], 4, 2);
    outer->addWidget(frame);
    outer->addStretch(1);
    return page;
}

// --------------------------------------------------------- logic and events

void frm_Allocation::Bind(allocation::IAllocationSource& source) {
    allocation::AllocationControls c;
    // Wraps a combo box in the interface the logic works with. lists_ owns the wrapper and the
    // logic gets a bare pointer. That pointer stays good when lists_ grows, because the vector
    // moves its unique_ptr elements and not the wrappers they hold.
    const auto combo = [this](QComboBox* box) {
        lists_.push_back(std::make_unique<QtComboBox>(box));
        return lists_.back().get();
    };
    c.Cmb_Farms = combo(Cmb_Farms);
    c.Cmb_Groups = combo(Cmb_Groups);
    c.Cmb_Crops = combo(Cmb_Crops);
    c.Cmb_Delimiter = combo(Cmb_Delimiter);
    auto seasons = std::make_unique<QtListBox>(Lst_Seasons);
    // The address is taken before ownership moves to seasons_. Moving a unique_ptr does not move
    // the object, so the pointer in the controls struct remains right.
    c.Lst_Seasons = seasons.get();
    seasons_ = std::move(seasons);
    tree_ = std::make_unique<QtTreeView>(TV_Sites);
    c.TV_Sites = tree_.get();
    seasonLabel_ = std::make_unique<QtTextControl>(lbl_CurrentSeason);
    c.lbl_CurrentSeason = seasonLabel_.get();
    // The controls struct is passed by value but points at the adapters held in this window's
    // members, so those must stay alive for as long as the logic uses them.
    logic_ = std::make_unique<AllocationWindowLogic>(c, source);
    AllocationWindowLogic& l = *logic_;
    l.refresh = [this] { ShowState(); };
    // Lets clicks and repaints through while a run is still on the stack. A button handler can
    // therefore start inside another one, which is the case that depth_ guards against in Command.
    l.doEvents = [] { QApplication::processEvents(); };
    l.Progress().Initialise(Pic_Status, 0, 100);
    l.TextRun().setClipboard = [](const std::string& text) { QApplication::clipboard()->setText(ToQt(text)); };
    l.showHelp = [] { ShowHelp("Allocation"); };
    l.printerSetup = [this] {
        CommonDialogWindow().GetPrinterSetup(reinterpret_cast<std::intptr_t>(this));
        // The set-up may have changed the paper or its orientation, so the sample is drawn again
        // at once.
        PlotSample();
    };
    l.outboxCount = [] { return static_cast<long>(TheOutbox().FileCount()); };
    l.sendOutbox = [] { TheOutbox().DoSendFiles(); };
    l.showOutbox = [this] { ShowInternetWindow(this); };
    // The preview lives on the stack and borrows the report. exec returns when the preview is
    // closed, so the report has to stay unchanged in ownership just for the length of this call.
    l.showPreview = [this](allocation::AllocationReport& report) {
        Frm_PreviewReports preview(this);
        preview.SetParent(&report);
        preview.exec();
    };
    l.webPicture = [this]() -> draw::Surface* {
        // Made at the first web output and kept for later ones, so a window that makes no web
        // output has no such picture. The window owns it and the logic gets a bare pointer.
        if (!picTemp_) picTemp_ = std::make_unique<draw::QtImageSurface>("Pic_Temp", 100, 100);
        return picTemp_.get();
    };
}

void frm_Allocation::Connect() {
    // The handlers below keep this reference, so logic_ must not be replaced after Connect has
    // run.
    AllocationWindowLogic& l = *logic_;
    const auto on = [this](auto* sender, auto signal, auto body) { OnEvent(this, sender, signal, body); };
    on(groups_[0], &QButtonGroup::idClicked, [&l] { l.Opt_WhichSeason_Click(); });
    on(groups_[1], &QButtonGroup::idClicked, [&l] { l.Opt_WhichSite_Click(); });
    // activated is sent for a choice by the user and not when code changes the current entry, so
    // filling the lists does not count as a selection.
    on(Cmb_Groups, &QComboBox::activated, [&l] { l.Cmb_Selection_Click(3); });
    on(Cmb_Farms, &QComboBox::activated, [&l] { l.Cmb_Selection_Click(4); });
    on(Cmb_Crops, &QComboBox::activated, [&l] { l.Cmb_Selection_Click(5); });
    // A click chooses the site; only a turned box ticks it, and a grower's
    // tick given to its sites is no click of theirs.
    connect(TV_Sites, &QTreeWidget::itemChanged, this, [this, &l](QTreeWidgetItem* item) {
        // itemChanged is also sent when code changes an item. Changes made while ShowState fills
        // the widgets, or while the logic has set IgnoreEvents, are dropped here.
        if (showing_ || l.IgnoreEvents || item == nullptr) return;
        const int node = static_cast<QtTreeView&>(*tree_).NumberOf(item);
        // Handling one tick can turn the ticks of other nodes, and each of those would send
        // itemChanged again. The tree stays silent until this handler returns, so one click by the
        // user gives one call of TV_Sites_NodeCheck.
        const QSignalBlocker block(TV_Sites);
        Event([&l, node] { l.TV_Sites_NodeCheck(node); });
    });
    on(cmd_DeselectAll, &QPushButton::clicked, [&l] { l.cmd_DeselectAll_Click(); });
    for (int i = 3; i < 6; ++i)
        on(cmd_EditFGC[static_cast<std::size_t>(i)], &QPushButton::clicked, [&l, i] { l.cmd_EditFGC_Click(i); });
    on(groups_[2], &QButtonGroup::idClicked, [&l, this] { l.opt_ReportType_Click(groups_[2]->checkedId()); });
    for (int i = 0; i < 4; ++i)
        on(Cmd_Date[static_cast<std::size_t>(i)], &QPushButton::clicked, [&l, i] { l.Cmd_Date_Click(i); });
    for (int i = 0; i < 6; ++i)
        on(Cmd_DateChange[static_cast<std::size_t>(i)], &QToolButton::clicked, [&l, i] { l.Cmd_DateChange_Click(i); });
    for (int t = 0; t < 2; ++t) {
        // textEdited is sent for typing and not for setText, so the dates ShowState writes into
        // these boxes do not come back as edits.
        on(Txt_FromDate[static_cast<std::size_t>(t)], &QLineEdit::textEdited, [&l] { l.UpdateDateToolTips(); });
        on(Txt_ToDate[static_cast<std::size_t>(t)], &QLineEdit::textEdited, [&l] { l.UpdateDateToolTips(); });
    }
    for (int i = 0; i < 6; ++i) {
        // Typing in a margin box redraws the sample right away. The values must be taken first,
        // because the logic draws from its stored margins and would otherwise show the page as it
        // was before the key press. Box 6 is left out since the image width is no part of the
        // printed page.
        connect(Txt_margin[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this, [this] {
            if (showing_) return;
            TakeValues();
            PlotSample();
        });
    }
    for (int i : {0, 1, 2, 4}) {
        connect(cmd_GetColour[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            QtTextControl box(lbl_Colour[static_cast<std::size_t>(i)]);
            Event([this, &box, i] {
                Guarded("FAllocation:GetColour", [&] {
                    // The chooser writes the colour into the label itself. When it reports a
                    // choice, the colour is read back from the label's palette and handed to the
                    // logic under the same index; otherwise SetColour is not called.
                    if (ChooseColourIntoControl(box)) {
                        logic_->SetColour(
                            i, static_cast<std::int32_t>(FromQColor(
                                   lbl_Colour[static_cast<std::size_t>(i)]->palette().color(QPalette::Window))));
                    }
                });
            });
        });
    }
    for (int i = 0; i < 6; ++i) {
        connect(cmd_GetStyleColour[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            // The style window is opened by style number and not by box index: box 2, drip
            // delivered, opens style 78. The colours are read again afterwards in one go, because
            // a style number may have been changed there.
            ShowGraphStyleWindow(this, allocation::kStyleNumbers[static_cast<std::size_t>(i)]);
            Event([this] { logic_->RefreshStyleColours(); });
        });
    }
    connect(cmd_GetFont, &QPushButton::clicked, this, [this] {
        // The adapters last for this one call. The chosen font goes straight into the two text
        // boxes and reaches the logic when TakeValues next reads them.
        QtTextControl name(txt_Font), size(txt_FontSize);
        Guarded("FAllocation:GetFont", [&] { ChooseFontIntoControl(name, size, 2, 6, 16); });
    });
    connect(cmd_GetFile, &QPushButton::clicked, this, [this] {
        QtTextControl box(txt_File);
        // The tick on chk_Append is read at the moment of the click: with it on the browser
        // locates a file, with it off it asks for a new one.
        Guarded("FAllocation:GetFile",
                [&] { BrowseFileIntoControl(chk_Append->isChecked() ? BrowseLocate : BrowseNew, box); });
    });
    connect(cmd_Edit, &QPushButton::clicked, this, [this] { ShellEdit(txt_File->text().toStdString()); });
    // All nine commands go through Command and not straight to DoCommand, since a press during a
    // run and the Close button need handling of their own. The buttons were made on four different
    // parts of the window, so this loop relies on indexes 0 to 8 all being filled.
    for (int i = 0; i < 9; ++i) {
        connect(cmd_docmd[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { Command(i); });
    }
}

// Entry point for the command buttons and for Escape. While another event is still being handled,
// a press on Close is passed on as a cancel and other commands are dropped, so a second run cannot
// start inside the first. Otherwise the command runs, and Close also puts the window away.
void frm_Allocation::Command(int index) {
    AllocationWindowLogic& l = *logic_;
    // Close pressed during a run only cancels it; the run notices between sites.
    if (depth_ > 0) {
        if (index == 0) {
            l.DoCommand(0);
            // Shows the result of the cancel now, because the outer event is still running and may
            // take a while to return.
            ShowState();
        }
        return;
    }
    Event([&l, index] { l.DoCommand(index); });
    // Checked after DoCommand has returned. If a run is still marked as going on, the window stays
    // open.
    if (index == 0 && l.State().RunState == 0) {
        WindowSaveState(this, kPlaceSection);
        // Hides the window without deleting it, so ShowAllocationWindow finds the same one next
        // time with its values in place. closeEvent is the path that deletes it.
        hide();
        // A modal window is inside exec, and done ends that loop with the Rejected result.
        if (isModal()) done(QDialog::Rejected);
    }
}

// Copies the widgets into the logic's two value structs. The logic does not read the text boxes
// and ticks itself, so anything typed since the last call is unknown to it until this has run.
// Texts are taken as they stand, without checking that they are dates or numbers.
void frm_Allocation::TakeValues() {
    allocation::AllocationChoices& v = logic_->Values();
    allocation::AllocationWindowValues& w = logic_->WindowValues();
    const auto text = [](QLineEdit* box) { return box->text().toStdString(); };
    for (std::size_t t = 0; t < 2; ++t) {
        v.FromDate[t] = text(Txt_FromDate[t]);
        v.ToDate[t] = text(Txt_ToDate[t]);
        v.DeltaDate[t] = text(txt_DeltaDate[t]);
    }
    // A group with no ticked button reports -1. Both choices then fall back to 2, Current.
    v.WhichSeason = groups_[0]->checkedId() < 0 ? 2 : groups_[0]->checkedId();
    v.WhichSite = groups_[1]->checkedId() < 0 ? 2 : groups_[1]->checkedId();
    const auto item = [](QComboBox* combo) {
        // The ID is the data stored with the entry, not its position in the list. With nothing
        // selected the result is -1.
        return combo->currentIndex() < 0 ? -1L : combo->currentData().toLongLong();
    };
    v.GroupID = item(Cmb_Groups);
    v.FarmID = item(Cmb_Farms);
    v.CropID = item(Cmb_Crops);
    v.GroupText = Cmb_Groups->currentText().toStdString();
    v.CropText = Cmb_Crops->currentText().toStdString();
    v.File = text(txt_File);
    v.Append = chk_Append->isChecked();
    for (std::size_t i = 1; i < chk_Option2.size(); ++i) v.Option2[i] = chk_Option2[i]->isChecked();
    v.Delimiter = Cmb_Delimiter->currentText().toStdString();
    for (std::size_t i = 0; i < 7; ++i) w.Margin[i] = text(Txt_margin[i]);
    w.Font = text(txt_Font);
    w.FontSize = text(txt_FontSize);
    // Takes the ticked id, or keeps the value already stored when no button is ticked. A stored
    // number that has no button on screen therefore survives a round through ShowState and
    // TakeValues.
    const auto id = [](QButtonGroup* group, int& into) {
        if (group->checkedId() >= 0) into = group->checkedId();
    };
    id(groups_[2], v.ReportType);
    id(groups_[3], v.WhichDWU);
    id(groups_[4], v.SiteIrrUnits);
    id(groups_[5], v.FarmIrrUnits);
    id(groups_[6], v.SiteRainUnits);
    id(groups_[7], v.FarmRainUnits);
    id(groups_[8], v.Rate);
    id(groups_[9], v.PlotMode);
    id(groups_[10], v.GaugeScaleMode);
    id(groups_[11], v.HTMLFileMode);
    for (std::size_t i = 0; i < Chk_Option.size(); ++i) v.Option[i] = Chk_Option[i]->isChecked();
    for (std::size_t i = 0; i < 2; ++i) {
        if (i == 0)
            v.ColumnDateFormat = text(Txt_DateFormat[0]);
        else
            v.DueDateFormat = text(Txt_DateFormat[1]);
    }
    for (std::size_t i = 0; i < 3; ++i) v.HeightFactor[i] = text(Txt_HeightFactor[i]);
    for (std::size_t i = 1; i < Chk_ShowGuides.size(); ++i) v.ShowGuides[i] = Chk_ShowGuides[i]->isChecked();
    v.SymbolScaleFactor = text(txt_SymbolScaleFactor);
    w.MakeNarrower = Chk_MakeNarrower->isChecked();
}

// Copies the logic's values and view into the widgets. showing_ stops a nested call from starting
// over and tells the tree and margin handlers that the changes come from code. It is cleared on
// the last line, so a return added in between would leave the window refusing further updates.
void frm_Allocation::ShowState() {
    if (showing_) return;
    showing_ = true;
    const allocation::AllocationChoices& v = logic_->Values();
    const allocation::AllocationWindowValues& w = logic_->WindowValues();
    const allocation::AllocationView& s = logic_->View();
    // Reduces the report type to the index of its date boxes, 1 for historical and 0 for anything
    // else. The same number is used for the tick in the type group.
    const int type = v.ReportType == allocation::Historical ? 1 : 0;
    for (std::size_t t = 0; t < 2; ++t) {
        SetText(Txt_FromDate[t], v.FromDate[t]);
        SetText(Txt_ToDate[t], v.ToDate[t]);
        SetText(txt_DeltaDate[t], v.DeltaDate[t]);
        const bool shown = static_cast<int>(t) == type;
        Txt_FromDate[t]->setVisible(shown);
        Txt_ToDate[t]->setVisible(shown);
        txt_DeltaDate[t]->setVisible(shown);
    }
    // The view has one pair of date tooltips, meant for the current type, so the hidden boxes keep
    // whatever tooltip they had.
    const auto t = static_cast<std::size_t>(type);
    Txt_FromDate[t]->setToolTip(ToQt(s.fromTip));
    Txt_ToDate[t]->setToolTip(ToQt(s.toTip));
    for (std::size_t i = 0; i < 4; ++i) Cmd_DateChange[i]->setToolTip(ToQt(s.arrowTip[i]));
    for (std::size_t i = 0; i < 3; ++i) {
        SetText(Lbl_Date[i], s.dateText[i]);
        Lbl_Date[i]->setToolTip(ToQt(s.dateTip[i]));
    }
    SetText(Lbl_BigLoopCount, s.siteCount);
    Check(groups_[1], v.WhichSite);
    Check(groups_[2], type);
    Check(groups_[3], v.WhichDWU);
    Check(groups_[4], v.SiteIrrUnits);
    Check(groups_[5], v.FarmIrrUnits);
    Check(groups_[6], v.SiteRainUnits);
    Check(groups_[7], v.FarmRainUnits);
    Check(groups_[8], v.Rate);
    Check(groups_[9], v.PlotMode);
    Check(groups_[10], v.GaugeScaleMode);
    Check(groups_[11], v.HTMLFileMode);
    SetText(txt_File, v.File);
    chk_Append->setChecked(v.Append);
    for (std::size_t i = 1; i < chk_Option2.size(); ++i) chk_Option2[i]->setChecked(v.Option2[i]);
    // Compared first so that an unchanged text is not written again, which would move the cursor
    // of a user who is typing in the box.
    if (Cmb_Delimiter->currentText() != ToQt(v.Delimiter)) Cmb_Delimiter->setEditText(ToQt(v.Delimiter));
    for (std::size_t i = 0; i < 7; ++i) SetText(Txt_margin[i], w.Margin[i]);
    SetText(txt_Font, w.Font);
    SetText(txt_FontSize, w.FontSize);
    for (std::size_t i = 0; i < Chk_Option.size(); ++i) Chk_Option[i]->setChecked(v.Option[i]);
    SetText(Txt_DateFormat[0], v.ColumnDateFormat);
    SetText(Txt_DateFormat[1], v.DueDateFormat);
    for (std::size_t i = 0; i < 3; ++i) SetText(Txt_HeightFactor[i], v.HeightFactor[i]);
    for (std::size_t i = 1; i < Chk_ShowGuides.size(); ++i) Chk_ShowGuides[i]->setChecked(v.ShowGuides[i]);
    SetText(txt_SymbolScaleFactor, v.SymbolScaleFactor);
    Chk_MakeNarrower->setChecked(w.MakeNarrower);
    for (int i : {0, 1, 2, 4})
        ShowColour(lbl_Colour[static_cast<std::size_t>(i)], w.Colour[static_cast<std::size_t>(i)],
                   s.colourTip[static_cast<std::size_t>(i)]);
    for (std::size_t i = 0; i < 6; ++i) ShowColour(Lbl_StyleColour[i], s.styleColour[i], s.styleTip[i]);
    SetText(Lbl_LocalDataRoot, s.rootFolder);
    // Unit captions with the user's units.
    const auto caption = [](QRadioButton* button, const std::string& text) {
        // An id without a button has a null slot, and an empty text means the view has no caption
        // for it. In both cases the caption given when the tab was built stays.
        if (button && !text.empty()) button->setText(ToQt(text));
    };
    // Runs over the 23 possible unit numbers. The site arrays are shorter and are tested against
    // their size: at i = 22 the two farm arrays are updated and the two site arrays are skipped.
    for (std::size_t i = 0; i < 23; ++i) {
        if (i < opt_SiteIrrUnits.size()) caption(opt_SiteIrrUnits[i], s.unitCaption[0][i]);
        caption(opt_FarmIrrUnits[i], s.unitCaption[1][i]);
        if (i < opt_SiteRainUnits.size()) caption(opt_SiteRainUnits[i], s.unitCaption[2][i]);
        caption(opt_FarmRainUnits[i], s.unitCaption[3][i]);
    }
    for (QPushButton* button : cmd_docmd) button->setEnabled(s.commandsEnabled);
    // Close must stay usable while the other commands are switched off, because during a run it is
    // the button that cancels. This has to come after the loop, which switches it off with the
    // rest.
    cmd_docmd[0]->setEnabled(true);
    if (!s.closeCaption.empty()) cmd_docmd[0]->setText(ToQt(s.closeCaption));
    for (QPushButton* button : Cmd_Date) button->setEnabled(s.commandsEnabled);
    Chk_Option[3]->setEnabled(s.symbolsEnabled);
    Chk_Option[7]->setEnabled(s.symbolsEnabled);
    Pic_Status->setToolTip(ToQt(s.status));
    showing_ = false;
}

// Draws the page on the sample picture with the measurements of the current printer and its
// orientation. The drawing goes to the picture's own device, so update is needed to have it
// repainted on screen.
void frm_Allocation::PlotSample() {
    IPrinterKeeper& printer = PrinterKeeper();
    logic_->PlotSample(Pic_Sample->Dev(), printer.PrinterDevice(), printer.Orientation());
    Pic_Sample->update();
}

// Goes through ShowReportType and not through the click handler, so the status line follows the
// report the window is opened for.
void frm_Allocation::SetReportType(int type) {
    Event([this, type] { logic_->ShowReportType(type); });
}

void frm_Allocation::Activate() {
    logic_->Activate();
    // Wide enough for the seasons' names, up to a limit: the sites' frame
    // beside it gives way.
    constexpr int kWidest = 320;
    QListWidget& list = *Lst_Seasons;
    // The room for the longest name, the frame on both sides and a vertical scroll bar. Names of
    // 180 pixels with a frame of 1 and a bar of 15 give 180 + 2 + 15 = 197; a sum of 400 would be
    // cut to 320.
    const int names = list.sizeHintForColumn(0) + 2 * list.frameWidth() + list.verticalScrollBar()->sizeHint().width();
    list.setMinimumWidth(std::min(names, kWidest));
}

// The stored place is loaded at the first showing only, so a window hidden and shown again stays
// where the user left it. Activate runs at each showing, since the seasons and sites may have
// changed while the window was hidden.
void frm_Allocation::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        WindowLoadState(this, kPlaceSection, 11000, 7000, 0);
    }
    Activate();
}

// Does not call the base class, which would hide the dialog without telling the logic. Command
// ends the dialog through done, which does not lead back here.
void frm_Allocation::reject() {
    // Escape during a run cancels it; otherwise it closes as Close does.
    Command(0);
}

// Closing by the window frame. During a run it cancels the run and refuses to close, so the logic
// is not deleted while its own code is still on the stack.
void frm_Allocation::closeEvent(QCloseEvent* event) {
    if (logic_->State().RunState == 1) {
        logic_->DoCommand(0);
        event->ignore();
        return;
    }
    // The values must be taken before QueryUnload, which saves what the logic holds; otherwise the
    // last edits would be lost. Accepting the event lets Qt hide the dialog, and that ends exec.
    TakeValues();
    logic_->QueryUnload();
    WindowSaveState(this, kPlaceSection);
    event->accept();
    // The next use loads a fresh window from the settings.
    deleteLater();
}

// Returns null when no window has been made yet or the last one has been deleted. A window that is
// merely hidden is still returned.
frm_Allocation* LoadedAllocationWindow() { return Instance(); }

// Uses the hidden window again if there is one and makes a new one otherwise. The type is set
// before exec so the right report is on screen from the start. The window is not deleted here:
// closeEvent does that, or its parent.
void ShowAllocationWindow(QWidget* parent, int reportType) {
    frm_Allocation* window = Instance();
    if (!window) window = new frm_Allocation(parent);
    window->SetReportType(reportType);
    window->exec();
}

}  // namespace terva
