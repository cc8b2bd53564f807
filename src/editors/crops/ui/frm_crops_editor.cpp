/*
 * Builds the crop editor's window and ties it to CropsWindowLogic, which makes the decisions. The
 * constructor creates the widgets, hands them over in a CropsControls together with a CropsView of
 * callbacks, lets the logic load, and connects the signals last. After that user actions go to the
 * logic through Connect, and the logic answers through the callbacks, which lead to ShowState,
 * ShowChecks and Plot. One window is kept in a static pointer and hidden between uses;
 * RegisterCropsEditor makes it reachable from the site editor and UnregisterCropsEditor deletes
 * it.
 */
#include "editors/crops/ui/frm_crops_editor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "draw/ui/qt_surfaces.h"
#include "editors/crops/frm_crops.h"
#include "editors/crops/ui/frm_save_site_as_crop.h"
#include "editors/editor_services.h"
#include "editors/site_editor/site_editor_hooks.h"
#include "editors/ui/named_widgets.h"
#include "runtime/controls/choosers.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text_control.h"
#include "seasons/seasons.h"
#include "windows/get_big_loop.h"
#include "windows/ui/frm_get_big_loop.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kCropsPlace = "Crops";

// Base for the tags of this window's widgets: command 0 gets 54001 + 1 + 0 = 54002 and command 14
// gets 54016. A new widget needs an offset not used for another text.
constexpr int kFormID = 54001;

using editor_widgets::Button;
using editor_widgets::Caption;
using namespace site_crop_ids;
using editor_widgets::Check;
using editor_widgets::Edit;
using editor_widgets::Label;

// A QPointer turns null by itself when Qt deletes the window along with its parent, so CropsEditor
// then builds a new one and does not follow a dead pointer.
QPointer<Frm_CropsEditor>& TheEditor() {
    static QPointer<Frm_CropsEditor> editor;
    return editor;
}

QPointer<QWidget>& Owner() {
    static QPointer<QWidget> owner;
    return owner;
}

// The index serves both as the widget's own index and as its id in the group, so idClicked and
// button(id) speak of the same number as the array the button is kept in.
QRadioButton* Option(QWidget* parent, QButtonGroup* group, const char* name, int index, const char* caption, int tag) {
    auto* o = WithTag(new QRadioButton(caption, parent), tag);
    o->setObjectName(name);
    SetIndex(o, index);
    group->addButton(o, index);
    return o;
}

QComboBox* Combo(QWidget* parent, const char* name, int index = -1, bool editable = false) {
    auto* c = Element(new QComboBox(parent), name, index);
    c->setEditable(editable);
    return c;
}

}  // namespace

