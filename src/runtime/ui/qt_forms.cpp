#include "runtime/ui/qt_forms.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/form_routines.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/window_state.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

QPointer<QMainWindow>& MainFormPointer() {
    static QPointer<QMainWindow> window;
    return window;
}

[[noreturn]] void ObjectGone() { Raise(91, "Object variable or With block variable not set"); }

}  // namespace

void SetMainForm(QMainWindow* window) { MainFormPointer() = window; }
QMainWindow* MainForm() { return MainFormPointer().data(); }
QMdiArea* MainMdiArea() {
    QMainWindow* main = MainForm();
    return main == nullptr ? nullptr : main->findChild<QMdiArea*>();
}

namespace {

PixelRect ToPixelRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Keeps a window of its own where it is meant to be: at each showing its
// frame, title bar included, goes where it was asked to go (wholly inside
// the screen), or back where it was hidden, or over its parent the first
// time. The window manager frames a window only once it is on the screen,
// and a place given before that may land on the inside instead, a title
// bar lower or higher; so the place is checked again once it is framed.
class FramePlacer : public QObject {
public:
    static FramePlacer* Of(QWidget* window) {
        FramePlacer* placer = Find(window);
        return placer ? placer : new FramePlacer(window);
    }
    static FramePlacer* Find(QWidget* window) {
        for (QObject* child : window->children()) {
            if (child->objectName() == QLatin1String(kName)) return static_cast<FramePlacer*>(child);
        }
        return nullptr;
    }

    void SetCentre(bool centre) { centre_ = centre; }
    // Where the frame's corner is to go at the next showing.
    void Ask(QPoint frame) { asked_ = frame; }
    // Moved on the screen by the program: that is the place to keep.
    void Moved(QPoint frame) { wanted_ = frame; }
    // For a window already on its way to the screen.
    void PlaceNow() { Place(); }
    // On the screen, where the frame is being put, until it is there.
    std::optional<QPoint> Going() const {
        return settling_ && Framed() ? std::optional<QPoint>(wanted_) : std::nullopt;
    }

    // On the screen with its frame: a move now places the frame.
    bool Framed() const {
        const QWindow* handle = window_->windowHandle();
        return window_->isVisible() && handle && handle->isExposed();
    }

    // The frame and the inside as the window system has them, for a window
    // on the screen or just put away. The widget's own figures catch up only
    // at its next move or resize: just framed, it reads as having no frame.
    QRect ScreenFrame() const {
        const QWindow* handle = window_->windowHandle();
        return handle && handle->handle() ? handle->frameGeometry() : window_->frameGeometry();
    }
    QRect ScreenInner() const {
        const QWindow* handle = window_->windowHandle();
        return handle && handle->handle() ? handle->geometry() : window_->geometry();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_->windowHandle() && watched != window_) {
            // On the screen now: framed, or never to be.
            if (event->type() == QEvent::Expose && settling_) {
                if (!settle_.isActive()) settle_.start();
                Settle();
            }
            return false;
        }
        if (watched != window_) return false;
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            // A form that became a child window is placed by its parent.
            if (window_->isWindow()) {
                UnmaximiseWhileHidden();
                Place();
            }
        } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            if (settling_) {
                Settle();
            } else if (event->type() == QEvent::Move && Framed() && ScreenFrame() != ScreenInner()) {
                // Where the user or the program has put it since.
                last_ = ScreenFrame().topLeft();
            }
        } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
            if (settling_) {
                last_ = wanted_;
            } else if (ScreenFrame() != ScreenInner()) {
                last_ = ScreenFrame().topLeft();
            }
            StopSettling();
        }
        return false;
    }

