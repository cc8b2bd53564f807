#include "windows/sites/ui/frm_sites2.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/vb/rgb_colours.h"
#include "draw/ui/qt_surfaces.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_flow_layout.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_popup_keys.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "seasons/seasons.h"
#include "windows/ui/mdi_terva.h"
#include "windows/ui/qt_child_window.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kSitesPlace = "Sites";

QColor Colour(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

int ToPixelsX(int twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int ToPixelsY(int twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }
int ToTwipsX(int pixels) { return static_cast<int>(std::lround(pixels * TwipsPerPixelX())); }
int ToTwipsY(int pixels) { return static_cast<int>(std::lround(pixels * TwipsPerPixelY())); }

constexpr int kRowHeightPx = 30;
constexpr int kCellRole = Qt::UserRole + 1;

}  // namespace

// The grid's cells, row 0 the headings.
class SitesGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const SitesCell& cell = At(index.row(), index.column());
        switch (role) {
            case Qt::DisplayRole: return ToQt(cell.text);
            case Qt::ForegroundRole: return Colour(cell.fore);
            case Qt::BackgroundRole: return Colour(cell.back);
            case Qt::TextAlignmentRole: {
                const int a = alignment_.at(static_cast<std::size_t>(index.column()));
                const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
                return QVariant::fromValue(h | (index.row() == 0 ? Qt::AlignTop : Qt::AlignVCenter));
            }
            case Qt::FontRole: {
                QFont font;
                font.setBold(cell.bold);
                return font;
            }
            default: return {};
        }
    }
    QVariant headerData(int, Qt::Orientation, int role) const override {
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    }

    void Reshape(int rows, int columns) {
        beginResetModel();
        rows_ = rows;
        columns_ = columns;
        cells_.assign(static_cast<std::size_t>(rows * columns), SitesCell{});
        alignment_.assign(static_cast<std::size_t>(columns), 0);
        endResetModel();
    }
    void SetCell(int row, int column, const SitesCell& cell) {
        At(row, column) = cell;
        if (!quiet_) emit dataChanged(index(row, column), index(row, column));
    }
    const SitesCell& At(int row, int column) const {
        if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
            Raise(vberr::Subscript, "Subscript out of range");
        return cells_[static_cast<std::size_t>(row * columns_ + column)];
    }
    SitesCell& At(int row, int column) { return const_cast<SitesCell&>(std::as_const(*this).At(row, column)); }
    void SetAlignment(int column, int alignment) { alignment_.at(static_cast<std::size_t>(column)) = alignment; }
    // While quiet, cells change without a signal each; one reset at the end.
    void SetQuiet(bool quiet) {
        if (quiet_ && !quiet && rows_ > 0 && columns_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
        quiet_ = quiet;
    }

private:
    int rows_ = 0;
    int columns_ = 0;
    bool quiet_ = false;
    std::vector<SitesCell> cells_;
    std::vector<int> alignment_;
};

