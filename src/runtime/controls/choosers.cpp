/*
 * Lets the user pick files, folders, colours and fonts through the common dialogs, and starts a
 * text editor on a file. The single-file choosers all end in BrowseFileIn, which builds the title
 * and filter and changes the caller's name only after OK; the relative ones make the name a full
 * path before the dialog and shorten it again afterwards. A false answer covers both cancelling
 * and a failure that was already reported. The colour and font choosers catch nothing, so their
 * errors reach the caller. ShellEdit works out its command from the option, then the environment,
 * and may use the file chooser itself.
 */
#include "runtime/controls/choosers.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_folders.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/typed_number.h"
#include "base/vb/application.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/controls/text_controls.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/system/shell.h"
#include "runtime/units/colours.h"

namespace terva {

namespace {

bool MMessagesErrorReport(std::string_view procedure) {
    return ErrorReport("MMessages:" + std::string(procedure), true, true);
}

// Splits at semicolons and drops empty entries, so "TXT;;INI" gives two and an empty string gives
// none.
std::vector<std::string> FileTypeEntries(std::string_view types) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= types.size()) {
        const auto end = types.find(';', start);
        const std::string_view entry =
            types.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!entry.empty()) entries.emplace_back(entry);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return entries;
}

std::string CurrentFolder() {
    std::error_code ec;
    // The overload with an error code does not throw when the folder cannot be read, for instance
    // after it was deleted; the answer is then an empty string.
    const auto path = std::filesystem::current_path(ec);
    return ec ? std::string() : path.string();
}

// Holds the start folder of the last folder dialog for the whole process. ChooseFolder writes it
// and FolderBrowserStart reads it.
std::string& BrowserStart() {
    static std::string start;
    return start;
}

// The chooser with its start folder; failures are reported under the procedure.
bool BrowseFileIn(std::int16_t mode, std::string& fileName, std::string_view kind, std::string_view types,
                  const std::string& startFolder, std::string_view procedure) {
    try {
        // The test relies on the three modes being consecutive, with locate first and append last.
        // Other values are refused without showing a dialog.
        if (mode < BrowseLocate || mode > BrowseAppend) return false;
        const auto entries = FileTypeEntries(types);
        const std::string filter = types.empty() ? std::string() : BrowseFilter(kind, types);
        const std::string defaultExt = entries.empty() ? std::string() : entries.front();
        // The dialog works on a copy, so a cancelled or failed choice leaves the caller's name as
        // it was.
        std::string name = fileName;
        std::string title;
        bool ok = false;
        Frm_CommonDialog& dialog = CommonDialogWindow();
        if (mode == BrowseLocate) {
            // Locating needs a file that exists. New and append go through the save dialog below,
            // which can also take a name that does not exist yet.
            std::int32_t flags = cdlOFNFileMustExist;
            ok =
                dialog.GetOpenFileName(name, title, flags, BrowseTitle(mode, kind), filter, 1, startFolder, defaultExt);
        } else {
            std::int32_t flags = cdlOFNHideReadOnly;
            ok =
                dialog.GetSaveFileName(name, title, flags, BrowseTitle(mode, kind), filter, 1, startFolder, defaultExt);
        }
        if (!ok) return false;
        fileName = name;
        return true;
    } catch (...) {
        MMessagesErrorReport(procedure);
        return false;
    }
}

// The range is tested after rounding, so 32767.4 is still accepted as 32767 while 32767.5 rounds
// to 32768 and raises an overflow. Halves go to the even neighbour: 11.5 and 12.5 both give 12.
std::int16_t WholeNumber(double value) {
    const double rounded = RoundHalfEven(value);
    if (rounded < -32768 || rounded > 32767) Raise(vberr::Overflow);
    return static_cast<std::int16_t>(rounded);
}

}  // namespace

// The mode and kind make the title, such as "Locate Text file"; an unknown mode gives an empty
// one.
std::string BrowseTitle(std::int16_t ai_Mode, std::string_view as_Kind) {
    std::string title;
    switch (ai_Mode) {
        case BrowseLocate: title = "Locate "; break;
        case BrowseNew: title = "New "; break;
        case BrowseAppend: title = "Append to "; break;
        default: return {};
    }
    title += as_Kind;
    title += " file";
    return title;
}

