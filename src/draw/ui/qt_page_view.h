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
// The keys of a page taller or wider than its window, wherever the focus is
// but in a box that keeps them for its list: the arrows a bar's step, PageUp
// and PageDown a screen (screen pixels), Home and End (Ctrl or not) its top
// and bottom. True when the key was taken here.
bool ScrollByKey(QScrollBar* across, QScrollBar* down, int screen, QKeyEvent* event);

}  // namespace terva
