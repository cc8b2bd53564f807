/*
 * Builds the tabbed window for posting readings and joins its widgets to a PostReadingsLogic
 * object, which does the work. The constructor makes the pages, then Bind gives the logic adapters
 * and callbacks for the widgets, and Connect sends the user's actions to the logic. Options travel
 * in two directions: ReadOptions copies the boxes to the logic's model before an action, and
 * ShowOptions copies the model back after one, with showing_ set so that the boxes' signals are
 * ignored. One window is kept in Instance() and reused, and hiding_ marks a close already decided
 * so the question is not asked twice.
 */
#include "intake/posting/ui/frm_post_readings_file.h"

#include <algorithm>
#include <array>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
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
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/paths/file_paths.h"
#include "base/vb/vb_number.h"
#include "intake/posting/post_readings.h"
#include "intake/posting/ui/frm_check_np.h"
#include "readings/ui/frm_update.h"
#include "readings/ui/qt_form_names.h"
#include "readings/ui/qt_form_texts.h"
#include "runtime/controls/choosers.h"
#include "runtime/files/file_lists.h"
#include "runtime/system/shell.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "windows/command_window.h"
#include "windows/ui/frm_command.h"

namespace terva {
namespace {

// The constructor loads the window's place under this name, and the hide callback, closeEvent and
// reject save it there, so they must all use the same one.
constexpr const char* kPlaceSection = "frm_PostReadingsFile";
// The program's attention colour behind the confirmation and gains notes.
constexpr const char* kAttention = "background-color: rgb(241,151,159); color: black;";

// As wide as its names, up to a list's usual width: the folder and file
// boxes beside it take the rest.
class SitesList : public QListWidget {
public:
    SitesList() {
        // The width hint depends on the rows, and a layout keeps the hint it has until told
        // otherwise, so inserting, removing or resetting rows asks for a new one.
        for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model(), changed, this, [this] { updateGeometry(); });
        connect(model(), &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
    }
    QSize sizeHint() const override {
        QSize hint = QListWidget::sizeHint();
        // With no rows there is no name to measure, so the list's usual hint stands.
        if (count() == 0) return hint;
        // The scroll bar is counted even while hidden, so that it does not cover the names when it
        // appears. Names 80 wide, a frame of 1 and a bar of 16 give 80 + 2 + 16 + 4 = 102, which
        // replaces a usual width of 256; names 300 wide would leave it at 256.
        const int names = sizeHintForColumn(0) + 2 * frameWidth() + verticalScrollBar()->sizeHint().width() + 4;
        hint.setWidth(std::min(hint.width(), names));
        return hint;
    }
};

// The pointer turns null by itself when the window is deleted, for instance together with its
// parent, so a later request builds a new window instead of using a dead one. Callers get a
// reference and may store a new window through it.
QPointer<frm_PostReadingsFile>& Instance() {
    static QPointer<frm_PostReadingsFile> window;
    return window;
}

// An index of 0 or more makes the combo one element of a numbered set; the default of -1 makes a
// single named one. The size policy takes the width from 12 characters and not from the longest
// entry, so a long path in the list does not widen the page.
QComboBox* Combo(const char* name, bool editable, int index = -1) {
    auto* combo = index >= 0 ? Element(new QComboBox, name, index) : Named(new QComboBox, name);
    combo->setEditable(editable);
    combo->setMinimumContentsLength(12);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

// The height of two lines of a label's text inside its frame.
int TwoLinesHigh(const QLabel* label) {
    // With a line spacing of 15, a frame of 1 and no margin this is 30 + 2 + 0 + 2 = 34. The font
    // is read at the time of the call, so a later font change does not alter a height already
    // fixed.
    return label->fontMetrics().lineSpacing() * 2 + 2 * label->frameWidth() + 2 * label->margin() + 2;
}

// A date or amount box: as wide as a date, or as its own longer text (as
// another date format gives), and no wider however large the page.
class ValueBox : public QLineEdit {
public:
    ValueBox() {
        // The hint below follows the text, so the layout has to be told about a change or it would
        // keep the old width.
        connect(this, &QLineEdit::textChanged, this, [this] { updateGeometry(); });
    }
    QSize sizeHint() const override {
        QSize size = QLineEdit::sizeHint();
        const int date = fontMetrics().horizontalAdvance(QStringLiteral("00 Www 0000 00:00"));
        // If the sample date is 110 wide, an empty box asks for 110 + 12 = 122 and a text 140 wide
        // asks for 152.
        size.setWidth(std::max(date, fontMetrics().horizontalAdvance(text())) + 12);
        return size;
    }
};

}  // namespace

// The order of the steps matters: the pages and buttons have to exist before Bind and Connect use
// them, and the logic has to be bound before Load and the first ShowOptions.
frm_PostReadingsFile::frm_PostReadingsFile(QWidget* parent)
    : QDialog(parent), logic_(std::make_unique<PostReadingsLogic>()) {
    setObjectName("frm_PostReadingsFile");
    SetTag(this, "38000");
    setWindowTitle("Post Readings");
    setSizeGripEnabled(true);

    SSTab1 = Named(new QTabWidget, "SSTab1", 38001);
    // The Post page has to be built first. It makes all the txt_Edit boxes, and the Options and
    // Post Gain Options pages only place boxes 2, 5, 8, 9 and 10 in their own layouts.
    SSTab1->addTab(BuildPostTab(), "Post");
    SSTab1->addTab(BuildOptionsTab(), "Options");
    SSTab1->addTab(BuildAuditTab(), "Audit");
    SSTab1->addTab(BuildRejectTab(), "Reject data");
    // The doubled ampersand shows as a single one; alone it would be taken as a shortcut mark.
    SSTab1->addTab(BuildAlterTab(), "Alter && Sort");
    SSTab1->addTab(BuildGainTab(), "Post Gain Options");
    SSTab1->addTab(BuildDivinerTab(), "Diviner");
    SSTab1->addTab(BuildTraseTab(), "Trase");

    const char* captions[10] = {"&Close", "&Post", "Sort",  "&Alter",      "&Pause",
                                "&Help",  "&Skip", nullptr, "Format IBIS", "&Upload"};
    const int tags[10] = {0, 38041, 38063, 38062, 38042, 38043, 38044, 0, 38064, 38045};
    // BuildAlterTab has already made buttons 2, 3 and 8, and the null test keeps those. Number 7
    // has no caption and stays null, so a loop over the whole array has to test for that, as
    // Connect does.
    for (int i = 0; i < 10; ++i)
        if (captions[i] && !cmd_doit[static_cast<std::size_t>(i)])
            cmd_doit[static_cast<std::size_t>(i)] = Element(new QPushButton(captions[i]), "cmd_doit", i, tags[i]);
    // A line of its own across the window, two lines high whatever it says:
    // beside the buttons it had a few words' width and grew a line a word.
    lbl_Status = Named(new QLabel, "lbl_Status");
    lbl_Status->setWordWrap(true);
    lbl_Status->setFrameShape(QFrame::StyledPanel);
    lbl_Status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_Status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lbl_Status->setFixedHeight(TwoLinesHigh(lbl_Status));
    Cmb_DRType = Combo("Cmb_DRType", false);
    Cmb_DRType->setStyleSheet("background-color: rgb(255,251,240); color: black;");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Caption("&Logger:", "lbl_DRType", 38200, Cmb_DRType));
    buttons->addWidget(Cmb_DRType);
    buttons->addStretch(1);
    // The numbers are the command numbers given to Cmd_Doit_Click, not positions: Post, Pause,
    // Skip, Upload, Help, Close from left to right. Sort, Alter and Format IBIS sit on the Alter
    // page.
    for (int i : {1, 4, 6, 9, 5, 0}) buttons->addWidget(cmd_doit[static_cast<std::size_t>(i)]);
    cmd_doit[1]->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addWidget(lbl_Status);
    layout->addLayout(buttons);