private:
    static constexpr const char* kName = "FramePlacer";
    // Ticks of 40 ms once framed.
    static constexpr int kSettleTicks = 50;

    explicit FramePlacer(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
        settle_.setInterval(40);
        connect(&settle_, &QTimer::timeout, this, [this] { Settle(); });
    }

    void Place() {
        if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
            shown_ = true;
            return;
        }
        QWidget* parentWindow = window_->parentWidget() ? window_->parentWidget()->window() : MainForm();
        if (parentWindow == window_) parentWindow = nullptr;
        QScreen* screen = parentWindow && parentWindow->screen() ? parentWindow->screen() : window_->screen();
        if (!screen) return;
        const bool framed = Framed();
        const QRect inner = framed ? ScreenInner() : window_->geometry();
        const QRect frame = framed ? ScreenFrame() : window_->frameGeometry();
        // Not yet framed, a title bar is reckoned below the frame's corner.
        const QSize border = framed && frame != inner
                                 ? frame.size() - inner.size()
                                 : QSize(0, window_->style()->pixelMetric(QStyle::PM_TitleBarHeight));
        QPoint from = frame.topLeft();
        if (asked_) {
            from = *asked_;
        } else if (shown_ && last_) {
            from = *last_;
        }
        const bool centre = centre_ && !asked_ && !shown_;
        const QSize least = window_->minimumSize().expandedTo(window_->minimumSizeHint()) + border;
        PixelRect placed{from.x(), from.y(), inner.width() + border.width(), inner.height() + border.height()};
        // Shown again where the user left it on this screen, it stays there,
        // also when an edge was dragged past the screen's.
        if (asked_ || !shown_ || !last_) {
            placed = FitFrameIntoScreen(placed, parentWindow ? ToPixelRect(parentWindow->frameGeometry()) : PixelRect{},
                                        ToPixelRect(screen->availableGeometry()), least.width(), least.height(),
                                        centre && parentWindow);
        }
        if (placed.width - border.width() != inner.width() || placed.height - border.height() != inner.height()) {
            window_->resize(placed.width - border.width(), placed.height - border.height());
        }
        fitted_ = asked_ || !shown_ || !last_;
        asked_.reset();
        shown_ = true;
        wanted_ = QPoint(placed.left, placed.top);
        if (QWindow* handle = window_->windowHandle()) handle->installEventFilter(this);
        MoveFrame();
        corrections_ = 0;
        ticks_ = 0;
        settling_ = true;
        settle_.start();
    }

    // Hidden while maximised, a window keeps the screen's size; shown so,
    // the window manager takes that as the size to restore it to. So it is
    // given back its own size, then maximised again, before it is shown.
    void UnmaximiseWhileHidden() {
        const Qt::WindowStates state = window_->windowState();
        if (!(state & Qt::WindowMaximized) || (state & (Qt::WindowFullScreen | Qt::WindowMinimized))) return;
        if (const QWindow* handle = window_->windowHandle(); handle && handle->isVisible()) return;
        const QRect normal = window_->normalGeometry();
        if (!normal.isValid() || normal == window_->geometry()) return;
        window_->setWindowState(state & ~Qt::WindowMaximized);
        window_->setGeometry(normal);
        window_->setWindowState(state);
    }

    void MoveFrame() {
        if (Framed()) {
            MoveFramed();
            return;
        }
        // Also the widget's own place, so that showing it does not put back
        // an older one; and a move is no longer the toolkit's to make.
        window_->move(wanted_);
        if (QWindow* handle = window_->windowHandle()) handle->setFramePosition(wanted_);
    }

    // On the screen the frame is known: the inside goes that far in from
    // where the frame is to go. A frame place asked again may be taken for
    // the inside's, as it was while the frame was unknown.
    void MoveFramed() {
        QWindow* handle = window_->windowHandle();
        const QMargins border = handle->frameMargins();
        handle->setPosition(wanted_ + QPoint(border.left(), border.top()));
    }

    // Until the window is framed and its frame is where it was meant to go;
    // not long once it is framed, so that a user's own dragging is never
    // undone. Shown again, a window may come back with its inside where its
    // frame was to go, a title bar too high, until it is moved once framed.
    void Settle() {
        if (!window_->isVisible()) {
            StopSettling();
            return;
        }
        if (!Framed()) {
            // Held back from the screen (a box its showing opened waits for
            // the user): the time allowed starts at its expose.
            settle_.stop();
            return;
        }
        if (++ticks_ > kSettleTicks) {
            StopSettling();
            return;
        }
        if (fitted_) {
            fitted_ = false;
            FitFramed();
        }
        if (ScreenFrame().topLeft() == wanted_ || window_->windowState() != Qt::WindowNoState) {
            StopSettling();
        } else if (corrections_++ < 3) {
            MoveFramed();
        } else {
            StopSettling();
        }
    }

    void StopSettling() {
        settling_ = false;
        settle_.stop();
    }

    // Fitted into the screen before it was framed, the frame was only
    // reckoned (a title bar, no sides): with the frame now known, a window
    // a few pixels past the screen's edge is made smaller or moved in.
    void FitFramed() {
        const QScreen* screen = window_->screen();
        if (!screen) return;
        const QRect area = screen->availableGeometry();
        const QSize border = ScreenFrame().size() - ScreenInner().size();
        const QSize least = window_->minimumSize().expandedTo(window_->minimumSizeHint());
        const QSize inner = window_->size().boundedTo(area.size() - border).expandedTo(least);
        if (inner != window_->size()) window_->resize(inner);
        const QSize frame = inner + border;
        QPoint to = wanted_;
        if (to.x() + frame.width() > area.x() + area.width())
            to.setX(std::max(area.x(), area.x() + area.width() - frame.width()));
        if (to.y() + frame.height() > area.y() + area.height())
            to.setY(std::max(area.y(), area.y() + area.height() - frame.height()));
        wanted_ = to;
    }

    QWidget* window_;
    bool centre_ = false;
    bool fitted_ = false;
    bool shown_ = false;
    // Placed, and not yet seen framed where it was meant to go.
    bool settling_ = false;
    std::optional<QPoint> asked_;
    std::optional<QPoint> last_;
    QPoint wanted_;
    QTimer settle_;
    int ticks_ = 0;
    int corrections_ = 0;
};

}  // namespace

