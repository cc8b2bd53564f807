#pragma once
#include <string>

class QImage;
class QRect;
class QWidget;

namespace terva::test {

// Where pictures made by tests are saved for looking at: TERVA_SCREENSHOT_DIR
// when set, else "artefacts" beside the test program.
std::string ArtefactFolder();

// Pixels clearly darker than a window's background (text and lines) inside
// an area of a grabbed picture.
int DarkPixels(const QImage& image, const QRect& area);

// The window as it shows now, once pending events are through, saved as
// "<name>.png" in the artefact folder.
QImage GrabArtefact(QWidget& window, const std::string& name);
// Where a control lies in a grab of the window holding it, in the grab's
// pixels (the window's device pixel ratio applied).
QRect AreaInGrab(QWidget& window, QWidget* control);

}  // namespace terva::test
