/*
 * Plays the user's part in common dialogs. Every dialog method hands Next a record of what it was
 * asked, gets back the next scripted answer, and copies that answer's fields to the caller only
 * when ok is set, so a cancelled dialog returns false with the caller's values untouched. The
 * in-memory text control's selection edit is here too.
 */
#include "support/scripted_dialogs.h"

#include "base/kernel/errors.h"

namespace terva::test {

ScriptedDialogs::ScriptedDialogs() { SetCommonDialogUi(this); }

ScriptedDialogs::~ScriptedDialogs() {
    // Another object may have been installed since; it then stays in place.
    if (CommonDialogUi() == this) SetCommonDialogUi(nullptr);
}

DialogAnswer ScriptedDialogs::Next(ShownDialog record) {
    // Recorded before an answer is sought, so cancelled and failing dialogs appear in shown too.
    shown.push_back(std::move(record));
    if (answers.empty()) {
        DialogAnswer cancel;
        cancel.ok = false;
        return cancel;
    }
    DialogAnswer answer = answers.front();
    // Removed before the error is raised, so a failing answer is used up and the next dialog gets
    // the one after it.
    answers.pop_front();
    if (answer.error != 0) Raise(answer.error, answer.error == cdlCancel ? "Cancel was selected." : "Dialog failure");
    return answer;
}

bool ScriptedDialogs::ShowOpen(CommonDialogControl& control) {
    const DialogAnswer a = Next({"open", control, {}, {}, {}});
    if (!a.ok) return false;
    control.fileName = a.fileName;
    control.fileTitle.clear();
    if (a.flags) control.flags = *a.flags;
    return true;
}

bool ScriptedDialogs::ShowSave(CommonDialogControl& control) {
    const DialogAnswer a = Next({"save", control, {}, {}, {}});
    if (!a.ok) return false;
    control.fileName = a.fileName;
    control.fileTitle.clear();
    if (a.flags) control.flags = *a.flags;
    return true;
}

bool ScriptedDialogs::ShowColor(CommonDialogControl& control) {
    const DialogAnswer a = Next({"color", control, {}, {}, {}});
    if (!a.ok) return false;
    control.color = a.color;
    return true;
}

bool ScriptedDialogs::ShowFont(CommonDialogControl& control) {
    const DialogAnswer a = Next({"font", control, {}, {}, {}});
    if (!a.ok) return false;
    control.fontName = a.fontName;
    control.fontSize = a.fontSize;
    if (a.flags) control.flags = *a.flags;
    return true;
}

bool ScriptedDialogs::ShowPrinter(PrinterDialogSettings& settings, std::intptr_t) {
    const DialogAnswer a = Next({"printer", {}, settings, {}, {}});
    if (!a.ok) return false;
    if (a.printer) settings = *a.printer;
    return true;
}

bool ScriptedDialogs::BrowseForFolder(std::intptr_t, std::string_view title, std::string_view startFolder,
                                      std::string& folder) {
    const DialogAnswer a = Next({"folder", {}, {}, std::string(title), std::string(startFolder)});
    if (!a.ok) return false;
    folder = a.folder;
    return true;
}

void FakeTextControl::SetSelText(std::string_view t) {
    // A start past the end becomes the end, since replace throws beyond it; a length running past
    // the end is cut by replace itself. With "abcd", start 1 and length 2, setting "X" gives "aXd"
    // and leaves the caret at 2.
    const auto start =
        static_cast<std::size_t>(selStart) > text.size() ? text.size() : static_cast<std::size_t>(selStart);
    text.replace(start, static_cast<std::size_t>(selLength), t);
    selStart = static_cast<int>(start + t.size());
    selLength = 0;
}

}  // namespace terva::test
