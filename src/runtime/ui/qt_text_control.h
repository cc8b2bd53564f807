#pragma once
// A Qt widget as a control that shows one text: a line edit or text edit (a
// text box), a combo box, a label, a picture box, or another widget (whose
// text is its window title, when it has one). The tag is the dynamic
// property "Tag". Once the widget is gone every call raises VbError 91.
#include <QObject>
#include <QPointer>

#include "runtime/controls/text_controls.h"

class QWidget;

namespace terva {

class CFTextBox;

class QtTextControl : public ITextControl {
public:
    explicit QtTextControl(QWidget* widget);

    TextControlKind Kind() const override;
    std::string Name() const override;
    std::string Tag() const override;
    std::string Text() const override;
    void SetText(std::string_view text) override;
    bool Visible() const override;
    void SetVisible(bool visible) override;
    std::int32_t BackColor() const override;
    void SetBackColor(std::int32_t colour) override;
    void SetToolTipText(std::string_view text) override;
    int SelStart() const override;
    void SetSelText(std::string_view text) override;

private:
    QWidget& Widget() const;
    QPointer<QWidget> widget_;
};

// Forwards a text box's or combo box's events to its formatted value box:
// what the user types marks the box dirty, leaving the control converts
// and redisplays. Text the program puts in does not mark it. The link is
// dropped with the widget.
class QtFormattedTextBoxLink : public QObject {
    Q_OBJECT
public:
    QtFormattedTextBoxLink(QWidget* widget, CFTextBox& box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CFTextBox& box_;
};

}  // namespace terva
