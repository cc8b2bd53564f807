#pragma once
// Message boxes and the mouse pointer go through one interface: the Qt side
// shows real boxes, tests script the answers, the core never sees which.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

// Buttons and icons (added together) and the answers.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    // Yes, Yes to all, No, No to all and Cancel: one question of many alike.
    vbYesNoCancelToAll = 6,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7, vbYesToAll = 8, vbNoToAll = 9 };

// Mouse pointers.
enum MousePointer : int { vbDefault = 0, vbArrow = 1, vbHourglass = 11 };

class IMessageUi {
public:
    virtual ~IMessageUi() = default;
    // Shows a modal box and answers the button pressed.
    virtual int ShowMessage(std::string_view text, int buttons, std::string_view title) = 0;
    virtual int MousePointer() const = 0;
    virtual void SetMousePointer(int pointer) = 0;
    // Asks for one line of text in a modal box; nothing when cancelled.
    // Without a window system nothing can be typed: cancelled.
    virtual std::optional<std::string> InputText(std::string_view prompt, std::string_view title,
                                                 std::string_view defaultText) {
        return std::nullopt;
    }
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
// The program's input box: the text typed, "" when cancelled; the program
// title unless given, the arrow pointer while it shows.
std::string InputBox(std::string_view prompt, std::string_view title = {}, std::string_view defaultText = {});

// While one stands, message boxes are held back: each text goes to the
// trace and is kept, and the box answers its first button (OK or Yes). For
// work that tells its outcome once itself, such as the first start's
// install of the demonstration season.
class HeldMessages {
public:
    // Answered: a question takes its first button unseen, for work with no
    // user to ask. Asked: a question still goes to the user, since only the
    // user can answer it; only the messages are held. Inside a hold that
    // answers, questions are answered.
    enum class Questions { Answered, Asked };
    explicit HeldMessages(Questions questions = Questions::Answered);
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;
    // The texts held so far, oldest first.
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    friend int MyMsgBox(std::string_view, int, std::string_view);
    // Whether a box of these buttons is held here or goes to the user.
    bool Holds(int buttons) const;
    HeldMessages* outer_;
    Questions questions_;
    std::vector<std::string> texts_;
};

// Shows the text with an exclamation (when show) and writes it to the trace
// (when trace), in that order.
void ShowAndTrace(std::string_view text, bool show, bool trace);

// Set once the program is asked to end (a signal, a log-out): from then on a
// box is answered by the ending, not by the user, so a command must not
// write what that answer would have let it write.
void SetProgramEnding(bool ending);
bool ProgramEnding();

}  // namespace terva

namespace terva {

// Reports a failure with the current season and site, traced only in normal use.
bool ErrorWithContext(std::string_view text);
// A plain "Assert: " box.
void ShowAssert(std::string_view text);
// Traces "Error:" + context + ":" + operation + CR LF + detail and shows
// context + ":" + operation; false.
bool ErrorReportDebug(std::string_view context, std::string_view operation, std::string_view detail);

// The reply of a web request, as the HTTP layer keeps it.
class IHttpResponseInfo {
public:
    virtual ~IHttpResponseInfo() = default;
    virtual std::string LastResponseBody() const = 0;
    virtual int LastStatus() const = 0;
    virtual std::string LastErrorText() const = 0;
};

// Reports a web request whose reply was empty; always false.
bool HandleChilkatResponseError(std::string_view procedure, std::string_view url, const IHttpResponseInfo& http);

// Development-run aids; in normal use: no box (0), "", and the text unchanged.
int MsgBoxIDE(std::string_view text);
std::string IDEOnlyText(std::string_view text);
std::string AppendIDEText(std::string_view text, std::string_view extra);

}  // namespace terva
