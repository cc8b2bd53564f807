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
    // The picture keeps only rows top to top + height - 1 of the box (a tall
    // box of which a window shows a part): its memory is the band's, not the
    // box's. The rows the old band and the new one share keep their
    // drawing; the others take the back colour. Outside the band the box
    // shows its back colour.
    void SetBand(int top, int height);
    bool Banded() const { return banded_; }
    int BandTop() const { return bandTop_; }
    // A Refresh shows the picture at once, or with false at the next paint:
    // painted at once while its window is being resized, the box reached the
    // screen clipped to the window's old size.
    void SetRefreshAtOnce(bool atOnce) { refreshAtOnce_ = atOnce; }
    // Fixed at width x height, the box still takes the size its drawing
    // asks for (a page sample turned to landscape) and keeps that fixed: a
    // plain resize is held to the old fixed size and squeezes the drawing.
    void FixToDrawing(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<QtDevice> device_;
    bool banded_ = false;
    bool refreshAtOnce_ = true;
    bool fixedToDrawing_ = false;
    int bandTop_ = 0;
    int bandHeight_ = 0;
    void PlaceBand(int top, int height);
};

}  // namespace terva::draw
