#include "reports/readings_export/ui/frm_export_mdb.h"

#include <QAbstractButton>
#include <QButtonGroup>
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
#include <QTreeWidget>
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
#include "runtime/ui/qt_text_control.h"
#include "runtime/units/code_tables.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

constexpr const char* kPlaceSection = "Frm_ExportMDB";
// The export buttons' own captions, and the one they show while their export runs.
constexpr int kSitesTag = 46451;
constexpr int kReadingsTag = 46452;
constexpr int kStopTag = 108;

QPointer<Frm_ExportMDB>& Instance() {
    static QPointer<Frm_ExportMDB> window;
    return window;
}

QButtonGroup* Options(QObject* owner, const char* name, std::initializer_list<std::pair<const char*, int>> items,
                      QLayout* into) {
    auto* group = new QButtonGroup(owner);
    group->setObjectName(name);
    int index = 0;
    for (const auto& [caption, tag] : items) {
        auto* button = Element(new QRadioButton(QString::fromUtf8(caption)), name, index, tag);
        group->addButton(button, index);
        into->addWidget(button);
        ++index;
    }
    return group;
}

void Choose(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) button->setChecked(true);
}

}  // namespace

Frm_ExportMDB::Frm_ExportMDB(QWidget* parent)
    : QDialog(parent),
      seasons_(ProgramReadingsExportSeasons()),
      logic_(std::make_unique<ExportMDBLogic>(*seasons_)),
      progress_(std::make_unique<CProgress>()) {
    setObjectName("Frm_ExportMDB");
    setProperty("Tag", "46400");
    setWindowTitle("Export to MDB");
    setSizeGripEnabled(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Named(new QLabel("Export data to MDB file"), "Label1", 46401), 0, 0, 1, 2);
    Frame_WhichSeason = Named(new QGroupBox("Which Season"), "Frame_WhichSeason", 46402);
    auto* seasonBox = new QVBoxLayout(Frame_WhichSeason);
    auto* seasonOptions = new QHBoxLayout;
    Opt_WhichSeason = Options(this, "Opt_WhichSeason", {{"All", 46410}, {"Select", 46411}, {"Current", 46412}}, seasonOptions);
    seasonBox->addLayout(seasonOptions);
    lbl_CurrentSeason = Named(new QLabel, "lbl_CurrentSeason");
    seasonBox->addWidget(lbl_CurrentSeason);
    Lst_Seasons = Named(new QListWidget, "Lst_Seasons");
    seasonBox->addWidget(Lst_Seasons, 1);
    grid->addWidget(Frame_WhichSeason, 1, 0);

    Frame_WhichSite = Named(new QGroupBox("Which Site"), "Frame_WhichSite", 46403);
    auto* siteBox = new QGridLayout(Frame_WhichSite);
    auto* siteOptions = new QVBoxLayout;
    Opt_WhichSite = Options(this, "Opt_WhichSite",
                            {{"All", 46413}, {"Select", 46414}, {"Current", 46415}, {"Group", 46416}, {"Farm", 46417},
                             {"Crop", 46418}},
                            siteOptions);
    siteBox->addLayout(siteOptions, 0, 0, 4, 1);
    Cmb_Groups = Named(new QComboBox, "Cmb_Groups");
    Cmb_Farms = Named(new QComboBox, "Cmb_Farms");
    Cmb_Crops = Named(new QComboBox, "Cmb_Crops");
    int row = 0;
    for (auto [combo, index] : {std::pair{Cmb_Groups, 3}, std::pair{Cmb_Farms, 4}, std::pair{Cmb_Crops, 5}}) {
        combo->setMinimumContentsLength(12);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cmd_EditFGC[static_cast<std::size_t>(index)] = Element(new QPushButton("..."), "cmd_EditFGC", index, 46419);
        cmd_EditFGC[static_cast<std::size_t>(index)]->setAutoDefault(false);
        siteBox->addWidget(combo, row, 1);
        siteBox->addWidget(cmd_EditFGC[static_cast<std::size_t>(index)], row, 2);
        ++row;
    }
    TV_Sites = Named(new QTreeWidget, "TV_Sites");
    TV_Sites->setHeaderHidden(true);
    siteBox->addWidget(TV_Sites, 4, 0, 1, 3);
    siteBox->setRowStretch(4, 1);
    cmd_DeselectAll = Named(new QPushButton("clear"), "cmd_DeselectAll", 46420);
    cmd_DeselectAll->setAutoDefault(false);
    siteBox->addWidget(cmd_DeselectAll, 5, 2);
    grid->addWidget(Frame_WhichSite, 1, 1, 2, 1);

    Frame_WhichColumn = Named(new QGroupBox("Which records"), "Frame_WhichColumn", 46404);
    auto* columnBox = new QGridLayout(Frame_WhichColumn);
    auto* columnOptions = new QVBoxLayout;
    Opt_WhichColumn = Options(this, "Opt_WhichColumn", {{"All", 46421}, {"Type=", 46422}}, columnOptions);
    columnBox->addLayout(columnOptions, 0, 0);
    cmb_ColumnTypes = Named(new QComboBox, "cmb_ColumnTypes");
    columnBox->addWidget(cmb_ColumnTypes, 0, 1, Qt::AlignBottom);
    auto* dateFrame = Named(new QGroupBox("And where"), "Frame_AndWhere", 46405);
    auto* dateBox = new QGridLayout(dateFrame);
    auto* dateOptions = new QVBoxLayout;
    Opt_WhichDate = Options(this, "Opt_WhichDate",
                            {{"All", 46423}, {"Dates on or &before", 46424}, {"Between", 46425}, {"Dates on or &after", 46426}},
                            dateOptions);
    dateBox->addLayout(dateOptions, 0, 0, 2, 1);
    for (int i = 0; i < 2; ++i) {
        Txt_Date[static_cast<std::size_t>(i)] = Element(new QLineEdit, "Txt_Date", i);
        dateBox->addWidget(Txt_Date[static_cast<std::size_t>(i)], i, 1);
    }
    columnBox->addWidget(dateFrame, 1, 0, 1, 2);
    grid->addWidget(Frame_WhichColumn, 2, 0);

    Pic_Status = Named(new QtPictureBox, "Pic_Status");
    Pic_Status->setMinimumHeight(fontMetrics().height() + 6);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Pic_Status, 1);
    const std::pair<const char*, int> commands[4] = {
        {"&Close", 46450}, {"Export &Sites", kSitesTag}, {"Export &Readings", kReadingsTag}, {"&Help", 46453}};
    for (int i : {3, 1, 2, 0}) {
        Cmd_DoIt[static_cast<std::size_t>(i)] =
            Element(new QPushButton(QString::fromUtf8(commands[i].first)), "Cmd_DoIt", i, commands[i].second);
        Cmd_DoIt[static_cast<std::size_t>(i)]->setAutoDefault(false);
        buttons->addWidget(Cmd_DoIt[static_cast<std::size_t>(i)]);
    }
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    groups_ = std::make_unique<QtComboBox>(Cmb_Groups);
    farms_ = std::make_unique<QtComboBox>(Cmb_Farms);
    crops_ = std::make_unique<QtComboBox>(Cmb_Crops);
    types_ = std::make_unique<QtComboBox>(cmb_ColumnTypes);
    seasonList_ = std::make_unique<QtListBox>(Lst_Seasons, true);
    siteTree_ = std::make_unique<QtTreeView>(TV_Sites);
    currentSeason_ = std::make_unique<QtTextControl>(lbl_CurrentSeason);
    progress_->Initialise(Pic_Status, 0, 100);
    ExportMDBControls c;
    c.cmbGroups = groups_.get();
    c.cmbFarms = farms_.get();
    c.cmbCrops = crops_.get();
    c.cmbColumnTypes = types_.get();
    for (std::size_t i = 0; i < 2; ++i) {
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
    logic.loadLists = [this](int whichSeason) { LoadLists(whichSeason); };
    logic.focusDate = [this](int box) { Txt_Date[static_cast<std::size_t>(box)]->setFocus(); };
    logic.showHelp = [] { ShowHelp("ExportMDB"); };
    logic.closeWindow = [this] {
        WindowSaveState(this, kPlaceSection);
        QDialog::done(QDialog::Accepted);
    };

    for (int i = 0; i < 4; ++i) {
        connect(Cmd_DoIt[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { logic_->Cmd_DoIt_Click(i); });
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
    const std::pair<QComboBox*, int> picks[] = {{Cmb_Groups, 3}, {Cmb_Farms, 4}, {Cmb_Crops, 5}};
    for (const auto& [combo, choice] : picks) {
        connect(combo, &QComboBox::activated, this, [this, choice = choice] {
            if (!showing_) logic_->FilterClick(choice);
        });
        connect(cmd_EditFGC[static_cast<std::size_t>(choice)], &QPushButton::clicked, this, [this, choice = choice] {
            showing_ = true;
            Seasons().EditFarmsGroupsCrops(logic_->Choices().whichSeason, choice, *farms_, *groups_, *crops_);
            showing_ = false;
        });
    }
    connect(Lst_Seasons, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (showing_ || logic_->Loading() || item == nullptr) return;
        Seasons().DoSeasonSelected(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    });
    connect(TV_Sites, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (item == nullptr) return;
        const int node = siteTree_->FindNode(item->data(0, Qt::UserRole).toString().toStdString());
        if (node > 0) Seasons().NodeCheck(*siteTree_, node);
    });
    connect(TV_Sites, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (showing_ || item == nullptr || logic_->Choices().whichSeason != 2) return;
        const int node = siteTree_->FindNode(item->data(0, Qt::UserRole).toString().toStdString());
        if (node > 0) NodeClick(Seasons().Sites(), *siteTree_, node);
    });
    connect(cmd_DeselectAll, &QPushButton::clicked, this, [this] {
        showing_ = true;
        DeSelectAllSitesConfirm(Seasons().Sites(), *siteTree_);
        showing_ = false;
    });
    for (std::size_t i = 0; i < 2; ++i) {
        new QtFormattedTextBoxLink(Txt_Date[i], logic.DateBox(static_cast<int>(i)));
        connect(Txt_Date[i], &QLineEdit::editingFinished, this, [&logic, i] { logic.DateBox(static_cast<int>(i)).LostFocus(); });
    }
    WindowLoadState(this, kPlaceSection, 9000, 6600, 0);
}

