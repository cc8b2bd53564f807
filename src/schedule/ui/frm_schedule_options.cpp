/*
 * Builds the schedule options dialog and ties its controls to a ScheduleOptionsLogic, which holds
 * the chosen values. The constructor makes the controls first, then the logic, and then has the
 * logic load. From there a user's change goes from a signal handler to the logic, and ShowOptions
 * carries the logic's values back to the controls. While it does so showing_ is set, which keeps
 * handlers that would also fire on program changes from reporting them as choices. Typed dates,
 * values and sizes are finished in eventFilter when their box loses the focus. Closing goes
 * through the logic, which may refuse.
 */
#include "schedule/ui/frm_schedule_options.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/text/line_parsing.h"
#include "base/vb/rgb_colours.h"
#include "layouts/screens.h"
#include "runtime/controls/controls.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/closing.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "schedule/schedule_keys.h"
#include "windows/sites/sites_window.h"

namespace terva {

namespace {

// "Layout:" before the edited layout's name on the Show, Scales and Layout tabs.
constexpr std::int32_t kEditedLayoutCaption = 12184;

// Red is in the lowest byte and blue in the third, the reverse of the usual hex notation: 255
// gives pure red and 65280 pure green.
QColor FromRgb(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// The page from (-0.5, -0.5) at its top left to (20.5, 21) at its bottom
// right, each band 10 units wide from x = 0.
class LayoutPreview : public QWidget {
public:
    // The logic is made after the dialog's controls.
    LayoutPreview(const std::unique_ptr<ScheduleOptionsLogic>& logic, QWidget* parent)
        : QWidget(parent), logic_(logic) {
        setObjectName("Pic_Layout");
        // The size fits the page's 21 by 21.5 units at 8 pixels a unit: 168 / 21 = 8 and 172 /
        // 21.5 = 8.
        setFixedSize(168, 172);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The background is filled before the test for the logic, so the widget is painted even
        // while there is none.
        painter.fillRect(rect(), FromRgb(StandardBackColour));
        const double sx = width() / 21.0, sy = height() / 21.5;
        // The half unit moves the page's corner at -0.5 to pixel 0. At 8 pixels a unit x(0) is 4
        // and x(10) is 84, the left and right edges of the bands.
        const auto x = [&](double u) { return (u + 0.5) * sx; };
        const auto y = [&](double u) { return (u + 0.5) * sy; };
        if (!logic_) return;
        painter.setPen(Qt::black);
        for (const LayoutPreviewBand& band : logic_->LayoutPreviewBands()) {
            // A band without height is left out; drawRect would still draw its outline.
            if (band.bottom <= band.top) continue;
            painter.setBrush(band.pageHeader ? QColor(0, 0, 255) : QColor(0, 255, 0));
            painter.drawRect(QRectF(QPointF(x(0), y(band.top)), QPointF(x(10), y(band.bottom))));
        }
    }

private:
    // This refers to the dialog's pointer, not to the logic, because the pointer is still empty
    // when LayoutTab makes the widget. Painting later sees the logic once the dialog has made it.
    // The dialog must outlive the widget, which it does as its parent.
    const std::unique_ptr<ScheduleOptionsLogic>& logic_;
};

}  // namespace

namespace {

QGroupBox* Frame(const char* caption, int tag, QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    SetTag(box, tag, TagAs::Number);
    return box;
}

// A group of option buttons named as the array, each with its Index and
// its language ID, from firstTag on in the order given.
QButtonGroup* Options(const char* name, std::initializer_list<std::pair<int, const char*>> buttons, int firstTag,
                      QGroupBox* frame, QLayout* layout = nullptr) {
    auto* group = new QButtonGroup(frame);
    group->setObjectName(name);
    // A caller that wants other controls among the buttons passes its own layout; otherwise the
    // frame gets a plain column.
    if (!layout) layout = new QVBoxLayout(frame);
    for (const auto& [index, caption] : buttons) {
        auto* button = new QRadioButton(caption, frame);
        button->setObjectName(name);
        SetIndex(button, index);
        // Tags follow the order of the list, not the index. For {1, "RZ1 scale"}, {0, "Full
        // height"} from 12156 on, index 1 gets 12156 and index 0 gets 12157. Changing the order of
        // a list therefore changes the tags.
        SetTag(button, firstTag++, TagAs::Number);
        // The id in the group is the index, so idClicked and Choose both work with the option's
        // own number.
        group->addButton(button, index);
        layout->addWidget(button);
    }
    return group;
}

// Checks the button with this id, or clears the group when there is none; index 3 in the sort
// group, whose ids are 0, 1, 2 and 5, would do that. Checking by program does not emit idClicked,
// so the handlers of these groups stay quiet.
void Choose(QButtonGroup* group, int index) {
    if (QAbstractButton* b = group->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = group->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // for that one step.
        group->setExclusive(false);
        checked->setChecked(false);
        group->setExclusive(true);
    }
}

// A size part typed ("0", "0.", "1,5 cm"), not a lone sign or mark, which
// would be told as no number at every key.
bool HasSizeNumber(const QString& text) {
    // Just the first word counts, which lets a unit follow after a space. "1,5 cm" gives "1,5"
    // with two digits and one mark, and passes. "5cm" fails at the letter, "1.2.3" has two marks,
    // and "-" has no digit.
    const QString word = text.trimmed().section(QLatin1Char(' '), 0, 0);
    int digits = 0, marks = 0;
    for (int i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        if (c.isDigit()) {
            ++digits;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // Point and comma both count as the decimal mark, whatever the system's own is.
            ++marks;
        } else if (!(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')))) {
            return false;
        }
    }
    return digits > 0 && marks <= 1;
}

QLineEdit* Box(const char* name, int index, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    SetIndex(box, index);
    return box;
}

}  // namespace

frm_ScheduleOptions::frm_ScheduleOptions(QWidget* parent) : QDialog(parent) {
    setObjectName("frm_ScheduleOptions");
    SetTag(this, 12100, TagAs::Number);
    setWindowTitle("Schedule options");
    setModal(false);
    // On top of the other windows, without taking the focus from them.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    // The controls have to exist before the logic, which is handed this dialog as its view:
    // DateBox and ValueBox give out objects that Build makes.
    Build();
    IScheduleOptionsView& view = *this;
    logic_ = std::make_unique<ScheduleOptionsLogic>(view);
    CScreens& screens = Screens();
    if (screens.LoadAllScreens()) {
        // Layout records are numbered from 1, while layoutNames starts at 0. If the screens cannot
        // be loaded the list stays empty and so do the two combos.
        for (int i = 1; i <= screens.LayoutCount(); ++i)
            logic_->layoutNames.push_back(screens.LayoutRecord(i).LayoutName);
    }
    // Filling the combos chooses nothing.
    showing_ = true;
    for (QComboBox* combo : Cmb_Layout) {
        // Qt makes the first item added to an empty combo the current one and signals it. The
        // combos are already connected, so without showing_ the first layout would be reported as
        // chosen.
        for (const std::string& name : logic_->layoutNames) combo->addItem(ToQt(name));
    }
    showing_ = false;
    logic_->editLayout = [](const std::string& layout) { ShowLayoutEditor(layout, -1); };
    LoadCaptions(this);
    logic_->Load();
    const QSize screen = QSize(1024, 768);
    // The position is stored as pixels times 15. With nothing stored the default is a tenth of
    // 1024 by 768: 1024 / 10 is 102, stored as 1530 and divided back to 102, and the top comes out
    // as 76.
    move(static_cast<int>(
             NumberOrZero(GetLocalSetting(keys::ScheduleOptionsWindowLeft, Variant(screen.width() / 10 * 15)))) /
             15,
         static_cast<int>(
             NumberOrZero(GetLocalSetting(keys::ScheduleOptionsWindowTop, Variant(screen.height() / 10 * 15)))) /
             15);
}

frm_ScheduleOptions::~frm_ScheduleOptions() = default;

// Runs while logic_ is still empty. The handlers connected here read logic_ when they fire, so
// nothing during Build may set one off.
void frm_ScheduleOptions::Build() {
    auto* layout = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    SetTag(SSTab1, 12101, TagAs::Number);
    SSTab1->addTab(DatesTab(), "Dates");
    SSTab1->addTab(ShowTab(), "Show");
    SSTab1->addTab(ScalesTab(), "Scales");
    SSTab1->addTab(LayoutTab(), "Layout");
    SSTab1->addTab(PaddingTab(), "Tab 4");
    layout->addWidget(SSTab1);
    auto* buttons = new QHBoxLayout;
    Cmd_Save = new QPushButton("Save", this);
    Cmd_Save->setObjectName("Cmd_Save");
    SetTag(Cmd_Save, 12110, TagAs::Number);
    Cmd_Refresh = new QPushButton("Refresh", this);
    Cmd_Refresh->setObjectName("Cmd_Refresh");
    SetTag(Cmd_Refresh, 12111, TagAs::Number);
    Cmd_Close = new QPushButton("Close", this);
    Cmd_Close->setObjectName("Cmd_Close");
    SetTag(Cmd_Close, 107, TagAs::Number);
    lbl_Status = new QLabel(this);
    lbl_Status->setObjectName("lbl_Status");
    buttons->addWidget(lbl_Status, 1);
    buttons->addWidget(Cmd_Save);
    buttons->addWidget(Cmd_Refresh);
    buttons->addWidget(Cmd_Close);
    layout->addLayout(buttons);
    // The dialog keeps the size its contents ask for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(Cmd_Save, &QPushButton::clicked, this, [this] { logic_->ControlsSave(); });
    connect(Cmd_Refresh, &QPushButton::clicked, this, [this] { logic_->Refresh(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { logic_->Close(); });
    // The wrappers are made last because they take the line edits, which DatesTab and ScalesTab
    // have created by now.
    for (int k = 0; k < 4; ++k)
        dates_[static_cast<std::size_t>(k)] = std::make_unique<QtTextControl>(Txt_Date[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 2; ++k)
        values_[static_cast<std::size_t>(k)] = std::make_unique<QtTextControl>(Txt_Value[static_cast<std::size_t>(k)]);
}

QWidget* frm_ScheduleOptions::DatesTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    QGroupBox* layouts = Frame("Layout for editing", 12113, tab);
    auto* lg = new QGridLayout(layouts);
    Opt_SelectedLayout = new QButtonGroup(layouts);
    Opt_SelectedLayout->setObjectName("Opt_SelectedLayout");
    const char* captions[2] = {"Screen:", "Printer:"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(captions[i], layouts);
        option->setObjectName("Opt_SelectedLayout");
        SetIndex(option, i);
        SetTag(option, 12123 + i, TagAs::Number);
        Opt_SelectedLayout->addButton(option, i);
        Cmb_Layout[static_cast<std::size_t>(i)] = new QComboBox(layouts);
        Cmb_Layout[static_cast<std::size_t>(i)]->setObjectName("Cmb_Layout");
        SetIndex(Cmb_Layout[static_cast<std::size_t>(i)], i);
        Cmb_Layout[static_cast<std::size_t>(i)]->setMinimumContentsLength(18);
        Cmd_EditSPT[static_cast<std::size_t>(i)] = new QPushButton("edit", layouts);
        Cmd_EditSPT[static_cast<std::size_t>(i)]->setObjectName("Cmd_EditSPT");
        SetIndex(Cmd_EditSPT[static_cast<std::size_t>(i)], i);
        SetTag(Cmd_EditSPT[static_cast<std::size_t>(i)], 12112, TagAs::Number);
        lg->addWidget(option, i, 0);
        lg->addWidget(Cmb_Layout[static_cast<std::size_t>(i)], i, 1);
        lg->addWidget(Cmd_EditSPT[static_cast<std::size_t>(i)], i, 2);
        connect(Cmb_Layout[static_cast<std::size_t>(i)], &QComboBox::currentTextChanged, this,
                [this, i](const QString& t) {
                    // currentTextChanged also fires when ShowOptions sets the text, hence the
                    // test.
                    if (!showing_) logic_->ChooseLayoutName(i, t.toStdString());
                });
        connect(Cmd_EditSPT[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { logic_->EditLayout(i); });
    }
    // idClicked comes from the user's clicks and not from setChecked, so the option groups need no
    // test of showing_, unlike the check boxes and combos.
    connect(Opt_SelectedLayout, &QButtonGroup::idClicked, this, [this](int id) { logic_->ChooseSelectedLayout(id); });
    grid->addWidget(layouts, 0, 0, 1, 2);

    QGroupBox* from = Frame("From...", 12114, tab);
    auto* fg = new QGridLayout(from);
    Opt_FromDate = Options("Opt_FromDate",
                           {{0, "Season start"},
                            {1, "Previous week"},
                            {2, "Earliest last reading:"},
                            {3, "Latest last reading:"},
                            {4, "any"}},
                           12127, from, fg);
    // Boxes and labels beside their buttons.
    for (int k = 0; k < 4; ++k) {
        // The tab is the parent for the moment; adding a box or label to a frame's layout below
        // makes it a child of that frame.
        Txt_Date[static_cast<std::size_t>(k)] = Box("Txt_Date", k, tab);
        lbl_Date[static_cast<std::size_t>(k)] = new QLabel(tab);
        lbl_Date[static_cast<std::size_t>(k)]->setObjectName("lbl_Date");
        SetIndex(lbl_Date[static_cast<std::size_t>(k)], k);
        lbl_Date[static_cast<std::size_t>(k)]->setMinimumWidth(90);
        // The filter reports the loss of focus, and textEdited reports typing. textEdited is
        // silent when the program sets the text.
        Txt_Date[static_cast<std::size_t>(k)]->installEventFilter(this);
        connect(Txt_Date[static_cast<std::size_t>(k)], &QLineEdit::textEdited, this,
                [this, k] { logic_->DateChanged(k); });
    }
    // The buttons were added without a position and fill column 0 from the top, one to a row.
    // Column 1 must come after them, or the grid would begin to place buttons there. Box 0 thus
    // stands by "Season start" and box 2 by "any".
    fg->addWidget(Txt_Date[0], 0, 1);
    fg->addWidget(lbl_Date[0], 1, 1);
    fg->addWidget(lbl_Date[1], 2, 1);
    fg->addWidget(lbl_Date[2], 3, 1);
    fg->addWidget(Txt_Date[2], 4, 1);
    connect(Opt_FromDate, &QButtonGroup::idClicked, this, [this](int id) { logic_->ChooseFromDate(id); });
    grid->addWidget(from, 1, 0);

    QGroupBox* to = Frame("To...", 12115, tab);
    auto* tg = new QGridLayout(to);
    Opt_ToDate = Options("Opt_ToDate", {{0, "Next irrigation"}, {1, "Season end"}, {2, "Any"}}, 12132, to, tg);
    // The To frame takes the rest of the same arrays: label 3 by "Next irrigation", box 1 by
    // "Season end" and box 3 by "Any". The number of a box is its kind in the logic's calls.
    tg->addWidget(lbl_Date[3], 0, 1);
    tg->addWidget(Txt_Date[1], 1, 1);
    tg->addWidget(Txt_Date[3], 2, 1);
    connect(Opt_ToDate, &QButtonGroup::idClicked, this, [this](int id) { logic_->ChooseToDate(id); });
    grid->addWidget(to, 1, 1);

    QGroupBox* sort = Frame("Sort by", 12116, tab);
    Opt_SitesSort =
        Options("Opt_SitesSort", {{0, "Name"}, {1, "Latest reading"}, {2, "Schedule date"}, {5, "Site"}}, 12135, sort);
    connect(Opt_SitesSort, &QButtonGroup::idClicked, this, [this](int id) { logic_->ChooseSitesSort(id); });
    grid->addWidget(sort, 2, 0);
    Chk_Confirm = new QCheckBox("Confirm  changes", tab);
    Chk_Confirm->setObjectName("Chk_Confirm");
    SetTag(Chk_Confirm, 12139, TagAs::Number);
    connect(Chk_Confirm, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_) logic_->SetConfirm(on);
    });
    grid->addWidget(Chk_Confirm, 2, 1, Qt::AlignTop);
    return tab;
}

QWidget* frm_ScheduleOptions::ShowTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    Lbl_SelectedLayout[1] = new QLabel(tab);
    Lbl_SelectedLayout[1]->setObjectName("Lbl_SelectedLayout");
    SetIndex(Lbl_SelectedLayout[1], 1);
    grid->addWidget(Lbl_SelectedLayout[1], 0, 0, 1, 2);
    const char* captions[kShowItems] = {
        " Irrigations:", "Date:",          "Full",  "Upper",  "RZ1", "Lower", "Refill", "PWP:",  "DWU",
        "Crop Factor",   "Critical dates", "Rain:", "Today:", "",    "",      "",       "Units", "Today"};
    int row = 1;
    int tag = 12140;
    for (int k = 0; k < kShowItems; ++k) {
        // Items 13 to 15 have no caption and get no check box, so ShowOptions tests the pointer
        // before using it. Their indices stay reserved, which keeps "Units" at 16 and "Today" at
        // 17.
        if (captions[k][0] == '\0') continue;
        auto* show = new QCheckBox(captions[k], tab);
        show->setObjectName("Chk_Show");
        SetIndex(show, k);
        // The tag counts the boxes made, not k: items 0 to 12 have 12140 to 12152, and after the
        // gap items 16 and 17 have 12153 and 12154.
        SetTag(show, tag++, TagAs::Number);
        Chk_Show[static_cast<std::size_t>(k)] = show;
        grid->addWidget(show, row, 0);
        connect(show, &QCheckBox::toggled, this, [this, k](bool on) {
            if (!showing_) logic_->SetShow(k, on);
        });
        // Items 0 to 12 have a label box beside them. ShowOptions uses the same limit without a
        // test for null, so the two must change together.
        if (k <= 12) {
            auto* label = new QCheckBox("label", tab);
            label->setObjectName("Chk_ShowLabel");
            SetIndex(label, k);
            SetTag(label, 12155, TagAs::Number);
            Chk_ShowLabel[static_cast<std::size_t>(k)] = label;
            grid->addWidget(label, row, 1);
            connect(label, &QCheckBox::toggled, this, [this, k](bool on) {
                if (!showing_) logic_->SetShowLabel(k, on);
            });
        }
        // Item 11 is "Rain:", and its button goes in the third column of the same row.
        if (k == 11) {
            Cmd_EditRain = new QPushButton("edit", tab);
            Cmd_EditRain->setObjectName("Cmd_EditRain");
            SetTag(Cmd_EditRain, 12112, TagAs::Number);
            grid->addWidget(Cmd_EditRain, row, 2);
            connect(Cmd_EditRain, &QPushButton::clicked, this, [this] { logic_->EditRain(); });
        }
        ++row;
    }
    return tab;
}

QWidget* frm_ScheduleOptions::ScalesTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    Lbl_SelectedLayout[2] = new QLabel(tab);
    Lbl_SelectedLayout[2]->setObjectName("Lbl_SelectedLayout");
    SetIndex(Lbl_SelectedLayout[2], 2);
    grid->addWidget(Lbl_SelectedLayout[2], 0, 0, 1, 2);
    auto* drip = new QLabel("Drip factor:", tab);
    SetTag(drip, 12125, TagAs::Number);
    Cmb_DripFactor = new QComboBox(tab);
    Cmb_DripFactor->setObjectName("Cmb_DripFactor");
    // The list is filled before the signal is connected. The first item added becomes current, and
    // its handler would otherwise run while there is no logic yet.
    for (const std::string& f : ScheduleOptionsLogic::DripFactors()) Cmb_DripFactor->addItem(ToQt(f));
    drip->setBuddy(Cmb_DripFactor);
    connect(Cmb_DripFactor, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!showing_) logic_->ChooseDripFactor(t.toStdString());
    });
    grid->addWidget(drip, 1, 0);
    grid->addWidget(Cmb_DripFactor, 1, 1);

