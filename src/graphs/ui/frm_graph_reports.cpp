/*
 * Runs the dialog that chooses what a graph report covers and how its pages are laid out, then
 * hands printing, preview and setup to a logic object. The constructor builds the widgets, wraps
 * the lists and the season label in adapters, gives those to a host and the host to the logic, and
 * only then connects signals. The logic's choices are the shared state: ShowControls copies them
 * into the widgets and Take copies the widgets back before a command runs. The syncing_ flag keeps
 * the handlers from taking the window's own updates for the user's. One window at a time is
 * remembered, so a hidden one is found and shown again.
 */
#include "graphs/ui/frm_graph_reports.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cmath>

#include "draw/ui/frm_preview.h"
#include "draw/ui/qt_surfaces.h"
#include "runtime/controls/list_routines.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

// Every text ID of the window is an offset from this number, and the ranges must not overlap. The
// five places of the File menu, for example, take offsets 21 to 25, and the Help menu starts at
// 26.
constexpr int kFormTag = 25600;

// The window on record, or null. A QPointer clears itself when the window is destroyed, for
// instance along with its parent, so a later lookup cannot return a dangling pointer.
QPointer<Frm_GraphReports>& Loaded() {
    static QPointer<Frm_GraphReports> window;
    return window;
}

// The language IDs of the window's texts; the literals are what shows when
// the language file lacks one.
constexpr int kCommandTag = kFormTag + 1;  // + the cmd_Doit index
constexpr int kMoveTag = kFormTag + 10;    // + the cmd_Move index
constexpr int kFileMenuTag = kFormTag + 20;
// The separator uses up a place as well, so Close, the fifth entry, has offset 21 + 4 = 25.
constexpr int kFileItemTag = kFormTag + 21;  // + the item's place
constexpr int kHelpMenuTag = kFormTag + 26;
constexpr int kHelpItemTag = kFormTag + 27;
// Three season options take 30 to 32, six site options 33 to 38, three graph modes 39 to 41 and
// three globals options 42 to 44. One more option in a group would run into the next group's IDs.
constexpr int kWhichSeasonTag = kFormTag + 30;  // + the option's index, and so on
constexpr int kWhichSiteTag = kFormTag + 33;
constexpr int kGraphModeTag = kFormTag + 39;
constexpr int kWhichGlobalsTag = kFormTag + 42;
constexpr int kFrameTag = kFormTag + 50;  // + the frame's place
constexpr int kReportLabelTag = kFormTag + 60;
// The tabs are the IDs after the tab control's.
constexpr int kTabsTag = kFormTag + 70;
// The four tabs take offsets 71 to 74, so the depth labels start right after them: box 1 has 75
// and box 5 has 79.
constexpr int kDepthScaleLabelTag = kFormTag + 75;  // + the box's index - 1
constexpr int kTimeScaleLabelTag = kFormTag + 80;   // + the box's index - 1
constexpr int kClearTag = kFormTag + 86;
constexpr int kPanesLabelTag = kFormTag + 87;  // across, then down
constexpr int kShadingTag = kFormTag + 89;     // + the check box's index
constexpr int kPrintMarginsTag = kFormTag + 91;
constexpr int kMarginLabelTag = kFormTag + 92;  // + the margin's index

// Makes one radio button a caption and gives button i the group ID i, the name index i and the
// text ID tag + i. The choices store these group IDs, so the order of the captions is part of the
// saved meaning and cannot be changed freely.
QButtonGroup* Options(QWidget* owner, const char* name, int tag, const std::vector<const char*>& captions,
                      QLayout* into) {
    auto* group = new QButtonGroup(owner);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(captions[i]), owner);
        Element(button, name, static_cast<int>(i), tag + static_cast<int>(i));
        group->addButton(button, static_cast<int>(i));
        into->addWidget(button);
    }
    return group;
}

// A tab of global scales: a box a scale field, from 1, each with its label.
template <std::size_t N>
void AddScalesTab(QWidget* owner, QTabWidget* tabs, const char* title, const char* name, int labelTag,
                  std::array<QLineEdit*, N>& boxes, const std::vector<const char*>& labels) {
    auto* page = new QWidget(tabs);
    auto* form = new QGridLayout(page);
    // Slot 0 of the array is left alone, so labels must hold one entry fewer than boxes: five
    // depth labels go with six slots. Box i takes its caption from labels[i - 1] and stands on
    // grid row i.
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        boxes[i] = new QLineEdit(owner);
        Element(boxes[i], name, static_cast<int>(i));
        auto* label = new QLabel(QString::fromLatin1(labels[i - 1]), owner);
        SetTag(label, labelTag + static_cast<int>(i) - 1);
        form->addWidget(label, static_cast<int>(i), 0);
        form->addWidget(boxes[i], static_cast<int>(i), 1);
    }
    // The row after the last box takes the spare height, which keeps the boxes together at the top
    // of the page.
    form->setRowStretch(static_cast<int>(boxes.size()), 1);
    tabs->addTab(page, QString::fromLatin1(title));
}

}  // namespace