Frm_CropsEditor::Frm_CropsEditor(QWidget* parent) : EditorForm(parent) {
    setObjectName("Frm_Crops");
    SetTag(this, kFormID, TagAs::Number);
    setWindowTitle("Crops");
    setModal(true);
    // Has to come before the control adapters below, which wrap the widgets made here.
    Build();
    // Esc closes only a crop that has nothing to save; closing hides the one window.
    SetClosing({[this] {
                    // logic_ is still null when this is set up. The two functions run when the
                    // user closes the window, after the constructor has finished. Command 0 is the
                    // Close button.
                    if (logic_->CloseIsEscape()) logic_->DoCommand(0);
                },
                [this] { return logic_->QueryUnload(); }, "Crops"});

    CropsControls c;
    for (int i = 2; i <= 41; ++i) {
        // Not each index has a box, and the unused entries are null.
        if (!Txt_Crop[i]) continue;
        SetTag(Txt_Crop[i], CropsWindowLogic::BoxTag(i));
        c.crop[i] = Text(Txt_Crop[i]);
    }
    BindProfile(controls_, c);
    for (int k = 0; k < 6; ++k) c.keyRow[k] = List(Cmb_KeyRow[k]);
    BindSiteCrop(controls_, c);
    // The list and the crop type adapters are members because c passes on plain pointers to them;
    // they have to live as long as the logic that uses them.
    list_ = std::make_unique<QtListBox>(lst_Crops);
    c.list = list_.get();
    c.scheduleWith = List(Cmb_ScheduleWith);
    c.irrigationUnits = List(Cmb_IrrigationUnits);
    c.kSoilFile = List(Cmb_KSoilFile);
    cropType_ = std::make_unique<QtOptionGroup>(cropTypeGroup_);
    c.cropType = cropType_.get();
    c.cropID = Text(Lbl_CropID);
    c.dwu = Text(Lbl_DWU);
    c.mdbFile = Text(Txt_MDBFile);
    c.statusPicture = Pic_Status;

    CropsView view;
    // logic_ is assigned after its constructor has returned, so a callback made during
    // construction would find it null. ShowState, ShowChecks and Plot test for that themselves.
    view.showState = [this] { ShowState(); };
    view.showChecks = [this] { ShowChecks(); };
    view.plotProfiles = [this] { Plot(); };
    view.hide = [this] {
        // The place is stored while the window is still on screen. Hiding keeps the object, so the
        // next showing uses the same window.
        WindowSaveState(this, kCropsPlace);
        hide();
    };
    view.selectMainTab = [this] { SSTab1->setCurrentIndex(0); };
    view.currentTab = [this] { return SSTab1->currentIndex(); };
    view.focusBox = [this](int i) {
        // The logic may name an index without a box, so the range and the pointer are both tested.
        if (i >= 2 && i <= 41 && Txt_Crop[i]) Txt_Crop[i]->setFocus();
    };
    view.chooseBatch = [](const CropBatchChoice& asked) {
        Frm_GetBigLoop& chooser = GetBigLoopDialog();
        chooser.Logic().SetWhichSeason(asked.whichSeason);
        chooser.Logic().SetWhichSite(asked.whichSite);
        chooser.Logic().SetBigLoopID(asked.id);
        // The chooser's answers are read after it closes, so it must not go
        // with its exec; it is released as before afterwards.
        const bool release = chooser.testAttribute(Qt::WA_DeleteOnClose);
        chooser.setAttribute(Qt::WA_DeleteOnClose, false);
        chooser.exec();
        // Setting the attribute back deletes nothing at once: Qt looks at it when a window closes,
        // so the answers below can still be read.
        chooser.setAttribute(Qt::WA_DeleteOnClose, release);
        CropBatchChoice answer;
        answer.ok = chooser.Logic().OK();
        answer.whichSeason = chooser.Logic().WhichSeason();
        answer.whichSite = chooser.Logic().WhichSite();
        answer.id = chooser.Logic().BigLoopID();
        return answer;
    };
    // The answer goes both ways: its name comes in as the proposal and is replaced when the dialog
    // was accepted. After a cancel it stays untouched. The ID matters when which is 1, an existing
    // crop.
    view.saveAs = [this](CropSaveAs& answer) {
        frm_SaveSiteAsCrop& dialog = SaveSiteAsCropDialog(this);
        dialog.Logic().SetWhichType(0);
        dialog.Logic().SetItemName(answer.name);
        dialog.exec();
        if (!dialog.Logic().OK()) return false;
        answer.name = dialog.Logic().ItemName();
        answer.id = dialog.Logic().Id();
        answer.which = dialog.Logic().SaveAsWhich();
        return true;
    };
    // Built after c and view are complete, since it receives both here; the view is moved into it
    // and is not to be used afterwards.
    logic_ = std::make_unique<CropsWindowLogic>(Seasons().Sites(), c, std::move(view));
    LoadCaptions(this);
    NumberProfileLabels();
    logic_->Load();
    ShowChecks();
    // Connected after Load has filled the controls, so signals from that first filling, such as a
    // change of tab, do not reach the handlers for user actions.
    Connect();
    WindowLoadState(this, kCropsPlace, 10935, 7380, 0);
}

Frm_CropsEditor::~Frm_CropsEditor() = default;

QCheckBox* Frm_CropsEditor::CopyBox(QWidget* parent, int n) {
    // The box is also entered in Chk_CopyOption, where Connect and ShowChecks find it by n. Each
    // number can be placed once: a second box with the same n would take the entry and leave the
    // first without a handler. n must lie between 1 and 46, the range of those loops.
    QCheckBox* box = WithTag(Check(parent, "Chk_CopyOption", n), kFormID + 39);
    box->setToolTip("Copy to the chosen sites");
    Chk_CopyOption[n] = box;
    return box;
}

