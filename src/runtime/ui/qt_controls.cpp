/*
 * Puts the program's list, combo, tree and option group interfaces over Qt widgets. The adapters
 * keep little themselves: item numbers, colours, indents and keys live in the widget's own item
 * data, so several adapters can serve one widget in turn. Each use goes through a check that
 * raises error 91 when the widget is null, and positions are checked before an item is touched.
 * Event filters and delegates parented to the widgets supply the painting and mouse behaviour Qt
 * lacks. The tree also keeps an index of numbered nodes, which the model's signals mark as out of
 * date and the next lookup rebuilds.
 */
#include "runtime/ui/qt_controls.h"

#include <cstdlib>

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextOption>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>

#include <cmath>

#include "base/kernel/errors.h"
#include "runtime/controls/list_routines.h"
#include "runtime/ui/qt_paper.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"

namespace terva {

namespace {

// Calls back when a key press has moved a view's current item, and stays silent for moves made by
// the mouse or by code. It is a child of the view, so it needs no owner.
class KeyMoveWatch : public QObject {
public:
    KeyMoveWatch(QAbstractItemView* view, std::function<void()> picked)
        : QObject(view), view_(view), picked_(std::move(picked)) {
        view->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::KeyPress) {
            // The view moves its current item after this; look once it has.
            const QPersistentModelIndex before(view_->currentIndex());
            // A zero timer runs once the event loop is reached again, after the view has handled
            // the key. With this object as its context, the call is dropped if the watch is
            // destroyed first. The earlier index is persistent, so it follows its row if items are
            // inserted or removed in between.
            QTimer::singleShot(0, this, [this, before] {
                if (!view_) return;
                const QModelIndex now = view_->currentIndex();
                if (now.isValid() && before != now) picked_();
            });
        }
        return false;
    }

private:
    QPointer<QAbstractItemView> view_;
    std::function<void()> picked_;
};

// A closed drop-down combo is drawn as a button, whose colour the style
// blends as it likes: here its text field gets the paper the combo was
// given. The combo is painted as it paints itself, with the field filled
// between its box and its text; a style of its own would make it measure
// itself again and widen the window it stands in.
class PaperComboPainter : public QObject {
public:
    explicit PaperComboPainter(QComboBox* combo) : QObject(combo), combo_(combo) { combo->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An editable combo is left to paint itself, as its edit field already shows the paper.
        if (watched != combo_ || event->type() != QEvent::Paint || combo_->isEditable()) return false;
        // The grey hint of an empty choice is the combo's own to draw.
        if (combo_->currentIndex() < 0 && !combo_->placeholderText().isEmpty()) return false;
        QStylePainter painter(combo_);
        // The label is drawn with the painter's pen, so the pen takes the ink that belongs to the
        // Base paper rather than the button's.
        painter.setPen(combo_->palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        option.initFrom(combo_);
        option.editable = false;
        option.frame = combo_->hasFrame();
        option.subControls = QStyle::SC_All;
        if (combo_->view()->isVisible()) option.state |= QStyle::State_On;
        option.currentText = combo_->currentText();
        if (combo_->currentIndex() >= 0) option.currentIcon = combo_->itemIcon(combo_->currentIndex());
        option.iconSize = combo_->iconSize();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field =
            combo_->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo_);
        // The order matters: the box is drawn first, the paper covers the style's blend inside the
        // edit field only, and the label goes on last. Filling any later would hide the text.
        painter.fillRect(field, option.palette.brush(QPalette::Base));
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        // The event is used up here; let through, the combo would paint itself over this drawing.
        return true;
    }
    // Marks the combo so that setting its colour again adds no second painter. The one painter
    // reads the palette at each paint and so picks up later colours by itself.
    static void Watch(QComboBox& combo) {
        if (combo.property(kPaperedProperty).toBool()) return;
        combo.setProperty(kPaperedProperty, true);
        new PaperComboPainter(&combo);
    }

private:
    static constexpr const char* kPaperedProperty = "tervaPapered";
    QComboBox* combo_;
};

}  // namespace

// A null view is passed over and the callback dropped.
void OnCurrentMovedByKey(QAbstractItemView* view, std::function<void()> picked) {
    if (view != nullptr) new KeyMoveWatch(view, std::move(picked));
}

// The event must be a wheel event, as the cast is unchecked. The larger movement decides: (120, 0)
// goes across, (0, 120) goes down, and a tie such as (40, 40) counts as down.
bool WheelGoesAcross(const QEvent* wheel) {
    const QPoint delta = static_cast<const QWheelEvent*>(wheel)->angleDelta();
    return std::abs(delta.x()) > std::abs(delta.y());
}

// Delivers the event at once to one of the two widgets; the caller still owns it.
void SendWheelToBars(QEvent* wheel, QWidget* across, QWidget* down) {
    QCoreApplication::sendEvent(WheelGoesAcross(wheel) ? across : down, wheel);
}

