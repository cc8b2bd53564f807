#pragma once
// The common dialogs answered from a script: each dialog shown is recorded
// with the control's properties as the operation set them, and takes the
// next scripted answer (none left: the user cancels). Installed for the
// lifetime of the object.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/controls/common_dialog.h"
#include "runtime/controls/text_controls.h"

namespace terva::test {

struct DialogAnswer {
    bool ok = true;
    // Thrown instead of answering when not 0 (cdlCancel, cdlInvalidFileName, ...).
    long error = 0;
    // Open and save: the chosen path (NUL-separated for several files).
    std::string fileName;
    std::optional<std::int32_t> flags;
    std::int32_t color = 0;
    std::string fontName;
    float fontSize = 0;
    // Printer dialogs: what the user chose.
    std::optional<PrinterDialogSettings> printer;
    // Folder browser.
    std::string folder;

    static DialogAnswer Cancel() {
        DialogAnswer a;
        a.ok = false;
        return a;
    }
    // A print setup box answered with this printer turned to this orientation.
    static DialogAnswer Printer(std::string deviceName, std::int16_t orientation) {
        DialogAnswer a;
        a.printer = PrinterDialogSettings{};
        a.printer->deviceName = std::move(deviceName);
        a.printer->orientation = orientation;
        return a;
    }
};

struct ShownDialog {
    std::string kind;  // "open", "save", "color", "font", "printer", "folder"
    CommonDialogControl control;
    PrinterDialogSettings printer;
    std::string title;
    std::string startFolder;
};

class ScriptedDialogs : public ICommonDialogUi {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    bool ShowOpen(CommonDialogControl& control) override;
    bool ShowSave(CommonDialogControl& control) override;
    bool ShowColor(CommonDialogControl& control) override;
    bool ShowFont(CommonDialogControl& control) override;
    bool ShowPrinter(PrinterDialogSettings& settings, std::intptr_t owner) override;
    bool BrowseForFolder(std::intptr_t owner, std::string_view title, std::string_view startFolder,
                         std::string& folder) override;

    std::deque<DialogAnswer> answers;
    std::vector<ShownDialog> shown;

private:
    DialogAnswer Next(ShownDialog record);
};

// A text box, combo box, label, picture box or other control in memory.
class FakeTextControl : public ITextControl {
public:
    explicit FakeTextControl(TextControlKind kind = TextControlKind::TextBox, std::string name = "txt_Value",
                             std::string tag = {})
        : kind(kind), name(std::move(name)), tag(std::move(tag)) {}

    TextControlKind Kind() const override { return kind; }
    std::string Name() const override { return name; }
    std::string Tag() const override { return tag; }
    std::string Text() const override { return text; }
    void SetText(std::string_view t) override {
        text = t;
        ++setTextCalls;
    }
    bool Visible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    std::int32_t BackColor() const override { return backColor; }
    void SetBackColor(std::int32_t c) override { backColor = c; }
    void SetToolTipText(std::string_view t) override { toolTip = t; }
    int SelStart() const override { return selStart; }
    void SetSelText(std::string_view t) override;

    TextControlKind kind;
    std::string name;
    std::string tag;
    std::string text;
    bool visible = true;
    std::int32_t backColor = 0xFFFFFF;
    std::string toolTip;
    int selStart = 0;
    int selLength = 0;
    int setTextCalls = 0;
};

}  // namespace terva::test