namespace {

// Paints a cell: its back colour, then its picture centred and unscaled, or
// its text word-wrapped in its colours.
class SitesCellDelegate : public QStyledItemDelegate {
public:
    SitesCellDelegate(SitesGridModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const SitesCell& cell = model_.At(index.row(), index.column());
        const bool selected = (option.state & QStyle::State_Selected) && index.row() > 0;
        painter->save();
        painter->fillRect(option.rect, selected ? option.palette.highlight().color() : Colour(cell.back));
        if (cell.hasPicture && cell.picture.width > 0) {
            QImage image(cell.picture.width, cell.picture.height, QImage::Format_RGB32);
            for (int y = 0; y < cell.picture.height; ++y) {
                for (int x = 0; x < cell.picture.width; ++x) image.setPixelColor(x, y, Colour(cell.picture.At(x, y)));
            }
            const QPoint at(option.rect.center().x() - image.width() / 2 + 1,
                            option.rect.center().y() - image.height() / 2 + 1);
            painter->drawImage(at, image);
        } else {
            QFont font = option.font;
            font.setBold(cell.bold);
            painter->setFont(font);
            painter->setPen(selected ? option.palette.highlightedText().color() : Colour(cell.fore));
            const int flags = index.data(Qt::TextAlignmentRole).toInt() | Qt::TextWordWrap;
            painter->drawText(option.rect.adjusted(2, 1, -2, -1), flags, ToQt(cell.text));
        }
        painter->restore();
    }

private:
    SitesGridModel& model_;
};

// A header that paints the headings row of the model in its sections, as the
// cells paint it, with the table's rules.
class SitesHeadings : public QHeaderView {
public:
    SitesHeadings(SitesGridModel& model, QTableView& table)
        : QHeaderView(Qt::Horizontal, &table), model_(model), table_(table) {
        setSectionResizeMode(QHeaderView::Interactive);
        setHighlightSections(false);
        // A click on a heading chooses no column.
        setSectionsClickable(false);
        // Their tooltips, as the cells have theirs.
        viewport()->setMouseTracking(true);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (model_.rowCount() == 0) return;
        QStyleOptionViewItem option;
        option.initFrom(&table_);
        option.rect = rect;
        option.font = table_.font();
        option.state &= ~QStyle::State_Selected;
        table_.itemDelegate()->paint(painter, option, model_.index(0, logicalIndex));
        const auto rule =
            static_cast<QRgb>(table_.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &table_));
        painter->save();
        painter->setPen(QColor::fromRgba(rule));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->restore();
    }

private:
    SitesGridModel& model_;
    QTableView& table_;
};

}  // namespace

// The grid is one view, so that a row's cells are drawn together whatever
// scrolls: sideways it moves a column at a time and keeps the fixed columns
// at its left by hiding the columns scrolled past, as a flex grid does.
class SitesTable : public QTableView {
public:
    explicit SitesTable(QWidget* parent) : QTableView(parent) {
        // Pixels: a whole-row step counts the hidden headings row as a row
        // and stops a row short of the end.
        setVerticalScrollMode(ScrollPerPixel);
        setHorizontalScrollMode(ScrollPerItem);
    }

