/*
 * Turns drawing calls into whole-pixel primitives with an explicit pen, brush and font, and hands
 * them to hooks such as DrawSegment and DrawTextAt. Print, Line, LineBox and Circle go through the
 * scale and move the current point, while the GDI-level calls take pixels and MoveTo and LineTo
 * keep a point of their own. Both levels share the drawing state, and a pen or font pushed by
 * SelectPen or SelectFont overrides it until restored. On a printer page, output first passes
 * BeginOutput, which opens the document when needed.
 */
#include "draw/basic_device.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "base/kernel/errors.h"
#include "base/vb/vb_number.h"

namespace terva::draw {

namespace {

// Held within a band far past any page, so that a coordinate of any size
// converts and a shape's corners still add up.
int Px(double v) {
    constexpr double kFar = 1 << 28;
    // The negated test also sends NaN to the lower bound; casting it to int would be undefined.
    if (!(v > -kFar)) return -(1 << 28);
    if (!(v < kFar)) return 1 << 28;
    return static_cast<int>(RoundHalfEven(v));
}

// Six significant digits are kept, so 1234567 is logged as 1.23457e+06.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A log line's arguments are appended into one string: the recording device
// logs every call of a whole graph, and the pieces as texts of their own
// cost more than the drawing.
void AppendInt(std::string& s, int v) {
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room.
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    s.append(buf, end);
}

void AppendPt(std::string& s, int x, int y) {
    AppendInt(s, x);
    s += ',';
    AppendInt(s, y);
}

void AppendRect(std::string& s, const RectI& r) {
    AppendPt(s, r.left, r.top);
    s += '-';
    AppendPt(s, r.right, r.bottom);
}

void AppendHex(std::string& s, Rgb colour) {
    // Red, green, blue as two hex digits each.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The lowest byte goes first: the number 0xFF8000 is written 0080FF.
    for (int i = 0; i < 3; ++i) {
        const int byte = (colour >> (8 * i)) & 0xFF;
        s += kDigits[byte >> 4];
        s += kDigits[byte & 0xF];
    }
}

void AppendPen(std::string& s, const PenSpec& pen) {
    static const char* const names[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null", "inside"};
    // The clamp keeps the lookup inside the table whatever style the spec carries. Style 1, width
    // 2 and colour 0xFF0000 give dash/2/0000FF; only a geometric pen goes on with its end cap and
    // join.
    s += names[std::clamp(pen.style, 0, 6)];
    s += '/';
    AppendInt(s, pen.widthPx);
    s += '/';
    AppendHex(s, pen.colour);
    if (pen.geometric) {
        s += "/geo/";
        AppendInt(s, pen.endCap);
        s += '/';
        AppendInt(s, pen.join);
    }
}

void AppendBrush(std::string& s, const BrushSpec& brush) {
    static const char* const names[] = {"solid", "none", "horizontal", "vertical", "up", "down", "cross", "diagcross"};
    if (brush.style == 1) {
        s += "none";
        return;
    }
    s += names[std::clamp(brush.style, 0, 7)];
    s += '/';
    AppendHex(s, brush.colour);
}

void AppendFont(std::string& s, const FontSpec& font) {
    s += font.face;
    s += '/';
    AppendInt(s, font.charHeightPx);
    s += '/';
    AppendInt(s, font.weight);
    if (font.escapementTenths != 0) {
        s += '/';
        AppendInt(s, font.escapementTenths);
    }
}

// Arguments begun with room for a shape and its pen and brush.
std::string Args() {
    std::string s;
    s.reserve(80);
    return s;
}

std::string Pt(int x, int y) {
    std::string s;
    AppendPt(s, x, y);
    return s;
}

std::string RectText(const RectI& r) {
    std::string s = Args();
    AppendRect(s, r);
    return s;
}

// A shape's arguments: where, then " pen=" and " brush=" when given.
std::string ShapeArgs(const RectI& r, const PenSpec& pen, const BrushSpec* brush) {
    std::string s = Args();
    AppendRect(s, r);
    s += " pen=";
    AppendPen(s, pen);
    if (brush) {
        s += " brush=";
        AppendBrush(s, *brush);
    }
    return s;
}

// The corners may come in any order: (9,2) and (4,7) give left 4, top 2, right 9, bottom 7.
RectI Normalised(int x1, int y1, int x2, int y2) {
    return RectI{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

BasicDevice::BasicDevice(std::string name, bool printerPage, double dpiX, double dpiY, int widthPx, int heightPx)
    : name_(std::move(name)),
      printerPage_(printerPage),
      dpiX_(dpiX),
      dpiY_(dpiY),
      widthPx_(widthPx),
      heightPx_(heightPx),
      paperTwipsW_(widthPx * 1440.0 / dpiX),
      paperTwipsH_(heightPx * 1440.0 / dpiY) {
    // Needs the pixel size and a resolution other than zero, both set by the initialisers above.
    ResetScaleToMode();
}

void BasicDevice::CheckColour(Rgb colour) {
    // Only 24-bit colours pass. Callers check before they change or draw anything, so a refused
    // colour leaves the device as it was.
    if (colour < 0 || colour > 0xFFFFFF) Raise(InvalidPropertyValue, "Invalid property value");
}

std::string BasicDevice::Hex(Rgb colour) {
    std::string text;
    AppendHex(text, colour);
    return text;
}

std::string BasicDevice::PenText(const PenSpec& pen) {
    std::string text;
    AppendPen(text, pen);
    return text;
}

std::string BasicDevice::BrushText(const BrushSpec& brush) {
    std::string text;
    AppendBrush(text, brush);
    return text;
}

std::string BasicDevice::FontText(const FontSpec& font) {
    std::string text;
    AppendFont(text, font);
    return text;
}

// --- document

bool BasicDevice::BeginOutput() {
    // A surface that is no printer page has no document to open, so its output goes ahead. On
    // false the calling method returns without drawing, logging or moving its point.
    if (!printerPage_ || documentOpen_) return true;
    // Said once, as the document would start; not asked again at each call.
    if (DocumentDeclined()) return false;
    // The flag is set only after StartDocument returns; if that throws, the next output tries to
    // open the document again.
    StartDocument();
    documentOpen_ = true;
    if (Logging()) Log("StartDoc", "");
    return true;
}

void BasicDevice::NewPage() {
    if (!printerPage_) return;
    // With no document open this opens one first, so a NewPage before any drawing finishes a page
    // with nothing on it.
    if (!BeginOutput()) return;
    FinishPage();
    if (Logging()) Log("NewPage", "");
}

void BasicDevice::EndDoc() {
    if (!printerPage_ || !documentOpen_) return;
    // A failed send still closes the document: the next output starts afresh.
    documentOpen_ = false;
    if (Logging()) Log("EndDoc", "");
    FinishDocument();
}

void BasicDevice::AbortDoc() {
    if (!printerPage_ || !documentOpen_) return;
    // Cleared before CancelDocument runs, so that even if it throws, later output opens a new
    // document.
    documentOpen_ = false;
    if (Logging()) Log("AbortDoc", "");
    CancelDocument();
}

// --- surface

void BasicDevice::SetBackColor(Rgb colour) {
    CheckColour(colour);
    backColor_ = colour;
    if (Logging()) Log("SetBackColor", Hex(colour));
}

void BasicDevice::Clear() {
    // The current point goes to 0,0 in scale units, which under a user scale need not be the top
    // left corner.
    currentX_ = 0;
    currentY_ = 0;
    if (Logging()) Log("Clear", Hex(backColor_));
    OnClear();
}

void BasicDevice::SetPersistent(bool on) {
    persistent_ = on;
    if (Logging()) Log("SetPersistent", on ? "1" : "0");
}

void BasicDevice::ResizeTwips(double width, double height) {
    // A printer page takes its size from SetPageGeometry instead, so the call is ignored there.
    if (printerPage_) return;
    if (width < 0 || height < 0) Raise(InvalidPropertyValue, "Invalid property value");
    widthPx_ = Px(width * dpiX_ / 1440.0);
    heightPx_ = Px(height * dpiY_ / 1440.0);
    paperTwipsW_ = width;
    paperTwipsH_ = height;
    // A user scale keeps its numbers, and TwipsPerUnitX and TwipsPerUnitY spread them over the new
    // size. The other modes have units of fixed length, so their width and height must be counted
    // again.
    if (scaleMode_ != ScaleUser) ResetScaleToMode();
    if (Logging()) Log("ResizeTwips", Pt(widthPx_, heightPx_));
    OnResize();
}

// Pixels and paper size are given apart and need not agree. Unlike ResizeTwips, this writes no log
// line and does not call OnResize.
void BasicDevice::SetPageGeometry(int widthPx, int heightPx, double paperTwipsW, double paperTwipsH) {
    widthPx_ = widthPx;
    heightPx_ = heightPx;
    paperTwipsW_ = paperTwipsW;
    paperTwipsH_ = paperTwipsH;
    if (scaleMode_ != ScaleUser) ResetScaleToMode();
}

void BasicDevice::SetDpi(double dpiX, double dpiY) {
    // The pixel count stays, so the surface changes its size in twips: 960 pixels are 14400 twips
    // at 96 dpi but 7200 at 192.
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    if (scaleMode_ != ScaleUser) ResetScaleToMode();
}

// --- scale

double BasicDevice::TwipsPerUnitX(int mode) const {
    // Twips, 1440 to the inch, are the common measure between the modes and pixels. In user scale,
    // 960 pixels at 96 dpi with a scale width of 100 make a unit 144 twips; a negative width gives
    // a negative factor, which turns the axis round. A surface of no pixels can leave a scale
    // width of 0, and the 1.0 avoids dividing by it.
    switch (mode) {
        case ScaleUser: return scaleWidth_ == 0 ? 1.0 : (widthPx_ * 1440.0 / dpiX_) / scaleWidth_;
        case ScaleTwips: return 1.0;
        case ScalePoints: return 20.0;
        case ScalePixels: return 1440.0 / dpiX_;
        case ScaleCharacters: return 120.0;
        case ScaleInches: return 1440.0;
        case ScaleMillimetres: return 1440.0 / 25.4;
        case ScaleCentimetres: return 1440.0 / 2.54;
        default: Raise(InvalidPropertyValue, "Invalid property value");
    }
}

double BasicDevice::TwipsPerUnitY(int mode) const {
    // Only the modes whose units differ in height are handled here, such as characters of 120 by
    // 240 twips. The rest, and the error for an unknown mode, come from TwipsPerUnitX.
    switch (mode) {
        case ScaleUser: return scaleHeight_ == 0 ? 1.0 : (heightPx_ * 1440.0 / dpiY_) / scaleHeight_;
        case ScalePixels: return 1440.0 / dpiY_;
        case ScaleCharacters: return 240.0;
        default: return TwipsPerUnitX(mode);
    }
}

void BasicDevice::ResetScaleToMode() {
    // Apart from the constructor, callers skip this in user scale, where it would throw away the
    // origin. In inches, 960 pixels at 96 dpi give a scale width of 10.
    scaleLeft_ = 0;
    scaleTop_ = 0;
    scaleWidth_ = static_cast<float>(widthPx_ * 1440.0 / dpiX_ / TwipsPerUnitX(scaleMode_));
    scaleHeight_ = static_cast<float>(heightPx_ * 1440.0 / dpiY_ / TwipsPerUnitY(scaleMode_));
}

void BasicDevice::SetScaleMode(std::int16_t mode) {
    if (mode < 0 || mode > 7) Raise(InvalidPropertyValue, "Invalid property value");
    scaleMode_ = mode;
    // Mode 0 keeps the origin and size now in force, and later changes of size or resolution no
    // longer reset them.
    if (mode != ScaleUser) ResetScaleToMode();
    if (Logging()) Log("SetScaleMode", std::to_string(mode));
}

void BasicDevice::SetScaleWidth(float value) {
    if (value == 0) Raise(InvalidPropertyValue, "Invalid property value");
    scaleWidth_ = value;
    // Going to user mode leaves the vertical scale in effect as it was: scaleHeight_ still holds
    // the height in the earlier units, so TwipsPerUnitY works out the same unit again, but for
    // rounding.
    scaleMode_ = ScaleUser;
    if (Logging()) Log("SetScaleWidth", Num(value));
}

void BasicDevice::SetScaleHeight(float value) {
    if (value == 0) Raise(InvalidPropertyValue, "Invalid property value");
    scaleHeight_ = value;
    scaleMode_ = ScaleUser;
    if (Logging()) Log("SetScaleHeight", Num(value));
}

void BasicDevice::SetUserScale(float x1, float y1, float x2, float y2) {
    // Equal edges would give a zero span to divide by. Reversed edges are allowed and make the
    // scale width or height negative, as for a y axis that grows upwards.
    if (x1 == x2 || y1 == y2) Raise(InvalidPropertyValue, "Invalid property value");
    scaleLeft_ = x1;
    scaleTop_ = y1;
    scaleWidth_ = x2 - x1;
    scaleHeight_ = y2 - y1;
    scaleMode_ = ScaleUser;
    if (Logging()) Log("Scale", Num(x1) + "," + Num(y1) + "-" + Num(x2) + "," + Num(y2));
}

float BasicDevice::ScaleX(float value, std::int16_t from, std::int16_t to) const {
    // Converts a length, not a position, since the origin plays no part. From inches to pixels at
    // 96 dpi, 1 becomes 96.
    return static_cast<float>(value * TwipsPerUnitX(from) / TwipsPerUnitX(to));
}

float BasicDevice::ScaleY(float value, std::int16_t from, std::int16_t to) const {
    return static_cast<float>(value * TwipsPerUnitY(from) / TwipsPerUnitY(to));
}

// The result is an unrounded pixel length and is negative when the scale runs backwards; callers
// round it with Px.
double BasicDevice::LengthPxX(double length) const { return length * TwipsPerUnitX(scaleMode_) * dpiX_ / 1440.0; }
double BasicDevice::LengthPxY(double length) const { return length * TwipsPerUnitY(scaleMode_) * dpiY_ / 1440.0; }
double BasicDevice::PxX(double x) const { return LengthPxX(x - scaleLeft_); }
// With y running from 100 at the top to 0 at the bottom of 500 pixels, a unit is -5 pixels, so y =
// 75 lies at (75 - 100) * -5 = 125.
double BasicDevice::PxY(double y) const { return LengthPxY(y - scaleTop_); }

// --- drawing state

void BasicDevice::SetForeColor(Rgb colour) {
    // As in the setters below, a refused value raises before anything is stored, and
    // OnStateChanged comes last so that it can read the new state.
    CheckColour(colour);
    foreColor_ = colour;
    if (Logging()) Log("SetForeColor", Hex(colour));
    OnStateChanged();
}

void BasicDevice::SetFillColor(Rgb colour) {
    CheckColour(colour);
    fillColor_ = colour;
    if (Logging()) Log("SetFillColor", Hex(colour));
    OnStateChanged();
}

void BasicDevice::SetFillStyle(std::int16_t style) {
    if (style < 0 || style > 7) Raise(InvalidPropertyValue, "Invalid property value");
    fillStyle_ = style;
    if (Logging()) Log("SetFillStyle", std::to_string(style));
    OnStateChanged();
}

void BasicDevice::SetDrawWidth(std::int16_t width) {
    if (width < 1) Raise(InvalidPropertyValue, "Invalid property value");
    drawWidth_ = width;
    if (Logging()) Log("SetDrawWidth", std::to_string(width));
    OnStateChanged();
}

void BasicDevice::SetDrawStyle(std::int16_t style) {
    if (style < 0 || style > 6) Raise(InvalidPropertyValue, "Invalid property value");
    drawStyle_ = style;
    if (Logging()) Log("SetDrawStyle", std::to_string(style));
    OnStateChanged();
}

void BasicDevice::SetDrawMode(std::int16_t mode) {
    if (mode < 1 || mode > 16) Raise(InvalidPropertyValue, "Invalid property value");
    drawMode_ = mode;
    if (Logging()) Log("SetDrawMode", std::to_string(mode));
    OnStateChanged();
}

void BasicDevice::SetFontName(std::string_view name) {
    fontName_ = name;
    if (Logging()) Log("SetFontName", fontName_);
    OnStateChanged();
}

void BasicDevice::SetFontSize(float points) {
    // The negated test refuses NaN along with zero and negative sizes.
    if (!(points > 0) || points > 2048) Raise(InvalidPropertyValue, "Invalid property value");
    fontSize_ = points;
    if (Logging()) Log("SetFontSize", Num(points));
    OnStateChanged();
}

void BasicDevice::SetFontBold(bool bold) {
    fontBold_ = bold;
    if (Logging()) Log("SetFontBold", bold ? "1" : "0");
    OnStateChanged();
}

void BasicDevice::SetFontTransparent(bool transparent) {
    fontTransparent_ = transparent;
    if (Logging()) Log("SetFontTransparent", transparent ? "1" : "0");
    OnStateChanged();
}

PenSpec BasicDevice::CurrentPen() const {
    // While a pushed pen is in place, changes of draw style, draw width or fore colour do not show
    // in lines; they count again once the stack is empty.
    if (!pens_.empty()) return pens_.back();
    return PenSpec{drawStyle_, drawWidth_, foreColor_};
}

BrushSpec BasicDevice::CurrentBrush() const { return BrushSpec{fillStyle_, fillColor_}; }

FontSpec BasicDevice::CurrentFont() const {
    if (!fonts_.empty()) return fonts_.back();
    // A point is 1/72 inch, so 12 points at 96 dpi give a height of 16 pixels. A pushed font hides
    // the font name, size and weight set on the device.
    return FontSpec{Px(fontSize_ * dpiY_ / 72.0), 0, fontBold_ ? 700 : 400, fontName_};
}

// --- toolkit primitives

void BasicDevice::Print(std::string_view text) {
    if (!BeginOutput()) return;
    const PointI at{Px(PxX(currentX_)), Px(PxY(currentY_))};
    const FontSpec font = CurrentFont();
    if (Logging()) {
        std::string args = Args();
        AppendPt(args, at.x, at.y);
        args += " \"";
        args += text;
        args += "\" font=";
        AppendFont(args, font);
        Log("Print", std::move(args));
    }
    DrawTextAt(at, text, font);
    const double height = TextHeight(text);
    // The next Print starts at the left edge of the scale, one text height further down. Where y
    // grows upwards TextHeight is negative, so adding it still moves down the page.
    currentX_ = scaleLeft_;
    currentY_ = static_cast<float>(currentY_ + height);
}

void BasicDevice::Line(float x1, float y1, float x2, float y2) {
    if (!BeginOutput()) return;
    const PointI a{Px(PxX(x1)), Px(PxY(y1))};
    const PointI b{Px(PxX(x2)), Px(PxY(y2))};
    const PenSpec pen = CurrentPen();
    // The rectangle only carries the two ends, unordered, so the logged line keeps its direction.
    if (Logging()) Log("Line", ShapeArgs(RectI{a.x, a.y, b.x, b.y}, pen, nullptr));
    DrawSegment(a, b, true, pen);
    currentX_ = x2;
    currentY_ = y2;
}

void BasicDevice::LineBox(float x1, float y1, float x2, float y2, Rgb colour) {
    CheckColour(colour);
    if (!BeginOutput()) return;
    // The corners are ordered first so that the extra pixel falls at the right and bottom even
    // when they come reversed or the scale is turned round. Pixels 10 to 20 become the edges 10
    // and 21.
    RectI r = Normalised(Px(PxX(x1)), Px(PxY(y1)), Px(PxX(x2)), Px(PxY(y2)));
    // The toolkit's box takes in both corners.
    r.right += 1;
    r.bottom += 1;
    // Works on a copy: the colour applies to this box alone, even over a pushed pen, while width
    // and style stay.
    PenSpec pen = CurrentPen();
    pen.colour = colour;
    const BrushSpec brush = CurrentBrush();
    if (Logging()) Log("LineBox", ShapeArgs(r, pen, &brush));
    DrawRectangle(r, pen, brush);
    currentX_ = x2;
    currentY_ = y2;
}

void BasicDevice::Circle(float x, float y, float radius, Rgb colour) {
    CheckColour(colour);
    if (!BeginOutput()) return;
    const int cx = Px(PxX(x));
    const int cy = Px(PxY(y));
    // The radius is measured along the horizontal scale, and a backward scale would make it
    // negative. With 50 pixels across at 600 by 300 dpi, the vertical radius is 25.
    const int rx = Px(std::abs(LengthPxX(radius)));
    // Round on the device whatever its pixel shape.
    const int ry = Px(rx * dpiY_ / dpiX_);
    // The extra pixel makes the box 2 * rx + 1 wide, which puts the centre pixel in its middle.
    const RectI r{cx - rx, cy - ry, cx + rx + 1, cy + ry + 1};
    PenSpec pen = CurrentPen();
    pen.colour = colour;
    const BrushSpec brush = CurrentBrush();
    if (Logging()) {
        std::string args = Args();
        AppendPt(args, cx, cy);
        args += " r=";
        AppendInt(args, rx);
        args += " pen=";
        AppendPen(args, pen);
        args += " brush=";
        AppendBrush(args, brush);
        Log("Circle", std::move(args));
    }
    DrawEllipse(r, pen, brush);
    currentX_ = x;
    currentY_ = y;
}

void BasicDevice::PaintPicture(const Picture& picture, float x, float y, float width, float height) {
    if (picture.Empty()) Raise(481, "Invalid picture");
    if (!BeginOutput()) return;
    const int left = Px(PxX(x));
    const int top = Px(PxY(y));
    // Width and height are rounded on their own, not as far corners, so a picture has the same
    // pixel size wherever it is placed. The current point is not moved.
    const RectI r{left, top, left + Px(LengthPxX(width)), top + Px(LengthPxY(height))};
    if (Logging()) Log("PaintPicture", RectText(r) + " src=" + Pt(picture.pixels.width, picture.pixels.height));
    DrawImage(picture, r);
}

double BasicDevice::TextWidth(std::string_view text) const {
    // Measures with the font in force and does not call BeginOutput, so a layout can be worked out
    // before a document is opened.
    const PointI size = Measure(text, CurrentFont());
    return size.x * 1440.0 / dpiX_ / TwipsPerUnitX(scaleMode_);
}

double BasicDevice::TextHeight(std::string_view text) const {
    const PointI size = Measure(text, CurrentFont());
    return size.y * 1440.0 / dpiY_ / TwipsPerUnitY(scaleMode_);
}

// --- GDI level

void BasicDevice::MoveTo(int x, int y) {
    gdiPos_ = {x, y};
    // Inside an open path each move starts a new polyline, which lets one path hold several
    // separate lines.
    if (pathOpen_) path_.push_back({gdiPos_});
    if (Logging()) Log("MoveTo", Pt(x, y));
}

void BasicDevice::LineTo(int x, int y) {
    const PointI to{x, y};
    if (pathOpen_) {
        // A path may begin without a MoveTo; its first line then starts at the point left by
        // earlier calls. Nothing is drawn here, so no document is opened until StrokePath.
        if (path_.empty()) path_.push_back({gdiPos_});
        path_.back().push_back(to);
        if (Logging()) Log("LineTo", Pt(x, y) + " path");
    } else {
        if (!BeginOutput()) return;
        const PenSpec pen = CurrentPen();
        if (Logging()) {
            std::string args = Args();
            AppendPt(args, x, y);
            args += " pen=";
            AppendPen(args, pen);
            Log("LineTo", std::move(args));
        }
        DrawSegment(gdiPos_, to, false, pen);
    }
    gdiPos_ = to;
}

void BasicDevice::Rectangle(int x1, int y1, int x2, int y2) {
    if (!BeginOutput()) return;
    // The edges go on as given once ordered, without the pixel that LineBox adds.
    const RectI r = Normalised(x1, y1, x2, y2);
    const PenSpec pen = CurrentPen();
    const BrushSpec brush = CurrentBrush();
    if (Logging()) Log("Rectangle", ShapeArgs(r, pen, &brush));
    DrawRectangle(r, pen, brush);
}

void BasicDevice::Ellipse(int x1, int y1, int x2, int y2) {
    if (!BeginOutput()) return;
    const RectI r = Normalised(x1, y1, x2, y2);
    const PenSpec pen = CurrentPen();
    const BrushSpec brush = CurrentBrush();
    if (Logging()) Log("Ellipse", ShapeArgs(r, pen, &brush));
    DrawEllipse(r, pen, brush);
}

void BasicDevice::Polygon(std::span<const PointI> points) {
    // Fewer than two points return before BeginOutput, so they cannot open a printer document.
    if (points.size() < 2) return;
    if (!BeginOutput()) return;
    const PenSpec pen = CurrentPen();
    const BrushSpec brush = CurrentBrush();
    if (Logging()) {
        std::string args = Args();
        for (const PointI& p : points) {
            if (!args.empty()) args += ' ';
            AppendPt(args, p.x, p.y);
        }
        args += " pen=";
        AppendPen(args, pen);
        args += " brush=";
        AppendBrush(args, brush);
        Log("Polygon", std::move(args));
    }
    DrawPolygon(points, pen, brush);
}

void BasicDevice::SelectPen(const PenSpec& pen) {
    CheckColour(pen.colour);
    if (pen.widthPx < 0 || pen.style < 0 || pen.style > 6) Raise(InvalidPropertyValue, "Invalid property value");
    // Pens form a stack and the last one pushed draws, so each SelectPen needs its RestorePen. A
    // width of 0 is accepted here, though SetDrawWidth asks for at least 1.
    pens_.push_back(pen);
    if (Logging()) Log("SelectPen", PenText(pen));
}

void BasicDevice::RestorePen() {
    // With nothing pushed this changes no pen, but the call is still logged.
    if (!pens_.empty()) pens_.pop_back();
    if (Logging()) Log("RestorePen", "");
}

void BasicDevice::BeginPath() {
    pathOpen_ = true;
    // Points of an earlier path that was never stroked are dropped here.
    path_.clear();
    if (Logging()) Log("BeginPath", "");
}

void BasicDevice::EndPath() {
    pathOpen_ = false;
    if (Logging()) Log("EndPath", "");
}

void BasicDevice::StrokePath() {
    // The order is BeginPath, MoveTo and LineTo, EndPath, then StrokePath; stroking a path still
    // open raises an error.
    if (pathOpen_) Raise(5, "Invalid procedure call or argument");
    if (!BeginOutput()) return;
    // The pen is read now, so pens selected while the path was being built have no effect unless
    // still in force.
    const PenSpec pen = CurrentPen();
    if (Logging()) Log("StrokePath", "pen=" + PenText(pen));
    if (!path_.empty()) DrawPolylines(path_, pen);
    // Stroking uses the path up, and a second call would draw nothing. When BeginOutput answers
    // false, the points stay until the next BeginPath.
    path_.clear();
}

void BasicDevice::SelectFont(const FontSpec& font) {
    if (font.charHeightPx <= 0) Raise(InvalidPropertyValue, "Invalid property value");
    fonts_.push_back(font);
    if (Logging()) Log("SelectFont", FontText(font));
}

void BasicDevice::RestoreFont() {
    if (!fonts_.empty()) fonts_.pop_back();
    if (Logging()) Log("RestoreFont", "");
}

void BasicDevice::TextOut(int x, int y, std::string_view text) {
    if (!BeginOutput()) return;
    const FontSpec font = CurrentFont();
    if (Logging()) {
        std::string args = Args();
        AppendPt(args, x, y);
        args += " \"";
        args += text;
        args += "\" font=";
        AppendFont(args, font);
        args += " colour=";
        AppendHex(args, foreColor_);
        // The background colour is logged only for opaque text.
        if (!fontTransparent_) {
            args += " opaque=";
            AppendHex(args, backColor_);
        }
        Log("TextOut", std::move(args));
    }
    DrawTextAt({x, y}, text, font);
}

int BasicDevice::DrawText(const RectI& rect, std::string_view text, int flags) {
    // A declined document answers 0; otherwise the answer is that of DrawTextIn, which gets the
    // rectangle and flags unchanged.
    if (!BeginOutput()) return 0;
    const FontSpec font = CurrentFont();
    if (Logging()) {
        std::string args = Args();
        AppendRect(args, rect);
        args += " \"";
        args += text;
        args += "\" flags=";
        AppendInt(args, flags);
        args += " font=";
        AppendFont(args, font);
        Log("DrawText", std::move(args));
    }
    return DrawTextIn(rect, text, flags, font);
}

PointI BasicDevice::TextExtent(std::string_view text) const { return Measure(text, CurrentFont()); }

void BasicDevice::SetClipRect(int x1, int y1, int x2, int y2) {
    // The corners are device pixels, not scale units, and a new rectangle replaces the old one
    // instead of being cut with it.
    clip_ = Normalised(x1, y1, x2, y2);
    if (Logging()) Log("SetClipRect", RectText(*clip_));
    OnClipChanged();
}

void BasicDevice::ClearClip() {
    clip_.reset();
    if (Logging()) Log("ClearClip", "");
    OnClipChanged();
}

void BasicDevice::SaveState() {
    // Both stacks are copied whole, so pens and fonts pushed or popped afterwards are undone by
    // RestoreState. Fore colour, draw width and style, font settings, scale and current points are
    // not part of the copy.
    saved_.push_back(Saved{pens_, fonts_, clip_, fillStyle_, fillColor_});
    if (Logging()) Log("SaveState", "");
}

void BasicDevice::RestoreState() {
    // Saves nest, the last one coming back first; a restore without a matching save raises an
    // error.
    if (saved_.empty()) Raise(5, "Invalid procedure call or argument");
    Saved s = std::move(saved_.back());
    saved_.pop_back();
    pens_ = std::move(s.pens);
    fonts_ = std::move(s.fonts);
    clip_ = s.clip;
    fillStyle_ = s.fillStyle;
    fillColor_ = s.fillColor;
    if (Logging()) Log("RestoreState", "");
    // The hooks run only after all the saved members are back, so neither can see a half-restored
    // state.
    OnClipChanged();
    OnStateChanged();
}

}  // namespace terva::draw