    QGroupBox* flood = Frame("Flood Irrigation style", 12117, tab);
    Opt_IrrigationBlockStyle =
        Options("Opt_IrrigationBlockStyle", {{1, "RZ1 scale"}, {0, "Full height"}}, 12156, flood);
    connect(Opt_IrrigationBlockStyle, &QButtonGroup::idClicked, this,
            [this](int id) { logic_->ChooseIrrigationBlockStyle(id); });
    grid->addWidget(flood, 2, 0);

    QGroupBox* units = Frame("Irrigation units", 12118, tab);
    auto* ul = new QVBoxLayout(units);
    Opt_IrrigationDisplayUnits = Options("Opt_IrrigationDisplayUnits", {{1, "Volume"}, {0, "Hours"}}, 12158, units, ul);
    Cmb_IrrigationAmountPrecision = new QComboBox(units);
    Cmb_IrrigationAmountPrecision->setObjectName("Cmb_IrrigationAmountPrecision");
    for (const auto& [text, data] : ScheduleOptionsLogic::AmountPrecisions()) {
        // The precision itself is kept as the item's data beside the text. The handler sends the
        // data to the logic, and ShowOptions looks the item up by it, so the texts can change
        // freely.
        Cmb_IrrigationAmountPrecision->addItem(ToQt(text), data);
    }
    Cmb_IrrigationTimePrecision = new QComboBox(units);
    Cmb_IrrigationTimePrecision->setObjectName("Cmb_IrrigationTimePrecision");
    for (const auto& [text, data] : ScheduleOptionsLogic::TimePrecisions()) {
        Cmb_IrrigationTimePrecision->addItem(ToQt(text), data);
    }
    ul->addWidget(Cmb_IrrigationAmountPrecision);
    ul->addWidget(Cmb_IrrigationTimePrecision);
    connect(Opt_IrrigationDisplayUnits, &QButtonGroup::idClicked, this,
            [this](int id) { logic_->ChooseIrrigationDisplayUnits(id); });
    // Connected after both lists are filled, for the same reason as the drip factors above.
    connect(Cmb_IrrigationAmountPrecision, &QComboBox::currentIndexChanged, this, [this] {
        if (!showing_) logic_->ChooseAmountPrecision(Cmb_IrrigationAmountPrecision->currentData().toInt());
    });
    connect(Cmb_IrrigationTimePrecision, &QComboBox::currentIndexChanged, this, [this] {
        if (!showing_) logic_->ChooseTimePrecision(Cmb_IrrigationTimePrecision->currentData().toInt());
    });
    grid->addWidget(units, 2, 1);