void Frm_CropsEditor::Build() {
    lst_Crops = RecordList(this, "lst_Crops", 22);
    // The indexes of the array that hold a crop value; the others are unused.
    for (int i = 2; i <= 41; ++i) {
        // These entries stay null, which is why the loops from 2 to 41 test the pointer before
        // using it.
        if ((i >= 7 && i <= 10) || i == 12 || i == 13 || i == 33) continue;
        Txt_Crop[i] = Edit(this, "Txt_Crop", i);
    }
    // The profile widgets and the copy boxes below are made before the tab pages, which place
    // them. Their parent is the window at first; adding them to a page's layout makes the page
    // their parent.
    MakeProfileWidgets(this);
    for (int k = 1; k <= 16; ++k) {
        Chk_CopyDepth[k] = WithTag(Check(this, "Chk_CopyDepth", k), kFormID + 40);
        Chk_CopyDepth[k]->setToolTip("Copy this depth and horizon to the chosen sites");
        Chk_CopyKeydata[k] = WithTag(Check(this, "Chk_CopyKeydata", k), kFormID + 41);
        Chk_CopyKeydata[k]->setToolTip("Copy this keydata item to the chosen sites");
    }
    for (int k = 0; k < 3; ++k) {
        Txt_Associated[k] = Edit(this, "Txt_Associated", k);
        lbl_Calculated[k] = Label(this, "", "lbl_Calculated", k);
    }

    // The index is the command number that DoCommand and CommandEnabled receive, not a place in a
    // row, so 11 to 13 can be left out. Renumbering an entry would make the button run another
    // command.
    const struct {
        int index;
        const char* caption;
    } commands[] = {{0, "&Close"},       {1, "Sort"},    {2, "Create"}, {3, "C&opy"},
                    {4, "Clear copies"}, {5, "&Import"}, {6, "&New"},   {7, "&Delete"},
                    {8, "&Save"},        {9, "Cancel"},  {10, "&Help"}, {14, "Calculate"}};
    for (const auto& cmd : commands)
        cmd_doit[cmd.index] = Button(this, "cmd_doit", cmd.index, kFormID + 1 + cmd.index, cmd.caption);
    cmd_doit[5]->setToolTip("Import crop records from another MDB file");
    cmd_doit[3]->setToolTip("Copy the ticked values to the chosen sites");

    // The profile pages carry the copy boxes in their own column.
    SSTab1 = SiteCropTabs(this, kFormID + 30,
                          {MainTab(), IrrigationsTab(),
                           RootZonesPage([this](QWidget* page, int zone) { return CopyBox(page, 21 + zone); }).page,
                           DepthsPage("Depths", kFormID + 93, "Horizons", kFormID + 94,
                                      [this](QWidget*, int k) { return Chk_CopyDepth[k]; })
                               .page,
                           KeydataPage([this](QWidget*, int k) { return Chk_CopyKeydata[k]; }).page, FilesTab(),
                           AssociatedTab(), MdbTab()},
                          "MDB file");

    Lbl_Editstatus = EditStatusLabel(this, "New crop");
    lbl_Count = Label(this, "", "lbl_Count");
    Pic_Status = new QtPictureBox(this);
    Pic_Status->setObjectName("Pic_Status");
    // Derived from the font, so a line of status text fits at other font sizes too.
    Pic_Status->setMinimumHeight(fontMetrics().height() + 6);

    auto* left = new QVBoxLayout;
    left->addWidget(lst_Crops, 1);
    left->addWidget(cmd_doit[1]);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(Caption(this, "Crops:", kFormID + 92));
    countRow->addWidget(lbl_Count, 1);
    left->addLayout(countRow);
    left->addWidget(Lbl_Editstatus);

    auto* buttons = new QHBoxLayout;
    // Buttons not in this row sit next to what they act on: 1 under the list, 4 on the main page,
    // 14 on the irrigations page, and 2 and 5 on the page of the crops file.
    AddCommandRow(buttons, {3, 6, 7, 8, 9});
    auto* right = new QVBoxLayout;
    right->addWidget(SSTab1, 1);
    right->addLayout(buttons);

    auto* top = new QHBoxLayout;
    // With stretches of 1 and 4 the list gets about a fifth of the spare width and the tabs the
    // rest.
    top->addLayout(left, 1);
    top->addLayout(right, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top, 1);
    layout->addWidget(Pic_Status);
}

