/*
 * Puts the program's boxes before the user through the context's IMessageUi and sends their text
 * to the trace where asked. MyMsgBox first asks the innermost standing hold whether the box stays
 * unseen. Holds form a chain through outer_ with g_held at its inner end. The error routines build
 * a text from their arguments and pass it to the box, the trace or ErrorReport.
 */
#include "base/kernel/message_box.h"

#include <iostream>

#include "base/kernel/current_season.h"
#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/vb/application.h"

namespace terva {

namespace {
// The answer of a box whose first button is pressed.
int FirstButton(int buttons) {
    // The icons start at 32, so the low three bits carry the button kind alone: vbYesNo +
    // vbQuestion is 36, and 36 & 7 is 4, which answers vbYes.
    const int kind = buttons & 7;
    return (kind == vbYesNo || kind == vbYesNoCancel || kind == vbYesNoCancelToAll) ? vbYes : vbOK;
}
}  // namespace

int ConsoleMessageUi::ShowMessage(std::string_view text, int buttons, std::string_view title) {
    std::cerr << title << ": " << text << '\n';
    return FirstButton(buttons);
}

namespace {
HeldMessages* g_held = nullptr;
}  // namespace

// Each hold becomes the innermost one and its destructor puts the outer one back, so holds must
// end in the reverse order of their making, as scoped objects do.
HeldMessages::HeldMessages(Questions questions) : outer_(g_held), questions_(questions) { g_held = this; }
HeldMessages::~HeldMessages() { g_held = outer_; }

bool HeldMessages::Holds(int buttons) const {
    // A plain box asks nothing, so either sort of hold keeps it.
    if ((buttons & 7) == vbOKOnly) return true;
    // A hold for work with no user to ask stands over any hold inside it.
    for (const HeldMessages* h = this; h != nullptr; h = h->outer_) {
        if (h->questions_ == Questions::Answered) return true;
    }
    return false;
}

int MyMsgBox(std::string_view text, int buttons, std::string_view title) {
    // The text is kept by the innermost hold even when an outer one decided, and with its "&"
    // still in it.
    if (g_held != nullptr && g_held->Holds(buttons)) {
        g_held->texts_.emplace_back(text);
        TraceLine("Message held: " + std::string(text));
        return FirstButton(buttons);
    }
    IMessageUi& ui = Program().Ui();
    const int previous = ui.MousePointer();
    ui.SetMousePointer(vbDefault);
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        if (c != '&') shown += c;
    }
    const std::string caption = title.empty() ? App().Title() : std::string(title);
    const int answer = ui.ShowMessage(shown, buttons, caption);
    ui.SetMousePointer(previous);
    return answer;
}

std::string InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) {
    IMessageUi& ui = Program().Ui();
    const int previous = ui.MousePointer();
    ui.SetMousePointer(vbDefault);
    const std::string caption = title.empty() ? App().Title() : std::string(title);
    const std::optional<std::string> answer = ui.InputText(prompt, caption, defaultText);
    ui.SetMousePointer(previous);
    // A cancelled box and an empty entry both give "", so callers cannot tell them apart.
    return answer.value_or(std::string());
}

void ShowAndTrace(std::string_view text, bool show, bool trace) {
    // Under a hold the box has already traced "Message held: " with the text, so with trace set
    // the text appears there twice.
    if (show) MyMsgBox(text, vbExclamation);
    if (trace) TraceLine(text);
}

bool ErrorWithContext(std::string_view text) {
    // ErrorReport reads the error being handled, so this is called inside a catch block.
    const std::string context = "Season=" + std::to_string(CurrentSeason().RID()) +
                                " :Site=" + std::to_string(CurrentSeason().CurrentSiteRID());
    return ErrorReport(context + ":" + std::string(text), false, true);
}

void ShowAssert(std::string_view text) {
    // Goes straight to the interface, so a hold does not keep it.
    Program().Ui().ShowMessage("Assert: " + std::string(text), vbOKOnly, App().Title());
}

bool ErrorReportDebug(std::string_view context, std::string_view operation, std::string_view detail) {
    const std::string head = std::string(context) + ":" + std::string(operation);
    // Traced first, so the detail is written before a modal box waits for the user.
    TraceLine("Error:" + head + "\r\n" + std::string(detail));
    MyMsgBox(head, vbExclamation);
    return false;
}

bool HandleChilkatResponseError(std::string_view procedure, std::string_view url, const IHttpResponseInfo& http) {
    const std::string body = http.LastResponseBody();
    const std::string status = std::to_string(http.LastStatus());
    MyMsgBox("ChilkatResponseError:\r\n" + body + "\r\nStatus=" + status + "\r\nurl=" + std::string(url));
    TraceLine("HandleChilkatResponseError():" + std::string(procedure) + ":" + body + ":" + status);
    TraceLine("url=" + std::string(url));
    TraceLine(http.LastErrorText());
    return false;
}

int MsgBoxIDE(std::string_view) { return 0; }
std::string IDEOnlyText(std::string_view) { return {}; }
std::string AppendIDEText(std::string_view text, std::string_view) { return std::string(text); }

namespace {
bool g_programEnding = false;
}  // namespace

// MyMsgBox does not look at this flag: a command has to ask ProgramEnding() after the answer comes
// back.
void SetProgramEnding(bool ending) { g_programEnding = ending; }
bool ProgramEnding() { return g_programEnding; }

}  // namespace terva
