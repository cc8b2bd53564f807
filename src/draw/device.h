#pragma once
// One drawing device under every drawing: a picture (on or off screen) or a
// printer page. Drawing code sees only this; Qt stays behind it. Member names
// keep the old toolkit's names so drawing code reads as it always did. Every
// member may throw VbError (a refused value, an unusable device).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace terva::draw {

// Red + 256 green + 65536 blue; negative values are refused (380).
using Rgb = std::int32_t;

// Old toolkit scale modes.
enum ScaleMode : std::int16_t {
    ScaleUser = 0,
    ScaleTwips = 1,
    ScalePoints = 2,
    ScalePixels = 3,
    ScaleCharacters = 4,
    ScaleInches = 5,
    ScaleMillimetres = 6,
    ScaleCentimetres = 7,
};

struct PointI {
    int x = 0;
    int y = 0;
    bool operator==(const PointI&) const = default;
};

struct RectI {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const RectI&) const = default;
};

// An image in memory, row by row from the top-left, each pixel an Rgb.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<Rgb> data;
    Rgb At(int x, int y) const { return data[static_cast<std::size_t>(y) * width + x]; }
};

// A decoded picture file.
struct Picture {
    Pixels pixels;
    bool Empty() const { return pixels.width <= 0 || pixels.height <= 0; }
};

// A pen chosen for GDI-level drawing. endCap: 0 round, 256 square, 512 flat;
// join: 0 round, 4096 bevel, 8192 mitre (the old GDI flag values).
struct PenSpec {
    int style = 0;  // DrawStyle numbering
    int widthPx = 1;
    Rgb colour = 0;
    bool geometric = false;
    int endCap = 0;
    int join = 0;
    int brushStyle = 0;
    bool operator==(const PenSpec&) const = default;
};

// A font chosen for GDI-level text: character height in pixels, rotation in
// tenths of a degree counter-clockwise, weight 400 or 700.
struct FontSpec {
    int charHeightPx = 0;
    int escapementTenths = 0;
    int weight = 400;
    std::string face;
    bool operator==(const FontSpec&) const = default;
};

// DrawText flags.
enum DrawTextFlags : int {
    DtLeft = 0,
    DtCenter = 1,
    DtRight = 2,
    DtVCenter = 4,
    DtBottom = 8,
    DtWordBreak = 16,
    DtSingleLine = 32,
    DtExpandTabs = 64,
};

// Raised by a printer that cannot start a job.
inline constexpr long PrinterJobError = 442;
// Raised for a value a device refuses.
inline constexpr long InvalidPropertyValue = 380;

class Device {
public:
    virtual ~Device() = default;

    // --- identity
    virtual bool IsPrinterPage() const = 0;
    virtual std::string DeviceName() const = 0;
    virtual double DpiX() const = 0;
    virtual double DpiY() const = 0;

    // --- document (printer; nothing on a picture). A document opens with the
    // first output after binding or after EndDoc.
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    virtual void AbortDoc() = 0;
    virtual bool DocumentOpen() const = 0;
    // A new run on the printer: a document the user declined to start
    // earlier may be asked for again.
    virtual void ForgetDeclinedDocument() {}
    // True once the user declined the run's document (cancelled its file).
    virtual bool DocumentDeclined() const { return false; }
    // Paper (printer) or outer size (picture).
    virtual double WidthTwips() const = 0;
    virtual double HeightTwips() const = 0;

    // --- surface (nothing or fixed answers on a printer page)
    virtual Rgb BackColor() const = 0;
    virtual void SetBackColor(Rgb colour) = 0;
    virtual void Clear() = 0;
    virtual void Refresh() = 0;
    virtual void SetPersistent(bool on) = 0;
    virtual void ResizeTwips(double width, double height) = 0;
    virtual Pixels Image() const = 0;

    // --- scale
    virtual std::int16_t ScaleMode() const = 0;
    virtual void SetScaleMode(std::int16_t mode) = 0;
    virtual float ScaleWidth() const = 0;
    virtual void SetScaleWidth(float value) = 0;
    virtual float ScaleHeight() const = 0;
    virtual void SetScaleHeight(float value) = 0;
    virtual float ScaleLeft() const = 0;
    virtual float ScaleTop() const = 0;
    virtual void SetUserScale(float x1, float y1, float x2, float y2) = 0;
    virtual float ScaleX(float value, std::int16_t from, std::int16_t to) const = 0;
    virtual float ScaleY(float value, std::int16_t from, std::int16_t to) const = 0;

    // --- drawing state
    virtual Rgb ForeColor() const = 0;
    virtual void SetForeColor(Rgb colour) = 0;
    virtual Rgb FillColor() const = 0;
    virtual void SetFillColor(Rgb colour) = 0;
    virtual std::int16_t FillStyle() const = 0;
    virtual void SetFillStyle(std::int16_t style) = 0;
    virtual std::int16_t DrawWidth() const = 0;
    virtual void SetDrawWidth(std::int16_t width) = 0;
    virtual std::int16_t DrawStyle() const = 0;
    virtual void SetDrawStyle(std::int16_t style) = 0;
    virtual std::int16_t DrawMode() const = 0;
    virtual void SetDrawMode(std::int16_t mode) = 0;
    virtual std::string FontName() const = 0;
    virtual void SetFontName(std::string_view name) = 0;
    virtual float FontSize() const = 0;
    virtual void SetFontSize(float points) = 0;
    virtual bool FontBold() const = 0;
    virtual void SetFontBold(bool bold) = 0;
    virtual bool FontTransparent() const = 0;
    virtual void SetFontTransparent(bool transparent) = 0;

    // --- toolkit primitives, in current scale units
    virtual float CurrentX() const = 0;
    virtual void SetCurrentX(float x) = 0;
    virtual float CurrentY() const = 0;
    virtual void SetCurrentY(float y) = 0;
    virtual void Print(std::string_view text) = 0;
    virtual void Line(float x1, float y1, float x2, float y2) = 0;
    virtual void LineBox(float x1, float y1, float x2, float y2, Rgb colour) = 0;
    virtual void Circle(float x, float y, float radius, Rgb colour) = 0;
    virtual void PaintPicture(const Picture& picture, float x, float y, float width, float height) = 0;
    virtual double TextWidth(std::string_view text) const = 0;
    virtual double TextHeight(std::string_view text) const = 0;

    // --- GDI level, device pixels
    virtual void MoveTo(int x, int y) = 0;
    // The end pixel is not drawn.
    virtual void LineTo(int x, int y) = 0;
    // Right and bottom excluded; outline in the pen, inside in the brush.
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void Polygon(std::span<const PointI> points) = 0;
    virtual void SelectPen(const PenSpec& pen) = 0;
    virtual void RestorePen() = 0;
    virtual void BeginPath() = 0;
    virtual void EndPath() = 0;
    virtual void StrokePath() = 0;
    virtual void SelectFont(const FontSpec& font) = 0;
    virtual void RestoreFont() = 0;
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // Answers the height used.
    virtual int DrawText(const RectI& rect, std::string_view text, int flags) = 0;
    virtual PointI TextExtent(std::string_view text) const = 0;
    // Right and bottom excluded.
    virtual void SetClipRect(int x1, int y1, int x2, int y2) = 0;
    virtual void ClearClip() = 0;
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
};

}  // namespace terva::draw