// The order matters here. The tabs are added before ConnectControls, because a QTabWidget emits
// currentChanged for its first tab and the handler needs logic_. Load fills the choices before
// ShowControls copies them to the widgets, and the window goes on record once it is complete.
Frm_GraphReports::Frm_GraphReports(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_GraphReports"));
    SetTag(this, kFormTag);
    setWindowTitle(QStringLiteral("Graph reports"));

    SSTab1 = new QTabWidget(this);
    Named(SSTab1, "SSTab1", kTabsTag);
    BuildPrintTab();
    AddScalesTab(this, SSTab1, "Global Depth Scales", "Txt_DepthScale", kDepthScaleLabelTag, Txt_DepthScale,
                 {"Title", "Minimum", "Maximum", "Top", "Bottom"});
    AddScalesTab(this, SSTab1, "Global Time Scales", "Txt_TimeScale", kTimeScaleLabelTag, Txt_TimeScale,
                 {"Title", "Maximum", "Minimum", "Start", "End", "Axis"});
    BuildOptionsTab();
    QHBoxLayout* buttons = BuildCommands();
    QMenuBar* menus = BuildMenus();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);

    WireLogic();
    ConnectControls();
    LoadCaptions(this);
    logic_->Load();
    ShowControls();
    Loaded() = this;
    KeepWindowPlace(this, "GraphReports");
}

// The frames are created with the dialog as parent and pass to the page when the layout takes
// them. The frames on the right are made in one order and stacked in another: globals stands above
// the step buttons although it is built after them.
void Frm_GraphReports::BuildPrintTab() {
    auto* print = new QWidget(SSTab1);
    auto* grid = new QGridLayout(print);
    cmb_GraphReport = new QComboBox(this);
    Named(cmb_GraphReport, "cmb_GraphReport");
    auto* reportLabel = new QLabel(QStringLiteral("Graph R&eport:"), this);
    Named(reportLabel, "lbl_GraphReport");
    SetTag(reportLabel, kReportLabelTag);
    reportLabel->setBuddy(cmb_GraphReport);
    grid->addWidget(reportLabel, 0, 0);
    grid->addWidget(cmb_GraphReport, 0, 1, 1, 2);
    grid->addWidget(BuildSeasonFrame(), 1, 0);
    grid->addWidget(BuildSiteFrame(), 1, 1);
    QGroupBox* modeFrame = BuildGraphTypeFrame();
    QGroupBox* paneFrame = BuildPanesFrame();
    QGroupBox* stepFrame = BuildStepFrame();
    QGroupBox* globalsFrame = BuildGlobalsFrame();
    auto* right = new QVBoxLayout;
    right->addWidget(modeFrame);
    right->addWidget(paneFrame);
    right->addWidget(globalsFrame);
    right->addWidget(stepFrame);
    right->addStretch();
    grid->addLayout(right, 1, 2);
    SSTab1->addTab(print, QStringLiteral("Print"));
}

// The option IDs are 0 for All, 1 for Selected and 2 for Current; ShowCurrentSite tests for that
// 2.
QGroupBox* Frm_GraphReports::BuildSeasonFrame() {
    Frame_WhichSeason = new QGroupBox(QStringLiteral("Which Season"), this);
    SetTag(Frame_WhichSeason, kFrameTag + 0);
    Element(Frame_WhichSeason, "Frame_Which", 0);
    auto* seasonBox = new QVBoxLayout(Frame_WhichSeason);
    Opt_WhichSeason = Options(this, "Opt_WhichSeason", kWhichSeasonTag, {"All", "Selected", "Current"}, seasonBox);
    lbl_CurrentSeason = new QLabel(this);
    Named(lbl_CurrentSeason, "lbl_CurrentSeason");
    seasonBox->addWidget(lbl_CurrentSeason);
    Lst_Seasons = new QListWidget(this);
    Named(Lst_Seasons, "Lst_Seasons");
    seasonBox->addWidget(Lst_Seasons);
    return Frame_WhichSeason;
}

