#include "windows/readings/ui/frm_readings_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "base/vb/vb_format.h"
#include "base/vb/vb_date.h"
#include "runtime/system/monitors.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/controls/choosers.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text_control.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

int PxX(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int PxY(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }

constexpr int kStripTop = 1695;
constexpr int kStripHeight = 2295;
constexpr int kRowTops[11] = {0, 0, 0, 0, 0, 0, 0, 3015, 3615, 0, 1800};
// Captions of the colour strips, by index.
constexpr const char* kTitles[10] = {"Title",     "Full",  "Refill",    "Estimate", "Rain",
                                     "Irrigation", "Probe", "RootZone1", "Sections:", "PWP"};

template <class W>
W* Named(W* w, const char* name, int tag, int index = -1) {
    w->setObjectName(QString::fromLatin1(name));
    if (tag) w->setProperty("Tag", QString::number(tag));
    if (index >= 0) w->setProperty("Index", index);
    return w;
}

}  // namespace

frm_ReadingsOptions::frm_ReadingsOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_ReadingsOptions"));
    setProperty("Tag", QStringLiteral("26500"));
    setWindowTitle(QStringLiteral("Readings Options"));
    setFixedSize(PxX(7500), PxY(5400));
    for (int i = 0; i <= 10; ++i) {
        auto* strip = Named(new QLabel(this), "lbl_Colour", 0, i);
        strip->setAutoFillBackground(true);
        if (i != 8) strip->setFrameShape(QFrame::Box);
        lbl_Colour[static_cast<std::size_t>(i)] = strip;
    }
    for (int i = 0; i < 10; ++i) {
        const bool row = i == 7 || i == 8;
        Lbl_Title[static_cast<std::size_t>(i)] =
            Named(new QLabel(QString::fromLatin1(kTitles[i]), this), row ? "Label1" : "Lbl_Title", 26510 + i,
                  row ? (i == 7 ? 10 : 2) : i);
        auto* button = Named(new QPushButton(QStringLiteral("..."), this), "cmd_GetColor", 26520, i);
        button->setFixedSize(PxX(300), PxY(285));
        connect(button, &QPushButton::clicked, this, [this, i] {
            QLabel* strip = lbl_Colour[static_cast<std::size_t>(i)];
            QtTextControl control(strip);
            if (ChooseColourIntoControl(control)) SetColour(i, strip->text().toInt());
        });
        cmd_GetColor[static_cast<std::size_t>(i)] = button;
    }
    auto* widths = Named(new QLabel(QStringLiteral("Column widths"), this), "Label1", 26530, 3);
    widths->move(PxX(120), PxY(120));
    auto* heights = Named(new QLabel(QStringLiteral("Row heights"), this), "Label1", 26531, 4);
    heights->move(PxX(120), PxY(900));
    const char* boxCaptions[2][3] = {{"", "Headings:", "Data:"}, {"", "Dates:", "Data:"}};
    for (int i = 1; i <= 2; ++i) {
        auto* w = Named(new QLineEdit(this), "Txt_ColumnWidth", 0, i);
        auto* h = Named(new QLineEdit(this), "Txt_RowHeight", 0, i);
        auto* wl = Named(new QLabel(QString::fromLatin1(boxCaptions[0][i]), this), "Label1", 26531 + i, 4 + i);
        auto* hl = Named(new QLabel(QString::fromLatin1(boxCaptions[1][i]), this), "Label1", 26533 + i, 6 + i);
        wl->setBuddy(w);
        hl->setBuddy(h);
        const int x = PxX(i == 1 ? 1185 : 2400);
        wl->move(x, PxY(420));
        w->setGeometry(x + PxX(900), PxY(390), PxX(600), PxY(300));
        hl->move(PxX(120) + (i - 1) * PxX(1800), PxY(1200));
        h->setGeometry(PxX(1000) + (i - 1) * PxX(1800), PxY(1170), PxX(600), PxY(300));
        Txt_ColumnWidth[static_cast<std::size_t>(i)] = w;
        Txt_RowHeight[static_cast<std::size_t>(i)] = h;
        connect(w, &QLineEdit::textChanged, this, [this] { SetColumnSizes(); });
        connect(h, &QLineEdit::textChanged, this, [this] { SetColumnSizes(); });
    }
    chk_ShowPWP = Named(new QCheckBox(QStringLiteral("Show Permanent Wilting Point"), this), "chk_ShowPWP", 26540);
    chk_ShowPWP->move(PxX(3900), PxY(1200));
    connect(chk_ShowPWP, &QCheckBox::toggled, this, [this] { SetColumnSizes(); });
    auto* formatLabel = Named(new QLabel(QStringLiteral("Format for date:"), this), "Label1", 26541, 9);
    formatLabel->move(PxX(120), PxY(4380));
    Cmb_ReadingsDateFormat = Named(new QComboBox(this), "Cmb_ReadingsDateFormat", 0);
    Cmb_ReadingsDateFormat->setEditable(true);
    Cmb_ReadingsDateFormat->setGeometry(PxX(1500), PxY(4340), PxX(2000), PxY(315));
    formatLabel->setBuddy(Cmb_ReadingsDateFormat);
    lbl_ReadingsDateFormat = Named(new QLabel(this), "lbl_ReadingsDateFormat", 0);
    lbl_ReadingsDateFormat->setAutoFillBackground(true);
    lbl_ReadingsDateFormat->move(PxX(3700), PxY(4340));
    connect(Cmb_ReadingsDateFormat, &QComboBox::currentTextChanged, this, [this] { ShowDateSample(); });
    const char* buttons[4] = {"&Cancel", "&Save", "&Help", "&Set Defaults"};
    const int tags[4] = {26544, 26542, 26545, 26543};
    for (int i = 0; i < 4; ++i) {
        auto* b = Named(new QPushButton(QString::fromLatin1(buttons[i]), this), "cmd_doit", tags[i], i);
        b->setGeometry(PxX(1185 + i * 1500), PxY(4850), PxX(1350), PxY(375));
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_Doit_Click(i); });
        cmd_doit[static_cast<std::size_t>(i)] = b;
    }
    cmd_doit[1]->setDefault(true);
    LoadCaptions(this);
    QtComboBox formats(Cmb_ReadingsDateFormat);
    FormatDateLoadCombo(formats);
    Show(LoadReadingsOptions());
}

