#pragma once
// The previews' page, viewport and scroll bars placed from twips.
#include "draw/preview_layout.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

int TwipsToPx(double twips, bool across);
double PxToTwips(int px, bool across);
void PlaceInTwips(QWidget* widget, const TwipsRect& rect);
// Range and steps in pixels; a disabled bar keeps its value.
void SetScrollInTwips(QScrollBar* bar, const ScrollSetting& setting);

// The bars are reached by Tab and by a click and then take the arrow keys;
// the window watches the sideways bar and hands its events to StepAcross.
void LetBarsTakeKeys(QScrollBar* across, QScrollBar* down);
// A sideways bar steps the other way round on Left and Right by itself:
// true when the key was taken here.
bool StepAcross(QScrollBar* across, QEvent* event);
// PageDown, PageUp, End and Home read down the page wherever the focus is,
// unless the control there took them itself: true when the key was taken.
bool ReadDown(QScrollBar* down, QKeyEvent* event);

}  // namespace terva
