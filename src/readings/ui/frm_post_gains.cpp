/*
 * Builds the dialog that posts rain and irrigation amounts to sites and ties its Qt widgets to a
 * PostGainsLogic, which handles the user's actions. The constructor builds the tabs and side panel
 * first, because Bind and Connect read the widget pointers those steps fill in. Bind gives the
 * logic wrapped controls and callbacks, Connect sends user actions to it, and ShowChoices paints
 * its choices back while showing_ holds off the echo. hiding_ marks a close already agreed, so the
 * logic is not asked twice. ShowPostGains keeps one window and runs it modally.
 */
#include "readings/ui/frm_post_gains.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "readings/gains/post_gains_seasons.h"
#include "readings/gains/post_gains_window.h"
#include "readings/ui/qt_form_names.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "runtime/ui/qt_unbound_grid.h"
#include "runtime/units/units.h"
#include "windows/child_windows.h"
#include "windows/readings_graphs_menus.h"

namespace terva {

namespace {

// The text is read as UTF-8. With a buddy, a mnemonic in the caption moves the focus to that
// widget, so callers create the box before its label. Without one the label stands alone, as the
// notes and "Site:" do.
QLabel* Label(const char* text, const char* name, const char* tag, QWidget* buddy = nullptr) {
    auto* label = Named(new QLabel(QString::fromUtf8(text)), name, tag);
    if (buddy) label->setBuddy(buddy);
    return label;
}

// An index of 0 or more names the box as an element of a control array, and the default of -1
// gives it a plain name. Zero is a real element, as in Cmb_File 0, so the test is for a negative
// number and not for zero.
QComboBox* Combo(const char* name, bool editable, int index = -1) {
    auto* combo = new QComboBox;
    if (index >= 0) {
        Element(combo, name, index);
    } else {
        Named(combo, name);
    }
    combo->setEditable(editable);
    combo->setMinimumContentsLength(8);
    // The width comes from the eight characters set above plus the icon, not from the items, so a
    // long path in a file box does not widen the window. BuildUserEntryTab replaces this policy
    // for its own boxes, where the names should show in full.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

// Option buttons of a group, each with its Index, id and tag.
QButtonGroup* Options(QObject* owner, const char* name,
                      std::initializer_list<std::pair<const char*, const char*>> items,
                      std::vector<QRadioButton*>& buttons) {
    // The group belongs to the owner, but the radio buttons have no parent until a layout takes
    // them, so the caller must lay out what it gets back in the vector. A QButtonGroup is
    // exclusive by default, which keeps one button checked at a time.
    auto* group = new QButtonGroup(owner);
    group->setObjectName(name);
    int index = 0;
    for (const auto& [caption, tag] : items) {
        auto* button = Element(new QRadioButton(QString::fromUtf8(caption)), name, index, tag);
        // The button's place in the list is its id, and that id is what the logic's click handlers
        // receive and what Choose looks up. Reordering the captions would therefore change the
        // meaning of the choices: "Flood Irrigation" is third in opt_GainType, so its id is 2.
        group->addButton(button, index);
        buttons.push_back(button);
        ++index;
    }
    return group;
}

// An id that no button has leaves the present choice as it was. Checking a button that is already
// checked emits no toggled signal.
void Choose(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) button->setChecked(true);
}

// Holds the opener that windows fall back on when none is set on them directly. It lives outside
// the window, so it can be set before the window exists. A local static is built on the first
// call, which avoids depending on the order in which globals are built.
std::function<void(QWidget*, int)>& UpdateOptionsOpener() {
    static std::function<void(QWidget*, int)> opener;
    return opener;
}

// The window's place, apart from its choices in "PostGains".
constexpr const char* kPlaceSection = "Frm_PostGains";

// The QPointer turns null by itself when the window is destroyed, for instance along with its
// parent, so ShowPostGains can tell that it has to make a new one.
QPointer<Frm_PostGains>& Instance() {
    static QPointer<Frm_PostGains> window;
    return window;
}

}  // namespace

// The logic is built from *seasons_, so seasons_ has to be initialised before logic_. Members are
// initialised in the order of their declaration, whatever order is written here, and that order
// must be kept in the class.
Frm_PostGains::Frm_PostGains(QWidget* parent)
    : QDialog(parent), seasons_(ProgramPostGainsSeasons()), logic_(std::make_unique<PostGainsLogic>(*seasons_)) {
    setObjectName("Frm_PostGains");
    SetTag(this, "33000");
    setWindowTitle("Enter Irrigations");
    setSizeGripEnabled(true);

    SSTab1 = Named(new QTabWidget, "SSTab1", "33001");
    SSTab1->addTab(BuildUserEntryTab(), "User Entry");
    SSTab1->addTab(BuildOptionsTab(), "Options");
    SSTab1->addTab(BuildFromFileTab(), "From file");
    SSTab1->addTab(BuildFileOptionsTab(), "File options");
    SSTab1->addTab(BuildLookupTab(), "Lookup");
    SSTab1->addTab(BuildGulfTab(), "Gulf");
    SSTab1->addTab(BuildMotorolaTab(), "Motorola");

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addWidget(BuildOutside());

    // From here the order matters. Bind gives the logic its controls and callbacks, Connect uses
    // boxes that the logic supplies, and Load comes after both, so that whatever it shows has
    // controls to go to.
    Bind();
    Connect();
    LoadCaptions(this);
    SSTab1->setCurrentIndex(0);
    logic_->Load();
    // Null means "use the shared opener", so a window made after SetPostGainsUpdateOptions still
    // picks up the opener given there.
    SetShowUpdateOptions(nullptr);
    WindowLoadState(this, kPlaceSection, 15000, 8400, 0);
}

Frm_PostGains::~Frm_PostGains() = default;

QWidget* Frm_PostGains::BuildOutside() {
    auto* side = new QWidget;
    std::vector<QRadioButton*> gainButtons;
    opt_GainType = Options(this, "opt_GainType",
                           {{"Rain", "33011"}, {"Irrigation", "33012"}, {"Flood Irrigation", "33013"}}, gainButtons);
    auto* typeFrame = Named(new QGroupBox("Type"), "Frame_Type", "33010");
    auto* typeLayout = new QVBoxLayout(typeFrame);
    for (QRadioButton* b : gainButtons) typeLayout->addWidget(b);

    std::vector<QRadioButton*> fromButtons;
    opt_Type = Options(this, "opt_Type", {{"User entry", "33015"}, {"File", "33016"}}, fromButtons);
    auto* fromFrame = Named(new QGroupBox("Post from"), "Frame_From", "33014");
    auto* fromLayout = new QVBoxLayout(fromFrame);
    for (QRadioButton* b : fromButtons) fromLayout->addWidget(b);

    // The rows follow this list from top to bottom, while the index is the element number the
    // logic knows the box by. "Date:" is element 4 in row 0 and "Est DWU:" is element 3 in row 2.
    // Moving an entry changes the layout alone, but changing its index binds the box to another
    // value.
    const struct {
        int index;
        const char* caption;
        const char* tag;
    } boxes[] = {{4, "Date:", "33017"},
                 {5, "Amount:", "33018"},
                 {3, "Est DWU:", "33019"},
                 {7, "How many:", "33020"},
                 {8, "Interval:", "33021"}};
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& b : boxes) {
        Txt_Edit[b.index] = Element(new QLineEdit, "Txt_Edit", b.index);
        // Label gives the plain name first, and Element then names the same label again with its
        // index, so that it matches its box in the array. The box on the line above must exist by
        // now, since it is passed as the buddy.
        lbl_Label[b.index] =
            Element(Label(b.caption, "lbl_Label", b.tag, Txt_Edit[b.index]), "lbl_Label", b.index, b.tag);
        grid->addWidget(lbl_Label[b.index], row, 0);
        grid->addWidget(Txt_Edit[b.index], row, 1);
        ++row;
    }
    Cmd_Now = Named(new QPushButton("Now"), "Cmd_Now", "33022");
    // Row 0 is the "Date:" row, because that entry comes first in the list above, so the button
    // sits beside the date box. A new first entry would need this row changed as well.
    grid->addWidget(Cmd_Now, 0, 2);
    Txt_Edit[4]->setMinimumWidth(150);

