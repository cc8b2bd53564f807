#pragma once
// The report designer's editing half, without Qt: the section and item
// records shown in the designer's controls, the enabling of those controls
// for the chosen section, item, operation code and run, the item list with
// its four commands, and the File menu's New, Open and Save as. It works on
// the window's writer (definition and designer state) through control
// interfaces; the window binds its widgets, tests bind fakes.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/controls/formatted_text_box.h"

namespace terva {

class IListControl;
class IOptionGroup;
class ITextControl;
class ReportWriter;

// A check box: 0 clear, 1 ticked, 2 greyed. Setting a value raises the
// box's change event as a user's click does.
class ICheckControl {
public:
    virtual ~ICheckControl() = default;
    virtual int Value() const = 0;
    virtual void SetValue(int value) = 0;
};

// The designer's section and item controls, named once for the editing half
// and the window: Kinds gives the type that side holds each kind of control
// by (List, Combo, Label, Line, Edit, Picture, Check, and Options for the
// Embedded/Separate buttons).
template <class Kinds>
struct DesignerControlSet {
    typename Kinds::List* Lst_Sections = nullptr;
    typename Kinds::List* Lst_Items = nullptr;
    // Section.
    typename Kinds::Label* Lbl_SectionID = nullptr;
    typename Kinds::Check* Chk_SectionActive = nullptr;
    typename Kinds::Label* Lbl_ActualHeight = nullptr;
    std::array<typename Kinds::Check*, 6> Chk_SectionOption{};  // 1 to 5
    // 0 the section's, 1 the item's.
    std::array<typename Kinds::Combo*, 2> Cmb_CSSClasses{};
    // 0 the section's height, 1 to 5 left, top, right, bottom, width.
    std::array<typename Kinds::Line*, 6> Txt_ItemSize{};
    // "Print column headers on:", shown with the Columns section.
    typename Kinds::Combo* Cmb_ColumnHeadersPosition = nullptr;
    // Item.
    typename Kinds::Label* Lbl_ItemID = nullptr;
    typename Kinds::Combo* Cmb_Opcodes = nullptr;
    typename Kinds::Combo* Cmb_GraphReports = nullptr;
    // 0 link text, 1 comment, 2 title, 3 source.
    std::array<typename Kinds::Edit*, 4> txt_Edit{};
    // 2 the item's font; 0 and 1 are the printer's and the web graphs',
    // settings the window keeps.
    std::array<typename Kinds::Line*, 3> Txt_FontName{};
    std::array<typename Kinds::Line*, 3> txt_FontSize{};
    typename Kinds::Combo* cmb_Alignment = nullptr;
    typename Kinds::Combo* Cmb_Format = nullptr;
    // The item's colour patch, "Pic_Colour" index 1 on screen.
    typename Kinds::Picture* Pic_ItemColour = nullptr;
    std::array<typename Kinds::Check*, 15> Chk_Option{};  // 1 to 14, not 6
    typename Kinds::Combo* Cmb_VerticalAlign = nullptr;
    typename Kinds::Options Opt_GraphicEmbedded{};
    typename Kinds::Check* Chk_ItemActive = nullptr;
};

struct DesignerInterfaces {
    using List = IListControl;
    using Combo = IListControl;
    using Label = ITextControl;
    using Line = ITextControl;
    using Edit = ITextControl;
    using Picture = ITextControl;
    using Check = ICheckControl;
    using Options = IOptionGroup*;
};

// What the editing half works on. Every pointer must be bound before the
// editing procedures run, but for the fonts 0 and 1.
using DesignerControls = DesignerControlSet<DesignerInterfaces>;

// ---------------------------------------------------------------- enabling

// What the enabling rules read.
struct EnableInputs {
    int section = -1;         // S
    bool itemChosen = false;  // an entry of the item list is chosen
    int run = 0;              // R: 0 none, 1 print, 2 preview, 3 web, 4 text file
    int code = -1;            // C: the code chosen on screen
    bool storedGraphic = false;
    bool storedLine = false;
    bool storedText = false;
    int graphic = 0;  // G: 0 embedded, 1 separate
    int itemIndex = -1;
    int itemCount = 0;
    int sectionIndex = -1;
    int sectionCount = 0;
    int pageHeaderTick = 0;  // Chk_SectionOption(4)
    int pageFooterTick = 0;  // Chk_SectionOption(5)
    int webPagesTick = 0;    // chk_Web(1)
    bool webBuilt = false;
    bool dirty = false;  // the definition holds unsaved changes
    // Captions of the run buttons (language texts) and the "check" tooltips.
    std::string stopCaption;
    std::string buildWebCaption;
    std::string previewCaption;
    std::string printCaption;
    std::array<std::string, 13> checkFiles;