namespace {

// 1440 twips to the inch at 96 pixels to the inch, whatever the screen's real density.
constexpr int kTwipsPerPixel = 15;
// The colour a tree node was given, kept as given (it may name a system colour).
constexpr int kNodeColourRole = Qt::UserRole + 1;
// The indent of an image combo's item, in characters.
constexpr int kIndentRole = Qt::UserRole + 2;
// The program's own text on a tree node.
constexpr int kNodeTagRole = Qt::UserRole + 3;
// Whether a tree shows check boxes on its nodes.
constexpr const char* kCheckboxesProperty = "tervaCheckboxes";
// Whether a tree's column follows its names.
constexpr const char* kNamesFitProperty = "tervaNamesFit";

// Keeps a tree's one column as wide as its widest shown name, and at least
// as wide as the tree so that the rows' bars and the selection reach across:
// a tree narrower than its names scrolls sideways to them instead of
// cutting them short.
class TreeNamesFit : public QObject {
public:
    explicit TreeNamesFit(QTreeWidget* tree) : QObject(tree), tree_(tree) {
        // Stretching would pin the only column to the tree's width and override the sizing to
        // contents set next.
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        tree->viewport()->installEventFilter(this);
        Fit();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) Fit();
        return QObject::eventFilter(watched, event);
    }

private:
    // The names' width is the header's to follow; the tree's width is its least.
    void Fit() {
        // The least column width is the viewport's. With a viewport of 200 and names 320 wide the
        // column is 320 and the tree scrolls; with a viewport of 400 the column is 400. An
        // unchanged width returns early, which saves a new layout and keeps a resize from setting
        // off another.
        QHeaderView* header = tree_->header();
        const int width = tree_->viewport()->width();
        if (header->minimumSectionSize() == width) return;
        header->setMinimumSectionSize(width);
        header->resizeSections(QHeaderView::ResizeToContents);
    }
    QTreeWidget* tree_;
};

// Marked as not returning, so the callers can use the pointer or index straight after their check.
[[noreturn]] void Gone() { Raise(91, "Object variable or With block variable not set"); }
[[noreturn]] void BadIndex() { Raise(381, "Invalid property array index"); }

// Red sits in the lowest byte: 0x00C08040 gives red 64, green 128 and blue 192. The top byte is
// ignored, so a system colour has to be translated before it comes here.
QColor RgbColour(std::int32_t rgb) {
    const auto v = static_cast<std::uint32_t>(rgb);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

// The reverse of RgbColour. The result lies between 0 and 0xFFFFFF, which leaves -1 free to mean
// that no colour was given.
std::int32_t ColourRgb(const QColor& c) {
    return static_cast<std::int32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// Draws an image combo's items moved right by their indent.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        const int indent = index.data(kIndentRole).toInt();
        // One step of indent is two average characters here: indent 3 with characters 7 pixels
        // wide moves the item 42 pixels. The owner-drawn list moves one character a step.
        opt.rect.adjust(indent * 2 * opt.fontMetrics.averageCharWidth(), 0, 0, 0);
        QStyledItemDelegate::paint(painter, opt, index);
    }
};

// Draws item texts with the list's tab stops; the stock delegate ignores tabs.
class TabStopDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Stops in dialog template units, as the routines give them.
    std::vector<int> stops;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // Items without a tab, and lists without stops, keep the stock drawing.
        if (stops.empty() || !opt.text.contains(QLatin1Char('\t'))) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QString text = opt.text;
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (!style) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Taken while the option still holds the text, since the style lays the item out from it.
        // With the text cleared, the style then draws all the rest, such as the selection, check
        // box and icon, and the text is drawn over that at the stops.
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const QTextOption textOption = TabbedText(opt.fontMetrics);
        painter->save();
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        painter->drawText(QRectF(textRect), text, textOption);
        painter->restore();
    }

    // As wide as the text drawn at the stops, so the list scrolls only for what it cannot show.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        if (stops.empty() || !opt.text.contains(QLatin1Char('\t')) || opt.widget == nullptr) return size;
        opt.rect = QRect(QPoint(0, 0), size);
        const QRect textRect = opt.widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        const QFontMetricsF metrics(opt.font);
        const qreal text = metrics.horizontalAdvance(opt.text, TabbedText(opt.fontMetrics));
        // The space left of the text, the text's width rounded up and two spare pixels: 3 + 121 +
        // 2 = 126 for a text 120.4 wide that starts at 3.
        size.setWidth(textRect.left() + static_cast<int>(std::ceil(text)) + 2);
        return size;
    }

private:
    // The text's layout at the stops; a dialog template unit is a quarter
    // of the average character width.
    QTextOption TabbedText(const QFontMetrics& metrics) const {
        // With an average character of 8 pixels a unit is 2 pixels, so a stop of 40 lies 80 pixels
        // into the text.
        const double unit = metrics.averageCharWidth() / 4.0;
        QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
        textOption.setWrapMode(QTextOption::NoWrap);
        // A single stop repeats at its distance: 40 at 2 pixels a unit gives tabs at 80, 160, 240
        // and so on. Several stops are positions of their own: 40 and 100 give 80 and 200.
        if (stops.size() == 1) {
            textOption.setTabStopDistance(stops[0] * unit);
        } else {
            QList<QTextOption::Tab> tabs;
            for (int s : stops) tabs.append(QTextOption::Tab(s * unit, QTextOption::LeftTab));
            textOption.setTabs(tabs);
        }
        return textOption;
    }
};

// The owner-drawn list's rows: the back colour over the whole row, the
// text moved right by its indent.
class OwnerDrawnDelegate : public TabStopDelegate {
public:
    using TabStopDelegate::TabStopDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int indent = index.data(kIndentRole).toInt();
        if (indent <= 0) {
            TabStopDelegate::paint(painter, option, index);
            return;
        }
        const QVariant back = index.data(Qt::BackgroundRole);
        // The base class paints only within the shifted rectangle, so the strip to its left must
        // get the row's colour first or it would stay bare.
        if (back.isValid()) painter->fillRect(option.rect, back.value<QBrush>());
        QStyleOptionViewItem opt(option);
        opt.rect.adjust(indent * opt.fontMetrics.averageCharWidth(), 0, 0, 0);
        TabStopDelegate::paint(painter, opt, index);
    }
};

}  // namespace