QGroupBox* Frm_GraphReports::BuildSiteFrame() {
    auto* siteFrame = new QGroupBox(QStringLiteral("&Which Site"), this);
    SetTag(siteFrame, kFrameTag + 1);
    Element(siteFrame, "Frame_Which", 1);
    auto* siteBox = new QGridLayout(siteFrame);
    // Options needs a layout to fill, but these buttons belong in a grid. This local layout has no
    // widget of its own and only holds them until the loop below has moved each one, so it is
    // empty when it goes out of scope.
    QVBoxLayout made;
    Opt_WhichSite = Options(this, "Opt_WhichSite", kWhichSiteTag,
                            {"&All", "&Select", "&Current", "&Group", "&Farm", "C&rop"}, &made);
    // Each list and its "..." stand on the row of the option they choose.
    for (int i = 0; i < 6; ++i) {
        QAbstractButton* option = Opt_WhichSite->button(i);
        made.removeWidget(option);
        siteBox->addWidget(option, i, 0);
    }
    cmb_Groups = new QComboBox(this);
    Named(cmb_Groups, "cmb_Groups");
    Cmb_Farms = new QComboBox(this);
    Named(Cmb_Farms, "Cmb_Farms");
    Cmb_Crops = new QComboBox(this);
    Named(Cmb_Crops, "Cmb_Crops");
    siteBox->addWidget(cmb_Groups, 3, 1);
    siteBox->addWidget(Cmb_Farms, 4, 1);
    siteBox->addWidget(Cmb_Crops, 5, 1);
    // Options 3, 4 and 5 are Group, Farm and Crop. The same number serves as grid row, as index of
    // the edit button and as the choice passed to the logic, so the three must stay in step.
    for (int list = 3; list <= 5; ++list) {
        // A reference to the array's slot, so the assignment below stores the new button in the
        // member.
        QPushButton*& edit = Cmd_EditFGC[static_cast<std::size_t>(list)];
        edit = new QPushButton(QStringLiteral("..."), this);
        Element(edit, "Cmd_EditFGC", list);
        edit->setFixedWidth(24);
        siteBox->addWidget(edit, list, 2);
    }
    TV_Sites = new QTreeWidget(this);
    Named(TV_Sites, "TV_Sites");
    TV_Sites->setHeaderHidden(true);
    siteBox->addWidget(TV_Sites, 6, 0, 1, 3);
    auto* clear = new QPushButton(QStringLiteral("clear"), this);
    Named(clear, "cmd_DeselectAll", kClearTag);
    siteBox->addWidget(clear, 7, 1);
    connect(clear, &QPushButton::clicked, this, [this] { DeSelectAllSitesConfirm(Seasons().Sites(), *sites_); });
    return siteFrame;
}

QGroupBox* Frm_GraphReports::BuildGraphTypeFrame() {
    auto* modeFrame = new QGroupBox(QStringLiteral("Graph Type"), this);
    SetTag(modeFrame, kFrameTag + 2);
    auto* modeBox = new QVBoxLayout(modeFrame);
    // IDs 0 to 2 in this order become graphMode. No handler is connected to this group, so a click
    // reaches the choices at the next Take.
    Opt_GraphMode = Options(this, "Opt_GraphMode", kGraphModeTag,
                            {"Separate (Local Scale)", "Separate (Global scale)", "Overlaid (Global Scale)"}, modeBox);
    return modeFrame;
}

QGroupBox* Frm_GraphReports::BuildPanesFrame() {
    auto* paneFrame = new QGroupBox(QStringLiteral("Multi-page"), this);
    SetTag(paneFrame, kFrameTag + 3);
    auto* paneBox = new QGridLayout(paneFrame);
    txt_TilesX = new QLineEdit(this);
    Named(txt_TilesX, "txt_TilesX");
    txt_TilesY = new QLineEdit(this);
    Named(txt_TilesY, "txt_TilesY");
    auto* across = new QLabel(QStringLiteral("Horizontal panes:"), this);
    SetTag(across, kPanesLabelTag);
    paneBox->addWidget(across, 0, 0);
    paneBox->addWidget(txt_TilesX, 0, 1);
    auto* down = new QLabel(QStringLiteral("Vertical panes:"), this);
    SetTag(down, kPanesLabelTag + 1);
    paneBox->addWidget(down, 1, 0);
    paneBox->addWidget(txt_TilesY, 1, 1);
    Pic_MultiPage = new draw::QtPictureSurface(this);
    Named(Pic_MultiPage, "Pic_MultiPage");
    // A fixed size keeps the small picture of the panes from stretching with the frame; it spans
    // both rows of boxes.
    Pic_MultiPage->setFixedSize(60, 80);
    paneBox->addWidget(Pic_MultiPage, 0, 2, 2, 1);
    return paneFrame;
}