    Chk_Pause = Named(new QCheckBox("Pause at each site"), "Chk_Pause", "33023");
    Chk_CloseAfterPosting = Named(new QCheckBox("Close after posting"), "Chk_CloseAfterPosting", "33024");
    Lbl_Site = Named(new QLabel, "Lbl_Site");
    Lbl_Site->setWordWrap(true);
    Lbl_Site->setMinimumWidth(200);
    lbl_PostMode = Named(new QLabel, "lbl_PostMode");
    Pic_Status = Named(new QLabel, "Pic_Status");
    Pic_Status->setWordWrap(true);
    Pic_Status->setFrameShape(QFrame::StyledPanel);
    // Leaves room for two lines of status text plus six pixels, so the layout does not jump when a
    // message wraps. With a font 16 pixels high that is 16 * 2 + 6 = 38.
    Pic_Status->setMinimumHeight(Pic_Status->fontMetrics().height() * 2 + 6);

    const char* captions[5] = {"&Close", "&Post", "&Skip", "Pa&use", "&Help"};
    const char* tags[5] = {"33026", "33027", "33028", "33029", "33030"};
    auto* buttons = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        Cmd_Doit[i] = Element(new QPushButton(captions[i]), "Cmd_Doit", i, tags[i]);
    }
    // The places on screen differ from the index order: Post and Pause are on top, Skip and Close
    // below them, and Help last. The index is what Cmd_Doit_Click receives, and PostingControls
    // also uses it to enable the buttons.
    buttons->addWidget(Cmd_Doit[1], 0, 0);
    buttons->addWidget(Cmd_Doit[3], 0, 1);
    buttons->addWidget(Cmd_Doit[2], 1, 0);
    buttons->addWidget(Cmd_Doit[0], 1, 1);
    buttons->addWidget(Cmd_Doit[4], 2, 1);
    // Enter presses Post while the focus is in a text box. A push button with the focus takes over
    // as the default, as is usual in a QDialog.
    Cmd_Doit[1]->setDefault(true);

    auto* layout = new QVBoxLayout(side);
    layout->addWidget(typeFrame);
    layout->addWidget(fromFrame);
    layout->addLayout(grid);
    layout->addWidget(Chk_Pause);
    layout->addWidget(Chk_CloseAfterPosting);
    layout->addWidget(Label("Site:", "lbl_SiteCaption", "33025"));
    layout->addWidget(Lbl_Site);
    layout->addWidget(lbl_PostMode);
    layout->addWidget(Pic_Status);
    layout->addStretch();
    layout->addLayout(buttons);
    return side;
}