// Gives the x of the first tab stop in the list's own coordinates, for lining something up with
// the second column, or -1 when the list has no stops. With the viewport at 1, the text 3 pixels
// into it and a stop 80 pixels on, the result is 84.
int ListFirstTabStopX(const QListWidget& list) {
    const auto* delegate = dynamic_cast<const TabStopDelegate*>(list.itemDelegate());
    if (delegate == nullptr || delegate->stops.empty()) return -1;
    // The text rectangle the delegate draws in, as for an item of the list.
    QStyleOptionViewItem opt;
    // This fills the option from the list, its rectangle included, so it has to come before the
    // fields set below. The one-letter text only makes the style reserve a place for text.
    opt.initFrom(&list);
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.text = QStringLiteral("x");
    opt.rect = list.count() > 0 ? list.visualItemRect(list.item(0))
                                : QRect(0, 0, list.viewport()->width(), list.fontMetrics().height());
    const QRect text = list.style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, &list);
    const double unit = list.fontMetrics().averageCharWidth() / 4.0;
    return list.viewport()->x() + text.left() + static_cast<int>(std::lround(delegate->stops.front() * unit));
}

// The order of the tests decides the answer. Combos, lists and trees come before the window test,
// so they keep their type even when they stand alone; actions come before the cast to QWidget, as
// they are not widgets.
ControlType ControlTypeOf(const QObject* object) {
    if (!object) return ControlType::Other;
    if (qobject_cast<const QComboBox*>(object)) return ControlType::ComboBox;
    if (qobject_cast<const QListWidget*>(object)) return ControlType::ListBox;
    if (qobject_cast<const QTreeWidget*>(object)) return ControlType::TreeView;
    if (qobject_cast<const QAction*>(object)) return ControlType::MenuItem;
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (!widget) return ControlType::Other;
    // Any other widget without a parent is a window to Qt, so a button or label asked about before
    // it is placed in its form is reported as a Form.
    if (widget->isWindow()) return ControlType::Form;
    if (qobject_cast<const QPushButton*>(object)) return ControlType::CommandButton;
    if (qobject_cast<const QCheckBox*>(object)) return ControlType::CheckBox;
    if (qobject_cast<const QRadioButton*>(object)) return ControlType::OptionButton;
    // A label is a kind of frame in Qt; a frame here is a plain container.
    if (qobject_cast<const QGroupBox*>(object) || object->metaObject() == &QFrame::staticMetaObject) {
        return ControlType::Frame;
    }
    if (qobject_cast<const QLabel*>(object)) return ControlType::Label;
    if (qobject_cast<const QTabWidget*>(object)) return ControlType::TabbedDialog;
    return ControlType::Other;
}

// --- list box -------------------------------------------------------------------

namespace {

// A press below a list box's last item would take the highlight off the
// item chosen while the window still works on it: such a press is let go by.
// A press on an item chooses it before it becomes current: the toolkit moves
// the current item first and the selection after, so a handler of the move
// would read the item chosen before the click.
class KeepChoice : public QObject {
public:
    // Also the object name by which QtListBox finds a filter that is already on the list.
    static constexpr const char* kName = "keepChoice";
    explicit KeepChoice(QListWidget* list) : QObject(list), list_(list) { setObjectName(kName); }
    // Installed on the viewport, so the mouse position is already in the coordinates itemAt
    // expects. Lists that allow several choices are left to Qt.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return false;
        if (list_->selectionMode() != QAbstractItemView::SingleSelection) return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QListWidgetItem* item = list_->itemAt(mouse->position().toPoint());
        // Swallows a press on the empty area. A press on an item is passed on after the choice is
        // made, so Qt still does its own part, such as starting a drag.
        if (item == nullptr) return true;
        if (event->type() == QEvent::MouseButtonPress) ChooseFirst(item, mouse->modifiers());
        return false;
    }

private:
    void ChooseFirst(QListWidgetItem* item, Qt::KeyboardModifiers modifiers) {
        // No move of the current item will follow, so there is no handler to get ahead of.
        if (list_->currentItem() == item) return;
        const Qt::ItemFlags flags = item->flags();
        if (!(flags & Qt::ItemIsEnabled) || !(flags & Qt::ItemIsSelectable)) return;
        // Ctrl on a chosen item takes the choice off: the toolkit does that.
        if ((modifiers & Qt::ControlModifier) && item->isSelected()) return;
        // The clicked item stays under the pointer, as the toolkit keeps it.
        const bool scrolls = list_->hasAutoScroll();
        // Making an item current scrolls a half-hidden row into view, which would slide another
        // row under the pointer before the press is finished. The list's own setting is put back
        // afterwards.
        list_->setAutoScroll(false);
        list_->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        list_->setAutoScroll(scrolls);
    }

    QListWidget* list_;
};

}  // namespace

// A null list is accepted; the later calls raise error 91 through Widget(). Lists with check boxes
// get no KeepChoice filter.
QtListBox::QtListBox(QListWidget* list, bool checkBoxes) : list_(list), checkBoxes_(checkBoxes) {
    // Once a list: a window may wrap the same list again at each use.
    if (list != nullptr && !checkBoxes &&
        list->findChild<QObject*>(KeepChoice::kName, Qt::FindDirectChildrenOnly) == nullptr) {
        list->viewport()->installEventFilter(new KeepChoice(list));
    }
}

// The other methods reach the list through here, so a missing widget becomes error 91 instead of a
// null access.
QListWidget& QtListBox::Widget() const {
    if (!list_) Gone();
    return *list_;
}

