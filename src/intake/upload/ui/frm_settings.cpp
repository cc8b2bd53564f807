/*
 * Builds the settings dialog in code and keeps its widgets in step with a SettingsDialogLogic. A
 * user's edit goes through Changed(), which copies the widgets into the logic's fields and then
 * calls the logic; the port list, the model buttons and find have calls of their own. The way back
 * is logic_.refresh, which runs ShowLogic() to write the fields into the widgets. Both directions
 * share settingUp_: while ShowLogic() has it set, Changed() returns at once, so showing a value
 * does not count as editing it.
 */
#include "intake/upload/ui/frm_settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/vb/vb_format.h"
#include "intake/upload/communications.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_text.h"

namespace terva {
namespace {

constexpr int kFormId = 14100;

// A framed group of options, ids the options' indices.
QGroupBox* Options(QWidget* parent, const char* frame, int frameTag, const char* name,
                   const std::vector<std::pair<int, const char*>>& options, int firstTag, QButtonGroup*& group,
                   int columns = 1) {
    auto* box = Named(new QGroupBox(QString::fromLatin1(frame), parent), "Frame", frameTag, TagAs::TextOrEmpty);
    auto* grid = new QGridLayout(box);
    group = new QButtonGroup(box);
    // n counts positions while index is the option's id, and the two can differ: the stop bits
    // have ids 1 and 2 but take tags firstTag + 0 and firstTag + 1.
    int n = 0;
    for (const auto& [index, caption] : options) {
        auto* option =
            Element(new QRadioButton(QString::fromLatin1(caption), box), name, index, firstTag + n, TagAs::TextOrEmpty);
        group->addButton(option, index);
        grid->addWidget(option, n / columns, n % columns);
        ++n;
    }
    return box;
}

// Checks the button with this id, or clears the group when there is none, as with -1; checkedId()
// then gives -1 as well.
void Select(QButtonGroup* group, int id) {
    if (QAbstractButton* b = group->button(id)) {
        b->setChecked(true);
        return;
    }
    // Nothing of the group is chosen.
    group->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, so this loop works only while
    // exclusivity is off.
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

}  // namespace

frm_Settings::frm_Settings(Communications& parent, QWidget* owner) : QDialog(owner), logic_(parent) {
    setObjectName(QStringLiteral("frm_Settings"));
    SetTag(this, kFormId);
    setWindowTitle(QStringLiteral("Communication Settings"));
    setModal(true);

    auto* comms = Element(new QGroupBox(QStringLiteral("Communications"), this), "Frame_Options", 1, kFormId + 1,
                          TagAs::TextOrEmpty);
    auto* grid = new QGridLayout(comms);
    ports_ = Named(new QComboBox(comms), "Cmb_Port", 0, TagAs::TextOrEmpty);
    // The port number travels as item data, so readers use that and not the row: row 0 is COM1
    // with data 1.
    for (int p = 1; p <= SettingsDialogLogic::kListedPorts; ++p) ports_->addItem(QStringLiteral("COM%1").arg(p), p);
    auto* portCaption =
        Element(new QLabel(QStringLiteral("&Port"), comms), "Label", 0, kFormId + 2, TagAs::TextOrEmpty);
    portCaption->setBuddy(ports_);
    auto* find = Named(new QPushButton(QStringLiteral("find"), comms), "Cmd_FindPort", kFormId + 3, TagAs::TextOrEmpty);
    // Buttons in a QDialog are auto-default, so with the focus on find, Enter would press it
    // instead of Ok.
    find->setAutoDefault(false);
    bauds_ = Named(new QComboBox(comms), "Cmb_Baud", 0, TagAs::TextOrEmpty);
    // Grouped as the user writes numbers: "1,200" reads as a decimal under a
    // decimal comma.
    for (int b : SettingsDialogLogic::kBauds) bauds_->addItem(ToQt(Format(static_cast<double>(b), "#,##0")), b);
    auto* baudCaption =
        Element(new QLabel(QStringLiteral("&Baud Rate"), comms), "Label", 1, kFormId + 4, TagAs::TextOrEmpty);
    baudCaption->setBuddy(bauds_);
    grid->addWidget(portCaption, 0, 0);
    grid->addWidget(ports_, 0, 1);
    grid->addWidget(find, 0, 2);
    grid->addWidget(baudCaption, 1, 0);
    grid->addWidget(bauds_, 1, 1);
    auto* lineBoxes = new QHBoxLayout;
    // Tags run on without gaps: this frame takes +5, its three options +6 to +8, and Data Bits
    // starts at +9. A further option in one group needs the later tags moved.
    lineBoxes->addWidget(Options(comms, "&Parity", kFormId + 5, "opt_parity", {{0, "None"}, {1, "Odd"}, {2, "Even"}},
                                 kFormId + 6, parity_));
    lineBoxes->addWidget(
        Options(comms, "&Data Bits", kFormId + 9, "opt_data", {{0, "7"}, {1, "8"}}, kFormId + 10, data_));
    lineBoxes->addWidget(
        Options(comms, "&Stop Bits", kFormId + 12, "opt_stop", {{1, "1"}, {2, "2"}}, kFormId + 13, stop_));
    lineBoxes->addWidget(Options(comms, "&Flow Control", kFormId + 15, "opt_handshaking",
                                 {{0, "None"}, {1, "Xon/Xoff"}, {2, "RTS"}, {3, "Xon/RTS"}}, kFormId + 16, flow_));
    grid->addLayout(lineBoxes, 2, 0, 1, 3);
    pause_ = Named(new QLineEdit(comms), "txt_pause", 0, TagAs::TextOrEmpty);
    auto* pauseCaption =
        Element(new QLabel(QStringLiteral("Interline delay:"), comms), "Label", 2, kFormId + 20, TagAs::TextOrEmpty);
    pauseCaption->setBuddy(pause_);
    auto* pauseRow = new QHBoxLayout;
    pauseRow->addWidget(pauseCaption);
    pauseRow->addWidget(pause_);
    pauseRow->addWidget(
        Element(new QLabel(QStringLiteral("milliseconds"), comms), "Label", 3, kFormId + 21, TagAs::TextOrEmpty));
    pauseRow->addStretch(1);
    grid->addLayout(pauseRow, 3, 0, 1, 3);
    pauseProblem_ = Named(new QLabel(comms), "Lbl_PauseProblem", 0, TagAs::TextOrEmpty);
    pauseProblem_->setStyleSheet(QStringLiteral("color: rgb(192,0,0);"));
    grid->addWidget(pauseProblem_, 4, 0, 1, 3);
    settingsText_ = Named(new QLabel(comms), "Lbl_Settings", 0, TagAs::TextOrEmpty);
    grid->addWidget(settingsText_, 5, 0, 1, 3);

    auto* upload = Element(new QGroupBox(QStringLiteral("Upload options"), this), "Frame_Options", 0, kFormId + 22,
                           TagAs::TextOrEmpty);
    auto* uploadLayout = new QVBoxLayout(upload);
    std::vector<std::pair<int, const char*>> models;
    static const char* kModels[] = {
        "Any logger",           "Original (8 cals)", "503DR", "503DR (Model 3)", "503TDR", "CNC",
        "Delta-T ProfileProbe", "Waterman",          "Elite"};
    // A caption's place is its model number, which becomes the button id and so drType; kModels
    // therefore needs an entry for each number below kLoggerModels.
    for (int i = 0; i < kLoggerModels; ++i) models.emplace_back(i, kModels[i]);
    // Nine models take tags +24 to +32 and fill three rows of three; the check boxes go on from
    // +33.
    uploadLayout->addWidget(Options(upload, "Model", kFormId + 23, "opt_DRType", models, kFormId + 24, models_, 3));
    // The order is fixed: Changed() and ShowLogic() address checks_ by position, 0 to 3.
    const std::pair<const char*, const char*> checks[] = {{"chk_CRCCheck", "Use error checking with PRINT CD mode"},
                                                          {"chk_printaswell", "Output to printer as well"},
                                                          {"Chk_StripLineNumbers", "Strip line numbers"},
                                                          {"Chk_ReformatDate", "Reformat date and time"}};
    for (int i = 0; i < 4; ++i) {
        checks_[static_cast<std::size_t>(i)] = Named(new QCheckBox(QString::fromLatin1(checks[i].second), upload),
                                                     checks[i].first, kFormId + 33 + i, TagAs::TextOrEmpty);
        uploadLayout->addWidget(checks_[static_cast<std::size_t>(i)]);
        connect(checks_[static_cast<std::size_t>(i)], &QCheckBox::toggled, this, [this] { Changed(); });
    }

    status_ = Named(new QLabel(this), "Lbl_Status", 0, TagAs::TextOrEmpty);
    auto* ok = Named(new QPushButton(QStringLiteral("&Ok"), this), "cmd_ok", kFormId + 37, TagAs::TextOrEmpty);
    auto* cancel =
        Named(new QPushButton(QStringLiteral("&Cancel"), this), "cmd_cancel", kFormId + 38, TagAs::TextOrEmpty);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    auto* frames = new QHBoxLayout;
    frames->addWidget(comms);
    frames->addWidget(upload);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    // Ties the window to its size hint, so it can grow when the delay's note gets text, and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // idClicked comes from clicks, not from setChecked(), so Select() does not set it off.
    for (QButtonGroup* group : {parity_, data_, stop_, flow_})
        connect(group, &QButtonGroup::idClicked, this, [this] { Changed(); });
    // A model has settings of its own, so this bypasses Changed(), which would pass on the other
    // widgets' values, still the previous model's, together with the new id.
    connect(models_, &QButtonGroup::idClicked, this, [this](int id) {
        if (settingUp_) return;
        logic_.ModelChosen(id);
    });
    connect(bauds_, &QComboBox::activated, this, [this] { Changed(); });
    connect(pause_, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(ports_, &QComboBox::activated, this, [this](int row) {
        if (settingUp_) return;
        logic_.PortChosen(ports_->itemData(row).toInt());
    });
    connect(find, &QPushButton::clicked, this, [this] { logic_.FindPort(); });
    connect(ok, &QPushButton::clicked, this, [this] {
        logic_.Ok();
        // A delay that is no whole number was not stored: the dialog stays,
        // its note showing, rather than closing on a value dropped unsaid.
        if (!logic_.pauseProblem.empty()) {
            // With a problem standing, ShowLogic() leaves the typed text alone, so selectAll()
            // marks the very entry to correct.
            ShowLogic();
            pause_->setFocus();
            pause_->selectAll();
            return;
        }
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The constructor does not call ShowLogic() itself, so the hook must be in place before
    // Load(), and the widgets it fills must exist by then.
    logic_.refresh = [this] { ShowLogic(); };
    LoadCaptions(this);
    logic_.Load();
}

void frm_Settings::Changed() {
    if (settingUp_) return;
    // Without a current row the data would convert to 0, so no choice is passed as -1, the value
    // checkedId() gives for a group with nothing checked.
    logic_.baud = bauds_->currentIndex() >= 0 ? bauds_->currentData().toInt() : -1;
    logic_.parity = parity_->checkedId();
    logic_.dataBits = data_->checkedId();
    logic_.stopBits = stop_->checkedId();
    logic_.handshaking = flow_->checkedId();
    logic_.drType = models_->checkedId();
    logic_.pauseText = pause_->text().toStdString();
    logic_.crcCheck = checks_[0]->isChecked();
    logic_.printAsWell = checks_[1]->isChecked();
    logic_.stripLineNumber = checks_[2]->isChecked();
    logic_.reformatDate = checks_[3]->isChecked();
    logic_.Changed();
}

void frm_Settings::ShowLogic() {
    // setChecked() and setText() emit at once. Unguarded, a change to checks_[0] would run
    // Changed() while checks_[1] still showed its old state, overwriting logic_.printAsWell before
    // it was shown.
    settingUp_ = true;
    // findData() gives -1 for a port outside the list, which leaves the box without a choice.
    ports_->setCurrentIndex(ports_->findData(logic_.listPort));
    bauds_->setCurrentIndex(bauds_->findData(logic_.baud));
    Select(parity_, logic_.parity);
    Select(data_, logic_.dataBits);
    Select(stop_, logic_.stopBits);
    Select(flow_, logic_.handshaking);
    Select(models_, logic_.drType);
    // Rewriting equal text would throw the cursor to the end while the user types, and a rejected
    // entry has to stay visible for correction.
    if (pause_->text().toStdString() != logic_.pauseText && logic_.pauseProblem.empty())
        pause_->setText(ToQt(logic_.pauseText));
    checks_[0]->setChecked(logic_.crcCheck);
    checks_[1]->setChecked(logic_.printAsWell);
    checks_[2]->setChecked(logic_.stripLineNumber);
    checks_[3]->setChecked(logic_.reformatDate);
    settingsText_->setText(ToQt(logic_.settingsText));
    status_->setText(ToQt(logic_.status));
    pauseProblem_->setText(ToQt(logic_.pauseProblem));
    settingUp_ = false;
}

}  // namespace terva
