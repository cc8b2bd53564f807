#pragma once
// Everything the schedule draws goes through one canvas: a current drawing
// destination (the seven panes, the previewed page or the printer), the
// draw settings the window set last (remembered so the primitives can build
// their pens from them), device-pixel primitives that register what they
// draw as hit objects for the mouse, and a thin page layer in centimetres
// for printed pages.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/device.h"
#include "readings/gains/gains.h"

namespace terva {

// Drawing destinations: panes 0 to 6, then the page picture and the printer.
inline constexpr int kPaneCount = 7;
inline constexpr int kPreviewPage = 7;
inline constexpr int kPrinterCanvas = 8;

// Output destinations of a run.
enum ScheduleOutput : std::int16_t {
    kOutputScreen = 0,
    kOutputPreview = 1,
    kOutputPrinter = 2,
    kOutputWeb = 3,
};

// Shapes of hit objects.
enum HitShape : std::int16_t {
    kHitPoint = 1,
    kHitHorizontal = 2,
    kHitVertical = 3,
    kHitSloping = 4,
    kHitRectangle = 5,
    kHitDragHorizontal = 6,
    kHitDragVertical = 7,
};

// Pointer codes (the platform's numbers).
inline constexpr std::int16_t kPointerQuestion = 14;

struct HitObject {
    std::string Text;
    std::int16_t Shape = 0;
    std::int16_t DragKind = 0;
    std::int16_t Column = 0;
    std::int32_t Record = 0;
    std::int16_t MousePointer = 0;
    std::int16_t Pane = 0;
    double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    std::int16_t HitWidth = 1;
};

struct DragKind {
    std::string Message;
    std::int16_t MousePointer = 0;
    std::int16_t Shape = 0;
};
inline constexpr int kDragKinds = 31;

// Text alignments of DrawTextXYDev: 0 left, 1 right, 2 centred on one line;
// 3 to 5 the same, words broken over lines.
int DrawTextFormat(int alignment, int verticalPlacement);

bool IsBetween(std::int32_t value, std::int32_t low, std::int32_t high);
// Left and top edges inside, right and bottom outside.
bool PointInRect(std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top, std::int32_t right,
                 std::int32_t bottom);

class ScheduleCanvas {
public:
    ScheduleCanvas();

    // --- Surfaces: panes 0 to 6, the page picture (7) and the printer (8);
    // null when not there.
    void SetDevice(int destination, draw::Device* device) {
        devices_.at(static_cast<std::size_t>(destination)) = device;
    }
    draw::Device* DeviceAt(int destination) const;
    // The current destination; any value outside 0 to 8 makes the setters
    // work on all seven panes, and is an error for the primitives.
    std::int16_t fi_Canvas = 0;
    std::int16_t fi_Destination = kOutputScreen;
    // The error routine of the window: true asks for the step again.
    std::function<bool(std::string_view procedure)> errorReport;
    // When set, every box and text is followed by a refresh of the panes.
    bool fb_DebugTrace = false;

    // --- Draw settings (each on the destination, remembered)
    void SetScaleMode(std::int16_t mode);
    void SetFillStyle(std::int16_t style);
    void SetForeColor(draw::Rgb colour);
    void SetFillColor(draw::Rgb colour);
    void SetDrawStyle(std::int16_t style);
    void SetDrawMode(std::int16_t mode);
    // Zero or less is ignored.
    void SetDrawWidth(std::int16_t width);
    void SetDrawWidthPoints(float points);
    void SetFontSizeBold(float size, bool bold);
    // On the page and the printer only.
    void SetFontTransparent(bool transparent);
    void SetCanvasDefaults();
    void SaveDrawSettings();
    void RestoreDrawSettings();
    void RefreshPanes();

    std::int16_t fi_DrawWidth = 1;
    std::int16_t fi_DrawStyle = 0;
    draw::Rgb fl_ForeColor = 0;
    draw::Rgb fl_FillColor = 0xFFFFFF;
    std::int16_t fi_FillStyle = 0;
    float fn_BaseFontSize = 8;
    float fn_FontSize = 8;
    // 0 ordinary pens; flat ends (512) once a printed rule was drawn.
    std::int32_t fl_PenEndCap = 0;
    std::int32_t fl_PenJoin = 0;
    std::int32_t fl_BrushStyle = 0;

