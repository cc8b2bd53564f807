/*
 * Turns the toolkit-style and GDI-style calls of the Device interface into one small set of
 * protected drawing hooks, which receive pixel geometry together with the pen, brush or font to
 * use. The two styles keep separate state: toolkit calls work in scale units with properties and a
 * current position held as floats, GDI calls in whole pixels with selected pens and fonts. Drawing
 * tools come from the selections first and from the properties otherwise. A printer page also has
 * a document, which opens with its first output and is ended by EndDoc or dropped by AbortDoc.
 */
#pragma once
// What every device shares: the scale, the drawing state, the current
// positions, selected pens and fonts, the clip, saved states and the
// document rule of a printer page. A concrete device adds the pixels (or,
// for tests, a log of the calls).
#include <optional>
#include <string>
#include <vector>

#include "draw/device.h"

namespace terva::draw {

// The defaults match the initial fillStyle_ and fillColor_ of BasicDevice, so change them
// together.
struct BrushSpec {
    int style = 1;  // FillStyle numbering
    Rgb colour = 0;
    // Compares both members, so two brushes of one style but different colours are unequal.
    bool operator==(const BrushSpec&) const = default;
};

// Stays abstract until the pure virtual Draw hooks and Measure are overridden; the hooks with
// empty bodies are optional.
class BasicDevice : public Device {
public:
    BasicDevice(std::string name, bool printerPage, double dpiX, double dpiY, int widthPx, int heightPx);

    bool IsPrinterPage() const override { return printerPage_; }
    std::string DeviceName() const override { return name_; }
    double DpiX() const override { return dpiX_; }
    double DpiY() const override { return dpiY_; }

    void NewPage() override;
    void EndDoc() override;
    void AbortDoc() override;
    bool DocumentOpen() const override { return documentOpen_; }
    double WidthTwips() const override { return paperTwipsW_; }
    double HeightTwips() const override { return paperTwipsH_; }

    Rgb BackColor() const override { return backColor_; }
    void SetBackColor(Rgb colour) override;
    void Clear() override;
    void SetPersistent(bool on) override;
    bool Persistent() const { return persistent_; }
    void ResizeTwips(double width, double height) override;

    std::int16_t ScaleMode() const override { return scaleMode_; }
    void SetScaleMode(std::int16_t mode) override;
    float ScaleWidth() const override { return scaleWidth_; }
    void SetScaleWidth(float value) override;
    float ScaleHeight() const override { return scaleHeight_; }
    void SetScaleHeight(float value) override;
    float ScaleLeft() const override { return scaleLeft_; }
    float ScaleTop() const override { return scaleTop_; }
    void SetUserScale(float x1, float y1, float x2, float y2) override;
    float ScaleX(float value, std::int16_t from, std::int16_t to) const override;
    float ScaleY(float value, std::int16_t from, std::int16_t to) const override;

    Rgb ForeColor() const override { return foreColor_; }
    void SetForeColor(Rgb colour) override;
    Rgb FillColor() const override { return fillColor_; }
    void SetFillColor(Rgb colour) override;
    std::int16_t FillStyle() const override { return fillStyle_; }
    void SetFillStyle(std::int16_t style) override;
    std::int16_t DrawWidth() const override { return drawWidth_; }
    void SetDrawWidth(std::int16_t width) override;
    std::int16_t DrawStyle() const override { return drawStyle_; }
    void SetDrawStyle(std::int16_t style) override;
    std::int16_t DrawMode() const override { return drawMode_; }
    void SetDrawMode(std::int16_t mode) override;
    std::string FontName() const override { return fontName_; }
    void SetFontName(std::string_view name) override;
    float FontSize() const override { return fontSize_; }
    void SetFontSize(float points) override;
    bool FontBold() const override { return fontBold_; }
    void SetFontBold(bool bold) override;
    bool FontTransparent() const override { return fontTransparent_; }
    void SetFontTransparent(bool transparent) override;

    float CurrentX() const override { return currentX_; }
    // Only stores the number: nothing is drawn, no document is opened, and the GDI position in
    // gdiPos_ stays where it is.
    void SetCurrentX(float x) override { currentX_ = x; }
    float CurrentY() const override { return currentY_; }
    void SetCurrentY(float y) override { currentY_ = y; }
    void Print(std::string_view text) override;
    void Line(float x1, float y1, float x2, float y2) override;
    void LineBox(float x1, float y1, float x2, float y2, Rgb colour) override;
    void Circle(float x, float y, float radius, Rgb colour) override;
    void PaintPicture(const Picture& picture, float x, float y, float width, float height) override;
    double TextWidth(std::string_view text) const override;
    double TextHeight(std::string_view text) const override;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Polygon(std::span<const PointI> points) override;
    // A selected pen overrides ForeColor, DrawWidth and DrawStyle while it is selected, so pair
    // each SelectPen with a RestorePen or later toolkit drawing goes on using it.
    void SelectPen(const PenSpec& pen) override;
    void RestorePen() override;
    void BeginPath() override;
    void EndPath() override;
    void StrokePath() override;
    void SelectFont(const FontSpec& font) override;
    void RestoreFont() override;
    void TextOut(int x, int y, std::string_view text) override;
    int DrawText(const RectI& rect, std::string_view text, int flags) override;
    PointI TextExtent(std::string_view text) const override;
    void SetClipRect(int x1, int y1, int x2, int y2) override;
    void ClearClip() override;
    void SaveState() override;
    void RestoreState() override;