QWidget* Frm_CropsEditor::MainTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    int row = 0;
    // Adds one line to the grid: caption, control, copy box and an optional extra in columns 0 to
    // 3. A copy number of 0 leaves the box out. row is captured by reference, so each call and the
    // lines placed by hand between them continue the same count.
    auto add = [&](const QString& caption, int tag, QWidget* w, int copy, QWidget* extra = nullptr) {
        auto* l = Caption(page, caption, tag);
        // The buddy gives the letter marked with & its effect: with "N&ame:" the shortcut for A
        // moves to the name box. Without it the letter would be underlined and do nothing.
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1);
        if (copy > 0) grid->addWidget(CopyBox(page, copy), row, 2);
        if (extra) grid->addWidget(extra, row, 3);
        ++row;
    };
    Lbl_CropID = Label(page, "", "Lbl_CropID");
    add("N&ame:", kFormID + 62, Txt_Crop[kCropBoxName], 29, Lbl_CropID);
    cmb_GraphReport = Combo(page, "cmb_GraphReport");
    add("Graph &Report:", kGraphReport, cmb_GraphReport, 30);
    grid->addWidget(Caption(page, "This report will be printed if you choose to print %CropReport%", kFormID + 63),
                    row++, 1, 1, 3);
    Lbl_DWU = Label(page, "", "Lbl_DWU");
    add("D&WU formula:", kFormID + 64, Txt_Crop[kCropBoxDwu], 31, Lbl_DWU);
    cmd_GetImageFile = Button(page, "cmd_GetImageFile", -1, kFormID + 42, "...");
    cmd_GetImageFile->setToolTip("Choose the crop's image");
    // The image box and its button share one grid cell through a layout of their own. add takes a
    // single control, so this line is placed by hand and has to advance row itself.
    auto* image = new QHBoxLayout;
    image->addWidget(Txt_Crop[kCropBoxImage], 1);
    image->addWidget(cmd_GetImageFile);
    auto* imageLabel = Caption(page, "&Image:", kFormID + 65);
    imageLabel->setBuddy(Txt_Crop[kCropBoxImage]);
    grid->addWidget(imageLabel, row, 0);
    grid->addLayout(image, row, 1);
    grid->addWidget(Caption(page, "Can be used in .gpt,.rpt", kFormID + 66), row++, 3);
    add("Season &start:", kFormID + 67, Txt_Crop[kCropBoxSeasonStart], 32);

    grid->addWidget(Caption(page, "Critical date labels", kFormID + 68), row, 0);
    grid->addWidget(Caption(page, "Critical dates", kFormID + 69), row++, 1);
    // The two arrays belong together by position: date box 11 has label box 28, and date box 35
    // has label box 37. Both hold Txt_Crop indexes, which are a different numbering from the copy
    // flags, although some numbers occur in both.
    static constexpr int kDates[] = {11, 24, 25, 26, 27, 34, 35};
    static constexpr int kLabels[] = {28, 29, 30, 31, 32, 36, 37};
    for (int k = 0; k < 7; ++k) {
        grid->addWidget(Txt_Crop[kLabels[k]], row, 0);
        grid->addWidget(Txt_Crop[kDates[k]], row, 1);
        // The copy flag is looked up from the date box's index. Labels get no copy box, since they
        // apply to each site with this crop, as the caption further down tells the user.
        grid->addWidget(CopyBox(page, CropsWindowLogic::CopyBoxOf(kDates[k])), row++, 2);
    }
    add("Season &end:", kFormID + 70, Txt_Crop[kCropBoxSeasonEnd], 33);
    grid->addWidget(cmd_doit[4], row, 0);
    grid->addWidget(Caption(page, "Dates, keydata formula, depths, etc can be copied to selected sites", kFormID + 71),
                    row++, 1, 1, 3);
    grid->addWidget(Caption(page, "The critical date labels will be used for each site with this crop", kFormID + 72),
                    row++, 1, 1, 3);
    // The empty row after the last one takes the spare height, so the lines above stay together at
    // the top. The other pages do the same.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* Frm_CropsEditor::IrrigationsTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    // The page has two halves of three grid columns each: caption, control and copy box. With col
    // 0 they are columns 0 to 2, with col 1 columns 3 to 5, so the "Lower" box stands in column 4
    // and its copy box in column 5.
    auto place = [&](const QString& caption, int tag, QWidget* w, int copy, int row, int col) {
        auto* l = Caption(page, caption, tag);
        l->setBuddy(w);
        grid->addWidget(l, row, col * 3);
        grid->addWidget(w, row, col * 3 + 1);
        if (copy > 0) grid->addWidget(CopyBox(page, copy), row, col * 3 + 2);
    };
    auto* methodBox = WithTag(new QGroupBox("Method", page), kFormID + 43);
    methodGroup_ = new QButtonGroup(page);
    auto* methodRow = new QHBoxLayout(methodBox);
    methodRow->addWidget(Option(methodBox, methodGroup_, "Opt_MethodID", 0, "Cyclic", kFormID + 44));
    // The ids are 0 and 2, with no button for 1, so code that walks this group must not expect
    // consecutive ids.
    methodRow->addWidget(Option(methodBox, methodGroup_, "Opt_MethodID", 2, "Continuous", kFormID + 46));
    methodRow->addWidget(CopyBox(methodBox, 34));
    // button(id) gives null for an id that was not added, so these two numbers have to match the
    // ones passed to Option above.
    Opt_MethodID[0] = qobject_cast<QRadioButton*>(methodGroup_->button(0));
    Opt_MethodID[2] = qobject_cast<QRadioButton*>(methodGroup_->button(2));
    grid->addWidget(methodBox, 0, 0, 1, 6);

    place("Area:", kFormID + 73, Txt_Crop[3], 8, 1, 0);
    place("Monitoring position:", kFormID + 74, Txt_Crop[4], 9, 1, 1);
    place("IrrigationTime:", kFormID + 75, Txt_Crop[5], 10, 2, 0);
    place("Delivered volume:", kFormID + 76, Txt_Crop[6], 11, 2, 1);
    grid->addWidget(Caption(page, "Depth:", kFormID + 77), 3, 0);
    grid->addWidget(lbl_Calculated[0], 3, 1);
    grid->addWidget(Caption(page, "Rate:", kFormID + 78), 3, 3);
    grid->addWidget(lbl_Calculated[1], 3, 4);
    grid->addWidget(lbl_Calculated[2], 4, 4);
    grid->addWidget(cmd_doit[14], 4, 1);
    place("Upper:", kUpper, Txt_Crop[14], 12, 5, 0);
    place("Lower:", kLower, Txt_Crop[15], 13, 5, 1);
    place("Delivery Factor:", kFormID + 79, Txt_Crop[16], 14, 6, 0);
    place("Crop Factor:", kFormID + 80, Txt_Crop[17], 15, 6, 1);
    place("Drip days:", kFormID + 81, Txt_Crop[18], 16, 7, 0);
    place("Row Space:", kFormID + 82, Txt_Crop[19], 17, 7, 1);
    place("Emit Space:", kFormID + 83, Txt_Crop[20], 18, 8, 0);
    place("Plant Space:", kFormID + 84, Txt_Crop[21], 19, 8, 1);
    place("Wet width:", kFormID + 85, Txt_Crop[22], 20, 9, 0);

    Cmb_ScheduleWith = Combo(page, "Cmb_ScheduleWith");
    place("Schedule with:", kFormID + 86, Cmb_ScheduleWith, 35, 10, 0);
    // Captions for the six key row combos, by index. Entries 4 and 5 are used just below, and 0 to
    // 3 in the gains box at the end of the page, so the order must follow Cmb_KeyRow.
    static constexpr const char* kRows[] = {
        "Irrigations", "Effective Irrigation:", "Rain:", "Effective Rain:", "DWU formula in:", "ScheduleAmt in:"};
    // All six are made on the page at once; the layout of the gains box later takes over the first
    // four.
    for (int k = 0; k < 6; ++k) Cmb_KeyRow[k] = Combo(page, "Cmb_KeyRow", k);
    // The 0 means that this choice has no copy box.
    place(kRows[4], kFormID + 87, Cmb_KeyRow[4], 0, 10, 1);
    place(kRows[5], kFormID + 88, Cmb_KeyRow[5], 44, 11, 0);
    Cmb_IrrigationUnits = Combo(page, "Cmb_IrrigationUnits");
    place("Schedule amount units:", kFormID + 89, Cmb_IrrigationUnits, 39, 11, 1);
    // The one combo on this page that accepts typed text, which is why Connect listens to its edit
    // text as well as to a choice from its list.
    Cmb_KSoilFile = Combo(page, "Cmb_KSoilFile", -1, true);
    place("KSoil file:", kFormID + 90, Cmb_KSoilFile, 36, 12, 0);
    // n is the number of the site option and the key into Chk_Option, while copy is the number of
    // the copy flag. The two are separate numberings: the forecast rain option goes with copy flag
    // 38, for instance.
    const struct {
        int n;
        const char* caption;
        int copy;
        int row, col;
        int tag;
    } checks[] = {{SiteOptUseKSoil, "Use Ksoil correction", 37, 12, 1, kFormID + 47},
                  {SiteOptForecastRain, "Use Forecast rain", 38, 13, 0, kFormID + 48},
                  {SiteOptChopToFull, "Chop gains to Full point", 46, 13, 1, kFormID + 49}};
    for (const auto& ch : checks) {
        Chk_Option[ch.n] = WithTag(Check(page, "Chk_Option", ch.n, ch.caption), ch.tag);
        grid->addWidget(Chk_Option[ch.n], ch.row, ch.col * 3, 1, 2);
        grid->addWidget(CopyBox(page, ch.copy), ch.row, ch.col * 3 + 2);
    }

    auto* typeBox = WithTag(new QGroupBox("Crop type", page), kFormID + 50);
    cropTypeGroup_ = new QButtonGroup(page);
    auto* typeRow = new QHBoxLayout(typeBox);
    Opt_CropType[0] = Option(typeBox, cropTypeGroup_, "Opt_CropType", 0, "Permanent", kFormID + 51);
    Opt_CropType[0]->setToolTip("Crop is stressed below Refill");
    Opt_CropType[1] = Option(typeBox, cropTypeGroup_, "Opt_CropType", 1, "Annual", kFormID + 52);
    // Stands in the same frame as the crop type buttons but outside their button group, so it is
    // ticked independently of them.
    chk_ShadeLimits = WithTag(Check(typeBox, "chk_ShadeLimits", -1, "Target lines on top"), kFormID + 53);
    chk_ShadeLimits->setToolTip("Target shading is shown on top of stress shading");
    typeRow->addWidget(Opt_CropType[0]);
    typeRow->addWidget(Opt_CropType[1]);
    typeRow->addWidget(chk_ShadeLimits);
    typeRow->addWidget(CopyBox(typeBox, 45));
    grid->addWidget(typeBox, 14, 0, 1, 6);

    auto* gains = WithTag(new QGroupBox("Irrigations and rain in...", page), kFormID + 54);
    auto* g = new QGridLayout(gains);
    gainsGroup_ = new QButtonGroup(page);
    Opt_GainsSavedIn[0] = Option(gains, gainsGroup_, "Opt_GainsSavedIn", 0, "Separate columns", kFormID + 55);
    Opt_GainsSavedIn[1] = Option(gains, gainsGroup_, "Opt_GainsSavedIn", 1, "Keydata items", kFormID + 56);
    g->addWidget(Opt_GainsSavedIn[0], 0, 0, 1, 2);
    g->addWidget(Opt_GainsSavedIn[1], 0, 2, 1, 2);
    g->addWidget(CopyBox(gains, 21), 0, 4);
    for (int k = 0; k < 4; ++k) {
        auto* l = Caption(gains, kRows[k], kKeyRows + k);
        l->setBuddy(Cmb_KeyRow[k]);
        // Two combos to a row below the option buttons: k = 0 gives row 1 with columns 0 and 1,
        // and k = 3 gives row 2 with columns 2 and 3.
        g->addWidget(l, 1 + k / 2, (k % 2) * 2);
        g->addWidget(Cmb_KeyRow[k], 1 + k / 2, (k % 2) * 2 + 1);
    }
    grid->addWidget(gains, 15, 0, 1, 6);
    grid->setRowStretch(16, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    return page;
}