QGroupBox* Frm_GraphReports::BuildStepFrame() {
    auto* stepFrame = new QGroupBox(QStringLiteral("Step through the run"), this);
    SetTag(stepFrame, kFrameTag + 4);
    auto* stepBox = new QGridLayout(stepFrame);
    const char* const moves[7] = {"|<", "<", ">", ">|", "<<", ">>", "Pause"};
    const char* const moveTips[7] = {"First site of the run",
                                     "Previous site",
                                     "Next site",
                                     "Last site of the run",
                                     "Print every site from the last",
                                     "Print every site from the first",
                                     "Pause the stepping"};
    // The index is what Move receives, so the order of the captions is fixed by the logic. Four
    // buttons fit a row: button 5 goes to row 5 / 4 = 1, column 5 % 4 = 1.
    for (int i = 0; i < 7; ++i) {
        auto*& button = cmd_Move[static_cast<std::size_t>(i)];
        button = new QPushButton(QString::fromLatin1(moves[i]), this);
        Element(button, "cmd_Move", i, kMoveTag + i);
        button->setToolTip(QString::fromLatin1(moveTips[i]));
        // Qt makes push buttons in a dialog auto-default, so a step button with the focus would
        // otherwise take the Enter key from Print.
        button->setAutoDefault(false);
        stepBox->addWidget(button, i / 4, i % 4);
        connect(button, &QPushButton::clicked, this, [this, i] { logic_->Move(i); });
    }
    return stepFrame;
}

QGroupBox* Frm_GraphReports::BuildGlobalsFrame() {
    auto* globalsFrame = new QGroupBox(QStringLiteral("Plot Global Formulas"), this);
    SetTag(globalsFrame, kFrameTag + 5);
    Element(globalsFrame, "Frame4", 1);
    auto* globalsBox = new QHBoxLayout(globalsFrame);
    Opt_WhichGlobals = Options(this, "Opt_WhichGlobals", kWhichGlobalsTag, {"All", "Selected", "None"}, globalsBox);
    return globalsFrame;
}

