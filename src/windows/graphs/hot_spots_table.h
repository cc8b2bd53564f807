#pragma once
// The graph window's hot spots: every item the graph engine and the canvas
// draw with an information text registers its zone here while the window
// draws, and a pointer resting over a zone shows that text as the graph's
// tooltip. Graphs are not edited by dragging: the drag entry points only
// keep the status line and the near-object state.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "draw/hot_spots.h"

namespace terva {

struct HotSpot {
    std::string Text;
    std::int32_t Doing = 0;
    std::int16_t LineStyle = 0;
    std::int32_t HotZoneSize = 0;
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

class MDragDrop final : public draw::IHotSpots {
public:
    static constexpr int kFirstSize = 200;
    static constexpr int kGrowBy = 100;
    static constexpr int kTolerance = 5;
    static constexpr int kNone = -99;

    // What the table does to the picture and the window it serves.
    std::function<void(const std::string& text)> setToolTip;
    // 0 the default pointer, 14 the arrow with a question mark.
    std::function<void(int shape)> setPointer;
    std::function<void(const std::string& text)> setStatus;
    std::function<void(const std::string& reason)> redraw;

    void InitialiseObjects();
    void DDInitialise(bool enabled);
    void AddInfoPoint(const std::string& text, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::int16_t hint, std::int16_t size) override;
    std::int32_t AddPoint();
    static bool DragDropEnabled() { return false; }
    static int DragEditMode() { return 0; }
    void SetEditMode(int mode);
    void ShowEditMode();
    void PlotGrabHandles(bool all);
    bool MouseDown(int button, int shift, double x, double y);
    bool MouseMove(int button, int shift, double x, double y);
    bool MouseUp(int button, int shift, double x, double y);
    bool NearSomething(double x, double y);

    // What tests and the window read.
    std::int32_t NumPoints() const { return fl_NumPoints; }
    // Records 0..UpperBound exist.
    std::int32_t UpperBound() const { return static_cast<std::int32_t>(f_Points.size()) - 1; }
    const HotSpot& Point(std::int32_t i) const { return f_Points.at(static_cast<std::size_t>(i)); }
    std::int32_t NearInfo() const { return fi_NearInfo; }
    int NearDoing() const { return nearDoing_; }
    bool Enabled() const { return fb_Enabled; }

private:
    bool Near(const HotSpot& spot, std::int32_t x, std::int32_t y) const;

    std::vector<HotSpot> f_Points;
    std::int32_t fl_NumPoints = 0;
    bool fb_Enabled = false;
    std::int32_t fl_Tolerance = 0;
    bool fb_ObjectsReady = false;
    int editMode_ = 0;
    int nearDoing_ = 0;
    std::int32_t fi_NearInfo = kNone;
};

// The program's table, which the graph window fills and reads; the graph
// engines of every site may keep pointing at it.
MDragDrop& GraphHotSpots();

}  // namespace terva
