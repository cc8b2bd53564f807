#pragma once
// A light drawing surface in centimetres over a picture or the program's
// printer: one printed page of a banded report (margins, net page, sections
// whose top-left corner is the origin of everything drawn while current) or
// one small site picture (gauge, profile, bucket). The drawing properties
// belong to the bound device; the canvas keeps only its pen shape, the page
// geometry and what a picture call is doing.
//
// Coordinates are centimetres. While no picture is being drawn (output kind
// 0) they count from the current section; the pictures of other kinds work
// in the picture's own centimetres.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draw/canvas/scale.h"
#include "draw/device.h"
#include "draw/surface.h"

namespace terva {

namespace draw {
class IProfileData;
}

class CMiniCanvas {
public:
    // --- binding, page and sections
    // Binds a picture; a null one is reported and the binding kept.
    void SetCanvas(draw::Surface* a_Picture);
    // Binds the program's printer; the picture reference stays.
    void SetCanvasPrinter();
    // The bound picture, or nullptr while the printer is bound.
    draw::Surface* CanvasReference() const;
    bool IsPrinter() const { return fb_IsPrinter; }

    void SetPadding(float an_BorderWidthPoints) { fn_TextPadding = an_BorderWidthPoints; }
    // Take effect at the next Initialise.
    void SetMargins(float an_Left, float an_Right, float an_Top, float an_Bottom);
    // Prepares the bound device as one page; false when the printer cannot
    // start a job (page number and drawing state are then untouched).
    bool Initialise();
    // True when the printer's job did not start because the user cancelled
    // its file: Initialise said so, and it is no error.
    bool DocumentDeclined() const { return fb_IsPrinter && PrinterDev().DocumentDeclined(); }
    void TopOfPage();
    // 10000 until Initialise.
    float NetWidth() const { return fn_NetWidth == 0 ? 10000.0F : fn_NetWidth; }
    float NetHeight() const { return fn_NetHeight == 0 ? 10000.0F : fn_NetHeight; }
    float PageOriginX() const { return fn_PageOriginX; }
    float PageOriginY() const { return fn_PageOriginY; }
    std::int16_t PageNumber() const { return fi_PageNumber; }
    float CurrentSectionX() const { return fn_CurrentSectionX; }
    float CurrentSectionY() const { return fn_CurrentSectionY; }
    void SetCurrentSectionY(float y) { fn_CurrentSectionY = y; }
    std::int16_t IncrementCurrentSectionY(float an_Height);

    // --- guides (design aids, drawn with the device's own lines)
    void ShowMargins();
    void ShowGrid();
    void ShowGuideLine(float an_X1, float an_Y1, float an_X2, float an_Y2, draw::Rgb al_Colour);
    void ShowGuideBox(float an_X1, float an_Y1, float an_X2, float an_Y2, draw::Rgb al_Colour,
                      const std::string& as_Text);

    // --- the device's own properties and conversions
    void SetScaleMode(std::int16_t mode);
    void SetDefaults();
    void ClearScreen();
    void Refresh();
    float ScaleX(float an_Width, std::int16_t ai_fromScale, std::int16_t ai_ToScale);
    float ScaleY(float an_Width, std::int16_t ai_fromScale, std::int16_t ai_ToScale);

    // --- drawing state
    void SetFontTransparent(bool transparent);
    void SetBrushStyle(std::int32_t style) { fl_BrushStyle = style; }
    void SetDrawStyle(std::int16_t style);
    // 0 makes plain pens; 256 (square) and 512 (flat) stroke through a path.
    void SetEndCap(std::int32_t cap) { fl_EndCap = cap; }
    void SetJoinStyle(std::int32_t join) { fl_JoinStyle = join; }
    void SetForeColor(draw::Rgb colour);
    void SetFillColor(draw::Rgb colour);
    // 0 solid, 1 transparent, 2-7 hatches.
    void SetFillStyle(std::int16_t style);
    // At least one pixel of the device (printer dots on the printer).
    void SetDrawWidthPoints(float an_Points);
    std::int16_t DrawWidthPixels() const { return fi_DrawWidthPixels; }
    // Measures only: text is always drawn in "Arial".
    void SetFontName(std::string_view as_FontName);
    void SetFontSize(float points);
    void SetFontBold(std::int16_t ai_FontBold);
    void RestoreFont();

    // --- drawing, centimetres
    float TextWidth(std::string_view as_t);
    float TextHeight(std::string_view as_t);
    // Text around a point; codes as for labels (0 centred, 1-8 clockwise
    // from right-above, 9 and more top-left at the point, negative a little
    // further off). With ab_Box a box in the current pen and brush first.
    void PlotText(std::string_view as_t, float an_X, float an_Y, std::int16_t ai_Orientate, bool ab_Box = false);
    // Text laid out in a box: ai_HAlign 0 left, 1 right, 2 centred, 3-5 the
    // same wrapped (left, centred, right); ai_VAlign 1 centred, 2 bottom.
    void DrawTextXY(std::string_view as_t, float an_X1, float an_Y1, float an_X2, float an_Y2, std::int16_t ai_HAlign,
                    std::int16_t ai_VAlign);
    // The font size, at most the current one, at which each word of the text
    // (each line, with ab_SingleLine) fits across the box as DrawTextXY lays
    // it out in its font; the current size when one does already.
    float FittingFontSize(std::string_view as_t, float an_X1, float an_X2, bool ab_SingleLine);
    // Points 1 to al_count of the arrays (element 0 is not used).
    void PlotPolygon(std::span<const float> an_XValues, std::span<const float> an_YValues, std::int32_t al_count);
    void PlotLine(float an_X1, float an_Y1, float an_X2, float an_Y2);
    void PlotBox(float an_X1, float an_Y1, float an_X2, float an_Y2);
    // A picture file at its own size, or stretched into the box.
    void PaintPictureAtXY(const std::string& as_FileName, float an_X1, float an_Y1);
    void PaintPictureInBox(const std::string& as_FileName, float an_X1, float an_Y1, float an_Width, float an_Height);
    // One clip at a time: ClipStart, drawing, ClipStop.
    void ClipStart(float an_X1, float an_Y1, float an_X2, float an_Y2);
    void ClipStop();
    bool Clipping() const { return fb_ClipRegion || fb_SavedDC; }