QWidget* Frm_CropsEditor::FilesTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    cmd_GetFile18 = Button(page, "cmd_GetFile", 18, kFormID + 57, "...");
    cmd_GetFile18->setToolTip("Choose the import definition file");
    cmd_Edit18 = Button(page, "cmd_Edit", 18, kFormID + 58, "Edit");
    cmd_Edit18->setToolTip("Open the import definition file in the text editor");
    auto* l = Caption(page, "Import definition file:", kImportFile);
    l->setBuddy(Txt_Crop[kCropBoxImportFile]);
    grid->addWidget(l, 0, 0, 1, 4);
    // This is one of the Txt_Crop boxes, so typing in it reaches the logic through the common loop
    // in Connect; the two buttons need connections of their own.
    grid->addWidget(Txt_Crop[kCropBoxImportFile], 1, 0);
    grid->addWidget(cmd_GetFile18, 1, 1);
    grid->addWidget(cmd_Edit18, 1, 2);
    grid->addWidget(CopyBox(page, 28), 1, 3);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    return page;
}

QWidget* Frm_CropsEditor::AssociatedTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    static constexpr const char* kCaptions[] = {"Asociated weather site:", "Time graphs", "Depth graphs:"};
    static constexpr int kTags[] = {kWeatherSite, kTimeGraphs, kDepthGraphs};
    grid->addWidget(Caption(page, kCaptions[0], kTags[0]), 0, 0);
    grid->addWidget(Caption(page, "Last year site", kLastYearSite), 1, 0);
    for (int i = 0; i < 3; ++i) {
        cmd_FindAssociated[i] = Button(page, "cmd_FindAssociated", i, kFormID + 59, "...");
        cmd_FindAssociated[i]->setToolTip("Choose the associated site");
        // Row 1 is taken by the caption placed above, so the boxes 0, 1 and 2 go to rows 0, 2 and
        // 3. Their copy flags are 25, 26 and 27.
        const int row = i == 0 ? 0 : i + 1;
        if (i > 0) grid->addWidget(Caption(page, kCaptions[i], kTags[i]), row, 0);
        grid->addWidget(Txt_Associated[i], row, 1);
        grid->addWidget(cmd_FindAssociated[i], row, 2);
        grid->addWidget(CopyBox(page, 25 + i), row, 3);
    }
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* Frm_CropsEditor::MdbTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    Txt_MDBFile = Edit(page, "Txt_MDBFile", -1);
    SetTag(Txt_MDBFile, "MDB~Crops file");
    cmd_GetMDBFile = Button(page, "cmd_GetMDBFile", -1, kFormID + 60, "...");
    cmd_GetMDBFile->setToolTip("Choose the crops file");
    Chk_Version = WithTag(Check(page, "Chk_Version", -1, "Ver 3.0"), kFormID + 61);
    grid->addWidget(Caption(page, "Crops file:", kFormID + 91), 0, 0);
    grid->addWidget(Txt_MDBFile, 0, 1);
    grid->addWidget(cmd_GetMDBFile, 0, 2);
    auto* row = new QHBoxLayout;
    // Both command buttons on this page were made in Build, which has to fill cmd_doit before it
    // calls this method.
    row->addWidget(cmd_doit[2]);
    row->addWidget(Chk_Version);
    row->addWidget(cmd_doit[5]);
    row->addStretch(1);
    grid->addLayout(row, 1, 0, 1, 3);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