QWidget* Frm_PostGains::BuildUserEntryTab() {
    auto* page = new QWidget;
    cmb_PostYear[0] = Combo("cmb_PostYear", false, 0);
    Lst_Sites = Named(new QListWidget, "Lst_Sites");
    Lst_Sites->setMinimumSize(220, 160);
    std::vector<QRadioButton*> which;
    // The ids run from 0 for "All" to 5 for "Crop". Connect passes 3, 4 and 5 to Cmb_Filter_Click
    // for the group, farm and crop boxes, which are the ids of their options here, so both places
    // must change together.
    Opt_Which = Options(this, "Opt_Which",
                        {{"&All", "33042"},
                         {"&Selected", "33043"},
                         {"&Current", "33044"},
                         {"&Group", "33045"},
                         {"&Farm", "33046"},
                         {"C&rop", "33047"}},
                        which);
    Cmb_Sites = Combo("Cmb_Sites", false);
    Cmb_Groups = Combo("Cmb_Groups", false);
    Cmb_Farms = Combo("Cmb_Farms", false);
    Cmb_Crops = Combo("Cmb_Crops", false);
    // The season and the sets' boxes as wide as their longest name where the
    // window has the room, down to their least width where it has not.
    for (QComboBox* box : {cmb_PostYear[0], Cmb_Sites, Cmb_Groups, Cmb_Farms, Cmb_Crops})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Cmd_Doit[9] = Element(new QPushButton("Save as group"), "Cmd_Doit", 9, "33048");
    auto* frame = Named(new QGroupBox("Post to which sites"), "Frame_Which", "33041");
    // Each set's box under its option, in line with the option's caption: the
    // frame's width is the boxes' own, for their names.
    auto* f = new QGridLayout(frame);
    f->addWidget(which[0], 0, 0, 1, 2);
    f->addWidget(which[1], 1, 0, 1, 2);
    // "All" and "Selected" have no box and take rows 0 and 1. Each of the other four options takes
    // a row for itself and one for its box: "Current" is in row 2 and its box in row 3, down to
    // "Crop" in 8 and its box in 9. The loop leaves row at 10, where "Save as group" goes, and row
    // 11 takes the spare height.
    int row = 2;
    for (auto [option, box] : {std::pair{which[2], Cmb_Sites}, std::pair{which[3], Cmb_Groups},
                               std::pair{which[4], Cmb_Farms}, std::pair{which[5], Cmb_Crops}}) {
        f->addWidget(option, row++, 0, 1, 2);
        f->addWidget(box, row++, 1);
    }
    f->addWidget(Cmd_Doit[9], row, 1, Qt::AlignLeft);
    f->setRowStretch(row + 1, 1);
    // Asks the style where a radio button's caption starts and makes column 0 at least that wide.
    // If the caption starts 20 pixels in, the boxes in column 1 start no further left than that. A
    // fixed indent would fit one style and be off in another.
    QStyleOptionButton option;
    option.initFrom(which[0]);
    f->setColumnMinimumWidth(0, style()->subElementRect(QStyle::SE_RadioButtonContents, &option, which[0]).left());
    f->setColumnStretch(1, 1);
    auto* grid = new QGridLayout(page);
    grid->addWidget(Label("Season:", "lbl_Season0", "33040", cmb_PostYear[0]), 0, 0);
    // The season box across the page: its names are the longest.
    grid->addWidget(cmb_PostYear[0], 0, 1, 1, 2);
    grid->addWidget(Lst_Sites, 1, 0, 1, 2);
    grid->addWidget(frame, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    return page;
}

QWidget* Frm_PostGains::BuildOptionsTab() {
    auto* page = new QWidget;
    Txt_DateFormat = Named(new QLineEdit, "Txt_DateFormat");
    Txt_Edit[6] = Element(new QLineEdit, "Txt_Edit", 6);
    lbl_Label[6] = Element(Label("Default post time", "lbl_Label", "33051", Txt_Edit[6]), "lbl_Label", 6, "33051");
    Cmb_File[2] = Combo("Cmb_File", true, 2);
    SetTag(Cmb_File[2], "IRR~Reject files");
    cmd_edit[2] = Element(new QPushButton("edit"), "cmd_edit", 2, "33053");
    cmd_getfile[2] = Element(new QPushButton("..."), "cmd_getfile", 2);
    Chk_Estimate = Named(new QCheckBox("&Post estimate column"), "Chk_Estimate", "33054");
    std::vector<QRadioButton*> units;
    opt_units = Options(
        this, "opt_units",
        {{"&Depth", "33056"}, {"&Volume", "33057"}, {"&Time (hh:nn)", "33058"}, {"Volume per &emitter", "33059"}},
        units);
    // Kept as members, apart from the group, because the unitsCaption callback rewrites these
    // captions by option number.
    for (int i = 0; i < 4; ++i) opt_unitsButton[i] = units[static_cast<std::size_t>(i)];
    Cmd_Doit[8] = Element(new QPushButton("&Units"), "Cmd_Doit", 8, "33060");
    auto* frame = Named(new QGroupBox("Irrigation Units"), "Frame_Units", "33055");
    auto* f = new QVBoxLayout(frame);
    for (QRadioButton* b : units) f->addWidget(b);
    f->addWidget(Cmd_Doit[8], 0, Qt::AlignLeft);
    Chk_Auto = Named(new QCheckBox("{AutoEffective}"), "Chk_Auto");
    Cmd_Update = Named(new QPushButton("RizodOvuz/Update"), "Cmd_Update", "33062");
    auto* grid = new QGridLayout(page);
    grid->addWidget(Label("Date format", "lbl_DateFormat", "33050", Txt_DateFormat), 0, 0);
    grid->addWidget(Txt_DateFormat, 0, 1, 1, 3);
    grid->addWidget(lbl_Label[6], 1, 0);
    grid->addWidget(Txt_Edit[6], 1, 1);
    grid->addWidget(Label("Reject file", "lbl_RejectFile", "33052", Cmb_File[2]), 2, 0);
    grid->addWidget(Cmb_File[2], 2, 1);
    grid->addWidget(cmd_edit[2], 2, 2);
    grid->addWidget(cmd_getfile[2], 2, 3);
    grid->addWidget(Chk_Estimate, 3, 0, 1, 4);
    grid->addWidget(frame, 4, 0, 1, 4);
    grid->addWidget(Chk_Auto, 5, 0, 1, 4);
    grid->addWidget(Label("Effective gain options on RizodOvuz/Update", "lbl_UpdateNote", "33061"), 6, 0, 1, 3);
    grid->addWidget(Cmd_Update, 6, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(7, 1);
    return page;
}

QWidget* Frm_PostGains::BuildFromFileTab() {
    auto* page = new QWidget;
    TDBGrid1 = Named(new QTableView, "TDBGrid1");
    TDBGrid1->setMinimumSize(300, 140);
    // The four headings are the columns of the rows that are read from or written for an
    // irrigation file. The logic supplies the cells through the adapter set in Bind, so the order
    // here has to agree with the adapter's.
    grid_ = new QtUnboundGrid(
        {QStringLiteral("Season"), QStringLiteral("Site"), QStringLiteral("DateTime"), QStringLiteral("Amount")},
        TDBGrid1, this);
    TDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Cmb_File[1] = Combo("Cmb_File", true, 1);
    SetTag(Cmb_File[1], "IRR;DAT;TRF~Irrigation files");
    cmd_edit[1] = Element(new QPushButton("edit"), "cmd_edit", 1, "33053");
    cmd_getfile[1] = Element(new QPushButton("..."), "cmd_getfile", 1);
    const char* captions[4] = {"Load...", "Save", "Save as...", "Save as..."};
    const char* tags[4] = {"33071", "33072", "33073", "33074"};
    auto* files = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        Cmd_File[i] = Element(new QPushButton(captions[i]), "Cmd_File", i, tags[i]);
        files->addWidget(Cmd_File[i]);
    }
    cmb_Year = Combo("cmb_Year", false);
    Cmb_LoadGroup = Combo("Cmb_LoadGroup", false);
    Txt_Edit[1] = Element(new QLineEdit, "Txt_Edit", 1);
    Txt_Edit[2] = Element(new QLineEdit, "Txt_Edit", 2);
    lbl_Label[1] = Element(Label("Date", "lbl_Label", "33077", Txt_Edit[1]), "lbl_Label", 1, "33077");
    lbl_Label[2] = Element(Label("Amount", "lbl_Label", "33078", Txt_Edit[2]), "lbl_Label", 2, "33078");
    // The index matches the row the button is placed in below: 0 for the season, 1 for the date, 2
    // for the amount and 3 for the group. PostingControls switches off number 3 by that index
    // while a run is going.
    for (int i = 0; i < 4; ++i) Cmd_SetValues[i] = Element(new QPushButton("Copy"), "Cmd_SetValues", i, "33079");
    auto* copy = new QGridLayout;
    copy->addWidget(Label("Season", "lbl_CopySeason", "33075", cmb_Year), 0, 0);
    copy->addWidget(cmb_Year, 0, 1);
    copy->addWidget(Cmd_SetValues[0], 0, 2);
    copy->addWidget(lbl_Label[1], 1, 0);
    copy->addWidget(Txt_Edit[1], 1, 1);
    copy->addWidget(Cmd_SetValues[1], 1, 2);
    copy->addWidget(lbl_Label[2], 2, 0);
    copy->addWidget(Txt_Edit[2], 2, 1);
    copy->addWidget(Cmd_SetValues[2], 2, 2);
    copy->addWidget(Label("Group", "lbl_CopyGroup", "33076", Cmb_LoadGroup), 3, 0);
    copy->addWidget(Cmb_LoadGroup, 3, 1);
    copy->addWidget(Cmd_SetValues[3], 3, 2);
    copy->setColumnStretch(1, 1);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Label("Irrigation file:", "lbl_IrrigationFile", "33070", Cmb_File[1]));
    fileRow->addWidget(Cmb_File[1], 1);
    fileRow->addWidget(cmd_edit[1]);
    fileRow->addWidget(cmd_getfile[1]);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(fileRow);
    layout->addLayout(files);
    layout->addWidget(TDBGrid1, 1);
    layout->addLayout(copy);
    return page;
}

