/*
 * Works out, from sizes in twips, where a preview's page, viewport and scroll bars go, and
 * converts the zoom and scale texts. The two arrange functions fill a PageView for the caller to
 * apply; they keep no state and return it with arranged still false when the window is too small.
 * Both set room aside for the two scroll bars even when a bar is disabled, so enabling one does
 * not change the space left for the page.
 */
#include "draw/preview_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/vb/vb_number.h"
#include "draw/draw_keys.h"
#include "draw/paged_report.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace {

// Sizes are clamped to this before the cast, because converting a double outside the int32 range
// is undefined.
constexpr double kMostTwips = std::numeric_limits<std::int32_t>::max();

std::int32_t WholeTwips(double twips) {
    return static_cast<std::int32_t>(RoundHalfEven(std::clamp(twips, -kMostTwips, kMostTwips)));
}

// A step rounded to nothing would leave the bar's arrows doing nothing.
std::int32_t Step(double twips) { return std::max<std::int32_t>(1, WholeTwips(twips)); }

}  // namespace

// With innerHeight 9000, a strip of 400, a bar of 255 and the full-size page shown, the upper half
// ends at 4500. The viewport is then 4500 - 400 - 255 = 3845 high, the horizontal bar starts at
// 4245 and hiddenTop is 4500.
PageView ArrangeReportPreview(const ReportPreviewSizes& s) {
    PageView view;
    if (3 * s.vBarWidth > s.innerWidth || 3 * s.hBarHeight > s.innerHeight) return view;
    view.arranged = true;
    view.page.width = s.factor * s.paperWidth;
    view.page.height = s.factor * s.paperHeight;
    const double below = s.showFullSize ? std::floor(RoundHalfEven(s.innerHeight) / 2) : s.innerHeight;
    view.viewport = {0, s.stripHeight, s.innerWidth - s.vBarWidth, below - s.stripHeight - s.hBarHeight};
    const std::int32_t hOver = WholeTwips(view.page.width - view.viewport.width);
    const std::int32_t vOver = WholeTwips(view.page.height - view.viewport.height);
    view.hBar = {0, view.viewport.top + view.viewport.height, view.viewport.width, s.hBarHeight};
    view.vBar = {view.viewport.width, view.viewport.top, s.vBarWidth, view.viewport.height};
    auto bar = [](std::int32_t over) {
        ScrollSetting b;
        if (over <= 0) return b;
        b.enabled = true;
        b.maximum = over;
        b.smallChange = Step(over * 0.1);
        b.largeChange = Step(over * 0.5);
        return b;
    };
    view.h = bar(hOver);
    view.v = bar(vOver);
    // The bar may still hold a value from a larger overflow, so it is capped: 900 against a
    // maximum of 500 gives -500. A page 2000 twips narrower than the viewport starts at 1000.
    view.page.left = view.h.enabled ? -std::min(s.hValue, view.h.maximum) : std::abs(hOver) / 2.0;
    view.page.top = view.v.enabled ? -std::min(s.vValue, view.v.maximum) : std::abs(vOver) / 2.0;
    view.hiddenTop = view.hBar.top + view.hBar.height;
    view.hiddenVisible = s.showFullSize;
    return view;
}

PageView ArrangeGraphPreview(const GraphPreviewSizes& s) {
    PageView view;
    if (s.minimised || s.innerWidth <= 300) return view;
    view.arranged = true;
    const double inner = s.innerHeight - s.stripHeight - s.hBarHeight;
    view.hBar = {0, s.innerHeight - s.hBarHeight, s.innerWidth - s.vBarWidth, s.hBarHeight};
    view.vBar = {s.innerWidth - s.vBarWidth, s.stripHeight, s.vBarWidth, inner};
    view.viewport = {0, s.stripHeight, s.innerWidth - s.vBarWidth, inner};
    view.page.width = s.zoom / 100 * s.pageWidth;
    view.page.height = s.zoom / 100 * s.pageHeight;
    // Besides the bar it sets the page's left or top through the reference: 0 when the page
    // overflows, so the bars' old values play no part here. An overflow of 1000 gives steps of 50
    // and 200.
    auto bar = [](double page, double port, double& at) {
        ScrollSetting b;
        if (page > port) {
            b.enabled = true;
            b.maximum = WholeTwips(page - port);
            b.smallChange = b.maximum > 20 ? Step(b.maximum * 0.05) : 1;
            b.largeChange = b.maximum > 5 ? Step(b.maximum * 0.2) : 1;
            at = 0;
        } else {
            at = (port - page) / 2;
        }
        return b;
    };
    view.h = bar(view.page.width, view.viewport.width, view.page.left);
    view.v = bar(view.page.height, view.viewport.height, view.page.top);
    return view;
}

double ZoomFactor(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    double value = 0;
    bool digits = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Capping at ten times the limit inside the loop keeps a long row of digits from growing
        // without bound. "1234" ends as 400, "12.5" as 12 and "-5" as 0.
        value = std::min(value * 10 + (text[at] - '0'), kMaxZoom * 10);
        digits = true;
    }
    return digits ? std::min(value, kMaxZoom) : 0;
}

// 0.375 gives 37.5 and so "38 %". An index outside the table, such as the -1 for no selection,
// throws std::out_of_range.
std::string ReportPreviewLogic::ScaleText(int index) {
    const double percent = std::floor(static_cast<double>(ScaleTable.at(static_cast<std::size_t>(index))) * 100 + 0.5);
    return std::to_string(static_cast<int>(percent)) + " %";
}

int ReportPreviewLogic::StoredScale() {
    return static_cast<int>(RoundHalfEven(GetLocalSettingNumber(keys::PreviewScale)));
}

void ReportPreviewLogic::StoreScale(int index) { SaveLocalSetting(keys::PreviewScale, Variant(std::to_string(index))); }

// The parent is asked about its pages only when idle; copy depends on busy alone.
ReportPreviewLogic::Buttons ReportPreviewLogic::ControlsEnable() const {
    Buttons b;
    const bool idle = !busy;
    b.copy = idle;
    b.print = idle && parent != nullptr;
    if (parent == nullptr) return b;
    b.setup = idle && parent->CanDoPage(99);
    b.previous = idle && parent->CanDoPage(2);
    b.next = idle && parent->CanDoPage(3);
    return b;
}

}  // namespace terva
