#pragma once
// Pictures to draw on: an off-screen image (web pictures, batch drawing) and
// a picture box in a window, each owning the one device that draws on it.
#include <QImage>
#include <memory>
#include <string>

#include "draw/surface.h"
#include "draw/ui/qt_device.h"
#include "runtime/ui/qt_picture_box.h"

namespace terva::draw {

class QtImageSurface : public Surface {
public:
    QtImageSurface(std::string name, int widthPx, int heightPx, double dpi = 96);
    std::string Name() const override { return name_; }
    int WidthPx() const override { return image_.width(); }
    int HeightPx() const override { return image_.height(); }
    Device& Dev() override { return device_; }
    // What is drawn (the painter is closed first).
    const QImage& Image();

private:
    std::string name_;
    QImage image_;
    QtDevice device_;
};

class QtPictureSurface : public QtPictureBox, public Surface {
    Q_OBJECT
public:
    explicit QtPictureSurface(QWidget* parent = nullptr);
    std::string Name() const override { return QtPictureBox::Name(); }
    int WidthPx() const override { return width(); }
    int HeightPx() const override { return height(); }
    Device& Dev() override { return *device_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<QtDevice> device_;
};

}  // namespace terva::draw
