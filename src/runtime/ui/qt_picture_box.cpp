/*
 * Draws into an image in memory, which painting merely copies to the screen. The drawing calls
 * change the image and ask for an update, which Qt carries out later, while Refresh paints at
 * once. Resizing keeps the old drawing at the top left, and setting the back colour wipes it.
 * Colours travel as numbers with red in the low byte and become a QColor at the point of drawing.
 * The free functions at the end colour a label and copy a widget's picture to the clipboard.
 */
#include "runtime/ui/qt_picture_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <algorithm>
#include <cstring>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/vb/application.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_paper.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

// Line breaks as Qt draws them.
QString LinesToQt(std::string_view s) {
    QString text = ToQt(s);
    // The pair goes first: were a lone \r replaced before it, "a\r\nb" would become "a\n\nb", two
    // breaks for one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

void PlainBox(const std::string& text) { Program().Ui().ShowMessage(text, vbOKOnly, App().Title()); }

}  // namespace

// 0xC0FFFF gives red 255, green 255 and blue 192; bits above the low 24 are dropped.
QColor ToQColor(std::uint32_t rgb) {
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

std::uint32_t FromQColor(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

QtPictureBox::QtPictureBox(QWidget* parent) : QWidget(parent), backColour_(StandardBackColour) {
    // A zero-sized QImage is null and cannot be painted on, so the image is at least 1 by 1.
    image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image_.fill(ToQColor(backColour_));
}

std::string QtPictureBox::Name() const { return objectName().toStdString(); }

std::string QtPictureBox::ContainerName() const {
    return parentWidget() == nullptr ? std::string() : parentWidget()->objectName().toStdString();
}

int QtPictureBox::ScaleWidth() const { return width(); }
int QtPictureBox::ScaleHeight() const { return height(); }

void QtPictureBox::SetBackColour(std::uint32_t colour) {
    backColour_ = colour;
    image_.fill(ToQColor(colour));
    update();
}

std::uint32_t QtPictureBox::ButtonFaceColour() const { return FromQColor(palette().color(QPalette::Button)); }

void QtPictureBox::FillRect(int left, int top, int right, int bottom, std::uint32_t colour) {
    // Right and bottom lie just outside: 2 to 5 fills the three pixels 2, 3 and 4. An empty or
    // reversed rectangle draws nothing.
    if (right <= left || bottom <= top) return;
    QPainter painter(&image_);
    painter.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(colour));
    update();
}

void QtPictureBox::DrawText(int left, int top, int right, int bottom, std::string_view text, std::uint32_t colour) {
    if (text.empty() || right <= left || bottom <= top) return;
    QPainter painter(&image_);
    painter.setFont(font());
    painter.setPen(ToQColor(colour));
    const QRect rect(left, top, right - left, bottom - top);
    painter.setClipRect(rect);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, LinesToQt(text));
    update();
}

void QtPictureBox::Print(std::string_view text) { DrawText(0, 0, width(), height(), text, 0); }

void QtPictureBox::Refresh() { repaint(); }

void QtPictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

QImage ResizedPicture(const QImage& old, QSize size, const QColor& back) {
    QImage out(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // Points are turned into pixels by the image's resolution, so text drawn after a resize keeps
    // its size.
    out.setDotsPerMeterX(old.dotsPerMeterX());
    out.setDotsPerMeterY(old.dotsPerMeterY());
    const QImage kept = old.format() == QImage::Format_RGB32 ? old : old.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(out.width(), kept.width());
    const int h = std::min(out.height(), kept.height());
    for (int y = 0; y < h; ++y) {
        // Both images are RGB32 by now, four bytes a pixel, so the shared part of a row is w * 4
        // bytes.
        std::memcpy(out.scanLine(y), kept.constScanLine(y), static_cast<std::size_t>(w) * 4);
    }
    QPainter painter(&out);
    // The new image starts uninitialised, so the two strips must cover all that the copy left out:
    // growing 100 by 50 to 120 by 80 fills 20 by 50 at the right, then 120 by 30 below.
    if (w < out.width() && h > 0) painter.fillRect(w, 0, out.width() - w, h, back);
    if (h < out.height()) painter.fillRect(0, h, out.width(), out.height() - h, back);
    painter.end();
    return out;
}

bool QtPictureBox::FitImage() {
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (image_.size() == wanted) return false;
    // The drawing keeps its place; new room takes the back colour.
    image_ = ResizedPicture(image_, wanted, ToQColor(backColour_));
    return true;
}

void QtPictureBox::resizeEvent(QResizeEvent*) { FitImage(); }

void SetLabelStatus(QLabel* a_Label, std::string_view as_Text, std::int64_t al_Colour) {
    if (a_Label == nullptr) Raise(91, "Object variable or With block variable not set");
    QColor back;
    if (as_Text.empty()) {
        back = a_Label->palette().color(QPalette::Button);
    } else {
        back = ToQColor(al_Colour < 0 ? StandardBackColour : static_cast<std::uint32_t>(al_Colour & 0xFFFFFF));
    }
    SetPaper(*a_Label, QPalette::Window, back);
    // A plain QLabel lets its parent's background show unless auto fill is on, so the colour set
    // above would not be seen.
    a_Label->setAutoFillBackground(true);
    a_Label->setText(LinesToQt(as_Text));
    a_Label->repaint();
}

void CopyEntirePicture(QWidget* a_Picture) {
    try {
        if (a_Picture == nullptr) Raise(91, "Object variable or With block variable not set");
        QImage image;
        const QSize inner = a_Picture->contentsRect().size();
        if (inner.isEmpty()) {
            // Nothing to copy (an empty rectangle would copy the whole image).
        } else if (auto* box = qobject_cast<QtPictureBox*>(a_Picture)) {
            image = box->Image().copy(0, 0, box->width(), box->height());
        } else {
            image = a_Picture->grab(a_Picture->contentsRect()).toImage();
        }
        // An empty inner area leaves the image null and ends here too, before the clipboard is
        // cleared, so its former content stays.
        if (image.isNull() || image.width() < 1 || image.height() < 1) {
            PlainBox("CopyEntirePicture:failed to CreateCompatibleBitmap");
            return;
        }
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setImage(image);
        constexpr std::int32_t kCopiedText = 196;
        MyMsgBox(GetLanguageText(kCopiedText));
    } catch (...) {
        ErrorReport("CopyEntirePicture", true, true);
    }
}

}  // namespace terva