    // After the model was reshaped: nothing scrolled sideways.
    void Reset(int fixedColumns) {
        fixed_ = fixedColumns;
        scrolled_ = 0;
        hiddenWidths_.assign(static_cast<std::size_t>(std::max(0, model()->columnCount())), 0);
        for (int c = 0; c < model()->columnCount(); ++c) setColumnHidden(c, false);
        horizontalScrollBar()->setValue(0);
    }
    // The rows start below the headings, however high they were made.
    void Relayout() { updateGeometries(); }
    // A column's width as it shows when in sight.
    int Width(int column) const {
        if (!isColumnHidden(column)) return columnWidth(column);
        return column >= 0 && static_cast<std::size_t>(column) < hiddenWidths_.size()
                   ? hiddenWidths_[static_cast<std::size_t>(column)]
                   : 0;
    }
    void SetWidth(int column, int width) {
        if (isColumnHidden(column) && static_cast<std::size_t>(column) < hiddenWidths_.size()) {
            hiddenWidths_[static_cast<std::size_t>(column)] = width;
        } else {
            setColumnWidth(column, width);
        }
    }
    // Called after either bar moved the cells.
    std::function<void()> onScrolled;

protected:
    // A key that leaves the current row where it is (Ctrl+Home on the first
    // site, Up there) still brings that row into sight.
    void keyPressEvent(QKeyEvent* event) override {
        QTableView::keyPressEvent(event);
        switch (event->key()) {
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                if (currentIndex().isValid()) scrollTo(currentIndex(), EnsureVisible);
                break;
            default: break;
        }
    }
    void updateGeometries() override {
        if (inGeometries_) return;
        inGeometries_ = true;
        const int down = verticalScrollBar()->value();
        QTableView::updateGeometries();
        // The view reckons without the columns scrolled past: it would find
        // that every row fits where the sideways bar takes a row's room.
        const int height = Fits() ? maximumViewportSize().height() : viewport()->height();
        verticalScrollBar()->setPageStep(std::max(1, height));
        verticalScrollBar()->setRange(0, std::max(0, verticalHeader()->length() - height));
        verticalScrollBar()->setValue(down);
        const int most = MostScrolled();
        QScrollBar* bar = horizontalScrollBar();
        bar->setRange(0, most);
        bar->setSingleStep(1);
        bar->setPageStep(std::max(1, ColumnsInSight()));
        bar->setValue(std::min(scrolled_, most));
        inGeometries_ = false;
        Scroll(std::min(scrolled_, most));
    }
    void scrollContentsBy(int dx, int dy) override {
        // Sideways the cells never move: the bar's value is a column count.
        QTableView::scrollContentsBy(0, dy);
        if (dx != 0 && !inGeometries_ && !keepColumns_) Scroll(horizontalScrollBar()->value());
        if (onScrolled) onScrolled();
    }
    void scrollTo(const QModelIndex& index, ScrollHint hint) override {
        if (index.isValid()) BringColumnIntoSight(index.column());
        // The rows as the view scrolls them; its sideways step is undone.
        keepColumns_ = true;
        const int value = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(value);
        keepColumns_ = false;
    }

private:
    int Columns() const { return model() != nullptr ? model()->columnCount() : 0; }
    // The cells' width: as the view reckons it, the whole width when every
    // row and column fits without scroll bars.
    int Room() const { return Fits() ? maximumViewportSize().width() : viewport()->width(); }
    bool Fits() const {
        int width = 0;
        for (int c = 0; c < Columns(); ++c) width += Width(c);
        const QSize most = maximumViewportSize();
        return most.width() >= width && most.height() >= verticalHeader()->length();
    }
    // Fixed columns as wide as the grid would leave nothing to scroll: the
    // grid scrolls them with the rest.
    int FixedInUse() const {
        if (fixed_ <= 0 || fixed_ >= Columns()) return 0;
        int width = 0;
        for (int c = 0; c < fixed_; ++c) width += Width(c);
        return width < Room() ? fixed_ : 0;
    }
    int FixedWidth() const {
        int width = 0;
        for (int c = 0; c < FixedInUse(); ++c) width += Width(c);
        return width;
    }
    // The fewest columns scrolled past that bring the last one into sight.
    int MostScrolled() const {
        const int fixed = FixedInUse();
        const int room = Room() - FixedWidth();
        int most = std::max(0, Columns() - fixed - 1);
        int tail = 0;
        for (int c = Columns() - 1; c >= fixed; --c) {
            tail += Width(c);
            if (tail > room) break;
            most = c - fixed;
        }
        return most;
    }
    int ColumnsInSight() const {
        const int room = Room() - FixedWidth();
        int count = 0;
        int used = 0;
        for (int c = FixedInUse() + scrolled_; c < Columns(); ++c) {
            used += Width(c);
            if (used > room) break;
            ++count;
        }
        return count;
    }
    void BringColumnIntoSight(int column) {
        const int fixed = FixedInUse();
        if (column < fixed) return;
        const int room = Room() - FixedWidth();
        int first = std::min(scrolled_, column - fixed);
        const auto span = [&](int from) {
            int width = 0;
            for (int c = fixed + from; c <= column; ++c) width += Width(c);
            return width;
        };
        while (first < column - fixed && span(first) > room) ++first;
        first = std::min(first, MostScrolled());
        if (first != scrolled_) horizontalScrollBar()->setValue(first);
    }
    void Scroll(int scrolled) {
        hiddenWidths_.resize(static_cast<std::size_t>(Columns()), 0);
        const int fixed = FixedInUse();
        bool changed = false;
        for (int c = 0; c < Columns(); ++c) {
            const bool hide = c >= fixed && c < fixed + scrolled;
            if (isColumnHidden(c) == hide) continue;
            int& kept = hiddenWidths_.at(static_cast<std::size_t>(c));
            if (hide) kept = columnWidth(c);
            setColumnHidden(c, hide);
            if (!hide && kept > 0) setColumnWidth(c, kept);
            changed = true;
        }
        scrolled_ = scrolled;
        if (changed) viewport()->update();
    }

    int fixed_ = 0;
    int scrolled_ = 0;
    bool inGeometries_ = false;
    bool keepColumns_ = false;
    std::vector<int> hiddenWidths_;
};

