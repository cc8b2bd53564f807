// One move of a column-edge drag on the schedule: the not-XOR marker erased
// and drawn again through the header, rows and totals panes (three 1200 x
// 800 pictures), beside its floor: the same two lines per picture with
// QPainter alone.
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "draw/ui/qt_surfaces.h"
#include "qt_bench_support.h"
#include "runtime/controls/scroll_bars.h"
#include "schedule/schedule_options.h"
#include "schedule/schedule_window.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;

// Takes every setting and keeps none, so a single instance can stand for all the bars of the
// window.
class NoScrollBar : public terva::IScrollBar {
public:
    void SetRange(int, int) override {}
    void SetSmallChange(int) override {}
    void SetLargeChange(int) override {}
    void SetEnabled(bool) override {}
};

// Only the panes matter to a drag; the rest of the window answers nothing.
class PanesOnly : public terva::IScheduleView {
public:
    // Every slot is filled here because Pane() dereferences its entry without a null check.
    PanesOnly() {
        for (int i = 0; i < terva::kPaneCount; ++i) {
            panes[static_cast<std::size_t>(i)] = std::make_unique<terva::draw::QtImageSurface>("pane", kWidth, kHeight);
        }
    }
    void SetCaption(const std::string&) override {}
    // Both combos are the same control, so whatever is put in one shows in the other.
    terva::IListControl& SeasonCombo() override { return list; }
    terva::IListControl& FarmCombo() override { return list; }
    void SetStatus(const std::string&) override {}
    void EnableControls(bool) override {}
    bool Visible() const override { return true; }
    bool Minimised() const override { return false; }
    void HideWindow() override {}
    terva::ScheduleFrame Frame() const override { return {}; }
    void PlaceViewport(const terva::PaneBox&) override {}
    // An index outside 0 to kPaneCount - 1 throws std::out_of_range. The device belongs to a
    // surface in panes, so the view must outlive whoever keeps its address.
    terva::draw::Device& Pane(int pane) override { return panes.at(static_cast<std::size_t>(pane))->Dev(); }
    void PlacePane(int, const terva::PaneBox&) override {}
    void ShowPane(int, bool) override {}
    terva::IScrollBar& Bar(int) override { return bar; }
    void PlaceBar(int, const terva::PaneBox&, bool) override {}
    // Stays 0 whatever SetBarValue is given.
    std::int32_t BarValue(int) const override { return 0; }
    void SetBarValue(int, std::int32_t) override {}
    std::int32_t BarMaximum(int) const override { return 0; }
    bool BarEnabled(int) const override { return true; }
    void ShowWindow(const std::string&) override {}
    void ShowOptions() override {}
    void SetHourglass(bool) override {}

    std::array<std::unique_ptr<terva::draw::QtImageSurface>, terva::kPaneCount> panes;
    terva::test::FakeListControl list;
    NoScrollBar bar;
};

class NoOptionsView : public terva::IScheduleOptionsView {
public:
    terva::ITextControl& DateBox(int) override { return text; }
    terva::ITextControl& ValueBox(int) override { return text; }
    void ShowOptions() override {}
    void SetStatus(const std::string&) override {}
    void EnableSave(bool) override {}
    void HideDialog() override {}
    terva::test::FakeTextControl text;
};

void BM_ScheduleDragMove(benchmark::State& state) {
    terva::bench::NeedQtApplication();
    // The views are declared before the logic objects that take them, so they are destroyed after
    // them.
    PanesOnly view;
    NoOptionsView optionsView;
    terva::ScheduleOptionsLogic options(optionsView);
    terva::ScheduleWindowLogic window(view, options);
    for (int pane = 0; pane < terva::kPaneCount; ++pane) window.Canvas().SetDevice(pane, &view.Pane(pane));
    // The reset comes before the marker's fields are set, so it cannot overwrite them.
    window.ResetDragState();
    window.Drag.MarkerType = 4;
    window.Drag.MarkerWidth = 2;
    window.Drag.MinX = 0;
    window.Drag.MaxX = kWidth - 1;
    window.Canvas().fi_Canvas = 1;
    int x = 10;
    for (auto _ : state) {
        window.MoveDragPosition(static_cast<float>(x), 10);
        // Runs 10, 17, ... 1179, 1186 and then back to 10, since 1186 has reached 1180. Every
        // position thus lies between MinX 0 and MaxX 1199.
        x = x >= kWidth - 20 ? 10 : x + 7;
    }
}
BENCHMARK(BM_ScheduleDragMove);

void BM_ScheduleDragMoveFloor(benchmark::State& state) {
    terva::bench::NeedQtApplication();
    std::array<QImage, 3> images;
    for (QImage& image : images) {
        image = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        // A QImage made from a size has uninitialised pixels, and the raster operation below reads
        // what is already there.
        image.fill(Qt::white);
    }
    // An old of -1 means that no line stands yet: the first pass draws one line a picture, later
    // ones two.
    int x = 10, old = -1;
    for (auto _ : state) {
        for (QImage& image : images) {
            QPainter p(&image);
            // Drawing the same line twice restores the picture. For green 128 on white, NOT 128 is
            // 127, 127 XOR 255 gives 128, and 127 XOR 128 gives 255 again. This needs the same pen
            // and coordinates both times.
            p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            p.setPen(QPen(QColor(0, 128, 0), 2));
            if (old >= 0) p.drawLine(old, 0, old, kHeight);
            p.drawLine(x, 0, x, kHeight);
        }
        // Kept before x moves on, or the next pass would erase at the wrong place.
        old = x;
        // The same steps as in BM_ScheduleDragMove, so both timings cover the same positions.
        x = x >= kWidth - 20 ? 10 : x + 7;
    }
}
BENCHMARK(BM_ScheduleDragMoveFloor);

}  // namespace