QWidget* Frm_PostGains::BuildFileOptionsTab() {
    auto* page = new QWidget;
    std::vector<QRadioButton*> formats;
    Opt_FileFormat = Options(this, "Opt_FileFormat",
                             {{"Season, Site, Date, Amount", "33081"},
                              {"Site, Date, Amount", "33082"},
                              {"Gulf (Block,Valve, y, m, d, h, m, Amount )", "33083"},
                              {"Motorola (Valve, y, m, d, h, m, Amount )", "33084"}},
                             formats);
    txt_Skip = Named(new QLineEdit, "txt_Skip");
    txt_Skip->setMaximumWidth(80);
    cmb_Delimiter = Combo("cmb_Delimiter", true);
    auto* frame = Named(new QGroupBox("File format"), "Frame_Format", "33080");
    auto* f = new QGridLayout(frame);
    // Button i goes in row i, so the formats fill rows 0 to 3 and the skip and delimiter boxes
    // follow in rows 4 and 5. A fifth format would have to push those two down.
    for (int i = 0; i < 4; ++i) f->addWidget(formats[static_cast<std::size_t>(i)], i, 0, 1, 2);
    f->addWidget(Label("Lines to skip at start of irrigation file:", "lbl_Skip", "33085", txt_Skip), 4, 0);
    f->addWidget(txt_Skip, 4, 1);
    f->addWidget(Label("Delimiter between items", "lbl_Delimiter", "33086", cmb_Delimiter), 5, 0);
    f->addWidget(cmb_Delimiter, 5, 1);
    // Element 1 of the pair, apart from element 0 on the user entry tab. It gives the season for
    // files whose lines carry none, such as those in the "Site, Date, Amount" format.
    cmb_PostYear[1] = Combo("cmb_PostYear", false, 1);
    std::vector<QRadioButton*> accumulate;
    Opt_Accumulate = Options(this, "Opt_Accumulate",
                             {{"Post separate", "33089"}, {"Total", "33090"}, {"Average", "33091"}}, accumulate);
    auto* same = Named(new QGroupBox("If SiteNumber the same"), "Frame_Same", "33088");
    auto* s = new QHBoxLayout(same);
    for (QRadioButton* b : accumulate) s->addWidget(b);
    Txt_Edit[9] = Element(new QLineEdit, "Txt_Edit", 9);
    lbl_Label[9] = Element(Label("Last posted date:", "lbl_Label", "33092", Txt_Edit[9]), "lbl_Label", 9, "33092");
    Chk_PostAfterDate = Named(new QCheckBox("Only post new gains"), "Chk_PostAfterDate", "33093");
    Chk_ConfirmSave = Named(new QCheckBox("Confirm with user to save files"), "Chk_ConfirmSave", "33094");
    Cmb_Folder[1] = Combo("Cmb_Folder", true, 1);
    SetTag(Cmb_Folder[1], "Irrigation files folder");
    Cmd_GetFolder[1] = Element(new QPushButton("..."), "Cmd_GetFolder", 1);
    auto* grid = new QGridLayout(page);
    grid->addWidget(frame, 0, 0, 1, 3);
    grid->addWidget(
        Label("If 'Season' is not in the irrigation file, post to Season:", "lbl_PostSeason", "33087", cmb_PostYear[1]),
        1, 0, 1, 3);
    grid->addWidget(cmb_PostYear[1], 2, 0, 1, 3);
    grid->addWidget(same, 3, 0, 1, 3);
    grid->addWidget(lbl_Label[9], 4, 0);
    grid->addWidget(Txt_Edit[9], 4, 1, 1, 2);
    grid->addWidget(Chk_PostAfterDate, 5, 0, 1, 3);
    grid->addWidget(Chk_ConfirmSave, 6, 0, 1, 3);
    grid->addWidget(Label("Folder:", "lbl_Folder", "33095", Cmb_Folder[1]), 7, 0);
    grid->addWidget(Cmb_Folder[1], 7, 1);
    grid->addWidget(Cmd_GetFolder[1], 7, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(8, 1);
    return page;
}

QWidget* Frm_PostGains::BuildLookupTab() {
    auto* page = new QWidget;
    auto* frame = Named(new QGroupBox("Change site numbers"), "Frame_Lookup", "33100");
    chk_ChangeID =
        Named(new QCheckBox("Change site numbers when posting from irrigation file"), "chk_ChangeID", "33101");
    Chk_Divide = Named(new QCheckBox("Divide Amount by factor "), "Chk_Divide", "33102");
    Chk_Double = Named(new QCheckBox("Lookup both 'Block' and 'Valve'"), "Chk_Double", "33103");
    Chk_LookupFieldNames =
        Named(new QCheckBox("Lookup file has field names in line 1"), "Chk_LookupFieldNames", "33104");
    Chk_LogLookupFailures =
        Named(new QCheckBox("Log in trace file if site is not in lookup file"), "Chk_LogLookupFailures", "33105");
    Cmb_File[0] = Combo("Cmb_File", true, 0);
    SetTag(Cmb_File[0], "LKP~Lookup files");
    cmd_edit[0] = Element(new QPushButton("edit"), "cmd_edit", 0, "33053");
    cmd_getfile[0] = Element(new QPushButton("..."), "cmd_getfile", 0);
    const char* captions[4] = {
        "'Block' in column:", "'Valve' in column:", "Terva Site Num in column:", "Factor in column:"};
    const char* tags[4] = {"33107", "33108", "33109", "33110"};
    auto* f = new QGridLayout(frame);
    f->addWidget(chk_ChangeID, 0, 0, 1, 4);
    f->addWidget(Chk_Divide, 1, 0, 1, 4);
    f->addWidget(Chk_Double, 2, 0, 1, 4);
    f->addWidget(Chk_LookupFieldNames, 3, 0, 1, 4);
    f->addWidget(Chk_LogLookupFailures, 4, 0, 1, 4);
    f->addWidget(Label("Lookup file:", "lbl_LookupFile", "33106", Cmb_File[0]), 5, 0);
    f->addWidget(Cmb_File[0], 5, 1);
    f->addWidget(cmd_edit[0], 5, 2);
    f->addWidget(cmd_getfile[0], 5, 3);
    // The file box ends in row 5, so the column boxes take rows 6 to 9: "'Block' in column:" is i
    // = 0 in row 6 and "Factor in column:" is i = 3 in row 9. The same i is the element number
    // that Bind passes on as cmbColumn.
    for (int i = 0; i < 4; ++i) {
        Cmb_Column[i] = Combo("Cmb_Column", false, i);
        f->addWidget(Label(captions[i], "lbl_Column", tags[i], Cmb_Column[i]), 6 + i, 0);
        f->addWidget(Cmb_Column[i], 6 + i, 1);
    }
    f->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addStretch();
    return page;
}

QWidget* Frm_PostGains::BuildGulfTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label("Gulf files are in the format... ", "lbl_Gulf1", "33120"));
    layout->addWidget(Label("Block, Valve, Year, Month, Day, Hour, Minute, Amount, System", "lbl_Gulf2", "33121"));
    layout->addWidget(Label("Amount is in Ml", "lbl_Gulf3", "33122"));
    layout->addStretch();
    return page;
}

