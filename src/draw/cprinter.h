#pragma once
// The device under a canvas: bound to a picture or to the program's printer,
// forwarding the drawing state, the scale and a few primitives to the bound
// device and settling where the two kinds differ (back colour, orientation,
// pages). Kinds: 0 picture, 1 printer, 2 fax printer, 3 PDF printer.
#include <cstdint>
#include <string>
#include <string_view>

#include "draw/device.h"
#include "draw/surface.h"

namespace terva {

class CPrinter {
public:
    // Binds a picture; a null surface is reported and the old binding kept.
    void SetCanvas(draw::Surface* a_Picture);
    // Binds the program's printer.
    void SetCanvasPrinter();
    // The picture bound (none while a printer is); a binding taken earlier
    // is put back as it was, an unbound one included.
    draw::Surface* Picture() const { return f_Picture; }
    void Rebind(std::int16_t kind, draw::Surface* picture) {
        fi_IsPrinter = kind;
        f_Picture = picture;
    }

    std::int16_t DrawWidth() const { return Dev().DrawWidth(); }
    void SetDrawWidth(std::int16_t v) { Dev().SetDrawWidth(v); }
    std::int16_t DrawStyle() const { return Dev().DrawStyle(); }
    void SetDrawStyle(std::int16_t v) { Dev().SetDrawStyle(v); }
    std::int16_t DrawMode() const { return Dev().DrawMode(); }
    void SetDrawMode(std::int16_t v) { Dev().SetDrawMode(v); }
    std::int16_t FillStyle() const { return Dev().FillStyle(); }
    void SetFillStyle(std::int16_t v) { Dev().SetFillStyle(v); }
    draw::Rgb ForeColor() const { return Dev().ForeColor(); }
    void SetForeColor(draw::Rgb v) { Dev().SetForeColor(v); }
    draw::Rgb FillColor() const { return Dev().FillColor(); }
    void SetFillColor(draw::Rgb v) { Dev().SetFillColor(v); }
    // A printer has no back colour: reads 0, setting it does nothing.
    draw::Rgb BackColor() const;
    void SetBackColor(draw::Rgb v);
    void SetFontSize(float v) { Dev().SetFontSize(v); }
    void SetFontBold(bool v) { Dev().SetFontBold(v); }
    // An empty name keeps the font.
    void SetFontName(std::string_view v);
    void SetFontTransparent(bool v) { Dev().SetFontTransparent(v); }
    // Repaints a picture, every error ignored; nothing on a printer.
    void Refresh();
    // Clears a picture; nothing on a printer.
    void ClearScreen();
    // A picture reads 0 and ignores a new value.
    std::int16_t Orientation() const;
    void SetOrientation(std::int16_t ai_Orientation);
    // The device to draw on directly, in pixels (where the old code took hDC).
    draw::Device& Dc() const { return Dev(); }
    std::int16_t ScaleMode() const { return Dev().ScaleMode(); }
    void SetScaleMode(std::int16_t v) { Dev().SetScaleMode(v); }
    double ScaleWidth() const { return Dev().ScaleWidth(); }
    void SetScaleWidth(double v) { Dev().SetScaleWidth(static_cast<float>(v)); }
    double ScaleHeight() const { return Dev().ScaleHeight(); }
    void SetScaleHeight(double v) { Dev().SetScaleHeight(static_cast<float>(v)); }
    double ScaleTop() const { return Dev().ScaleTop(); }
    double ScaleLeft() const { return Dev().ScaleLeft(); }
    float ScaleX(float v, std::int16_t from, std::int16_t to) const { return Dev().ScaleX(v, from, to); }
    float ScaleY(float v, std::int16_t from, std::int16_t to) const { return Dev().ScaleY(v, from, to); }
    // A whole circle in the colour given (not the fore colour).
    void CircleDev(std::int32_t x, std::int32_t y, std::int32_t radius, draw::Rgb colour);
    // A line in the fore colour, draw width and draw style.
    void PlotLine(float x1, float y1, float x2, float y2) { Dev().Line(x1, y1, x2, y2); }
    // Stretched to width x height when both are above 0, else at its own size.
    void PaintPicture(const draw::Picture& picture, double x, double y, double width, double height);
    void EndDoc();
    double TextHeight(std::string_view text) const { return Dev().TextHeight(text); }
    double TextWidth(std::string_view text) const { return Dev().TextWidth(text); }
    bool IsPrinter() const { return fi_IsPrinter != 0; }
    std::int16_t Kind() const { return fi_IsPrinter; }
    void NewPage();

    // The kind a printer of that device name is.
    static std::int16_t KindOf(std::string_view deviceName);

private:
    draw::Device& Dev() const;
    std::int16_t fi_IsPrinter = 0;
    draw::Surface* f_Picture = nullptr;
};

}  // namespace terva
