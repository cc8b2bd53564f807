#include "draw/ui/qt_page_view.h"

#include <QScrollBar>
#include <QWidget>
#include <algorithm>

#include "runtime/system/monitors.h"

namespace terva {

int TwipsToPx(double twips, bool across) {
    return static_cast<int>(twips / (across ? TwipsPerPixelX() : TwipsPerPixelY()));
}

double PxToTwips(int px, bool across) { return px * (across ? TwipsPerPixelX() : TwipsPerPixelY()); }

void PlaceInTwips(QWidget* widget, const TwipsRect& r) {
    widget->setGeometry(TwipsToPx(r.left, true), TwipsToPx(r.top, false), std::max(0, TwipsToPx(r.width, true)),
                        std::max(0, TwipsToPx(r.height, false)));
}

void SetScrollInTwips(QScrollBar* bar, const ScrollSetting& s) {
    const bool across = bar->orientation() == Qt::Horizontal;
    bar->setEnabled(s.enabled);
    if (!s.enabled) return;
    bar->setRange(0, TwipsToPx(s.maximum, across));
    bar->setSingleStep(std::max(1, TwipsToPx(s.smallChange, across)));
    bar->setPageStep(std::max(1, TwipsToPx(s.largeChange, across)));
}

}  // namespace terva