QWidget* Frm_PostGains::BuildMotorolaTab() {
    auto* page = new QWidget;
    Cmb_Folder[0] = Combo("Cmb_Folder", true, 0);
    SetTag(Cmb_Folder[0], "MIR5 billing folder");
    Cmd_GetFolder[0] = Element(new QPushButton("..."), "Cmd_GetFolder", 0);
    Cmb_LastFile = Combo("Cmb_LastFile", true);
    Cmd_Doit[7] = Element(new QPushButton("edit"), "Cmd_Doit", 7, "33053");
    // The last of the four file boxes. Element 0 is the lookup file, 1 the irrigation file on the
    // "From file" tab, 2 the reject file and 3 this one. The edit and browse buttons use the same
    // numbers, so one handler in the logic serves four tabs.
    Cmb_File[3] = Combo("Cmb_File", true, 3);
    cmd_edit[3] = Element(new QPushButton("edit"), "cmd_edit", 3, "33053");
    cmd_getfile[3] = Element(new QPushButton("..."), "cmd_getfile", 3);
    Cmd_Doit[6] = Element(new QPushButton("Generate Irrigation File"), "Cmd_Doit", 6, "33134");
    auto* note = Label(
        "Motorola MIR 5000 does not output amounts of water applied, but it can leave 'Water Billing "
        "Files' in a BILLING\\ sub-directory ",
        "lbl_MotorolaNote", "33135");
    note->setWordWrap(true);
    auto* grid = new QGridLayout(page);
    grid->addWidget(Label("Billing files sub-directory:", "lbl_Billing", "33131", Cmb_Folder[0]), 0, 0);
    grid->addWidget(Cmb_Folder[0], 0, 1);
    grid->addWidget(Cmd_GetFolder[0], 0, 2);
    grid->addWidget(Label("Last file:", "lbl_LastFile", "33132", Cmb_LastFile), 1, 0);
    grid->addWidget(Cmb_LastFile, 1, 1);
    grid->addWidget(Cmd_Doit[7], 1, 2);
    grid->addWidget(Label("Irrigation file:", "lbl_MotorolaFile", "33133", Cmb_File[3]), 2, 0);
    grid->addWidget(Cmb_File[3], 2, 1);
    grid->addWidget(cmd_edit[3], 2, 2);
    grid->addWidget(cmd_getfile[3], 2, 3);
    grid->addWidget(Cmd_Doit[6], 3, 1);
    grid->addWidget(note, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    return page;
}

void Frm_PostGains::Bind() {
    // The window owns the wrappers and the logic gets plain pointers to them. Growing the vector
    // moves the unique_ptrs but not the wrappers themselves, so pointers handed out earlier stay
    // valid. The vectors must not be cleared while the logic can still use its controls.
    auto text = [this](QWidget* w) {
        texts_.push_back(std::make_unique<QtTextControl>(w));
        return texts_.back().get();
    };
    auto combo = [this](QComboBox* w) {
        combos_.push_back(std::make_unique<QtComboBox>(w));
        return combos_.back().get();
    };
    PostGainsControls c;
    // Element 0 does not exist, so the count starts at 1. The boxes come from several tabs and the
    // side panel, and an element that was not built leaves its slot in the controls as it was.
    for (int i = 1; i <= 9; ++i) {
        if (Txt_Edit[i]) c.txtEdit[static_cast<std::size_t>(i)] = text(Txt_Edit[i]);
    }
    c.lblSite = text(Lbl_Site);
    c.lblPostMode = text(lbl_PostMode);
    c.txtDateFormat = text(Txt_DateFormat);
    c.txtSkip = text(txt_Skip);
    sites_ = std::make_unique<QtListBox>(Lst_Sites, true);
    c.lstSites = sites_.get();
    c.cmbSites = combo(Cmb_Sites);
    c.cmbGroups = combo(Cmb_Groups);
    c.cmbFarms = combo(Cmb_Farms);
    c.cmbCrops = combo(Cmb_Crops);
    c.cmbPostYear = {combo(cmb_PostYear[0]), combo(cmb_PostYear[1])};
    c.cmbYear = combo(cmb_Year);
    c.cmbLoadGroup = combo(Cmb_LoadGroup);
    c.cmbLastFile = combo(Cmb_LastFile);
    c.cmbDelimiter = combo(cmb_Delimiter);
    for (std::size_t i = 0; i < 4; ++i) {
        // A file box gets two wrappers around the same widget, one for its list and one for the
        // text typed in it, because the box is editable and the text need not be among the items.
        c.cmbFile[i] = combo(Cmb_File[i]);
        c.fileText[i] = text(Cmb_File[i]);
        c.cmbColumn[i] = combo(Cmb_Column[i]);
    }
    c.cmbFolder = {combo(Cmb_Folder[0]), combo(Cmb_Folder[1])};
    c.grid = grid_;
    // The logic takes the controls before the grid takes the logic's adapter, so the logic already
    // knows its grid when the grid starts to use the adapter.
    logic_->Bind(c);
    grid_->SetAdapter(&logic_->GridAdapter());
    // A row is typed below the last, in the row marked "*".
    grid_->SetShowNewRow(true);

    PostGainsLogic& logic = *logic_;
    // The first call handles what is waiting and returns, while the second sleeps until some event
    // arrives. Both let user input through, so a click can enter the logic again while one of its
    // methods is still running. The buttons that must not be pressed then are switched off by
    // PostingControls.
    logic.eventPump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    logic.waitEvents = [] { QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents); };
    logic.showChoices = [this] { ShowChoices(); };
    logic.postingControls = [this](const PostingButtons& b, bool userEntry, bool dateAmount) {
        // The arguments go by position and are all bool, so a swapped pair would compile without a
        // warning. The order must match the parameters of PostingControls: post, close, skip,
        // pause, then the choice of sites.
        PostingControls(b.post, b.close, b.skip, b.pause, b.whichSites, userEntry, dateAmount);
    };
    logic.showTab = [this](int tab) { SSTab1->setCurrentIndex(tab); };
    // Here the logic itself closes the window, so it is not asked through QueryUnload. The place
    // is saved before the dialog goes, and done ends the exec call in ShowPostGains. The window
    // object stays for the next time.
    logic.hide = [this] {
        hiding_ = true;
        WindowSaveState(this, kPlaceSection);
        QDialog::done(QDialog::Accepted);
    };
    logic.focusBox = [this](int box) {
        if (Txt_Edit[box]) Txt_Edit[box]->setFocus();
    };
    logic.status = [this](const std::string& text) { Pic_Status->setText(ToQt(text)); };
    // The row number is ignored and the whole grid is bound again.
    logic.gridRows = [this](int) { grid_->Rebind(); };
    logic.showUnits = [] { ChildWindows().Open("frm_International"); };
    logic.showHelp = [] { ShowHelp("PostGains"); };
    logic.unitsCaption = [this](int option, const std::string& caption) {
        opt_unitsButton[option]->setText(ToQt(caption));
    };
}

