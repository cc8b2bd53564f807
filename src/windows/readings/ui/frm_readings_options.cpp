/*
 * Builds and runs the modal dialog that edits how the readings grid looks, with a mock-up of the
 * grid made of coloured labels. The controls themselves hold the state: Show writes a set of
 * values into them, Values reads them back, and a colour is kept as the decimal text of its strip.
 * Editing a size box or the PWP box runs SetColumnSizes, which lays the mock-up out again from
 * Values. The constructor creates the controls, loads their captions, measures them in
 * PlaceCaptions and only then calls Show, because the layout adds the offsets that PlaceCaptions
 * works out.
 */
#include "windows/readings/ui/frm_readings_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "runtime/controls/choosers.h"
#include "runtime/language/language.h"
#include "runtime/system/monitors.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// Turns designed places in twips into whole pixels, rounding to the nearest; at 15 twips a pixel,
// 7500 twips become 500 pixels. Across and down have their own scale.
int PxX(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int PxY(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }

constexpr int kStripTop = 1695;
constexpr int kStripHeight = 2295;
// Tops in twips of the strips that lie across as rows. Only entries 7, 8 and 10 are read; the
// other strips all start at kStripTop.
constexpr int kRowTops[11] = {0, 0, 0, 0, 0, 0, 0, 3015, 3615, 0, 1800};
// Captions of the colour strips, by index.
constexpr const char* kTitles[10] = {"Title",      "Full",  "Refill",    "Estimate",  "Rain",
                                     "Irrigation", "Probe", "RootZone1", "Sections:", "PWP"};

constexpr std::int32_t kRevertQuestion = 26546;

}  // namespace