// --- QtForm ---

QtForm::QtForm(QWidget* widget) : widget_(widget) {}

QMdiSubWindow* QtForm::SubWindow() const {
    if (widget_.isNull()) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(widget_.data())) return sub;
    return qobject_cast<QMdiSubWindow*>(widget_->parentWidget());
}

QWidget* QtForm::Window() const {
    if (widget_.isNull()) ObjectGone();
    if (QMdiSubWindow* sub = SubWindow()) return sub;
    return widget_.data();
}

QWidget* QtForm::Content() const {
    QWidget* window = Window();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) {
        if (sub->widget() != nullptr) return sub->widget();
    }
    return window;
}

std::string QtForm::Name() const { return Content()->objectName().toStdString(); }

std::intptr_t QtForm::Handle() const { return reinterpret_cast<std::intptr_t>(Window()); }

bool QtForm::IsMainWindow() const { return Window() == MainForm(); }

bool QtForm::IsMdiChild() const {
    Window();
    return SubWindow() != nullptr;
}

int QtForm::BorderStyle() const {
    for (QWidget* w : {Content(), Window()}) {
        const QVariant style = w->property("BorderStyle");
        if (style.isValid()) return style.toInt();
    }
    return vbSizable;
}

int QtForm::WindowState() const {
    const Qt::WindowStates state = Window()->windowState();
    if (state & Qt::WindowMinimized) return vbMinimized;
    if (state & Qt::WindowMaximized) return vbMaximized;
    return vbNormal;
}

void QtForm::SetWindowState(int state) {
    QWidget* window = Window();
    const bool visible = window->isVisible();
    switch (state) {
        case vbMaximized:
            if (visible)
                window->showMaximized();
            else
                window->setWindowState(Qt::WindowMaximized);
            break;
        case vbMinimized:
            if (visible)
                window->showMinimized();
            else
                window->setWindowState(Qt::WindowMinimized);
            break;
        case vbNormal:
            if (visible)
                window->showNormal();
            else
                window->setWindowState(Qt::WindowNoState);
            break;
        default: Raise(vberr::InvalidCall);
    }
}

PixelRect QtForm::Placement() const {
    QWidget* window = Window();
    if (SubWindow() != nullptr) {
        const QRect g = window->geometry();
        return {g.x(), g.y(), g.width(), g.height()};
    }
    // On its way to its place, the place; on the screen, where the window
    // system has the frame: the widget's own figure may not know the frame
    // yet.
    if (const FramePlacer* placer = FramePlacer::Find(window); placer && placer->Going()) {
        return {placer->Going()->x(), placer->Going()->y(), window->width(), window->height()};
    }
    if (const QWindow* handle = window->windowHandle();
        handle && handle->handle() && window->isVisible() && handle->isExposed()) {
        const QPoint frame = handle->framePosition();
        return {frame.x(), frame.y(), window->width(), window->height()};
    }
    return {window->x(), window->y(), window->width(), window->height()};
}

void QtForm::Move(const PixelRect& p) {
    QWidget* window = Window();
    if (SubWindow() != nullptr) {
        window->setGeometry(p.left, p.top, p.width, p.height);
    } else {
        window->resize(p.width, p.height);
        window->move(p.left, p.top);
        // Not yet framed, a window's move may place its inside; the placer
        // puts the frame there when it is shown.
        if (FramePlacer* placer = FramePlacer::Find(window); placer && placer->Framed()) {
            placer->Moved(QPoint(p.left, p.top));
        } else if (placer) {
            placer->Ask(QPoint(p.left, p.top));
            if (window->isVisible()) placer->PlaceNow();
        }
    }
}