    // The pen, brush and font that drawing uses now: the selected ones, else
    // the toolkit's own (ForeColor/DrawWidth/DrawStyle, FillStyle/FillColor,
    // FontName/FontSize/FontBold).
    PenSpec CurrentPen() const;
    // Unlike pens and fonts there is no selected brush: the fill comes from FillStyle and
    // FillColor alone.
    BrushSpec CurrentBrush() const;
    FontSpec CurrentFont() const;
    // An empty optional means that no clip is set, which differs from a clip of zero size.
    std::optional<RectI> Clip() const { return clip_; }
    int WidthPx() const { return widthPx_; }
    int HeightPx() const { return heightPx_; }

    // Scale units to device pixels (with the origin) and lengths to pixels.
    double PxX(double x) const;
    double PxY(double y) const;
    // With the scale in twips, 1440 units are one inch, so at 96 dpi a length of 1440 gives 96
    // pixels. Horizontal and vertical lengths are apart because the two resolutions may differ.
    double LengthPxX(double length) const;
    double LengthPxY(double length) const;

protected:
    // A printer page's geometry: printable pixels and the paper in twips.
    void SetPageGeometry(int widthPx, int heightPx, double paperTwipsW, double paperTwipsH);
    void SetDpi(double dpiX, double dpiY);

    // The document of a printer page opens at the first output. False when
    // the user declined this run's document: the output goes nowhere.
    bool BeginOutput();

    // Calls worth a line in a log; the default keeps nothing.
    virtual bool Logging() const { return false; }
    virtual void Log(std::string_view op, std::string args) {}

    // What a concrete device adds.
    virtual void StartDocument() {}
    virtual void FinishPage() {}
    virtual void FinishDocument() {}
    virtual void CancelDocument() {}
    virtual void OnResize() {}
    virtual void OnClear() {}
    virtual void OnStateChanged() {}
    virtual void OnClipChanged() {}
    // lastPixel says whether the end point belongs to the segment. Windows GDI leaves the last
    // pixel out of LineTo, so joined segments do not paint their shared pixel twice.
    virtual void DrawSegment(PointI from, PointI to, bool lastPixel, const PenSpec& pen) = 0;
    virtual void DrawPolylines(const std::vector<std::vector<PointI>>& lines, const PenSpec& pen) = 0;
    virtual void DrawRectangle(const RectI& rect, const PenSpec& pen, const BrushSpec& brush) = 0;
    virtual void DrawEllipse(const RectI& rect, const PenSpec& pen, const BrushSpec& brush) = 0;
    virtual void DrawPolygon(std::span<const PointI> points, const PenSpec& pen, const BrushSpec& brush) = 0;
    virtual void DrawTextAt(PointI at, std::string_view text, const FontSpec& font) = 0;
    virtual int DrawTextIn(const RectI& rect, std::string_view text, int flags, const FontSpec& font) = 0;
    virtual void DrawImage(const Picture& picture, const RectI& target) = 0;
    // Const because TextWidth, TextHeight and TextExtent are const and may call only const members
    // on this object.
    virtual PointI Measure(std::string_view text, const FontSpec& font) const = 0;

    static std::string Hex(Rgb colour);
    static std::string PenText(const PenSpec& pen);
    static std::string BrushText(const BrushSpec& brush);
    static std::string FontText(const FontSpec& font);

private:
    double TwipsPerUnitX(int mode) const;
    double TwipsPerUnitY(int mode) const;
    void ResetScaleToMode();
    static void CheckColour(Rgb colour);

    // One saved state holds the whole lists of selected pens and fonts, the clip and the fill.
    // ForeColor, DrawWidth, DrawStyle, DrawMode, the toolkit font, the scale and both positions
    // have no place in it, so a caller that changes those must put them back itself.
    struct Saved {
        std::vector<PenSpec> pens;
        std::vector<FontSpec> fonts;
        std::optional<RectI> clip;
        // Neither this nor fillColor has an initialiser: give both a value before the record is
        // kept, or a restore reads indeterminate numbers.
        std::int16_t fillStyle;
        Rgb fillColor;
    };

    std::string name_;
    bool printerPage_;
    double dpiX_;
    double dpiY_;
    int widthPx_;
    int heightPx_;
    double paperTwipsW_;
    double paperTwipsH_;
    bool documentOpen_ = false;
    bool persistent_ = false;

    std::int16_t scaleMode_ = ScaleTwips;
    float scaleLeft_ = 0;
    float scaleTop_ = 0;
    float scaleWidth_ = 0;
    float scaleHeight_ = 0;

    Rgb backColor_ = 0xFFFFFF;
    Rgb foreColor_ = 0;
    Rgb fillColor_ = 0;
    std::int16_t fillStyle_ = 1;
    std::int16_t drawWidth_ = 1;
    std::int16_t drawStyle_ = 0;
    std::int16_t drawMode_ = 13;
    std::string fontName_ = "Arial";
    // At 96 dpi this is 11 pixels: 8.25 * 96 / 72.
    float fontSize_ = 8.25F;
    bool fontBold_ = false;
    bool fontTransparent_ = true;

    float currentX_ = 0;
    float currentY_ = 0;
    // In device pixels and moved by the GDI calls, apart from currentX_ and currentY_, which are
    // in scale units.
    PointI gdiPos_;
    std::vector<PenSpec> pens_;
    std::vector<FontSpec> fonts_;
    std::optional<RectI> clip_;
    std::vector<Saved> saved_;
    bool pathOpen_ = false;
    std::vector<std::vector<PointI>> path_;
};

}  // namespace terva::draw