void QtListBox::CheckIndex(int index) const {
    if (index < 0 || index >= Widget().count()) BadIndex();
}

int QtListBox::Style() const {
    // Called only for its check: a list that is gone raises the error here too.
    Widget();
    return checkBoxes_ ? 1 : 0;
}

int QtListBox::ListCount() const { return Widget().count(); }

std::string QtListBox::List(int index) const {
    CheckIndex(index);
    return FromQt(Widget().item(index)->text());
}

std::int32_t QtListBox::ItemData(int index) const {
    CheckIndex(index);
    // An item that was never given a number reads as 0.
    return Widget().item(index)->data(Qt::UserRole).toInt();
}

void QtListBox::SetItemData(int index, std::int32_t data) {
    CheckIndex(index);
    Widget().item(index)->setData(Qt::UserRole, data);
}

// In a single-choice list the current row can differ from the selected one, for instance when an
// item has the focus but its selection was taken off, so the selection is what counts and -1 means
// none.
int QtListBox::ListIndex() const {
    QListWidget& list = Widget();
    // With several choices the index is the item with the focus; with one,
    // the item chosen.
    if (checkBoxes_ || MultiSelect()) return list.currentRow();
    const auto selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.first());
}

// -1 is allowed and means no item. Where several can be chosen only the focus moves and the
// choices stay as they are; otherwise the old choice is replaced.
void QtListBox::SetListIndex(int index) {
    QListWidget& list = Widget();
    if (index < -1 || index >= list.count()) BadIndex();
    if (checkBoxes_ || MultiSelect()) {
        list.setCurrentRow(index, QItemSelectionModel::NoUpdate);
        return;
    }
    if (index < 0) {
        list.clearSelection();
        list.setCurrentRow(-1);
        return;
    }
    list.setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

std::string QtListBox::Text() const {
    const int index = ListIndex();
    return index >= 0 ? List(index) : std::string();
}

// Chooses the first item whose text is exactly the same, case included. Without a match the search
// ends at -1, which clears the choice instead of raising an error.
void QtListBox::SetText(std::string_view text) {
    QListWidget& list = Widget();
    const QString wanted = ToQt(text);
    int found = -1;
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->text() == wanted) {
            found = i;
            break;
        }
    }
    SetListIndex(found);
}

// An index outside the list adds at the end: with three items, both -1 and 7 become 3. The item
// gets its text and check box before it is inserted, so setting them up sends no change signals
// from the list.
int QtListBox::AddItem(std::string_view text, int index) {
    QListWidget& list = Widget();
    if (index < 0 || index > list.count()) index = list.count();
    auto* item = new QListWidgetItem(ToQt(text));
    if (checkBoxes_) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    list.insertItem(index, item);
    return index;
}

void QtListBox::RemoveItem(int index) {
    CheckIndex(index);
    // takeItem hands the item over to the caller, who has to delete it.
    delete Widget().takeItem(index);
}

void QtListBox::Clear() { Widget().clear(); }

bool QtListBox::MultiSelect() const {
    const auto mode = Widget().selectionMode();
    return mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
}

bool QtListBox::Selected(int index) const {
    CheckIndex(index);
    QListWidgetItem* item = Widget().item(index);
    return checkBoxes_ ? item->checkState() == Qt::Checked : item->isSelected();
}

// What selected means depends on the list: the tick in a list with check boxes, the highlight
// where several can be chosen, and otherwise the one choice. In the last case, unselecting a row
// clears the choice only if that row holds it, so with row 2 chosen, unselecting row 5 changes
// nothing.
void QtListBox::SetSelected(int index, bool selected) {
    CheckIndex(index);
    QListWidgetItem* item = Widget().item(index);
    if (checkBoxes_) {
        item->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
    } else if (MultiSelect()) {
        item->setSelected(selected);
    } else if (selected) {
        SetListIndex(index);
    } else if (ListIndex() == index) {
        SetListIndex(-1);
    }
}

int QtListBox::WidthTwips() const { return Widget().width() * kTwipsPerPixel; }

int QtListBox::DialogBaseWidth() const { return Widget().fontMetrics().averageCharWidth(); }

void QtListBox::SetTabStops(const std::vector<int>& stops) {
    QListWidget& list = Widget();
    // An owner-drawn list's delegate also passes this cast, so it is kept along with its indents
    // and row colours. A new delegate is made a child of the list because setItemDelegate does not
    // take ownership.
    auto* delegate = dynamic_cast<TabStopDelegate*>(list.itemDelegate());
    if (!delegate) {
        delegate = new TabStopDelegate(&list);
        list.setItemDelegate(delegate);
    }
    delegate->stops = stops;
    // The delegate's stops are a plain field that signals nothing, so the repaint is asked for
    // here.
    list.viewport()->update();
}

// --- owner-drawn list -----------------------------------------------------------

QtOwnerDrawnList::QtOwnerDrawnList(QListWidget* list, int style) : QtListBox(list), style_(style) {
    // Wrapping the same list again keeps its delegate, and with it the tab stops set earlier.
    if (list != nullptr && dynamic_cast<OwnerDrawnDelegate*>(list->itemDelegate()) == nullptr) {
        list->setItemDelegate(new OwnerDrawnDelegate(list));
    }
    if (list != nullptr) SetListStyle(style);
}

