/*
 * Maps a control's generic text, colour and selection calls onto whichever Qt widget sits behind
 * it, and tells a value box about user edits. A call first gets the live widget, then tries casts
 * to the known widget classes in turn and falls back to plain QWidget behaviour or an error. Text
 * crosses between UTF-8 and UTF-16 on the way, so selection positions are converted as well. The
 * link class works the other way round: it listens to the widget's signals and focus events and
 * calls the box.
 */
#include "runtime/ui/qt_text_control.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QVariant>

#include "base/kernel/errors.h"
#include "runtime/controls/formatted_text_box.h"
#include "runtime/controls/forms.h"
#include "runtime/ui/qt_paper.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

// Byte position in UTF-8 of a position in UTF-16.
int BytePosition(const QString& text, int position) { return static_cast<int>(text.left(position).toUtf8().size()); }

}  // namespace

QtTextControl::QtTextControl(QWidget* widget) : widget_(widget) {}

// The QPointer turns null by itself when Qt destroys the widget, so the test catches a dangling
// control. Go through here rather than through widget_ directly.
QWidget& QtTextControl::Widget() const {
    if (!widget_) Raise(91, "The control's window is gone");
    return *widget_;
}

TextControlKind QtTextControl::Kind() const {
    QWidget& w = Widget();
    if (qobject_cast<QLineEdit*>(&w) || qobject_cast<QTextEdit*>(&w) || qobject_cast<QPlainTextEdit*>(&w)) {
        return TextControlKind::TextBox;
    }
    if (qobject_cast<QComboBox*>(&w)) return TextControlKind::ComboBox;
    if (qobject_cast<QLabel*>(&w)) return TextControlKind::Label;
    if (qobject_cast<QtPictureBox*>(&w)) return TextControlKind::PictureBox;
    return TextControlKind::Other;
}

std::string QtTextControl::Name() const { return Widget().objectName().toStdString(); }

std::string QtTextControl::Tag() const { return Widget().property("Tag").toString().toStdString(); }

std::string QtTextControl::Text() const {
    QWidget& w = Widget();
    if (auto* e = qobject_cast<QLineEdit*>(&w)) return e->text().toStdString();
    if (auto* e = qobject_cast<QTextEdit*>(&w)) return e->toPlainText().toStdString();
    if (auto* e = qobject_cast<QPlainTextEdit*>(&w)) return e->toPlainText().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(&w)) return c->currentText().toStdString();
    if (auto* l = qobject_cast<QLabel*>(&w)) return l->text().toStdString();
    // A picture box is refused here, before the window title fallback could answer for it.
    if (qobject_cast<QtPictureBox*>(&w)) Raise(ErrNoSuchProperty);
    return w.windowTitle().toStdString();
}

void QtTextControl::SetText(std::string_view text) {
    QWidget& w = Widget();
    const QString t = ToQt(text);
    if (auto* e = qobject_cast<QLineEdit*>(&w)) {
        e->setText(t);
    } else if (auto* e = qobject_cast<QTextEdit*>(&w)) {
        e->setPlainText(t);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(&w)) {
        e->setPlainText(t);
    } else if (auto* c = qobject_cast<QComboBox*>(&w)) {
        if (c->isEditable()) {
            c->setEditText(t);
        } else {
            // A fixed list can only show one of its entries. When none matches exactly, findText
            // gives -1 and the combo box ends up with nothing selected.
            c->setCurrentIndex(c->findText(t, Qt::MatchExactly));
        }
    } else if (auto* l = qobject_cast<QLabel*>(&w)) {
        l->setText(t);
    } else if (qobject_cast<QtPictureBox*>(&w)) {
        Raise(ErrNoSuchProperty);
    } else {
        w.setWindowTitle(t);
    }
}

// isHidden looks at the widget's own state, so a child that was not hidden itself counts as
// visible even while its window is not on screen.
bool QtTextControl::Visible() const { return !Widget().isHidden(); }
void QtTextControl::SetVisible(bool visible) { Widget().setVisible(visible); }