// A function given here wins over the shared opener. Null falls back to the shared one, and with
// neither set the callback is left empty for the logic to test.
void Frm_PostGains::SetShowUpdateOptions(std::function<void(int tab)> show) {
    if (show) {
        logic_->showUpdateOptions = std::move(show);
    } else if (UpdateOptionsOpener()) {
        // Looks the opener up when it is called instead of copying it, so a later replacement
        // takes effect at once. An emptied opener would throw when called, which is why
        // SetPostGainsUpdateOptions runs this method again after a change.
        logic_->showUpdateOptions = [this](int tab) { UpdateOptionsOpener()(this, tab); };
    } else {
        logic_->showUpdateOptions = nullptr;
    }
}

void Frm_PostGains::Connect() {
    // The handlers capture the PostGainsLogic object that this reference names, not the local
    // name, so they still work after Connect returns. They would go on using the old object if
    // logic_ were given another one later.
    PostGainsLogic& logic = *logic_;
    for (int i = 0; i < 10; ++i) {
        // Element 5 has no button in any of the tabs or the side panel, so the loop must skip null
        // entries.
        if (Cmd_Doit[i]) connect(Cmd_Doit[i], &QPushButton::clicked, this, [&logic, i] { logic.Cmd_Doit_Click(i); });
    }
    for (int i = 0; i < 4; ++i) {
        connect(Cmd_File[i], &QPushButton::clicked, this, [&logic, i] { logic.Cmd_File_Click(i); });
        connect(cmd_edit[i], &QPushButton::clicked, this, [&logic, i] { logic.Cmd_Edit_Click(i); });
        connect(cmd_getfile[i], &QPushButton::clicked, this, [&logic, i] { logic.Cmd_GetFile_Click(i); });
        connect(Cmd_SetValues[i], &QPushButton::clicked, this, [&logic, i] { logic.Cmd_SetValues_Click(i); });
    }
    for (int i = 0; i < 2; ++i) {
        connect(Cmd_GetFolder[i], &QPushButton::clicked, this, [&logic, i] { logic.Cmd_GetFolder_Click(i); });
        // The activated signal comes from a choice by the user and not from code that sets the
        // current item, so filling these lists does not run the handlers.
        connect(cmb_PostYear[i], &QComboBox::activated, this, [&logic, i] { logic.Cmb_PostYear_Click(i); });
    }
    connect(Cmd_Now, &QPushButton::clicked, this, [&logic] { logic.Cmd_Now_Click(); });
    connect(Cmd_Update, &QPushButton::clicked, this, [&logic] { logic.Cmd_Update_Click(); });
    auto option = [this](QButtonGroup* group, void (PostGainsLogic::*click)(int)) {
        // Changing an option toggles two buttons, the old one off and the new one on. Testing "on"
        // gives one call with the new id: going from "Rain" to "Irrigation" calls the handler with
        // 1 and not with 0 as well. While ShowChoices runs, showing_ suppresses the call.
        connect(group, &QButtonGroup::idToggled, this, [this, click](int id, bool on) {
            if (on && !showing_) (logic_.get()->*click)(id);
        });
    };
    option(Opt_Which, &PostGainsLogic::Opt_Which_Click);
    option(opt_Type, &PostGainsLogic::Opt_Type_Click);
    option(opt_GainType, &PostGainsLogic::Opt_GainType_Click);
    option(opt_units, &PostGainsLogic::Opt_Units_Click);
    option(Opt_FileFormat, &PostGainsLogic::Opt_FileFormat_Click);
    option(Opt_Accumulate, &PostGainsLogic::Opt_Accumulate_Click);
    // Unlike the options, a check box has no handler in the logic: the new state is written
    // straight into the field. Anything that has to follow from such a change must read the field
    // later.
    auto check = [this](QCheckBox* box, bool PostGainsChoices::*field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            if (!showing_) logic_->Choices().*field = on;
        });
    };
    check(Chk_Pause, &PostGainsChoices::pause);
    check(Chk_CloseAfterPosting, &PostGainsChoices::closeAfterPosting);
    check(Chk_Estimate, &PostGainsChoices::estimate);
    check(Chk_Auto, &PostGainsChoices::autoEffective);
    check(Chk_PostAfterDate, &PostGainsChoices::postAfterDate);
    check(Chk_ConfirmSave, &PostGainsChoices::confirmSave);
    check(chk_ChangeID, &PostGainsChoices::changeID);
    check(Chk_Divide, &PostGainsChoices::divide);
    check(Chk_Double, &PostGainsChoices::both);
    check(Chk_LookupFieldNames, &PostGainsChoices::fieldNames);
    check(Chk_LogLookupFailures, &PostGainsChoices::logFailures);
    connect(Cmb_Groups, &QComboBox::activated, this, [&logic] { logic.Cmb_Filter_Click(3); });
    connect(Cmb_Farms, &QComboBox::activated, this, [&logic] { logic.Cmb_Filter_Click(4); });
    connect(Cmb_Crops, &QComboBox::activated, this, [&logic] { logic.Cmb_Filter_Click(5); });
    connect(Cmb_Sites, &QComboBox::activated, this, [&logic] { logic.Cmb_Sites_Click(); });
    connect(cmb_Year, &QComboBox::activated, this, [&logic] { logic.Cmb_Year_Click(); });
    connect(Lst_Sites, &QListWidget::itemChanged, this, [this, &logic](QListWidgetItem* item) {
        // The itemChanged signal also comes when code changes an item, and for changes other than
        // the check mark. The handler therefore gets the row and its present state, not a notice
        // that the user clicked.
        logic.Lst_Sites_ItemCheck(Lst_Sites->row(item), item->checkState() == Qt::Checked);
    });
    connect(Txt_DateFormat, &QLineEdit::textEdited, this, [&logic] { logic.Txt_DateFormat_Change(); });
    for (int i = 1; i <= 9; ++i) {
        if (!Txt_Edit[i]) continue;
        // Typing marks the value box; leaving it converts what was typed.
        new QtFormattedTextBoxLink(Txt_Edit[i], logic.Box(i));
        // Fires on Enter as well as on leaving the box, so a typed value is converted before the
        // default button acts on it.
        connect(Txt_Edit[i], &QLineEdit::editingFinished, this, [&logic, i] { logic.Txt_Edit_LostFocus(i); });
    }
}