// Sets the selection mode that MultiSelect() reads, and so decides whether ListIndex() means the
// item with the focus (codes 5 and 6) or the item chosen (other codes).
void QtOwnerDrawnList::SetListStyle(int code) {
    QListWidget& list = Widget();
    style_ = code;
    list.setSelectionMode(code == 6   ? QAbstractItemView::ExtendedSelection
                          : code == 5 ? QAbstractItemView::MultiSelection
                                      : QAbstractItemView::SingleSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
}

void QtOwnerDrawnList::SetBackColor(std::int32_t colour) {
    QListWidget& list = Widget();
    SetPaper(list, QPalette::Base, RgbColour(colour));
}

void QtOwnerDrawnList::SetToolTipText(std::string_view text) { Widget().setToolTip(ToQt(text)); }

// Callers switch drawing off before many changes and on afterwards; until it is switched on again
// the list shows none of them.
void QtListBox::SetRedraw(bool on) {
    QListWidget& list = Widget();
    list.setUpdatesEnabled(on);
    if (on) list.viewport()->update();
}

void QtOwnerDrawnList::SetItemForeColor(int index, std::int32_t colour) {
    CheckIndex(index);
    QListWidgetItem* item = Widget().item(index);
    // A negative colour removes the item's own, so the list's palette shows again and
    // ItemForeColor() returns -1, the same value that can be used to clear it.
    if (colour < 0) {
        item->setData(Qt::ForegroundRole, QVariant());
    } else {
        item->setForeground(RgbColour(colour));
    }
}

void QtOwnerDrawnList::SetItemBackColor(int index, std::int32_t colour) {
    CheckIndex(index);
    QListWidgetItem* item = Widget().item(index);
    if (colour < 0) {
        // Emptied rather than set to the list's paper, so the row follows a later change of the
        // list's colour.
        item->setData(Qt::BackgroundRole, QVariant());
    } else {
        item->setBackground(RgbColour(colour));
    }
}

void QtOwnerDrawnList::SetItemIndent(int index, int indent) {
    CheckIndex(index);
    Widget().item(index)->setData(kIndentRole, indent);
}

void QtOwnerDrawnList::SetItemHeader(int index, bool on) {
    CheckIndex(index);
    QListWidgetItem* item = Widget().item(index);
    // Starts from the item's present font so that only the weight changes. Being a header is
    // stored nowhere else: ItemHeader() reads the bold setting back.
    QFont font = item->font();
    font.setBold(on);
    item->setFont(font);
}

std::int32_t QtOwnerDrawnList::ItemForeColor(int index) const {
    CheckIndex(index);
    const QVariant v = Widget().item(index)->data(Qt::ForegroundRole);
    return v.isValid() ? ColourRgb(v.value<QBrush>().color()) : -1;
}

std::int32_t QtOwnerDrawnList::ItemBackColor(int index) const {
    CheckIndex(index);
    const QVariant v = Widget().item(index)->data(Qt::BackgroundRole);
    return v.isValid() ? ColourRgb(v.value<QBrush>().color()) : -1;
}

bool QtOwnerDrawnList::ItemHeader(int index) const {
    CheckIndex(index);
    return Widget().item(index)->font().bold();
}

int QtOwnerDrawnList::ItemIndent(int index) const {
    CheckIndex(index);
    return Widget().item(index)->data(kIndentRole).toInt();
}

// --- combo box ------------------------------------------------------------------

QtComboBox::QtComboBox(QComboBox* combo, ListKind kind) : combo_(combo), kind_(kind) {}

// Makes an adapter for a combo whose items can be indented. The delegate belongs to the drop-down
// view and is put there once, however often the combo is wrapped.
QtComboBox QtComboBox::ImageCombo(QComboBox* combo) {
    QtComboBox adapter(combo);
    adapter.imageCombo_ = true;
    if (combo != nullptr && dynamic_cast<IndentDelegate*>(combo->view()->itemDelegate()) == nullptr) {
        combo->view()->setItemDelegate(new IndentDelegate(combo->view()));
    }
    return adapter;
}

void QtComboBox::SetBackColor(std::int32_t colour) {
    QComboBox& combo = Widget();
    SetPaper(combo, QPalette::Base, RgbColour(colour));
    // The drop-down list is a widget of its own and is given the palette directly. It is copied
    // before the button colour changes below, so the list gets only the paper and its ink.
    combo.view()->setPalette(combo.palette());
    // The closed box: a button around the paper, with ink that reads on it.
    // A box that takes typing shows the paper in its own edit field.
    SetPaper(combo, QPalette::Button, RgbColour(colour));
    PaperComboPainter::Watch(combo);
}

void QtComboBox::SetRedraw(bool on) {
    QComboBox& combo = Widget();
    combo.setUpdatesEnabled(on);
    if (on) combo.update();
}

void QtComboBox::SetItemIndent(int index, int indent) {
    CheckIndex(index);
    Widget().setItemData(index, indent, kIndentRole);
}

int QtComboBox::ItemIndent(int index) const {
    CheckIndex(index);
    return Widget().itemData(index, kIndentRole).toInt();
}

QComboBox& QtComboBox::Widget() const {
    if (!combo_) Gone();
    return *combo_;
}

void QtComboBox::CheckIndex(int index) const {
    if (index < 0 || index >= Widget().count()) BadIndex();
}

// 0 for a combo that takes typing and 2 for one that only offers its list, read from the widget so
// it follows a later change.
int QtComboBox::Style() const { return Widget().isEditable() ? 0 : 2; }

int QtComboBox::ListCount() const { return Widget().count(); }

std::string QtComboBox::List(int index) const {
    CheckIndex(index);
    return FromQt(Widget().itemText(index));
}

std::int32_t QtComboBox::ItemData(int index) const {
    CheckIndex(index);
    return Widget().itemData(index, Qt::UserRole).toInt();
}

void QtComboBox::SetItemData(int index, std::int32_t data) {
    CheckIndex(index);
    Widget().setItemData(index, data, Qt::UserRole);
}

int QtComboBox::ListIndex() const { return Widget().currentIndex(); }

void QtComboBox::SetListIndex(int index) {
    QComboBox& combo = Widget();
    if (index < -1 || index >= combo.count()) BadIndex();
    combo.setCurrentIndex(index);
}

std::string QtComboBox::Text() const { return FromQt(Widget().currentText()); }

// A combo that takes typing accepts any text and its list is not searched. Otherwise the text must
// match an item exactly, case included; without a match findText gives -1 and nothing stays
// chosen.
void QtComboBox::SetText(std::string_view text) {
    QComboBox& combo = Widget();
    if (combo.isEditable()) {
        combo.setEditText(ToQt(text));
        return;
    }
    combo.setCurrentIndex(combo.findText(ToQt(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Only a combo with an edit field has a caret; for the others the base interface gives the answer.
int QtComboBox::SelStart() const {
    QComboBox& combo = Widget();
    if (!combo.isEditable()) return IListControl::SelStart();
    return QtTextControl(&combo).SelStart();
}

void QtComboBox::SetSelText(std::string_view text) {
    QComboBox& combo = Widget();
    if (!combo.isEditable()) {
        IListControl::SetSelText(text);
        return;
    }
    QtTextControl(&combo).SetSelText(text);
}

int QtComboBox::AddItem(std::string_view text, int index) {
    QComboBox& combo = Widget();
    if (index < 0 || index > combo.count()) index = combo.count();
    const int before = combo.currentIndex();
    // Read before the insertion: in an editable combo, going back to no choice empties the edit
    // field, and whatever the user had typed is restored from this copy.
    const QString shown = combo.currentText();
    combo.insertItem(index, ToQt(text));
    // Qt chooses the first item put into an empty combo; adding selects nothing here.
    if (before == -1 && combo.currentIndex() != -1) {
        combo.setCurrentIndex(-1);
        if (combo.isEditable()) combo.setEditText(shown);
    }
    return index;
}

void QtComboBox::RemoveItem(int index) {
    CheckIndex(index);
    Widget().removeItem(index);
}

void QtComboBox::Clear() { Widget().clear(); }

int QtComboBox::WidthTwips() const { return Widget().width() * kTwipsPerPixel; }

void QtComboBox::SetDroppedWidth(int pixels) { Widget().view()->setMinimumWidth(pixels); }

int QtComboBox::DialogBaseWidth() const { return Widget().fontMetrics().averageCharWidth(); }

// --- tree -----------------------------------------------------------------------

struct QtTreeView::Index {
    // Nodes are numbered from 1 in the tree's order, parents before their children, which leaves 0
    // to mean no node. Node n is items[n - 1], and numbers gives the way back from item to number.
    // The pointers are not owned and may dangle once the index is stale, so they are read only
    // through Indexed().
    std::vector<QTreeWidgetItem*> items;
    QHash<const QTreeWidgetItem*, int> numbers;
    QHash<QString, int> keys;
    bool stale = true;
    // Set while this class adds an item, which it numbers itself.
    bool adding = false;
};

// The model's signals mark the index as stale whenever nodes come, go or change places. The slots
// hold their own share of the index, so it stays alive as long as they do, and the connections end
// with watch_, their context object.
QtTreeView::QtTreeView(QTreeWidget* tree)
    : tree_(tree), index_(std::make_shared<Index>()), watch_(std::make_unique<QObject>()) {
    if (tree == nullptr) return;
    QAbstractItemModel* model = tree->model();
    const std::shared_ptr<Index> index = index_;
    const auto stale = [index] {
        if (!index->adding) index->stale = true;
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, watch_.get(), stale);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, watch_.get(), stale);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, watch_.get(), stale);
    QObject::connect(model, &QAbstractItemModel::modelReset, watch_.get(), stale);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, watch_.get(), stale);
    // A key set from outside this class.
    QObject::connect(model, &QAbstractItemModel::dataChanged, watch_.get(),
                     [index](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                         // An empty role list means that anything may have changed. Changes of
                         // text, colour or check state name other roles and leave the numbering
                         // valid.
                         if (!index->adding && (roles.isEmpty() || roles.contains(Qt::UserRole))) index->stale = true;
                     });
}

QTreeWidget& QtTreeView::Widget() const {
    if (!tree_) Gone();
    return *tree_;
}

// Rebuilds the index only when it is stale, so a run of lookups costs one walk of the tree. For A
// with children A1 and A2, followed by B, the numbers are 1, 2, 3 and 4. If two nodes carry the
// same key, the first in tree order is the one found.
const QtTreeView::Index& QtTreeView::Indexed() const {
    QTreeWidget& tree = Widget();
    Index& index = *index_;
    if (!index.stale) return index;
    index.items.clear();
    index.numbers.clear();
    index.keys.clear();
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        index.items.push_back(*it);
        const int number = static_cast<int>(index.items.size());
        index.numbers.insert(*it, number);
        const QString key = (*it)->data(0, Qt::UserRole).toString();
        if (!key.isEmpty() && !index.keys.contains(key)) index.keys.insert(key, number);
    }
    index.stale = false;
    return index;
}

// Turns a number into its item, raising error 35600 outside 1 to the node count. A number is a
// position, not a handle: it may mean another node after nodes are added or removed.
QTreeWidgetItem* QtTreeView::Node(int node) const {
    const Index& index = Indexed();
    if (node < 1 || node > static_cast<int>(index.items.size())) Raise(35600, "Index out of bounds");
    return index.items[static_cast<std::size_t>(node - 1)];
}

// Returns 0 when no node has the key. Nodes without a key are not in the table, so an empty key
// finds none of them.
int QtTreeView::FindNode(std::string_view key) const {
    if (key.empty()) return 0;
    return Indexed().keys.value(ToQt(key), 0);
}

int QtTreeView::NodeCount() const { return static_cast<int>(Indexed().items.size()); }

std::string QtTreeView::NodeKey(int node) const { return FromQt(Node(node)->data(0, Qt::UserRole).toString()); }

std::string QtTreeView::NodeText(int node) const { return FromQt(Node(node)->text(0)); }

// Looks first for the colour as it was given, then for a brush set on the item directly, and last
// falls back on the tree's own paper.
std::int32_t QtTreeView::NodeBackColor(int node) const {
    QTreeWidgetItem* item = Node(node);
    const QVariant given = item->data(0, kNodeColourRole);
    if (given.isValid()) return given.toInt();
    const QBrush brush = item->background(0);
    return brush.style() == Qt::NoBrush ? ColourRgb(Widget().palette().color(QPalette::Base))
                                        : ColourRgb(brush.color());
}

void QtTreeView::SetNodeBackColor(int node, std::int32_t colour) {
    QTreeWidgetItem* item = Node(node);
    // The given value is kept next to the painted one so that a system colour reads back
    // unchanged. When the translation gives -1, the brush is removed and the tree's paper shows
    // through.
    item->setData(0, kNodeColourRole, colour);
    const std::int32_t rgb = OleColourToRGB(colour);
    item->setBackground(0, rgb == -1 ? QBrush() : QBrush(RgbColour(rgb)));
}

int QtTreeView::SelectedNode() const {
    const auto selected = Widget().selectedItems();
    return selected.isEmpty() ? 0 : NumberOf(selected.first());
}

// 0 takes away both the selection and the current item. For a node, the explicit setSelected
// covers selection modes in which becoming current does not select.
void QtTreeView::SelectNode(int node) {
    if (node == 0) {
        Widget().clearSelection();
        Widget().setCurrentItem(nullptr);
        return;
    }
    QTreeWidgetItem* item = Node(node);
    Widget().setCurrentItem(item);
    item->setSelected(true);
}

void QtTreeView::SetFocus() { Widget().setFocus(); }

void QtTreeView::EnsureVisible(int node) {
    QTreeWidgetItem* item = Node(node);
    // Opens every ancestor up to the top level; the node itself stays open or closed as it was.
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
    Widget().scrollToItem(item);
}

void QtTreeView::Clear() { Widget().clear(); }

void QtTreeView::SetRedraw(bool on) {
    QTreeWidget& tree = Widget();
    tree.setUpdatesEnabled(on);
    if (on) tree.viewport()->update();
}

void QtTreeView::SetBackColor(std::int32_t colour) {
    QTreeWidget& tree = Widget();
    if (colour == -1) {
        // The theme's own paper and ink again.
        QPalette palette = tree.palette();
        // QPalette() is the application's palette. Only paper and ink are reset, so the highlight
        // colours that SetLook() arranged stay in place.
        palette.setColor(QPalette::Base, QPalette().color(QPalette::Base));
        palette.setColor(QPalette::Text, QPalette().color(QPalette::Text));
        tree.setPalette(palette);
    } else {
        SetPaper(tree, QPalette::Base, RgbColour(colour));
    }
    tree.viewport()->update();
}

// Null gives 0, which is how ParentNode() answers for a top-level node.
int QtTreeView::NumberOf(const QTreeWidgetItem* item) const {
    return item == nullptr ? 0 : Indexed().numbers.value(item, 0);
}

namespace {

// An item with no item after it in the tree's order: the last child of
// the last child ... of the last top-level item.
bool LastInOrder(const QTreeWidget& tree, const QTreeWidgetItem* item) {
    // In a sorted tree Qt chooses the place of a new item, so the quick answer is not trusted
    // there and the index is rebuilt.
    if (item->childCount() > 0 || tree.isSortingEnabled()) return false;
    // Climbs from the item, checking that it and each ancestor is the last among its siblings.
    // With A and B at the top level, a new last child of A fails because B follows A, while a new
    // last child of B passes. The cost depends on the depth, not on the size of the tree.
    for (const QTreeWidgetItem* at = item; at != nullptr; at = at->parent()) {
        const QTreeWidgetItem* parent = at->parent();
        const QTreeWidgetItem* last = parent != nullptr ? parent->child(parent->childCount() - 1)
                                                        : tree.topLevelItem(tree.topLevelItemCount() - 1);
        if (last != at) return false;
    }
    return true;
}

}  // namespace

// Adds a node as the last child of its parent, or at the top level when the parent is 0, and
// returns its number. A key already in use raises error 35602 before anything is changed, and a
// wrong parent number raises its error at the same stage.
int QtTreeView::AddNode(int parent, std::string_view key, std::string_view text) {
    QTreeWidget& tree = Widget();
    if (!key.empty() && FindNode(key) != 0) Raise(35602, "Key is not unique in collection");
    QTreeWidgetItem* above = parent == 0 ? nullptr : Node(parent);
    Index& index = *index_;
    QTreeWidgetItem* item = nullptr;
    {
        // A failure half way leaves the index to be made again.
        struct Adding {
            // Clears the adding flag on every way out of the block, exceptions included. Left set,
            // the flag would keep later changes by others from marking the index as stale.
            Index& index;
            bool done = false;
            ~Adding() {
                index.adding = false;
                if (!done) index.stale = true;
            }
        } adding{index};
        // From here the model's signals about the new row and its key are ignored, as this method
        // does the numbering itself.
        index.adding = true;
        item = above == nullptr ? new QTreeWidgetItem(&tree) : new QTreeWidgetItem(above);
        item->setText(0, ToQt(text));
        item->setData(0, Qt::UserRole, ToQt(key));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        // Check boxes go only to nodes added after SetLook() asked for them, so the look has to be
        // set before the tree is filled.
        if (tree.property(kCheckboxesProperty).toBool()) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
        adding.done = true;
    }
    // Added after every other node, as a tree is built: numbered last.
    if (!index.stale && LastInOrder(tree, item)) {
        index.items.push_back(item);
        const int number = static_cast<int>(index.items.size());
        index.numbers.insert(item, number);
        if (!key.empty()) index.keys.insert(ToQt(key), number);
        return number;
    }
    // A node in the middle moves the later numbers up: with A, A1 and B as 1, 2 and 3, a second
    // child of A becomes 3 and B becomes 4. NumberOf() rebuilds the index to find this out.
    index.stale = true;
    return NumberOf(item);
}

int QtTreeView::ParentNode(int node) const { return NumberOf(Node(node)->parent()); }

int QtTreeView::FirstChild(int node) const {
    QTreeWidgetItem* item = Node(node);
    return item->childCount() > 0 ? NumberOf(item->child(0)) : 0;
}

int QtTreeView::NextSibling(int node) const {
    QTreeWidgetItem* item = Node(node);
    QTreeWidgetItem* parent = item->parent();
    // Top-level items have no parent item, so the tree itself is asked for their position. 0 means
    // the node is the last among its siblings.
    if (parent == nullptr) {
        const int at = Widget().indexOfTopLevelItem(item);
        return at + 1 < Widget().topLevelItemCount() ? NumberOf(Widget().topLevelItem(at + 1)) : 0;
    }
    const int at = parent->indexOfChild(item);
    return at + 1 < parent->childCount() ? NumberOf(parent->child(at + 1)) : 0;
}

// Only a full tick counts as checked; a node without a check box reads as unchecked.
bool QtTreeView::NodeChecked(int node) const { return Node(node)->checkState(0) == Qt::Checked; }

void QtTreeView::SetNodeChecked(int node, bool checked) {
    Node(node)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void QtTreeView::SetNodeForeColor(int node, std::int32_t colour) {
    const std::int32_t rgb = OleColourToRGB(colour);
    Node(node)->setForeground(0, rgb == -1 ? QBrush() : QBrush(RgbColour(rgb)));
}

void QtTreeView::SetNodeExpanded(int node, bool expanded) { Node(node)->setExpanded(expanded); }

bool QtTreeView::NodeExpanded(int node) const { return Node(node)->isExpanded(); }

std::string QtTreeView::NodeTag(int node) const { return FromQt(Node(node)->data(0, kNodeTagRole).toString()); }

void QtTreeView::SetNodeTag(int node, std::string_view tag) { Node(node)->setData(0, kNodeTagRole, ToQt(tag)); }

void QtTreeView::SetNodeText(int node, std::string_view text) { Node(node)->setText(0, ToQt(text)); }

// Deleting an item takes it out of the tree together with all its children. The removal signal
// marks the index as stale, so the numbers after it close up at the next lookup.
void QtTreeView::RemoveNode(int node) { delete Node(node); }

void QtTreeView::SetLook(const Look& look) {
    QTreeWidget& tree = Widget();
    // Kept on the widget rather than in this object, so another adapter over the same tree finds
    // it in AddNode().
    tree.setProperty(kCheckboxesProperty, look.checkboxes);
    tree.setIndentation(look.indentation);
    tree.setRootIsDecorated(look.lines);
    tree.setSelectionBehavior(look.fullRowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    tree.setAllColumnsShowFocus(look.fullRowSelect);
    tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree.setFrameShape(look.singleBorder ? QFrame::Box : QFrame::StyledPanel);
    tree.setHeaderHidden(true);
    // Setting the look again must not add a second width follower, so the tree is marked the first
    // time. The follower is a child of the tree and goes with it.
    if (!tree.property(kNamesFitProperty).toBool()) {
        tree.setProperty(kNamesFitProperty, true);
        new TreeNamesFit(&tree);
    }
    QPalette palette = tree.palette();
    if (!look.hideSelection) {
        // The selection stays visible when the tree loses the focus.
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
    }
    tree.setPalette(palette);
}

// --- option group ---------------------------------------------------------------

QtOptionGroup::QtOptionGroup(QButtonGroup* group) : group_(group) {}

// Position counts from 0 in the group's own list of buttons and is not the button's id; a position
// outside the list raises error 381.
QAbstractButton* QtOptionGroup::Button(int position) const {
    if (!group_) Gone();
    const auto buttons = group_->buttons();
    if (position < 0 || position >= buttons.size()) BadIndex();
    return buttons[position];
}

int QtOptionGroup::Count() const {
    if (!group_) Gone();
    return static_cast<int>(group_->buttons().size());
}

// Translates a position into the id the group holds for that button: with ids 3 and 5 in that
// order, position 1 gives 5.
int QtOptionGroup::Index(int position) const { return group_->id(Button(position)); }

bool QtOptionGroup::Value(int position) const { return Button(position)->isChecked(); }

// In an exclusive group Qt unchecks the other buttons when one is checked, so choosing an option
// takes a single call.
void QtOptionGroup::SetValue(int position, bool value) { Button(position)->setChecked(value); }

}  // namespace terva
