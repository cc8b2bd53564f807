#include "windows/ui/qt_child_window.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

std::int32_t ToTwipsX(int pixels) { return static_cast<std::int32_t>(std::lround(pixels * TwipsPerPixelX())); }
std::int32_t ToTwipsY(int pixels) { return static_cast<std::int32_t>(std::lround(pixels * TwipsPerPixelY())); }
int ToPixelsX(std::int32_t twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int ToPixelsY(std::int32_t twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }

}  // namespace

namespace {

// A window hidden while it was the active one ("&Close" hides the sites and
// graph windows) hands the keyboard to the window used before it, as a
// closed one does: the area left the hidden one active, with the keyboard
// in it, so the letters of the window in sight went to the menus.
class HandOverWhenHidden : public QObject {
public:
    explicit HandOverWhenHidden(QMdiSubWindow& sub) : QObject(&sub), sub_(&sub) { sub.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && sub_ && sub_->isHidden())
            // After whatever else hides or shows windows meanwhile.
            QMetaObject::invokeMethod(
                this, [this] { HandOver(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void HandOver() {
        QMdiArea* area = sub_ ? sub_->mdiArea() : nullptr;
        if (area == nullptr || !sub_->isHidden()) return;
        QMdiSubWindow* active = area->activeSubWindow();
        if (active != nullptr && active != sub_) return;
        const QList<QMdiSubWindow*> used = area->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = used.crbegin(); it != used.crend(); ++it) {
            if (*it != sub_ && (*it)->isVisible()) {
                area->setActiveSubWindow(*it);
                return;
            }
        }
        // None left in sight: the keys go to the main window, not to the hidden one.
        area->setActiveSubWindow(nullptr);
        if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && sub_->isAncestorOf(focus))
            area->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QMdiSubWindow> sub_;
};

}  // namespace

QtChildWindow::QtChildWindow(QMdiSubWindow* sub, QWidget* content)
    : QObject(sub), sub_(sub), content_(content), form_(sub) {
    if (content) LettersBeforeMenus(content);
    if (sub) new HandOverWhenHidden(*sub);
    ChildWindows().Register(*this);
    registered_ = true;
}

QtChildWindow::~QtChildWindow() {
    // The set may have gone with the program's objects already.
    if (!registered_ || !ProgramStarted()) return;
    if (ChildWindowRegistry* windows = Program().Existing<ChildWindowRegistry>()) windows->Unregister(*this);
}

QtChildWindow* QtChildWindow::Of(QMdiSubWindow* sub) {
    return sub ? sub->findChild<QtChildWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

std::string QtChildWindow::Name() const { return content_ ? content_->objectName().toStdString() : std::string(); }

int QtChildWindow::WindowType() const {
    const QVariant kind = content_ ? content_->property("WindowType") : QVariant();
    if (!kind.isValid()) Raise(ErrNoSuchProperty, "Object doesn't support this property or method");
    return kind.toInt();
}

bool QtChildWindow::FormLoaded() const { return sub_ && sub_->isVisible(); }

void QtChildWindow::MyRefresh(const std::string& reason) {
    if (!content_) return;
    if (content_->metaObject()->indexOfMethod("MyRefresh(QString)") < 0) return;
    QMetaObject::invokeMethod(content_, "MyRefresh", Q_ARG(QString, ToQt(reason)));
}

TwipRect QtChildWindow::Placement() const {
    if (!sub_) return {};
    const QRect g = sub_->geometry();
    return {ToTwipsX(g.x()), ToTwipsY(g.y()), ToTwipsX(g.width()), ToTwipsY(g.height())};
}

void PlaceInsideArea(QMdiSubWindow& sub, const QRect& place, Qt::Orientations reachingPast) {
    if (sub.isMaximized() || sub.isMinimized()) sub.showNormal();
    // The least size an earlier placing left gives way to this one's.
    sub.setMinimumSize(0, 0);
    QRect g = place;
    if (QMdiArea* area = sub.mdiArea()) {
        // The area without the scroll bars that go once the window is inside.
        const QSize room = area->contentsRect().size();
        // The content's least size with the frame and title around it: a
        // sub-window squeezed below it cuts the content off inside it.
        QSize least = sub.minimumSize();
        const QWidget* content = sub.widget();
        if (content && !content->minimumSize().isNull()) {
            const QMargins frame = sub.contentsMargins();
            const QSize own(content->minimumWidth(),
                            LeastContentHeight(*content, g.width() - frame.left() - frame.right()));
            least = least.expandedTo(own.grownBy(frame));
        }
        g.setSize(g.size().expandedTo(least.boundedTo(room)));
        if (g.right() >= room.width() && !reachingPast.testFlag(Qt::Horizontal))
            g.moveLeft(std::max(0, room.width() - g.width()));
        if (g.bottom() >= room.height() && !reachingPast.testFlag(Qt::Vertical))
            g.moveTop(std::max(0, room.height() - g.height()));
    }
    sub.setGeometry(g);
    // Restored from maximised, a window grows to its least size, which
    // without one set is what its controls would lay out: one placed
    // smaller keeps that place as its least, and gets it back.
    const QSize laidOut = sub.minimumSizeHint();
    if (g.width() < laidOut.width() || g.height() < laidOut.height()) sub.setMinimumSize(laidOut.boundedTo(g.size()));
}

QSize LeastPlace(const QMdiSubWindow& sub, int width) {
    const QWidget* content = sub.widget();
    if (content && !content->minimumSize().isNull()) {
        const QMargins frame = sub.contentsMargins();
        QSize own = content->minimumSize();
        if (width >= 0) own.setHeight(LeastContentHeight(*content, width - frame.left() - frame.right()));
        return own.grownBy(frame).expandedTo(sub.minimumSize());
    }
    return sub.minimumSizeHint().expandedTo(sub.minimumSize());
}

int LeastContentHeight(const QWidget& content, int width) {
    const QLayout* layout = content.layout();
    if (layout == nullptr || !layout->hasHeightForWidth()) return content.minimumHeight();
    return layout->totalMinimumHeightForWidth(std::max(width, content.minimumWidth()));
}

void KeepLeastHeightForWidth(QWidget& content) {
    const int need = LeastContentHeight(content, content.width());
    if (need != content.minimumHeight()) content.setMinimumHeight(need);
    auto* sub = qobject_cast<QMdiSubWindow*>(content.parentWidget());
    if (sub == nullptr || sub->isMaximized() || sub->isMinimized()) return;
    const QMargins frame = sub->contentsMargins();
    const int height = need + frame.top() + frame.bottom();
    if (sub->height() >= height) return;
    QRect g = sub->geometry();
    const int room = sub->mdiArea() ? sub->mdiArea()->contentsRect().height() : height;
    g.setHeight(std::max(g.height(), std::min(height, room)));
    if (g.bottom() >= room) g.moveTop(std::max(0, room - g.height()));
    sub->setGeometry(g);
}

namespace {

// Gives the work control the keyboard when the window is first both active
// and showing it: a window that hid itself as it loaded (a graph window with
// no site to draw) is shown only after its activation. Hidden (its
// "&Close") and shown again, it gives it again: the area would give the
// keyboard back to the button that hid it.
class WorkFocus : public QObject {
public:
    WorkFocus(QMdiSubWindow& sub, QWidget& work) : QObject(&work), sub_(&sub), work_(&work) {
        sub.installEventFilter(this);
        if (QWidget* content = sub.widget()) content->installEventFilter(this);
        // Heard after the window's own activation, which loads what the control shows.
        connect(sub.mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
            if (active == sub_) Try();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QMetaObject::invokeMethod(
                this, [this] { Try(); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Hide && watched == sub_ && sub_->isHidden()) {
            done_ = false;
        }
        return false;
    }

private:
    void Try() {
        if (done_ || !sub_ || !work_ || sub_->mdiArea() == nullptr || sub_->mdiArea()->activeSubWindow() != sub_)
            return;
        if (!work_->isVisible() || !work_->isEnabled()) return;
        done_ = true;
        work_->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QMdiSubWindow> sub_;
    QPointer<QWidget> work_;
    bool done_ = false;
};

}  // namespace

void OpensWorkingIn(QMdiSubWindow& sub, QWidget& work) {
    if (sub.mdiArea() != nullptr) new WorkFocus(sub, work);
}

void QtChildWindow::MoveNormal(const TwipRect& place) {
    if (!sub_) return;
    // The tiling's places lie apart: a window larger than its place grows
    // right and down from it, past the area's edge where it must, rather
    // than over its neighbour.
    PlaceInsideArea(*sub_,
                    QRect(ToPixelsX(place.left), ToPixelsY(place.top), ToPixelsX(place.width), ToPixelsY(place.height)),
                    Qt::Horizontal | Qt::Vertical);
}

void QtChildWindow::Hide() {
    if (sub_) sub_->hide();
}

bool QtChildWindow::Unload() {
    if (!sub_) return true;
    // The content may refuse (its own question answered Cancel).
    if (!sub_->close()) return false;
    if (registered_) ChildWindows().Unregister(*this);
    registered_ = false;
    return true;
}

}  // namespace terva
