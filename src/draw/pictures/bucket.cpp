// The bucket picture: an open bucket filled to the site's water level.
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/pictures/mini_canvas.h"
#include "options/graph_options.h"

namespace terva {

// ad_Value is a fraction, 0 at the floor and 1 at the rim. Output 0 centres the bucket in the
// given rectangle; other outputs size a picture of their own from the options.
void CMiniCanvas::PlotBucket(float an_left, float an_top, float an_right, float an_bottom, double ad_Value,
                             std::int16_t ai_OutputTo, std::int16_t ai_Border) {
    Trace("PlotBucket():an_left=" + SingleText(an_left) + ":an_top=" + SingleText(an_top) + ":an_right=" +
              SingleText(an_right) + ":an_bottom=" + SingleText(an_bottom) + ":ad_Value=" + NumberText(ad_Value) +
              ":ai_OutputTo=" + std::to_string(ai_OutputTo) + ":ai_Border=" + std::to_string(ai_Border),
          TraceStart);
    fi_OutputTo = ai_OutputTo;
    try {
        CGraphOptions& options = GOptions();
        const bool showValue = options.BucketOption(ai_OutputTo, 6) != 0;
        float bucketWidth = 0.5F;
        const double widthSetting = NumberOrZero(options.BucketWidth(ai_OutputTo));
        // The default 0.5 stands when the setting is zero, negative or no number.
        if (widthSetting > 0) bucketWidth = static_cast<float>(widthSetting);
        // A height text that is no positive number is no setting (a
        // picture of no height would be published otherwise).
        if (ai_OutputTo != 0) {
            const double height = NumberOrZero(options.BucketHeight(ai_OutputTo));
            // Moving the bottom edge is enough: the height, and from it the margin, are worked out
            // from it below.
            if (height > 0) an_bottom = an_top + static_cast<float>(height);
        }
        const float h = an_bottom - an_top;
        const float margin = h * 0.05F;
        float rim = 0;
        float floor = 0;
        float cellLeft = 0;
        float cellRight = 0;
        if (ai_OutputTo == 0) {
            rim = an_top + margin;
            floor = an_bottom - margin;
            cellLeft = an_left + (an_right - an_left - bucketWidth) / 2;
            cellRight = cellLeft + bucketWidth;
        } else {
            // From the picture's top-left corner: one margin above the rim,
            // two below the floor.
            rim = margin;
            floor = h - margin;
            cellLeft = margin;
            cellRight = margin + bucketWidth;
            // With h = 2 the margin is 0.1, rim 0.1 and floor 1.9; a 0.5 wide bucket gives a
            // picture 0.7 wide and 2.1 high.
            SetPicSize(bucketWidth + 2 * margin, floor + 2 * margin);
        }
        Trace("CellLeft=" + SingleText(cellLeft) + ":CellRight=" + SingleText(cellRight), TraceDetail1);
        // Value 1 maps to the rim and 0 to the floor, so with rim 0.1 and floor 1.9 a value of 0.5
        // lies at 1.0.
        f_Scale.SetOriginalScale(0, 1, 100, 0);
        f_Scale.SetAnswerScale(0, rim, 100, floor);
        SetDefaults();

        const float level = static_cast<float>(f_Scale.AnswerY(ad_Value));
        SetFillColor(options.Colour(ad_Value > 0 ? 5 : 11));
        // The outline takes the fill's colour, read back from the device, so the water shows no
        // edge of its own.
        SetForeColor(Dev().FillColor());
        SetFillStyle(0);
        // The water goes first, so that the walls are drawn over its edges.
        PlotBox(cellLeft, level, cellRight, static_cast<float>(f_Scale.AnswerY(0)));

        SetDrawWidthPoints(1.5F);
        // Square caps (256) run past the line ends and close the corners where the separate
        // strokes meet.
        fl_EndCap = 256;
        SetForeColor(0);
        PlotLine(cellLeft, rim, cellLeft, floor);
        PlotLine(cellLeft, floor, cellRight, floor);
        PlotLine(cellRight, rim, cellRight, floor);

        if (showValue) {
            SetFontSize(6);
            SetForeColor(0);
            // Blue, as Rgb holds blue in its highest byte.
            SetForeColor(0xFF0000);
            // The percent format multiplies by 100, so 0.4 reads "40%", placed midway between the
            // walls at the water level.
            PlotText(Format(ad_Value, "0%"), (cellLeft + cellRight) / 2, level, 8, false);
        }
        if (ai_OutputTo == 1 && ai_Border != 0) AddBorder();
    } catch (...) {
        ClassError("PlotBucket");
        RecoverAfterFailure();
        return;
    }
    SetDefaults();
    Trace("/PlotBucket()", TraceExit);
}

}  // namespace terva
