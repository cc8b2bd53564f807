#pragma once
// The program's question boxes and the checks that warn through a box.
#include <string_view>

#include "base/kernel/message_box.h"

namespace terva {

// Question boxes with the program's title; true for Yes (or OK).
bool AskYesNo(std::string_view text);
bool AskOKCancel(std::string_view text);
bool AskContinue();
// Answers the button: vbYes, vbNo or vbCancel (also when the box is closed).
int AskYesNoCancel(std::string_view text);
bool AskAreYouSure(std::string_view item);
// True when a file of that name exists; otherwise a warning says why not
// (no name, a folder, not found) and the answer is false.
bool FileExistsOrWarn(std::string_view name);
// Asks whether a file (resolved against the program folder) may be overwritten.
bool AskOverwriteFile(std::string_view name);
bool AskLanguageQuestion(std::string_view item);
// Whether a site's changed readings are to be saved, by the system option
// ReadingsSave: 1 asks, 2 never saves, anything else saves without asking.
bool AskSaveReadings(std::string_view name);
// The same question where the user's Cancel can stop what is being done:
// vbYes to save, vbNo to leave the changes unsaved, vbCancel to keep them
// pending and stop.
int AskSaveReadingsOrCancel(std::string_view name);
// The same question at one site of a run over many: vbYesToAll and
// vbNoToAll answer it for the sites still to come as well.
int AskSaveReadingsInRun(std::string_view name);

}  // namespace terva
