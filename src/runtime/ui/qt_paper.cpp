#include "runtime/ui/qt_paper.h"

#include <QWidget>

namespace terva {

QColor InkOn(const QColor& back) {
    // Relative luminance, near enough for choosing between black and white.
    const double light = 0.299 * back.redF() + 0.587 * back.greenF() + 0.114 * back.blueF();
    return light >= 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

void SetPaper(QPalette& palette, QPalette::ColorRole role, const QColor& back) {
    const QColor ink = InkOn(back);
    if (role == QPalette::Base) {
        // A box's paper and ink are its enabled look: greyed, it looks as
        // every disabled box does, not like one that takes typing.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, role, back);
            palette.setColor(group, QPalette::Text, ink);
        }
        return;
    }
    palette.setColor(role, back);
    if (role == QPalette::Button) {
        palette.setColor(QPalette::ButtonText, ink);
    } else {
        palette.setColor(QPalette::WindowText, ink);
    }
}

void SetPaper(QWidget& w, QPalette::ColorRole role, const QColor& back) {
    QPalette palette = w.palette();
    SetPaper(palette, role, back);
    w.setPalette(palette);
}

}  // namespace terva
