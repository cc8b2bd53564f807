/*
 * Builds the modal dialog for the automatic colours and leaves the decisions to logic_, which is
 * handed the colour boxes through labels_ with each click. The constructor fills labels_ and sets
 * the hide and unload callbacks before logic_.Load runs. Hiding keeps the window for its next
 * opening, while unloading deletes it; Loaded() remembers it in between without owning it.
 */
#include "draw/ui/frm_auto_colours.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_text_control.h"

namespace terva {

namespace {

// The window's language block.
constexpr int kFormTag = 27100;
constexpr int kDoitTags[4] = {27102, 27101, 27103, 27104};
constexpr int kGetColorTag = 27105;
constexpr int kNoteTag = 27106;
constexpr int kFirstRowTag = 27107;

// A colour box whose number stays readable on its own colour.
class ColourBox : public QtTextControl {
public:
    explicit ColourBox(QLabel* label) : QtTextControl(label), label_(label) {}
    void SetBackColor(std::int32_t colour) override {
        QtTextControl::SetBackColor(colour);
        if (!label_) return;
        // Red sits in the low byte. The weights add up to 1000, so the limit of 128000 is a
        // brightness of 128: pure red gives 255 * 299 = 76245 and gets white text, yellow gives
        // 225930 and gets black.
        const int red = colour & 0xFF;
        const int green = (colour >> 8) & 0xFF;
        const int blue = (colour >> 16) & 0xFF;
        QPalette palette = label_->palette();
        const bool dark = red * 299 + green * 587 + blue * 114 < 128000;
        palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
        label_->setPalette(palette);
    }

private:
    QPointer<QLabel> label_;
};

QPointer<Frm_AutoColours>& Loaded() {
    static QPointer<Frm_AutoColours> window;
    return window;
}

}  // namespace

Frm_AutoColours::Frm_AutoColours(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_AutoColours"));
    SetTag(this, kFormTag);
    setWindowTitle(QStringLiteral("AutoColours"));

    auto* rows = new QGridLayout;
    for (int i = 1; i <= kAutoColourCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        Label1[at] = new QLabel(QStringLiteral("Colour %1").arg(i), this);
        Element(Label1[at], "Label1", i, kFirstRowTag + i - 1);
        lbl_Colour[at] = new QLabel(this);
        Element(lbl_Colour[at], "lbl_Colour", i);
        lbl_Colour[at]->setFrameShape(QFrame::Box);
        lbl_Colour[at]->setMinimumWidth(110);
        cmd_GetColor[at] = new QPushButton(QStringLiteral("..."), this);
        Element(cmd_GetColor[at], "cmd_GetColor", i, kGetColorTag);
        cmd_GetColor[at]->setFixedWidth(32);
        rows->addWidget(Label1[at], i - 1, 0);
        rows->addWidget(lbl_Colour[at], i - 1, 1);
        rows->addWidget(cmd_GetColor[at], i - 1, 2);
        // boxes_ owns the wrapper and labels_ holds only its bare pointer, so a box must stay in
        // boxes_ for as long as the logic may use it.
        boxes_.push_back(std::make_unique<ColourBox>(lbl_Colour[at]));
        labels_[at] = boxes_.back().get();
        connect(cmd_GetColor[at], &QPushButton::clicked, this, [this, i] { logic_.Cmd_GetColor_Click(i, labels_); });
    }
    Lbl_ToolTipText =
        new QLabel(QStringLiteral("Colours are used for different dates when plotting depth graphs"), this);
    Named(Lbl_ToolTipText, "Lbl_ToolTipText", kNoteTag);
    Lbl_ToolTipText->setWordWrap(true);

    const char* const captions[4] = {"&Cancel", "&Ok", "&Help", "Defaults"};
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // "&Ok" stands first in the row, but the index passed on is the button's number, not its
    // place: 1 is "&Ok" for cmd_Doit, kDoitTags and Cmd_Doit_Click alike.
    for (int index : {1, 0, 2, 3}) {
        auto* button = new QPushButton(QString::fromLatin1(captions[index]), this);
        Element(button, "cmd_Doit", index, kDoitTags[index]);
        cmd_Doit[static_cast<std::size_t>(index)] = button;
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, index] { logic_.Cmd_Doit_Click(index, labels_); });
    }
    cmd_Doit[1]->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(Lbl_ToolTipText);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    logic_.hide = [this] { done(QDialog::Accepted); };
    // deleteLater waits for the event loop, because this can run inside a click handler while
    // exec() of this same window is still on the stack.
    logic_.unload = [this] {
        done(QDialog::Rejected);
        deleteLater();
    };
    LoadCaptions(this);
    logic_.Load(labels_);
    Loaded() = this;
}

Frm_AutoColours::~Frm_AutoColours() = default;

// QDialog::reject is not called here: closing is left to the logic's unload callback, whose done
// does not come back to this method.
void Frm_AutoColours::reject() { logic_.Cmd_Doit_Click(0, labels_); }

Frm_AutoColours* FindAutoColoursWindow() { return Loaded().data(); }

void ShowAutoColoursWindow(QWidget* parent) {
    Frm_AutoColours* window = FindAutoColoursWindow();
    if (!window) window = new Frm_AutoColours(parent);
    window->exec();
}

}  // namespace terva