    QGroupBox* rain = Frame("Rain Scale", 12119, tab);
    auto* rl = new QVBoxLayout(rain);
    Opt_RainScale = Options("Opt_RainScale", {{0, "Automatic"}, {1, "Separate"}}, 12160, rain, rl);
    // Value box 1 is the rain scale and box 0, made further down, the pump limit.
    Txt_Value[1] = Box("Txt_Value", 1, rain);
    rl->addWidget(Txt_Value[1]);
    connect(Opt_RainScale, &QButtonGroup::idClicked, this, [this](int id) { logic_->ChooseRainScale(id); });
    grid->addWidget(rain, 3, 0);

    QGroupBox* amount = Frame("Amount Scale", 12120, tab);
    Opt_AmountScale = Options("Opt_AmountScale", {{1, "Same"}, {0, "Separate"}}, 12162, amount);
    connect(Opt_AmountScale, &QButtonGroup::idClicked, this, [this](int id) { logic_->ChooseAmountScale(id); });
    grid->addWidget(amount, 3, 1);

    QGroupBox* pumping = Frame("Pumping rate", 12121, tab);
    Opt_PumpingRate = Options("Opt_PumpingRate", {{0, "Per day"}, {1, "Per hour"}, {2, "Per minute"}}, 12164, pumping);
    connect(Opt_PumpingRate, &QButtonGroup::idClicked, this, [this](int id) { logic_->ChoosePumpingRate(id); });
    grid->addWidget(pumping, 4, 0);