void Frm_GraphReports::BuildOptionsTab() {
    auto* options = new QWidget(SSTab1);
    auto* optionGrid = new QGridLayout(options);
    auto* shading = new QGroupBox(QStringLiteral("Disable printer shading"), this);
    SetTag(shading, kFrameTag + 6);
    auto* shadingBox = new QVBoxLayout(shading);
    const char* const shadingCaptions[2] = {"Upper and lower", "Profiles"};
    const char* const shadingTips[2] = {"Do not print coloured shading below refill and above full",
                                        "Do not print coloured shading between depth graph profiles"};
    for (int i = 0; i < 2; ++i) {
        Chk_PrinterShading[static_cast<std::size_t>(i)] = new QCheckBox(QString::fromLatin1(shadingCaptions[i]), this);
        Element(Chk_PrinterShading[static_cast<std::size_t>(i)], "Chk_PrinterShading", i, kShadingTag + i);
        Chk_PrinterShading[static_cast<std::size_t>(i)]->setToolTip(QString::fromLatin1(shadingTips[i]));
        shadingBox->addWidget(Chk_PrinterShading[static_cast<std::size_t>(i)]);
    }
    optionGrid->addWidget(shading, 0, 0, 1, 2);
    Chk_PrintMargins = new QCheckBox(QStringLiteral("Print margins"), this);
    Named(Chk_PrintMargins, "Chk_PrintMargins", kPrintMarginsTag);
    optionGrid->addWidget(Chk_PrintMargins, 1, 0, 1, 2);
    // The margins stand around the page outline as on the page itself.
    const char* const margins[4] = {"Left:", "Right:", "Top:", "Bottom:"};
    std::array<QLabel*, 4> marginLabels{};
    // Index 0 is left, 1 right, 2 top and 3 bottom, the same order as the margin array of the
    // choices. The buddy lets a shortcut in a translated label move the focus to its box.
    for (int i = 0; i < 4; ++i) {
        Txt_Margin[static_cast<std::size_t>(i)] = new QLineEdit(this);
        Element(Txt_Margin[static_cast<std::size_t>(i)], "Txt_Margin", i);
        Txt_Margin[static_cast<std::size_t>(i)]->setMaximumWidth(60);
        marginLabels[static_cast<std::size_t>(i)] = new QLabel(QString::fromLatin1(margins[i]), this);
        Element(marginLabels[static_cast<std::size_t>(i)], "lbl_Margin", i, kMarginLabelTag + i);
        marginLabels[static_cast<std::size_t>(i)]->setBuddy(Txt_Margin[static_cast<std::size_t>(i)]);
    }
    Pic_Page = new draw::QtPictureSurface(this);
    Named(Pic_Page, "Pic_Page");
    auto* pageGrid = new QGridLayout;
    // Each label stays beside its box.
    const auto pair = [&](int i) {
        auto* holder = new QWidget(this);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(marginLabels[static_cast<std::size_t>(i)]);
        row->addWidget(Txt_Margin[static_cast<std::size_t>(i)]);
        return holder;
    };
    // The numbers are margin indexes, not positions: 2 (top) goes above the picture, 0 (left) and
    // 1 (right) to its sides and 3 (bottom) below. Each alignment pushes the pair towards the
    // picture.
    pageGrid->addWidget(pair(2), 0, 1, Qt::AlignHCenter | Qt::AlignBottom);
    pageGrid->addWidget(pair(0), 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    pageGrid->addWidget(Pic_Page, 1, 1, Qt::AlignCenter);
    pageGrid->addWidget(pair(1), 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    pageGrid->addWidget(pair(3), 2, 1, Qt::AlignHCenter | Qt::AlignTop);
    optionGrid->addLayout(pageGrid, 2, 0, 1, 2);
    optionGrid->setRowStretch(3, 1);
    SSTab1->addTab(options, QStringLiteral("Options"));
}

// The commands beside the status; Print is the default.
QHBoxLayout* Frm_GraphReports::BuildCommands() {
    Pic_Status = new QLabel(this);
    Named(Pic_Status, "Pic_Status");
    const char* const captions[6] = {"&Close", "&Print", "&Help", "", "Pre&view", "Print &Setup"};
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Pic_Status, 1);
    // The numbers are command codes, listed in the order the buttons stand from left to right:
    // Print Setup, Preview, Print, Close. Help, code 2, is reached from the menu and has no button
    // here, and slot 3 has no caption.
    for (int i : {5, 4, 1, 0}) {
        cmd_Doit[static_cast<std::size_t>(i)] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Element(cmd_Doit[static_cast<std::size_t>(i)], "cmd_Doit", i, kCommandTag + i);
        buttons->addWidget(cmd_Doit[static_cast<std::size_t>(i)]);
        connect(cmd_Doit[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            // The choices are refreshed from the widgets first, because scale boxes, graph mode
            // and check boxes have no handler of their own and the command would otherwise work
            // with their earlier values.
            Take();
            logic_->DoCommand(i);
        });
    }
    cmd_Doit[1]->setDefault(true);
    return buttons;
}

QMenuBar* Frm_GraphReports::BuildMenus() {
    auto* menus = new QMenuBar(this);
    mnu_File = menus->addMenu(QStringLiteral("&File"));
    Named(mnu_File->menuAction(), "mnu_FileMenu", kFileMenuTag);
    // Each entry pairs a caption with the command code that its button also uses; a null caption
    // stands for the separator.
    const std::pair<const char*, int> fileItems[] = {
        {"&Print...", 1}, {"Pre&view", 4}, {"Print &Setup...", 5}, {nullptr, 0}, {"&Close", 0}};
    int item = 0;
    for (const auto& [caption, command] : fileItems) {
        if (!caption) {
            mnu_File->addSeparator()->setObjectName(QStringLiteral("mnu_File_3"));
        } else {
            QAction* action = mnu_File->addAction(QString::fromLatin1(caption));
            action->setObjectName(QStringLiteral("mnu_File_%1").arg(item));
            SetTag(action, kFileItemTag + item);
            // The code is captured by copy under its own name, since the structured binding lives
            // only for one turn of the loop and the action fires much later.
            connect(action, &QAction::triggered, this, [this, command = command] {
                Take();
                logic_->DoCommand(command);
            });
        }
        ++item;
    }
    mnu_Help = menus->addMenu(QStringLiteral("&Help"));
    Named(mnu_Help->menuAction(), "mnu_HelpMenu", kHelpMenuTag);
    QAction* topic = mnu_Help->addAction(QStringLiteral("&Topic"));
    Named(topic, "mnu_Help_0", kHelpItemTag);
    connect(topic, &QAction::triggered, this, [this] {
        Take();
        logic_->DoCommand(2);
    });
    return menus;
}

// Needs the widgets to exist, since every adapter is built on one. The host takes the adapters and
// the logic takes the host, so the three layers are made in that order.
void Frm_GraphReports::WireLogic() {
    reports_ = std::make_unique<QtComboBox>(cmb_GraphReport, ListKind::ComboBox);
    groups_ = std::make_unique<QtComboBox>(cmb_Groups, ListKind::ComboBox);
    farms_ = std::make_unique<QtComboBox>(Cmb_Farms, ListKind::ComboBox);
    crops_ = std::make_unique<QtComboBox>(Cmb_Crops, ListKind::ComboBox);
    seasons_ = std::make_unique<QtListBox>(Lst_Seasons);
    sites_ = std::make_unique<QtTreeView>(TV_Sites);
    current_ = std::make_unique<QtTextControl>(lbl_CurrentSeason);
    host_ = std::make_unique<SeasonsGraphReportsHost>(
        GraphReportsLists{current_.get(), *seasons_, *sites_, *groups_, *farms_, *crops_, *reports_});
    host_->showHelp = [] { ShowHelp("GraphReports"); };
    // The preview runs as a modal dialog on the stack, so the call returns to the logic once the
    // user has closed it.
    host_->showPreview = [this] {
        frm_Preview preview(this);
        preview.exec();
    };
    logic_ = std::make_unique<GraphReportsLogic>(*host_);
    // This way of closing keeps the window object and its place on record, so the next
    // ShowGraphReportsWindow finds it again. The base class's done is named outright to pass by
    // the override, and hiding_ makes the override skip its own closing work if Qt reaches it
    // meanwhile.
    logic_->hide = [this] {
        hiding_ = true;
        QDialog::done(QDialog::Accepted);
        hiding_ = false;
    };
    logic_->controlsChanged = [this] { ShowControls(); };
}

void Frm_GraphReports::ConnectControls() {
    // idClicked comes from clicks and not from setChecked, so ShowControls can set the buttons
    // without starting the logic.
    connect(Opt_WhichSite, &QButtonGroup::idClicked, this, [this](int id) {
        if (!syncing_) logic_->WhichSiteClick(id);
    });
    connect(Opt_WhichSeason, &QButtonGroup::idClicked, this, [this](int id) {
        if (!syncing_) logic_->WhichSeasonClick(id);
    });
    // The choice numbers match the site options Group, Farm and Crop, so picking from a list tells
    // the logic which option the pick belongs to.
    const std::pair<QComboBox*, int> picks[] = {{cmb_Groups, 3}, {Cmb_Farms, 4}, {Cmb_Crops, 5}};
    for (const auto& [combo, choice] : picks) {
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this, choice = choice] {
            if (!syncing_) logic_->ListPick(choice);
        });
        connect(Cmd_EditFGC[static_cast<std::size_t>(choice)], &QPushButton::clicked, this,
                [this, choice = choice] { logic_->EditFGCClick(choice); });
    }
    // This choice needs no further work from the logic, so the ID goes straight into the choices.
    connect(Opt_WhichGlobals, &QButtonGroup::idClicked, this, [this](int id) {
        if (!syncing_) logic_->Choices().whichGlobals = id;
    });
    // Drawn once the tab's page is shown at its size.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { ShowPages(); });
    for (QLineEdit* margin : Txt_Margin) {
        // textEdited is sent for typing and not for setText. Take must come before ShowPages,
        // because the page is drawn from the margins in the choices and not from the boxes.
        connect(margin, &QLineEdit::textEdited, this, [this] {
            if (syncing_ || logic_->Loading()) return;
            Take();
            ShowPages();
        });
    }
    for (QLineEdit* panes : {txt_TilesX, txt_TilesY}) {
        // textChanged, unlike textEdited, is sent for setText too, so the small picture is also
        // redrawn when ShowControls puts other numbers in the boxes.
        connect(panes, &QLineEdit::textChanged, this, [this] {
            // While the window fills the boxes the choices already hold them.
            if (!syncing_) {
                logic_->Choices().tilesX = txt_TilesX->text().toStdString();
                logic_->Choices().tilesY = txt_TilesY->text().toStdString();
            }
            PlotMultiPage();
        });
    }
    // A box ticks its site in the season's SITES, a grower's box all its
    // sites; the ticks a grower gives its sites are no ticks of theirs.
    connect(TV_Sites, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (syncing_ || !item) return;
        const int node = sites_->NumberOf(item);
        // Rows that the adapter has no positive number for are passed over.
        if (node <= 0) return;
        // NodeCheck may tick further rows, as it does for a grower's sites. Without the blocker
        // each of those ticks would come back into this handler.
        const QSignalBlocker block(TV_Sites);
        NodeCheck(Seasons().Sites(), *sites_, node);
    });
    // A click, a click on a box or a key moves the highlight: a site's row
    // is the click on that site; a grower's names none, and with "Current"
    // seasons the highlight goes back to the site chosen.
    connect(TV_Sites, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (syncing_) return;
        // The logic hears of the click first, so that ShowCurrentSite compares the highlight with
        // the site chosen after it.
        logic_->NodeClick(Get_Value(*sites_));
        ShowCurrentSite(false);
    });
}

