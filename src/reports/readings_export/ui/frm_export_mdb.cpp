/*
 * Builds the modal window that exports sites or readings to database tables and connects its
 * controls to the logic object, which does the work. The constructor makes the widgets, wraps some
 * of them for the logic, binds them and sets the logic's callbacks before it connects signals.
 * Clicks then go to the logic, which answers through the callbacks to show choices or switch
 * buttons. showing_ marks the time when the window itself changes the options, so that their
 * handlers do not take this for a user's choice.
 */
#include "reports/readings_export/ui/frm_export_mdb.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "readings/ui/qt_form_names.h"
#include "reports/readings_export/export_mdb.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "runtime/units/code_tables.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr const char* kPlaceSection = "Frm_ExportMDB";
// The export buttons' own captions, and the one they show while their export runs.
constexpr int kSitesTag = 46451;
constexpr int kReadingsTag = 46452;
constexpr int kStopTag = 108;

// The pointer turns null by itself when the window is deleted, for example with its parent, so
// ShowExportMDB makes a new one instead of using a dead one.
QPointer<Frm_ExportMDB>& Instance() {
    static QPointer<Frm_ExportMDB> window;
    return window;
}

}  // namespace

// The logic is built on *seasons_, so seasons_ has to be initialised first; the member order in
// the header ensures this, and also that the logic is destroyed before it.
Frm_ExportMDB::Frm_ExportMDB(QWidget* parent)
    : QDialog(parent),
      seasons_(ProgramReadingsExportSeasons()),
      logic_(std::make_unique<ExportMDBLogic>(*seasons_)),
      progress_(std::make_unique<CProgress>()) {
    setObjectName("Frm_ExportMDB");
    SetTag(this, "46400");
    setWindowTitle("Export to MDB");
    setSizeGripEnabled(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Named(new QLabel("Export data to MDB file"), "Label1", 46401), 0, 0, 1, 2);
    SeasonSiteCaptions frames;
    frames.seasonFrameTag = 46402;
    frames.siteFrameTag = 46403;
    frames.seasons = {"All", "Select", "Current"};
    frames.firstSeasonTag = 46410;
    frames.sites = {"All", "Select", "Current", "Group", "Farm", "Crop"};
    frames.firstSiteTag = 46413;
    frames.editTag = 46419;
    frames.clearTag = 46420;
    // Has to run before the frames are laid out below, as it creates Frame_WhichSeason and
    // Frame_WhichSite.
    BuildSeasonSiteFrames(this, frames);
    grid->addWidget(Frame_WhichSeason, 1, 0);
    grid->addWidget(Frame_WhichSite, 1, 1, 2, 1);

    Frame_WhichColumn = Named(new QGroupBox("Which records"), "Frame_WhichColumn", 46404);
    auto* columnBox = new QGridLayout(Frame_WhichColumn);
    auto* columnOptions = new QVBoxLayout;
    Opt_WhichColumn = OptionButtons(this, "Opt_WhichColumn", {"All", "Type="}, 46421, columnOptions);
    columnBox->addLayout(columnOptions, 0, 0);
    cmb_ColumnTypes = Named(new QComboBox, "cmb_ColumnTypes");
    columnBox->addWidget(cmb_ColumnTypes, 0, 1, Qt::AlignBottom);
    auto* dateFrame = Named(new QGroupBox("And where"), "Frame_AndWhere", 46405);
    auto* dateBox = new QGridLayout(dateFrame);
    auto* dateOptions = new QVBoxLayout;
    Opt_WhichDate = OptionButtons(this, "Opt_WhichDate",
                                  {"All", "Dates on or &before", "Between", "Dates on or &after"}, 46423, dateOptions);
    dateBox->addLayout(dateOptions, 0, 0, 2, 1);
    for (int i = 0; i < 2; ++i) {
        Txt_Date[static_cast<std::size_t>(i)] = Element(new QLineEdit, "Txt_Date", i);
        // Room for a whole date and time: the layout alone leaves only its end in view.
        Txt_Date[static_cast<std::size_t>(i)]->setMinimumWidth(
            Txt_Date[static_cast<std::size_t>(i)]->fontMetrics().horizontalAdvance(
                QStringLiteral("30 May 2026 00:00")) +
            16);
        dateBox->addWidget(Txt_Date[static_cast<std::size_t>(i)], i, 1);
    }
    columnBox->addWidget(dateFrame, 1, 0, 1, 2);
    grid->addWidget(Frame_WhichColumn, 2, 0);

    // The position in this table is the button's index, which the click handler passes to the
    // logic and SetControls uses.
    const std::pair<const char*, int> commands[4] = {
        {"&Close", 46450}, {"Export &Sites", kSitesTag}, {"Export &Readings", kReadingsTag}, {"&Help", 46453}};
    grid->addLayout(CommandRow(this, Pic_Status, "Cmd_DoIt", commands, {3, 1, 2, 0}, Cmd_DoIt), 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    types_ = std::make_unique<QtComboBox>(cmb_ColumnTypes);
    progress_->Initialise(Pic_Status, 0, 100);
    ExportMDBControls c;
    c.cmbGroups = groups_.get();
    c.cmbFarms = farms_.get();
    c.cmbCrops = crops_.get();
    c.cmbColumnTypes = types_.get();
    for (std::size_t i = 0; i < 2; ++i) {
        // Each wrapper is held by a unique_ptr, so the raw pointer given to the logic stays valid
        // when the vector grows.
        dates_.push_back(std::make_unique<QtTextControl>(Txt_Date[i]));
        c.txtDate[i] = dates_.back().get();
    }
    c.progress = progress_.get();

    LoadCaptions(this);
    Guarded("FExportMDB:Load", [&] {
        ColumnTypesLoadCombo(*types_);
        logic_->Bind(c);
    });

    ExportMDBLogic& logic = *logic_;
    logic.showChoices = [this] { ShowChoices(); };
    logic.setControls = [this](int state) { SetControls(state); };
    logic.loadLists = [this](int whichSeason) { LoadSeasonSiteLists(whichSeason); };
    logic.focusDate = [this](int box) { Txt_Date[static_cast<std::size_t>(box)]->setFocus(); };
    logic.showHelp = [] { ShowHelp("ExportMDB"); };
    // Calls the base class's done, not the one below, so the logic is not asked again whether the
    // window may close.
    logic.closeWindow = [this] {
        WindowSaveState(this, kPlaceSection);
        QDialog::done(QDialog::Accepted);
    };

    for (int i = 0; i < 4; ++i) {
        connect(Cmd_DoIt[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { logic_->Cmd_DoIt_Click(i); });
    }
    connect(Opt_WhichSeason, &QButtonGroup::idClicked, this, [this](int id) {
        if (!showing_) logic_->WhichSeasonClick(id);
    });
    connect(Opt_WhichSite, &QButtonGroup::idClicked, this, [this](int id) {
        if (!showing_) logic_->WhichSiteClick(id);
    });
    connect(Opt_WhichColumn, &QButtonGroup::idClicked, this, [this](int id) {
        if (!showing_ && !logic_->Loading()) logic_->Choices().whichColumn = id;
    });
    connect(Opt_WhichDate, &QButtonGroup::idClicked, this, [this](int id) {
        if (!showing_ && !logic_->Loading()) logic_->Choices().whichDate = id;
    });
    connect(cmb_ColumnTypes, &QComboBox::activated, this, [this] {
        if (!showing_) logic_->ColumnTypeClick();
    });
    SeasonSiteHandlers handlers = SeasonSiteHandlersOf(*logic_);
    handlers.checksWhileShowing = true;
    ConnectSeasonSiteFrames(this, std::move(handlers));
    // logic refers to the object behind logic_, not to a local copy, so the captured reference
    // stays good after the constructor. editingFinished also comes on Enter, so LostFocus can run
    // while the box keeps the focus.
    for (std::size_t i = 0; i < 2; ++i) {
        new QtFormattedTextBoxLink(Txt_Date[i], logic.DateBox(static_cast<int>(i)));
        connect(Txt_Date[i], &QLineEdit::editingFinished, this,
                [&logic, i] { logic.DateBox(static_cast<int>(i)).LostFocus(); });
    }
    WindowLoadState(this, kPlaceSection, 9000, 6600, 0);
}

// The base class would delete the child widgets only after this class's members are gone, and a
// box losing focus then would call a destroyed logic. Deleting them in the body keeps logic_ alive
// for that.
Frm_ExportMDB::~Frm_ExportMDB() {
    // The boxes go before the logic their focus events reach.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void Frm_ExportMDB::ShowChoices() {
    // The earlier value is put back, not false, so a call made while showing_ is already set does
    // not end the outer guard.
    const bool was = showing_;
    showing_ = true;
    const ExportMDBChoices& c = logic_->Choices();
    ChooseOption(Opt_WhichSeason, c.whichSeason);
    ChooseOption(Opt_WhichSite, c.whichSite);
    ChooseOption(Opt_WhichColumn, c.whichColumn);
    ChooseOption(Opt_WhichDate, c.whichDate);
    showing_ = was;
}

// A running export's button stays enabled and shows the stop caption. While sites are exported,
// button 1 is the stop button, and button 2, Close and Help are disabled along with the three
// frames.
void Frm_ExportMDB::SetControls(int state) {
    const bool idle = state == ExportIdle;
    for (QGroupBox* frame : {Frame_WhichSeason, Frame_WhichSite, Frame_WhichColumn}) frame->setEnabled(idle);
    Cmd_DoIt[1]->setEnabled(state != ExportingReadings);
    Cmd_DoIt[2]->setEnabled(state != ExportingSites);
    Cmd_DoIt[1]->setText(ToQt(GetLanguageText(state == ExportingSites ? kStopTag : kSitesTag)));
    Cmd_DoIt[2]->setText(ToQt(GetLanguageText(state == ExportingReadings ? kStopTag : kReadingsTag)));
    Cmd_DoIt[0]->setEnabled(idle);
    Cmd_DoIt[3]->setEnabled(idle);
}

void Frm_ExportMDB::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

void Frm_ExportMDB::Activate() { logic_->Activate(); }

// Escape and the title bar's close button come through here too. A false answer from QueryUnload
// keeps the window open.
void Frm_ExportMDB::done(int result) {
    if (!logic_->QueryUnload()) return;
    WindowSaveState(this, kPlaceSection);
    QDialog::done(result);
}

// The window is hidden, not deleted, after closing, so the next call shows the same one with its
// choices still set.
void ShowExportMDB(QWidget* parent) {
    QPointer<Frm_ExportMDB>& window = Instance();
    if (!window) window = new Frm_ExportMDB(parent);
    window->exec();
}

}  // namespace terva