Frm_ExportMDB::~Frm_ExportMDB() {
    // The boxes go before the logic their focus events reach.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void Frm_ExportMDB::LoadLists(int whichSeason) {
    const bool was = showing_;
    showing_ = true;
    Seasons().LoadSeasonSitesFarmsGroupsCropsCombos(whichSeason, currentSeason_.get(), *seasonList_, *siteTree_, *farms_,
                                                    *groups_, *crops_);
    showing_ = was;
}

void Frm_ExportMDB::ShowChoices() {
    const bool was = showing_;
    showing_ = true;
    const ExportMDBChoices& c = logic_->Choices();
    Choose(Opt_WhichSeason, c.whichSeason);
    Choose(Opt_WhichSite, c.whichSite);
    Choose(Opt_WhichColumn, c.whichColumn);
    Choose(Opt_WhichDate, c.whichDate);
    showing_ = was;
}

void Frm_ExportMDB::SetControls(int state) {
    const bool idle = state == ExportIdle;
    for (QGroupBox* frame : {Frame_WhichSeason, Frame_WhichSite, Frame_WhichColumn}) frame->setEnabled(idle);
    Cmd_DoIt[1]->setEnabled(state != ExportingReadings);
    Cmd_DoIt[2]->setEnabled(state != ExportingSites);
    Cmd_DoIt[1]->setText(QString::fromStdString(GetLanguageText(state == ExportingSites ? kStopTag : kSitesTag)));
    Cmd_DoIt[2]->setText(QString::fromStdString(GetLanguageText(state == ExportingReadings ? kStopTag : kReadingsTag)));
    Cmd_DoIt[0]->setEnabled(idle);
    Cmd_DoIt[3]->setEnabled(idle);
}

void Frm_ExportMDB::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

void Frm_ExportMDB::Activate() { logic_->Activate(); }

void Frm_ExportMDB::done(int result) {
    if (!logic_->QueryUnload()) return;
    WindowSaveState(this, kPlaceSection);
    QDialog::done(result);
}

void ShowExportMDB(QWidget* parent) {
    QPointer<Frm_ExportMDB>& window = Instance();
    if (!window) window = new Frm_ExportMDB(parent);
    window->exec();
}

}  // namespace terva
