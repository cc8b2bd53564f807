#pragma once
// Texts the user reads, by language ID, from the language file named by the
// system options (GENERAL/LanguageFile, default "ENG.LNG" in the program
// folder). The file is loaded once into a table; windows and controls carry
// their ID in their Tag and LoadCaptions translates a whole window.
//
// A file that fails to load is reported once and not tried again until the
// option names another file; meanwhile the program's own English texts
// answer for the IDs its messages use, and every other ID gives "".
//
// Language file: the first line is a header; every further line (a blank one
// too) is an entry "ID~kind~caption~help" split by ParseLine. The kind is the
// control-type code; 2 starts a window's block of IDs. A text keeps the
// blanks the file holds (outside double quotes, a quoted one loses them).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace terva {

class ICaptionedControl;
class IControlTree;

struct LanguageEntry {
    std::int32_t id = 0;
    std::int16_t kind = 0;
    std::string caption;
    std::string help;
};

// The module's state, kept with the program-wide objects.
struct LanguageState {
    // Entries in file order.
    std::vector<LanguageEntry> entries;
    // The position of the first entry of each ID.
    std::unordered_map<std::int32_t, std::size_t> firstOf;
    bool loaded = false;
    int fileOK = 0;
    // The language file (as the option names it) of the last load attempt;
    // "" before any.
    std::string lastFileTried;

    // Developer mode: a development run (off in normal use; tests switch it
    // on) with the system option LanguageTrace not 0.
    bool developmentRun = false;
    bool developerMode = false;
    int missingFile = 0;          // MISSING.LNG
    int missingControlsFile = 0;  // MISSING_FRM.LNG
    std::string windowName;
    std::int32_t nextTagID = 0;
    std::int32_t nextFormID = 0;
};

// Entries a file may hold: the count is a 16-bit number.
inline constexpr int MaxLanguageEntries = 32767;

// The caption of the ID, loading the file first when needed: "NT" + ID when
// the table has no such entry; when the file failed to load, the program's
// own text of the ID or "".
std::string GetLanguageText(std::int32_t id);
// Searches the table as loaded (no load): caption and help of the first entry
// with the ID and true; else "NT" + ID, "NH" + ID and false.
bool GetLanguageTextAndHelp(std::int32_t id, std::string& caption, std::string& help);

// Translates a window: its title from its Tag (1000: the application title;
// another ID: the program's short name + ": " + the text), each control's
// caption and tooltip from its Tag (a tab control's tabs from ID + 1 on), and
// the uniform look of tooltip labels, check boxes and text boxes.
void LoadCaptions(IControlTree& window);
// Loads the file again at the next need and translates the windows given
// (those loaded), with the hourglass meanwhile.
void ReLoadLanguage(const std::vector<IControlTree*>& windows);

// The module's own steps.
bool LoadLanguage();
bool LoadLanguageFile();
bool LanguageFileFailed();
bool FindNextID(std::int32_t windowID);
bool GetNextTag();
bool OpenMissingFile();
// The control-type code of the language file (ControlType of the old
// module; the name is taken by the control kinds): 3 command button, 4 check
// box, 5 option button, 6 frame, 7 label, 8 menu item, 9 tab control, 2
// window, 11 text box, else 0.
std::int16_t CaptionControlType(const ICaptionedControl& control);
std::string ControlTypeName(std::int16_t code);

// Switches the development run on or off (developer mode needs it).
void SetLanguageDevelopmentRun(bool on);

}  // namespace terva