void Frm_CropsEditor::Connect() {
    ConnectCommands(this, [this](int i) { logic_->DoCommand(i); });
    ConnectRecordChoice(this, lst_Crops, [this] { logic_->ListClick(); });
    for (int i = 2; i <= 41; ++i) {
        if (!Txt_Crop[i]) continue;
        // textEdited reports typing and not setText, so the logic can fill the boxes without the
        // crop counting as changed.
        connect(Txt_Crop[i], &QLineEdit::textEdited, this, [this, i] { logic_->CropChange(i); });
        OnLeave(Txt_Crop[i], [this, i] { logic_->CropLostFocus(i); });
    }
    ConnectProfile(this, controls_, *logic_);
    for (int k = 1; k <= 16; ++k) {
        // These combos can be chosen from or typed into, and each way has its own signal; without
        // the second connection a typed format would go unnoticed.
        connect(Cmb_Format[k], qOverload<int>(&QComboBox::activated), this, [this] { logic_->PlainChange(); });
        connect(Cmb_Format[k]->lineEdit(), &QLineEdit::textEdited, this, [this] { logic_->PlainChange(); });
        connect(Chk_CopyDepth[k], &QCheckBox::clicked, this, [this, k](bool on) { logic_->CopyDepthClick(k, on); });
        connect(Chk_CopyKeydata[k], &QCheckBox::clicked, this, [this, k](bool on) { logic_->CopyKeydataClick(k, on); });
    }
    for (int n = 1; n <= 46; ++n) {
        if (Chk_CopyOption[n])
            connect(Chk_CopyOption[n], &QCheckBox::clicked, this,
                    [this, n](bool on) { logic_->CopyOptionClick(n, on); });
    }
    // The key is copied into the lambda by name because a structured binding cannot be captured
    // directly before C++20.
    for (auto& [n, box] : Chk_Option)
        connect(box, &QCheckBox::clicked, this, [this, n = n](bool on) { logic_->OptionClick(n, on); });
    connect(chk_ShadeLimits, &QCheckBox::clicked, this, [this](bool on) { logic_->ShadeLimitsClick(on); });
    connect(Chk_Version, &QCheckBox::clicked, this, [this](bool on) { logic_->VersionClick(on); });
    for (int k = 0; k < 6; ++k)
        connect(Cmb_KeyRow[k], qOverload<int>(&QComboBox::activated), this, [this, k] { logic_->KeyRowClick(k); });
    for (QComboBox* c : {cmb_GraphReport, Cmb_ScheduleWith, Cmb_IrrigationUnits})
        connect(c, qOverload<int>(&QComboBox::activated), this, [this] { logic_->PlainChange(); });
    // editTextChanged is also emitted when code sets the text. The focus test tells the user's
    // typing from a crop being loaded.
    connect(Cmb_KSoilFile, &QComboBox::editTextChanged, this, [this] {
        if (Cmb_KSoilFile->hasFocus()) logic_->PlainChange();
    });
    // Covers a choice from the list whether or not the combo has the focus at that moment.
    connect(Cmb_KSoilFile, qOverload<int>(&QComboBox::activated), this, [this] { logic_->PlainChange(); });
    for (int i = 0; i < 3; ++i) {
        connect(Txt_Associated[i], &QLineEdit::textEdited, this, [this] { logic_->PlainChange(); });
        connect(cmd_FindAssociated[i], &QPushButton::clicked, this, [this, i] { logic_->FindAssociated(i); });
    }
    connect(methodGroup_, &QButtonGroup::idClicked, this, [this] { logic_->PlainChange(); });
    connect(gainsGroup_, &QButtonGroup::idClicked, this, [this](int id) { logic_->GainsSavedInClick(id); });
    connect(cropTypeGroup_, &QButtonGroup::idClicked, this, [this] { logic_->CropTypeClick(); });
    // Plot draws just when the profile page is in front, so it has to run again when the user
    // turns to that page.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { Plot(); });
    connect(cmd_GetImageFile, &QPushButton::clicked, this, [this] { logic_->GetImageFile(); });
    connect(cmd_GetFile18, &QPushButton::clicked, this, [this] { logic_->GetImportFile(); });
    connect(cmd_Edit18, &QPushButton::clicked, this,
            [this] { ShellEdit(Txt_Crop[kCropBoxImportFile]->text().toStdString()); });
    connect(cmd_GetMDBFile, &QPushButton::clicked, this, [this] { logic_->GetMDBFile(); });
}

