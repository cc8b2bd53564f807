#include "draw/ui/qt_page_view.h"

#include <QKeyEvent>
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

void LetBarsTakeKeys(QScrollBar* across, QScrollBar* down) {
    for (QScrollBar* bar : {across, down}) bar->setFocusPolicy(Qt::StrongFocus);
}

bool StepAcross(QScrollBar* across, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
    const bool right = (key == Qt::Key_Right) != across->isRightToLeft();
    across->triggerAction(right ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    return true;
}

bool ReadDown(QScrollBar* down, QKeyEvent* event) {
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (event->key()) {
        case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
        case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
        case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
        case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
        default: break;
    }
    if (action == QAbstractSlider::SliderNoAction || !down->isEnabled()) return false;
    down->triggerAction(action);
    event->accept();
    return true;
}

}  // namespace terva
