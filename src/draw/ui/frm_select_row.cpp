/*
 * Lets the user pick a site in a tree and set, row by row, what is plotted and in which style.
 * logic_ holds the rows, the current row and the option boxes; adapter_ feeds its rows to the
 * grid, and user actions go to logic_ first, after which FillGrid and ShowBoxes bring the controls
 * back in line with it. logic_ reaches the window through the callbacks set in the constructor.
 * syncing_ marks changes made by the code itself, so that the tree, grid and box handlers do not
 * take them for the user's.
 */
#include "draw/ui/frm_select_row.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "draw/styles/plot_styles.h"
#include "draw/styles/style_lists.h"
#include "draw/ui/frm_graph_style.h"
#include "runtime/controls/list_routines.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_elided_label.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_unbound_grid.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {
// Where the window keeps its place in the local settings file.
constexpr std::string_view kSelectRowPlace = "SelectRow";

constexpr int kOverrideFrameTag = 27203;
constexpr int kOverrideBoxTag = 27204;  // + the box's index
// The boxes' tags run up from 27204 to just below this one, which leaves room for ten boxes,
// indexes 0 to 9.
constexpr int kDeselectTag = 27214;
constexpr int kSaveTag = 27215;
constexpr int kDefaultStylesTag = 27216;
constexpr int kStylesTag = 27217;
constexpr int kOkTag = 27218;
constexpr int kHelpTag = 27219;
}  // namespace

