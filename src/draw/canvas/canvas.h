#pragma once
// The drawing surface of one graph page. Three coordinate systems meet here:
// problem units (the graph's data along each axis), percent units (fractions
// 0 to 1 of the page inside its margins, y from the top) and device pixels
// (y down). Axes are numbered 1 (x) and 2 (y); "Left" is the low end of an
// axis and "Right" the high end. Everything is drawn through one CPrinter
// bound to a picture or to the program's printer.
//
// A fresh canvas has every number 0: every conversion answers 0 until the
// mappings are calculated. Nothing is recalculated by a setter.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"
#include "draw/canvas/label_places.h"
#include "draw/cprinter.h"
#include "draw/device.h"
#include "draw/surface.h"

namespace terva {

namespace draw {
class IHotSpots;
}
class CTextXY;

class CCanvas {
public:
    CCanvas();
    ~CCanvas();
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    // --- binding, ports and destinations --------------------------------
    void SetTraceTemp(bool on) { fb_TraceTemp = on; }
    void SetShowDebugLines(bool on) { fb_ShowDebugLines = on; }
    void SetShowSelectedItem(bool on) { fb_ShowSelectedItem = on; }
    // "Canvas Destination: " + the destination code.
    std::string Name() const;
    // Binds a picture (a null one is reported and binds nothing).
    void SetCanvas(draw::Surface* a_Picture);
    // Binds the program's printer; the picture reference stays.
    void SetCanvasPrinter();
    // 0 screen picture, 1 printer, 3 preview picture, 4 web picture.
    std::int16_t Destination() const { return fi_Destination; }
    void SetDestination(std::int16_t code) { fi_Destination = code; }
    // Destination 1, the printer's orientation from the graph options, the
    // printer bound, the margins, and the print job opened.
    bool InitialiseToPrinter();
    void InitialiseToPreview(draw::Surface* a_Picture);
    // What a page of another destination changes: its device, its
    // destination and its margins. A run that draws elsewhere puts them
    // back when it ends, so the screen's next drawing is as before it.
    struct Binding {
        std::int16_t destination = 0;
        std::int16_t printerKind = 0;
        draw::Surface* picture = nullptr;
        draw::Surface* pictureBox = nullptr;
        std::array<double, 3> marginLeft{};
        std::array<double, 3> marginRight{};
    };
    Binding CurrentBinding();
    void Rebind(const Binding& binding);
    void SetDefaults();
    // The default state, the device in pixels and the page size read.
    bool InitialisePort();
    // A graph drawn afresh: its own labels are kept apart from one another,
    // not from those of the last drawing.
    void ForgetGraphLabels() { f_GraphLabels.Clear(); }
    void DoPointsToPixels();
    // Font (and on the screen the back colour) for the destination.
    bool OpenPort();
    // Ends the printed document (destination 1 on a printer).
    void ClosePort();
    void NewPage();
    bool IsPrinter();
    // The device drawn on in pixels.
    draw::Device& hDC();
    void Refresh();
    void ClearScreen();
    // Tooltip zones go there; none: nothing is registered.
    void SetHotSpots(draw::IHotSpots* hotSpots) { f_HotSpots = hotSpots; }
    // Where a negative colour's random pick comes from: uniform in [0, 1).
    void SetRandomSource(std::function<double()> source) { f_Random = std::move(source); }
    // How label fonts are made (0 device font, 1 device font unless
    // rotated, 2 own font); read from the system options at OpenPort.
    void SetFontCreate(std::int16_t mode) { fi_FontCreate = mode; }