// Builds pairs of label and pattern separated by bars. "Text" with "TXT;INI" gives "Text
// (*.txt;*.ini)|*.txt;*.ini|TXT files (*.txt)|*.txt|INI files (*.ini)|*.ini|All files (*.*)|*.*".
// The combined entry comes first because the choosers ask the dialog for filter 1.
std::string BrowseFilter(std::string_view as_Label, std::string_view as_FileTypes) {
    const auto entries = FileTypeEntries(as_FileTypes);
    std::vector<std::string> patterns;
    std::string own;
    for (const std::string& entry : entries) {
        // An entry with a dot is taken as a complete pattern, so "list.txt" stays as it is, while
        // "TXT" becomes "*.txt".
        const std::string pattern = entry.find('.') != std::string::npos ? LowerAscii(entry) : "*." + LowerAscii(entry);
        patterns.push_back(pattern);
        own += "|" + UpperAscii(entry) + " files (" + pattern + ")|" + pattern;
    }
    std::string all;
    for (const std::string& p : patterns) {
        if (!all.empty()) all += ';';
        all += p;
    }
    std::string filter;
    if (!patterns.empty()) filter = std::string(as_Label) + " (" + all + ")|" + all;
    // With a single type its own entry would only repeat the combined one, so it is left out.
    if (patterns.size() >= 2) filter += own;
    if (!filter.empty()) filter += '|';
    filter += "All files (*.*)|*.*";
    return filter;
}

bool BrowseFile(std::int16_t ai_Mode, std::string& as_FileName, std::string_view as_Kind,
                std::string_view as_FileTypes) {
    return BrowseFileIn(ai_Mode, as_FileName, as_Kind, as_FileTypes, CurrentFolder(), "BrowseFile");
}

bool BrowseRelativeFile(std::int16_t ai_Mode, std::string& as_FileName, std::string_view as_Kind,
                        std::string_view as_FileTypes, std::string_view as_BaseFolder) {
    try {
        // The dialog starts in the base folder; the process's own folder is
        // left alone, so nothing else sees it change while the dialog is open.
        const std::string start = as_BaseFolder.empty() ? CurrentFolder() : std::string(as_BaseFolder);
        // The name goes to the dialog as a full path and into a local string. as_FileName is
        // written only after OK, when it is made relative to the same base folder again.
        std::string name = FullPath(as_FileName, as_BaseFolder);
        if (!BrowseFileIn(ai_Mode, name, as_Kind, as_FileTypes, start, "BrowseRelativeFile")) return false;
        as_FileName = RelativePath(name, as_BaseFolder);
        return true;
    } catch (...) {
        MMessagesErrorReport("BrowseRelativeFile");
        return false;
    }
}

bool BrowseSharedFile(std::int16_t ai_Mode, std::string& as_FileName, std::string_view as_Kind,
                      std::string_view as_FileTypes) {
    return BrowseRelativeFile(ai_Mode, as_FileName, as_Kind, as_FileTypes, SharedFolder());
}

bool BrowseReportFile(std::int16_t ai_Mode, std::string& as_FileName, std::string_view as_FileTypes) {
    // The file types serve twice, as the filter and as the first word of the kind, so "ABC" gives
    // the title "Locate ABC report definition file".
    return BrowseRelativeFile(ai_Mode, as_FileName, std::string(as_FileTypes) + " report definition", as_FileTypes,
                              ReportsFolder());
}

bool BrowseMDBFileIntoControl(std::int16_t ai_Mode, ITextControl& a_Control, std::string_view as_Kind) {
    std::string name = a_Control.Text();
    if (!BrowseFile(ai_Mode, name, as_Kind, "MDB")) return false;
    a_Control.SetText(name);
    return true;
}

// The control's tag describes the files as types, then optionally a tilde and the kind; text after
// a second tilde is ignored here. "TXT;INI~Text" offers both types under the kind "Text". Without
// a tilde the whole tag is the types, and an empty tag stands for any file.
bool BrowseFileIntoControl(std::int16_t ai_Mode, ITextControl& a_Control) {
    try {
        std::string name = a_Control.Text();
        const std::string tag = a_Control.Tag();
        std::string types = tag.empty() ? std::string("*") : tag;
        std::string kind;
        const auto tilde = tag.find('~');
        if (tilde != std::string::npos) {
            types = tag.substr(0, tilde);
            const auto next = tag.find('~', tilde + 1);
            kind = tag.substr(tilde + 1, next == std::string::npos ? std::string::npos : next - tilde - 1);
        }
        if (!BrowseFile(ai_Mode, name, kind, types)) return false;
        // The name is shortened before it is shown, so the control does not receive the path as
        // the dialog gave it.
        MakeAppRelative(name);
        a_Control.SetText(name);
        return true;
    } catch (...) {
        MyMsgBox(CurrentError().description);
        return false;
    }
}

