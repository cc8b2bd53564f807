#include "draw/ui/qt_surfaces.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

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
    device_->onRefresh = [this] { repaint(); };
    // Whatever is drawn into the image is shown at the next paint, whoever
    // drew it (a scroll, a key, a chosen date), not only after a Refresh.
    device_->onDrawing = [this] { update(); };
    device_->onResize = [this](int w, int h) {
        resize(w, h);
        // Hidden (a window being maximised), the box hears of its new size
        // only when shown: the image takes it now, so the drawing that
        // follows fills the whole picture.
        if (FitImage()) device_->SetImage(&BackingImage());
    };
}

void QtPictureSurface::paintEvent(QPaintEvent* event) {
    device_->EndPainting();
    QtPictureBox::paintEvent(event);
}

void QtPictureSurface::resizeEvent(QResizeEvent* event) {
    device_->EndPainting();
    QtPictureBox::resizeEvent(event);
    device_->SetImage(&BackingImage());
    device_->SetName(objectName().toStdString());
    // The device learns the new size without resizing the widget again.
    auto onResize = std::move(device_->onResize);
    device_->onResize = nullptr;
    device_->ResizeTwips(event->size().width() * 1440.0 / device_->DpiX(),
                         event->size().height() * 1440.0 / device_->DpiY());
    device_->onResize = std::move(onResize);
}

}  // namespace terva::draw