// Puts the highlight on the chosen site, and does so only with Current seasons (option 2) and a
// positive site number. With reveal the row also becomes the tree's current item and is scrolled
// into view; without it only the selection changes.
void Frm_GraphReports::ShowCurrentSite(bool reveal) {
    const GraphReportsChoices& c = logic_->Choices();
    if (c.whichSeason != 2 || c.currentSite <= 0) return;
    // Site rows are found by a key made of S and the site number, so site 17 is looked up as S17.
    // A result of 0 or less means no such row, and a row already selected needs nothing.
    const int node = sites_->FindNode("S" + std::to_string(c.currentSite));
    if (node <= 0 || sites_->SelectedNode() == node) return;
    QTreeWidgetItem* item = nullptr;
    // The adapter turns an item into its number, so the item for a known number is found by
    // walking the tree until the first match.
    for (QTreeWidgetItemIterator it(TV_Sites); *it && item == nullptr; ++it)
        if (sites_->NumberOf(*it) == node) item = *it;
    if (item == nullptr) return;
    // The earlier value is put back rather than false, because ShowControls calls this with
    // syncing_ already set.
    const bool was = syncing_;
    syncing_ = true;
    if (reveal) {
        TV_Sites->setCurrentItem(item);
        TV_Sites->scrollToItem(item);
    } else {
        // The keys go on from the row the user reached.
        TV_Sites->clearSelection();
        item->setSelected(true);
    }
    syncing_ = was;
}

