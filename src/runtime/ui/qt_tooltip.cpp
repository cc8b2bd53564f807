/*
 * Answers Qt's tooltip events for registered controls with texts held here instead of in the
 * widgets. Create must succeed before tools, delays or a width are accepted. AddTool stores the
 * text and installs this object as the control's event filter; when the mouse rests there, the
 * filter looks the control up, wraps its text at the current width and shows it. Since wrapping
 * happens on each showing, a later width or text takes effect without registering again.
 */
#include "runtime/ui/qt_tooltip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

#include "base/kernel/errors.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

// Line breaks as Qt draws them.
QString LinesToQt(std::string_view s) {
    QString text = ToQt(s);
    // Wrap splits at the line feed alone, so a carriage return left in would stay at the end of
    // the line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Breaks each line at blanks so that no line is wider than the width; a
// single word wider than that stays whole.
QString Wrap(const QString& text, int width) {
    if (width < 1) return text;
    // Measured in the font tips are drawn with, so that the width holds in pixels on screen.
    const QFontMetrics metrics(QToolTip::font());
    QStringList out;
    for (const QString& paragraph : text.split(QChar('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QChar(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QChar(' ') + word;
            // The test on an empty line lets an overlong first word through whole. With room for
            // two words, "one two three" gives "one two" and then "three".
            if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
                out << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        // Also runs for an empty paragraph, which keeps blank lines in the tip.
        out << line;
    }
    return out.join(QChar('\n'));
}

}  // namespace

CToolTip::CToolTip() = default;

CToolTip::~CToolTip() {
    for (Tool& tool : tools_) {
        // A control destroyed earlier has left a null pointer here, and there is nothing to detach
        // from.
        if (!tool.control.isNull()) tool.control->removeEventFilter(this);
    }
}

bool CToolTip::Create(QWidget* a_Parent) {
    if (created_) return true;
    Guarded("CToolTip:Create", [&] {
        if (a_Parent == nullptr) Raise(91, "Object variable or With block variable not set");
        parent_ = a_Parent;
        // Set last, so a null parent leaves the object uncreated.
        created_ = true;
    });
    return created_;
}

CToolTip::Tool* CToolTip::Find(const QWidget* control) {
    for (Tool& tool : tools_) {
        // Entries of destroyed controls stay in the list but are skipped, so a new widget at the
        // same address is not taken for the old one.
        if (!tool.control.isNull() && tool.control.data() == control) return &tool;
    }
    return nullptr;
}

const CToolTip::Tool* CToolTip::Find(const QWidget* control) const {
    return const_cast<CToolTip*>(this)->Find(control);
}

bool CToolTip::IsTool(const QWidget* control) const { return Find(control) != nullptr; }

bool CToolTip::AddTool(QWidget* a_Control, std::string_view as_Text) {
    if (!created_) return false;
    if (a_Control == nullptr) Raise(91, "Object variable or With block variable not set");
    if (IsTool(a_Control)) return false;
    tools_.push_back({a_Control, LinesToQt(as_Text)});
    a_Control->installEventFilter(this);
    return true;
}

void CToolTip::DelayTime(int dwType, int dwMilliSecs) {
    if (!created_) return;
    // The mask keeps the index within the four slots: 6, for example, lands on 2.
    delays_[static_cast<std::size_t>(dwType & 3)] = dwMilliSecs;
}

void CToolTip::MaxTipWidth(int al_Width) {
    if (!created_) return;
    maxWidth_ = al_Width < 1 ? -1 : al_Width;
}

void CToolTip::ToolText(QWidget* a_Control, std::string_view as_Text) {
    if (!created_) return;
    Tool* tool = Find(a_Control);
    if (tool == nullptr) return;
    tool->text = LinesToQt(as_Text);
    // A tip on show follows the new text.
    if (QToolTip::isVisible() && a_Control->underMouse()) {
        // Shown again at once, as Qt would otherwise keep the old text until the next tooltip
        // event. A stay time of -1 leaves the duration to Qt, and an empty tip hides the window.
        QToolTip::showText(QCursor::pos(), TipOf(a_Control), a_Control, {}, delays_[2]);
    }
}

QString CToolTip::ToolTextOf(const QWidget* control) const {
    const Tool* tool = Find(control);
    return tool == nullptr ? QString() : tool->text;
}

QString CToolTip::TipOf(const QWidget* control) const { return Wrap(ToolTextOf(control), maxWidth_); }

bool CToolTip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* control = qobject_cast<QWidget*>(watched);
        if (control != nullptr && IsTool(control)) {
            const QString tip = TipOf(control);
            auto* help = static_cast<QHelpEvent*>(event);
            if (tip.isEmpty()) {
                QToolTip::hideText();
            } else {
                QToolTip::showText(help->globalPos(), tip, control, {}, delays_[2]);
            }
            // The event ends here, so the widget's own toolTip property is not shown for a
            // registered control.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace terva