std::int32_t QtTextControl::BackColor() const {
    QWidget& w = Widget();
    if (auto* p = qobject_cast<QtPictureBox*>(&w))
        return static_cast<std::int32_t>(FromQColor(p->palette().color(QPalette::Window)));
    // The role differs between widgets, so the colour is read from the same one that SetBackColor
    // writes.
    return static_cast<std::int32_t>(FromQColor(w.palette().color(w.backgroundRole())));
}

void QtTextControl::SetBackColor(std::int32_t colour) {
    QWidget& w = Widget();
    if (auto* p = qobject_cast<QtPictureBox*>(&w)) {
        // The picture box gets the colour twice: through its own setter, and in the palette's
        // Window role, which is where BackColor reads it back.
        p->SetBackColour(static_cast<std::uint32_t>(colour));
        SetPaper(*p, QPalette::Window, ToQColor(static_cast<std::uint32_t>(colour)));
        return;
    }
    SetPaper(w, w.backgroundRole(), ToQColor(static_cast<std::uint32_t>(colour)));
    // Without this a widget that paints no background itself, such as a label, would keep showing
    // its parent's colour.
    w.setAutoFillBackground(true);
}

void QtTextControl::SetToolTipText(std::string_view text) { Widget().setToolTip(ToQt(text)); }

// Gives the start of the selection, or the cursor when nothing is selected, as a count of UTF-8
// bytes. In "aéb" with the cursor before the b, Qt says 2 and the result is 3, as é takes two
// bytes. A combo box that is not editable has no line edit, so it ends at the error.
int QtTextControl::SelStart() const {
    QWidget& w = Widget();
    QLineEdit* edit = qobject_cast<QLineEdit*>(&w);
    if (auto* c = qobject_cast<QComboBox*>(&w)) edit = c->lineEdit();
    if (edit) {
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        return BytePosition(edit->text(), start);
    }
    if (auto* e = qobject_cast<QTextEdit*>(&w)) {
        return BytePosition(e->toPlainText(), e->textCursor().selectionStart());
    }
    if (auto* e = qobject_cast<QPlainTextEdit*>(&w)) {
        return BytePosition(e->toPlainText(), e->textCursor().selectionStart());
    }
    Raise(ErrNoSuchProperty);
}

void QtTextControl::SetSelText(std::string_view text) {
    QWidget& w = Widget();
    QLineEdit* edit = qobject_cast<QLineEdit*>(&w);
    if (auto* c = qobject_cast<QComboBox*>(&w)) edit = c->lineEdit();
    if (edit) {
        // Inserting replaces the selected text, or adds at the cursor when nothing is selected;
        // the text edits below behave the same way.
        edit->insert(ToQt(text));
        return;
    }
    if (auto* e = qobject_cast<QTextEdit*>(&w)) {
        e->textCursor().insertText(ToQt(text));
        return;
    }
    if (auto* e = qobject_cast<QPlainTextEdit*>(&w)) {
        e->textCursor().insertText(ToQt(text));
        return;
    }
    Raise(ErrNoSuchProperty);
}

// --- link to a formatted value box -------------------------------------------------

QtFormattedTextBoxLink::QtFormattedTextBoxLink(QWidget* widget, CFTextBox& box) : QObject(widget), box_(box) {
    // The widget is the link's QObject parent and deletes it. The box is held by reference and
    // must outlive the widget.
    QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        edit = combo->lineEdit();
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { box_.SetDirty(true); });
    }
    if (edit) {
        // textEdited, unlike textChanged, stays silent when setText is called, so SetText does not
        // mark the box dirty.
        connect(edit, &QLineEdit::textEdited, this, [this] { box_.SetDirty(true); });
        edit->installEventFilter(this);
    }
    // For a plain line edit this is the same object as above. Qt keeps a given filter only once
    // per object, so the event is not seen twice.
    widget->installEventFilter(this);
}

bool QtFormattedTextBoxLink::eventFilter(QObject* watched, QEvent* event) {
    // The box runs before the widget handles the event. The base call then returns false, so the
    // widget still gets its focus change.
    if (event->type() == QEvent::FocusOut) box_.LostFocus();
    return QObject::eventFilter(watched, event);
}

}  // namespace terva