frm_ReadingsOptions::frm_ReadingsOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_ReadingsOptions"));
    SetTag(this, "26500");
    setWindowTitle(QStringLiteral("Readings Options"));
    setFixedSize(PxX(7500), PxY(5400));
    // Eleven strips but ten titles and colour buttons: strip 10 has neither, and SetColour is
    // never called for it.
    for (int i = 0; i <= 10; ++i) {
        auto* strip = Element(new QLabel(this), "lbl_Colour", i);
        strip->setAutoFillBackground(true);
        if (i != 8) strip->setFrameShape(QFrame::Box);
        lbl_Colour[static_cast<std::size_t>(i)] = strip;
    }
    // Titles 7 and 8 are named Label1, with indexes 10 and 2, while the rest are Lbl_Title with
    // their own index. The array still holds all ten by strip number, so the layout code needs no
    // such exception.
    for (int i = 0; i < 10; ++i) {
        const bool row = i == 7 || i == 8;
        Lbl_Title[static_cast<std::size_t>(i)] =
            Element(new QLabel(QString::fromLatin1(kTitles[i]), this), row ? "Label1" : "Lbl_Title",
                    row ? (i == 7 ? 10 : 2) : i, 26510 + i);
        auto* button = Element(new QPushButton(QStringLiteral("..."), this), "cmd_GetColor", i, 26520);
        button->setFixedSize(PxX(300), PxY(285));
        // The index is captured by value because the loop variable is gone when the click comes.
        // The chooser works on the strip's text through the adapter, and SetColour then reads the
        // number back to paint the strip and renew its tooltip.
        connect(button, &QPushButton::clicked, this, [this, i] {
            QLabel* strip = lbl_Colour[static_cast<std::size_t>(i)];
            QtTextControl control(strip);
            if (ChooseColourIntoControl(control)) SetColour(i, strip->text().toInt());
        });
        cmd_GetColor[static_cast<std::size_t>(i)] = button;
    }
    auto* widths = Element(new QLabel(QStringLiteral("Column widths"), this), "Label1", 3, 26530);
    widths->move(PxX(120), PxY(120));
    auto* heights = Element(new QLabel(QStringLiteral("Row heights"), this), "Label1", 4, 26531);
    heights->move(PxX(120), PxY(900));
    // The size boxes count from 1, so slot 0 of the captions is blank and slot 0 of the widget
    // arrays stays null.
    const char* boxCaptions[2][3] = {{"", "Headings:", "Data:"}, {"", "Dates:", "Data:"}};
    for (int i = 1; i <= 2; ++i) {
        auto* w = Element(new QLineEdit(this), "Txt_ColumnWidth", i);
        auto* h = Element(new QLineEdit(this), "Txt_RowHeight", i);
        // For i = 1 and 2 the width captions get Label1 indexes 5 and 6 with IDs 26532 and 26533,
        // and the height captions 7 and 8 with 26534 and 26535.
        auto* wl = Element(new QLabel(QString::fromLatin1(boxCaptions[0][i]), this), "Label1", 4 + i, 26531 + i);
        auto* hl = Element(new QLabel(QString::fromLatin1(boxCaptions[1][i]), this), "Label1", 6 + i, 26533 + i);
        wl->setBuddy(w);
        hl->setBuddy(h);
        widthCaption_[static_cast<std::size_t>(i)] = wl;
        heightCaption_[static_cast<std::size_t>(i)] = hl;
        Txt_ColumnWidth[static_cast<std::size_t>(i)] = w;
        Txt_RowHeight[static_cast<std::size_t>(i)] = h;
        // textChanged also fires when the program sets the text, so Show reaches SetColumnSizes
        // through these connections too.
        connect(w, &QLineEdit::textChanged, this, [this] { SetColumnSizes(); });
        connect(h, &QLineEdit::textChanged, this, [this] { SetColumnSizes(); });
    }
    chk_ShowPWP = Named(new QCheckBox(QStringLiteral("Show Permanent Wilting Point"), this), "chk_ShowPWP", 26540);
    connect(chk_ShowPWP, &QCheckBox::toggled, this, [this] { SetColumnSizes(); });
    formatCaption_ = Element(new QLabel(QStringLiteral("Format for date:"), this), "Label1", 9, 26541);
    Cmb_ReadingsDateFormat = Named(new QComboBox(this), "Cmb_ReadingsDateFormat");
    Cmb_ReadingsDateFormat->setEditable(true);
    formatCaption_->setBuddy(Cmb_ReadingsDateFormat);
    lbl_ReadingsDateFormat = Named(new QLabel(this), "lbl_ReadingsDateFormat");
    lbl_ReadingsDateFormat->setAutoFillBackground(true);
    // This signal covers both a format picked from the list and one typed in, so the sample
    // follows each keystroke.
    connect(Cmb_ReadingsDateFormat, &QComboBox::currentTextChanged, this, [this] { ShowDateSample(); });
    // The place in this array is the index that Cmd_Doit_Click switches on: 0 cancels, 1 saves, 2
    // helps, 3 sets defaults. The IDs run in another order, so both arrays must be changed
    // together.
    const char* buttons[4] = {"&Cancel", "&Save", "&Help", "&Set Defaults"};
    const int tags[4] = {26544, 26542, 26545, 26543};
    for (int i = 0; i < 4; ++i) {
        auto* b = Element(new QPushButton(QString::fromLatin1(buttons[i]), this), "cmd_doit", i, tags[i]);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_Doit_Click(i); });
        cmd_doit[static_cast<std::size_t>(i)] = b;
    }
    cmd_doit[1]->setDefault(true);
    LoadCaptions(this);
    PlaceCaptions();
    // The list is filled before Show sets the saved format, because filling an empty combo box can
    // select its first entry and would replace that text.
    QtComboBox formats(Cmb_ReadingsDateFormat);
    FormatDateLoadCombo(formats);
    Show(LoadReadingsOptions());
    // Wide enough for every caption and button as they stand now.
    int right = minimumRight_;
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden tells whether a child was hidden itself; isVisible would be false for every
        // child here, as the dialog is not on screen yet. The 1 is added because QRect::right() is
        // left + width - 1.
        if (!w->isHidden() && w->objectName() != "lbl_Colour")
            right = std::max(right, w->geometry().right() + 1 + PxX(120));
    }
    setFixedSize(right, buttonsBottom_ + PxY(175));
}

