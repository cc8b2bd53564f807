#pragma once
// A fixed back colour of a control with the ink that reads on it. The
// program's colours (cream lists, farm and status colours) stay whatever the
// desktop's theme; under a dark theme the theme's light text would vanish on
// them, so the text colour is fixed with the back colour.
#include <QColor>
#include <QPalette>

class QWidget;

namespace terva {

// Black on light colours, white on dark ones.
QColor InkOn(const QColor& back);

// Sets the palette's back colour of the role (Window or Base) and the text
// colour that goes with it; a Base (a box) keeps the disabled look it had.
void SetPaper(QWidget& w, QPalette::ColorRole role, const QColor& back);

// The same on a palette.
void SetPaper(QPalette& palette, QPalette::ColorRole role, const QColor& back);

}  // namespace terva
