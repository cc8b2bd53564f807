/*
 * Draws plain text with the middle of each overlong line cut out, and answers a tooltip request
 * with the full text when something was cut. ShownText measures every line against TextRect, and
 * both the painting and the tooltip test go through its result, so they agree at the present
 * width. Size hints of zero width keep a long text from claiming room in a layout.
 */
#include "runtime/ui/qt_elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QToolTip>

namespace terva {

QtElidedLabel::QtElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QRect QtElidedLabel::TextRect() const {
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // As the label itself indents a framed text.
    int indent = this->indent();
    // A negative indent leaves the choice to the label: with a frame and an 'x' 7 pixels wide, 7 /
    // 2 gives 3.
    if (indent < 0 && frameWidth() > 0) indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        if (alignment() & Qt::AlignLeft) r.setLeft(r.left() + indent);
        if (alignment() & Qt::AlignRight) r.setRight(r.right() - indent);
    }
    return r;
}

void QtElidedLabel::KeepRoomFor(const QString& text) {
    const QMargins m = contentsMargins();
    setMinimumWidth(fontMetrics().horizontalAdvance(text) + 2 * margin() + m.left() + m.right());
}

QString QtElidedLabel::ShownText() const {
    const int width = TextRect().width();
    QStringList lines = text().split(QLatin1Char('\n'));
    // Cut line by line, so that one long line does not shorten its neighbours.
    for (QString& line : lines) line = fontMetrics().elidedText(line, Qt::ElideMiddle, width);
    return lines.join(QLatin1Char('\n'));
}

QSize QtElidedLabel::sizeHint() const { return QSize(0, QLabel::sizeHint().height()); }

QSize QtElidedLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

bool QtElidedLabel::event(QEvent* event) {
    // A tooltip set on the label wins over the full text.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && Elided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void QtElidedLabel::paintEvent(QPaintEvent* event) {
    if (!Elided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, TextRect(), static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

}  // namespace terva