    QGroupBox* pump = Frame("Pump rate", 12122, tab);
    auto* pl = new QVBoxLayout(pump);
    Opt_PumpUnits = Options("Opt_PumpUnits", {{0, "per day"}, {1, "per hour"}, {2, "per minute"}}, 12167, pump, pl);
    auto* limit = new QLabel("Pump limit:", pump);
    SetTag(limit, 12126, TagAs::Number);
    Txt_Value[0] = Box("Txt_Value", 0, pump);
    limit->setBuddy(Txt_Value[0]);
    pl->addWidget(limit);
    pl->addWidget(Txt_Value[0]);
    connect(Opt_PumpUnits, &QButtonGroup::idClicked, this, [this](int id) { logic_->ChoosePumpUnits(id); });
    grid->addWidget(pump, 4, 1);
    // Both boxes exist by now, whichever frame made them, so they are connected together.
    for (int k = 0; k < 2; ++k) {
        Txt_Value[static_cast<std::size_t>(k)]->installEventFilter(this);
        connect(Txt_Value[static_cast<std::size_t>(k)], &QLineEdit::textEdited, this,
                [this, k] { logic_->ValueChanged(k); });
    }
    return tab;
}

QWidget* frm_ScheduleOptions::LayoutTab() {
    auto* tab = new QWidget;
    auto* form = new QFormLayout(tab);
    Lbl_SelectedLayout[3] = new QLabel(tab);
    Lbl_SelectedLayout[3]->setObjectName("Lbl_SelectedLayout");
    SetIndex(Lbl_SelectedLayout[3], 3);
    form->addRow(Lbl_SelectedLayout[3]);
    const char* captions[8] = {"",
                               "Record height:",
                               "Page header height:",
                               "Page footer height:",
                               "Column headers height:",
                               "Column width",
                               "Totals height:",
                               "Spare 7:"};
    // Sizes are numbered from 1, and slot 0 of the boxes and captions is left unused. The labels
    // take the tags 12170 to 12176.
    for (int k = 1; k <= 7; ++k) {
        Txt_LayoutSize[static_cast<std::size_t>(k)] = Box("Txt_LayoutSize", k, tab);
        auto* caption = new QLabel(captions[k], tab);
        SetTag(caption, 12169 + k, TagAs::Number);
        caption->setBuddy(Txt_LayoutSize[static_cast<std::size_t>(k)]);
        form->addRow(caption, Txt_LayoutSize[static_cast<std::size_t>(k)]);
        auto i = static_cast<std::size_t>(k);
        sizeControls_[i] = std::make_unique<QtTextControl>(Txt_LayoutSize[i]);
        sizes_[i].Create(*sizeControls_[i], Variant("PAPER"), true);
        Txt_LayoutSize[i]->installEventFilter(this);
        connect(Txt_LayoutSize[i], &QLineEdit::textEdited, this, [this, i, k] {
            if (showing_) return;
            // Typing "1,5" hands a size to the logic after each key, so the preview follows the
            // typing. A lone "-" is left until more is typed.
            if (HasSizeNumber(Txt_LayoutSize[i]->text())) {
                sizes_[i].SetDirty(true);
                TakeSize(k);
            }
            // Shown again in the unit when the box is left.
            sizes_[i].SetDirty(true);
        });
    }
    // logic_ is still empty here; the preview keeps a reference to the pointer and finds the logic
    // at its first painting after the constructor has made it.
    Pic_Layout = new LayoutPreview(logic_, tab);
    form->addRow(Pic_Layout);
    return tab;
}

