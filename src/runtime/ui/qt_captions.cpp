#include "runtime/ui/qt_captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVariant>

#include "base/kernel/errors.h"
#include "runtime/controls/forms.h"
#include "runtime/language/language.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_paper.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

bool IsTextBox(const QObject* o) {
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QTextEdit*>(o) ||
           qobject_cast<const QPlainTextEdit*>(o);
}

// Widgets that are controls of a window in their own right.
bool IsControl(const QWidget* w) {
    if (w->objectName().startsWith(QLatin1String("qt_"))) return false;
    // Parts of composite widgets: the edit of a combo box, a text edit's
    // viewport, the tab bar and pages' stack of a tab widget.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractScrollArea*>(p) ||
            qobject_cast<const QTabBar*>(p)) {
            return false;
        }
        if (p->isWindow()) break;
    }
    if (qobject_cast<const QMenu*>(w)) return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QLabel*>(w) || IsTextBox(w) || qobject_cast<const QTabWidget*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QListWidget*>(w) ||
           qobject_cast<const QTreeWidget*>(w) || w->metaObject() == &QFrame::staticMetaObject;
}

void SetBackground(QWidget& w, const QColor& colour) {
    SetPaper(w, w.backgroundRole(), colour);
    w.setAutoFillBackground(true);
}

}  // namespace

// --- one control --------------------------------------------------------------------

QtCaptionedControl::QtCaptionedControl(QObject* object) : object_(object) {}

QObject& QtCaptionedControl::Object() const {
    if (!object_) Raise(91, "The control's window is gone");
    return *object_;
}

ControlType QtCaptionedControl::Type() const {
    QObject& o = Object();
    if (IsTextBox(&o)) return ControlType::TextBox;
    return ControlTypeOf(&o);
}

std::string QtCaptionedControl::Name() const { return Object().objectName().toStdString(); }

int QtCaptionedControl::Index() const {
    bool ok = false;
    const int index = Object().property("Index").toInt(&ok);
    return ok ? index : -1;
}

std::string QtCaptionedControl::Tag() const { return Object().property("Tag").toString().toStdString(); }

std::string QtCaptionedControl::Caption() const {
    QObject& o = Object();
    if (auto* b = qobject_cast<QAbstractButton*>(&o)) return b->text().toStdString();
    if (auto* g = qobject_cast<QGroupBox*>(&o)) return g->title().toStdString();
    if (auto* l = qobject_cast<QLabel*>(&o)) return l->text().toStdString();
    if (auto* a = qobject_cast<QAction*>(&o)) return a->text().toStdString();
    Raise(ErrNoSuchProperty);
}

void QtCaptionedControl::SetCaption(std::string_view text) {
    QObject& o = Object();
    if (auto* b = qobject_cast<QAbstractButton*>(&o)) {
        b->setText(ToQt(text));
    } else if (auto* g = qobject_cast<QGroupBox*>(&o)) {
        g->setTitle(ToQt(text));
    } else if (auto* l = qobject_cast<QLabel*>(&o)) {
        l->setText(ToQt(text));
    } else if (auto* a = qobject_cast<QAction*>(&o)) {
        a->setText(ToQt(text));
    } else {
        Raise(ErrNoSuchProperty);
    }
}

std::string QtCaptionedControl::ToolTipText() const {
    QObject& o = Object();
    if (auto* w = qobject_cast<QWidget*>(&o)) return w->toolTip().toStdString();
    if (auto* a = qobject_cast<QAction*>(&o)) return a->toolTip().toStdString();
    Raise(ErrNoSuchProperty);
}

void QtCaptionedControl::SetToolTipText(std::string_view text) {
    QObject& o = Object();
    if (auto* w = qobject_cast<QWidget*>(&o)) {
        w->setToolTip(ToQt(text));
    } else if (auto* a = qobject_cast<QAction*>(&o)) {
        a->setToolTip(ToQt(text));
    } else {
        Raise(ErrNoSuchProperty);
    }
}