    // --- coordinate systems ----------------------------------------------
    // Axis 1 or 2; any other is VbError 9 to the caller.
    std::int32_t GraphLeftD(std::int16_t axis) const;
    std::int32_t GraphRightD(std::int16_t axis) const;
    double GraphLeftP(std::int16_t axis) const;
    void SetGraphLeftP(std::int16_t axis, double value);
    double GraphRightP(std::int16_t axis) const;
    void SetGraphRightP(std::int16_t axis, double value);
    double GraphLeftPCNT(std::int16_t axis) const;
    void SetGraphLeftPCNT(std::int16_t axis, double value);
    double GraphRightPCNT(std::int16_t axis) const;
    void SetGraphRightPCNT(std::int16_t axis, double value);
    // Narrows the y extent to the band from factorMin to factorMax percent of
    // the graph's height, measured up from its bottom (whatever the axis).
    void CalculateRelativePosition(std::int16_t axis, double factorMax, double factorMin);
    double ViewPortWidthProblem(std::int16_t axis) const;
    double ViewPortLeftProblem(std::int16_t axis) const;
    double ViewPortRightProblem(std::int16_t axis) const;
    // Centimetres.
    void Margins(float left, float top, float right, float bottom);
    void SetGraphOptionsMargins();
    // The page area becomes that rectangle (centimetres from the top-left).
    void ViewPort(float x1, float y1, float x2, float y2);
    void CalculateTransposeMatrices(std::int16_t axis);
    void CalculateXYTransposeMatrices();
    // The device units between the page's margins along an axis (1 across,
    // 2 down): what the graph fractions are fractions of.
    double ViewPortSizeD(std::int16_t axis);
    std::int32_t SmallestGraphDimensionDev();

    // --- the current mapping ---------------------------------------------
    void SetScaleModeProblem();
    void SetScaleModePercent();
    // Saves the current mapping and installs one in which (x1, y1)-(x2, y2)
    // fills the view rectangle (vx1, vy1)-(vx2, vy2) of the current units.
    void MyScale(double vx1, double vy1, double vx2, double vy2, double x1, double y1, double x2, double y2);
    void MyScaleRestore();
    // One multiply-add, one rounding (half to even) and one clamp to
    // -30000..30000. A value beyond the range clamps by its sign; NaN gives 0.
    std::int32_t DeviceX(double x) const noexcept { return ClampDevice(x * fd_ScaleX + fd_OffsetX); }
    std::int32_t DeviceY(double y) const noexcept { return ClampDevice(y * fd_ScaleY + fd_OffsetY); }
    void ScaleCoordinates(double x, double y, std::int32_t& outX, std::int32_t& outY) const;
    std::int32_t LengthX(double dx) const;
    std::int32_t LengthY(double dy) const;
    double ProblemLengthX(std::int32_t length) const;
    double TextProblemX(std::int32_t length) const;
    double TextProblemY(std::int32_t length) const;

    // --- through the problem matrix ----------------------------------------
    double ProblemX(std::int32_t x) const;
    double ProblemY(std::int32_t y) const;
    void DeviceToProblem(std::int32_t x, std::int32_t y, double& outX, double& outY) const;
    // Axis 0 to 4 (0, 3 and 4 read zero entries).
    std::int32_t TickDevice(double length, std::int16_t axis) const;
    double TickProblem(std::int32_t length, std::int16_t axis) const;
    double DrawWidthProblem(std::int16_t axis) const;
    double Points2ProblemX(float points);
    double Points2ProblemY(float points);

    // --- through the percent matrices --------------------------------------
    std::int32_t Percent2DeviceX(double x) const;
    std::int32_t Percent2DeviceY(double y) const;
    void Percent2Device(double x, double y, std::int32_t& outX, std::int32_t& outY) const;
    double Percent2ProblemX(float x) const;
    double Percent2ProblemY(float y) const;
    void Percent2Problem(float x, float y, double& outX, double& outY) const;
    double Problem2Percent(double value, std::int16_t axis) const;