PixelSize QtForm::ScaleSize() const {
    QWidget* window = Window();
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        if (auto* area = main->findChild<QMdiArea*>()) {
            // Without the scroll bars a window past the edge brings: they
            // go once the windows are placed inside.
            const QSize s = area->contentsRect().size();
            return {s.width(), s.height()};
        }
    }
    // A child window's inside is known before its content is laid out
    // there (the sizer measures the borders when the window is bound).
    if (QMdiSubWindow* sub = SubWindow()) {
        const QSize s = sub->contentsRect().size();
        return {s.width(), s.height()};
    }
    const QSize s = Content()->size();
    return {s.width(), s.height()};
}

PixelRect QtForm::ContainerArea() const {
    if (QMdiSubWindow* sub = SubWindow()) {
        if (sub->mdiArea() != nullptr) {
            const QSize s = sub->mdiArea()->viewport()->size();
            return {0, 0, s.width(), s.height()};
        }
    }
    QScreen* screen = Window()->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    return ToPixelRect(screen->geometry());
}

bool QtForm::OnTop() const {
    for (QWidget* w : {Content(), Window()}) {
        const QVariant onTop = w->property("OnTop");
        if (onTop.isValid()) return onTop.toBool();
    }
    Raise(ErrNoSuchProperty, "Object doesn't support this property or method");
}

Qt::CursorShape QtPointerShape(int pointer) {
    switch (pointer) {
        case 3: return Qt::IBeamCursor;
        case 7: return Qt::SizeVerCursor;
        case 9: return Qt::SizeHorCursor;
        case 11: return Qt::WaitCursor;
        case 14: return Qt::WhatsThisCursor;
        default: return Qt::ArrowCursor;
    }
}

void QtForm::SetMousePointer(int pointer) {
    QWidget* content = Content();
    switch (pointer) {
        case vbSizeNWSE: content->setCursor(Qt::SizeFDiagCursor); break;
        case vbSizeWE: content->setCursor(Qt::SizeHorCursor); break;
        case vbSizeNS: content->setCursor(Qt::SizeVerCursor); break;
        case vbHourglass: content->setCursor(Qt::WaitCursor); break;
        default: content->unsetCursor(); break;
    }
}

void QtForm::Show() {
    QWidget* window = Window();
    if (QWidget* content = Content(); content != window) content->show();
    window->show();
}

void QtForm::BringToFront(bool activate) {
    QWidget* window = Window();
    window->raise();
    if (!activate) return;
    if (QMdiSubWindow* sub = SubWindow(); sub != nullptr && sub->mdiArea() != nullptr) {
        sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        window->activateWindow();
    }
}

void QtForm::SetRedraw(bool on) { Window()->setUpdatesEnabled(on); }

void QtForm::RedrawEntire() { Window()->repaint(); }

// --- QtMenuArray ---

QtMenuArray::QtMenuArray(std::vector<QAction*> items) {
    items_.reserve(items.size());
    for (QAction* a : items) items_.emplace_back(a);
}

int QtMenuArray::UBound() const { return static_cast<int>(items_.size()) - 1; }

QAction& QtMenuArray::Item(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) Raise(vberr::Subscript);
    QAction* action = items_[static_cast<std::size_t>(index)].data();
    if (action == nullptr) Raise(340, "Control array element '" + std::to_string(index) + "' doesn't exist");
    return *action;
}

bool QtMenuArray::Checked(int index) const { return Item(index).isChecked(); }

void QtMenuArray::SetChecked(int index, bool checked) {
    QAction& action = Item(index);
    // Only a ticked item shows a tick box.
    action.setCheckable(checked);
    action.setChecked(checked);
}

std::string QtMenuArray::Tag(int index) const { return Item(index).data().toString().toStdString(); }

QtMenuArray::QtMenuArray(QMenu* menu, std::vector<QAction*> items) : QtMenuArray(std::move(items)) { menu_ = menu; }

void QtMenuArray::Load(int index) {
    if (index <= UBound()) return;
    if (menu_.isNull()) Raise(ErrNoSuchProperty, "No menu to load items into");
    // After the last item there is, so that the array stays in menu order.
    QAction* before = nullptr;
    const QList<QAction*> actions = menu_->actions();
    for (auto it = items_.rbegin(); it != items_.rend() && before == nullptr; ++it) {
        if (it->isNull()) continue;
        const auto at = actions.indexOf(it->data());
        if (at >= 0 && at + 1 < actions.size()) before = actions[at + 1];
        break;
    }
    while (UBound() < index) {
        auto* action = new QAction(menu_.data());
        menu_->insertAction(before, action);
        items_.emplace_back(action);
        if (onLoad_) onLoad_(action, UBound());
    }
}

