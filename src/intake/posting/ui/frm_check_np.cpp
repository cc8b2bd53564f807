/*
 * Builds and runs a modal dialog that shows a post file's header with its warnings and lets two of
 * the values, fields 2 and 4, be corrected. ConfirmHeaderWithDialog makes the dialog, fills it,
 * runs it and copies the two numbers out unless it was cancelled. A row number ties the parts
 * together: caption, value, warning and logic field of a row share one index. Edits in the two
 * boxes go at once to logic_, and ShowField brings logic_ back to the boxes under settingUp_, so
 * the two directions do not feed each other.
 */
#include "intake/posting/ui/frm_check_np.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_text.h"

namespace terva {
namespace {

constexpr int kFormId = 38120;

const char* const kCaptions[] = {"Model:",
                                 "Gauge:",
                                 "Serial number:",
                                 "Units:",
                                 "Standard count:",
                                 "Number of keydata items:",
                                 "Number of readings:",
                                 "Options:"};

// Hands back the widget it was given, so making, naming and tagging fit in one expression and the
// caller keeps the concrete widget type.
template <class W>
W* Indexed(W* widget, const char* name, int index, int tag) {
    widget->setObjectName(QString::fromLatin1(name));
    SetIndex(widget, index);
    SetTag(widget, tag);
    return widget;
}

}  // namespace

frm_CheckNP::frm_CheckNP(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_CheckNP"));
    SetTag(this, kFormId);
    setWindowTitle(QStringLiteral("Neutron Probe Header Line"));
    setModal(true);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        caption_[static_cast<std::size_t>(i)] =
            Indexed(new QLabel(QString::fromLatin1(kCaptions[i]), this), "Label1", i, kFormId + 1 + i);
        grid->addWidget(caption_[static_cast<std::size_t>(i)], i, 0, Qt::AlignTop);
        // Rows 2 and 4 get edit boxes instead of labels, so text_[2] and text_[4] stay null and
        // Text(2) or Text(4) returns null.
        if (i == 2 || i == 4) continue;
        auto* label = Indexed(new QLabel(this), "lbl_text", i, 0);
        SetTag(label, "");
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text_[static_cast<std::size_t>(i)] = label;
        grid->addWidget(label, i, 1);
    }
    serial_ = Indexed(new QLineEdit(this), "txt_text", 2, 0);
    standard_ = Indexed(new QLineEdit(this), "txt_text", 4, 0);
    always2_ = Indexed(new QCheckBox(QStringLiteral("Always change"), this), "chk_Always", 2, kFormId + 9);
    always4_ = Indexed(new QCheckBox(QStringLiteral("Always change"), this), "chk_Always", 4, kFormId + 9);
    grid->addWidget(serial_, 2, 1);
    grid->addWidget(always2_, 2, 2);
    grid->addWidget(standard_, 4, 1);
    grid->addWidget(always4_, 4, 2);
    // Row 1 gets no warning label, so warning_[1] stays null and has to be tested before use.
    // Warning 0 goes above the grid, not beside row 0.
    for (int i : {0, 2, 3, 4}) {
        auto* warning = Indexed(new QLabel(this), "lbl_Warning", i, 0);
        SetTag(warning, "");
        warning->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
        warning_[static_cast<std::size_t>(i)] = warning;
    }
    grid->addWidget(warning_[2], 2, 3);
    grid->addWidget(warning_[3], 3, 3);
    grid->addWidget(warning_[4], 4, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const char* doit[] = {"&Post", "&Cancel", "&Help"};
    for (int i = 0; i < 3; ++i) {
        auto* button = Indexed(new QPushButton(QString::fromLatin1(doit[i]), this), "cmd_doit", i, kFormId + 10 + i);
        doit_[static_cast<std::size_t>(i)] = button;
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, i] { DoIt(i); });
    }
    doit_[0]->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(warning_[0]);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // settingUp_ tells text written by ShowField from text typed by the user. Without the test,
    // filling the box would reach TextChanged as if it were a correction.
    connect(serial_, &QLineEdit::textChanged, this, [this] {
        if (settingUp_) return;
        logic_.field(2).text = serial_->text().toStdString();
        logic_.TextChanged(2);
    });
    connect(standard_, &QLineEdit::textChanged, this, [this] {
        if (settingUp_) return;
        logic_.field(4).text = standard_->text().toStdString();
        logic_.TextChanged(4);
    });
    LoadCaptions(this);
}