    // --- drawing state -----------------------------------------------------
    // Entry 0 to 3 of the line-width table (another is VbError 9).
    void UseDrawWidth(std::int16_t which);
    void SetDrawWidthPoints(float points);
    void SetBackColor(draw::Rgb colour);
    void PaintPicture(const draw::Picture& picture, double x, double y, double width, double height);
    draw::Rgb ForeColor();
    // A negative colour picks one of nine fixed colours at random.
    void SetForeColor(draw::Rgb colour);
    void SetBorder(draw::Rgb colour, float widthPoints, std::int16_t style);
    void UseBorder();
    void RestoreCurrent();
    void SetFontSize(float points) { fsng_FontSize = points; }
    void SetFontName(std::string_view name);
    void SetFontTransparent(bool transparent);
    // The colour goes to the device unchanged (-1 is refused there).
    void SetPen(std::int16_t style, float widthPoints, draw::Rgb colour);
    std::int16_t DrawWidth() const { return fi_DrawWidth; }
    void SetDrawWidth(std::int16_t pixels) { fi_DrawWidth = pixels; }
    std::int16_t DrawStyle() const { return fi_DrawStyle; }
    // 0 to 6; anything else stores 0.
    void SetDrawStyle(std::int16_t style);
    void SetDrawMode(std::int16_t mode);
    void SetEndCap(std::int32_t cap) { fl_EndCap = cap; }
    void SetFillColor(draw::Rgb colour);
    // A negative style is ignored.
    void SetFillStyle(std::int16_t style);
    void SetOrientation(std::int16_t orientation);
    // Ten deep. A save beyond ten is traced and stores nothing; its restore
    // is reported and restores nothing, so the saves below stay paired. A
    // restore without a save is reported and changes nothing.
    void SaveGraphicState();
    void RestoreGraphicState();

    // --- clipping and margins ----------------------------------------------
    // 3 clips to the graph, 0 switches clipping off; others only trace.
    void DoClipping2(std::int16_t which, std::string_view from);
    bool ClipStatus() const { return fh_ClipRegion != 0; }
    // Every point: labels outside the graph rely on it.
    bool InClip(double x, double y) const;
    // Inside the last clip-to-graph rectangle, edges included.
    bool InClipDev(std::int32_t x, std::int32_t y) const;
    void PlotMargins();
    void DebugPoly() {}
    void DebugPictureBox(std::string_view) {}
    void DebugPolygonBug();

    // --- lines, boxes and hot zones ----------------------------------------
    // A point with a NaN coordinate is not drawn.
    void LineXyToXy(double x1, double y1, double x2, double y2, const std::string& tooltip = {},
                    std::int16_t hotZoneSize = 0);
    bool GoToXY(double x, double y);
    void CrossAtXY(double x, double y, draw::Rgb colour, std::int16_t size, const std::string& tooltip = {},
                   std::int16_t hotZoneSize = 0);
    void ArrowXyToXy(bool bothEnds, double x1, double y1, double x2, double y2, const std::string& tooltip = {},
                     std::int16_t hotZoneSize = 0);
    void PlotBox(double x1, double y1, double x2, double y2, const std::string& tooltip = {},
                 std::int16_t hotZoneSize = 0);
    void LineXYToXYDev(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       const std::string& tooltip = {}, std::int16_t hotZoneSize = 0);
    bool GotoXYDev(std::int32_t x, std::int32_t y);
    void CrossAtXYDev(std::int32_t x, std::int32_t y, draw::Rgb colour, std::int16_t size,
                      const std::string& tooltip = {}, std::int16_t hotZoneSize = 0);
    void ArrowXyToXyDev(bool bothEnds, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                        const std::string& tooltip = {}, std::int16_t hotZoneSize = 0);
    void PlotBoxDev(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const std::string& tooltip = {},
                    std::int16_t hotZoneSize = 0);
    // Radius in device pixels; the device's own pen and fill.
    void PlotCircle(double x, double y, std::int32_t radius);
    std::int32_t CurrentXDev() const { return fl_CurrentX; }
    std::int32_t CurrentYDev() const { return fl_CurrentY; }

