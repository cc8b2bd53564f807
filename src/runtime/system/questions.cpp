/*
 * Puts the program's questions to the user and reduces the pressed button to a bool or a button
 * code. Each box joins a numbered text of the current language to what the caller passes. The
 * three questions about saving readings consult the system option first, and show a box only when
 * it is 1.
 */
#include "runtime/system/questions.h"

#include <string>

#include "base/paths/file_paths.h"
#include "base/text/text_helpers.h"
#include "runtime/language/language.h"
#include "runtime/settings/option_hooks.h"

namespace terva {

namespace {
std::string Text(long id) { return GetLanguageText(id); }
}  // namespace

bool AskYesNo(std::string_view text) { return MyMsgBox(std::string(text) + " ?", vbYesNo + vbQuestion) == vbYes; }

bool AskOKCancel(std::string_view text) {
    return MyMsgBox(Text(134) + " " + std::string(text), vbOKCancel + vbQuestion) == vbOK;
}

bool AskContinue() { return MyMsgBox(Text(134) + " " + Text(210), vbOKCancel + vbQuestion) == vbOK; }

int AskYesNoCancel(std::string_view text) {
    const int answer = MyMsgBox(Text(113) + ": " + std::string(text) + " ?", vbYesNoCancel + vbQuestion);
    // Any result other than Yes or No becomes vbCancel, so callers have just three answers to
    // handle.
    return answer == vbYes || answer == vbNo ? answer : vbCancel;
}

bool AskAreYouSure(std::string_view item) {
    return MyMsgBox(Text(122) + ": " + std::string(item) + "\r\n\r\n" + Text(162), vbYesNo + vbQuestion) == vbYes;
}

bool FileExistsOrWarn(std::string_view name) {
    const int check = FileCheck(name);
    if (check == 0) return true;
    // Code 3 is shown without the name; the other failures append it, 2 with text 146 and the rest
    // with 142.
    if (check == 3) {
        ShowAndTrace(Text(145), true, false);
    } else {
        ShowAndTrace(Text(check == 2 ? 146 : 142) + ": " + std::string(name), true, false);
    }
    return false;
}

bool AskOverwriteFile(std::string_view name) {
    // Shows the resolved path, so the user sees which file is meant. Whether it exists is not
    // checked here.
    return MyMsgBox(Text(124) + " " + AppFullPath(name), vbOKCancel + vbQuestion) == vbOK;
}

bool AskLanguageQuestion(std::string_view item) {
    return MyMsgBox(Text(137) + " " + std::string(item) + " ?", vbYesNo + vbQuestion) == vbYes;
}

bool AskSaveReadings(std::string_view name) {
    switch (ReadingsSaveOption()) {
        // No and Cancel both come out as false; a caller that must tell them apart uses
        // AskSaveReadingsOrCancel.
        case 1: return AskYesNoCancel(name) == vbYes;
        case 2: return false;
        default: return true;
    }
}

int AskSaveReadingsOrCancel(std::string_view name) {
    switch (ReadingsSaveOption()) {
        case 1: return AskYesNoCancel(name);
        case 2: return vbNo;
        default: return vbYes;
    }
}

int AskSaveReadingsInRun(std::string_view name) {
    switch (ReadingsSaveOption()) {
        case 1: {
            // Asked directly, because AskYesNoCancel would turn both "to all" answers into
            // vbCancel.
            const int answer = MyMsgBox(Text(113) + ": " + std::string(name) + " ?", vbYesNoCancelToAll + vbQuestion);
            switch (answer) {
                case vbYes:
                case vbNo:
                case vbYesToAll:
                case vbNoToAll: return answer;
                default: return vbCancel;
            }
        }
        // Without a question the answer already covers all sites, so the run need not ask at the
        // next one.
        case 2: return vbNoToAll;
        default: return vbYesToAll;
    }
}

}  // namespace terva