Frm_GraphReports::~Frm_GraphReports() = default;

// Refreshes the logic and then everything drawn from it. The flag is set while the logic refills
// the lists, so that selection and tick signals from the tree are not taken for clicks. The
// controls are filled before the two pictures are drawn.
void Frm_GraphReports::Activate() {
    syncing_ = true;
    logic_->Activate();
    syncing_ = false;
    ShowControls();
    ShowPages();
    PlotMultiPage();
}

// Sizes the page picture to the paper and draws it. At 15 twips a pixel, a page of 21 by 29.7 cm
// becomes 21 * 50 / 15 = 70 by 99 pixels. When the logic has no page size the picture stays as it
// is.
void Frm_GraphReports::ShowPages() {
    double width = 0;
    double height = 0;
    if (!logic_->PageSizeCm(width, height)) return;
    // Fifty twips a centimetre of paper.
    const QSize size(static_cast<int>(std::lround(width * 50 / 15)), static_cast<int>(std::lround(height * 50 / 15)));
    // The size is set even while the picture is hidden, so the layout already has the right
    // measure when the tab comes up.
    if (Pic_Page->size() != size) Pic_Page->setFixedSize(size);
    // A hidden page is drawn when its tab comes up.
    if (!Pic_Page->isVisible()) return;
    logic_->ShowPages(Pic_Page->Dev());
    Pic_Page->update();
}

void Frm_GraphReports::PlotMultiPage() {
    // The widget is repainted only when the logic reports that it drew something.
    if (logic_->PlotMultiPage(Pic_MultiPage->Dev())) Pic_MultiPage->update();
}

void Frm_GraphReports::setVisible(bool visible) {
    // Filled before the window is placed, at the size it keeps: filled once
    // shown, the current season's name widened it past the place it was
    // given. A layout never shown keeps its controls' old sizes until told.
    if (visible && !isVisible()) {
        // The pictures cannot be finished here, as nothing is visible yet. The flag tells
        // showEvent that the controls are already filled and only the drawing is left.
        Activate();
        activatedHidden_ = true;
        for (QWidget* control : findChildren<QWidget*>()) control->updateGeometry();
    }
    QDialog::setVisible(visible);
}

void Frm_GraphReports::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Reached when the show event did not follow a filling in setVisible, such as when a minimised
    // window is restored; the window then gets a full refresh.
    if (!activatedHidden_) {
        Activate();
        return;
    }
    // The pages are drawn only once they are on the screen.
    activatedHidden_ = false;
    ShowPages();
    PlotMultiPage();
}

