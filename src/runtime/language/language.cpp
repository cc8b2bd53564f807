#include "runtime/language/language.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/paths/program_home.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/application.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/controls.h"
#include "runtime/files/file_lines.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/files/whole_files.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/units/code_tables.h"

namespace terva {

namespace {

// Room of the field list: 8 fields (element 0 unused).
constexpr std::size_t kFieldRoom = 9;
// The longest line of a language file; entries are an ID, a kind and two texts.
constexpr std::size_t kMaxLanguageLine = 64 * 1024;
// A window whose Tag is this takes the application title.
constexpr std::int32_t kApplicationTitleID = 1000;
// IDs kept for the tabs of a tab control in developer mode.
constexpr int kTabIDs = 12;
// The back colour of tooltip labels.
constexpr std::int32_t kToolTipBackColour = 255 + 256 * 255 + 65536 * 192;

LanguageState& State() { return Program().Object<LanguageState>(); }

bool LanguageErrorReport(std::string_view tag) { return ErrorReport("MLanguage:" + std::string(tag), true, true); }

void LanguageTrace(int lineType, std::string_view text) { ProcedureTraceL(TraceLanguage, "MLanguage", lineType, text); }

// The fields of a line with a separator, split as ParseLine splits it ("~",
// a tab or "," in that order), without copies; false for a line without one,
// and for one of more than 64 fields, which ParseLine then takes. A field
// wholly in double quotes may hold the separator; any other quote is part of
// the text, so a caption keeps the words before a quoted name inside it.
bool SplitPlainLine(std::string_view line, std::array<std::string_view, 5>& parts, int& count) {
    char separator = 0;
    for (char c : {'~', '\t', ','}) {
        if (line.find(c) != std::string_view::npos) {
            separator = c;
            break;
        }
    }
    if (separator == 0) return false;
    const auto blank = [](char c) { return c == ' '; };
    count = 0;
    std::size_t from = 0;
    for (;;) {
        std::string_view part;
        std::size_t at = line.find(separator, from);
        std::size_t open = from;
        while (open < line.size() && blank(line[open])) ++open;
        if (open < line.size() && line[open] == '"') {
            // A quoted field ends at the next quote, when only blanks stand
            // between it and a separator or the end of the line.
            const std::size_t close = line.find('"', open + 1);
            std::size_t after = close == std::string_view::npos ? close : close + 1;
            while (after < line.size() && blank(line[after])) ++after;
            if (after == line.size() || (after != std::string_view::npos && line[after] == separator)) {
                part = line.substr(open + 1, close - open - 1);
                at = after == line.size() ? std::string_view::npos : after;
                open = std::string_view::npos;
            }
        }
        if (open != std::string_view::npos)
            part = line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        // Fields past the help text are never read: only counted.
        if (count < static_cast<int>(parts.size())) parts[static_cast<std::size_t>(count)] = part;
        if (++count > 64) return false;
        if (at == std::string_view::npos) return true;
        from = at + 1;
    }
}

// Val of a field, as a whole number straight away when it is only digits.
double FieldNumber(std::string_view field) {
    if (!field.empty() && field.size() <= 9 &&
        std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        double value = 0;
        for (char c : field) value = value * 10 + (c - '0');
        return value;
    }
    return Val(field);
}

// The program's own texts for the IDs its messages use, for a run whose
// language file cannot be read.
const char* BuiltInText(std::int32_t id) {
    switch (id) {
        case 113: return "Save changes";
        case 122: return "You are about to delete";
        case 124: return "Overwrite the file";
        case 134: return "Please confirm:";
        case 137: return "Add to the language file";
        case 142: return "File not found";
        case 145: return "No file name was given";
        case 146: return "This is a folder, not a file";
        case 152: return "no sites";
        case 153: return "sites";
        case 154: return "no more sites";
        case 155: return "the table";
        case 156: return "cannot be linked into it.";
        case 157: return "Go on with the next season";
        case 159:
            return "is not a number: a number takes a point as its decimal mark, and a comma only between "
                   "thousands";
        case 160: return "cannot be left empty: type its figure, or press Esc to keep the one there";
        case 161: return "is not a number: the decimal mark of this computer's numbers is";
        case 162: return "Are you sure ?";
        case 163: return "No web browser is set up on this computer, so the help cannot be opened from here.";
        case 164: return "Open this address in a web browser to read it:";
        case 165: return "Readings table name refused:";
        case 178: return "Error in file name:";
        case 179: return "LocateFile";
        case 180: return "SaveFileName:";
        case 181: return "ChooseColour()";
        case 182: return "No internet connection for:";
        case 194: return "There are messages in the file:";
        case 195: return "Messages in:";
        case 196: return "Image on Clipboard";
        case 197: return "Open file, but no file name";
        case 198: return "Unable to retrieve volume information";
        case 210: return "Continue";
        case 212: return "Screen layouts";
        case 12640: return "The web folder";
        case 12641: return "of the farm";
        case 12642: return "is not a plain folder name.";
        case 12643: return "Its pages are not written.";
        case 12644: return "farms have a web folder that is not a plain folder name.";
        case 12645: return "Their pages are not written:";
        case 12646: return "and";
        case 12647: return "more";
        case 46192: return "(continued)";
        default: return "";
    }
}

// The file to read for the option's path: the program ships its language
// files, so a name of the program folder that is not there is read from the
// shipped copy.
std::string FileToOpen(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string native = NativePath(path);
    if (fs::exists(native, ec)) return native;
    if (ToForwardSlashes(FolderOfPath(path)) == ToForwardSlashes(WithoutTrailingSlash(App().Path()))) {
        const std::string shipped = ResourcesFolder() + FileNameOfPath(path);
        if (fs::is_regular_file(shipped, ec)) return shipped;
    }
    return native;
}

void CloseMissingFiles() {
    LanguageState& s = State();
    CloseFileNumber(s.missingFile);
    CloseFileNumber(s.missingControlsFile);
}

std::string IndexText(const ICaptionedControl& control) {
    const int index = control.Index();
    return index < 0 ? std::string() : std::to_string(index);
}

// A Tag that reads as a number gives the ID.
bool TagID(const std::string& tag, std::int32_t& id) {
    if (!IsNumericText(tag)) return false;
    id = CLng(CDbl(Variant(tag)));
    return true;
}

template <typename Step>
void Quietly(Step step) {
    try {
        step();
    } catch (...) {
        // Errors of single settings are ignored: not every control has a
        // caption, a tooltip or a look.
    }
}

bool FindTabText(std::int32_t id, int tab, std::string& caption) {
    const std::int64_t tabID = static_cast<std::int64_t>(id) + tab + 1;
    if (tabID > std::numeric_limits<std::int32_t>::max()) return false;
    std::string help;
    return GetLanguageTextAndHelp(static_cast<std::int32_t>(tabID), caption, help);
}

void TranslateControl(ICaptionedControl& control, std::int32_t id) {
    std::string caption;
    std::string help;
    if (control.Type() == ControlType::TabbedDialog) {
        for (int tab = 0; tab < control.TabCount(); ++tab) {
            if (FindTabText(id, tab, caption)) control.SetTabCaption(tab, caption);
        }
        return;
    }
    if (!GetLanguageTextAndHelp(id, caption, help)) return;
    if (control.Type() != ControlType::TextBox) Quietly([&] { control.SetCaption(caption); });
    if (!help.empty()) Quietly([&] { control.SetToolTipText(help); });
}

// Developer mode: an untagged control with a caption is written to the
// missing-caption files under the next free ID.
void ReportUntagged(ICaptionedControl& control) {
    LanguageState& s = State();
    const std::int16_t code = CaptionControlType(control);
    if (code >= 3 && code <= 8) {
        const std::string caption = control.Caption();
        if (caption.empty() || !OpenMissingFile()) return;
        GetNextTag();
        const std::string tip = code == 8 ? std::string() : control.ToolTipText();
        const std::string id = std::to_string(s.nextTagID);
        PrintLine(s.missingFile, id + "~" + std::to_string(code) + "~" + caption + "~" + tip);
        PrintLine(s.missingControlsFile, "Begin " + ControlTypeName(code) + " " + control.Name() + ",Index=" +
                                             IndexText(control) + ",Caption=" + caption + ", Tag=" + Quote(id));
    } else if (code == 9) {
        if (!OpenMissingFile()) return;
        GetNextTag();
        const std::int32_t id = s.nextTagID;
        for (int tab = 0; tab < control.TabCount(); ++tab) {
            const std::int64_t tabID = static_cast<std::int64_t>(id) + tab + 1;
            PrintLine(s.missingFile, std::to_string(tabID) + "~9~" + control.TabCaption(tab) + "~");
        }
        const std::string first = control.TabCount() > 0 ? control.TabCaption(0) : std::string();
        PrintLine(s.missingControlsFile, "Control: " + control.Name() + ", Index=" + IndexText(control) +
                                             ", Caption(0)=" + first + ", Tag=" + Quote(std::to_string(id)));
        for (int n = 0; n < kTabIDs; ++n) GetNextTag();
    }
}

void UniformLook(ICaptionedControl& control, std::int32_t windowBackColour) {
    switch (control.Type()) {
        case ControlType::Label:
            if (FindNoCase(control.Name(), "Lbl_ToolTip") != std::string_view::npos) {
                Quietly([&] { control.SetAppearance(0); });
                Quietly([&] { control.SetBackStyle(1); });
                Quietly([&] { control.SetBorderStyle(1); });
                Quietly([&] { control.SetBackColor(kToolTipBackColour); });
            }
            break;
        case ControlType::CheckBox:
            Quietly([&] { control.SetAppearance(1); });
            Quietly([&] { control.SetBackColor(windowBackColour); });
            break;
        case ControlType::TextBox: Quietly([&] { control.SetAppearance(1); }); break;
        default: break;
    }
}

void TranslateTitle(IControlTree& window) {
    LanguageState& s = State();
    std::int32_t id = 0;
    if (TagID(window.Tag(), id)) {
        if (id == kApplicationTitleID) {
            window.SetCaption(App().Title());
        } else if (FindNextID(id)) {
            window.SetCaption(App().Name() + ": " + GetLanguageText(id));
        }
    } else if (s.developerMode && OpenMissingFile()) {
        const std::string title = window.Caption();
        PrintLine(s.missingFile, "Form Tag missing~" + title + "~" + s.windowName);
        PrintLine(s.missingControlsFile, "Form Tag missing:" + title);
    }
}

}  // namespace

void SetLanguageDevelopmentRun(bool on) { State().developmentRun = on; }

bool LoadLanguageFile() {
    LanguageState& s = State();
    std::string path;
    int file = 0;
    std::size_t used = 0;
    try {
        s.fileOK = 0;
        LanguageTrace(TraceStart, "LoadLanguageFile():LanguageFileOK=" + std::to_string(s.fileOK));
        // The entries of the last load are written over in place: a reload
        // then takes no new memory for their texts.
        s.firstOf.clear();
        s.entries.reserve(2500);

        path = LanguageFileOption();
        s.lastFileTried = path;
        file = FreeFileNumber();
        OpenFileNumber(file, FileToOpen(path), FileNumberMode::Input);

        std::string line;
        FieldArray fields(kFieldRoom);
        std::array<std::string_view, 5> parts;
        int count = 0;
        // Entries are short: a longer line means this is no language file
        // (a file of zeros must fail at once, not fill the memory).
        LineInput(file, line, kMaxLanguageLine);  // the header
        // Lines that are no entry (a line cut before its text, bytes no text
        // has): the texts they should hold will be missing, which is said once.
        std::size_t lineNumber = 1;
        std::size_t damaged = 0;
        std::size_t firstDamaged = 0;
        const auto check = [&](int fields) {
            if (line.empty() || (fields >= 2 && !whole_file::HoldsNoTextByte(line))) return;
            if (damaged++ == 0) firstDamaged = lineNumber;
        };
        while (LineInput(file, line, kMaxLanguageLine)) {
            ++lineNumber;
            if (static_cast<int>(used) >= MaxLanguageEntries) Raise(vberr::Overflow);
            if (used == s.entries.size()) s.entries.emplace_back();
            LanguageEntry& entry = s.entries[used];
            entry.id = 0;
            entry.kind = 0;
            entry.caption.clear();
            entry.help.clear();
            // Lines with a separator are read in place.
            if (SplitPlainLine(line, parts, count)) {
                check(count);
                // The field array grows as ParseLine would have grown it: a
                // later line split at blanks has that room.
                while (fields.size() <= static_cast<std::size_t>(count)) fields.resize(fields.size() + 20);
                if (count >= 1) entry.id = CLng(FieldNumber(parts[0]));
                if (count >= 2) entry.kind = CInt(FieldNumber(parts[1]));
                // A text keeps its blanks: some are joined to what follows
                // them ("... of the season " + a name).
                if (count >= 3) entry.caption.assign(parts[2]);
                if (count >= 4) entry.help.assign(parts[3]);
                s.firstOf.try_emplace(entry.id, used++);
                continue;
            }
            ParseLine(line, fields, count);
            check(count);
            if (count >= 1) entry.id = CLng(Val(fields[1]));
            if (count >= 2) entry.kind = CInt(Val(fields[2]));
            if (count >= 3) entry.caption = TrimQuotes(fields[3]);
            if (count >= 4) entry.help = TrimQuotes(fields[4]);
            s.firstOf.try_emplace(entry.id, used++);
        }
        s.entries.resize(used);
        CloseFileNumber(file);
        s.loaded = true;
        s.fileOK = 1;
        if (damaged > 0) {
            MyMsgBox(FileToOpen(path) + " is damaged: line " + std::to_string(firstDamaged) + " and " +
                         std::to_string(damaged - 1) +
                         " other line(s) are no texts of a language file, so some of the "
                         "program's texts will be missing",
                     vbExclamation);
        }
        LanguageTrace(TraceDetail1, "file'" + path + "' loaded");
        LanguageTrace(TraceExit, "/LoadLanguageFile():LanguageFileOK=" + std::to_string(s.fileOK));
        return true;
    } catch (...) {
        // The entry being read when it failed, and any of the last load's
        // past it, are no entries of this file.
        s.entries.resize(used);
        LanguageErrorReport("LoadLanguageFile:" + path);
        CloseFileNumber(file);
        return false;
    }
}

bool LanguageFileFailed() {
    const LanguageState& s = State();
    return LanguageFileOption() == s.lastFileTried && s.fileOK == 0;
}

bool LoadLanguage() {
    LanguageState& s = State();
    try {
        LanguageTrace(TraceStart, "LoadLanguage():LanguageLoaded=" + TrueFalse(s.loaded));
        bool ok = false;
        if (s.loaded) {
            LanguageTrace(TraceDetail1, "language already loaded:=" + TrueFalse(s.loaded));
            ok = true;
        } else if (LanguageFileFailed()) {
            LanguageTrace(TraceDetail1, "language NBG - do not re-load");
        } else if (LoadLanguageFile()) {
            LoadColumnTypes();
            ok = true;
        }
        LanguageTrace(TraceExit, "/LoadLanguage():LanguageLoaded=" + TrueFalse(s.loaded));
        return ok;
    } catch (...) {
        LanguageErrorReport("LoadLanguage");
        return false;
    }
}

bool GetLanguageTextAndHelp(std::int32_t id, std::string& caption, std::string& help) {
    const LanguageState& s = State();
    bool found = false;
    try {
        LanguageTrace(TraceStart, "GetLanguageTextAndHelp():id=" + std::to_string(id));
        const auto at = s.firstOf.find(id);
        if (at != s.firstOf.end()) {
            const LanguageEntry& entry = s.entries[at->second];
            caption = entry.caption;
            help = entry.help;
            found = true;
        } else {
            caption = "NT" + std::to_string(id);
            help = "NH" + std::to_string(id);
        }
        LanguageTrace(TraceExit,
                      "/GetLanguageTextAndHelp():caption=" + caption + " :help=" + help + ":found=" + TrueFalse(found));
    } catch (...) {
        LanguageErrorReport("GetLanguageTextAndHelp");
    }
    return found;
}

std::string GetLanguageText(std::int32_t id) {
    if (!LoadLanguage()) return BuiltInText(id);
    std::string caption;
    std::string help;
    GetLanguageTextAndHelp(id, caption, help);
    return caption;
}

bool FindNextID(std::int32_t windowID) {
    LanguageState& s = State();
    try {
        s.nextFormID = 9999;
        const auto at = s.firstOf.find(windowID);
        if (at == s.firstOf.end()) {
            MyMsgBox("Cannot find form ID=" + std::to_string(windowID), vbOKOnly);
            return false;
        }
        for (std::size_t i = at->second + 2; i < s.entries.size(); ++i) {
            if (s.entries[i].kind == 2) {
                s.nextFormID = s.entries[i].id;
                s.nextTagID = s.entries[i - 1].id;
                return true;
            }
        }
        if (!s.entries.empty()) s.nextTagID = s.entries.back().id;
        return true;
    } catch (...) {
        LanguageErrorReport("FindNextID");
        return false;
    }
}

bool GetNextTag() {
    LanguageState& s = State();
    if (s.nextTagID < std::numeric_limits<std::int32_t>::max() && s.nextTagID + 1 < s.nextFormID) {
        ++s.nextTagID;
        return true;
    }
    const std::int64_t last = static_cast<std::int64_t>(s.nextFormID) - 1;
    s.nextTagID = static_cast<std::int32_t>(last < std::numeric_limits<std::int32_t>::min() ? s.nextFormID : last);
    MyMsgBox("{GetNextTag():NO space:ID=" + std::to_string(last) + ":NextFormID=" + std::to_string(s.nextFormID));
    return false;
}

bool OpenMissingFile() {
    LanguageState& s = State();
    try {
        if (s.missingFile != 0) return true;
        LanguageTrace(TraceStart, "OpenMissingFile()");
        const std::string folder = App().Path();
        if (!OpenFile(folder + "MISSING.LNG", s.missingFile, OpenAppend) ||
            !OpenFile(folder + "MISSING_FRM.LNG", s.missingControlsFile, OpenAppend)) {
            CloseMissingFiles();
            LanguageTrace(TraceExit, "/OpenMissingFile()");
            return false;
        }
        PrintLine(s.missingControlsFile, "Form: " + s.windowName);
        LanguageTrace(TraceExit, "/OpenMissingFile()");
        return true;
    } catch (...) {
        LanguageErrorReport("OpenMissingFile");
        CloseMissingFiles();
        return false;
    }
}

std::int16_t CaptionControlType(const ICaptionedControl& control) {
    try {
        switch (control.Type()) {
            case ControlType::CommandButton: return 3;
            case ControlType::CheckBox: return 4;
            case ControlType::OptionButton: return 5;
            case ControlType::Frame: return 6;
            case ControlType::Label: return 7;
            case ControlType::MenuItem: return 8;
            case ControlType::TabbedDialog: return 9;
            case ControlType::Form: return 2;
            case ControlType::TextBox: return 11;
            default: return 0;
        }
    } catch (...) {
        LanguageErrorReport("ControlType()");
        return 0;
    }
}

// Class names of the form descriptions the windows are built from, so that
// the lines can be pasted into them.
std::string ControlTypeName(std::int16_t code) {
    switch (code) {
        case 0: return "Type 0";
        case 1: return "Type 1";
        case 2: return "QWidget";
        case 3: return "QPushButton";
        case 4: return "QCheckBox";
        case 5: return "QRadioButton";
        case 6: return "QGroupBox";
        case 7: return "QLabel";
        case 8: return "QAction";
        case 9: return "SSTab";
        case 11: return "TextBox";
        default: return "Else" + std::to_string(code);
    }
}

void LoadCaptions(IControlTree& window) {
    LanguageState& s = State();
    try {
        s.nextTagID = 500;
        s.windowName = window.Name();
        LanguageTrace(TraceStart, "LoadCaptions():Form.Name=" + s.windowName);
        if (LoadLanguage()) {
            s.developerMode = s.developmentRun && LanguageTraceOption() != 0;
            TranslateTitle(window);
            const std::int32_t backColour = window.BackColor();
            for (int i = 0; i < window.ControlCount(); ++i) {
                ICaptionedControl& control = window.Control(i);
                const std::string tag = control.Tag();
                std::int32_t id = 0;
                if (TagID(tag, id)) {
                    TranslateControl(control, id);
                } else if (tag.empty() && s.developerMode) {
                    ReportUntagged(control);
                }
                UniformLook(control, backColour);
            }
        }
        LanguageTrace(TraceExit, "/LoadCaptions()");
    } catch (...) {
        LanguageErrorReport("LoadCaptions");
    }
    CloseMissingFiles();
}

void ReLoadLanguage(const std::vector<IControlTree*>& windows) {
    IMessageUi& ui = Program().Ui();
    const int pointer = ui.MousePointer();
    try {
        State().loaded = false;
        ui.SetMousePointer(vbHourglass);
        for (IControlTree* window : windows) {
            if (window) LoadCaptions(*window);
        }
    } catch (...) {
        LanguageErrorReport("ReLoadLanguage");
    }
    ui.SetMousePointer(pointer);
}

}  // namespace terva
