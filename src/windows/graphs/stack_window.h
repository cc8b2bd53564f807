#pragma once
// "Stack VSW scales": sets in one step the scales and bands of several
// soil-water plot styles so that their time graphs stand one above the
// other, each on its own axis. The Qt window (ui/frm_stack) makes the
// controls; the rules and the preview drawing live here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace terva {

class MPlotStyles;
namespace draw {
class Device;
}

// Where the position and VSW read-outs stand beside the preview: each
// position read-out centred at its value's height along the picture (100 at
// the top, 0 at the bottom), the VSW read-outs level with them. Tops in the
// units of the picture's top and height; the bottom VSW read-out keeps its
// place until a style is ticked.
struct StackReadoutTops {
    double relativeTop[2] = {0, 0};
    double vswTop[2] = {0, 0};
};
StackReadoutTops PlaceStackReadouts(double pictureTop, double pictureHeight, double labelHeight,
                                    const std::string& relativeMax, const std::string& relativeMin, bool anyTicked,
                                    double vswBottomTop);

// One entry of the style list: the style number and its tick.
struct StackEntry {
    std::string name;
    int style = 0;
    bool ticked = false;
};

class FrmStackLogic {
public:
    static constexpr int kSampleCount = 4;

    explicit FrmStackLogic(MPlotStyles& styles);

    // The four boxes: 0 maximum VSW, 1 minimum VSW, 2 top position, 3 bottom.
    std::array<std::string, 4> boxes{};
    std::vector<StackEntry> entries;

    void Controls_Load();
    void Controls_Save() const;
    void LoadNavigation();
    // The clicked style's axis read-outs: which axis, top, bottom, VSW max, min.
    struct ScaleFigures {
        int whichAxis = 0;
        std::string relativeMax, relativeMin, scaleMax, scaleMin;
    };
    ScaleFigures ShowStyleScale(int entry);
    // "Stack" enabled: the top above the bottom by more than 10, two ticked.
    bool StackEnabled() const;
    int TickedCount() const;
    // Asks, then writes the ticked styles; false when refused or cancelled.
    bool StackScales();
    // The preview on a device scaled 0..10 across and 100..0 down.
    void DrawStack(draw::Device& picture) const;
    // The pen colour of the n-th ticked style (n from 1).
    static std::int32_t SampleColour(int n);

private:
    void DrawStyleSample(draw::Device& picture, int n, int style) const;
    void LabelXY(draw::Device& picture, const std::string& text, double x, double y, int code) const;

    MPlotStyles& styles_;
};

}  // namespace terva
