#pragma once
// Message boxes and the mouse pointer go through one interface: the Qt side
// shows real boxes, tests script the answers, the core never sees which.
#include <string>
#include <string_view>

namespace terva {

// Buttons and icons (added together) and the answers.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// Mouse pointers.
enum MousePointer : int { vbDefault = 0, vbArrow = 1, vbHourglass = 11 };

class IMessageUi {
public:
    virtual ~IMessageUi() = default;
    // Shows a modal box and answers the button pressed.
    virtual int ShowMessage(std::string_view text, int buttons, std::string_view title) = 0;
    virtual int MousePointer() const = 0;
    virtual void SetMousePointer(int pointer) = 0;
};

// Used when no window system is present: writes to stderr and answers the
// first button (OK or Yes).
class ConsoleMessageUi : public IMessageUi {
public:
    int ShowMessage(std::string_view text, int buttons, std::string_view title) override;
    int MousePointer() const override { return pointer_; }
    void SetMousePointer(int pointer) override { pointer_ = pointer; }

private:
    int pointer_ = vbDefault;
};

// The program's message box: the program title unless given, "&" removed,
// the arrow pointer while it shows and the previous pointer afterwards.
int MyMsgBox(std::string_view text, int buttons = vbOKOnly, std::string_view title = {});

// Shows the text with an exclamation (when show) and writes it to the trace
// (when trace), in that order.
void ShowAndTrace(std::string_view text, bool show, bool trace);

}  // namespace terva