frm_Sites2::frm_Sites2(QWidget* parent) : QWidget(parent) {
    setObjectName("frm_Sites2");
    setProperty("WindowType", kWindowSites);
    SetTag(this, 25000, TagAs::Number);
    setWindowTitle("Sites");
    Build();
    ISitesWindowView& view = *this;
    ISitesGrid& grid = *this;
    logic_ = std::make_unique<SitesWindowLogic>(view, grid);
    LoadCaptions(this);
    logic_->Load();
    WindowLoadState(this, kSitesPlace, 0, 0, 0);
    // Whatever made another site current, the highlighted row and the
    // status line show it once the program waits for the user again.
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (following_ || !logic_ || !logic_->OutOfStep()) return;
            following_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    following_ = false;
                    logic_->FollowCurrentSite();
                },
                Qt::QueuedConnection);
        });
    }
}

frm_Sites2::~frm_Sites2() {
    if (!unloaded_) logic_->Unload();
}

void frm_Sites2::Build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    pic_Controls = new QWidget(this);
    pic_Controls->setObjectName("pic_Controls");
    SetIndex(pic_Controls, 0);
    // In a narrow window the controls wrap onto more rows rather than
    // squeeze their captions.
    auto* strip = new FlowLayout(pic_Controls);
    strip->setContentsMargins(4, 4, 4, 2);
    const struct {
        int index;
        const char* caption;
        int tag;
    } buttons[] = {{0, "&Close", 107},
                   {1, "&Readings", 25001},
                   {2, "&Graphs", 25002},
                   {4, "&Schedule", 25004},
                   {5, "Refresh", 25005}};
    Cmb_Season = new QComboBox(pic_Controls);
    Cmb_Season->setObjectName("Cmb_Season");
    Cmb_Season->setMinimumContentsLength(18);
    // The season's and the growers' names whole, however long.
    Cmb_Season->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    SetTag(Cmb_Season, 25006, TagAs::Number);
    cmb_farm = new QComboBox(pic_Controls);
    cmb_farm->setObjectName("cmb_farm");
    cmb_farm->setMinimumContentsLength(14);
    cmb_farm->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    SetTag(cmb_farm, 25007, TagAs::Number);
    strip->addWidget(Cmb_Season);
    strip->addWidget(cmb_farm);
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.caption, pic_Controls);
        button->setObjectName("Cmd_DoIt");
        SetIndex(button, b.index);
        SetTag(button, b.tag, TagAs::Number);
        Cmd_DoIt[b.index] = button;
        strip->addWidget(button);
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { logic_->DoCommand(index); });
    }
    lbl_status = new QLabel(pic_Controls);
    lbl_status->setObjectName("lbl_status");
    lbl_status->setMinimumWidth(120);
    // A long site name wraps in a narrow window instead of being cut.
    lbl_status->setWordWrap(true);
    strip->addStretchedWidget(lbl_status);
    layout->addWidget(pic_Controls);

    model_ = new SitesGridModel(this);
    table_ = new SitesTable(this);
    MSHFlexGrid_Sites = table_;
    MSHFlexGrid_Sites->setObjectName("MSHFlexGrid_Sites");
    MSHFlexGrid_Sites->setModel(model_);
    MSHFlexGrid_Sites->setItemDelegate(new SitesCellDelegate(*model_, MSHFlexGrid_Sites));
    // Tab goes on to the next control; the arrows move between the sites.
    MSHFlexGrid_Sites->setTabKeyNavigation(false);
    MSHFlexGrid_Sites->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSHFlexGrid_Sites->setSelectionMode(QAbstractItemView::SingleSelection);
    MSHFlexGrid_Sites->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSHFlexGrid_Sites->setWordWrap(true);
    MSHFlexGrid_Sites->setMouseTracking(true);
    MSHFlexGrid_Sites->verticalHeader()->hide();
    MSHFlexGrid_Sites->verticalHeader()->setDefaultSectionSize(kRowHeightPx);
    MSHFlexGrid_Sites->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The headings are row 0, fixed above the sites as they scroll: the
    // header shows them, and column widths are dragged there.
    MSHFlexGrid_Sites->setHorizontalHeader(new SitesHeadings(*model_, *MSHFlexGrid_Sites));
    MSHFlexGrid_Sites->horizontalHeader()->setFixedHeight(6);
    MSHFlexGrid_Sites->horizontalHeader()->viewport()->installEventFilter(this);
    MSHFlexGrid_Sites->viewport()->installEventFilter(this);
    // Enter on a row opens it as a double click does.
    MSHFlexGrid_Sites->installEventFilter(this);
    // Where the keyboard is: a frame in the desktop's highlight colour.
    MSHFlexGrid_Sites->setStyleSheet(QStringLiteral("QTableView:focus { border: 2px solid palette(highlight); }"));
    layout->addWidget(MSHFlexGrid_Sites, 1);
    connect(MSHFlexGrid_Sites->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // The headings are no site: a key stops at the first site and
                // a click on them keeps the row chosen. Only the window itself
                // points at them, when no row is the current site's.
                if (!settingCell_ && current.row() == 0 && previous.isValid() && previous.row() >= 1) {
                    const QModelIndex back =
                        model_->index(pressing_ ? previous.row() : 1, std::max(0, current.column()));
                    // After the view has selected what it moved to.
                    QMetaObject::invokeMethod(
                        this, [this, back] { MSHFlexGrid_Sites->setCurrentIndex(back); }, Qt::QueuedConnection);
                    return;
                }
                if (logic_) logic_->RowColChange();
            });

    // Rows are drawn as they come into view.
    table_->onScrolled = [this] {
        if (logic_) logic_->RowsCameIntoView();
    };

    // An open cell editor follows its cell when the grid scrolls or a
    // column is dragged wider (the grid's own moves are in the event filter).
    for (QScrollBar* bar : {MSHFlexGrid_Sites->verticalScrollBar(), MSHFlexGrid_Sites->horizontalScrollBar()}) {
        connect(bar, &QAbstractSlider::valueChanged, this, [this] { FollowEditor(); });
    }
    connect(MSHFlexGrid_Sites->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { FollowEditor(); });
    for (int i = 0; i < 2; ++i) {
        auto* box = new QPlainTextEdit(this);
        box->setObjectName("Txt_CellEditor");
        SetIndex(box, i);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        box->setFrameShape(i == 1 ? QFrame::Box : QFrame::NoFrame);
        box->hide();
        box->installEventFilter(this);
        Txt_CellEditor[i] = box;
        boxes_[static_cast<std::size_t>(i)] = std::make_unique<QtTextControl>(box);
        connect(box, &QPlainTextEdit::textChanged, this, [this, i] {
            if (logic_) logic_->Txt_CellEditor_Change(i);
        });
    }
    seasons_ = std::make_unique<QtComboBox>(Cmb_Season);
    farms_ = std::make_unique<QtComboBox>(cmb_farm);
    connect(Cmb_Season, &QComboBox::currentIndexChanged, this, [this] {
        if (logic_) logic_->Cmb_Season_Click();
    });
    connect(cmb_farm, &QComboBox::currentIndexChanged, this, [this] {
        if (logic_) logic_->cmb_farm_Click();
    });

    pictures_[0] = std::make_unique<draw::QtImageSurface>("Pic_CheckBox", sites::kCheckBoxPx, sites::kCheckBoxPx);
    pictures_[1] = std::make_unique<draw::QtImageSurface>("Pic_CheckBox", sites::kCheckBoxPx, sites::kCheckBoxPx);
    pictures_[2] = std::make_unique<draw::QtImageSurface>("Pic_Temp", 19, kRowHeightPx);
}