    // --- symbols and polygons ------------------------------------------------
    // Percent of the smaller graph side; a text that is not a number is 0.
    void SetSymbolSize(const Variant& percent);
    void SetAllowForSymbol(bool allow) { fb_AllowForSymbol = allow; }
    std::int32_t SymbolSizeD() const { return fl_SymbolSizeD; }
    // 1-5 triangles right, left, down, up and a diamond; others a square;
    // 7 and above the same shapes filled (number - 6).
    void PlotSymbolXY(std::int16_t symbol, double x, double y, const std::string& tooltip = {},
                      std::int16_t tooltipSize = 0);
    void PlotSymbolXYDev(std::int16_t symbol, std::int32_t x, std::int32_t y, const std::string& tooltip = {},
                         std::int16_t tooltipSize = 0);
    void HighlightPoint(double x, double y, std::int16_t option = 0);
    // 0 starts a new polygon.
    void SetPolygonCount(std::int32_t count);
    std::int32_t PolygonCount() const { return fl_PolygonCount; }
    void PutInPolygon(double x, double y);
    void PutInPolygonDev(std::int32_t x, std::int32_t y);
    // Closes and draws the polygon (any number of points above 2).
    void PlotPolygon();

    // --- text and labels -----------------------------------------------------
    // Alignment 0-2 one line left/right/centred, 3-5 wrapped left/centred/right.
    void DrawTextXY(const std::string& text, double x1, double y1, double x2, double y2, float size, bool bold,
                    std::int16_t alignment);
    void PrintTextXY(const CTextXY& item);
    // A label among the graph's curves: where it would stand on a rule of
    // the axes' grids it keeps a patch of white round it, the rule broken
    // behind it, as the legend's labels do.
    void LabelXYInGraph(const std::string& text, double x, double y, std::int16_t orientation, float size,
                        float rotation, bool bold);
    // A label at a point of the graph that is read there (an amount above
    // its block, a date below it): near the graph's top or foot it stands
    // just inside the graph's height rather than past it.
    void LabelXYInsideGraph(const std::string& text, double x, double y, std::int16_t orientation, float size,
                            float rotation, bool bold);
    // A line of the axes and their grids: drawn, and kept until the next
    // graph's axes or the next picture for the labels drawn over it.
    void RuleXyToXy(double x1, double y1, double x2, double y2, const std::string& tooltip);
    void ForgetRules() { f_Rules.clear(); }
    void LabelXY(const std::string& text, double x, double y, std::int16_t orientation, float size, float rotation,
                 bool bold, const std::string& tooltip = {}, bool border = false);
    // Lines split at CR; orientation codes as the position codes of labels.
    void LabelXYDev(const std::string& text, std::int32_t x, std::int32_t y, std::int16_t orientation, float size,
                    float rotation, bool bold, const std::string& tooltip = {}, bool border = false);
    // Height of "X" in the device's own font, pixels.
    std::int32_t TextHeightD();
    double TextHeight();
    double TextWidth(std::string_view text);