    // --- the site pictures. Output kinds: 0 a cell of a page or of the
    // sites window, 1 a web picture, 2 a map icon, 3 a graph report.
    // Twips per centimetre and per pixel of the caller's window; needed
    // before pictures of kinds other than 0.
    void SetCmToTwip(double value) { fd_CmToTwip = value; }
    void SetPixToTwip(std::int32_t value) { fl_PixToTwip = value; }
    // ad_Value: 1 full, 0 empty.
    void PlotBucket(float an_left, float an_top, float an_right, float an_bottom, double ad_Value,
                    std::int16_t ai_OutputTo, std::int16_t ai_Border);
    // ad_Amounts: Full, current, Refill, PWP, upper target, lower target;
    // ai_CropFlags: crop type, target flag (missing elements count as 0).
    void PlotGauge(float an_left, float an_top, float an_right, float an_bottom, std::span<const double> ad_Amounts,
                   std::span<const std::int16_t> ai_CropFlags, std::int16_t ai_OutputTo, std::int16_t ai_Border);
    void PlotProfile(float an_left, float an_top, float an_right, float an_bottom, const draw::IProfileData& a_Profiles,
                     std::int16_t ai_OutputTo, std::int16_t ai_Border);
    // ai_Which 0 to 10; another is VbError 9 to the caller.
    void SetProfileOption(std::int16_t ai_Which, std::int16_t value);
    std::int16_t ProfileOption(std::int16_t ai_Which) const;

protected:
    // Picture sizes, centimetres; a side of 0 or less stays.
    void SetPicSize(float width, float height);
    // Sizes a map icon (at most 32 x 32 pixels) for a gauge style and
    // answers its size in centimetres.
    void SetIconSize(std::int16_t ai_Which, const std::string& as_Width, const std::string& as_Height,
                     float& an_CellWidth, float& an_CellHeight);
    // A black outline on the outermost pixels of the bound picture.
    std::int16_t AddBorder();

private:
    struct Gauge;

    draw::Device& Dev() const;
    draw::Device& PrinterDev() const;
    draw::Surface& BoundPicture() const;
    float SectionX(float x) const { return fi_OutputTo != 0 ? x : x + fn_CurrentSectionX; }
    float SectionY(float y) const { return fi_OutputTo != 0 ? y : y + fn_CurrentSectionY; }
    std::int32_t PixelX(float x) const;
    std::int32_t PixelY(float y) const;
    bool ClassError(std::string_view text) const;
    void Trace(std::string_view text, int lineType) const;
    void Assert(std::string_view text) const;
    void SetGuidePen();
    void FillColorBoth(draw::Rgb colour);
    bool CreateNewPen();
    bool CreateNewPenAndBeginPath();
    void EndPathAndRestoreOldPen();
    void DropPen();
    bool CreateNewFont(float angle);
    void PaintPictureFile(const std::string& file, float x, float y, float width, float height, bool ownSize);
    // Puts the device back after a picture call ends at a failure, so the
    // next picture drawn on it is not clipped to this one's box.
    void RecoverAfterFailure();

    // The steps of a gauge, in the order they run.
    void ReadGaugeOptions(Gauge& g, int o) const;
    void PlaceGaugeBar(Gauge& g, int o) const;
    float PlaceGaugeCell(Gauge& g, int o, float an_left, float an_top, float an_right, float an_bottom);
    void SetGaugeScale(Gauge& g, int o) const;
    void SetGaugeStatus(Gauge& g) const;
    void MapGaugeScale(Gauge& g);
    void DrawZones(const Gauge& g);
    void DrawFuel(const Gauge& g);
    void DrawPlainBar(const Gauge& g);
    void LabelAndValue(const Gauge& g, double amount, int style);

    // Binding.
    draw::Surface* f_PictureBox = nullptr;
    bool fb_IsPrinter = false;
    std::int16_t fi_OutputTo = 0;

    // Page.
    float fn_MarginLeft = 0;
    float fn_MarginRight = 0;
    float fn_MarginTop = 0;
    float fn_MarginBottom = 0;
    float fn_NetWidth = 0;
    float fn_NetHeight = 0;
    float fn_PageOriginX = 0;
    float fn_PageOriginY = 0;
    float fn_CurrentSectionX = 0;
    float fn_CurrentSectionY = 0;
    std::int16_t fi_PageNumber = 0;
    float fn_TextPadding = 0;

    // Pens and fonts.
    std::int16_t fi_DrawWidthPixels = 0;
    std::int16_t fi_DrawStyle = 0;
    std::int32_t fl_EndCap = 0;
    std::int32_t fl_JoinStyle = 0;
    std::int32_t fl_BrushStyle = 0;
    bool fb_FontBold = false;
    bool fb_PenSelected = false;
    bool fb_PathOpen = false;
    bool fb_FontSelected = false;
    bool fb_ClipRegion = false;
    bool fb_SavedDC = false;

    // Pictures.
    double fd_CmToTwip = 0;
    std::int32_t fl_PixToTwip = 0;
    std::array<std::int16_t, 11> fi_ProfileOptions{};
    CScale f_Scale;
    // Reused so a polygon does not allocate once the buffer has grown.
    std::vector<draw::PointI> fp_Points;
};

}  // namespace terva
