/*
 * Turns questions, warnings and error reports into modal boxes on the IMessageUi that Program()
 * holds, and into trace lines where a record is wanted. The question functions build a text,
 * usually from language table entries by ID, pass it to MyMsgBox and reduce the pressed button to
 * a bool or a button code.
 */
#include "runtime/messages.h"

#include <iostream>

#include "runtime/application.h"
#include "runtime/errors.h"
#include "runtime/file_paths.h"
#include "runtime/tamsor_text.h"
#include "runtime/language.h"
#include "data/seasons.h"
#include "options/system_options.h"
#include "runtime/program.h"
#include "runtime/trace.h"

namespace terva {

int ConsoleMessageUi::ShowMessage(std::string_view text, int buttons, std::string_view title) {
    std::cerr << title << ": " << text << '\n';
    // The low three bits hold the button set and the icons start at 32: vbYesNo + vbQuestion is
    // 36, and 36 & 7 gives 4, vbYesNo again.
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

namespace {
// The first call may load the language file; an ID absent from a loaded table shows as "NT134",
// for example.
std::string Text(long id) { return GetLanguageText(id); }
}  // namespace

bool AskYesNo(std::string_view text) {
    return MyMsgBox(std::string(text) + " ?", vbYesNo + vbQuestion) == vbYes;
}

bool AskOKCancel(std::string_view text) {
    return MyMsgBox(Text(134) + " " + std::string(text), vbOKCancel + vbQuestion) == vbOK;
}

bool AskContinue() { return MyMsgBox(Text(134) + " " + Text(210), vbOKCancel + vbQuestion) == vbOK; }

int AskYesNoCancel(std::string_view text) {
    const int answer = MyMsgBox(Text(113) + ": " + std::string(text) + " ?", vbYesNoCancel + vbQuestion);
    // Any answer other than Yes or No counts as Cancel.
    return answer == vbYes || answer == vbNo ? answer : vbCancel;
}

bool AskAreYouSure(std::string_view item) {
    return MyMsgBox(Text(122) + ": " + std::string(item) + "\r\n\r\nAre you sure ?", vbYesNo + vbQuestion) == vbYes;
}

bool FileExistsOrWarn(std::string_view name) {
    const int check = FileCheck(name);
    if (check == 0) return true;
    // Code 3 shows its text without the file name; 2 and all other non-zero codes append the name.
    if (check == 3) {
        ShowAndTrace(Text(145), true, false);
    } else {
        ShowAndTrace(Text(check == 2 ? 146 : 142) + ": " + std::string(name), true, false);
    }
    return false;
}

bool AskOverwriteFile(std::string_view name) {
    return MyMsgBox(Text(124) + " " + AppFullPath(name), vbOKCancel + vbQuestion) == vbOK;
}

bool AskLanguageQuestion(std::string_view item) {
    return MyMsgBox(Text(137) + " " + std::string(item) + " ?", vbYesNo + vbQuestion) == vbYes;
}

bool AskSaveReadings(std::string_view name) {
    // With 1 the user decides, and both No and Cancel give false; 2 declines without asking, and
    // any other value saves without asking.
    switch (SystemOptions().ReadingsSave()) {
        case 1: return AskYesNoCancel(name) == vbYes;
        case 2: return false;
        default: return true;
    }
}

bool ErrorWithContext(std::string_view text) {
    const std::string context = "Season=" + std::to_string(Seasons().RID()) +
                                " :Site=" + std::to_string(Seasons().CurrentSiteRID());
    return ErrorReport(context + ":" + std::string(text), false, true);
}

void ShowAssert(std::string_view text) {
    // Bypasses MyMsgBox, so an "&&" in the asserted expression stays visible and the pointer is
    // left alone.
    Program().Ui().ShowMessage("Assert: " + std::string(text), vbOKOnly, App().Title());
}

bool ErrorReportDebug(std::string_view context, std::string_view operation, std::string_view detail) {
    const std::string head = std::string(context) + ":" + std::string(operation);
    // The detail goes only to the trace, written before the modal box waits for the user.
    TraceLine("Error:" + head + "\r\n" + std::string(detail));
    MyMsgBox(head, vbExclamation);
    return false;
}

bool HandleChilkatResponseError(std::string_view procedure, std::string_view url, const IHttpResponseInfo& http) {
    const std::string body = http.LastResponseBody();
    const std::string status = std::to_string(http.LastStatus());
    MyMsgBox("ChilkatResponseError:\r\n" + body + "\r\nStatus=" + status + "\r\nurl=" + std::string(url));
    TraceLine("HandleChilkatResponseError():" + std::string(procedure) + ":" + body + ":" + status);
    // The trace keeps the exact url, while the box above drops its "&": "a=1&b=2" shows there as
    // "a=1b=2".
    TraceLine("url=" + std::string(url));
    TraceLine(http.LastErrorText());
    return false;
}

// Shows nothing, and 0 equals none of the MsgBoxResult answers.
int MsgBoxIDE(std::string_view) { return 0; }
std::string IDEOnlyText(std::string_view) { return {}; }
std::string AppendIDEText(std::string_view text, std::string_view) { return std::string(text); }

}  // namespace terva
