#pragma once
// Where the previews put the shown page, its viewport and its scroll bars,
// from sizes in twips; and what the report preview's buttons allow.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

class PagedReport;

struct TwipsRect {
    double left = 0, top = 0, width = 0, height = 0;
};

struct ScrollSetting {
    bool enabled = false;
    // Whole twips; a page of any size fits (no 16-bit limit).
    std::int32_t maximum = 0, smallChange = 1, largeChange = 1;
};

struct PageView {
    // False: the window is too small and keeps its previous arrangement.
    bool arranged = false;
    TwipsRect viewport, hBar, vBar, page;
    ScrollSetting h, v;
    // The report preview's full-size page, shown below the bar when asked.
    double hiddenTop = 0;
    bool hiddenVisible = false;
};

// The report preview: the page at factor x the paper, the viewport the
// client area below the strip (its upper half when the full-size page is
// shown too), the page centred when it fits, else scrolled to the bars'
// values. Bars keep their values.
struct ReportPreviewSizes {
    double innerWidth = 0, innerHeight = 0, stripHeight = 0, vBarWidth = 0, hBarHeight = 0;
    double paperWidth = 0, paperHeight = 0, factor = 1;
    bool showFullSize = false;
    std::int32_t hValue = 0, vValue = 0;
};
PageView ArrangeReportPreview(const ReportPreviewSizes& s);

// The graph preview: the page zoomed by zoom / 100; steps of 5 % and 20 %
// of the overflow.
struct GraphPreviewSizes {
    double innerWidth = 0, innerHeight = 0, stripHeight = 0, vBarWidth = 0, hBarHeight = 0;
    double pageWidth = 0, pageHeight = 0, zoom = 75;
    bool minimised = false;
};
PageView ArrangeGraphPreview(const GraphPreviewSizes& s);

// The number at the start of the zoom text ("75 %" 75, "abc" 0), held to
// 0..kMaxZoom so that a typed zoom cannot ask for a picture larger than
// memory.
constexpr double kMaxZoom = 400;
double ZoomFactor(std::string_view text);

// The report preview's state and its buttons, apart from the window.
class ReportPreviewLogic {
public:
    // Index 1 to 5 of the scale box; 0 is not used.
    static constexpr std::array<float, 6> ScaleTable{0, 1, 0.75F, 0.5F, 0.375F, 0.25F};
    // "100 %" ... "25 %" (halves away from zero).
    static std::string ScaleText(int index);
    // The stored "Preview"/"Scale", default 1.
    static int StoredScale();
    // -1 when nothing is selected.
    static void StoreScale(int index);

    struct Buttons {
        bool copy = false, setup = false, print = false, previous = false, next = false;
    };
    // With no parent nothing but Close and Refresh.
    Buttons ControlsEnable() const;

    PagedReport* parent = nullptr;
    bool busy = false;
    bool loading = false;
};

}  // namespace terva