QWidget* frm_ScheduleOptions::PaddingTab() {
    auto* tab = new QWidget;
    auto* form = new QFormLayout(tab);
    for (int k = 0; k < 2; ++k) {
        Txt_Padding[static_cast<std::size_t>(k)] = Box("Txt_Padding", k, tab);
        // The padding is just displayed: the text comes from ShowOptions and there is no handler
        // to take a change.
        Txt_Padding[static_cast<std::size_t>(k)]->setReadOnly(true);
        auto* caption = new QLabel("Top", tab);
        SetTag(caption, 12179, TagAs::Number);
        form->addRow(caption, Txt_Padding[static_cast<std::size_t>(k)]);
    }
    const char* captions[2] = {"Alternate Colours", "Grid"};
    for (int k = 0; k < 2; ++k) {
        auto* box = new QCheckBox(captions[k], tab);
        box->setObjectName("Chk_Layout");
        SetIndex(box, k);
        SetTag(box, 12177 + k, TagAs::Number);
        Chk_Layout[static_cast<std::size_t>(k)] = box;
        form->addRow(box);
        connect(box, &QCheckBox::toggled, this, [this, k](bool on) {
            // ShowOptions sets both boxes too, and toggled fires for that as it does for a click.
            if (showing_) return;
            if (k == 0) {
                logic_->SetAlternateColours(on);
            } else {
                logic_->SetGrid(on);
            }
        });
    }
    return tab;
}