frm_SelectRow::frm_SelectRow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_SelectRow"));
    SetTag(this, "27200");
    setWindowTitle(QStringLiteral("Select line styles for plotting"));
    setSizeGripEnabled(true);

    TV_Sites = new QTreeWidget(this);
    TV_Sites->setObjectName(QStringLiteral("TV_Sites"));
    TV_Sites->setHeaderHidden(true);
    TV_Sites->setMinimumWidth(160);
    // The sites' names whole; a narrower tree scrolls sideways to them.
    TV_Sites->header()->setStretchLastSection(false);
    TV_Sites->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    TDBGrid1 = new QTableView(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    grid_ = new QtUnboundGrid({QStringLiteral("Plot"), QStringLiteral("Row"), QStringLiteral("Style"),
                               QStringLiteral("Maximum"), QStringLiteral("Minimum"), QStringLiteral("Override")},
                              TDBGrid1, this);
    grid_->SetColumnCheckBox(0);
    // The row's name comes from the readings store; it is not edited here.
    grid_->SetColumnLocked(1);
    adapter_.Create(logic_, *grid_, 5, 0);
    grid_->SetAdapter(&adapter_);
    // Columns count from 0, so 2 is "Style". Its list is loaded again wherever the set of styles
    // may have changed.
    StylesLoadGridCombo(*grid_, 2);
    TDBGrid1->verticalHeader()->setVisible(false);
    // Every column in the view beside the vertical scroll bar, down to an
    // 800-pixel screen: the values take the room their texts need and the
    // row's name what is left, rather than fixed widths that put
    // "Override" out of sight.
    QHeaderView* header = TDBGrid1->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One whole row at a time, because the option boxes show the state of a single current row.
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1->setMinimumSize(360, 200);

    auto* frame = new QGroupBox(QStringLiteral("Local overide"), this);
    SetTag(frame, kOverrideFrameTag);
    auto* boxes = new QGridLayout(frame);
    // Lays the boxes out in two columns: box 5 goes to row 2, column 1. Box 0 has a name of its
    // own and no Index; the others carry their position as Index.
    for (std::size_t i = 0; i < chk_gType.size(); ++i) {
        chk_gType[i] = new QCheckBox(QString::fromLatin1(RowOptionBoxes()[i].caption), this);
        chk_gType[i]->setObjectName(i == 0 ? QStringLiteral("chk_UseStyle") : QStringLiteral("chk_gType"));
        if (i > 0) SetIndex(chk_gType[i], static_cast<int>(i));
        SetTag(chk_gType[i], kOverrideBoxTag + static_cast<int>(i));
        boxes->addWidget(chk_gType[i], static_cast<int>(i) / 2, static_cast<int>(i) % 2);
        // clicked is not sent by setChecked, so ShowBoxes cannot come back through here. The grid
        // and all boxes are refreshed afterwards, since one click may alter more than the box
        // itself.
        connect(chk_gType[i], &QCheckBox::clicked, this, [this, i](bool on) {
            if (syncing_) return;
            logic_.BoxClick(static_cast<int>(i), on);
            FillGrid();
            ShowBoxes();
        });
    }
    // Its texts come and go as sites are chosen: they must not resize the window.
    auto* status = new QtElidedLabel(this);
    status->KeepRoomFor(QStringLiteral("Load readings..."));
    lbl_Status = status;
    lbl_Status->setObjectName(QStringLiteral("lbl_Status"));
    cmd_Deselect = new QPushButton(QStringLiteral("De-Select-All"), this);
    cmd_Deselect->setObjectName(QStringLiteral("cmd_Deselect"));
    SetTag(cmd_Deselect, kDeselectTag);
    cmd_Save = new QPushButton(QStringLiteral("Save"), this);
    cmd_Save->setObjectName(QStringLiteral("cmd_Save"));
    SetTag(cmd_Save, kSaveTag);
    Cmd_SetDefaultStyles = new QPushButton(QStringLiteral("Set Default Styles"), this);
    Cmd_SetDefaultStyles->setObjectName(QStringLiteral("Cmd_SetDefaultStyles"));
    SetTag(Cmd_SetDefaultStyles, kDefaultStylesTag);
    cmd_Styles = new QPushButton(QStringLiteral("Styles"), this);
    cmd_Styles->setObjectName(QStringLiteral("cmd_Styles"));
    SetTag(cmd_Styles, kStylesTag);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("Cmd_DoCmd"));
    SetIndex(ok, 0);
    SetTag(ok, kOkTag);
    ok->setDefault(true);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("Cmd_DoCmd"));
    SetIndex(help, 2);
    SetTag(help, kHelpTag);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(TDBGrid1, 1);
    rightLayout->addWidget(frame);
    auto* splitter = new QSplitter(this);
    splitter_ = splitter;
    splitter->addWidget(TV_Sites);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbl_Status, 1);
    for (QPushButton* b : {cmd_Deselect, cmd_Save, Cmd_SetDefaultStyles, cmd_Styles, help, ok}) buttons->addWidget(b);
    // Tab along the row as it stands: Ok was made before Help.
    setTabOrder(cmd_Styles, help);
    setTabOrder(help, ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    tree_ = std::make_unique<QtTreeView>(TV_Sites);
    logic_.setCaption = [this](const std::string& text) { setWindowTitle(ToQt(text)); };
    logic_.status = [this](const std::string& text) { lbl_Status->setText(ToQt(text)); };
    logic_.rebind = [this] { FillGrid(); };
    // Puts the tree back on the site that is current in the store. The flag keeps the handlers
    // from treating this as a new choice.
    logic_.stay = [this] {
        syncing_ = true;
        SetValue(*tree_, Variant(Seasons().Sites().CurrentRID()));
        syncing_ = false;
    };
    logic_.findStyle = [this](int style) {
        ShowGraphStyleWindow(this, style);
        // The editor may have renamed styles or added some.
        StylesLoadGridCombo(*grid_, 2);
    };

    // The selection model belongs to the model the view has now. Giving the view another model
    // replaces it, and this connection would have to be made again.
    connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Rebinding the grid also moves the current row; without this test FillGrid would
                // overwrite the row that logic_ remembers.
                if (syncing_) return;
                logic_.CellChanged(current.row());
                ShowBoxes();
            });
    connect(cmd_Deselect, &QPushButton::clicked, this, [this] { logic_.DeselectAll(); });
    connect(cmd_Save, &QPushButton::clicked, this, [this] { logic_.Save(); });
    connect(Cmd_SetDefaultStyles, &QPushButton::clicked, this, [this] { logic_.SetDefaultStyles(); });
    connect(cmd_Styles, &QPushButton::clicked, this, [this] { logic_.Styles(); });
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(help, &QPushButton::clicked, this, [] { ShowHelp("GraphSelect"); });
    // Shared by mouse and keyboard, so both choose a site in the same way. The item's user data
    // holds the key that logic_ expects, and an empty tree gives a null item.
    const auto click = [this](QTreeWidgetItem* item) {
        if (syncing_ || !item) return;
        logic_.NodeClick(item->data(0, Qt::UserRole).toString().toStdString());
        ShowBoxes();
    };
    connect(TV_Sites, &QTreeWidget::itemClicked, this, click);
    // itemClicked reports the mouse only; moves made with the keys need this second route.
    OnCurrentMovedByKey(TV_Sites, [this, click] { click(TV_Sites->currentItem()); });
    LoadCaptions(this);
    WindowLoadState(this, kSelectRowPlace, 9000, 6000, 0);
}