// a_Files is replaced as a whole, and only after OK; on cancel or failure the caller keeps the old
// list.
bool BrowseFiles(std::vector<std::string>& a_Files, std::string_view as_Kind, std::string_view as_FileTypes) {
    try {
        const std::string filter = as_FileTypes.empty() ? std::string("All files (*.*)|*.*")
                                                        : BrowseFilter(std::string(as_Kind) + " files", as_FileTypes);
        std::string name;
        std::string title;
        std::int32_t flags = cdlOFNAllowMultiselect;
        if (!CommonDialogWindow().GetOpenFileName(name, title, flags, "Locate " + std::string(as_Kind) + " file(s)",
                                                  filter, 1, "", "")) {
            return false;
        }
        // One chosen file comes back as a single path. Several come back as the folder followed by
        // the bare names, separated by NUL characters, so "data", "a.txt" and "b.txt" are three
        // parts that make two files. The search works past the first NUL because a std::string
        // knows its own length.
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (true) {
            const auto nul = name.find('\0', start);
            parts.push_back(name.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
            if (nul == std::string::npos) break;
            start = nul + 1;
        }
        std::vector<std::string> files;
        if (parts.size() == 1) {
            files.push_back(parts.front());
        } else {
            const std::string folder = WithTrailingSlash(parts.front());
            for (std::size_t i = 1; i < parts.size(); ++i) files.push_back(folder + parts[i]);
        }
        a_Files = std::move(files);
        return true;
    } catch (...) {
        MyMsgBox(CurrentError().description);
        return false;
    }
}

// The dialog starts from the number typed in a text box or from the background of a label or
// picture box; other kinds start from 0. After OK each kind gets the new background and a tool
// tip, but only text boxes and labels get the number as text.
bool ChooseColourIntoControl(ITextControl& a_Control) {
    std::int32_t colour = 0;
    switch (a_Control.Kind()) {
        case TextControlKind::TextBox: {
            const double number = RoundHalfEven(LeadingTypedNumberOrZero(a_Control.Text()));
            // The range must be tested before the cast, because converting a double that does not
            // fit into an integer is undefined in C++.
            if (number < -2147483648.0 || number > 2147483647.0) Raise(vberr::Overflow);
            colour = static_cast<std::int32_t>(number);
            break;
        }
        case TextControlKind::Label:
        case TextControlKind::PictureBox: colour = a_Control.BackColor(); break;
        default: break;
    }
    if (!CommonDialogWindow().ChooseColor(colour)) return false;
    if (a_Control.Kind() == TextControlKind::TextBox || a_Control.Kind() == TextControlKind::Label) {
        a_Control.SetText(std::to_string(colour));
    }
    a_Control.SetBackColor(colour);
    a_Control.SetToolTipText(ColourDescription(colour));
    return true;
}

void ChooseFontIntoControl(ITextControl& a_FontName, ITextControl& a_FontSize, std::int16_t ai_Flags,
                           std::int16_t ai_MinSize, std::int16_t ai_MaxSize) {
    std::string name = a_FontName.Text();
    // Read as typed: "11,5" starts the dialog at 12, as "11.5" does.
    std::int16_t size = WholeNumber(LeadingTypedNumberOrZero(a_FontSize.Text()));
    // A flag value of 0 means that the caller has no wish of its own, and cdlCFBoth is used
    // instead.
    std::int32_t flags = ai_Flags == 0 ? static_cast<std::int32_t>(cdlCFBoth) : ai_Flags;
    // Name and size are written back together after OK; a cancelled dialog changes neither
    // control.
    if (!CommonDialogWindow().ChooseFont(name, size, flags, ai_MinSize, ai_MaxSize)) return;
    a_FontName.SetText(name);
    a_FontSize.SetText(std::to_string(size));
}

bool ChooseFolder(std::intptr_t al_Owner, std::string& as_Folder, std::string_view as_Kind) {
    try {
        // An empty folder is filled in before the dialog is shown, so the caller finds the current
        // folder in it even when the user cancels.
        if (as_Folder.empty()) as_Folder = CurrentFolder();
        // Stored before the dialog opens, so that FolderBrowserStart already answers the right
        // folder while it is being shown.
        BrowserStart() = AppFullPath(as_Folder);
        ICommonDialogUi* ui = CommonDialogUi();
        if (!ui) Raise(vberr::InvalidCall, "No dialog can be shown");
        std::string chosen;
        const std::string title = "Choose " + std::string(as_Kind) + " folder";
        bool ok = false;
        try {
            ok = ui->BrowseForFolder(al_Owner, title, BrowserStart(), chosen);
        } catch (const VbError& e) {
            // Cancelling can arrive in two ways, as a false answer or as an error with the number
            // cdlCancel. Both end quietly in false; any other error goes on to the outer handler,
            // which shows its message.
            if (e.Number() != cdlCancel) throw;
        }
        if (!ok) return false;
        // Keeps the text before the first NUL. Without one, find answers npos and substr takes the
        // whole string.
        as_Folder = chosen.substr(0, chosen.find('\0'));
        return true;
    } catch (...) {
        MyMsgBox(CurrentError().description);
        return false;
    }
}

std::string FolderBrowserStart() { return BrowserStart(); }

// Splits at blanks and tabs outside double quotes; the quotes themselves are dropped and cannot be
// escaped. A quote that is never closed runs to the end of the text.
std::vector<std::string> SplitCommandLine(std::string_view as_CommandLine) {
    std::vector<std::string> args;
    std::string current;
    bool inQuotes = false;
    // Tells whether an argument has begun, which an empty current cannot: a pair of quotes with
    // nothing between them counts as an empty argument, while several blanks in a row add none.
    bool any = false;
    for (char c : as_CommandLine) {
        if (c == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (any) args.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) args.push_back(current);
    return args;
}

std::vector<std::string> DesktopTextEditor() {
    // VISUAL goes before EDITOR. The value may carry arguments, so "ed -s" gives two words; one
    // made of blanks alone gives none, and the next variable is tried.
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const char* editor = std::getenv(variable);
        if (editor == nullptr || *editor == '\0') continue;
        std::vector<std::string> args = SplitCommandLine(editor);
        if (!args.empty()) return args;
    }
    return {"xdg-open"};
}

void ShellEdit(std::string_view as_FileName) {
    try {
        std::vector<std::string> args = SplitCommandLine(TextEditorOption());
        if (args.empty()) Raise(vberr::FileNotFound, "No text editor is set in the system options");
        // The option's default names a program this desktop does not have.
        const bool desktop = args.size() == 1 && EqualNoCase(args[0], DefaultTextEditor);
        const char* const noEditor =
            "No text editor is set up on this computer. Choose one as the text editor in Probe > System Options, "
            "or set the VISUAL variable of your desktop to it.";
        if (desktop) {
            args = DesktopTextEditor();
            // Said before a file is asked for that could not be opened.
            if (!ProgramCanStart(args[0])) {
                MyMsgBox(noEditor, vbInformation);
                return;
            }
        }
        std::string file(as_FileName);
        // The test is on the final command, so it holds whether xdg-open came from
        // DesktopTextEditor or from the option itself. Cancelling the choice ends the call without
        // a message.
        if (file.empty() && args.size() == 1 && args[0] == "xdg-open") {
            // The desktop opens files, not an empty editor: the user picks one.
            if (!BrowseRelativeFile(BrowseLocate, file, "Text", "TXT;INI;CSV;LOG", App().Path())) return;
        }
        // Without a file the editor starts empty, not on a file named "".
        if (!file.empty()) args.push_back(AppFullPath(file));
        // An answer below 0 is treated as a failed start. For the desktop's editor the user is
        // told how to set one up; for a command from the option the error is raised, and the
        // handler below reports it with the file name.
        if (MyShell2(args) < 0) {
            if (desktop) {
                MyMsgBox(noEditor, vbInformation);
                return;
            }
            Raise(vberr::FileNotFound, "The text editor cannot be started: " + CommandLineText(args));
        }
    } catch (...) {
        MMessagesErrorReport("ShellEdit:" + std::string(as_FileName));
    }
}

void BrowseForFormulaTerms(std::string_view as_Extensions, ITextControl& a_Combo) {
    try {
        std::string name;
        if (!BrowseSharedFile(BrowseLocate, name, "Season", as_Extensions)) return;
        // The name is set off by blanks from the terms around it: alone in an empty field, with
        // one after it at the very start, and with one on each side elsewhere. Apart from the
        // empty field, it goes in at the selection and the rest of the formula stays.
        if (a_Combo.Text().empty()) {
            a_Combo.SetText(name);
        } else if (a_Combo.SelStart() == 0) {
            a_Combo.SetSelText(name + " ");
        } else {
            a_Combo.SetSelText(" " + name + " ");
        }
    } catch (...) {
        FileStuffErrorReport("BrowseForFormulaTerms");
    }
}

}  // namespace terva