    bool Editable() const { return itemChosen && run == 0; }  // E
};

// What a rule sets on one control.
enum class ControlEffect { Enabled, Visible, EnabledVisible, Caption, ToolTip };

// One control's state after the rules: unset fields are left alone.
struct ControlState {
    std::string name;
    int index = -1;
    std::optional<bool> enabled;
    std::optional<bool> visible;
    std::optional<std::string> caption;
    std::optional<std::string> toolTip;
};

// One rule of the table, applied in step order; a later rule on the same
// control decides.
struct EnableRule {
    int step;
    const char* control;
    int index;
    ControlEffect effect;
    bool (*when)(const EnableInputs&);
    std::string (*text)(const EnableInputs&);
};

const std::vector<EnableRule>& EnableRules();
// The states the rules give, one entry per control in the order first set.
std::vector<ControlState> ApplyEnableRules(const EnableInputs& in);
// The state of one control in a result; null when no rule set it.
const ControlState* FindState(const std::vector<ControlState>& states, std::string_view name, int index = -1);

// The item commands of Cmd_EditCommand.
namespace edit_command {
enum : int { Del = 0, New = 1, Up = 2, Down = 3 };
}

// ---------------------------------------------------------------- editing

class DesignerEditing {
public:
    explicit DesignerEditing(ReportWriter& writer);
    DesignerEditing(const DesignerEditing&) = delete;
    DesignerEditing& operator=(const DesignerEditing&) = delete;

    // Binds the controls and the value boxes of the sizes (unit "PAPER").
    void Bind(const DesignerControls& controls);
    bool Bound() const { return bound_; }
    DesignerControls& Controls() { return c_; }

    // What the window does for the editing; each may be empty.
    std::function<void()> dirtyChanged;  // File > Save and the marker follow Dirty
    std::function<void(const std::vector<ControlState>&)> applyStates;
    std::function<EnableInputs()> runInputs;  // R, WebBuilt, chk_Web(1), captions
    // The report-name list refilled and chosen, the caption and recent
    // files shown.
    std::function<void(const std::string& caption)> showDefinitionFile;
    std::function<void(const std::string& file)> addRecentFile;

    // Sets SettingUp for its lifetime and puts back what was there.
    class SettingUpGuard {
    public:
        explicit SettingUpGuard(DesignerEditing& editing);
        ~SettingUpGuard();
        SettingUpGuard(const SettingUpGuard&) = delete;
        SettingUpGuard& operator=(const SettingUpGuard&) = delete;

    private:
        DesignerEditing& editing_;
        bool was_;
    };

    // --- State
    bool SettingUp() const;
    bool Dirty() const;
    void SetDirty();
    void ClearDirty();

    // --- Records
    void LoadSectionRecord();
    void SaveSectionRecord();
    void LoadItemRecord();
    void SaveItemRecord();
    void ClearItemrecord();

    // --- Section settings
    // "Print column headers on:" filled with its five entries, the
    // definition's chosen; shown again for a definition loaded; a choice
    // stored in the definition.
    void LoadColumnHeadersPositions();
    void ShowColumnHeadersPosition();
    void ColumnHeadersPositionClick();
    // The section's and the item's class lists offer the classes of the
    // style sheet, resolved against the program folder.
    void LoadCSSCombos();

    // --- Enabling
    EnableInputs Inputs() const;
    // Runs the rules, ticks the coupled section options and hands the
    // states to the window; nothing while SettingUp.
    std::vector<ControlState> EnableControls();

    // --- Lists and item commands
    void LoadSectionsListBox();
    void LoadItemsListBox();
    void UpdateFirstItemOfSection();
    void EditCommand(int index);
    // A click in the section list and in the item list.
    void SectionsClick();
    void ItemsClick();
    // The handlers of the item's and section's controls: a change marks
    // the definition dirty; the type, section options and Embedded/Separate
    // enable the controls again.
    void ControlChanged();
    // Typing into a size box: its value is read from the text when next
    // asked for. Box 0 is the section's height, 1 to 5 the item's box.
    void SizeTyped(int box);
    CFTextBox& SizeBox(int box) { return sizes_.at(static_cast<std::size_t>(box)); }
    void OpcodeChanged();
    void SectionOptionClick();
    // The chosen item's list entry follows its title, or with no title its
    // source, or with neither its type, as the list shows it once saved.
    void ItemTitleChanged();

    // --- Definition file commands
    bool NewReportDefinition();
    void OpenReportDefinition();
    void SaveReportDefinitionAs();
    void ShowDefinitionFile();
    void ShowLoadedDefinition();
    // Chooses a report file; false when cancelled. Without it the program's
    // chooser asks.
    std::function<bool(std::int16_t mode, std::string& file)> chooseReportFile;
    // Loads a file as the File menu's recent entries and Open do.
    std::function<bool(const std::string& file)> loadRPTFile;
    // Saves or drops unsaved changes as the user says; false to stop.
    std::function<bool()> saveFileIfDirty;

private:
    void DeleteItem();
    void AddItem();
    void MoveItem(int direction);
    // The chosen section's record and items, its first item chosen.
    void ShowSection();
    // The report file chooser in its mode; false when cancelled.
    bool BrowseDefinition(std::int16_t mode, std::string& file);
    // A name for New or Save as; replacing another definition asks first.
    bool ChooseFile(std::string& file);
    bool Running() const;
    void Report(std::string_view procedure);

    ReportWriter& writer_;
    DesignerControls c_;
    bool bound_ = false;
    // 0 the section height, 1 to 5 the item's box, 6 the actual height.
    std::array<CFTextBox, 7> sizes_;
};

// The number a font size text begins with; 0 when it begins with none.
float LeadingNumber(std::string_view text);

}  // namespace terva