// Runs while the widget still exists, so its place can be read, and uses the same key as the load
// in the constructor.
frm_SelectRow::~frm_SelectRow() { WindowSaveState(this, kSelectRowPlace); }

// Activate runs at every showing, so sites and styles are read afresh, while the splitter is set
// only the first time and later keeps the user's width. Activate must come first, as the width is
// measured from the loaded names.
void frm_SelectRow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
    if (!opened_) {
        opened_ = true;
        // The tree opens as wide as its names, the grid taking the rest for
        // its columns.
        // The names' own width: the column itself is at least the tree's.
        const QList<int> sizes = splitter_->sizes();
        // QTreeView makes sizeHintForColumn protected, while it is public in QAbstractItemView,
        // hence the base pointer.
        const QAbstractItemView* tree = TV_Sites;
        // The widest name plus the frame on both sides and room for a vertical scroll bar, but not
        // less than the tree's minimum width.
        const int names = std::max(TV_Sites->minimumWidth(), tree->sizeHintForColumn(0) + 2 * TV_Sites->frameWidth() +
                                                                 style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        // Only ever narrows the tree and keeps the total: with sizes 400 and 600 and names of 220,
        // the result is 220 and 780.
        if (sizes.size() == 2 && names < sizes[0]) splitter_->setSizes({names, sizes[0] + sizes[1] - names});
    }
}

void frm_SelectRow::Activate() {
    // Loading the tree can change its current item, which must not count as choosing a site.
    syncing_ = true;
    Guarded("FSelectRow:Activate", [&] { LoadNavigation(Seasons().Sites(), *tree_, 2, true); });
    syncing_ = false;
    // The style names may have changed in the style editor since.
    StylesLoadGridCombo(*grid_, 2);
    logic_.Activate();
    ShowBoxes();
}

// Reloads the grid from logic_ and restores the current row, which is read before Rebind can
// disturb the selection. The row is held within the new count: row 7 of a list now 5 long becomes
// row 4. With no rows, none is selected.
void frm_SelectRow::FillGrid() {
    syncing_ = true;
    const int current = std::max(0, logic_.CurrentRow());
    adapter_.SetMaxRows(logic_.RowCount());
    grid_->Rebind();
    if (logic_.RowCount() > 0) grid_->SetRow(std::min(current, logic_.RowCount() - 1));
    syncing_ = false;
}

// Brings boxes and buttons in line with logic_; call it after any change of row, site or option.
// syncing_ is a plain flag that this method and FillGrid clear at their end, so neither may be
// called inside a stretch that still needs it set.
void frm_SelectRow::ShowBoxes() {
    syncing_ = true;
    for (std::size_t i = 0; i < chk_gType.size(); ++i) {
        chk_gType[i]->setChecked(logic_.Boxes()[i]);
        chk_gType[i]->setEnabled(logic_.RowControlsEnabled());
    }
    cmd_Styles->setEnabled(logic_.RowControlsEnabled());
    // Needs only a chosen entry in the tree, whereas the boxes and the Styles button follow
    // RowControlsEnabled.
    Cmd_SetDefaultStyles->setEnabled(TV_Sites->currentItem() != nullptr);
    syncing_ = false;
}

// Returns once the window is closed. The dialog's result is dropped, and the window's place is
// stored as the local object is destroyed.
void ShowSelectRowWindow(QWidget* parent) {
    frm_SelectRow window(parent);
    window.exec();
}

}  // namespace terva