int QtCaptionedControl::TabCount() const {
    auto* tabs = qobject_cast<QTabWidget*>(&Object());
    return tabs ? tabs->count() : 0;
}

std::string QtCaptionedControl::TabCaption(int tab) const {
    auto* tabs = qobject_cast<QTabWidget*>(&Object());
    if (!tabs || tab < 0 || tab >= tabs->count()) Raise(vberr::Subscript);
    return tabs->tabText(tab).toStdString();
}

void QtCaptionedControl::SetTabCaption(int tab, std::string_view text) {
    auto* tabs = qobject_cast<QTabWidget*>(&Object());
    if (!tabs || tab < 0 || tab >= tabs->count()) Raise(vberr::Subscript);
    tabs->setTabText(tab, ToQt(text));
}

void QtCaptionedControl::SetAppearance(int appearance) {
    QObject& o = Object();
    if (auto* e = qobject_cast<QLineEdit*>(&o)) {
        e->setFrame(true);
        return;
    }
    if (auto* f = qobject_cast<QFrame*>(&o)) {
        f->setFrameShadow(appearance == 0 ? QFrame::Plain : QFrame::Sunken);
        return;
    }
    // Buttons have their 3-D look already.
    if (!qobject_cast<QAbstractButton*>(&o)) Raise(ErrNoSuchProperty);
}

void QtCaptionedControl::SetBackStyle(int style) {
    auto* w = qobject_cast<QWidget*>(&Object());
    if (!w) Raise(ErrNoSuchProperty);
    w->setAutoFillBackground(style == 1);
}

void QtCaptionedControl::SetBorderStyle(int style) {
    auto* f = qobject_cast<QFrame*>(&Object());
    if (!f) Raise(ErrNoSuchProperty);
    f->setFrameShape(style == 1 ? QFrame::Box : QFrame::NoFrame);
}

void QtCaptionedControl::SetBackColor(std::int32_t colour) {
    auto* w = qobject_cast<QWidget*>(&Object());
    if (!w) Raise(ErrNoSuchProperty);
    SetBackground(*w, ToQColor(static_cast<std::uint32_t>(colour)));
}

// --- a window ------------------------------------------------------------------------

QtControlTree::QtControlTree(QWidget* window) : window_(window) {
    if (!window) return;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (IsControl(w)) controls_.push_back(std::make_unique<QtCaptionedControl>(w));
    }
    for (QAction* a : window->findChildren<QAction*>()) {
        // Unnamed actions are Qt's own (a menu's title in its bar).
        if (!a->isSeparator() && !a->objectName().isEmpty() && !a->objectName().startsWith(QLatin1String("qt_"))) {
            controls_.push_back(std::make_unique<QtCaptionedControl>(a));
        }
    }
}

QWidget& QtControlTree::Window() const {
    if (!window_) Raise(91, "The window is gone");
    return *window_;
}

std::string QtControlTree::Name() const { return Window().objectName().toStdString(); }
std::string QtControlTree::Tag() const { return Window().property("Tag").toString().toStdString(); }
std::string QtControlTree::Caption() const { return Window().windowTitle().toStdString(); }
void QtControlTree::SetCaption(std::string_view text) { Window().setWindowTitle(ToQt(text)); }

std::int32_t QtControlTree::BackColor() const {
    return static_cast<std::int32_t>(FromQColor(Window().palette().color(QPalette::Window)));
}

int QtControlTree::ControlCount() const { return static_cast<int>(controls_.size()); }

ICaptionedControl& QtControlTree::Control(int index) {
    if (index < 0 || index >= ControlCount()) Raise(vberr::Subscript);
    return *controls_[static_cast<std::size_t>(index)];
}

void LoadCaptions(QWidget* window) {
    QtControlTree tree(window);
    LoadCaptions(tree);
}

}  // namespace terva