void frm_ScheduleOptions::Unload() {
    if (unloaded_) return;
    // Set before the logic is called, so a second call, even one made from within QueryUnload,
    // returns at once.
    unloaded_ = true;
    // The answer is ignored: unlike in closeEvent, unloading goes on whatever the logic replies.
    logic_->QueryUnload(true);
    // Pixels times 15, the form the constructor divides back: a left edge of 102 is stored as
    // 1530.
    SaveLocalSetting(keys::ScheduleOptionsWindowLeft, Variant(x() * 15));
    SaveLocalSetting(keys::ScheduleOptionsWindowTop, Variant(y() * 15));
}

void frm_ScheduleOptions::closeEvent(QCloseEvent* event) {
    // The position is saved before the logic is asked, so it is kept even when the close is
    // refused.
    SaveLocalSetting(keys::ScheduleOptionsWindowLeft, Variant(x() * 15));
    SaveLocalSetting(keys::ScheduleOptionsWindowTop, Variant(y() * 15));
    // The logic decides whether the dialog may close and is told whether the whole program is
    // closing. Ignoring the event refuses the close.
    if (logic_->QueryUnload(gb_Closing())) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Escape calls reject(), which in QDialog hides the dialog without a close event. Going through
// close() brings it to closeEvent, so the logic is asked then as well. closeEvent must not call
// the QDialog version, which itself calls reject().
void frm_ScheduleOptions::reject() { close(); }

void frm_ScheduleOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The controls are filled again at each showing, so they match what the logic holds by then.
    ShowOptions();
}

