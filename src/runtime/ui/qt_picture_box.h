#pragma once
// A picture box: a widget that keeps its drawing in an image, so what the
// program draws stays until it draws again; status labels; and copying a
// whole picture to the clipboard.
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <string_view>

#include "runtime/controls/progress.h"

class QLabel;

namespace terva {

class QtPictureBox : public QWidget, public IPictureBox {
    Q_OBJECT
public:
    explicit QtPictureBox(QWidget* parent = nullptr);

    std::string Name() const override;
    std::string ContainerName() const override;
    int ScaleWidth() const override;
    int ScaleHeight() const override;
    void SetBackColour(std::uint32_t colour) override;
    std::uint32_t ButtonFaceColour() const override;
    void FillRect(int left, int top, int right, int bottom, std::uint32_t colour) override;
    void DrawText(int left, int top, int right, int bottom, std::string_view text, std::uint32_t colour) override;
    void Print(std::string_view text) override;
    void Refresh() override;

    // What is drawn, the size of the inner area.
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // For a drawing device that paints into the box.
    QImage& BackingImage() { return image_; }
    // Brings the image to the box's size now: a hidden box gets its resize
    // event only when shown, and what is drawn before must fit the new size.
    // True when the image was replaced.
    bool FitImage();
    std::uint32_t BackColour() const { return backColour_; }

private:
    QImage image_;
    std::uint32_t backColour_;
};

// RGB with red in the low byte, and back.
QColor ToQColor(std::uint32_t rgb);
// A picture of the new size holding the old one at its top left, the new room
// in the colour; each pixel is written once, as a tall picture is costly.
QImage ResizedPicture(const QImage& old, QSize size, const QColor& back);
std::uint32_t FromQColor(const QColor& colour);

// A status label: the button-face colour for an empty text, else the colour
// (the standard back colour when none is given, -1); then the caption,
// repainted at once.
void SetLabelStatus(QLabel* a_Label, std::string_view as_Text, std::int64_t al_Colour = -1);

// Puts the whole inner area of a picture box (any widget) on the clipboard
// as an image, and says so ("Image on Clipboard").
void CopyEntirePicture(QWidget* a_Picture);

}  // namespace terva