std::string QtMenuArray::Caption(int index) const {
    if (Item(index).isSeparator()) return "-";
    QString text = Item(index).text();
    if (dataCaptions_) text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return text.toStdString();
}

void QtMenuArray::SetCaption(int index, std::string_view caption) {
    QAction& action = Item(index);
    // "-" makes the item a separator line.
    action.setSeparator(caption == "-");
    if (caption == "-") {
        action.setText(QString());
        return;
    }
    QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    if (dataCaptions_) text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    action.setText(text);
}

void QtMenuArray::SetTag(int index, std::string_view tag) {
    Item(index).setData(QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size())));
}

bool QtMenuArray::Visible(int index) const { return Item(index).isVisible(); }

void QtMenuArray::SetVisible(int index, bool visible) { Item(index).setVisible(visible); }

bool QtMenuArray::Enabled(int index) const {
    QAction& action = Item(index);
    if (action.isVisible()) return action.isEnabled();
    // A hidden action reads as disabled; what it was given shows once shown.
    const QSignalBlocker quiet(&action);
    action.setVisible(true);
    const bool enabled = action.isEnabled();
    action.setVisible(false);
    return enabled;
}

void QtMenuArray::SetEnabled(int index, bool enabled) { Item(index).setEnabled(enabled); }

bool QtMenuArray::Exists(int index) const {
    return index >= 0 && index <= UBound() && !items_[static_cast<std::size_t>(index)].isNull();
}

// --- QtPlacedControl ---

QWidget& QtPlacedControl::Widget() const {
    if (widget_.isNull()) ObjectGone();
    return *widget_;
}

PixelRect QtPlacedControl::Placement() const {
    const QRect g = Widget().geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void QtPlacedControl::SetLeft(std::int32_t left) { Widget().move(left, Widget().y()); }
void QtPlacedControl::SetTop(std::int32_t top) { Widget().move(Widget().x(), top); }

// --- The routines for Qt windows ---

namespace {

// The main window as the parent; without one a window is checked against
// the screens.
struct Parent {
    Parent() : form(MainForm()) {}
    QtForm form;
};

void FitMainWindowIntoScreen(QMainWindow* window) {
    // A place saved on a larger screen (or one since taken away) would leave
    // the title bar and its buttons out of reach: the whole frame goes onto
    // the screen the window is on, or else the first one.
    const QRect inner(window->pos(), window->size());
    QScreen* screen = QGuiApplication::screenAt(inner.center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // Not yet framed: a title bar is reckoned above the inside.
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
    const PixelRect fitted =
        FitFrameIntoScreen({inner.x(), inner.y(), inner.width(), inner.height() + title}, PixelRect{},
                           ToPixelRect(screen->availableGeometry()), least.width(), least.height() + title, false);
    if (fitted.width != inner.width() || fitted.height - title != inner.height())
        window->resize(fitted.width, fitted.height - title);
    if (QPoint(fitted.left, fitted.top) != inner.topLeft()) window->move(fitted.left, fitted.top);
}

}  // namespace

void MDIWindowSaveState(QMainWindow* window, std::string_view as_Section) {
    QtForm form(window);
    MDIWindowSaveState(static_cast<IForm&>(form), as_Section);
}

void MDIWindowLoadState(QMainWindow* window, std::string_view as_Section) {
    // Its place is fitted as it is given, before a saved maximised state is
    // set: restored, the window comes back onto the screen.
    struct MainForm : QtForm {
        explicit MainForm(QMainWindow* w) : QtForm(w), main(w) {}
        void Move(const PixelRect& p) override {
            QtForm::Move(p);
            FitMainWindowIntoScreen(main);
        }
        QMainWindow* main;
    } form(window);
    MDIWindowLoadState(static_cast<IForm&>(form), as_Section);
}

void WindowSaveState(QWidget* window, std::string_view as_Section) {
    QtForm form(window);
    WindowSaveState(static_cast<IForm&>(form), as_Section);
}

namespace {}  // namespace

void WindowLoadState(QWidget* window, std::string_view as_Section, std::int32_t al_Width, std::int32_t al_Height,
                     std::int16_t ai_Orientate) {
    QtForm form(window);
    if (form.IsMdiChild()) {
        Parent parent;
        WindowLoadState(parent.form, form, as_Section, al_Width, al_Height, ai_Orientate);
        return;
    }
    // A window of its own (a dialog) is placed in screen pixels. Never closed
    // before, it opens over its parent and takes the preferred size; after
    // that it comes back where it was closed. Either way it opens inside the
    // screen.
    // A key never written reads as an empty text, not as Empty.
    const bool placed = !GetLocalSetting(as_Section, place_key::Left + MonitorSuffix(), Variant()).ToText().empty();
    FramePlacer* placer = window->isWindow() ? FramePlacer::Of(window) : nullptr;
    if (placer) placer->SetCentre(!placed);
    if (!placed) {
        if (al_Width > 0 && al_Height > 0) {
            const QSize wanted(CLng(al_Width / TwipsPerPixelX()), CLng(al_Height / TwipsPerPixelY()));
            window->resize(wanted.expandedTo(window->minimumSizeHint()));
        }
    } else {
        WindowLoadState(form, form, as_Section, al_Width, al_Height, ai_Orientate);
    }
    // Loaded while it is being shown: placed now, not at the next showing.
    if (placer && !placed && window->isVisible()) placer->PlaceNow();
}

namespace {

class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QWidget* window, std::string_view section) : QObject(window), window_(window), section_(section) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Hide && !event->spontaneous())
            WindowSaveState(window_, section_);
        return false;
    }

