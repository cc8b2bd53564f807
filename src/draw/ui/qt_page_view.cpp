/*
 * Places widgets and sets up scroll bars from measures in twips, and turns key presses into scroll
 * bar moves. The bars themselves count in pixels, so the key functions work on their values
 * directly and need the range and steps set beforehand. Both key functions answer whether they
 * took the key, so that the caller can pass on the rest.
 */
#include "draw/ui/qt_page_view.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

#include "runtime/system/monitors.h"

namespace terva {

// The cast drops the fraction: at 15 twips a pixel, 1000 twips give 66 pixels, and those give back
// 990 twips.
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
    // A bar with nothing to scroll shows no thumb short of its track.
    if (!s.enabled) {
        bar->setRange(0, 0);
        return;
    }
    bar->setRange(0, TwipsToPx(s.maximum, across));
    // A change smaller than a pixel would become a step of 0 and leave the bar stuck, so a step is
    // at least 1.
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
    // The comparison flips the direction in a right-to-left layout: there Right gives false and
    // steps back, while Left gives true and steps on.
    const bool right = (key == Qt::Key_Right) != across->isRightToLeft();
    across->triggerAction(right ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    return true;
}

bool ScrollByKey(QScrollBar* across, QScrollBar* down, int screen, QKeyEvent* event) {
    // Arrows on the number pad carry the keypad modifier, which must not make them look like a
    // combination.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool control = modifiers == Qt::ControlModifier;
    if (modifiers != Qt::NoModifier && !control) return false;
    QScrollBar* bar = down;
    int to = 0;
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (control) return false;
            // This may pass the end of the range, as 95 plus a step of 10 does on a bar ending at
            // 100; the clamp below brings it back.
            to = down->value() + (event->key() == Qt::Key_Down ? 1 : -1) * down->singleStep();
            break;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            if (control) return false;
            bar = across;
            const bool right = (event->key() == Qt::Key_Right) != across->isRightToLeft();
            to = across->value() + (right ? 1 : -1) * across->singleStep();
            break;
        }
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (control) return false;
            to = down->value() + (event->key() == Qt::Key_PageDown ? 1 : -1) * std::max(1, screen);
            break;
        case Qt::Key_Home: to = down->minimum(); break;
        case Qt::Key_End: to = down->maximum(); break;
        default: return false;
    }
    // A page that fits has nowhere to go, and the key still does nothing else.
    if (bar->isEnabled()) bar->setValue(std::clamp(to, bar->minimum(), bar->maximum()));
    event->accept();
    return true;
}

}  // namespace terva