    // --- Device level, pixels of the destination
    float ScaleXDev(float value, std::int16_t from, std::int16_t to);
    float ScaleYDev(float value, std::int16_t from, std::int16_t to);
    std::int32_t CmToPixelsX(float cm);
    std::int32_t MyTextWidth(std::string_view text);
    std::int32_t MyTextHeight(std::string_view text);
    bool CreateNewPen();
    void RestoreOldPen();
    bool CreateFont(float percent, float ignored, bool bold);
    void RestoreOldFont();
    void PlotLineDev(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::string_view text = {},
                     std::int16_t dragKind = 0, std::int16_t hitWidth = 1);
    void PlotBoxDev(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                    std::string_view text = {});
    void PlotSymbolXYToXYDev(std::int32_t x, std::int32_t y, std::int32_t size, std::int16_t kind);
    void PlotSymbolAtXYDev(std::int32_t x, std::int32_t y, std::int16_t kind);
    void PlotMarker(std::int32_t x, std::int32_t y);
    void PlotCriticalDateSymbolDev(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // With labels kept apart, a text that would reach past the room moves
    // in to lie wholly inside it, and one that would then lie on a label
    // placed before or on an obstacle is left out (false). A held text is
    // placed so at once and written later. A caller that knows the text is
    // at least leastWidth pixels wide lets a label centred above its point
    // (alignment 8) be left out unmeasured when a box that wide already
    // lies on a label or an obstacle: the text's own box would hold it.
    bool PlotTextAtXYDev(std::string_view text, std::int32_t x, std::int32_t y, draw::Rgb colour,
                         std::int16_t alignment, const std::string& info = {}, std::int32_t leastWidth = 0);
    // Pages and web pictures: from HoldLabels on, texts at points wait for
    // DrawHeldLabels, which writes them over everything drawn meanwhile,
    // each on a patch of the paper a little larger than itself, so no line
    // of the diagram or the rates runs up to them.
    void HoldLabels();
    void DrawHeldLabels();
    // Where PlotTextAtXYDev writes a text: its top-left corner for the
    // point and the alignment code (a negative code a half "X" off).
    static draw::PointI TextPlace(draw::Device& d, std::string_view text, std::int32_t x, std::int32_t y,
                                  std::int16_t alignment);
    void DrawTextXYDev(std::string_view text, std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom, float percent, draw::Rgb colour, bool bold, std::int16_t alignment,
                       std::int16_t verticalPlacement, bool boxed, const std::string& info = {},
                       std::int16_t hitWidth = 1, std::int16_t dragKind = 0);

    // Symbol half-size of the record being drawn.
    std::int32_t SymbolSize = 4;

    // --- Labels kept apart, within a room (a row's diagram, the rates strip)
    void KeepLabelsApart(const draw::RectI& room);
    void StopKeepingLabelsApart();
    // A shape (a filled bar) that no label may lie on.
    void AddLabelObstacle(const draw::RectI& box);
    bool KeepingLabelsApart() const { return keepApart_; }

    // --- Hit objects, numbered from 1
    std::vector<HitObject> HitObjects;
    std::int32_t HitObjectCount = 0;
    std::array<DragKind, kDragKinds> DragKinds{};
    std::int32_t fi_DrawRecord = 0;
    std::int16_t fi_DrawColumn = 0;
    void ClearHitObjects() {
        HitObjectCount = 0;
        firstObjectOfRecord_.clear();
    }
    bool AddObject();
    void AddInfoPoint(std::string_view text, std::int16_t hitWidth, double x1, double y1, double x2, double y2,
                      std::int16_t shape);
    void AddDragObject(std::string_view text, std::int16_t dragKind, std::int16_t hitWidth, double x1, double y1,
                       double x2, double y2);
    // The eight drags the window knows.
    void FillDragKinds();
    // Factor of every object's tolerance, pixels.
    std::int32_t HitTolerance = 2;
    // The newest object of the pane near the point (whole pixels); its index
    // in object. False, object unchanged, when none is.
    bool NearSomething(int pane, std::int32_t x, std::int32_t y, std::int32_t& object) const;
    // Drops the objects a row registered, before the row is drawn again, so
    // the list holds one copy of each row's objects.
    void ForgetRecordObjects(std::int32_t record);

private:
    // For each row, an index at or below its first object (0: it has none),
    // so a row drawn for the first time costs nothing to forget.
    std::vector<std::int32_t> firstObjectOfRecord_;

public:
    // --- Page level, centimetres (printed pages)
    float fn_LeftMargin = 0;
    float fn_TopMargin = 0;
    float PageY = 0;
    std::int32_t XOffset = 0;
    std::int32_t PageRightPx = 0;
    bool TileRequired = false;
    std::int32_t OutputX(float x);
    std::int32_t OutputY(float y);
    void PrintBox(float x1, float y1, float x2, float y2);
    void PrintTextAt(std::string_view text, float x, float y, draw::Rgb colour, std::int16_t alignment);
    void PrintTextXY(std::string_view text, float x1, float y1, float x2, float y2, float percent, draw::Rgb colour,
                     bool bold, std::int16_t alignment, std::int16_t verticalPlacement, bool boxed);

private:
    draw::Device& Destination();
    // The devices a setter applies to.
    template <typename F>
    void ForTargets(F&& apply);
    bool Failed(std::string_view procedure);

    std::array<draw::Device*, 9> devices_{};
    draw::Device* penDevice_ = nullptr;
    bool penSelected_ = false;
    bool pathOpen_ = false;
    std::int16_t savedDrawWidth_ = 1, savedDrawStyle_ = 0, savedFillStyle_ = 0;
    draw::Rgb savedForeColor_ = 0, savedFillColor_ = 0xFFFFFF;
    bool keepApart_ = false;
    draw::RectI labelRoom_{};
    std::vector<draw::RectI> labelsPlaced_;
    std::vector<draw::RectI> labelObstacles_;
    // A held text, at the top-left corner it was placed at.
    struct HeldLabel {
        std::string text, info;
        std::int32_t x = 0, y = 0;
        draw::Rgb colour = 0;
        float fontSize = 8;
        std::int16_t canvas = 0;
        draw::RectI patch{};
    };
    // Two points of paper round a text placed at (px, py), short of any
    // obstacle beside it.
    draw::RectI PatchAt(draw::Device& d, std::string_view text, std::int32_t px, std::int32_t py) const;
    // Whether a box that wide, placed as a label centred above (x, y) is,
    // lies on a label placed or an obstacle.
    bool LiesOnLabelOrObstacle(draw::Device& d, std::int32_t x, std::int32_t y, std::int32_t width) const;
    bool holdingLabels_ = false;
    std::vector<HeldLabel> heldLabels_;
};

// Keeps the canvas's labels apart inside the room while it stands.
class LabelsApart {
public:
    LabelsApart(ScheduleCanvas& canvas, const draw::RectI& room) : canvas_(canvas) { canvas_.KeepLabelsApart(room); }
    ~LabelsApart() { canvas_.StopKeepingLabelsApart(); }
    LabelsApart(const LabelsApart&) = delete;
    LabelsApart& operator=(const LabelsApart&) = delete;

private:
    ScheduleCanvas& canvas_;
};

// Runs a step under the window's error routine: a retry runs it again.
// False when the step failed and was not retried.
template <typename F>
bool RunStep(const std::function<bool(std::string_view)>& report, std::string_view procedure, F&& step) {
    for (;;) {
        try {
            step();
            return true;
        } catch (...) {
            if (!report || !report(procedure)) return false;
        }
    }
}

// Drawing that must stay inside a cell: the destination's state is saved
// and clipped to the rectangle (right and bottom outside) and restored when
// the scope ends, however it ends. A state that could not be saved is not
// restored. A null device clips nothing.
class ClipScope {
public:
    ClipScope(draw::Device* device, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
              const std::function<bool(std::string_view)>& report);
    ~ClipScope();
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    draw::Device* device_;
    bool saved_ = false;
};

// Status name of a drag kind: "Row height", ..., "unknown" + kind.
std::string DoingName(int kind);
// The row (from 1) under a pane y; -1 without a row height.
std::int32_t WhichRecord(float y, std::int32_t rowHeight);

// Volumes and pumping rates in the user's units.
std::string FormatVolume(double volume, bool withLabel);
// A summary cell's quantity of the current site, which is the site r of the
// gains: its volume in its irrigation units, or for a site without a volume
// the depth it needs; "[-]" when the period has none.
std::string FormatQuantity(const CGains& gains, std::int32_t r, std::int16_t period);
double RateToUser(double rate);
double ConvertRate(double rate);
std::string FormatRate(double rate, bool withLabel);

}  // namespace terva