// Places everything but the strips with their titles and colour buttons, and leaves four results
// behind: sampleDx_ and sampleDy_ for SetColumnSizes, buttonsBottom_ and minimumRight_ for the
// final size of the dialog.
void frm_ReadingsOptions::PlaceCaptions() {
    // The designed places suit the older product's narrower font: a box
    // moves right of its caption, and a caption right of the box before it,
    // when the font needs it.
    constexpr int kAfterCaption = 4;
    constexpr int kApart = 10;
    const auto width = [](QWidget* w) { return w->sizeHint().width(); };
    // Lays one line of widgets from left to right, each at its designed place or just after the
    // one before, whichever is further right. At 15 twips a pixel, a caption at 79 that is 70 wide
    // ends at 149, so a box designed at 139 moves to 153.
    const auto row = [&](std::initializer_list<std::pair<QWidget*, int>> items, int captionTop, int boxTop) {
        int right = 0;
        for (const auto& [w, designed] : items) {
            const bool caption = qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w);
            const int x = std::max(designed, right + (caption ? kApart : kAfterCaption));
            w->move(x, caption ? captionTop : boxTop);
            // Captions are sized before their width is read for the next item. Boxes keep the size
            // they have, so they must be resized before they are passed in.
            if (caption) w->resize(w->sizeHint());
            right = x + w->width();
        }
    };
    for (int i = 1; i <= 2; ++i) {
        Txt_ColumnWidth[static_cast<std::size_t>(i)]->resize(PxX(600), PxY(300));
        Txt_RowHeight[static_cast<std::size_t>(i)]->resize(PxX(600), PxY(300));
    }
    row({{widthCaption_[1], PxX(1185)},
         {Txt_ColumnWidth[1], PxX(2085)},
         {widthCaption_[2], PxX(2400)},
         {Txt_ColumnWidth[2], PxX(3300)}},
        PxY(420), PxY(390));
    row({{heightCaption_[1], PxX(120)},
         {Txt_RowHeight[1], PxX(1000)},
         {heightCaption_[2], PxX(1920)},
         {Txt_RowHeight[2], PxX(2800)},
         {chk_ShowPWP, PxX(3900)}},
        PxY(1200), PxY(1170));
    int boxesBottom = 0;
    for (QWidget* w : {static_cast<QWidget*>(heightCaption_[1]), static_cast<QWidget*>(heightCaption_[2]),
                       static_cast<QWidget*>(Txt_RowHeight[1]), static_cast<QWidget*>(Txt_RowHeight[2]),
                       static_cast<QWidget*>(chk_ShowPWP)})
        boxesBottom = std::max(boxesBottom, w->geometry().bottom() + 1);

    // The strips move right of their row captions and down below the boxes.
    int captions = 0;
    // The two row captions stand at the left margin, and the strips must begin clear of them. If
    // the wider one ends at pixel 90 and the designed start is 79, sampleDx_ becomes 90 + 10 - 79
    // = 21; with enough room it stays 0.
    for (int i : {7, 8}) captions = std::max(captions, PxX(120) + width(Lbl_Title[static_cast<std::size_t>(i)]));
    sampleDx_ = std::max(0, captions + kApart - PxX(1185));
    // The tallest title decides how far the whole sample moves down. With the boxes ending at 100,
    // a title 15 high and strips designed at 113, sampleDy_ is 100 + 4 + 15 + 1 - 113 = 7.
    int titleHeight = 0;
    for (QLabel* title : Lbl_Title) titleHeight = std::max(titleHeight, title->sizeHint().height());
    // The titles stand right above their strips.
    sampleDy_ = std::max(0, boxesBottom + kAfterCaption + titleHeight + 1 - PxY(kStripTop));

    const int formatTop = PxY(4340) + sampleDy_;
    Cmb_ReadingsDateFormat->resize(PxX(2000), PxY(315));
    row({{formatCaption_, PxX(120)}, {Cmb_ReadingsDateFormat, PxX(1500)}, {lbl_ReadingsDateFormat, PxX(3700)}},
        formatTop + PxY(40), formatTop);
    // The date sample is a QLabel, so row() took it for a caption and set it at the caption
    // height; this puts it back level with the top of the combo box.
    lbl_ReadingsDateFormat->move(lbl_ReadingsDateFormat->x(), formatTop);
    // Below the date sample at the grid's default date-row height.
    const int buttonsTop =
        std::max(PxY(4850) + sampleDy_, formatTop + std::max(Cmb_ReadingsDateFormat->height(), 36) + kAfterCaption);
    int right = 0;
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = cmd_doit[static_cast<std::size_t>(i)];
        // The ampersand marks the shortcut letter and is not drawn, so it is left out of the
        // measured width. text() returns a copy, which leaves the button's own caption whole.
        const int w = std::max(PxX(1350), b->fontMetrics().horizontalAdvance(b->text().remove('&')) + 16);
        const int x = std::max(PxX(1185 + i * 1500), right + kApart);
        b->setGeometry(x, buttonsTop, w, PxY(375));
        right = x + w;
    }
    buttonsBottom_ = buttonsTop + PxY(375);
    minimumRight_ = std::max(PxX(7500) + sampleDx_, right + PxX(120));
}

