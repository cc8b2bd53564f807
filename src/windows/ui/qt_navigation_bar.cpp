/*
 * Builds a combo box whose popup rows are styled by a delegate according to each row's user-role
 * number. Negative rows become bold white headings on an accent band, the others are indented.
 */
#include "windows/ui/qt_navigation_bar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyledItemDelegate>

#include "base/vb/rgb_colours.h"

namespace terva {

namespace {

// The lowest byte is red: 0x0000FF gives (255, 0, 0) and 0xFF0000 gives pure blue.
QColor FromRgb(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

class HeadingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // A row without user-role data reads as 0 and so is laid out as a site.
        if (index.data(Qt::UserRole).toInt() >= 0) {
            // Sites indent under their farm by two characters.
            option->rect.adjust(2 * option->fontMetrics.averageCharWidth(), 0, 0, 0);
            return;
        }
        option->font.setBold(true);
        option->backgroundBrush = FromRgb(AccentColour);
        option->palette.setColor(QPalette::Text, Qt::white);
        option->palette.setColor(QPalette::HighlightedText, Qt::white);
    }
};

}  // namespace

QComboBox* MakeNavigationCombo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName("Cmb_ParentOD");
    // A view does not take ownership of its delegate, so the view is also made its parent and
    // deletes it.
    combo->view()->setItemDelegate(new HeadingDelegate(combo->view()));
    // A long farm and site name still fits in the closed box.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    return combo;
}

}  // namespace terva
