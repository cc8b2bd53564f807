/*
 * Holds two dialogs that build text from choices: one a sort order for the sites, the other a
 * filter. Both work in two directions. On each showing, Activate() parses the present text and
 * sets the controls; after that, a user's choice collects the controls into a struct and assembles
 * the text anew. guard_ is raised while code sets controls, so that such changes are not taken for
 * the user's. ShowSortOptions() and ShowWhereOptions() run the dialogs modally and decide how long
 * each one lives.
 */
#include "seasons/ui/frm_sites_order.h"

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
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "db/data_hooks.h"
#include "runtime/controls/list_routines.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_text.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

// The index serves both as control index and as id in the group, so idClicked and checkedId() give
// it back. The group does not own the button; its parent does.
QRadioButton* Option(QWidget* parent, const char* name, int index, const char* caption, QButtonGroup* group, int tag) {
    auto* b = WithTag(new QRadioButton(caption, parent), tag);
    b->setObjectName(name);
    SetIndex(b, index);
    group->addButton(b, index);
    return b;
}

// The field names of the current season's site query, all but the first.
std::vector<std::string> SiteFieldNames(IListControl& list) {
    LoadSitesFieldNames(Seasons().Sites(), list);
    std::vector<std::string> names;
    for (int i = 0; i < list.ListCount(); ++i) names.push_back(list.List(i));
    return names;
}

}  // namespace

// --- Sort ---------------------------------------------------------------------