// Stores a colour and shows it. The strip's text is the only place the number is kept, and Values
// reads it with toInt, so it must stay a plain decimal number. Painting text and background alike
// keeps the digits from showing.
void frm_ReadingsOptions::SetColour(int index, std::int32_t colour) {
    QLabel* strip = lbl_Colour[static_cast<std::size_t>(index)];
    strip->setText(QString::number(colour));
    QPalette p = strip->palette();
    p.setColor(QPalette::Window, ToQColor(static_cast<std::uint32_t>(colour)));
    p.setColor(QPalette::WindowText, ToQColor(static_cast<std::uint32_t>(colour)));
    strip->setPalette(p);
    strip->setToolTip(ToQt(ReadingsColourTip(colour)));
}

// Setting the controls can fire SetColumnSizes while some still hold their former values. The call
// at the end lays out the full set, and is needed also when no text changed and no signal fired.
void frm_ReadingsOptions::Show(const ReadingsOptionsValues& v) {
    for (int i = 0; i < 10; ++i) SetColour(i, v.colours[static_cast<std::size_t>(i)]);
    for (int i = 1; i <= 2; ++i) {
        Txt_RowHeight[static_cast<std::size_t>(i)]->setText(ToQt(v.rowHeight[static_cast<std::size_t>(i)]));
        Txt_ColumnWidth[static_cast<std::size_t>(i)]->setText(ToQt(v.columnWidth[static_cast<std::size_t>(i)]));
    }
    chk_ShowPWP->setChecked(v.showPWP);
    Cmb_ReadingsDateFormat->setCurrentText(ToQt(v.dateFormat));
    SetColumnSizes();
}

// Sizes are handed on as the text typed, without conversion or checking. Slot 0 of both size
// arrays is not filled.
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