void frm_Sites2::Activate() { logic_->Activate(); }

void frm_Sites2::Resize() {
    // The layout places the strip and the grid; an open editor stays over its
    // cell. Maximised, the window becomes a normal one over the whole child
    // area.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && !sub->isMinimized()) HandleMaximisedAfterResize(sub);
}

void frm_Sites2::FollowEditor() {
    if (!logic_) return;
    const QWidget* port = MSHFlexGrid_Sites->viewport();
    const QPoint at = port->mapTo(this, QPoint(0, 0));
    logic_->GridScrolled({ToTwipsX(at.x()), ToTwipsY(at.y()), ToTwipsX(port->width()), ToTwipsY(port->height())});
}

void frm_Sites2::MyRefresh(const QString& reason) { logic_->MyRefresh(reason.toStdString()); }

void frm_Sites2::closeEvent(QCloseEvent* event) {
    if (!logic_->QueryUnload()) {
        WindowSaveState(parentWidget() ? parentWidget() : this, kSitesPlace);
        event->ignore();
        return;
    }
    WindowSaveState(parentWidget() ? parentWidget() : this, kSitesPlace);
    logic_->Unload();
    unloaded_ = true;
    event->accept();
}

void frm_Sites2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Resize();
}

bool frm_Sites2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MSHFlexGrid_Sites && event->type() == QEvent::KeyPress) {
        if (IsPopUpKey(*static_cast<QKeyEvent*>(event))) {
            // The pop-up a right click on the current cell gives, at that cell.
            QWidget* port = MSHFlexGrid_Sites->viewport();
            const QRect cell = MSHFlexGrid_Sites->visualRect(MSHFlexGrid_Sites->currentIndex());
            RightClickByKey(
                *port, cell.isValid() && port->rect().contains(cell.center()) ? cell.center() : port->rect().center());
            return true;
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && logic_ && MSHFlexGrid_Sites->currentIndex().row() >= 1) {
            logic_->DblClick();
            return true;
        }
        return false;
    }
    if (watched == MSHFlexGrid_Sites) {
        // The strip above wraps onto more or fewer rows as the window is
        // resized, which moves the grid and its cells.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) FollowEditor();
        return IsKeyboardContextMenu(*event);
    }
    if (const QHeaderView* headings = MSHFlexGrid_Sites->horizontalHeader(); watched == headings->viewport()) {
        if (!logic_) return false;
        // The headings are row 0 to the window.
        if (event->type() == QEvent::MouseMove) {
            logic_->MouseMove(0, headings->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int column = headings->logicalIndexAt(mouse->position().toPoint());
            const int button = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
            if (column >= 0 && model_->rowCount() > 0) logic_->MouseUp(button, 0, column);
        }
        return false;
    }
    if (watched == MSHFlexGrid_Sites->viewport()) {
        if (event->type() == QEvent::Resize && logic_) {
            logic_->RowsCameIntoView();
            FollowEditor();
        }
        QTableView* table = MSHFlexGrid_Sites;
        if (event->type() == QEvent::MouseButtonPress) pressing_ = true;
        if (event->type() == QEvent::MouseButtonRelease) pressing_ = false;
        const auto cellAt = [table](const QPoint& p) { return std::pair{table->rowAt(p.y()), table->columnAt(p.x())}; };
        switch (event->type()) {
            case QEvent::MouseMove: {
                const auto [row, column] = cellAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                logic_->MouseMove(row, column);
                break;
            }
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                const auto [row, column] = cellAt(mouse->position().toPoint());
                const int button = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
                if (row >= 0 && column >= 0) logic_->MouseUp(button, row, column);
                break;
            }
            case QEvent::MouseButtonDblClick: logic_->DblClick(); return true;
            default: break;
        }
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (watched != Txt_CellEditor[i]) continue;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                logic_->Txt_CellEditor_KeyPress(i, 13);
                return true;
            }
            if (key == Qt::Key_Escape) {
                logic_->Txt_CellEditor_KeyPress(i, 27);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && Txt_CellEditor[i]->isVisible()) {
            logic_->Txt_CellEditor_LostFocus(i);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- ISitesWindowView --------------------------------------------------------

void frm_Sites2::SetCaption(const std::string& caption) { setWindowTitle(ToQt(caption)); }

void frm_Sites2::SetStatus(const std::string& text) {
    lbl_status->setText(ToQt(text));
    lbl_status->setStyleSheet(
        QStringLiteral("background-color: %1; color: black").arg(Colour(StandardBackColour).name()));
}

void frm_Sites2::SetRefreshToolTip(const std::string& text) { Cmd_DoIt[5]->setToolTip(ToQt(text)); }

void frm_Sites2::SetGridToolTip(const std::string& text) {
    MSHFlexGrid_Sites->viewport()->setToolTip(ToQt(text));
    MSHFlexGrid_Sites->horizontalHeader()->viewport()->setToolTip(ToQt(text));
}

void frm_Sites2::SetGridPointer(int pointer) {
    QWidget* viewport = MSHFlexGrid_Sites->viewport();
    if (pointer == PointerText) {
        viewport->setCursor(Qt::IBeamCursor);
    } else if (pointer == PointerArrow) {
        viewport->setCursor(Qt::ArrowCursor);
    } else {
        viewport->unsetCursor();
    }
}

void frm_Sites2::EnableControls(bool enabled) {
    for (int i : {0, 1, 2, 4, 5}) Cmd_DoIt[i]->setEnabled(enabled);
    Cmb_Season->setEnabled(enabled);
    cmb_farm->setEnabled(enabled);
}

IListControl& frm_Sites2::SeasonCombo() { return *seasons_; }
IListControl& frm_Sites2::FarmCombo() { return *farms_; }
draw::Device& frm_Sites2::Picture(int which) { return pictures_.at(static_cast<std::size_t>(which))->Dev(); }

void frm_Sites2::ShowSitesPopUp() {
    if (popUp) popUp();
}

bool frm_Sites2::Visible() const { return isVisible(); }

void frm_Sites2::HideWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->hide();
    } else {
        hide();
    }
}