bool frm_ScheduleOptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (int k = 0; k < 4; ++k) {
            if (watched == Txt_Date[static_cast<std::size_t>(k)]) logic_->DateLostFocus(k);
        }
        for (int k = 0; k < 2; ++k) {
            if (watched == Txt_Value[static_cast<std::size_t>(k)]) logic_->ValueLostFocus(k);
        }
        for (std::size_t k = 1; k < sizes_.size(); ++k) {
            // A box that was merely passed through is not dirty and sends nothing, so moving along
            // the boxes with Tab changes no size.
            if (watched != Txt_LayoutSize[k] || !sizes_[k].Dirty()) continue;
            // LostFocus has to come before TakeSize, which reads the value from the same object.
            sizes_[k].LostFocus();
            TakeSize(static_cast<int>(k));
        }
    }
    // The event is not swallowed, so the box still handles the loss of focus itself.
    return QDialog::eventFilter(watched, event);
}

// --- IScheduleOptionsView -----------------------------------------------------------

void frm_ScheduleOptions::TakeSize(int k) {
    // The size is kept as a float in the logic. update() then asks for a repaint, in which the
    // preview fetches the bands anew.
    logic_->SetLayoutSize(k, static_cast<float>(sizes_.at(static_cast<std::size_t>(k)).ValueD()));
    Pic_Layout->update();
}

// Kinds 0 to 3 are the indices of Txt_Date: 0 and 2 stand in the From frame, 1 and 3 in the To
// frame.
ITextControl& frm_ScheduleOptions::DateBox(int kind) { return *dates_.at(static_cast<std::size_t>(kind)); }
// Kind 0 is the pump limit and 1 the separate rain scale.
ITextControl& frm_ScheduleOptions::ValueBox(int kind) { return *values_.at(static_cast<std::size_t>(kind)); }