    // The device under the canvas, made on first use.
    CPrinter& Printer();

private:
    void ViewPortEdgesD(std::int16_t axis, double& low, double& high);
    // Paper under a label's box that a kept rule runs through.
    void PatchOverRules(draw::Device& dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    // The top at which a label of a graph's own (a line's name, a limit's)
    // meets none drawn before it in this plot: the nearest free place above
    // or below inside the graph, else where it was asked.
    std::int32_t ClearOfLabels(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const;
    static std::int32_t ClampDevice(double v) noexcept;
    static void CheckAxis(std::int16_t axis);
    static void CheckRow(std::int16_t axis);
    void Trace(std::string_view text, int lineType) const;
    void Assert(std::string_view text) const;
    bool ClassError(std::string_view text) const;
    draw::Rgb RandomColour();
    std::int16_t GetDrawWidth(float points);
    bool CreateNewPen();
    bool PrepareStrokePen();
    void SetDeviceWidth(std::int16_t width);
    void SetDeviceStyle(std::int16_t style);
    void AddInfoPoint(const std::string& text, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::int16_t kind, std::int16_t size);
    void ArrowHead(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    bool CreateNewFont(float size, float rotation, bool bold);
    void RestoreOldFont();
    void DrawTextXYDev(const std::string& text, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       float size, bool bold, std::int16_t alignment);
    std::int16_t FontCreate();

    using Matrix = std::array<std::array<double, 5>, 5>;

    struct GraphicState {
        draw::Rgb foreColor = 0;
        std::int16_t drawWidth = 0;
        std::int16_t drawStyle = 0;
        std::int16_t drawMode = 0;
        draw::Rgb fillColor = 0;
        std::int16_t fillStyle = 0;
    };

    // Binding and port.
    std::unique_ptr<CPrinter> f_Printer;
    draw::Surface* f_PictureBox = nullptr;
    draw::IHotSpots* f_HotSpots = nullptr;
    std::function<double()> f_Random;
    std::int16_t fi_Destination = 0;
    std::int16_t fi_FontCreate = -1;
    bool fb_TraceTemp = false;
    bool fb_ShowDebugLines = false;
    bool fb_ShowSelectedItem = false;
    struct Rule {
        std::int32_t x1, y1, x2, y2, width;
    };
    std::vector<Rule> f_Rules;
    bool fb_LabelClearOfRules = false;
    bool fb_LabelInsideGraph = false;
    LabelPlaces f_GraphLabels;

    // Geometry, axis arrays indexed 1 and 2.
    std::array<double, 3> fd_GraphLeftP{};
    std::array<double, 3> fd_GraphRightP{};
    std::array<double, 3> fd_GraphLeftPCNT{};
    std::array<double, 3> fd_GraphRightPCNT{};
    std::array<std::int32_t, 3> fl_GraphLeftD{};
    std::array<std::int32_t, 3> fl_GraphRightD{};
    std::array<double, 3> fd_ViewPortLeftProblem{};
    std::array<double, 3> fd_ViewPortRightProblem{};
    std::array<double, 3> fd_MarginLeft{};
    std::array<double, 3> fd_MarginRight{};
    std::array<double, 3> fd_PageSize{};
    Matrix fd_PercentToDevice{};
    Matrix fd_ProblemToDevice{};
    Matrix fd_PercentToProblem{};
    double fd_ScaleX = 0;
    double fd_OffsetX = 0;
    double fd_ScaleY = 0;
    double fd_OffsetY = 0;
    double fd_SavedScaleX = 0;
    double fd_SavedOffsetX = 0;
    double fd_SavedScaleY = 0;
    double fd_SavedOffsetY = 0;
    std::int32_t fl_GraphX1 = 0;
    std::int32_t fl_GraphX2 = 0;
    std::int32_t fl_GraphY1 = 0;
    std::int32_t fl_GraphY2 = 0;
    std::array<std::int16_t, 4> fi_DrawWidths{};

    // Drawing state.
    std::int16_t fi_DrawWidth = 0;
    std::int16_t fi_DrawStyle = 0;
    float fsng_FontSize = 0;
    std::int32_t fl_EndCap = 0;
    draw::Rgb fl_BorderColour = 0;
    float fsng_BorderWidth = 0;
    std::int16_t fi_BorderStyle = 0;
    draw::Rgb fl_SavedColour = 0;
    std::int16_t fi_SavedStyle = 0;
    std::int16_t fi_SavedWidth = 0;
    std::array<GraphicState, 11> ft_States{};
    std::int16_t fi_StatePointer = 0;
    // Saves beyond the ten that stored nothing.
    std::int32_t fl_StateOverflow = 0;

    // Clipping.
    std::int32_t fl_ClipX1 = 0;
    std::int32_t fl_ClipX2 = 0;
    std::int32_t fl_ClipY1 = 0;
    std::int32_t fl_ClipY2 = 0;
    std::int32_t fh_ClipRegion = 0;
    std::int32_t fl_ClipRegionsMade = 0;
    std::int32_t fl_ClipSavedDC = 0;

    // Lines, symbols, polygons and labels.
    std::int32_t fl_CurrentX = 0;
    std::int32_t fl_CurrentY = 0;
    bool fb_CurrentInClip = false;
    float fsng_SymbolSize = 0;
    std::int32_t fl_SymbolSizeD = 0;
    bool fb_AllowForSymbol = false;
    std::int32_t fl_PolygonCount = 0;
    std::vector<draw::PointI> ft_Polygon;
    bool fb_FontMade = false;
};

}  // namespace terva
