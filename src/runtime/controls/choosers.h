#pragma once
// The program-wide choosers: a file, several files, a folder, a colour or a
// font, picked through the common-dialog window, often straight into a
// control of the calling window; and a text file opened in the user's text
// editor. The choosers answer true only when the user confirmed a choice; a
// cancel leaves the caller's values and controls as they were.
//
// Modes: 0 locate an existing file (open dialog), 1 name a new file and 2
// name a file to append to (save dialog). File types are entries separated
// by ";": an entry without "." is an extension ("MDB"), one with "." a whole
// pattern ("All*.MDB").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class ITextControl;

enum BrowseMode : std::int16_t { BrowseLocate = 0, BrowseNew = 1, BrowseAppend = 2 };

// The dialog title: "Locate ", "New " or "Append to " + kind + " file"; ""
// for another mode.
std::string BrowseTitle(std::int16_t ai_Mode, std::string_view as_Kind);
// The filter in the dialog's form (descriptions and patterns separated by
// "|"): the label's pair of all patterns, each entry's own pair when there
// are two or more, and "All files (*.*)".
std::string BrowseFilter(std::string_view as_Label, std::string_view as_FileTypes);

// The plain file chooser, started in the process's current folder.
bool BrowseFile(std::int16_t ai_Mode, std::string& as_FileName, std::string_view as_Kind,
                std::string_view as_FileTypes);
// The chooser started in a base folder; the name goes in and comes back
// relative to it (a file outside it as its full path).
bool BrowseRelativeFile(std::int16_t ai_Mode, std::string& as_FileName, std::string_view as_Kind,
                        std::string_view as_FileTypes, std::string_view as_BaseFolder);
bool BrowseSharedFile(std::int16_t ai_Mode, std::string& as_FileName, std::string_view as_Kind,
                      std::string_view as_FileTypes);
// Kind: the file types + " report definition"; base: the reports folder.
bool BrowseReportFile(std::int16_t ai_Mode, std::string& as_FileName, std::string_view as_FileTypes);
// Database files ("MDB") on the control's text; the full path goes back.
// Failures reach the caller.
bool BrowseMDBFileIntoControl(std::int16_t ai_Mode, ITextControl& a_Control, std::string_view as_Kind);
// File types and kind from the control's tag ("MDB~Season data file"); the
// choice goes back relative to the program folder.
bool BrowseFileIntoControl(std::int16_t ai_Mode, ITextControl& a_Control);
// Several files; the list gets their full paths.
bool BrowseFiles(std::vector<std::string>& a_Files, std::string_view as_Kind, std::string_view as_FileTypes);

// A colour for a text box (its text is the colour number), a label or a
// picture box (their back colour). Failures reach the caller.
bool ChooseColourIntoControl(ITextControl& a_Control);
// A font for a pair of text boxes (name, size). Failures reach the caller.
void ChooseFontIntoControl(ITextControl& a_FontName, ITextControl& a_FontSize, std::int16_t ai_Flags,
                           std::int16_t ai_MinSize, std::int16_t ai_MaxSize);
// The folder browser, titled "Choose " + kind + " folder", starting on the
// folder (an empty one: the current folder) resolved against the program
// folder.
bool ChooseFolder(std::intptr_t al_Owner, std::string& as_Folder, std::string_view as_Kind);
// The folder the browser selected when it last opened.
std::string FolderBrowserStart();

// The text editor of the system options as a program and its arguments:
// split at blanks, a double-quoted part counting as one ("\"/opt/my
// editor/ed\" -n" gives two).
std::vector<std::string> SplitCommandLine(std::string_view as_CommandLine);
// The desktop's text editor: $VISUAL, else $EDITOR, else the desktop's
// opener (xdg-open).
std::vector<std::string> DesktopTextEditor();
// Opens the file (resolved against the program folder) in the text editor
// and waits until the editor has been closed. The editor gets the file as
// one argument (none for an empty name); no command shell is involved. The
// option's default "NOTEPAD" stands for the desktop's editor; when that is
// the opener, an empty name lets the user choose the file first.
void ShellEdit(std::string_view as_FileName);

// Picks a season file in the shared folder and puts its name into a formula
// combo: as the text when that is empty, else at the caret.
void BrowseForFormulaTerms(std::string_view as_Extensions, ITextControl& a_Combo);

}  // namespace terva
