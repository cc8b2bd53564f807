// The print layout sample of the readings export window.
#include "reports/readings_export/layout_sample.h"

#include "base/kernel/errors.h"
#include "draw/printer_keeper.h"
#include "reports/readings_export/readings_export.h"

namespace terva {

namespace {

// Builds the small page sketch of the export window and draws it. PlotSample gathers margins,
// choices and the printer's page size, LayoutSample turns them into a plain list of lines without
// touching a device, and DrawSample paints that list in order. The picture is given the printer
// page's own scale, so the centimetre values of the layout serve unchanged as drawing coordinates.
constexpr draw::Rgb kBlue = 0xFF0000;
// Slack for the end tests of the two grid loops, so that a rule meant to fall on the table's far
// edge still counts as inside it.
constexpr double kEps = 1e-9;

}  // namespace

SamplePage LayoutSample(const SampleInput& in) {
    SamplePage page;
    const auto& m = in.margins;
    const double l = m[0], r = m[1], t = m[2], b = m[3], h = m[4], f = m[5];
    const double w = in.pageWidth;
    const double ht = in.pageHeight;
    if (!in.portrait) {
        page.widthTwips = 2000;
        page.heightTwips = 1500;
    }
    const double tableWidth = in.portrait ? 15 : 21;
    // Portrait gives 18 cm, or 22 with key data; landscape gives 11 or 15.
    const double tableHeight = (in.portrait ? 18 : 11) + (in.keydata ? 4 : 0);
    auto add = [&](double x1, double y1, double x2, double y2, int width, int style, draw::Rgb colour,
                   bool box = false) {
        page.lines.push_back(SampleLine{x1, y1, x2, y2, width, style, colour, box});
    };
    // The margins, dotted.
    add(0, t, w, t, 1, 2, 0);
    add(0, ht - b, w, ht - b, 1, 2, 0);
    add(l, 0, l, ht, 1, 2, 0);
    add(w - r, 0, w - r, ht, 1, 2, 0);
    // The foot of the page header and the top of the footer.
    add(l, t + h, w - r, t + h, 1, 0, kBlue);
    // Measured up from the page's bottom edge: on a 29.7 cm page with a bottom margin of 1 and a
    // footer of 1.5 the line stands at 27.2.
    add(l, ht - f - b, w - r, ht - f - b, 1, 0, kBlue);
    const double y1 = t + h + 0.5;
    const double y2 = y1 + tableHeight;
    const double x1 = l;
    const double x2 = l + tableWidth;
    add(x1, y1, x2, y2, 2, 0, 0, true);
    // A 22 cm table gets rules at 0, 3 and so on to 21 cm below its top; the last, shorter row is
    // closed by the box.
    for (int i = 0; y1 + 3.0 * i <= y2 + kEps; ++i) add(x1, y1 + 3.0 * i, x2, y1 + 3.0 * i, 1, 0, 0);
    // The Full/Refill line stands at 8 cm from the page's edge.
    if (in.linesAfterFixed) add(8, y1, 8, y2, 2, 0, 0);
    if (in.lineEachColumn) {
        for (int i = 0; x1 + 2.0 * i <= x2 + kEps; ++i) add(x1 + 2.0 * i, y1, x1 + 2.0 * i, y2, 1, 0, 0);
    }
    return page;
}

void DrawSample(draw::Device& picture, const SamplePage& page, float scaleLeft, float scaleTop, double width,
                double height) {
    picture.ResizeTwips(page.widthTwips, page.heightTwips);
    // The scale is given by its corners, so width and height are added to the origin.
    picture.SetUserScale(scaleLeft, scaleTop, static_cast<float>(scaleLeft + width),
                         static_cast<float>(scaleTop + height));
    picture.Clear();
    picture.SetFillStyle(1);
    for (const SampleLine& line : page.lines) {
        picture.SetDrawWidth(static_cast<std::int16_t>(line.width));
        picture.SetDrawStyle(static_cast<std::int16_t>(line.style));
        picture.SetForeColor(line.colour);
        if (line.box) {
            picture.LineBox(static_cast<float>(line.x1), static_cast<float>(line.y1), static_cast<float>(line.x2),
                            static_cast<float>(line.y2), line.colour);
        } else {
            picture.Line(static_cast<float>(line.x1), static_cast<float>(line.y1), static_cast<float>(line.x2),
                         static_cast<float>(line.y2));
        }
    }
    // Puts the pen back to thin and solid, so that later drawing does not inherit the last line's
    // settings.
    picture.SetDrawWidth(1);
    picture.SetDrawStyle(0);
    picture.Refresh();
}

void ReadingsExportLogic::PlotSample() {
    if (loading_ || c_.picSample == nullptr) return;
    Guarded("FReadingsExport:PlotSample", [&] {
        SampleInput in;
        for (std::size_t i = 0; i < margins_.size(); ++i) in.margins[i] = margins_[i].ValueD();
        IPrinterKeeper& keeper = PrinterKeeper();
        in.portrait = keeper.Orientation() == 1;
        in.keydata = choices_.keydata;
        in.linesAfterFixed = choices_.printOption[kLinesAfterFixed];
        in.lineEachColumn = choices_.printOption[kLineEachColumn];
        // The printer's page in cm, its own scale left as it was.
        draw::Device& printer = keeper.PrinterDevice();
        // The scale must be read before the switch to centimetres, which changes what these
        // getters return.
        const std::int16_t mode = printer.ScaleMode();
        const float keptLeft = printer.ScaleLeft();
        const float keptTop = printer.ScaleTop();
        const float keptWidth = printer.ScaleWidth();
        const float keptHeight = printer.ScaleHeight();
        printer.SetScaleMode(draw::ScaleCentimetres);
        const float left = printer.ScaleLeft();
        const float top = printer.ScaleTop();
        in.pageWidth = printer.ScaleWidth();
        in.pageHeight = printer.ScaleHeight();
        // A user scale is defined by its corners and cannot be brought back by its mode alone; for
        // other modes the mode is enough.
        if (mode == draw::ScaleUser) {
            printer.SetUserScale(keptLeft, keptTop, keptLeft + keptWidth, keptTop + keptHeight);
        } else {
            printer.SetScaleMode(mode);
        }
        DrawSample(c_.picSample->Dev(), LayoutSample(in), left, top, in.pageWidth, in.pageHeight);
    });
}

}  // namespace terva