private:
    QWidget* window_;
    std::string section_;
};

}  // namespace

namespace {

// Sees the keys before any widget: the focused one (a text box among them)
// would otherwise take an Alt letter as typing or pass it to the menus.
class ChildLetters : public QObject {
public:
    static constexpr const char* kName = "ChildLetters";

    explicit ChildLetters(QWidget* content) : QObject(content), content_(content) {
        setObjectName(QLatin1String(kName));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || (widget != content_ && !content_->isAncestorOf(widget))) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() != Qt::AltModifier) return false;
        const Letter reached = Reached(key->keyCombination());
        if (reached.control == nullptr) return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (auto* bar = qobject_cast<QTabBar*>(reached.control)) {
            bar->setCurrentIndex(reached.tab);
        } else if (auto* menus = qobject_cast<QMenuBar*>(reached.control)) {
            menus->setActiveAction(reached.title);
        } else if (auto* label = qobject_cast<QLabel*>(reached.control)) {
            label->buddy()->setFocus(Qt::ShortcutFocusReason);
        } else if (auto* button = qobject_cast<QAbstractButton*>(reached.control)) {
            if (button->focusPolicy() & Qt::TabFocus) button->setFocus(Qt::ShortcutFocusReason);
            // Seen pressed for a moment, as the toolkit's own letters are.
            button->animateClick();
        }
        return true;
    }

private:
    struct Letter {
        QWidget* control = nullptr;
        int tab = -1;
        QAction* title = nullptr;
    };

    // The one shown, enabled control whose letter this is; without one, the
    // one title of the window's own menu bar that has it (the schedule's
    // "&File" and "&Help" before the main window's).
    Letter Reached(QKeyCombination key) const {
        Letter found;
        int count = 0;
        const auto offer = [&](QWidget* control, const QString& text, int index) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(text);
            if (mnemonic.isEmpty() || mnemonic[0] != key) return;
            found = {control, index, nullptr};
            ++count;
        };
        std::vector<QMenuBar*> bars;
        for (QWidget* w : content_->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled()) continue;
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                offer(button, button->text(), -1);
            } else if (auto* label = qobject_cast<QLabel*>(w)) {
                if (label->buddy() && label->buddy()->isEnabled()) offer(label, label->text(), -1);
            } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < bar->count(); ++i)
                    if (bar->isTabEnabled(i) && bar->isTabVisible(i)) offer(bar, bar->tabText(i), i);
            } else if (auto* menus = qobject_cast<QMenuBar*>(w)) {
                bars.push_back(menus);
            }
        }
        if (count == 0) {
            for (QMenuBar* bar : bars) {
                for (QAction* title : bar->actions()) {
                    if (!title->isVisible() || !title->isEnabled() || title->menu() == nullptr) continue;
                    const QKeySequence mnemonic = QKeySequence::mnemonic(title->text());
                    if (mnemonic.isEmpty() || mnemonic[0] != key) continue;
                    found = {bar, -1, title};
                    ++count;
                }
            }
        }
        return count == 1 ? found : Letter{};
    }

    QWidget* content_;
};

}  // namespace

