#pragma once
// The previews' page, viewport and scroll bars placed from twips.
#include "draw/preview_layout.h"

class QScrollBar;
class QWidget;

namespace terva {

int TwipsToPx(double twips, bool across);
double PxToTwips(int px, bool across);
void PlaceInTwips(QWidget* widget, const TwipsRect& rect);
// Range and steps in pixels; a disabled bar keeps its value.
void SetScrollInTwips(QScrollBar* bar, const ScrollSetting& setting);

}  // namespace terva