void frm_ScheduleOptions::ShowOptions() {
    if (!logic_) return;
    // From here to the last line the handlers that test showing_ do nothing. A return added in
    // between would have to clear it, or later choices in the combos and check boxes would be
    // lost.
    showing_ = true;
    const ScheduleOptionsLogic& o = *logic_;
    // The lists offer the layouts as the store names them now: one renamed
    // in the layout editor is offered by its new name.
    for (QComboBox* combo : Cmb_Layout) {
        QStringList names;
        for (const std::string& name : o.layoutNames) names << ToQt(name);
        QStringList offered;
        for (int k = 0; k < combo->count(); ++k) offered << combo->itemText(k);
        // A list that already matches is left as it is. Otherwise it is emptied and filled, which
        // drops the current choice; the loop below sets it again.
        if (offered == names) continue;
        combo->clear();
        combo->addItems(names);
    }
    // This has to follow the refilling, because a combo that cannot be edited takes just a text
    // found in its list and otherwise keeps its current item.
    for (int i = 0; i < 2; ++i) Cmb_Layout[static_cast<std::size_t>(i)]->setCurrentText(ToQt(o.LayoutName(i)));
    Choose(Opt_SelectedLayout, o.SelectedLayout());
    Choose(Opt_FromDate, o.FromDate());
    Choose(Opt_ToDate, o.ToDate());
    Choose(Opt_SitesSort, o.SitesSort());
    Chk_Confirm->setChecked(o.Confirm());
    for (int k = 0; k < kShowItems; ++k) {
        if (QCheckBox* b = Chk_Show[static_cast<std::size_t>(k)]) b->setChecked(o.Show(k));
        if (k <= 12) Chk_ShowLabel[static_cast<std::size_t>(k)]->setChecked(o.ShowLabel(k));
    }
    Cmb_DripFactor->setCurrentText(ToQt(o.DripFactorText()));
    Choose(Opt_IrrigationBlockStyle, o.IrrigationBlockStyle());
    Choose(Opt_IrrigationDisplayUnits, o.IrrigationDisplayUnits());
    for (QAbstractButton* b : Opt_IrrigationDisplayUnits->buttons()) {
        // The id tells which unit the button stands for, 1 for volume and 0 for hours, so each is
        // asked about by its own number.
        b->setEnabled(o.DisplayUnitEnabled(Opt_IrrigationDisplayUnits->id(b)));
    }
    // findData gives -1 for a precision that is not in the list, and the combo then shows no
    // choice.
    Cmb_IrrigationAmountPrecision->setCurrentIndex(Cmb_IrrigationAmountPrecision->findData(o.AmountPrecision()));
    Cmb_IrrigationTimePrecision->setCurrentIndex(Cmb_IrrigationTimePrecision->findData(o.TimePrecision()));
    Choose(Opt_RainScale, o.RainScale());
    Choose(Opt_AmountScale, o.AmountScale());
    Choose(Opt_PumpingRate, o.PumpingRate());
    Choose(Opt_PumpUnits, o.PumpUnits());
    for (int k = 1; k <= 7; ++k) {
        sizes_[static_cast<std::size_t>(k)].SetValue(Variant(static_cast<double>(o.LayoutSize(k))));
    }
    Pic_Layout->update();
    for (int k = 0; k < 2; ++k) Txt_Padding[static_cast<std::size_t>(k)]->setText(ToQt(o.Padding(k)));
    Chk_Layout[0]->setChecked(o.AlternateColours());
    Chk_Layout[1]->setChecked(o.ShowGrid());
    for (int k = 0; k < 4; ++k) lbl_Date[static_cast<std::size_t>(k)]->setText(ToQt(o.LabelDate(k)));
    const QString edited = ToQt(GetLanguageText(kEditedLayoutCaption)) + " " + ToQt(o.LayoutName(o.SelectedLayout()));
    // Labels 1 to 3 belong to the Show, Scales and Layout tabs, so that each names the layout its
    // settings apply to. Index 0 has no label.
    for (int k = 1; k <= 3; ++k) Lbl_SelectedLayout[static_cast<std::size_t>(k)]->setText(edited);
    showing_ = false;
}

void frm_ScheduleOptions::SetStatus(const std::string& text) { lbl_Status->setText(ToQt(text)); }
void frm_ScheduleOptions::EnableSave(bool enabled) { Cmd_Save->setEnabled(enabled); }
void frm_ScheduleOptions::HideDialog() { hide(); }

}  // namespace terva