// Writes the logic's state into the check boxes, in this direction alone. Signals are blocked
// meanwhile so that setting a box is not taken for a click by the user, and without a logic the
// boxes are shown cleared.
void Frm_CropsEditor::ShowChecks() {
    for (int n = 1; n <= 46; ++n) {
        if (!Chk_CopyOption[n]) continue;
        const QSignalBlocker block(Chk_CopyOption[n]);
        Chk_CopyOption[n]->setChecked(logic_ && logic_->CopyBox(n));
    }
    for (int k = 1; k <= 16; ++k) {
        const QSignalBlocker a(Chk_CopyDepth[k]), b(Chk_CopyKeydata[k]);
        Chk_CopyDepth[k]->setChecked(logic_ && logic_->CopyDepth(k));
        Chk_CopyKeydata[k]->setChecked(logic_ && logic_->CopyKeydata(k));
    }
    for (auto& [n, box] : Chk_Option) {
        const QSignalBlocker block(box);
        box->setChecked(logic_ && logic_->OptionBox(n));
    }
    const QSignalBlocker a(chk_ShadeLimits), b(Chk_Version);
    chk_ShadeLimits->setChecked(logic_ && logic_->ShadeLimits());
    Chk_Version->setChecked(logic_ && logic_->Version());
}

void Frm_CropsEditor::ShowState() {
    if (!logic_) return;
    EnableCommands([this](int i) { return logic_->CommandEnabled(i); });
    // The label stands for an edit or a new crop in progress, so it is hidden while a crop is just
    // viewed.
    Lbl_Editstatus->setVisible(logic_->EditMode() != kCropViewing);
    ShowChecks();
}