// Copies the choices into the widgets; Take is the reverse, and a field added to one is needed in
// the other. The flag is set throughout, so the handlers do not write half-filled values back to
// the choices.
void Frm_GraphReports::ShowControls() {
    syncing_ = true;
    const GraphReportsChoices& c = logic_->Choices();
    // With no report in the choices the combo keeps its own selection.
    if (!c.report.empty()) cmb_GraphReport->setCurrentText(ToQt(c.report));
    // button returns null for an ID the group does not have, so a stored value out of range leaves
    // the options as they were.
    if (QAbstractButton* b = Opt_WhichSeason->button(c.whichSeason)) b->setChecked(true);
    if (QAbstractButton* b = Opt_WhichSite->button(c.whichSite)) b->setChecked(true);
    if (QAbstractButton* b = Opt_GraphMode->button(c.graphMode)) b->setChecked(true);
    if (QAbstractButton* b = Opt_WhichGlobals->button(c.whichGlobals)) b->setChecked(true);
    cmd_Move[6]->setEnabled(c.pauseEnabled);
    // They print each site onto the run's page, which is closed once Print
    // or Preview has ended: drawn now they would go onto another window's
    // picture or a finished print.
    cmd_Move[4]->setEnabled(false);
    cmd_Move[5]->setEnabled(false);
    Frame_WhichSeason->setEnabled(c.seasonFrameEnabled);
    txt_TilesX->setText(ToQt(c.tilesX));
    txt_TilesY->setText(ToQt(c.tilesY));
    // The scale arrays are used from index 1, as the boxes are: 1 to 5 for depth and 1 to 6 for
    // time. Margins and shading start at 0.
    for (std::size_t i = 1; i < 6; ++i) Txt_DepthScale[i]->setText(ToQt(c.depthScale[i]));
    for (std::size_t i = 1; i < 7; ++i) Txt_TimeScale[i]->setText(ToQt(c.timeScale[i]));
    for (std::size_t i = 0; i < 4; ++i) Txt_Margin[i]->setText(ToQt(c.margin[i]));
    for (std::size_t i = 0; i < 2; ++i) Chk_PrinterShading[i]->setChecked(c.printerShading[i] != 0);
    Chk_PrintMargins->setChecked(c.printMargins);
    Pic_Status->setText(ToQt(c.status));
    ShowCurrentSite(true);
    syncing_ = false;
}

// Reads the widgets into the choices as plain text, without checking or converting the numbers. It
// runs before each command, on a margin edit and when the user closes the window.
void Frm_GraphReports::Take() {
    GraphReportsChoices& c = logic_->Choices();
    c.report = cmb_GraphReport->currentText().toStdString();
    // checkedId is -1 when no button of the group is checked; max turns that into 0, the first
    // option.
    c.whichSeason = std::max(0, Opt_WhichSeason->checkedId());
    c.whichSite = std::max(0, Opt_WhichSite->checkedId());
    c.graphMode = std::max(0, Opt_GraphMode->checkedId());
    c.whichGlobals = std::max(0, Opt_WhichGlobals->checkedId());
    c.tilesX = txt_TilesX->text().toStdString();
    c.tilesY = txt_TilesY->text().toStdString();
    for (std::size_t i = 1; i < 6; ++i) c.depthScale[i] = Txt_DepthScale[i]->text().toStdString();
    for (std::size_t i = 1; i < 7; ++i) c.timeScale[i] = Txt_TimeScale[i]->text().toStdString();
    for (std::size_t i = 0; i < 4; ++i) c.margin[i] = Txt_Margin[i]->text().toStdString();
    for (std::size_t i = 0; i < 2; ++i) c.printerShading[i] = Chk_PrinterShading[i]->isChecked() ? 1 : 0;
    c.printMargins = Chk_PrintMargins->isChecked();
}

// Every close by the user ends here, while the logic's own hide passes it by. The result is handed
// to QDialog in both cases.
void Frm_GraphReports::done(int result) {
    // When StopPrinting returns true, this close has served to stop the printing and the window
    // stays open.
    if (!hiding_ && logic_->StopPrinting()) return;
    if (!hiding_) {
        // The title bar or Escape: the choices are kept and the window goes.
        Take();
        logic_->QueryUnload();
        // Cleared at once, because deleteLater destroys the window only when control is back in
        // the event loop. Until then the QPointer would still lead a new request to the window
        // that is going away.
        Loaded() = nullptr;
        deleteLater();
    }
    QDialog::done(result);
}

Frm_GraphReports* FindGraphReportsWindow() { return Loaded().data(); }

// Reuses a window that was only hidden and otherwise makes a new one; parent counts only in the
// second case. exec is modal, so the call returns when the dialog has closed.
void ShowGraphReportsWindow(QWidget* parent) {
    Frm_GraphReports* window = FindGraphReportsWindow();
    if (!window) window = new Frm_GraphReports(parent);
    window->exec();
}

}  // namespace terva
