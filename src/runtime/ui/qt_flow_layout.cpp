/*
 * Lays out controls from left to right and starts a new row when the next one no longer fits.
 * Arrange does the work for both measuring and placing: heightForWidth runs it without moving
 * anything, setGeometry runs it to set the geometries, so the height promised and the rows placed
 * come from the same rules. At most one item, the stretched one, takes the width its row leaves.
 */
#include "runtime/ui/qt_flow_layout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

namespace terva {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) {}

// The items belong to the layout, the widgets in them do not: deleting a QWidgetItem leaves its
// widget alone.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addStretchedWidget(QWidget* widget) {
    addChildWidget(widget);
    stretched_ = new QWidgetItem(widget);
    items_.append(stretched_);
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int FlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    // A taken item may be deleted by its taker, so its pointer is not kept.
    if (item == stretched_) stretched_ = nullptr;
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest control at its own size (a season's name
    // whole), and then as tall as the rows it takes at that width: a window
    // at its least size still shows them all.
    QSize size;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty() && item != stretched_) size = size.expandedTo(item->sizeHint());
        // The stretched item may shrink below its size hint, so only its minimum counts here.
        if (item == stretched_) size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    const int width = std::max(0, size.width()) + m.left() + m.right();
    return QSize(width, std::max(size.height() + m.top() + m.bottom(), heightForWidth(width)));
}

QSize FlowLayout::sizeHint() const {
    // All on one row.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        if (width > 0) width += spacing_;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width, height).grownBy(m);
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect& rect, bool place) const {
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const int right = inner.x() + std::max(0, inner.width());
    int y = inner.y();
    // A row's controls take their widths (the stretched one what the row
    // leaves, none wider than the row), then share the row's height, each
    // centred in it; a wrapping label is as tall as its lines.
    QList<QLayoutItem*> row;
    auto closeRow = [&] {
        if (row.isEmpty()) return;
        // Widths 50, 60 and 40 with spacing 4 use 158; in a row of 200 the stretched item gets the
        // other 42.
        int used = spacing_ * static_cast<int>(row.size() - 1);
        for (QLayoutItem* item : row) used += item->sizeHint().width();
        QList<int> widths;
        int at = inner.x();
        int height = 0;
        for (QLayoutItem* item : row) {
            int w = item->sizeHint().width();
            if (item == stretched_) w += std::max(0, right - inner.x() - used);
            // Bites only on a first item wider than the whole row: the wrapping below has kept the
            // others within it.
            w = std::max(0, std::min(w, right - at));
            const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
            height = std::max(height, h);
            widths.append(w);
            at += w + spacing_;
        }
        if (place) {
            at = inner.x();
            for (int i = 0; i < row.size(); ++i) {
                QLayoutItem* item = row[i];
                const int h = item->hasHeightForWidth() ? item->heightForWidth(widths[i])
                                                        : std::min(item->sizeHint().height(), height);
                item->setGeometry(QRect(at, y + (height - h) / 2, widths[i], h));
                at += widths[i] + spacing_;
            }
        }
        y += height + spacing_;
        row.clear();
    };
    int x = inner.x();
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const int w = item->sizeHint().width();
        // A row takes its first item however wide, so no row closes empty; an exact fit stays on
        // the row.
        if (!row.isEmpty() && x + w > right) {
            closeRow();
            x = inner.x();
        }
        row.append(item);
        x += w + spacing_;
    }
    // Asked before closeRow empties the row; without a row there is no trailing spacing to take
    // back.
    const bool any = y != inner.y() || !row.isEmpty();
    closeRow();
    if (any) y -= spacing_;
    // Two rows of 20, spacing 4 and margins of 5 give 5 + 20 + 4 + 20 + 5 = 54.
    return y - rect.y() + contentsMargins().bottom();
}

}  // namespace terva
