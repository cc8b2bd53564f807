#pragma once
// The sketch of the printed page in the readings export window: margins,
// the foot of the page header and the top of the footer, and a table of
// fixed size with rows every 3 cm and columns every 2 cm. Lengths in cm on
// the printer's page.
#include <array>
#include <vector>

#include "draw/device.h"

namespace terva {

struct SampleLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 1;
    int style = 0;  // 0 solid, 2 dotted
    draw::Rgb colour = 0;
    bool box = false;
};

struct SamplePage {
    // Twips of the picture: 1500 x 2000 portrait, 2000 x 1500 landscape.
    double widthTwips = 1500;
    double heightTwips = 2000;
    std::vector<SampleLine> lines;
};

struct SampleInput {
    // Left, right, top, bottom, page header, page footer.
    std::array<double, 6> margins{};
    bool portrait = true;
    bool keydata = false;
    bool linesAfterFixed = false;
    bool lineEachColumn = false;
    // The printer's page in cm.
    double pageWidth = 21;
    double pageHeight = 29.7;
};

SamplePage LayoutSample(const SampleInput& in);

// Draws the sample on the picture, whose scale becomes the printer's page.
void DrawSample(draw::Device& picture, const SamplePage& page, float scaleLeft, float scaleTop, double width,
                double height);

}  // namespace terva