void Frm_CropsEditor::Plot() {
    // Page 2 is the one with the root zones, third in the list given to SiteCropTabs in Build.
    // Moving the pages there means changing this number too.
    if (!logic_ || SSTab1->currentIndex() != 2) return;
    logic_->PlotSoilProfiles(Pic_Profile->Dev());
    // The plot goes to the picture box's device first; update then asks Qt for the repaint that
    // brings it to the screen.
    Pic_Profile->update();
}

void Frm_CropsEditor::Activate() {
    logic_->Activate();
    // Runs after the logic's own Activate, which may change the mode and the commands that are
    // allowed.
    ShowState();
}

Frm_CropsEditor& CropsEditor(QWidget* parent) {
    QPointer<Frm_CropsEditor>& editor = TheEditor();
    // The parent counts in the call that creates the window; later calls get the existing window
    // whatever they pass. Without a parent the registered owner is used, which may be null.
    if (!editor) editor = new Frm_CropsEditor(parent ? parent : Owner().data());
    return *editor;
}

// Gives the window without creating it, so the result is null as long as no editor has been built.
Frm_CropsEditor* LoadedCropsEditor() { return TheEditor().data(); }

void ShowCropsEditor(QWidget* parent, long cropID) {
    Frm_CropsEditor& editor = CropsEditor(parent);
    // Set before exec, which does not return until the window is closed. An ID of 0 or less leaves
    // the editor's own current crop in place.
    if (cropID > 0) editor.Logic().SetCurrent(cropID);
    editor.exec();
}

void RegisterCropsEditor(QWidget* owner) {
    Owner() = owner;
    // The owner is looked up when the hook is called and not when it is registered, so the lambda
    // needs no capture and follows a later change of owner.
    const auto show = [](long cropID) { ShowCropsEditor(Owner().data(), cropID); };
    SiteEditorHooksOf().showCrops = show;
    // Creates the editor if need be, but does not show it: the logic can take over the current
    // site without the window being opened here.
    SiteEditorHooksOf().copyCurrentSiteAsCrop = [] { CropsEditor(Owner().data()).Logic().CopyCurrentSiteAsCrop(); };
    EditorOpeners().crop = show;
}

void UnregisterCropsEditor() {
    // The hooks are cleared before the window is deleted, so none of them can lead to the editor
    // or build it anew while it is being taken down.
    SiteEditorHooksOf().showCrops = nullptr;
    SiteEditorHooksOf().copyCurrentSiteAsCrop = nullptr;
    EditorOpeners().crop = nullptr;
    // Deleting null does nothing, so this also holds when the editor was not opened. The QPointer
    // behind TheEditor turns null by itself.
    delete TheEditor().data();
    delete LoadedSaveSiteAsCrop();
    Owner() = nullptr;
}

}  // namespace terva