ITextControl& frm_Sites2::EditorBox(int index) { return *boxes_.at(static_cast<std::size_t>(index)); }

void frm_Sites2::PlaceEditor(int index, const TwipRect& place, bool border, bool alignRight) {
    QPlainTextEdit* box = Txt_CellEditor[index];
    box->setFrameShape(border ? QFrame::Box : QFrame::NoFrame);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Colour(StandardBackColour));
    box->setPalette(palette);
    QTextOption option = box->document()->defaultTextOption();
    option.setAlignment(alignRight ? Qt::AlignRight : Qt::AlignLeft);
    box->document()->setDefaultTextOption(option);
    box->setGeometry(ToPixelsX(place.left), ToPixelsY(place.top), ToPixelsX(place.width), ToPixelsY(place.height));
}

void frm_Sites2::ShowEditor(int index, bool show) {
    QPlainTextEdit* box = Txt_CellEditor[index];
    if (show) {
        box->show();
        box->raise();
        box->setFocus();
    } else {
        box->hide();
        MSHFlexGrid_Sites->setFocus();
    }
}

bool frm_Sites2::EditorShown(int index) const {
    return Txt_CellEditor[index]->isVisible() || !Txt_CellEditor[index]->isHidden();
}

// --- ISitesGrid ----------------------------------------------------------------