// Has to run before the dialog is shown, because the first show draws fields 2 and 4 again from
// logic_.
void frm_CheckNP::Fill(const HeaderCheck& check) {
    const PostHeader& h = check.header;
    text_[0]->setText(QStringLiteral("Hydroprobe 503DR"));
    text_[1]->setText(ToQt(h.gauge));
    text_[3]->setText(ToQt(h.units));
    text_[5]->setText(QString::number(h.numKeys));
    text_[6]->setText(QString::number(h.numDepths));
    std::string options = check.options;
    // A label breaks its lines at a newline, so options held as "A\rB" come out on two lines.
    for (char& c : options) {
        if (c == '\r') c = '\n';
    }
    text_[7]->setText(ToQt(options));
    logic_.field(2).text = std::to_string(h.serialNumber);
    logic_.field(4).text = std::to_string(h.standardCount);
    for (const auto& [index, text] : check.warnings) {
        // Index 1 has no label and is passed over, as is an index outside 0 to 4.
        if (index >= 0 && index < 5 && warning_[static_cast<std::size_t>(index)]) {
            warning_[static_cast<std::size_t>(index)]->setText(ToQt(text));
        }
    }
    ShowField(2);
    ShowField(4);
}

void frm_CheckNP::ShowField(int i) {
    settingUp_ = true;
    const CheckNPLogic::Field& f = logic_.field(i);
    Box(i)->setText(ToQt(f.text));
    Always(i)->setChecked(f.always);
    Always(i)->setVisible(f.always);
    // An empty field warning leaves the label alone, so a text that Fill put there from the header
    // check survives the redraw.
    if (!f.warning.empty()) Warning(i)->setText(ToQt(f.warning));
    settingUp_ = false;
}

void frm_CheckNP::Activate() {
    Guarded("frm_CheckNP:Activate", [&] {
        logic_.LoadAlways(2);
        logic_.LoadAlways(4);
        ShowField(2);
        ShowField(4);
    });
}

void frm_CheckNP::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown. activated_ lets only the first one load
    // the kept values, so later ones do not write over the user's edits.
    if (activated_) return;
    activated_ = true;
    Activate();
}

void frm_CheckNP::DoIt(int index) {
    Guarded("frm_CheckNP:cmd_doit_Click", [&] {
        switch (index) {
            case 0:
                logic_.field(2).always = always2_->isChecked();
                logic_.field(4).always = always4_->isChecked();
                logic_.Post(caption_[2]->text().toStdString(), caption_[4]->text().toStdString());
                // Cleared only after Post returns: an exception from it leaves cancelled_ true and
                // skips accept. The flag also starts true, so closing with Escape or the title bar
                // counts as a cancel.
                cancelled_ = false;
                accept();
                break;
            case 1:
                cancelled_ = true;
                reject();
                break;
            default: ShowHelp("PostReadings"); break;
        }
    });
}

bool ConfirmHeaderWithDialog(QWidget* parent, const HeaderCheck& check, std::int32_t& serialNumber,
                             std::int32_t& standardCount) {
    frm_CheckNP dialog(parent);
    dialog.Fill(check);
    dialog.exec();
    // On a cancel both references keep the values the caller passed in.
    if (dialog.Cancelled()) return false;
    serialNumber = dialog.SerialNumber();
    standardCount = dialog.StandardCount();
    return true;
}

}  // namespace terva