// Lays the mock-up out from the present control values: LayoutReadingsMockUp gives the places in
// twips, the loops below turn them into pixels, make room for the titles and move strips, titles
// and buttons.
void frm_ReadingsOptions::SetColumnSizes() {
    // The first boxes are connected before the later ones and the check box exist, so a signal
    // during construction must find nothing to do.
    if (!chk_ShowPWP || !Txt_RowHeight[2] || !Txt_ColumnWidth[2]) return;
    const ReadingsOptionsValues v = Values();
    const ReadingsMockUp m = LayoutReadingsMockUp(v.columnWidth[1], v.columnWidth[2], v.rowHeight[1], v.rowHeight[2],
                                                  v.showPWP, TwipsPerPixelX());
    // A title wider than the room before the next strip moves that strip and
    // those after it right, so that every title reads whole. The PWP strip
    // counts also while hidden: showing it moves no other strip.
    std::array<int, 11> left{};
    for (int i = 0; i <= 10; ++i)
        left[static_cast<std::size_t>(i)] = PxX(m.strip[static_cast<std::size_t>(i)].left) + sampleDx_;
    int shift = 0;
    int titleRight = -1;
    // The strips in their order from left to right, where 9 stands between 2 and 3. The shift adds
    // up: if title 0 ends at 110, a strip 1 at 100 moves to 116 and shift becomes 16, so a strip 2
    // at 140 starts from 156.
    for (int i : {0, 1, 2, 9, 3, 4, 5, 6}) {
        const auto at = static_cast<std::size_t>(i);
        left[at] += shift;
        if (titleRight >= 0 && left[at] < titleRight + 6) {
            shift += titleRight + 6 - left[at];
            left[at] = titleRight + 6;
        }
        titleRight = left[at] + Lbl_Title[at]->sizeHint().width();
    }
    // The rows span the moved strips: the date row from the first data strip.
    left[7] = left[8] = left[0];
    left[10] = left[1];
    // Strip 6 is the last on the right, so its moved right edge ends the rows and fixes where
    // their buttons go.
    const int spanRight = left[6] + PxX(m.strip[6].width);
    const int stripTop = PxY(kStripTop) + sampleDy_;
    for (int i = 0; i <= 10; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const MockUpStrip& s = m.strip[at];
        const bool row = i == 7 || i == 8 || i == 10;
        const int top = row ? PxY(kRowTops[i]) + sampleDy_ : stripTop;
        const int width = row ? spanRight - left[at] : PxX(s.width);
        lbl_Colour[at]->setGeometry(left[at], top, std::max(0, width), PxY(s.height));
        lbl_Colour[at]->setVisible(s.visible);
        if (i == 10) continue;
        QLabel* title = Lbl_Title[at];
        QPushButton* button = cmd_GetColor[at];
        title->resize(title->sizeHint());
        if (row) {
            title->move(PxX(120), top);
            button->move(spanRight + PxX(60), top - PxY(60));
        } else {
            title->move(left[at], stripTop - title->height() - 1);
            // Taken from the fixed strip height and not from the layout's, so these buttons keep
            // one line whatever height a strip is given.
            button->move(left[at], stripTop + PxY(kStripHeight) + PxY(60));
        }
        title->setVisible(s.visible);
        button->setVisible(s.visible);
    }
    // The rows cross the column strips, so they must be raised above them. The last one raised
    // lies on top, here strip 10.
    lbl_Colour[7]->raise();
    lbl_Colour[8]->raise();
    lbl_Colour[10]->raise();
    lbl_ReadingsDateFormat->resize(m.sampleWidth > 0 ? PxX(m.sampleWidth) : 0,
                                   m.sampleHeight > 0 ? PxY(m.sampleHeight) : 0);
    QPalette p = lbl_ReadingsDateFormat->palette();
    // The date sample takes its background from strip 6.
    p.setColor(QPalette::Window, ToQColor(static_cast<std::uint32_t>(lbl_Colour[6]->text().toInt())));
    lbl_ReadingsDateFormat->setPalette(p);
}

void frm_ReadingsOptions::ShowDateSample() {
    try {
        // The text is complete before the label is touched, so an exception here cannot leave a
        // partly changed sample.
        const std::string text = FormatDateTime(Now(), Cmb_ReadingsDateFormat->currentText().toStdString());
        lbl_ReadingsDateFormat->setText(ToQt(text));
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
            // The defaults only fill the controls; nothing is stored until Save, so Cancel still
            // drops them.
            if (AskYesNo(GetLanguageText(kRevertQuestion))) Show(ReadingsOptionsDefaults(Values()));
            break;
        default: break;
    }
}

// Closing the window or pressing Esc rejects the dialog as Cancel does, so both give false.
bool ShowReadingsOptions(QWidget* parent) {
    frm_ReadingsOptions dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace terva