// Runs when the logic calls showChoices. Without showing_, each setChecked that changed something
// would come back as a click and run the logic's handlers for a change the user did not make.
void Frm_PostGains::ShowChoices() {
    const bool was = showing_;
    showing_ = true;
    const PostGainsChoices& k = logic_->Choices();
    Choose(Opt_Which, k.whichSite);
    Choose(opt_Type, k.type);
    Choose(opt_GainType, k.gainType);
    Choose(opt_units, k.units);
    Choose(Opt_FileFormat, k.fileFormat);
    Choose(Opt_Accumulate, k.accumulate);
    Chk_Pause->setChecked(k.pause);
    Chk_CloseAfterPosting->setChecked(k.closeAfterPosting);
    Chk_Estimate->setChecked(k.estimate);
    Chk_Auto->setChecked(k.autoEffective);
    Chk_PostAfterDate->setChecked(k.postAfterDate);
    Chk_ConfirmSave->setChecked(k.confirmSave);
    chk_ChangeID->setChecked(k.changeID);
    Chk_Divide->setChecked(k.divide);
    Chk_Double->setChecked(k.both);
    Chk_LookupFieldNames->setChecked(k.fieldNames);
    Chk_LogLookupFailures->setChecked(k.logFailures);
    // Puts back the earlier value instead of false, so that a call made inside another does not
    // lift the outer one's guard too soon.
    showing_ = was;
}