    // Bind comes first because Connect links each txt_Edit box to the logic's own box object and
    // captures the logic that Bind has prepared.
    Bind();
    Connect();
    LoadCaptions(this);
    // The Post page's buttons beside the boxes are as wide as their longest
    // caption, not the style's least button width: the folder box has the rest.
    const std::array<QPushButton*, 3> beside{Cmd_GetPostFolder[1], cmd_EditPostFile, cmd_now};
    int widest = 0;
    // This measures the text as it stands after LoadCaptions. The ampersand is taken out because
    // it marks the shortcut and takes no room of its own.
    for (QPushButton* b : beside) widest = std::max(widest, b->fontMetrics().horizontalAdvance(b->text().remove('&')));
    // With a widest caption of 30 and an average character of 6 the limit is 30 + 12 + 12 = 54,
    // the same for all three buttons.
    for (QPushButton* b : beside) b->setMaximumWidth(widest + 2 * b->fontMetrics().averageCharWidth() + 12);
    // Load has to fill the model before ShowOptions copies it to the boxes. The lookup lists are
    // filled in between, so the names that ShowOptions then sets are not lost to a refill.
    logic_->Load();
    LoadLookupCombos();
    ShowOptions();
    WindowLoadState(this, kPlaceSection, 9600, 7200, 0);
}

frm_PostReadingsFile::~frm_PostReadingsFile() = default;

// The widgets are made without a parent and get one when the layout that holds them is installed
// on the page or on a group box. A widget left out of every layout would have no owner and no
// place in the window.
QWidget* frm_PostReadingsFile::BuildPostTab() {
    auto* page = new QWidget;
    cmb_PostYear = Combo("cmb_PostYear", false);
    Lst_Sites = Named(new SitesList, "Lst_Sites");
    Lst_Sites->setStyleSheet("background-color: rgb(255,251,240); color: black;");
    // Farm and site can be longer than the list is wide: they wrap onto a
    // second line kept for them, and never widen the window.
    lbl_SiteName = Named(new QLabel, "lbl_SiteName");
    lbl_SiteName->setWordWrap(true);
    lbl_SiteName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl_SiteName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lbl_SiteName->setFixedHeight(TwoLinesHigh(lbl_SiteName));
    Cmb_CurrentPostFolder = Combo("Cmb_CurrentPostFolder", true);
    Cmb_PostFile = Combo("Cmb_PostFile", true);
    cmd_EditPostFile = Named(new QPushButton("Edit"), "cmd_EditPostFile", 38201);
    Cmd_GetPostFolder[1] = Element(new QPushButton("New"), "Cmd_GetPostFolder", 1, 38202);
    // The index gives a box its role throughout: 0 post date, 1 estimated DWU, 2 default post
    // time, 3 and 4 rain amount and date, 5 days for rain, 6 and 7 irrigation amount and date, 8
    // days for irrigation, 9 the ProbeDWU limit, 10 the time increment. The dates and amounts on
    // this page become ValueBox, the others plain edits.
    for (std::size_t i = 0; i < txt_Edit.size(); ++i) {
        const bool value = i == 0 || i == 1 || i == 3 || i == 4 || i == 6 || i == 7;
        txt_Edit[i] = Element(value ? new ValueBox : new QLineEdit, "txt_Edit", static_cast<int>(i));
    }
    txt_Edit[0]->setMinimumWidth(txt_Edit[0]->fontMetrics().horizontalAdvance("0000-00-00 00:00") + 16);
    cmd_now = Named(new QPushButton("Now"), "cmd_now", 38017);
    chk_pause = Named(new QCheckBox("Pause at each site"), "chk_pause", 38019);
    Chk_Sort = Named(new QCheckBox("Sort before posting"), "Chk_Sort", 38020);
    chk_ChangeID = Named(new QCheckBox("Change Site numbers"), "chk_ChangeID", 38021);
    Chk_CloseAfterPosting = Named(new QCheckBox("Close after posting"), "Chk_CloseAfterPosting", 38022);
    Chk_Post[0] = Element(new QCheckBox("Rain"), "Chk_Post", 0, 38024);
    Chk_Post[1] = Element(new QCheckBox("Irrigation"), "Chk_Post", 1, 38025);
    for (std::size_t i = 0; i < Lbl_Mode.size(); ++i) {
        Lbl_Mode[i] = Element(new QLabel, "Lbl_Mode", static_cast<int>(i));
        // The labels are still empty here, so the sample text reserves the room a long mode text
        // will need and the row does not change width when one arrives.
        Lbl_Mode[i]->setMinimumWidth(Lbl_Mode[i]->fontMetrics().horizontalAdvance("ID=0, so confirm date/time, dwu") +
                                     12);
    }
    Lbl_Mode[1]->setStyleSheet(kAttention);
    Lbl_Mode[2]->setStyleSheet(kAttention);
    // Labels 1 and 2 have a coloured background and would show as empty strips. They stay hidden
    // until the showMode and gainsNote callbacks from Bind make them visible.
    Lbl_Mode[1]->hide();
    Lbl_Mode[2]->hide();
    Lbl_Debugstatus = Named(new QLabel, "Lbl_Debugstatus");

    auto* also = Named(new QGroupBox("Also post..."), "Frame_AlsoPost", 38023);
    auto* alsoGrid = new QGridLayout(also);
    alsoGrid->addWidget(Caption("Amount", "lbl_Amount", 38026), 0, 1);
    alsoGrid->addWidget(Caption("Date", "lbl_GainDate", 38027), 0, 2);
    alsoGrid->addWidget(Chk_Post[0], 1, 0);
    alsoGrid->addWidget(txt_Edit[3], 1, 1);
    alsoGrid->addWidget(txt_Edit[4], 1, 2);
    alsoGrid->addWidget(Chk_Post[1], 2, 0);
    alsoGrid->addWidget(txt_Edit[6], 2, 1);
    alsoGrid->addWidget(txt_Edit[7], 2, 2);
    alsoGrid->addWidget(Lbl_Mode[2], 3, 0, 1, 3);
    // Column 3 holds no widget and takes the spare width, which keeps the amount and date boxes
    // close to their ticks.
    alsoGrid->setColumnStretch(3, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(Caption("Post to season:", "lbl_PostYear", 38010, cmb_PostYear), 0, 0);
    grid->addWidget(cmb_PostYear, 0, 1, 1, 2);
    grid->addWidget(Caption("Post file folder:", "lbl_PostFolder", 38012, Cmb_CurrentPostFolder), 1, 0);
    grid->addWidget(Cmb_CurrentPostFolder, 1, 1);
    grid->addWidget(Cmd_GetPostFolder[1], 1, 2);
    grid->addWidget(Caption("Post &file:", "lbl_PostFile", 38014, Cmb_PostFile), 2, 0);
    grid->addWidget(Cmb_PostFile, 2, 1);
    grid->addWidget(cmd_EditPostFile, 2, 2);
    grid->addWidget(Caption("Post &date:", "lbl_PostDate", 38016, txt_Edit[0]), 3, 0);
    grid->addWidget(txt_Edit[0], 3, 1, Qt::AlignLeft);
    grid->addWidget(cmd_now, 3, 2);
    grid->addWidget(Caption("Estimated DWU:", "lbl_Dwu", 38018, txt_Edit[1]), 4, 0);
    grid->addWidget(txt_Edit[1], 4, 1, Qt::AlignLeft);
    grid->addWidget(chk_pause, 5, 0, 1, 2);
    grid->addWidget(Chk_Sort, 6, 0, 1, 2);
    grid->addWidget(chk_ChangeID, 7, 0, 1, 2);
    grid->addWidget(Chk_CloseAfterPosting, 8, 0, 1, 2);
    grid->addWidget(also, 9, 0, 1, 3);
    // The mode texts are long: in a row of their own across the page they
    // leave the captions' column as narrow as the captions.
    auto* modes = new QHBoxLayout;
    modes->addWidget(Lbl_Mode[0]);
    modes->addWidget(Lbl_Mode[1], 1);
    grid->addLayout(modes, 10, 0, 1, 3);
    grid->addWidget(Lbl_Debugstatus, 11, 0, 1, 3);
    // The empty row 12 takes the spare height, so the rows above stay together at the top.
    grid->setRowStretch(12, 1);
    // The folder and file take the room a large window gives; the values keep their width.
    grid->setColumnStretch(1, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(Caption("Site:", "lbl_Site", 38011));
    right->addWidget(lbl_SiteName);
    right->addWidget(Lst_Sites, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(grid, 1);
    layout->addLayout(right);
    return page;
}

// Places txt_Edit 2 and 10, which BuildPostTab has made, and enters its plain options in checks_
// and groups_ at the end. Boxes not entered there need a line of their own in both ShowOptions and
// ReadOptions.
QWidget* frm_PostReadingsFile::BuildOptionsTab() {
    auto* page = new QWidget;
    Lbl_PostFileFolder = Named(new QLabel, "Lbl_PostFileFolder");
    Lbl_PostFileFolder->setFrameShape(QFrame::StyledPanel);
    Cmd_GetPostFolder[0] = Element(new QPushButton("..."), "Cmd_GetPostFolder", 0, 38203);
    chk_NewFileName = Named(new QCheckBox("Generate filename from date"), "chk_NewFileName", 38051);
    Cmb_PostFileFormat = Combo("Cmb_PostFileFormat", true);
    for (const char* f : {"ddmmmyy", "yymmmdd", "yyyy_mmm_dd", "dd_mmm_yyyy", "yymmmddHHNN", "yyyy_mmm_dd_HH_NN"})
        Cmb_PostFileFormat->addItem(f);
    txt_PostFile = Named(new QLineEdit, "txt_PostFile");
    Cmb_DateFormat = Combo("Cmb_DateFormat", true);
    for (const char* f : {"d mmm yyyy HH:MM", "yyyy-mm-dd HH:MM", "mm/dd/yyyy HH:MM"}) Cmb_DateFormat->addItem(f);
    Chk_IncrementPostTime = Named(new QCheckBox("Increment post time"), "Chk_IncrementPostTime", 38205);

    auto* sameId = Named(new QGroupBox("If ID is the same, post readings..."), "Frame_SameID", 38208);
    auto* sameIdLayout = new QGridLayout(sameId);
    opt_average = OptionButtons(this, "opt_average", {"In separate columns", "Averaged, with..."}, 38209);
    opt_totalkey = OptionButtons(this, "opt_totalkey", {"Averaged", "Totalled"}, 38211);
    chk_TubeAtk1 = Named(new QCheckBox("Tube number entered at k1"), "chk_TubeAtk1", 38213);
    // The averaged or totalled pair goes in column 1 behind an empty column 0 of width 16, so it
    // appears indented under the "Averaged, with..." choice.
    sameIdLayout->addWidget(opt_average->button(0), 0, 0, 1, 2);
    sameIdLayout->addWidget(opt_average->button(1), 1, 0, 1, 2);
    sameIdLayout->addWidget(opt_totalkey->button(0), 2, 1);
    sameIdLayout->addWidget(opt_totalkey->button(1), 3, 1);
    sameIdLayout->addWidget(chk_TubeAtk1, 4, 0, 1, 2);
    sameIdLayout->setColumnMinimumWidth(0, 16);
    // The keydata choice belongs to averaging only; its buttons live in a
    // frame of their own so that the two groups stay apart.
    auto* taken = Named(new QGroupBox("Readings taken"), "Frame_ReadingsTaken", 38214);
    auto* takenLayout = new QVBoxLayout(taken);
    opt_Bot2Top = OptionButtons(this, "opt_Bot2Top", {"Bottom-to-Top", "Top-to-bottom"}, 38215);
    for (QAbstractButton* b : opt_Bot2Top->buttons()) takenLayout->addWidget(b);

    chk_PostStandardCount =
        Named(new QCheckBox("Post standard count instead of serial number"), "chk_PostStandardCount", 38217);
    Chk_StripLineNumbers =
        Named(new QCheckBox("Strip line numbers from post file (if uploaded with another programme)"),
              "Chk_StripLineNumbers", 38218);
    Chk_ReformatDate =
        Named(new QCheckBox("Reformat CPN dates (if not done when uploading)"), "Chk_ReformatDate", 38219);
    chk_IBISTube2K1 = Named(new QCheckBox("IBIS format: ID=SSSST; date in K1 as DMMY;StandardCount in K1 when ID=0"),
                            "chk_IBISTube2K1", 38220);
    Chk_PostNumberOfTubes = Named(new QCheckBox("Post number of tubes to:"), "Chk_PostNumberOfTubes", 38221);
    Cmb_Keydatas = Combo("Cmb_Keydatas", false);
    Cmb_Keydatas->setMinimumContentsLength(4);
    // ReadOptions stores the visible text, K1 to K16, and ShowOptions finds the entry by that
    // text. The bare number goes along as item data.
    for (int k = 1; k <= 16; ++k) Cmb_Keydatas->addItem("K" + QString::number(k), k);
    const char* groups[4] = {"Latest", "New Group for every upload", "To Do", "Today"};
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(Caption("Add to group:", "lbl_AddToGroup", 38222));
    for (int i = 0; i < 4; ++i) {
        Chk_CreateGroup[static_cast<std::size_t>(i)] =
            Element(new QCheckBox(groups[i]), "Chk_CreateGroup", i, 38223 + i);
        groupRow->addWidget(Chk_CreateGroup[static_cast<std::size_t>(i)]);
    }
    groupRow->addStretch();

    auto* grid = new QGridLayout(page);
    // r is raised in the last call for each row. A new row has to do the same exactly once:
    // without it the next row lands on top, and with two a row is left empty.
    int r = 0;
    grid->addWidget(Caption("Folder for all post files:", "lbl_AllFolder", 38050), r, 0);
    grid->addWidget(Lbl_PostFileFolder, r, 1, 1, 2);
    grid->addWidget(Cmd_GetPostFolder[0], r++, 3);
    grid->addWidget(chk_NewFileName, r, 0);
    grid->addWidget(Cmb_PostFileFormat, r, 1);
    grid->addWidget(txt_PostFile, r++, 2, 1, 2);
    grid->addWidget(Caption("Date &format:", "lbl_DateFormat", 38052, Cmb_DateFormat), r, 0);
    grid->addWidget(Cmb_DateFormat, r++, 1);
    grid->addWidget(Caption("Default post time:", "lbl_DefaultTime", 38053, txt_Edit[2]), r, 0);
    grid->addWidget(txt_Edit[2], r++, 1);
    auto* increment = new QHBoxLayout;
    increment->addWidget(Caption("by:", "lbl_IncrementBy", 38206, txt_Edit[10]));
    increment->addWidget(txt_Edit[10]);
    increment->addWidget(Caption("after each site", "lbl_IncrementAfter", 38207));
    increment->addStretch();
    grid->addWidget(Chk_IncrementPostTime, r, 0);
    grid->addLayout(increment, r++, 1, 1, 3);
    auto* frames = new QHBoxLayout;
    frames->addWidget(sameId);
    frames->addWidget(taken, 0, Qt::AlignTop);
    frames->addStretch();
    grid->addLayout(frames, r++, 0, 1, 4);
    for (QCheckBox* box : {chk_PostStandardCount, Chk_StripLineNumbers, Chk_ReformatDate, chk_IBISTube2K1})
        grid->addWidget(box, r++, 0, 1, 4);
    grid->addWidget(Chk_PostNumberOfTubes, r, 0);
    grid->addWidget(Cmb_Keydatas, r++, 1);
    grid->addLayout(groupRow, r++, 0, 1, 4);
    grid->setRowStretch(r, 1);
    grid->setColumnStretch(2, 1);

    // Each entry pairs a box with a pointer to its bool in PostingOptions. ShowOptions and
    // ReadOptions walk the same table, so a box entered here is carried both ways. chk_IBISTube2K1
    // is not in it because its option is a whole number.
    checks_.insert(checks_.end(), {{chk_NewFileName, &PostingOptions::newFileName},
                                   {Chk_IncrementPostTime, &PostingOptions::incrementPostTime},
                                   {chk_TubeAtk1, &PostingOptions::tubeAtK1},
                                   {chk_PostStandardCount, &PostingOptions::postStandardCount},
                                   {Chk_StripLineNumbers, &PostingOptions::stripLineNumbers},
                                   {Chk_ReformatDate, &PostingOptions::reformatDate},
                                   {Chk_PostNumberOfTubes, &PostingOptions::postNumberOfTubes}});
    // The id of the chosen button is the number stored in the option: 1 in opt_average means
    // averaged. Changing the order of a group's captions would therefore change what a stored
    // number means.
    groups_.insert(groups_.end(), {{opt_average, &PostingOptions::average},
                                   {opt_totalkey, &PostingOptions::keyDataTotal},
                                   {opt_Bot2Top, &PostingOptions::bottomToTop}});
    return page;
}

// Fills one grid row with caption, box, browse button and, if wanted, an edit button. The index
// selects the slot in Txt_File and its button arrays and is also the number passed to the logic,
// so it must agree with what FileOption expects. Slots for which this is not called stay null.
void frm_PostReadingsFile::AddFileBox(QGridLayout* grid, int row, int index, const char* caption, int tag, bool edit) {
    const auto i = static_cast<std::size_t>(index);
    Txt_File[i] = Element(new QLineEdit, "Txt_File", index);
    Cmd_GetFile[i] = Element(new QPushButton("..."), "Cmd_GetFile", index, 38237);
    const std::string label = "lbl_File" + std::to_string(index);
    grid->addWidget(Caption(caption, label.c_str(), tag, Txt_File[i]), row, 0);
    grid->addWidget(Txt_File[i], row, 1);
    grid->addWidget(Cmd_GetFile[i], row, 2);
    // Without an edit button cmd_EditFile keeps a null in this slot, which Connect tests for.
    if (edit) {
        cmd_EditFile[i] = Element(new QPushButton("Edit"), "cmd_EditFile", index, 38238);
        grid->addWidget(cmd_EditFile[i], row, 3);
    }
}

// Makes the pair for one lookup combo: 0 on the Alter page, 1 on Trase, 2 on Diviner. Connect uses
// all three pairs without a null test, so each page has to make its own before Connect runs.
void frm_PostReadingsFile::MakeLookupButtons(int index) {
    const auto i = static_cast<std::size_t>(index);
    cmd_EditLookupFile[i] = Element(new QPushButton("Edit"), "cmd_EditLookupFile", index, 38271);
    cmd_NewLookupFile[i] = Element(new QPushButton("New"), "cmd_NewLookupFile", index, 38272);
}

// Uses columns 1 to 3 of the row and leaves column 0 to the caller for the caption.
void frm_PostReadingsFile::AddLookupRow(QGridLayout* grid, int row, int index, QComboBox* combo) {
    MakeLookupButtons(index);
    const auto i = static_cast<std::size_t>(index);
    grid->addWidget(combo, row, 1);
    grid->addWidget(cmd_EditLookupFile[i], row, 2);
    grid->addWidget(cmd_NewLookupFile[i], row, 3);
}

// Gives the same three widgets as AddLookupRow in a row of their own, for a page whose grid
// columns are needed for other things. The layout has no parent yet; the caller has to add it to
// another layout, which then owns it.
QLayout* frm_PostReadingsFile::LookupRow(int index, QComboBox* combo) {
    MakeLookupButtons(index);
    const auto i = static_cast<std::size_t>(index);
    auto* row = new QHBoxLayout;
    row->addWidget(combo, 1);
    row->addWidget(cmd_EditLookupFile[i]);
    row->addWidget(cmd_NewLookupFile[i]);
    return row;
}

void frm_PostReadingsFile::LoadLookupCombos() {
    // The earlier value is put back instead of plain false, so a call made while the boxes are
    // already being filled does not switch their signals on too early.
    const bool was = showing_;
    showing_ = true;
    logic_->LookupControls_Load(lookupCombos_);
    showing_ = was;
}

QWidget* frm_PostReadingsFile::BuildAuditTab() {
    auto* page = new QWidget;
    chk_audit = Named(new QCheckBox("Keep &audit trail"), "chk_audit", 38230);
    auto* frame = Named(new QGroupBox("Audit file name"), "Frame_AuditFileName", 38231);
    auto* grid = new QGridLayout(frame);
    opt_AuditFileName = OptionButtons(this, "opt_AuditFileName",
                                      {"Same as post file name (with .AUD)", "Audit data file always..."}, 38232);
    grid->addWidget(opt_AuditFileName->button(0), 0, 0, 1, 4);
    grid->addWidget(opt_AuditFileName->button(1), 1, 0, 1, 4);
    // Goes in row 2, below the two choices, which each span the four columns that AddFileBox
    // fills.
    AddFileBox(grid, 2, 7, "Audit file:", 38234);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chk_audit);
    layout->addWidget(frame);
    layout->addStretch();
    checks_.push_back({chk_audit, &PostingOptions::audit});
    groups_.push_back({opt_AuditFileName, &PostingOptions::auditFileName});
    return page;
}

// Both names live in Txt_File, so they reach the model through FileOption in the loops of
// ShowOptions and ReadOptions and need no entry in the option tables.
QWidget* frm_PostReadingsFile::BuildRejectTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    AddFileBox(grid, 0, 8, "&Reject file:", 38235);
    AddFileBox(grid, 1, 9, "&Error log:", 38236);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// Makes command buttons 2, 3 and 8, which is why this page has to be built before the
// constructor's loop over cmd_doit. That loop would otherwise make them itself and leave them
// outside this page.
QWidget* frm_PostReadingsFile::BuildAlterTab() {
    auto* page = new QWidget;
    Cmb_LookupFile0 = Combo("Cmb_LookupFile", true, 0);
    chk_Ascending = Named(new QCheckBox("Sort &ascending (1- 99)"), "chk_Ascending", 38065);
    chk_Outer = Named(new QCheckBox("Still post readings even if ID is not found in lookup file"), "chk_Outer", 38240);
    auto* grid = new QGridLayout(page);
    AddFileBox(grid, 0, 6, "Alter/Sort output file", 38060);
    grid->addWidget(Caption("Lookup file:", "lbl_Lookup0", 38061, Cmb_LookupFile0), 1, 0);
    AddLookupRow(grid, 1, 0, Cmb_LookupFile0);
    // The fields start as 1 and 2. ReadOptions passes them to the logic as numbers, but
    // ShowOptions does not write them back, so what the user typed here stays for as long as the
    // window lives.
    txt_column[0] = Element(new QLineEdit("1"), "txt_column", 0);
    txt_column[1] = Element(new QLineEdit("2"), "txt_column", 1);
    Chk_LookupFieldNames = Named(new QCheckBox("Field names in first line"), "Chk_LookupFieldNames", 38066);
    auto* columns = new QHBoxLayout;
    columns->addWidget(Caption("Their ID in field: ", "lbl_Column0", 38054, txt_column[0]));
    columns->addWidget(txt_column[0]);
    columns->addWidget(Caption("Our ID in field: ", "lbl_Column1", 38055, txt_column[1]));
    columns->addWidget(txt_column[1]);
    columns->addWidget(Chk_LookupFieldNames);
    columns->addStretch();
    // Room for about six characters: with an average character of 6 the limit is 6 * 6 + 12 = 48.
    for (QLineEdit* box : txt_column) box->setMaximumWidth(box->fontMetrics().averageCharWidth() * 6 + 12);
    grid->addLayout(columns, 2, 1, 1, 3);
    grid->addWidget(chk_Outer, 3, 1, 1, 3);
    grid->addWidget(chk_Ascending, 4, 1, 1, 3);
    auto* row = new QHBoxLayout;
    cmd_doit[3] = Element(new QPushButton("&Alter"), "cmd_doit", 3, 38062);
    cmd_doit[2] = Element(new QPushButton("Sort"), "cmd_doit", 2, 38063);
    cmd_doit[8] = Element(new QPushButton("Format IBIS"), "cmd_doit", 8, 38064);
    for (int i : {3, 2, 8}) row->addWidget(cmd_doit[static_cast<std::size_t>(i)]);
    row->addStretch();
    grid->addLayout(row, 5, 1, 1, 3);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    checks_.push_back({chk_Outer, &PostingOptions::outer});
    return page;
}

// Chk_AutoZ, chk_Estimate and Chk_SQLMethod set fields of the logic itself and not of
// PostingOptions, so they cannot go in checks_ and are copied by hand. The boxes 5, 8 and 9 placed
// here come from BuildPostTab.
QWidget* frm_PostReadingsFile::BuildGainTab() {
    auto* page = new QWidget;
    Cmd_Update = Named(new QPushButton("RizodOvuz/Update"), "Cmd_Update", 38245);
    auto* effective = Named(new QGroupBox("Calculate effective gain"), "Frame_AutoZ", 38246);
    Chk_AutoZ = Named(new QCheckBox("Calculate effective amount with..."), "Chk_AutoZ", 38247);
    (new QVBoxLayout(effective))->addWidget(Chk_AutoZ);
    auto* automatic = Named(new QGroupBox("Post gains automatic"), "Frame_AutomaticPostGain", 38248);
    auto* autoGrid = new QGridLayout(automatic);
    opt_AutomaticPostGain = OptionButtons(this, "opt_AutomaticPostGain", {"Manual", "If ProbeDWU < ", "Always"}, 38249);
    autoGrid->addWidget(opt_AutomaticPostGain->button(0), 0, 0);
    autoGrid->addWidget(opt_AutomaticPostGain->button(1), 1, 0);
    // The limit stands beside choice 1, the only one of the three that names a ProbeDWU value.
    autoGrid->addWidget(txt_Edit[9], 1, 1);
    autoGrid->addWidget(opt_AutomaticPostGain->button(2), 2, 0);
    chk_AutomaticPause = Named(new QCheckBox("Pause before posting"), "chk_AutomaticPause", 38252);
    chk_Estimate = Named(new QCheckBox("Post estimate column"), "chk_Estimate", 38253);
    Chk_SQLMethod = Named(new QCheckBox("SQL method"), "Chk_SQLMethod", 38254);
    Chk_SameColumn = Named(new QCheckBox("Post to keydata row on same column"), "Chk_SameColumn", 38255);
    auto* type = Named(new QGroupBox("Irrigation Type"), "Frame_IrriType", 38256);
    opt_IrriType = OptionButtons(this, "opt_IrriType", {"Rain", "Normal", "Flood"}, 38257);
    auto* typeLayout = new QVBoxLayout(type);
    for (QAbstractButton* b : opt_IrriType->buttons()) typeLayout->addWidget(b);
    auto* units = Named(new QGroupBox("Irrigation Units"), "Frame_Units", 38260);
    opt_units = OptionButtons(this, "opt_units", {"Depth", "Volume", "Time"}, 38261);
    auto* unitsLayout = new QVBoxLayout(units);
    for (QAbstractButton* b : opt_units->buttons()) unitsLayout->addWidget(b);
    auto* gaps = new QGridLayout;
    gaps->addWidget(Caption("Default date for rainfalls or irrigations are...", "lbl_Gaps", 38264), 0, 0, 1, 3);
    gaps->addWidget(Caption("Rainfalls:", "lbl_RainGap", 38265, txt_Edit[5]), 1, 0);
    gaps->addWidget(txt_Edit[5], 1, 1);
    gaps->addWidget(Caption("Irrigations:", "lbl_IrriGap", 38266, txt_Edit[8]), 2, 0);
    gaps->addWidget(txt_Edit[8], 2, 1);
    // The caption spans both rows, as the same words finish the rainfall line and the irrigation
    // line.
    gaps->addWidget(Caption("days before the probe readings", "lbl_GapDays", 38267), 1, 2, 2, 1);
    auto* note = Element(new QLabel("Effective gain options on RizodOvuz/Update"), "lbl_ToolTip", 0, 38268);
    note->setWordWrap(true);

    auto* grid = new QGridLayout(page);
    grid->addWidget(effective, 0, 0);
    grid->addWidget(automatic, 0, 1);
    auto* checks = new QVBoxLayout;
    for (QCheckBox* box : {chk_AutomaticPause, chk_Estimate, Chk_SQLMethod, Chk_SameColumn}) checks->addWidget(box);
    grid->addLayout(checks, 1, 0);
    auto* frames = new QHBoxLayout;
    frames->addWidget(type);
    frames->addWidget(units);
    grid->addLayout(frames, 1, 1);
    grid->addLayout(gaps, 2, 0, 1, 2);
    auto* updateRow = new QHBoxLayout;
    updateRow->addWidget(Cmd_Update);
    updateRow->addWidget(note, 1);
    grid->addLayout(updateRow, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    checks_.insert(checks_.end(), {{chk_AutomaticPause, &PostingOptions::automaticPause},
                                   {Chk_SameColumn, &PostingOptions::sameColumn}});
    groups_.insert(groups_.end(), {{opt_AutomaticPostGain, &PostingOptions::automaticPostGain},
                                   {opt_IrriType, &PostingOptions::irriType},
                                   {opt_units, &PostingOptions::units}});
    return page;
}

// Its folder, serial number, lookup file, sort order and last post date go through PostingOptions.
// The extension and the lookup tick go straight to fields of the logic, and only from the box to
// the logic.
QWidget* frm_PostReadingsFile::BuildDivinerTab() {
    auto* page = new QWidget;
    Txt_Folder2 = Element(new QLineEdit, "Txt_Folder", 2);
    Cmd_GetFolder2 = Element(new QPushButton("..."), "Cmd_GetFolder", 2, 38270);
    Lst_Files2 = Element(new QListWidget, "Lst_Files", 2);
    // Several files can be chosen at once, which deleting uses; the selection handler in Connect
    // allows editing for a single one only.
    Lst_Files2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmd_EditFileList2 = Element(new QPushButton("Edit"), "cmd_EditFileList", 2, 38072);
    cmd_DeleteFileList2 = Element(new QPushButton("Delete"), "cmd_DeleteFileList", 2, 38073);
    Txt_Extension2 = Element(new QLineEdit("PSD"), "Txt_Extension", 2);
    txt_SerialNumber2 = Element(new QLineEdit, "txt_SerialNumber", 2);
    Chk_DoLookup2 = Element(new QCheckBox("Get site numbers from lookup file"), "Chk_DoLookup", 2, 38076);
    Cmb_LookupFile2 = Combo("Cmb_LookupFile", true, 2);
    Cmb_SortBy2 = Combo("Cmb_SortBy", false, 2);
    for (const char* s : {"No sort", "DivinerID", "Site"}) Cmb_SortBy2->addItem(s);
    Txt_LastPostDate = Named(new QLineEdit, "Txt_LastPostDate");
    Cmd_DoDiviner[0] = Element(new QPushButton("Convert to Post file"), "Cmd_DoDiviner", 0, 38081);
    Cmd_DoDiviner[1] = Element(new QPushButton("&Upload"), "Cmd_DoDiviner", 1, 38082);
    auto* grid = new QGridLayout(page);
    int r = 0;
    grid->addWidget(Caption("Folder:", "lbl_Folder2", 38070, Txt_Folder2), r, 0);
    grid->addWidget(Txt_Folder2, r, 1);
    grid->addWidget(Cmd_GetFolder2, r++, 2);
    grid->addWidget(Caption("CSV files:", "lbl_Files2", 38071, Lst_Files2), r, 0);
    // The list covers three rows so that Edit and Delete can stand beside it. With the list at row
    // 1 the buttons take rows 1 and 2, and r += 3 moves on to row 4.
    grid->addWidget(Lst_Files2, r, 1, 3, 1);
    grid->addWidget(cmd_EditFileList2, r, 2);
    grid->addWidget(cmd_DeleteFileList2, r + 1, 2);
    r += 3;
    grid->addWidget(Caption("File extension:", "lbl_Extension2", 38074, Txt_Extension2), r, 0);
    grid->addWidget(Txt_Extension2, r++, 1);
    grid->addWidget(Caption("Serial Number:", "lbl_Serial2", 38075, txt_SerialNumber2), r, 0);
    grid->addWidget(txt_SerialNumber2, r++, 1);
    grid->addWidget(Chk_DoLookup2, r++, 1);
    grid->addWidget(Caption("Lookup file:", "lbl_Lookup2", 38077, Cmb_LookupFile2), r, 0);
    AddLookupRow(grid, r++, 2, Cmb_LookupFile2);
    grid->addWidget(Caption("Sort:", "lbl_SortBy2", 38078, Cmb_SortBy2), r, 0);
    grid->addWidget(Cmb_SortBy2, r++, 1);
    grid->addWidget(Caption("Last Post Date:", "lbl_LastPostDate", 38079, Txt_LastPostDate), r, 0);
    grid->addWidget(Txt_LastPostDate, r++, 1);
    // Slot 11 gets no edit button: it names the programme to upload with, so there is only a file
    // to choose.
    AddFileBox(grid, r++, 11, "Upload with:", 38080, false);
    auto* row = new QHBoxLayout;
    row->addWidget(Cmd_DoDiviner[0]);
    row->addWidget(Cmd_DoDiviner[1]);
    grid->addLayout(row, r, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// The choices on this page are in neither option table. They keep their state in the widgets and
// are collected into a TraseChoice when the convert button is pressed.
QWidget* frm_PostReadingsFile::BuildTraseTab() {
    auto* page = new QWidget;
    Cmb_LookupFile1 = Combo("Cmb_LookupFile", true, 1);
    auto* depths = Named(new QLineEdit("4"), "txt_TraseNumDepths");
    // The number of depths is shown for information only: it cannot be typed over, and nothing
    // reads it back.
    depths->setReadOnly(true);
    auto* format = Named(new QGroupBox("Format"), "Frame_TraseFormat", 38087);
    auto* formatLayout = new QVBoxLayout(format);
    opt_TraseDataFormat = new QButtonGroup(this);
    const char* formats[5] = {"Trase Format 0", "Trase Format1", "Trase Format 2", "Trase Format 3", "Trase Format 4"};
    for (int i = 0; i < 5; ++i) {
        auto* b = Element(new QRadioButton(formats[i]), "opt_TraseDataFormat", i, 38088 + i);
        opt_TraseDataFormat->addButton(b, i);
        formatLayout->addWidget(b);
    }
    // One button is chosen from the start, and an exclusive group cannot lose its choice by
    // clicking, so checkedId gives 0 to 4 later and not -1.
    opt_TraseDataFormat->button(0)->setChecked(true);
    auto* postTo = Named(new QGroupBox("Post to..."), "Frame_TrasePostTo", 38093);
    auto* postToLayout = new QVBoxLayout(postTo);
    opt_TrasePostTo = new QButtonGroup(this);
    const char* targets[2] = {"Depth rows", "Keydata rows"};
    for (int i = 0; i < 2; ++i) {
        auto* b = Element(new QRadioButton(targets[i]), "opt_TrasePostTo", i, 38094 + i);
        opt_TrasePostTo->addButton(b, i);
        postToLayout->addWidget(b);
    }
    // Id 1, "Keydata rows", is the one that Connect turns into postToKeydata.
    opt_TrasePostTo->button(0)->setChecked(true);
    Chk_CorrectForWaveGuideLength =
        Named(new QCheckBox("Correct For WaveGuide Length"), "Chk_CorrectForWaveGuideLength", 38096);
    txt_SerialNumber3 = Element(new QLineEdit, "txt_SerialNumber", 3);
    Cmd_DoTrase = Named(new QPushButton("Convert to Post File"), "Cmd_DoTrase", 38098);
    auto* grid = new QGridLayout(page);
    grid->addWidget(Caption("Lookup file:", "lbl_Lookup1", 38085, Cmb_LookupFile1), 0, 0);
    // The combo and its two buttons share one cell range, because column 2 of this grid is also
    // used by the "Post to..." frame below.
    grid->addLayout(LookupRow(1, Cmb_LookupFile1), 0, 1, 1, 2);
    grid->addWidget(Caption("Number of depths:", "lbl_NumDepths", 38086, depths), 1, 0);
    grid->addWidget(depths, 1, 1);
    grid->addWidget(format, 2, 0, 1, 2);
    grid->addWidget(postTo, 2, 2);
    grid->addWidget(Chk_CorrectForWaveGuideLength, 3, 0, 1, 2);
    grid->addWidget(Caption("Serial Number:", "lbl_Serial3", 38097, txt_SerialNumber3), 4, 0);
    grid->addWidget(txt_SerialNumber3, 4, 1);
    grid->addWidget(Cmd_DoTrase, 5, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// Wraps the widgets in adapters so the logic can work with them without knowing Qt, and then sets
// the callbacks through which it acts on the window. The adapters have to outlive their use by the
// logic, so the window owns them.
void frm_PostReadingsFile::Bind() {
    auto text = [this](QWidget* w) {
        // The vector holds pointers, so when it grows the adapters themselves stay where they are
        // and the raw pointers already handed out remain valid.
        texts_.push_back(std::make_unique<QtTextControl>(w));
        return texts_.back().get();
    };
    auto combo = [this](QComboBox* w) {
        combos_.push_back(std::make_unique<QtComboBox>(w));
        return combos_.back().get();
    };
    PostReadingsControls c;
    for (std::size_t i = 0; i < txt_Edit.size(); ++i) c.txtEdit[i] = text(txt_Edit[i]);
    c.postYear = combo(cmb_PostYear);
    sites_ = std::make_unique<QtListBox>(Lst_Sites);
    c.sites = sites_.get();
    c.postFolder = combo(Cmb_CurrentPostFolder);
    c.postFile = combo(Cmb_PostFile);
    divinerFiles_ = std::make_unique<QtListBox>(Lst_Files2);
    c.divinerFiles = divinerFiles_.get();
    c.drType = combo(Cmb_DRType);
    // The order matches the lookup numbers: 0 Alter, 1 Trase, 2 Diviner. LoadLookupCombos later
    // passes the whole set to the logic.
    lookupCombos_ = {combo(Cmb_LookupFile0), combo(Cmb_LookupFile1), combo(Cmb_LookupFile2)};
    logic_->Bind(c);

    PostReadingsLogic& logic = *logic_;
    // The confirmation text is set even when it is not to be shown; only the visibility follows
    // the flag. The fourth argument is not used by this window.
    logic.showMode = [this](const std::string& mode, bool shown, const std::string& confirm, bool) {
        Lbl_Mode[0]->setText(ToQt(mode));
        Lbl_Mode[1]->setText(ToQt(confirm));
        Lbl_Mode[1]->setVisible(shown);
    };
    // One call sets every control that depends on the state of a run, so the logic describes a
    // state and does not have to know what was enabled before.
    logic.showButtons = [this](const PostButtons& b) {
        cmd_doit[0]->setText(ToQt(b.closeCaption));
        cmd_doit[0]->setEnabled(b.close);
        // Disabling a focused "Post" hands the focus on to the next button,
        // where a Return at the next wait would press it inside the run.
        if (!b.post && focusWidget() == cmd_doit[1]) postLostFocus_ = true;
        // The focus test above has to come before this line, because disabling the button already
        // moves the focus away. Example: Post is pressed and goes grey, the flag is set, and when
        // a later call enables Post again the focus returns to it. If the focus was elsewhere, it
        // is left there.
        cmd_doit[1]->setEnabled(b.post);
        if (b.post && postLostFocus_) {
            postLostFocus_ = false;
            cmd_doit[1]->setFocus();
        }
        cmd_doit[4]->setEnabled(b.pause);
        cmd_doit[6]->setEnabled(b.skip);
        cmd_doit[2]->setEnabled(b.sortAlter);
        cmd_doit[3]->setEnabled(b.sortAlter);
        Cmd_DoDiviner[0]->setEnabled(b.diviner);
        Cmd_DoDiviner[1]->setEnabled(b.diviner);
        Chk_CreateGroup[1]->setEnabled(b.newGroup);
        txt_PostFile->setEnabled(b.fixedName);
        // These three follow postChoice together, so year, folder and file cannot be changed
        // separately while the choice is closed.
        for (QComboBox* box : {cmb_PostYear, Cmb_CurrentPostFolder, Cmb_PostFile}) box->setEnabled(b.postChoice);
        // A new folder, an edit or an IBIS rewrite of the file under a run
        // would change what it posts from; an upload would write a new post
        // file and open a window over the run.
        for (QPushButton* button : {Cmd_GetPostFolder[1], cmd_EditPostFile, cmd_doit[8], cmd_doit[9]})
            button->setEnabled(b.postChoice);
    };
    // Past its two lines a text is whole in the tooltip.
    logic.status = [this](const std::string& t) {
        lbl_Status->setText(ToQt(t));
        lbl_Status->setToolTip(lbl_Status->text());
    };
    // An empty text hides the label, and with it the coloured strip.
    logic.gainsNote = [this](const std::string& t) {
        Lbl_Mode[2]->setText(ToQt(t));
        Lbl_Mode[2]->setVisible(!t.empty());
    };
    // The tick goes into the box itself because ReadOptions takes postIrri from there before the
    // next action.
    logic.irrigationTicked = [this](bool ticked) { Chk_Post[1]->setChecked(ticked); };
    logic.siteName = [this](const std::string& t) {
        lbl_SiteName->setText(ToQt(t));
        lbl_SiteName->setToolTip(lbl_SiteName->text());
    };
    logic.waitWhile = [this](const std::function<bool()>& waiting) {
        // Events handled in the loop can delete the window. The guarded pointer is therefore
        // tested before waiting() is called. The loop sleeps until an event comes, so the
        // condition is looked at again only after one has been handled; whatever ends the wait has
        // to arrive as an event.
        QPointer<frm_PostReadingsFile> self(this);
        QEventLoop loop;
        while (self && waiting()) loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    };
    logic.hide = [this] {
        // Set before the dialog is finished, so a close or reject that follows does not ask
        // QueryUnload again. showEvent clears it for the next opening.
        hiding_ = true;
        WindowSaveState(this, kPlaceSection);
        QDialog::done(QDialog::Accepted);
    };
    logic.showTab = [this](int tab) { SSTab1->setCurrentIndex(tab); };
    // Runs the header dialog over this window. The two numbers are changed only when it returns
    // true; after a cancel they are as the logic passed them.
    logic.confirmHeader = [this](const HeaderCheck& check, std::int32_t& serial, std::int32_t& standard) {
        return ConfirmHeaderWithDialog(this, check, serial, standard);
    };
    logic.upload = [this] {
        // The command window's command 1: upload the logger; the new post
        // file is then chosen here.
        Frm_Command command(this);
        command.SetCommand(CommandUploadAndPost);
        // Blocks until the command window is closed, so the logic goes on only after the upload
        // has been dealt with.
        command.exec();
    };
    logic.updateOptions = [this](int tab) { ShowUpdateOptionsModal(this, tab); };
}

// Joins the widgets' signals to the logic. Handlers that depend on the options call ReadOptions
// first, so the logic works with what is on the screen, and call ShowOptions afterwards where the
// logic may have changed the model.
void frm_PostReadingsFile::Connect() {
    // Capturing this reference refers to the object behind logic_ and not to the local name, so
    // the handlers stay valid after this method returns. They do require that logic_ is not
    // replaced while the window lives.
    PostReadingsLogic& logic = *logic_;
    for (int i = 0; i < 10; ++i) {
        if (!cmd_doit[static_cast<std::size_t>(i)]) continue;
        connect(cmd_doit[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            ReadOptions();
            logic_->Cmd_Doit_Click(i);
            // A rewrite names its output in the output box.
            if (i == 2 || i == 3 || i == 8) ShowOptions();
        });
    }
    connect(cmd_now, &QPushButton::clicked, this, [&logic] { logic.Cmd_Now_Click(); });
    // The activated signal comes only from the user's choice, so filling the list from code does
    // not start this handler and no showing_ test is needed.
    connect(cmb_PostYear, &QComboBox::activated, this, [&logic] { logic.Cmb_PostYear_Click(); });
    connect(Cmb_CurrentPostFolder, &QComboBox::activated, this, [&logic] { logic.Cmb_CurrentPostFolder_Click(); });
    // This signal also comes when code sets the text, as ShowOptions does. Without the test,
    // showing the stored format would count as choosing it.
    connect(Cmb_DateFormat, &QComboBox::currentTextChanged, this, [this](const QString& f) {
        if (!showing_) logic_->Cmb_DateFormat_Click(f.toStdString());
    });
    for (std::size_t i = 0; i < txt_Edit.size(); ++i) {
        new QtFormattedTextBoxLink(txt_Edit[i], logic.Box(static_cast<int>(i)));
        // Comes when the box loses the focus and also when Return is pressed in it, so the logic
        // may be called without the focus moving.
        connect(txt_Edit[i], &QLineEdit::editingFinished, this,
                [&logic, i] { logic.TxtEdit_LostFocus(static_cast<int>(i)); });
    }
    const auto showGeneratedName = [this] {
        if (showing_) return;
        // The tick and the format have to be in the model before the name is made from them. Only
        // the name box is written back: a full ShowOptions would also set the format box in which
        // the user may be typing.
        ReadOptions();
        logic_->ShowGeneratedFileName();
        txt_PostFile->setText(ToQt(logic_->Options().file));
    };
    connect(chk_NewFileName, &QCheckBox::toggled, this, showGeneratedName);
    connect(Cmb_PostFileFormat, &QComboBox::currentTextChanged, this, showGeneratedName);
    // currentTextChanged is silent when the entry already shown is picked again; activated covers
    // that case, so the name is made anew. Picking a different entry runs the handler twice with
    // the same settings.
    connect(Cmb_PostFileFormat, &QComboBox::activated, this, showGeneratedName);
    // With nothing chosen both buttons are off, with one file both are on, and with three only
    // Delete is.
    connect(Lst_Files2, &QListWidget::itemSelectionChanged, this, [this] {
        const int selected = static_cast<int>(Lst_Files2->selectedItems().size());
        cmd_EditFileList2->setEnabled(selected == 1);
        cmd_DeleteFileList2->setEnabled(selected >= 1);
    });
    connect(cmd_DeleteFileList2, &QPushButton::clicked, this, [this] {
        std::vector<std::string> names;
        // The names are copied out before the logic is called, so no pointer to a list item is
        // held while the list may be filled again.
        for (QListWidgetItem* item : Lst_Files2->selectedItems()) names.push_back(item->text().toStdString());
        ReadOptions();
        logic_->DeleteDivinerFiles(names);
    });
    connect(cmd_EditFileList2, &QPushButton::clicked, this, [this] {
        // Does nothing when the list has no current item. The list shows names without their
        // folder, so the path is completed from the folder box.
        if (QListWidgetItem* item = Lst_Files2->currentItem())
            ShellEdit(FullPath(item->text().toStdString(), Text(Txt_Folder2)));
    });
    connect(Txt_Folder2, &QLineEdit::editingFinished, this, [this] {
        // The folder typed in the box has to reach the model first, or the list would be read from
        // the previous folder.
        ReadOptions();
        logic_->RefreshDivinerFiles();
    });
    for (int i = 0; i < 2; ++i) {
        connect(Cmd_DoDiviner[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            ReadOptions();
            logic_->Cmd_DoDiviner_Click(i);
            // The conversion can change options, so the boxes are written again from the model.
            ShowOptions();
        });
    }
    connect(Cmb_DRType, &QComboBox::activated, this, [&logic] { logic.Cmb_DRType_Click(); });
    connect(cmd_EditPostFile, &QPushButton::clicked, this, [&logic] { logic.Cmd_EditPostFile_Click(); });
    // Only the slots filled by AddFileBox have widgets; the empty ones are skipped, and slot 11
    // has a browse button but no edit button.
    for (std::size_t i = 0; i < Txt_File.size(); ++i) {
        const int index = static_cast<int>(i);
        if (Cmd_GetFile[i]) {
            connect(Cmd_GetFile[i], &QPushButton::clicked, this, [this, index] {
                ReadOptions();
                // When the call returns false the boxes are left as they are.
                if (logic_->Cmd_GetFile_Click(index)) ShowOptions();
            });
        }
        if (cmd_EditFile[i]) {
            connect(cmd_EditFile[i], &QPushButton::clicked, this, [this, index] {
                ReadOptions();
                logic_->Cmd_EditFile_Click(index);
            });
        }
    }
    connect(Cmd_GetFolder2, &QPushButton::clicked, this, [this] {
        ReadOptions();
        if (logic_->Cmd_GetFolder_Click()) ShowOptions();
    });
    // Button 0 is the "..." for the folder of all post files on the Options page, button 1 is
    // "New" beside the folder box on the Post page.
    for (int i = 0; i < 2; ++i) {
        connect(Cmd_GetPostFolder[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            ReadOptions();
            if (logic_->Cmd_GetPostFolder_Click(i)) ShowOptions();
        });
    }
    // The order has to be that of the button numbers, since one index picks both the combo and its
    // buttons.
    const std::array<QComboBox*, 3> lookups = {Cmb_LookupFile0, Cmb_LookupFile1, Cmb_LookupFile2};
    for (std::size_t i = 0; i < lookups.size(); ++i) {
        QComboBox* lookup = lookups[i];
        connect(cmd_EditLookupFile[i], &QPushButton::clicked, this,
                [this, lookup] { logic_->Cmd_EditLookupFile_Click(lookup->currentText().toStdString()); });
        connect(cmd_NewLookupFile[i], &QPushButton::clicked, this, [this, lookup] {
            const std::string name = logic_->Cmd_NewLookupFile_Click();
            // No name means there is no new file to choose, so lists and boxes keep what they had.
            if (name.empty()) return;
            // All three lists are loaded again so that each can offer the new file, and only then
            // is it chosen, in the one combo beside the pressed button.
            LoadLookupCombos();
            lookup->setCurrentText(ToQt(name));
        });
    }
    connect(Cmd_Update, &QPushButton::clicked, this, [&logic] { logic.Cmd_Update_Click(); });
    for (QButtonGroup* group : {opt_IrriType, opt_units}) {
        connect(group, &QButtonGroup::idClicked, this, [this] {
            // The logic's own Loading state is tested too, so a change during loading does not
            // copy half-loaded boxes into the model.
            if (showing_ || logic_->Loading()) return;
            ReadOptions();
            logic_->ShowIrrigationUnits();
        });
    }
    for (QCheckBox* box : Chk_CreateGroup) {
        // toggled comes from setChecked as well as from a click, so ShowOptions would run this
        // handler while it is still filling the boxes if showing_ were not tested.
        connect(box, &QCheckBox::toggled, this, [this] {
            if (showing_ || logic_->Loading()) return;
            ReadOptions();
            logic_->Status_Display();
        });
    }
    // This page's choices are not part of the stored options, so they are passed along with the
    // call. ReadOptions still runs first for the settings on the other pages.
    connect(Cmd_DoTrase, &QPushButton::clicked, this, [this] {
        ReadOptions();
        PostReadingsLogic::TraseChoice choice;
        choice.lookupFile = Cmb_LookupFile1->currentText().toStdString();
        choice.format = opt_TraseDataFormat->checkedId();
        choice.postToKeydata = opt_TrasePostTo->checkedId() == 1;
        choice.serialNumber = Text(txt_SerialNumber3);
        choice.correct = Chk_CorrectForWaveGuideLength->isChecked();
        if (logic_->Cmd_DoTrase_Click(choice)) ShowOptions();
    });
}

// The options the boxes show, from the logic's model.
void frm_PostReadingsFile::ShowOptions() {
    // While this runs, the guarded handlers must not call ReadOptions. The model is held by
    // reference and the group ticks are set before the file name, so a handler let through at that
    // point would copy the old name from txt_PostFile over the new one that is about to be shown.
    // The earlier value is restored at the end so that nested calls stay guarded.
    const bool was = showing_;
    showing_ = true;
    const PostingOptions& o = logic_->Options();
    for (const auto& [box, member] : checks_) box->setChecked(o.*member);
    // A stored number without a button is skipped and the group keeps its choice: with two
    // buttons, a 5 finds none and changes nothing.
    for (const auto& [group, member] : groups_)
        if (QAbstractButton* b = group->button(o.*member)) b->setChecked(true);
    chk_pause->setChecked(o.pause);
    Chk_Sort->setChecked(o.sort);
    chk_ChangeID->setChecked(o.changeId);
    Chk_CloseAfterPosting->setChecked(o.closeAfterPosting);
    Chk_Post[0]->setChecked(o.postRain);
    Chk_Post[1]->setChecked(o.postIrri);
    // The option is a whole number and the box can only show whether it is zero.
    chk_IBISTube2K1->setChecked(o.ibisTube2K1 != 0);
    for (std::size_t i = 0; i < Chk_CreateGroup.size(); ++i) Chk_CreateGroup[i]->setChecked(o.createGroup[i]);
    Lbl_PostFileFolder->setText(ToQt(o.postFileFolder));
    Cmb_PostFileFormat->setCurrentText(ToQt(o.postFileFormat));
    txt_PostFile->setText(ToQt(o.file));
    Cmb_DateFormat->setCurrentText(ToQt(o.dateFormat));
    // This combo cannot be edited, so a stored text that is not one of K1 to K16 leaves the
    // present choice as it was.
    Cmb_Keydatas->setCurrentText(ToQt(o.postNumberOfTubesKey));
    for (std::size_t i = 0; i < Txt_File.size(); ++i) {
        // Two things can be missing, the box for a slot or the option behind it, and the loop
        // passes over both cases.
        const std::string* text = Txt_File[i] ? logic_->FileOption(static_cast<int>(i)) : nullptr;
        if (text) Txt_File[i]->setText(ToQt(*text));
    }
    Cmb_LookupFile0->setCurrentText(ToQt(o.lookup));
    chk_Ascending->setChecked(o.ascending);
    Txt_Folder2->setText(ToQt(o.divinerDirectory));
    txt_SerialNumber2->setText(ToQt(o.divinerSerialNumber));
    Cmb_LookupFile2->setCurrentText(ToQt(o.divinerLookup));
    Cmb_SortBy2->setCurrentIndex(o.divinerLookupSortBy);
    Txt_LastPostDate->setText(ToQt(o.divinerLastPostDate));
    // These three come from the logic itself, not from the options object.
    Chk_AutoZ->setChecked(logic_->effectiveGain);
    chk_Estimate->setChecked(logic_->estimate);
    Chk_SQLMethod->setChecked(logic_->sqlMethod);
    showing_ = was;
}

// What the user changed in the boxes, into the logic's model.
void frm_PostReadingsFile::ReadOptions() {
    // The boxes win over the model here. A change made in the model alone is lost at the next call
    // unless ShowOptions puts it in the boxes first. The folder label and the date format are not
    // read: the first is changed through its button, the second through its own handler.
    PostingOptions& o = logic_->Options();
    for (const auto& [box, member] : checks_) o.*member = box->isChecked();
    // A group with no button chosen gives -1, which is stored as 0, the first choice.
    for (const auto& [group, member] : groups_) o.*member = std::max(0, group->checkedId());
    o.pause = chk_pause->isChecked();
    o.sort = Chk_Sort->isChecked();
    o.changeId = chk_ChangeID->isChecked();
    o.closeAfterPosting = Chk_CloseAfterPosting->isChecked();
    o.postRain = Chk_Post[0]->isChecked();
    o.postIrri = Chk_Post[1]->isChecked();
    // The stored whole number stays as it was while the box agrees with it.
    if (chk_IBISTube2K1->isChecked() != (o.ibisTube2K1 != 0)) o.ibisTube2K1 = chk_IBISTube2K1->isChecked() ? 1 : 0;
    // Box and option share the index: 0 Latest, 1 New Group for every upload, 2 To Do, 3 Today.
    for (std::size_t i = 0; i < Chk_CreateGroup.size(); ++i) o.createGroup[i] = Chk_CreateGroup[i]->isChecked();
    o.postFileFormat = Cmb_PostFileFormat->currentText().toStdString();
    o.file = Text(txt_PostFile);
    o.postNumberOfTubesKey = Cmb_Keydatas->currentText().toStdString();
    for (std::size_t i = 0; i < Txt_File.size(); ++i) {
        // FileOption gives a pointer into the logic, so writing through it changes the option
        // directly.
        std::string* text = Txt_File[i] ? logic_->FileOption(static_cast<int>(i)) : nullptr;
        if (text) *text = Text(Txt_File[i]);
    }
    o.lookup = Cmb_LookupFile0->currentText().toStdString();
    o.ascending = chk_Ascending->isChecked();
    o.divinerDirectory = Text(Txt_Folder2);
    o.divinerSerialNumber = Text(txt_SerialNumber2);
    o.divinerLookup = Cmb_LookupFile2->currentText().toStdString();
    // With no entry chosen the index is -1 and is stored as 0, "No sort".
    o.divinerLookupSortBy = std::max(0, Cmb_SortBy2->currentIndex());
    o.divinerLastPostDate = Text(Txt_LastPostDate);
    // From here on the values go to fields of the logic. The extension, the lookup tick, the
    // column numbers and the field name tick are only read, as ShowOptions does not set them.
    logic_->divinerExtension = Text(Txt_Extension2);
    logic_->divinerDoLookup = Chk_DoLookup2->isChecked();
    logic_->effectiveGain = Chk_AutoZ->isChecked();
    logic_->estimate = chk_Estimate->isChecked();
    logic_->sqlMethod = Chk_SQLMethod->isChecked();
    logic_->lookupKeyColumn = static_cast<int>(Val(Text(txt_column[0])));
    logic_->lookupResultColumn = static_cast<int>(Val(Text(txt_column[1])));
    logic_->lookupFieldNames = Chk_LookupFieldNames->isChecked();
}

// Chooses a file by its bare name, also while the window is not on the screen. The list is read
// again first, because the file may have been written since it was last filled.
void frm_PostReadingsFile::SelectPostFile(const QString& name) {
    logic_->RefreshPostFilesDropdown();
    // The whole name has to match, but upper and lower case count as the same. A name not in the
    // list gives -1, which clears the choice.
    const int at = Cmb_PostFile->findText(name, Qt::MatchFixedString);
    Cmb_PostFile->setCurrentIndex(at);
    // A file the folder does not hold leaves none chosen: Post would
    // otherwise post the file chosen before.
    if (at < 0) Cmb_PostFile->setEditText(QString());
}

void frm_PostReadingsFile::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is kept while hidden; shown again it stays where the user
    // left it instead of being centred over its parent once more.
    setAttribute(Qt::WA_Moved);
    // The window is reused after being closed, so the mark from the last close has to go, or the
    // next close would skip the question.
    hiding_ = false;
    Activate();
    // The sites are listed anew. The page's inner layouts keep the list's
    // width from before until the page is laid out once more: without that
    // the first opening gave the list the room of an empty one.
    if (QLayout* page = Lst_Sites->parentWidget()->layout()) {
        page->invalidate();
        page->activate();
    }
}

void frm_PostReadingsFile::Activate() {
    // Kept before the logic is activated, because that can fill the list again and lose the
    // choice.
    const QString file = Cmb_PostFile->currentText();
    logic_->Activate();
    ShowOptions();
    // A file chosen before the window came up (after an upload) stays chosen.
    const int at = Cmb_PostFile->findText(file, Qt::MatchFixedString);
    // If the name was empty or is no longer in the list, the choice made by the logic's Activate
    // stands.
    if (!file.isEmpty() && at >= 0) Cmb_PostFile->setCurrentIndex(at);
}

void frm_PostReadingsFile::closeEvent(QCloseEvent* event) {
    // A refusal leaves the window open and nothing saved. When hiding_ is set the matter is
    // already decided and the question is skipped.
    if (!hiding_ && !logic_->QueryUnload()) {
        event->ignore();
        return;
    }
    // The boxes are read before Unload, so the last changes are in the model when the logic
    // finishes with it.
    ReadOptions();
    logic_->Unload();
    WindowSaveState(this, kPlaceSection);
    // Has to be set before the base class is called: QDialog::closeEvent calls reject(), which
    // then goes straight through instead of asking and saving a second time.
    hiding_ = true;
    QDialog::closeEvent(event);
}

// Escape comes here without a close event, so the question and the saving are done here too, in
// the same order as in closeEvent.
void frm_PostReadingsFile::reject() {
    if (hiding_) {
        QDialog::reject();
        return;
    }
    // Returning without calling the base class keeps the dialog open.
    if (!logic_->QueryUnload()) return;
    ReadOptions();
    logic_->Unload();
    WindowSaveState(this, kPlaceSection);
    hiding_ = true;
    QDialog::reject();
}

// The parent counts only when the window is first made; a window that already exists keeps the one
// it has. It is not deleted on closing, so its boxes still hold their contents the next time.
void ShowPostReadingsWindow(QWidget* parent) {
    QPointer<frm_PostReadingsFile>& window = Instance();
    if (!window) window = new frm_PostReadingsFile(parent);
    // A window already on the screen has its exec running, so it is only brought to the front and
    // the call returns at once.
    if (window->isVisible()) {
        window->raise();
        return;
    }
    // Returns only when the window has been closed or hidden.
    window->exec();
}

// Null before the window is first made and again after it has been deleted, so callers have to
// test it.
frm_PostReadingsFile* PostReadingsFileWindow() { return Instance().data(); }

// Fills the slot through which other code reaches this window without including it. A null main
// window empties the slot again, which removes the callbacks.
void RegisterPostReadingsWindow(QWidget* mainWindow) {
    PostReadingsWindowSlot& slot = ThePostReadingsWindowSlot();
    if (mainWindow == nullptr) {
        slot = PostReadingsWindowSlot();
        return;
    }
    // The callbacks may outlive the main window. The guarded pointer then gives null, so a new
    // window would be made without a parent and not with a dead one.
    QPointer<QWidget> main(mainWindow);
    // Asks without making the window: if there is none, the answer is false.
    slot.displayed = [] { return Instance() && Instance()->isVisible(); };
    slot.showModal = [main] { ShowPostReadingsWindow(main); };
    slot.selectPostFile = [main](const std::string& path) {
        // Makes the window if needed but does not show it. The chosen name waits in the combo, and
        // Activate keeps it when the window is opened.
        if (!Instance()) Instance() = new frm_PostReadingsFile(main);
        // Only the file name is passed on, as the list holds names within the current post folder;
        // a file from another folder is not found there and leaves none chosen.
        Instance()->SelectPostFile(ToQt(FileNameOfPath(path)));
    };
}

}  // namespace terva