void LettersBeforeMenus(QWidget* content) {
    if (content->findChild<ChildLetters*>(QLatin1String(ChildLetters::kName), Qt::FindDirectChildrenOnly)) return;
    new ChildLetters(content);
}

void KeepWindowPlace(QWidget* window, std::string_view as_Section) {
    WindowLoadState(window, as_Section, 0, 0, 0);
    new PlaceKeeper(window, as_Section);
}

void WindowCheckPosition(QWidget* window) {
    Parent parent;
    QtForm form(window);
    WindowCheckPosition(parent.form, form);
}

bool WindowShowAndBringToFront(QWidget* window) {
    Parent parent;
    QtForm form(window);
    return WindowShowAndBringToFront(parent.form, form);
}

void MDIToolWindowsOnTop() {
    std::vector<std::unique_ptr<QtForm>> forms;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isWindow() && !w->isHidden()) forms.push_back(std::make_unique<QtForm>(w));
    }
    if (QMdiArea* area = MainMdiArea()) {
        QMdiSubWindow* active = area->activeSubWindow();
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
            if (sub != active) forms.push_back(std::make_unique<QtForm>(sub));
        }
        if (active != nullptr) forms.push_back(std::make_unique<QtForm>(active));
    }
    std::vector<IForm*> loaded;
    loaded.reserve(forms.size());
    for (auto& f : forms) loaded.push_back(f.get());
    MDIToolWindowsOnTop(loaded);
}

namespace {

class ToolWindowsOnTop : public QObject {
public:
    static constexpr const char* kName = "ToolWindowsOnTop";

    explicit ToolWindowsOnTop(QMdiArea* area) : QObject(area) {
        setObjectName(QLatin1String(kName));
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
            // The area going inactive (a box over it) activates nothing.
            if (active == nullptr) return;
            // The area raises the activated window only after saying so.
            Queue();
        });
        // The area also raises its active window again without a new
        // activation (the main window active again after a menu, a click on
        // the active window): every raise of another window is answered.
        area->viewport()->installEventFilter(this);
        for (QMdiSubWindow* sub : area->subWindowList()) sub->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded) {
            // A window being added is not yet a sub-window here: its kind is
            // asked when it is raised.
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        } else if (event->type() == QEvent::ZOrderChange) {
            // Raising a tool window itself asks nothing more, or the raises
            // would answer each other.
            auto* sub = qobject_cast<QMdiSubWindow*>(watched);
            if (sub && !IsOnTopWindow(*sub)) Queue();
        }
        return false;
    }

private:
    static bool IsOnTopWindow(const QMdiSubWindow& sub) {
        for (const QWidget* w : {static_cast<const QWidget*>(sub.widget()), static_cast<const QWidget*>(&sub)}) {
            if (w == nullptr) continue;
            const QVariant onTop = w->property("OnTop");
            if (onTop.isValid()) return onTop.toBool();
        }
        return false;
    }
    void Queue() {
        if (queued_) return;
        queued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                queued_ = false;
                MDIToolWindowsOnTop();
            },
            Qt::QueuedConnection);
    }
    bool queued_ = false;
};

}  // namespace

void KeepToolWindowsOnTop(QMdiArea* area) {
    if (area == nullptr) return;
    if (area->findChild<ToolWindowsOnTop*>(QLatin1String(ToolWindowsOnTop::kName), Qt::FindDirectChildrenOnly)) return;
    new ToolWindowsOnTop(area);
}

bool HandleMaximised(QWidget* window) {
    Parent parent;
    QtForm form(window);
    return HandleMaximised(parent.form, form);
}

void HandleMaximisedAfterResize(QWidget* window) {
    static constexpr char kQueued[] = "HandleMaximisedQueued";
    if (window == nullptr) return;
    QWidget* frame = QtForm(window).Window();
    if (!frame->isMaximized() || frame->property(kQueued).toBool()) return;
    frame->setProperty(kQueued, true);
    QMetaObject::invokeMethod(
        frame,
        [frame] {
            frame->setProperty(kQueued, QVariant());
            HandleMaximised(frame);
        },
        Qt::QueuedConnection);
}

// --- QtEditHost ---

namespace {

QLineEdit* FocusedLineEdit() {
    QWidget* w = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line;
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->lineEdit();
    return nullptr;
}

}  // namespace

bool QtEditHost::HasFocusedText() const {
    QWidget* w = QApplication::focusWidget();
    return FocusedLineEdit() != nullptr || qobject_cast<QTextEdit*>(w) != nullptr ||
           qobject_cast<QPlainTextEdit*>(w) != nullptr;
}