frm_SortOptions::frm_SortOptions(QWidget* parent) : QDialog(parent) {
    setObjectName("frm_SortOptions");
    SetTag(this, 4200, TagAs::Number);
    setWindowTitle("Sort Options");
    setModal(true);
    // The position is the option number used throughout: 0 is no sort, 9 takes its field from the
    // combo box, and 5 to 8 stand under the label added below.
    static const char* const kCaptions[] = {"None",       "Farm Number",   "Farm Name", "Site Number",  "Site Name",
                                            "Global DWU", "Estimated DWU", "Probe dwu", "Schedule dwu", "Other"};
    static const char* const kFrames[] = {"First sort by", "Then sort by", "Then sort by"};
    auto* levels = new QHBoxLayout;
    // The levels share flat arrays: option k of level l is at 10 * l + k, and its directions are
    // at 2 * l and 2 * l + 1. On the last level, l = 2, option 4 is 24, ascending is 4 and
    // descending 5.
    for (int l = 0; l < 3; ++l) {
        auto* frame = WithTag(new QGroupBox(kFrames[l], this), 4203 + l);
        frame->setObjectName("Frame_Level");
        SetIndex(frame, l);
        auto* column = new QVBoxLayout(frame);
        column->setSpacing(1);
        options_[l] = new QButtonGroup(this);
        for (int k = 0; k < 10; ++k) {
            if (k == 5) column->addWidget(WithTag(new QLabel("Predicted irrigation dates based on", frame), 4206));
            opt_Order1[10 * l + k] = Option(frame, "opt_Order1", 10 * l + k, kCaptions[k], options_[l], 4210 + k);
            column->addWidget(opt_Order1[10 * l + k]);
        }
        // No option is chosen until a text or the user chooses one.
        options_[l]->setExclusive(false);
        Cmb_Fields[l] = new QComboBox(frame);
        Cmb_Fields[l]->setObjectName("Cmb_Fields");
        SetIndex(Cmb_Fields[l], l);
        Cmb_Fields[l]->setEditable(true);
        column->addWidget(Cmb_Fields[l]);
        auto* order = WithTag(new QGroupBox("Order", frame), 4207);
        auto* pair = new QHBoxLayout(order);
        directions_[l] = new QButtonGroup(this);
        Opt_Asc[2 * l] = Option(order, "Opt_Asc", 2 * l, "Ascending", directions_[l], 4208);
        Opt_Asc[2 * l + 1] = Option(order, "Opt_Asc", 2 * l + 1, "Descending", directions_[l], 4209);
        Opt_Asc[2 * l]->setChecked(true);
        pair->addWidget(Opt_Asc[2 * l]);
        pair->addWidget(Opt_Asc[2 * l + 1]);
        column->addWidget(order);
        levels->addWidget(frame);

        connect(options_[l], &QButtonGroup::idClicked, this, [this, l](int id) {
            if (guard_) return;
            // One choice per level.
            guard_ = true;
            // The group is not exclusive, so a click on the checked option would leave it cleared.
            // Setting all ten from the id checks it again and clears the other nine.
            for (int k = 0; k < 10; ++k) opt_Order1[10 * l + k]->setChecked(10 * l + k == id);
            guard_ = false;
            AssembleOrder();
        });
        connect(directions_[l], &QButtonGroup::idClicked, this, [this] {
            if (!guard_) AssembleOrder();
        });
        // Typing or picking a field means option 9, so the level is switched to it. The signal
        // also fires when code changes the text, which is why guard_ is tested.
        connect(Cmb_Fields[l], &QComboBox::currentTextChanged, this, [this, l] {
            if (guard_) return;
            guard_ = true;
            for (int k = 0; k < 10; ++k) opt_Order1[10 * l + k]->setChecked(k == 9);
            guard_ = false;
            AssembleOrder();
        });
    }
    txt_Order = new QLineEdit(this);
    txt_Order->setObjectName("txt_Order");
    txt_Order->setStyleSheet("QLineEdit { background: rgb(192, 192, 192); color: black; }");
    cmd_Sort = WithTag(new QPushButton("&Sort", this), 4201);
    cmd_Sort->setObjectName("cmd_Sort");
    cmd_Sort->setDefault(true);
    cmd_cancel = WithTag(new QPushButton("&Cancel", this), 4202);
    cmd_cancel->setObjectName("cmd_cancel");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(txt_Order, 1);
    bottom->addWidget(cmd_Sort);
    bottom->addWidget(cmd_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(levels);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The order is assembled once more from the controls, so what is stored is what they show.
    // hide() also ends the exec() in ShowSortOptions().
    connect(cmd_Sort, &QPushButton::clicked, this, [this] {
        cancel_ = false;
        AssembleOrder();
        Seasons().SetSitesSort(txt_Order->text().toStdString());
        hide();
    });
    connect(cmd_cancel, &QPushButton::clicked, this, [this] { reject(); });

    LoadCaptions(this);
    Guarded("FSort:Load", [&] { FillFields(); });
}

// The current season's site fields; another season's file may have others.
void frm_SortOptions::FillFields() {
    // Without the guard, a text change made here would switch its level to option 9 and rewrite
    // txt_Order.
    guard_ = true;
    for (int l = 0; l < 3; ++l) {
        QtComboBox combo(Cmb_Fields[l]);
        listed_ = SiteFieldNames(combo);
        // Qt makes the first item added to an empty combo box current; clearing the index and the
        // text leaves no field named until one is chosen.
        Cmb_Fields[l]->setCurrentIndex(-1);
        Cmb_Fields[l]->setEditText({});
    }
    // Identifies the season that the lists belong to. It is set after the filling, so a fill that
    // throws leaves the old key in place.
    listedFor_ = Seasons().RDatabaseNameFull() + "|" + std::to_string(Seasons().RID());
    guard_ = false;
}

// Escape and the close box lead here as well as the button. The dialog is only hidden, because
// ShowSortOptions() uses it again.
void frm_SortOptions::reject() {
    cancel_ = true;
    hide();
}

void frm_SortOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

void frm_SortOptions::Activate() {
    // The lists are filled again only when the database or the season id differs from those of the
    // last fill.
    if (Seasons().RDatabaseNameFull() + "|" + std::to_string(Seasons().RID()) != listedFor_)
        Guarded("FSort:Load", [&] { FillFields(); });
    const std::string text = Seasons().SitesSort();
    txt_Order->setText(ToQt(text));
    const SortLevels levels = ParseSitesSort(text);
    guard_ = true;
    for (int l = 0; l < 3; ++l) {
        const SortLevel& level = levels[static_cast<std::size_t>(l)];
        for (int k = 0; k < 10; ++k) opt_Order1[10 * l + k]->setChecked(k == level.option);
        // Ascending is at 2 * l and descending one above it: a descending second level checks
        // Opt_Asc[3]. The direction group is exclusive, so the partner is cleared by this.
        Opt_Asc[2 * l + (level.descending ? 1 : 0)]->setChecked(true);
        if (level.option == 9) Cmb_Fields[l]->setEditText(ToQt(level.other));
    }
    guard_ = false;
}

SortLevels frm_SortOptions::Levels() const {
    SortLevels levels{};
    for (int l = 0; l < 3; ++l) {
        SortLevel& level = levels[static_cast<std::size_t>(l)];
        // -1 means nothing found yet and lets the scan stop at the first checked button. If none
        // is checked it becomes 0, no sort. With button 13 checked, the second level gets option
        // 3.
        level.option = -1;
        for (int k = 0; k < 10 && level.option < 0; ++k) {
            if (opt_Order1[10 * l + k]->isChecked()) level.option = k;
        }
        level.option = std::max(level.option, 0);
        level.descending = !Opt_Asc[2 * l]->isChecked();
        level.other = Cmb_Fields[l]->currentText().toStdString();
    }
    return levels;
}

// Replaces the whole line, so text typed into txt_Order lasts only until the next assembly.
void frm_SortOptions::AssembleOrder() { txt_Order->setText(ToQt(AssembleSitesSort(Levels(), listed_))); }

// --- Filter -------------------------------------------------------------------

frm_WhereOptions::frm_WhereOptions(QWidget* parent) : QDialog(parent) {
    setObjectName("frm_WhereOptions");
    SetTag(this, 4300, TagAs::Number);
    setWindowTitle("Which Sites");
    setModal(true);
    auto* whichFrame = WithTag(new QGroupBox("Which...", this), 4310);
    auto* which = new QGridLayout(whichFrame);
    which_ = new QButtonGroup(this);
    // These numbers are the group ids and the values of WhereChoices::which. They have a gap at 2,
    // so a loop over the indexes cannot assume a button for each.
    opt_Where[0] = Option(whichFrame, "opt_Where", 0, "All", which_, 4301);
    opt_Where[1] = Option(whichFrame, "opt_Where", 1, "Selected", which_, 4302);
    opt_Where[3] = Option(whichFrame, "opt_Where", 3, "Group", which_, 4304);
    opt_Where[4] = Option(whichFrame, "opt_Where", 4, "Farm", which_, 4305);
    opt_Where[5] = Option(whichFrame, "opt_Where", 5, "Crop", which_, 4306);
    // Kept in the group but hidden and left out of the grid, so the user cannot pick id 3.
    opt_Where[3]->setVisible(false);
    Cmb_Groups = new QComboBox(whichFrame);
    Cmb_Groups->setObjectName("Cmb_Groups");
    Cmb_Groups->setVisible(false);
    Cmb_Farms = new QComboBox(whichFrame);
    Cmb_Farms->setObjectName("Cmb_Farms");
    Cmb_Farms->setMinimumContentsLength(16);
    Cmb_Crops = new QComboBox(whichFrame);
    Cmb_Crops->setObjectName("Cmb_Crops");
    which->addWidget(opt_Where[0], 0, 0);
    which->addWidget(opt_Where[1], 1, 0);
    which->addWidget(opt_Where[4], 2, 0);
    which->addWidget(Cmb_Farms, 2, 1);
    which->addWidget(opt_Where[5], 3, 0);
    which->addWidget(Cmb_Crops, 3, 1);

    auto* andFrame = WithTag(new QGroupBox("and...", this), 4311);
    auto* also = new QGridLayout(andFrame);
    also_ = new QButtonGroup(this);
    opt_And[0] = Option(andFrame, "opt_And", 0, "All", also_, 4307);
    opt_And[1] = Option(andFrame, "opt_And", 1, "Selected", also_, 4308);
    opt_And[2] = Option(andFrame, "opt_And", 2, "Any data item", also_, 4309);
    lst_Fields = new QListWidget(andFrame);
    lst_Fields->setObjectName("lst_Fields");
    lst_Fields->setStyleSheet("QListWidget { background: rgb(255, 251, 240); color: black; }");
    cmb_operators = new QComboBox(andFrame);
    cmb_operators->setObjectName("cmb_operators");
    cmb_operators->setEditable(true);
    also->addWidget(opt_And[0], 0, 0);
    also->addWidget(opt_And[1], 1, 0);
    also->addWidget(opt_And[2], 2, 0);
    also->addWidget(cmb_operators, 3, 0);
    also->addWidget(lst_Fields, 0, 1, 5, 1);

    auto* label = WithTag(new QLabel("Where", this), 4312);
    txt_where = new QLineEdit(this);
    txt_where->setObjectName("txt_where");
    label->setBuddy(txt_where);
    cmd_ok = WithTag(new QPushButton("&Ok", this), 4313);
    cmd_ok->setObjectName("cmd_ok");
    cmd_ok->setDefault(true);
    cmd_Cancel = WithTag(new QPushButton("&Cancel", this), 4314);
    cmd_Cancel->setObjectName("cmd_Cancel");
    auto* frames = new QHBoxLayout;
    frames->addWidget(whichFrame);
    frames->addWidget(andFrame, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label);
    bottom->addWidget(txt_where, 1);
    bottom->addWidget(cmd_ok);
    bottom->addWidget(cmd_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames, 1);
    layout->addLayout(bottom);

    connect(which_, &QButtonGroup::idClicked, this, [this] { AssembleWhere(); });
    connect(also_, &QButtonGroup::idClicked, this, [this] { AssembleWhere(); });
    connect(cmb_operators, qOverload<int>(&QComboBox::activated), this, [this] { AssembleWhere(); });
    // Picking a field implies the third choice. The button is checked first because
    // AssembleWhere() reads the group, and setChecked() does not raise idClicked itself.
    connect(lst_Fields, &QListWidget::itemClicked, this, [this] {
        opt_And[2]->setChecked(true);
        AssembleWhere();
    });
    connect(cmd_ok, &QPushButton::clicked, this, [this] {
        cancel_ = false;
        accept();
    });
    connect(cmd_Cancel, &QPushButton::clicked, this, [this] { reject(); });
    LoadCaptions(this);
    ControlsLoad();
}

// Runs once, from the constructor, when the controls exist. The farms and fields are therefore
// those of the season current at that time, and they stay until a new dialog is made.
void frm_WhereOptions::ControlsLoad() {
    Guarded("FWhere:Controls_Load", [&] {
        guard_ = true;
        QtComboBox farms(Cmb_Farms, ListKind::ComboBox);
        LoadFarmNames(farms, 0);
        QtListBox fields(lst_Fields);
        SiteFieldNames(fields);
        for (const std::string& op : WhereOperators()) cmb_operators->addItem(ToQt(op));
        cmb_operators->setCurrentIndex(0);
        opt_Where[0]->setChecked(true);
        opt_And[0]->setChecked(true);
        guard_ = false;
    });
}

void frm_WhereOptions::reject() {
    cancel_ = true;
    hide();
}

void frm_WhereOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

void frm_WhereOptions::Activate() {
    // Starts from the dialog's own line, so text kept after a cancel is brought back into the
    // controls.
    const std::string text = txt_where->text().toStdString();
    Guarded("FWhere:WhereParse:" + text, [&] {
        guard_ = true;
        const WhereChoices choices = ParseSitesWhere(text);
        // Only the farm choice, 4, is carried into the buttons; another value shows as button 0,
        // All. For 4, the farm with the parsed id is then selected in the list.
        opt_Where[choices.which == 4 ? 4 : 0]->setChecked(true);
        if (choices.which == 4) {
            QtComboBox farms(Cmb_Farms, ListKind::ComboBox);
            SetValue(farms, Variant(choices.farmID));
        }
        // also has to be 0, 1 or 2, the buttons that exist.
        opt_And[choices.also]->setChecked(true);
        guard_ = false;
    });
}

WhereChoices frm_WhereOptions::Choices() const {
    WhereChoices c;
    // checkedId() is -1 when no button is checked, and max() turns that into 0, All.
    c.which = std::max(0, which_->checkedId());
    const int farm = Cmb_Farms->currentIndex();
    // -1 stands for no farm; otherwise the id comes from the item's data, not from its position in
    // the list.
    c.farmID = farm < 0 ? -1 : Cmb_Farms->itemData(farm).toInt();
    c.also = std::max(0, also_->checkedId());
    // A list can have a current item that is not selected; without a selected one, field keeps its
    // default.
    if (QListWidgetItem* item = lst_Fields->currentItem(); item && item->isSelected())
        c.field = item->text().toStdString();
    c.op = cmb_operators->currentText().toStdString();
    return c;
}

void frm_WhereOptions::AssembleWhere() {
    if (guard_) return;
    txt_where->setText(ToQt(AssembleSitesWhere(Choices())));
}

void ShowSortOptions(QWidget* parent) {
    // One dialog for the run: it keeps its field lists between openings.
    static QPointer<frm_SortOptions> dialog;
    // parent counts only when the dialog is created. If that parent deletes the dialog, the
    // QPointer turns null and the next call makes a new one.
    if (!dialog) dialog = new frm_SortOptions(parent);
    dialog->exec();
}

void ShowWhereOptions(QWidget* parent) {
    // "&Cancel" keeps the dialog and its text for the next opening; "&Ok"
    // ends it, so the next one starts empty.
    static QPointer<frm_WhereOptions> dialog;
    if (!dialog) dialog = new frm_WhereOptions(parent);
    // reject() only hides, so exec() then returns Rejected and the dialog stays. Deleting it
    // clears the QPointer, which makes the next call build a new one.
    if (dialog->exec() == QDialog::Accepted) delete dialog;
}

}  // namespace terva
