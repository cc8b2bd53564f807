#pragma once
// CToolTip: one window's tooltips for some of its controls, whose texts the
// window changes at any time (the information of the point under the mouse).
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <string_view>
#include <vector>

class QWidget;

namespace terva {

class CToolTip : public QObject {
    Q_OBJECT
public:
    CToolTip();
    ~CToolTip() override;

    // Makes the tooltip window for the parent; true when it exists afterwards.
    // A second call does nothing.
    bool Create(QWidget* a_Parent);
    // Registers a control with its text (an empty text shows no tip); false
    // before Create and for a control that is already a tool.
    bool AddTool(QWidget* a_Control, std::string_view as_Text);
    // Delay kinds (AND 3): 0 automatic, 1 reshow, 2 how long a tip stays,
    // 3 initial. Only the time a tip stays is honoured by Qt per tip.
    void DelayTime(int dwType, int dwMilliSecs);
    // Tips wrap at this width in pixels; below 1 no limit.
    void MaxTipWidth(int al_Width);
    // Changes the text of a control's tool; nothing for a control that is not one.
    void ToolText(QWidget* a_Control, std::string_view as_Text);

    bool Created() const { return created_; }
    bool IsTool(const QWidget* control) const;
    // The tool's text as given; empty for a control that is not a tool.
    QString ToolTextOf(const QWidget* control) const;
    // The tip as shown: wrapped at the maximum width, broken at line breaks.
    QString TipOf(const QWidget* control) const;
    int MaxWidth() const { return maxWidth_; }
    int Delay(int type) const { return delays_[static_cast<std::size_t>(type & 3)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool {
        QPointer<QWidget> control;
        QString text;
    };
    Tool* Find(const QWidget* control);
    const Tool* Find(const QWidget* control) const;

    QPointer<QWidget> parent_;
    bool created_ = false;
    std::vector<Tool> tools_;
    int maxWidth_ = -1;
    std::array<int, 4> delays_{-1, -1, -1, -1};
};

}  // namespace terva
