#include "draw/ui/qt_surfaces.h"

#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <algorithm>
#include <cstring>

namespace terva::draw {

namespace {

QImage Blank(int width, int height, double dpi) {
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMetre = static_cast<int>(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

}  // namespace

QtImageSurface::QtImageSurface(std::string name, int widthPx, int heightPx, double dpi)
    : name_(name), image_(Blank(widthPx, heightPx, dpi)), device_(std::move(name), &image_, dpi) {
    device_.onResize = [this, dpi](int w, int h) {
        // Told the size it has, the picture keeps its image rather than
        // copying every pixel into a new one.
        if (image_.width() == std::max(1, w) && image_.height() == std::max(1, h)) return;
        image_ = ResizedPicture(image_, QSize(w, h), ToQColor(device_.BackColor()));
        device_.SetImage(&image_);
    };
}

const QImage& QtImageSurface::Image() {
    device_.EndPainting();
    return image_;
}

QtPictureSurface::QtPictureSurface(QWidget* parent) : QtPictureBox(parent) {
    // The box's own image is the device's target; it is replaced on resize.
    device_ = std::make_unique<QtDevice>(objectName().toStdString(), &BackingImage(), logicalDpiX());
    device_->onRefresh = [this] {
        if (refreshAtOnce_) {
            repaint();
        } else {
            update();
        }
    };
    // Whatever is drawn into the image is shown at the next paint, whoever
    // drew it (a scroll, a key, a chosen date), not only after a Refresh.
    device_->onDrawing = [this] { update(); };
    device_->onResize = [this](int w, int h) {
        if (fixedToDrawing_) {
            setFixedSize(w, h);
        } else {
            resize(w, h);
        }
        // Hidden (a window being maximised), the box hears of its new size
        // only when shown: the image takes it now, so the drawing that
        // follows fills the whole picture.
        if (FitImage()) device_->SetImage(&BackingImage());
    };
}

void QtPictureSurface::FixToDrawing(int width, int height) {
    fixedToDrawing_ = true;
    setFixedSize(width, height);
}

void QtPictureSurface::paintEvent(QPaintEvent* event) {
    device_->EndPainting();
    if (!banded_) {
        QtPictureBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect band(0, bandTop_, BackingImage().width(), BackingImage().height());
    const QColor back = ToQColor(BackColour());
    for (const QRect& part : QRegion(event->rect()).subtracted(QRegion(band))) painter.fillRect(part, back);
    painter.drawImage(0, bandTop_, BackingImage());
}

void QtPictureSurface::SetBand(int top, int height) {
    banded_ = true;
    PlaceBand(top, height);
    update();
}

void QtPictureSurface::PlaceBand(int top, int height) {
    top = std::clamp(top, 0, std::max(0, this->height() - 1));
    height = std::clamp(height, 1, std::max(1, this->height() - top));
    const int width = std::max(1, this->width());
    QImage& image = BackingImage();
    if (top == bandTop_ && height == image.height() && width == image.width()) return;
    device_->EndPainting();
    QImage next(width, height, QImage::Format_RGB32);
    next.setDotsPerMeterX(image.dotsPerMeterX());
    next.setDotsPerMeterY(image.dotsPerMeterY());
    next.fill(ToQColor(static_cast<std::uint32_t>(device_->BackColor())));
    // The rows both bands hold, copied at their new place.
    const int from = std::max(top, bandTop_), to = std::min(top + height, bandTop_ + image.height());
    const int w = std::min(width, image.width()) * 4;
    for (int y = from; y < to; ++y)
        std::memcpy(next.scanLine(y - top), image.constScanLine(y - bandTop_), static_cast<std::size_t>(w));
    image = std::move(next);
    bandTop_ = top;
    bandHeight_ = height;
    device_->SetImage(&image);
    device_->SetImageTop(top);
}

void QtPictureSurface::resizeEvent(QResizeEvent* event) {
    device_->EndPainting();
    if (banded_) {
        // The band keeps its rows; the box's new size is only the device's.
        PlaceBand(bandTop_, bandHeight_);
    } else {
        QtPictureBox::resizeEvent(event);
        device_->SetImage(&BackingImage());
    }
    device_->SetName(objectName().toStdString());
    // The device learns the new size without resizing the widget again.
    auto onResize = std::move(device_->onResize);
    device_->onResize = nullptr;
    device_->ResizeTwips(event->size().width() * 1440.0 / device_->DpiX(),
                         event->size().height() * 1440.0 / device_->DpiY());
    device_->onResize = std::move(onResize);
}

}  // namespace terva::draw