std::string QtEditHost::SelectedText() const {
    QWidget* w = QApplication::focusWidget();
    QString text;
    if (QLineEdit* line = FocusedLineEdit()) {
        text = line->selectedText();
    } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
        text = edit->textCursor().selectedText();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        text = plain->textCursor().selectedText();
    }
    // Text edits give paragraph separators for line breaks.
    text.replace(QChar(0x2029), QStringLiteral("\r\n"));
    return text.toStdString();
}

void QtEditHost::ReplaceSelection(const std::string& text) {
    QWidget* w = QApplication::focusWidget();
    const QString value = ToQt(text);
    if (QLineEdit* line = FocusedLineEdit()) {
        line->insert(value);
    } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
        edit->insertPlainText(value);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->insertPlainText(value);
    }
}

void QtEditHost::ClearClipboard() { QGuiApplication::clipboard()->clear(); }

std::string QtEditHost::ClipboardText() const { return QGuiApplication::clipboard()->text().toStdString(); }

void QtEditHost::SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(ToQt(text)); }

// --- QtSizedWindow ---

QtSizedWindow::QtSizedWindow(QWidget* window, std::int32_t minWidth, std::int32_t maxWidth, std::int32_t minHeight,
                             std::int32_t maxHeight)
    : QObject(window), form_(window) {
    initialised_ = sizer_.Initialise(form_, minWidth, maxWidth, minHeight, maxHeight);
    if (!initialised_) return;
    // A drag of the toolkit's border stops at the limits, rather than the
    // size jumping back once the drag has passed them. Whole pixels inside.
    QWidget* outer = form_.Window();
    outer->setMinimumSize(static_cast<int>(std::ceil(minWidth / TwipsPerPixelX())),
                          static_cast<int>(std::ceil(minHeight / TwipsPerPixelY())));
    outer->setMaximumSize(static_cast<int>(std::floor(maxWidth / TwipsPerPixelX())),
                          static_cast<int>(std::floor(maxHeight / TwipsPerPixelY())));
    QWidget* content = window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window); sub != nullptr && sub->widget() != nullptr) {
        content = sub->widget();
    }
    if (sizer_.AllowResize()) {
        // A fixed border: the sizer's edges inside the window size it, not
        // the frame.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(outer)) sub->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
        content->setMouseTracking(true);
        // The sizing pointer is the window's own; its controls would
        // otherwise show it wherever the pointer left the edge.
        for (QWidget* control : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->testAttribute(Qt::WA_SetCursor)) control->setCursor(Qt::ArrowCursor);
        }
    }
    content->installEventFilter(this);
}

bool QtSizedWindow::eventFilter(QObject* watched, QEvent* event) {
    auto twips = [](const QMouseEvent* e) {
        const QPointF p = e->position();
        return std::pair{CLng(p.x() * TwipsPerPixelX()), CLng(p.y() * TwipsPerPixelY())};
    };
    try {
        switch (event->type()) {
            case QEvent::MouseMove: {
                auto* e = static_cast<QMouseEvent*>(event);
                const auto [x, y] = twips(e);
                sizer_.MouseMove(static_cast<int>(e->buttons()), 0, x, y);
                break;
            }
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                const auto [x, y] = twips(e);
                sizer_.MouseDown(static_cast<int>(e->button()), 0, x, y);
                break;
            }
            case QEvent::MouseButtonRelease: {
                auto* e = static_cast<QMouseEvent*>(event);
                const auto [x, y] = twips(e);
                sizer_.MouseUp(static_cast<int>(e->button()), 0, x, y);
                break;
            }
            // A minimised window keeps the toolkit's bar.
            case QEvent::Resize:
                if (!form_.Window()->isMinimized()) sizer_.Resize();
                break;
            default: break;
        }
    } catch (...) {
        ErrorReport("CWindow:" + std::string(event->type() == QEvent::Resize ? "Resize" : "MouseMove"));
    }
    return QObject::eventFilter(watched, event);
}

void GivePrintKeyTo(QWidget* window, QAbstractButton* print) {
    if (!window || !print) return;
    auto* key = new QAction(window);
    key->setObjectName(QStringLiteral("PrintKey"));
    const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Print);
    key->setShortcut(keys.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_P) : keys.front());
    key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QAction::triggered, print, [print] {
        if (print->isEnabled() && print->isVisible()) print->click();
    });
    window->addAction(key);
}

}  // namespace terva
