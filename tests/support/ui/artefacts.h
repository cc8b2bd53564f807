#pragma once
#include <string>

class QImage;
class QRect;

namespace terva::test {

// Where pictures made by tests are saved for looking at: TERVA_SCREENSHOT_DIR
// when set, else "artefacts" beside the test program.
std::string ArtefactFolder();

// Pixels clearly darker than a window's background (text and lines) inside
// an area of a grabbed picture.
int DarkPixels(const QImage& image, const QRect& area);

}  // namespace terva::test
