#include "runtime/messages.h"

#include <iostream>

#include "runtime/application.h"
#include "runtime/program.h"
#include "runtime/trace.h"

namespace terva {

int ConsoleMessageUi::ShowMessage(std::string_view text, int buttons, std::string_view title) {
    std::cerr << title << ": " << text << '\n';
    const int kind = buttons & 7;
    return (kind == vbYesNo || kind == vbYesNoCancel) ? vbYes : vbOK;
}

int MyMsgBox(std::string_view text, int buttons, std::string_view title) {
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

void ShowAndTrace(std::string_view text, bool show, bool trace) {
    if (show) MyMsgBox(text, vbExclamation);
    if (trace) TraceLine(text);
}

}  // namespace terva