void frm_Sites2::SetRedraw(bool on) {
    model_->SetQuiet(!on);
    MSHFlexGrid_Sites->setUpdatesEnabled(on);
}

bool frm_Sites2::Redraw() const { return MSHFlexGrid_Sites->updatesEnabled(); }

std::pair<int, int> frm_Sites2::RowsInView() const {
    const QWidget* port = MSHFlexGrid_Sites->viewport();
    const int last = model_->rowCount() - 1;
    // Not laid out yet: a screenful, the rest drawn as the grid is placed.
    if (port->height() < kRowHeightPx) return {1, std::min(last, 40)};
    const int top = MSHFlexGrid_Sites->rowAt(0);
    const int bottom = MSHFlexGrid_Sites->rowAt(port->height() - 1);
    return {std::max(1, top), bottom < 0 ? last : bottom};
}

void frm_Sites2::Reshape(int rows, int columns, int fixedColumns) {
    model_->Reshape(rows, columns);
    table_->Reset(fixedColumns);
    headingHeight_ = kRowHeightPx;
    FreezeHeadings();
}

void frm_Sites2::FreezeHeadings() {
    const bool headings = model_->rowCount() > 0;
    if (headings) MSHFlexGrid_Sites->setRowHidden(0, true);
    // With no sites, a thin header to drag column widths by.
    MSHFlexGrid_Sites->horizontalHeader()->setFixedHeight(headings ? headingHeight_ : 6);
    table_->Relayout();
}