void frm_ReadingsOptions::SetColour(int index, std::int32_t colour) {
    QLabel* strip = lbl_Colour[static_cast<std::size_t>(index)];
    strip->setText(QString::number(colour));
    QPalette p = strip->palette();
    p.setColor(QPalette::Window, ToQColor(static_cast<std::uint32_t>(colour)));
    p.setColor(QPalette::WindowText, ToQColor(static_cast<std::uint32_t>(colour)));
    strip->setPalette(p);
    strip->setToolTip(QString::fromStdString(ReadingsColourTip(colour)));
}

void frm_ReadingsOptions::Show(const ReadingsOptionsValues& v) {
    for (int i = 0; i < 10; ++i) SetColour(i, v.colours[static_cast<std::size_t>(i)]);
    for (int i = 1; i <= 2; ++i) {
        Txt_RowHeight[static_cast<std::size_t>(i)]->setText(QString::fromStdString(v.rowHeight[static_cast<std::size_t>(i)]));
        Txt_ColumnWidth[static_cast<std::size_t>(i)]->setText(
            QString::fromStdString(v.columnWidth[static_cast<std::size_t>(i)]));
    }
    chk_ShowPWP->setChecked(v.showPWP);
    Cmb_ReadingsDateFormat->setCurrentText(QString::fromStdString(v.dateFormat));
    SetColumnSizes();
}

ReadingsOptionsValues frm_ReadingsOptions::Values() const {
    ReadingsOptionsValues v;
    for (int i = 0; i < 10; ++i)
        v.colours[static_cast<std::size_t>(i)] = lbl_Colour[static_cast<std::size_t>(i)]->text().toInt();
    for (int i = 1; i <= 2; ++i) {
        v.rowHeight[static_cast<std::size_t>(i)] = Txt_RowHeight[static_cast<std::size_t>(i)]->text().toStdString();
        v.columnWidth[static_cast<std::size_t>(i)] = Txt_ColumnWidth[static_cast<std::size_t>(i)]->text().toStdString();
    }
    v.showPWP = chk_ShowPWP->isChecked();
    v.dateFormat = Cmb_ReadingsDateFormat->currentText().toStdString();
    return v;
}

void frm_ReadingsOptions::SetColumnSizes() {
    if (!chk_ShowPWP || !Txt_RowHeight[2] || !Txt_ColumnWidth[2]) return;
    const ReadingsOptionsValues v = Values();
    const ReadingsMockUp m = LayoutReadingsMockUp(v.columnWidth[1], v.columnWidth[2], v.rowHeight[1], v.rowHeight[2],
                                                  v.showPWP, TwipsPerPixelX());
    for (int i = 0; i <= 10; ++i) {
        const MockUpStrip& s = m.strip[static_cast<std::size_t>(i)];
        const bool row = i == 7 || i == 8 || i == 10;
        const int top = row ? kRowTops[i] : kStripTop;
        lbl_Colour[static_cast<std::size_t>(i)]->setGeometry(PxX(s.left), PxY(top), PxX(s.width), PxY(s.height));
        lbl_Colour[static_cast<std::size_t>(i)]->setVisible(s.visible);
        if (i == 10) continue;
        QLabel* title = Lbl_Title[static_cast<std::size_t>(i)];
        QPushButton* button = cmd_GetColor[static_cast<std::size_t>(i)];
        if (row) {
            title->move(PxX(120), PxY(top));
            button->move(PxX(s.left + s.width + 60), PxY(top - 60));
        } else {
            title->move(PxX(s.left), PxY(kStripTop - 260));
            button->move(PxX(s.left), PxY(kStripTop + kStripHeight + 60));
        }
        title->setVisible(s.visible);
        button->setVisible(s.visible);
    }
    lbl_Colour[7]->raise();
    lbl_Colour[8]->raise();
    lbl_Colour[10]->raise();
    lbl_ReadingsDateFormat->resize(m.sampleWidth > 0 ? PxX(m.sampleWidth) : 0, m.sampleHeight > 0 ? PxY(m.sampleHeight) : 0);
    QPalette p = lbl_ReadingsDateFormat->palette();
    p.setColor(QPalette::Window, ToQColor(static_cast<std::uint32_t>(lbl_Colour[6]->text().toInt())));
    lbl_ReadingsDateFormat->setPalette(p);
}

void frm_ReadingsOptions::ShowDateSample() {
    try {
        const std::string text = FormatDateTime(Now(), Cmb_ReadingsDateFormat->currentText().toStdString());
        lbl_ReadingsDateFormat->setText(QString::fromStdString(text));
    } catch (...) {
        // A format that does not format leaves the sample as it was.
    }
}

void frm_ReadingsOptions::Cmd_Doit_Click(int index) {
    switch (index) {
        case 0: reject(); break;
        case 1:
            SaveReadingsOptions(Values());
            accept();
            break;
        case 2: ShowHelp("READINGS"); break;
        case 3:
            if (AskYesNo("Revert to defaults")) Show(ReadingsOptionsDefaults(Values()));
            break;
        default: break;
    }
}

bool ShowReadingsOptions(QWidget* parent) {
    frm_ReadingsOptions dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace terva