// Sets the buttons and boxes for the present stage of posting. "which" stands for the whole choice
// of sites, season and file rows, "dateAmount" for the date and amount boxes, and "userEntry" for
// the two boxes that repeat an entry.
void Frm_PostGains::PostingControls(bool post, bool close, bool skip, bool pause, bool which, bool userEntry,
                                    bool dateAmount) {
    Cmd_Doit[1]->setEnabled(post);
    Cmd_Doit[0]->setEnabled(close);
    Cmd_Doit[2]->setEnabled(skip);
    Cmd_Doit[3]->setEnabled(pause);
    for (QAbstractButton* b : Opt_Which->buttons()) b->setEnabled(which);
    // A run posts to the set and season it began with: their boxes wait too.
    for (QComboBox* box : {Cmb_Sites, Cmb_Groups, Cmb_Farms, Cmb_Crops, cmb_PostYear[0], cmb_PostYear[1]})
        box->setEnabled(which);
    // A file run reads its lookup and names its rejects after the file box:
    // loading or filling the rows under it would change both.
    for (QPushButton* button : {Cmd_File[0], Cmd_File[3], Cmd_SetValues[3]}) button->setEnabled(which);
    Txt_Edit[4]->setEnabled(dateAmount);
    Txt_Edit[5]->setEnabled(dateAmount);
    // "How many:" and "Interval:" are hidden with their labels, not greyed. A grid layout gives
    // hidden widgets no room, so the side panel closes up when they go.
    for (int i : {7, 8}) {
        Txt_Edit[i]->setVisible(userEntry);
        lbl_Label[i]->setVisible(userEntry);
    }
}

void Frm_PostGains::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is reused, so the mark left by the last close must be cleared on showing.
    // Otherwise the next close would skip QueryUnload.
    hiding_ = false;
    Activate();
}

void Frm_PostGains::Activate() {
    logic_->ClearSkipActivation();
    logic_->Activate();
}

void Frm_PostGains::closeEvent(QCloseEvent* event) {
    // A refusal from QueryUnload ignores the event and leaves the window open with its state
    // unchanged. If hiding_ is already set the question is skipped.
    if (!hiding_ && !logic_->QueryUnload()) {
        event->ignore();
        return;
    }
    WindowSaveState(this, kPlaceSection);
    // Must come before the base call: QDialog::closeEvent calls reject while the dialog is
    // visible, and that lands in the override below. With the mark set, reject neither asks again
    // nor saves the place a second time.
    hiding_ = true;
    QDialog::closeEvent(event);
}

// Escape comes straight here without a close event, so the question and the saving are needed in
// this method too. When the logic refuses, nothing is called on the base class and the dialog
// stays open.
void Frm_PostGains::reject() {
    if (hiding_ || logic_->QueryUnload()) {
        if (!hiding_) WindowSaveState(this, kPlaceSection);
        hiding_ = true;
        QDialog::reject();
    }
}

// The parent counts only when the window is made, and later calls reuse the window under its first
// parent. The call returns when the dialog is closed.
void ShowPostGains(QWidget* parent) {
    QPointer<Frm_PostGains>& window = Instance();
    if (!window) window = new Frm_PostGains(parent);
    // Set before exec, because showing the window runs Activate, which should see the new value.
    // The menu's flag is then reset, so it holds for this opening and the next one starts without
    // it unless it is set again.
    window->Logic().SetJustOneSite(MenuWindowArgumentsOf().postGainsJustOneSite);
    MenuWindowArgumentsOf().postGainsJustOneSite = false;
    window->exec();
}

// Null until the first ShowPostGains and again after the window is destroyed. A window that is
// closed but kept is still returned, so a result does not mean that it is visible.
Frm_PostGains* PostGainsWindow() { return Instance().data(); }

void SetPostGainsUpdateOptions(std::function<void(QWidget* parent, int tab)> show) {
    UpdateOptionsOpener() = std::move(show);
    // Brings an existing window up to date, and a later one reads the opener in its constructor.
    // Passing null also drops a function set on the window directly. An empty "show" therefore
    // leaves the window with no opener.
    if (Frm_PostGains* window = PostGainsWindow()) window->SetShowUpdateOptions(nullptr);
}

}  // namespace terva
