// Sizes of web pictures and map icons, and the frame of a web picture.
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "draw/pictures/mini_canvas.h"

namespace terva {

namespace {

// Icon sides are kept in 16 bits of twips.
std::int16_t Twips16(double twips) { return CInt(twips); }

}  // namespace

// Resizes the bound picture to a size in centimetres. A side that is zero or negative keeps its
// present length, so one side can be changed alone. A printer raises 438, which is reported
// through ClassError.
void CMiniCanvas::SetPicSize(float width, float height) {
    try {
        Trace("SetPicSize():START:name=" + (f_PictureBox ? f_PictureBox->Name() : std::string()) + ":" +
                  SingleText(width) + ":" + SingleText(height),
              TraceDetail1);
        // Only a picture can change its size.
        if (fb_IsPrinter) Raise(438, "Object doesn't support this property or method");
        draw::Device& dev = BoundPicture().Dev();
        const double w = width > 0 ? width * fd_CmToTwip : dev.WidthTwips();
        const double h = height > 0 ? height * fd_CmToTwip : dev.HeightTwips();
        dev.ResizeTwips(w, h);
    } catch (...) {
        ClassError("SetPicSize");
    }
}

// Takes a default size from ai_Which, lets the two texts override it, caps both sides, resizes the
// picture and hands the result back in centimetres.
void CMiniCanvas::SetIconSize(std::int16_t ai_Which, const std::string& as_Width, const std::string& as_Height,
                              float& an_CellWidth, float& an_CellHeight) {
    try {
        Trace("SetIconSize():as_Width=" + as_Width + ":as_Height=" + as_Height, TraceStart);
        // The largest side is 32 pixels. At 15 twips to the pixel that is 480, so case 0 gives 120
        // wide by 480 high, case 1 120 by 240, and the rest 240 by 240.
        const std::int16_t maxSize = Twips16(32.0 * fl_PixToTwip);
        std::int16_t iconWidth = 0;
        std::int16_t iconHeight = 0;
        switch (ai_Which) {
            case 0:
                iconHeight = maxSize;
                iconWidth = Twips16(iconHeight * 0.25);
                break;
            case 1:
                iconHeight = Twips16(maxSize * 0.5);
                iconWidth = Twips16(iconHeight * 0.5);
                break;
            default:
                iconHeight = Twips16(maxSize * 0.5);
                iconWidth = iconHeight;
                break;
        }
        // Above 2 a size is in pixels, up to 2 in centimetres.
        const auto asked = [this](const std::string& text, std::int16_t& side) {
            const double value = NumberOrZero(text);
            // Empty or unreadable text and values not above zero leave the default side. The
            // negated test also turns away NaN.
            if (!(value > 0)) return;
            // At 15 twips to the pixel "20" means 300 twips, while "0.5" is half a centimetre,
            // about 283.
            side = Twips16(value > 2 ? fl_PixToTwip * value : value * fd_CmToTwip);
        };
        asked(as_Width, iconWidth);
        asked(as_Height, iconHeight);
        // The cap comes after the overrides, so it holds for asked sizes too: "2" is 2 cm, about
        // 1134 twips, and is cut to 480.
        if (iconWidth > maxSize) iconWidth = maxSize;
        if (iconHeight > maxSize) iconHeight = maxSize;
        if (fb_IsPrinter) Raise(438, "Object doesn't support this property or method");
        BoundPicture().Dev().ResizeTwips(iconWidth, iconHeight);
        // Dividing a double by zero would give infinity without an error, so the error is raised
        // by hand. The two results then keep the caller's values.
        if (fd_CmToTwip == 0) Raise(vberr::DivisionByZero);
        an_CellWidth = static_cast<float>(iconWidth / fd_CmToTwip);
        an_CellHeight = static_cast<float>(iconHeight / fd_CmToTwip);
        Trace("/SetIconSize():li_Width=" + std::to_string(iconWidth) + ":li_Height=" + std::to_string(iconHeight),
              TraceExit);
    } catch (...) {
        ClassError("SetIconSize:w=" + as_Width + ":h=" + as_Height);
    }
}

std::int16_t CMiniCanvas::AddBorder() {
    Trace("AddBorder()", TraceDetail1);
    draw::Device& dev = BoundPicture().Dev();
    // The pixel scale has to be set before the width and height are read, and the caller's scale
    // is put back afterwards. Fill style 1 leaves the inside unfilled, so the drawing stays
    // visible. Errors go on to the caller.
    const std::int16_t mode = dev.ScaleMode();
    dev.SetFillStyle(1);
    dev.SetScaleMode(draw::ScalePixels);
    // The outermost pixels of the picture.
    dev.LineBox(0, 0, dev.ScaleWidth() - 1, dev.ScaleHeight() - 1, 0);
    dev.SetScaleMode(mode);
    return 0;
}

}  // namespace terva