int frm_Sites2::Rows() const { return model_->rowCount(); }
int frm_Sites2::Columns() const { return model_->columnCount(); }
void frm_Sites2::SetHeadingTwoLines() {
    headingHeight_ = 2 * MSHFlexGrid_Sites->rowHeight(1);
    MSHFlexGrid_Sites->setRowHeight(0, headingHeight_);
    FreezeHeadings();
}

void frm_Sites2::SetColumn(const sites::GridColumnSpec& spec) {
    model_->SetAlignment(spec.column, spec.alignment);
    // A heading's words are never cut: the column is at least as wide as the
    // widest of them in the headings' bold, beside the cell's margins.
    QFont bold = MSHFlexGrid_Sites->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int widest = 0;
    for (const QString& word : ToQt(spec.heading).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    const int width = ToPixelsX(spec.widthTwips);
    table_->SetWidth(spec.column, width > 0 && widest > 0 ? std::max(width, widest + 6) : width);
    SitesCell heading = model_->At(0, spec.column);
    heading.text = spec.heading;
    model_->SetCell(0, spec.column, heading);
}

int frm_Sites2::ColumnWidthTwips(int column) const { return ToTwipsX(table_->Width(column)); }
void frm_Sites2::SetCell(int row, int column, const SitesCell& cell) { model_->SetCell(row, column, cell); }
const SitesCell& frm_Sites2::Cell(int row, int column) const { return model_->At(row, column); }
int frm_Sites2::RowHeightPx(int row) const { return row == 0 ? headingHeight_ : MSHFlexGrid_Sites->rowHeight(row); }

void frm_Sites2::SetCurrentCell(int row, int column) {
    settingCell_ = true;
    MSHFlexGrid_Sites->setCurrentIndex(model_->index(row, column));
    settingCell_ = false;
}

int frm_Sites2::CurrentRow() const { return MSHFlexGrid_Sites->currentIndex().row(); }
int frm_Sites2::CurrentColumn() const { return MSHFlexGrid_Sites->currentIndex().column(); }

void frm_Sites2::EnsureVisible(int row) {
    MSHFlexGrid_Sites->scrollTo(model_->index(row, std::max(0, CurrentColumn())), QAbstractItemView::EnsureVisible);
    // The headings are the grid's first row: while the row fits below them
    // they stay in sight.
    int height = 0;
    for (int r = 0; r <= row && r < model_->rowCount(); ++r) height += MSHFlexGrid_Sites->rowHeight(r);
    if (height <= MSHFlexGrid_Sites->viewport()->height()) MSHFlexGrid_Sites->verticalScrollBar()->setValue(0);
}

TwipRect frm_Sites2::CellRect(int row, int column) const {
    const QRect cell = MSHFlexGrid_Sites->visualRect(model_->index(row, column));
    const QPoint at = MSHFlexGrid_Sites->viewport()->mapTo(this, cell.topLeft());
    return {ToTwipsX(at.x()), ToTwipsY(at.y()), ToTwipsX(cell.width()), ToTwipsY(cell.height())};
}

// --- Opening -------------------------------------------------------------------

void RegisterSitesWindow(MDIForm_Terva& main) {
    QPointer<MDIForm_Terva> owner(&main);
    ChildWindows().SetOpener(window_names::kSites, [owner] {
        if (!owner) return;
        auto* window = new frm_Sites2;
        window->popUp = [owner] {
            if (QMenu* menu = owner ? owner->TitleMenu("m_SitesPopUp") : nullptr) menu->popup(PopUpPlace());
        };
        QMdiSubWindow* sub = owner->AddChild(window);
        // Heard before the state is loaded: a window loaded maximised is made
        // active there.
        QObject::connect(owner->MdiArea(), &QMdiArea::subWindowActivated, window, [window, sub](QMdiSubWindow* active) {
            if (active == sub) window->Activate();
        });
        OpensWorkingIn(*sub, *window->MSHFlexGrid_Sites);
        // First opened, it takes most of the main window: the headings and
        // a season's rows in sight.
        WindowLoadState(sub, kSitesPlace, 0, 0, 0);
        sub->show();
    });
}

}  // namespace terva
