#pragma once
// A text with everything needed to place it on a canvas: an anchor in data
// units, where the text lies about it, a rotation, a size and weight. Values
// are stored as given; the canvas interprets them.
#include <cstdint>
#include <string>

namespace terva {

class CTextXY {
public:
    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    double Xp() const { return xp_; }
    void SetXp(double x) { xp_ = x; }
    double Yp() const { return yp_; }
    void SetYp(double y) { yp_ = y; }
    // Label position code (0 centred, 1-8 round the anchor, negative further off).
    std::int16_t Orientation() const { return orientation_; }
    void SetOrientation(std::int16_t code) { orientation_ = code; }
    // Degrees counter-clockwise.
    std::int16_t Rotate() const { return rotate_; }
    void SetRotate(std::int16_t degrees) { rotate_ = degrees; }
    // Percent of the canvas's base font size; 0 or less is the base size.
    float Size() const { return size_; }
    void SetSize(float percent) { size_ = percent; }
    bool Bold() const { return bold_; }
    void SetBold(bool bold) { bold_ = bold; }

private:
    std::string text_;
    double xp_ = 0;
    double yp_ = 0;
    std::int16_t orientation_ = 0;
    std::int16_t rotate_ = 0;
    float size_ = 0;
    bool bold_ = false;
};

}  // namespace terva
