// The designer's records, enabling rules, item list and file commands.
#include "reports/designer/designer_editing.h"

#include <algorithm>
#include <utility>

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/typed_number.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_number.h"
#include "reports/page_writer.h"
#include "reports/report_writer.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/units/colours.h"

namespace terva {

namespace {

// An item with this code keeps its source in Cmb_GraphReports. Loading, saving, the list text and
// the source rules below test for it, and other codes use txt_Edit[3] where they have a source to
// show.
constexpr int kGraphReportCode = 45;
// The code AddItem gives a new item. It is in IsTextCode, IsAlignable and IsFormulaCode alike, so
// a new item starts with the text, alignment and formula controls within reach.
constexpr int kTextItemCode = 22;
constexpr std::int32_t kWhite = 0xFFFFFF;
// Each number is both the option's number and the index of its box in Chk_Option, so a number
// added here needs a box at that index. Number 6 is left out: loading, saving and clearing do not
// touch that box.
constexpr std::array<int, 13> kItemOptionBoxes{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr std::array<int, 5> kSectionOptionBoxes{1, 2, 3, 4, 5};
// The place of the item's font in both Txt_FontName and txt_FontSize.
constexpr std::size_t kItemFont = 2;

// The item's box and width by the size box that shows each.
struct ItemBox {
    // An index into both sizes_ and Txt_ItemSize. Box 0 is left out of the table because it holds
    // the section's height.
    std::size_t box;
    float ReportItem::*field;
};
// Loading, saving and clearing an item all walk this table, so a row added here reaches the three
// of them at once.
constexpr ItemBox kItemBoxes[] = {
    {1, &ReportItem::X1}, {2, &ReportItem::Y1}, {3, &ReportItem::X2}, {4, &ReportItem::Y2}, {5, &ReportItem::Width},
};

// "Print column headers on:" by its item data.
constexpr const char* kColumnHeadersPositions[] = {"None", "Top of each page", "First page only", "Group1 header",
                                                   "Group2 header"};

bool IsTextCode(int c) { return c >= 20 && c <= 22; }
// Overlaps IsFormulaCode without matching it: 41 and 45 can be aligned but take no formula, while
// 25, 28, 42 and 43 take a formula but cannot be aligned. A new code has to be weighed for each
// list.
bool IsAlignable(int c) {
    switch (c) {
        case 20:
        case 21:
        case 22:
        case 36:
        case 41:
        case 45:
        case 52: return true;
        default: return false;
    }
}
// Decides which source controls show: the field list, the formula text box and the second source
// label follow it.
bool IsFormulaCode(int c) {
    switch (c) {
        case 20:
        case 21:
        case 22:
        case 25:
        case 28:
        case 36:
        case 42:
        case 43:
        case 52: return true;
        default: return false;
    }
}

int ChosenData(IListControl& list) { return static_cast<int>(Get_Value(list)); }

// A text of many lines on one line, each line break a "|", as a title saved
// with breaks reads back.
std::string OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t n = 0; n < text.size(); ++n) {
        // In a CR LF pair the CR is skipped and the LF gives the bar, so "A\r\nB" becomes "A|B",
        // while two line feeds in a row give "A||B".
        if (text[n] == '\r' && n + 1 < text.size() && text[n + 1] == '\n') ++n;
        line += text[n] == '\r' || text[n] == '\n' ? '|' : text[n];
    }
    return line;
}

// Option letters in their check boxes, ticked when the option is not 0, and
// back.
template <std::size_t N, std::size_t M>
void ShowOptions(const std::string& options, const std::array<ICheckControl*, N>& boxes,
                 const std::array<int, M>& numbers) {
    // Any option other than 0 is shown as a plain tick, so an option of 3 sets its box to 1, and a
    // later StoreOptions hands back 1, not 3. Options that hold a choice must therefore stay out
    // of the number lists.
    for (int n : numbers) boxes[static_cast<std::size_t>(n)]->SetValue(GetItemOption(options, n) != 0 ? 1 : 0);
}
template <std::size_t N, std::size_t M>
void StoreOptions(std::string& options, const std::array<ICheckControl*, N>& boxes, const std::array<int, M>& numbers) {
    // The box's value is passed on as it is, including the 2 that ClearItemrecord sets.
    // SaveItemRecord keeps that from happening by returning first when no item is current.
    for (int n : numbers) SetItemOption(options, n, boxes[static_cast<std::size_t>(n)]->Value());
}

void ChooseData(IListControl& list, int data) { SetValue(list, Variant(data)); }

// A box's number in cm: 0 when empty or not a number.
float BoxNumber(CFTextBox& box) {
    const Variant value = box.Value();
    if (value.IsNull()) return 0.0F;
    return static_cast<float>(NumberOrZero(value));
}

std::string English(int id, const char* english) {
    // Language texts that the file lacks read "NT" + id.
    const std::string text = GetLanguageText(id);
    // With position 0, rfind looks only at the start: "NT108" gives the English words, while a
    // text with NT further in is kept.
    return text.empty() || text.rfind("NT", 0) == 0 ? std::string(english) : text;
}

using In = EnableInputs;
using E = ControlEffect;
// For rules that only switch something on or off. ApplyEnableRules calls the text function for the
// Caption and ToolTip effects alone.
constexpr auto kNoText = nullptr;

// Used mostly by caption and tooltip rules, where the choice lies in the text function and not in
// a yes or no.
bool Always(const In&) { return true; }
// Run 0 means nothing is running. The rules below use 1 for printing, 2 for the preview, 3 for the
// web build and 4 for output to file; a run's own button stays on during it and reads as its stop
// button.
bool Idle(const In& in) { return in.run == 0; }

}  // namespace

float LeadingNumber(std::string_view text) {
    // Read as typed: the box shows a size with the user's decimal mark, and
    // "10,5" read as 10 lost its half at every edit of the item.
    return static_cast<float>(LeadingTypedNumberOrZero(text));
}

// ---------------------------------------------------------------- enabling

const std::vector<EnableRule>& EnableRules() {
    // Each row gives a rule number, a control, its index or -1 when it has none, an effect, a
    // condition and a text. The order counts: when two rows set the same effect on the same
    // control, the later one wins. Rule 4 turns section options 4 and 5 off and rule 5 then sets
    // them by section, so swapping the two would leave both boxes off for good.
    static const std::vector<EnableRule> rules{
        // Section controls.
        {1, "Cmb_ColumnHeadersPosition", -1, E::EnabledVisible, [](const In& in) { return in.section == 7; }, kNoText},
        {1, "Lbl_ColumnHeaders", -1, E::Visible, [](const In& in) { return in.section == 7; }, kNoText},
        {2, "Chk_SectionOption", 1, E::Enabled,
         [](const In& in) { return in.section != 1 && in.section != 2 && in.section != 11; }, kNoText},
        {3, "Chk_SectionOption", 3, E::Enabled,
         [](const In& in) { return in.section != 1 && in.section != 10 && in.section != 11; }, kNoText},
        {4, "Chk_SectionOption", 4, E::Enabled, [](const In&) { return false; }, kNoText},
        {4, "Chk_SectionOption", 5, E::Enabled, [](const In&) { return false; }, kNoText},
        {5, "Chk_SectionOption", 4, E::Enabled, [](const In& in) { return in.section == 2 || in.section == 10; },
         kNoText},
        {5, "Chk_SectionOption", 5, E::Enabled, [](const In& in) { return in.section == 2 || in.section == 10; },
         kNoText},
        // Item controls.
        {6, "Frame_Graphic", -1, E::Enabled, [](const In& in) { return in.Editable() && in.storedGraphic; }, kNoText},
        {7, "txt_Edit", 0, E::Enabled,
         [](const In& in) { return in.Editable() && (in.graphic == 1 || in.code == 42 || in.code == 43); }, kNoText},
        {8, "Pic_Colour", 1, E::Visible, [](const In& in) { return in.section != 7; }, kNoText},
        {9, "Cmd_GetColour", 1, E::Enabled, [](const In& in) { return in.Editable(); }, kNoText},
        {10, "Txt_ItemSize", 1, E::Enabled,
         [](const In& in) { return in.Editable() && (in.section != 7 || in.storedGraphic); }, kNoText},
        {10, "Txt_ItemSize", 3, E::Enabled,
         [](const In& in) { return in.Editable() && (in.section != 7 || in.storedGraphic); }, kNoText},
        {10, "Txt_ItemSize", 2, E::Enabled,
         [](const In& in) { return in.Editable() && (in.section != 7 || in.storedGraphic); }, kNoText},
        {10, "Txt_ItemSize", 4, E::Enabled,
         [](const In& in) { return in.Editable() && (in.section != 7 || in.storedGraphic); }, kNoText},
        {11, "Txt_ItemSize", 5, E::Enabled,
         [](const In& in) { return in.Editable() && (in.section == 7 || in.storedGraphic); }, kNoText},
        {12, "Chk_Option", 3, E::Enabled, [](const In& in) { return in.Editable() && IsTextCode(in.code); }, kNoText},
        {13, "cmb_Alignment", -1, E::Enabled, [](const In& in) { return in.Editable() && IsAlignable(in.code); },
         kNoText},
        {14, "Cmb_VerticalAlign", -1, E::Enabled, [](const In& in) { return in.Editable(); }, kNoText},
        {15, "Chk_Option", 2, E::Enabled,
         [](const In& in) { return in.Editable() && IsAlignable(in.code) && (in.section == 5 || in.section == 7); },
         kNoText},
        {16, "Txt_FontName", 2, E::Enabled,
         [](const In& in) {
             // The code is the one on screen, while storedText describes the item as last saved,
             // so after a new code is chosen the two can disagree until the item is stored. Keep
             // this condition the same as that of cmd_GetFont below, which fills the same field.
             return in.Editable() && ((IsAlignable(in.code) && (in.section == 5 || in.section == 7)) ||
                                      (in.storedText && in.section != 7));
         },
         kNoText},
        {16, "cmd_GetFont", 2, E::Enabled,
         [](const In& in) {
             // The button follows the font name box: it must not offer a font for a field that is
             // off.
             return in.Editable() && ((IsAlignable(in.code) && (in.section == 5 || in.section == 7)) ||
                                      (in.storedText && in.section != 7));
         },
         kNoText},
        {17, "txt_FontSize", 2, E::Enabled,
         [](const In& in) { return in.Editable() && (in.storedLine || in.storedText); }, kNoText},
        {18, "Cmb_Format", -1, E::Enabled, [](const In& in) { return in.Editable() && in.code == 22; }, kNoText},
        {19, "Chk_Option", 1, E::Enabled, [](const In& in) { return in.Editable() && in.code == 22; }, kNoText},
        {19, "Chk_Option", 4, E::Enabled, [](const In& in) { return in.Editable() && in.code == 22; }, kNoText},
        {20, "Chk_Option", 14, E::Enabled, Always, kNoText},
        {20, "chk_Web", 10, E::Enabled, Always, kNoText},
        {20, "chk_Web", 11, E::Enabled, Always, kNoText},
        {21, "chk_Web", 2, E::Enabled, [](const In& in) { return in.webPagesTick == 1; }, kNoText},
        {21, "chk_Web", 3, E::Enabled, [](const In& in) { return in.webPagesTick == 1; }, kNoText},
        {22, "Lbl_Font", -1, E::Caption, Always,
         [](const In& in) { return std::string(in.storedLine ? "Size:" : "Font:"); }},
        // Source controls: hidden, then shown by the code on screen.
        {23, "Lbl_Source", 0, E::Caption, Always,
         [](const In& in) {
             // The caption names the field that the rules after it make visible for the same code.
             // A code that fits none of these cases hides the field list, the text box and the
             // report list, and the label falls back to "Source:".
             if (IsFormulaCode(in.code)) return std::string("Formula:");
             if (in.code == 24) return std::string("File:");
             if (in.code == kGraphReportCode) return std::string("Report:");
             return std::string("Source:");
         }},
        {23, "Cmb_AvailableFields", -1, E::Visible, [](const In& in) { return IsFormulaCode(in.code); }, kNoText},
        {23, "txt_Edit", 3, E::Visible, [](const In& in) { return IsFormulaCode(in.code) || in.code == 24; }, kNoText},
        {23, "Cmb_GraphReports", -1, E::Visible, [](const In& in) { return in.code == kGraphReportCode; }, kNoText},
        {23, "Lbl_Source", 1, E::Visible, [](const In& in) { return IsFormulaCode(in.code); }, kNoText},
        // Item list commands.
        {24, "Cmd_EditCommand", 0, E::Enabled, [](const In& in) { return in.Editable(); }, kNoText},
        // A run walks the items and their sections: nothing may add, move
        // or reload them under it.
        {24, "Cmd_EditCommand", 1, E::Enabled, Idle, kNoText},
        {24, "Lst_Sections", -1, E::Enabled, Idle, kNoText},
        {24, "Lst_Items", -1, E::Enabled, Idle, kNoText},
        {25, "Cmd_EditCommand", 2, E::Enabled,
         [](const In& in) { return in.Editable() && !(in.itemIndex == 0 && in.sectionIndex == 0); }, kNoText},
        {26, "Cmd_EditCommand", 3, E::Enabled,
         [](const In& in) {
             // Only the last item of the last section has nowhere to go. With 3 items and 2
             // sections, item index 2 in section index 0 keeps the button on, because MoveItem
             // then carries the item into the next section. Rule 25 mirrors this for the first
             // item of the first section.
             return in.Editable() && !(in.itemIndex == in.itemCount - 1 && in.sectionIndex == in.sectionCount - 1);
         },
         kNoText},
        // Run controls.
        {27, "Cmd_Close", -1, E::Enabled, Idle, kNoText},
        {28, "cmd_docmd", 7, E::Enabled, Idle, kNoText},
        {28, "cmd_docmd", 8, E::Enabled, Idle, kNoText},
        {29, "Cmd_Edit", 0, E::Enabled, Idle, kNoText},
        {29, "Cmd_Edit", 1, E::Enabled, Idle, kNoText},
        {29, "Cmd_Edit", 2, E::Enabled, Idle, kNoText},
        {30, "Cmd_GetFile", 2, E::Enabled, Idle, kNoText},
        {30, "cmd_GetCSSFile", -1, E::Enabled, Idle, kNoText},
        {31, "Cmd_BuildWeb", -1, E::Caption, Always,
         [](const In& in) { return in.run == 3 ? in.stopCaption : in.buildWebCaption; }},
        {31, "Cmd_BuildWeb", -1, E::Enabled, [](const In& in) { return in.run == 0 || in.run == 3; }, kNoText},
        {32, "cmd_docmd", 6, E::Enabled, Idle, kNoText},
        {33, "cmd_Print", -1, E::Caption, Always,
         [](const In& in) { return in.run == 1 ? in.stopCaption : in.printCaption; }},
        {33, "cmd_Print", -1, E::Enabled, [](const In& in) { return in.run == 0 || in.run == 1; }, kNoText},
        // Each stays on during its own run, which it stops as its button does.
        {34, "mnu_Export", 0, E::Enabled, [](const In& in) { return in.run == 0 || in.run == 4; }, kNoText},
        {34, "mnu_Export", 1, E::Enabled, [](const In& in) { return in.run == 0 || in.run == 3; }, kNoText},
        {35, "mnu_File", 0, E::Enabled, Idle, kNoText},
        {35, "mnu_File", 1, E::Enabled, Idle, kNoText},
        // Save only while there is something to save, as the marker shows:
        // idle alone left it on after the save had cleared the changes.
        {35, "mnu_File", 2, E::Enabled, [](const In& in) { return Idle(in) && in.dirty; }, kNoText},
        {35, "mnu_File", 3, E::Enabled, Idle, kNoText},
        {35, "mnu_File", 5, E::Enabled, Idle, kNoText},
        {35, "mnu_File", 6, E::Enabled, Idle, kNoText},
        {35, "mnu_File", 8, E::Enabled, Idle, kNoText},
        {36, "cmd_DoOutputToFile", -1, E::Caption, Always,
         [](const In& in) { return in.run == 4 ? in.stopCaption : std::string("&Output To File"); }},
        {36, "cmd_DoOutputToFile", -1, E::Enabled, [](const In& in) { return in.run == 0 || in.run == 4; }, kNoText},
        {37, "cmd_Preview", -1, E::Caption, Always,
         [](const In& in) { return in.run == 2 ? in.stopCaption : in.previewCaption; }},
        {37, "cmd_Preview", -1, E::Enabled, [](const In& in) { return in.run == 0 || in.run == 2; }, kNoText},
        {38, "Cmd_CheckOutput", 1, E::EnabledVisible, [](const In& in) { return in.webBuilt; }, kNoText},
        {38, "Cmd_CheckOutput", 1, E::ToolTip, Always, [](const In& in) { return "file " + in.checkFiles[1]; }},
        {38, "Cmd_CheckOutput", 5, E::EnabledVisible, [](const In& in) { return in.webBuilt; }, kNoText},
        {38, "Cmd_CheckOutput", 5, E::ToolTip, Always, [](const In& in) { return "file " + in.checkFiles[5]; }},
        {38, "Cmd_CheckOutput", 12, E::EnabledVisible, [](const In& in) { return in.webBuilt; }, kNoText},
        {38, "Cmd_CheckOutput", 12, E::ToolTip, Always, [](const In& in) { return "file " + in.checkFiles[12]; }},
    };
    return rules;
}

const ControlState* FindState(const std::vector<ControlState>& states, std::string_view name, int index) {
    // The pointer returned leads into the vector itself, so it holds only until the vector next
    // grows. A null result means no entry has that name and index.
    for (const ControlState& s : states) {
        if (s.name == name && s.index == index) return &s;
    }
    return nullptr;
}

std::vector<ControlState> ApplyEnableRules(const EnableInputs& in) {
    // Holds one entry for each control and index, in the order the rules first name them. An
    // effect that no rule sets keeps its initial value in the entry.
    std::vector<ControlState> states;
    for (const EnableRule& rule : EnableRules()) {
        // Casting the const away is allowed here because the entry belongs to the local vector,
        // which is not const.
        ControlState* state = const_cast<ControlState*>(FindState(states, rule.control, rule.index));
        if (!state) {
            states.push_back(ControlState{rule.control, rule.index, {}, {}, {}, {}});
            // Taken afresh after the push, since growth may have moved the entries.
            state = &states.back();
        }
        const bool on = rule.when(in);
        switch (rule.effect) {
            case E::Enabled: state->enabled = on; break;
            // A plain overwrite, which is what lets a later rule replace an earlier one. In
            // section 2, option 4 is first set to off by rule 4 and then to on by rule 5; in
            // section 5 both rules give off.
            case E::Visible: state->visible = on; break;
            case E::EnabledVisible:
                state->enabled = on;
                state->visible = on;
                break;
            case E::Caption:
                // When the condition is false the caption is left as an earlier rule set it, and
                // not emptied.
                if (on) state->caption = rule.text(in);
                break;
            case E::ToolTip:
                if (on) state->toolTip = rule.text(in);
                break;
        }
    }
    return states;
}

// ---------------------------------------------------------------- state

DesignerEditing::DesignerEditing(ReportWriter& writer) : writer_(writer) {}

// Marks a stretch in which the code itself fills the controls, so that their change handlers do
// nothing. The earlier value is remembered because guards nest: SectionsClick holds one while
// LoadSectionRecord opens another, and the inner one must hand back true, not false.
DesignerEditing::SettingUpGuard::SettingUpGuard(DesignerEditing& editing)
    : editing_(editing), was_(editing.writer_.Designer().SettingUp) {
    editing_.writer_.Designer().SettingUp = true;
}

// Runs on an exception too, so a load that fails halfway does not leave the handlers switched off.
DesignerEditing::SettingUpGuard::~SettingUpGuard() { editing_.writer_.Designer().SettingUp = was_; }

void DesignerEditing::Bind(const DesignerControls& controls) {
    c_ = controls;
    // Boxes 0 to 5 wrap the size boxes under the same index, and number 6 wraps the label with the
    // section's actual height. All of them work in the "PAPER" unit.
    for (std::size_t n = 0; n < 6; ++n) sizes_[n].Create(*c_.Txt_ItemSize[n], Variant("PAPER"), true);
    sizes_[6].Create(*c_.Lbl_ActualHeight, Variant("PAPER"), true);
    // Set last: if a Create above throws, the methods that test this flag go on doing nothing
    // instead of using half-made boxes.
    bound_ = true;
}

bool DesignerEditing::SettingUp() const { return writer_.Designer().SettingUp; }
bool DesignerEditing::Dirty() const { return writer_.Designer().Dirty; }

void DesignerEditing::SetDirty() {
    // Filling the controls is not an edit, and a definition that is already changed needs no
    // second notice, so dirtyChanged is called here only on the step from unchanged to changed.
    if (SettingUp() || Dirty()) return;
    writer_.SetDirty();
    if (dirtyChanged) dirtyChanged();
}

void DesignerEditing::ClearDirty() {
    // Unlike SetDirty this works while SettingUp is on, and ShowLoadedDefinition depends on that,
    // as it calls this under its own guard.
    writer_.ClearDirty();
    if (dirtyChanged) dirtyChanged();
}

void DesignerEditing::Report(std::string_view procedure) { writer_.FormErrorReport(procedure); }

// ---------------------------------------------------------------- records

void DesignerEditing::LoadSectionRecord() {
    if (!bound_) return;
    try {
        writer_.ConfigureObjects();
        SettingUpGuard guard(*this);
        const int current = writer_.Designer().CurrentSection;
        // A negative section number means none is chosen, and the controls then keep what they
        // show.
        if (current < 0) return;
        const ReportSection& s = writer_.Definition().Section(current);
        c_.Lbl_SectionID->SetText(s.SectionID);
        c_.Chk_SectionActive->SetValue(s.Active ? 1 : 0);
        sizes_[0].SetValue(Variant(static_cast<double>(s.Height)));
        // For display only: SaveSectionRecord does not read box 6 back.
        sizes_[6].SetValue(Variant(static_cast<double>(s.ActualHeight)));
        c_.Cmb_CSSClasses[0]->SetText(s.CSSClass);
        ShowOptions(s.Options, c_.Chk_SectionOption, kSectionOptionBoxes);
    } catch (...) {
        Report("LoadSectionRecord");
    }
}

void DesignerEditing::SaveSectionRecord() {
    try {
        // The controls are stored into whatever CurrentSection names, so this must run before that
        // number changes. Called after it, the old section's values would land in the new section.
        const int current = writer_.Designer().CurrentSection;
        if (current < 0 || !bound_) return;
        ReportSection& s = writer_.Definition().Section(current);
        s.Active = c_.Chk_SectionActive->Value() != 0;
        s.Height = BoxNumber(sizes_[0]);
        // An emptied class keeps the section's class: every section needs one
        // for its web pages.
        const std::string css = c_.Cmb_CSSClasses[0]->Text();
        if (!css.empty()) s.CSSClass = css;
        StoreOptions(s.Options, c_.Chk_SectionOption, kSectionOptionBoxes);
    } catch (...) {
        Report("SaveSectionRecord");
    }
}

void DesignerEditing::LoadItemRecord() {
    if (!bound_) return;
    DesignerState& state = writer_.Designer();
    try {
        SettingUpGuard guard(*this);
        // The list holds only the current section's items, so the item number is the list index
        // plus the number of the section's first item: index 2 in a section that starts at item 4
        // is item 6. FirstItemOfSection must be up to date before this runs.
        state.CurrentItem = c_.Lst_Items->ListIndex() + state.FirstItemOfSection;
        c_.Lbl_ItemID->SetText(std::to_string(state.CurrentItem));
        // Items are numbered from 1 to ItemCount. Outside that range only the number label has
        // changed, and the other controls stay as they were.
        if (state.CurrentItem < 1 || state.CurrentItem > writer_.Definition().ItemCount) return;
        const ReportItem& it = writer_.Definition().Item(state.CurrentItem);
        ChooseData(*c_.Cmb_Opcodes, it.OpCode);
        // Only the field that SaveItemRecord reads for this code is filled; the other one keeps
        // its earlier content.
        if (it.OpCode == kGraphReportCode) {
            Set_TextValue(*c_.Cmb_GraphReports, it.Source);
        } else {
            c_.txt_Edit[3]->SetText(it.Source);
        }
        for (const ItemBox& b : kItemBoxes) sizes_[b.box].SetValue(Variant(static_cast<double>(it.*b.field)));
        c_.Txt_FontName[kItemFont]->SetText(it.Font);
        c_.txt_FontSize[kItemFont]->SetText(NumberText(static_cast<double>(it.Size)));
        ChooseData(*c_.cmb_Alignment, it.Align);
        c_.Cmb_Format->SetText(it.Format);
        c_.txt_Edit[2]->SetText(it.Title);
        c_.Pic_ItemColour->SetBackColor(it.Colour);
        c_.Pic_ItemColour->SetToolTipText(ColourDescription(it.Colour));
        c_.txt_Edit[0]->SetText(it.LinkText);
        c_.Cmb_CSSClasses[1]->SetText(it.CSSClass);
        c_.txt_Edit[1]->SetText(it.Comment);
        ShowOptions(it.Options, c_.Chk_Option, kItemOptionBoxes);
        // This option and the vertical alignment hold one of several values, not a tick, so they
        // have controls of their own and bypass ShowOptions.
        Set_Option(*c_.Opt_GraphicEmbedded, Variant(GetItemOption(it.Options, item_option::SeparateImage)));
        ChooseData(*c_.Cmb_VerticalAlign, GetItemOption(it.Options, item_option::VerticalAlign));
        c_.Chk_ItemActive->SetValue(it.Active ? 1 : 0);
    } catch (...) {
        Report("LoadItemRecord item:" + std::to_string(state.CurrentItem));
    }
}

void DesignerEditing::SaveItemRecord() {
    try {
        const int current = writer_.Designer().CurrentItem;
        // After ClearItemrecord its callers have set the current item to -1, so the emptied
        // controls and their third-state boxes are not stored over a real item.
        if (current < 1 || !bound_ || current > writer_.Definition().ItemCount) return;
        ReportItem& it = writer_.Definition().Item(current);
        // Read before the source, because the code decides which of the two source fields the next
        // line takes.
        it.OpCode = ChosenData(*c_.Cmb_Opcodes);
        it.Source = it.OpCode == kGraphReportCode ? c_.Cmb_GraphReports->Text() : c_.txt_Edit[3]->Text();
        for (const ItemBox& b : kItemBoxes) it.*b.field = BoxNumber(sizes_[b.box]);
        it.Font = c_.Txt_FontName[kItemFont]->Text();
        it.Size = LeadingNumber(c_.txt_FontSize[kItemFont]->Text());
        it.Align = ChosenData(*c_.cmb_Alignment);
        it.Format = c_.Cmb_Format->Text();
        it.Title = c_.txt_Edit[2]->Text();
        it.Colour = c_.Pic_ItemColour->BackColor();
        it.LinkText = c_.txt_Edit[0]->Text();
        it.CSSClass = c_.Cmb_CSSClasses[1]->Text();
        StoreOptions(it.Options, c_.Chk_Option, kItemOptionBoxes);
        SetItemOption(it.Options, item_option::SeparateImage, Option_Value(*c_.Opt_GraphicEmbedded));
        SetItemOption(it.Options, item_option::VerticalAlign, ChosenData(*c_.Cmb_VerticalAlign));
        it.Comment = c_.txt_Edit[1]->Text();
        it.Active = c_.Chk_ItemActive->Value() != 0;
    } catch (...) {
        Report("SaveItemRecord");
    }
}

void DesignerEditing::ClearItemrecord() {
    if (!bound_) return;
    try {
        // Emptying the controls must not count as an edit. This changes the screen only: callers
        // set CurrentItem to -1 beforehand so that nothing blank is stored later.
        SettingUpGuard guard(*this);
        c_.Lbl_ItemID->SetText("");
        c_.txt_Edit[3]->SetText("");
        c_.Cmb_GraphReports->SetListIndex(-1);
        c_.Cmb_Opcodes->SetListIndex(-1);
        // The text is emptied directly on the controls and not through sizes_, so the boxes end up
        // blank and do not show a size of 0.
        for (const ItemBox& b : kItemBoxes) c_.Txt_ItemSize[b.box]->SetText("");
        c_.Txt_FontName[kItemFont]->SetText("");
        c_.txt_FontSize[kItemFont]->SetText("");
        c_.cmb_Alignment->SetListIndex(-1);
        c_.Cmb_VerticalAlign->SetListIndex(-1);
        c_.Cmb_Format->SetText("");
        c_.txt_Edit[2]->SetText("");
        c_.Pic_ItemColour->SetBackColor(kWhite);
        c_.txt_Edit[0]->SetText("");
        c_.Cmb_CSSClasses[1]->SetText("");
        // 2 is the third state of a check box, neither ticked nor unticked, as there is no item to
        // answer for.
        for (int n : kItemOptionBoxes) c_.Chk_Option[static_cast<std::size_t>(n)]->SetValue(2);
        c_.Chk_ItemActive->SetValue(2);
        c_.txt_Edit[1]->SetText("");
    } catch (...) {
        Report("ClearItemrecord");
    }
}

// ---------------------------------------------------------------- section settings

void DesignerEditing::LoadColumnHeadersPositions() {
    if (!bound_) return;
    try {
        SettingUpGuard guard(*this);
        IListControl& list = *c_.Cmb_ColumnHeadersPosition;
        list.Clear();
        list.SetBackColor(StandardBackColour);
        int data = 0;
        // An entry's place in the table becomes its item data, and that is the number the
        // definition keeps: "Group1 header" is 3. Reordering the table would change the meaning of
        // the numbers already held in definitions.
        for (const char* text : kColumnHeadersPositions) list.SetItemData(list.AddItem(text), data++);
        ShowColumnHeadersPosition();
    } catch (...) {
        Report("Load");
    }
}

void DesignerEditing::ShowColumnHeadersPosition() {
    if (!bound_) return;
    // ColumnHeadersPositionClick returns while this is on, so showing the stored choice does not
    // mark the definition as changed.
    SettingUpGuard guard(*this);
    // A stored number that names no entry leaves none chosen.
    SetValue2(*c_.Cmb_ColumnHeadersPosition, writer_.Definition().ColumnHeadersPosition);
}

void DesignerEditing::ColumnHeadersPositionClick() {
    if (SettingUp() || !bound_) return;
    IListControl& list = *c_.Cmb_ColumnHeadersPosition;
    // -1 stands for no entry chosen. The list index is tested first because an empty choice has no
    // item data of its own to store.
    writer_.Definition().ColumnHeadersPosition = list.ListIndex() < 0 ? -1 : ChosenData(list);
    SetDirty();
}

void DesignerEditing::LoadCSSCombos() {
    if (!bound_) return;
    try {
        SettingUpGuard guard(*this);
        IListControl& section = *c_.Cmb_CSSClasses[0];
        IListControl& item = *c_.Cmb_CSSClasses[1];
        // The classes of another sheet are no choice for this one; the
        // classes shown stay.
        const std::string shown[2] = {section.Text(), item.Text()};
        for (IListControl* css : c_.Cmb_CSSClasses) {
            css->Clear();
            css->SetBackColor(StandardBackColour);
        }
        // A sheet not made yet (a web site without one) offers no classes,
        // and says nothing.
        const std::string sheet = AppFullPath(writer_.Definition().CSSFile);
        const auto& load = ReportsHooksOf().loadControlWithClasses;
        // Both the hook and the sheet have to be there; without either, the two lists stay empty
        // and only the texts kept above come back.
        if (load && FileExistsAPI(sheet)) load(section, sheet);
        // The item's list offers the same: the sheet is read, and a bad one
        // told, once.
        for (int n = 0; n < section.ListCount(); ++n) item.AddItem(section.List(n));
        // The texts go back after the lists are filled, even when the new sheet does not offer
        // them, so that a change of sheet does not wipe the classes from the records at the next
        // save.
        section.SetText(shown[0]);
        item.SetText(shown[1]);
    } catch (...) {
        Report("LoadCSSCombos");
    }
}

// ---------------------------------------------------------------- enabling

EnableInputs DesignerEditing::Inputs() const {
    // The hook supplies what this class does not know itself, such as the run in progress. Without
    // it the defaults apply, and the fields set below replace whatever it gave for them.
    EnableInputs in = runInputs ? runInputs() : EnableInputs{};
    const DesignerState& state = writer_.Designer();
    in.section = state.CurrentSection;
    in.dirty = state.Dirty;
    in.itemIndex = c_.Lst_Items->ListIndex();
    in.itemCount = c_.Lst_Items->ListCount();
    in.itemChosen = in.itemIndex >= 0;
    in.sectionIndex = c_.Lst_Sections->ListIndex();
    in.sectionCount = c_.Lst_Sections->ListCount();
    // The code comes from the control on screen, while the stored flags below come from the saved
    // item with the current number. The rules use both, so mind which one a new condition needs.
    in.code = ChosenData(*c_.Cmb_Opcodes);
    in.storedGraphic = writer_.ObjectIsGraphic(state.CurrentItem);
    in.storedLine = writer_.ObjectIsLine(state.CurrentItem);
    in.storedText = writer_.ObjectIsText(state.CurrentItem);
    in.graphic = Option_Value(*c_.Opt_GraphicEmbedded);
    in.pageHeaderTick = c_.Chk_SectionOption[4]->Value();
    in.pageFooterTick = c_.Chk_SectionOption[5]->Value();
    // Fills only the captions the hook left empty.
    if (in.stopCaption.empty()) in.stopCaption = English(108, "&Stop");
    if (in.buildWebCaption.empty()) in.buildWebCaption = English(24001, "Build &Web");
    if (in.previewCaption.empty()) in.previewCaption = English(24002, "Pre&view");
    if (in.printCaption.empty()) in.printCaption = English(24005, "&Print");
    return in;
}

std::vector<ControlState> DesignerEditing::EnableControls() {
    // While SettingUp is on nothing is worked out or applied, so a caller that holds a guard has
    // to let it go before calling this.
    if (SettingUp() || !bound_) return {};
    std::vector<ControlState> states;
    try {
        const int section = writer_.Designer().CurrentSection;
        // A page footer printed on the report header's own page needs the
        // page to end after it, and a page header before the report footer
        // a page to begin.
        auto couple = [this](int from, int to) {
            ICheckControl& target = *c_.Chk_SectionOption[static_cast<std::size_t>(to)];
            // The link runs one way. Ticking the first box ticks the second, and unticking the
            // second puts it back for as long as the first is ticked, but unticking the first
            // leaves the second alone. The test on the target also ends any round of calls that
            // the SetValue below may set off.
            if (c_.Chk_SectionOption[static_cast<std::size_t>(from)]->Value() == 1 && target.Value() != 1) {
                target.SetValue(1);
                SetDirty();
            }
        };
        if (section == report_section::ReportHeader) couple(5, 3);
        if (section == report_section::ReportFooter) couple(4, 1);
        // Comes after the couplings because they may mark the definition as changed, and the rule
        // for the Save menu entry reads that flag.
        states = ApplyEnableRules(Inputs());
        if (applyStates) applyStates(states);
    } catch (...) {
        Report("EnableControls");
    }
    return states;
}

// ---------------------------------------------------------------- lists

void DesignerEditing::LoadSectionsListBox() {
    if (!bound_) return;
    try {
        IListControl& list = *c_.Lst_Sections;
        list.Clear();
        const ReportDefinition& d = writer_.Definition();
        for (int n = 1; n <= kReportSections; ++n) {
            // The sections left out make list positions and section numbers differ, so each entry
            // carries its section number as item data and must be read through that.
            if (n == report_section::ColumnHeaders || d.Section(n).Caption.empty()) continue;
            const int at = list.AddItem(d.Section(n).Caption);
            list.SetItemData(at, n);
        }
    } catch (...) {
        Report("LoadSectionsListBox");
    }
}

void DesignerEditing::LoadItemsListBox() {
    if (!bound_) return;
    try {
        IListControl& list = *c_.Lst_Items;
        list.SetRedraw(false);
        list.Clear();
        const ReportDefinition& d = writer_.Definition();
        const int section = writer_.Designer().CurrentSection;
        for (int n = 1; n <= d.ItemCount; ++n) {
            // Items are added in number order and a section's items lie next to each other, which
            // is why list index k stands for item FirstItemOfSection + k. Code that breaks up such
            // a run of items breaks that sum everywhere it is used.
            if (d.Item(n).Section == section) list.AddItem(writer_.ItemDescription(n));
        }
        list.SetRedraw(true);
    } catch (...) {
        Report("LoadItemsListBox");
    }
}

void DesignerEditing::UpdateFirstItemOfSection() {
    const ReportDefinition& d = writer_.Definition();
    DesignerState& state = writer_.Designer();
    if (d.ItemCount == 0) {
        // With no items at all, the first one added becomes item 1.
        state.FirstItemOfSection = 1;
        return;
    }
    // The definition keeps its items sorted by section, so the first match starts the whole run.
    for (int n = 1; n <= d.ItemCount; ++n) {
        if (d.Item(n).Section == state.CurrentSection) {
            state.FirstItemOfSection = n;
            return;
        }
    }
    // An empty section gets the place where its first item would go, just before the next
    // section's items. With items in sections 1, 1 and 3 and section 2 current, this gives 3:
    // AddItem then puts the new item at 3 and the old one moves to 4.
    for (int n = 1; n <= d.ItemCount; ++n) {
        if (d.Item(n).Section > state.CurrentSection) {
            state.FirstItemOfSection = n;
            return;
        }
    }
    // No later section has items, so the place is one past the end: with 5 items, number 6.
    state.FirstItemOfSection = d.ItemCount + 1;
}

// Without the hook nothing counts as running.
bool DesignerEditing::Running() const { return runInputs && runInputs().run != 0; }

void DesignerEditing::SectionsClick() {
    if (SettingUp() || !bound_ || Running()) return;
    DesignerState& state = writer_.Designer();
    {
        SettingUpGuard guard(*this);
        // Both records are saved while CurrentItem and CurrentSection still name the old ones; the
        // controls hold the old values until ShowSection loads the new.
        SaveItemRecord();
        SaveSectionRecord();
        state.CurrentSection = ChosenData(*c_.Lst_Sections);
        ShowSection();
    }
    // Outside the block on purpose: under the guard it would return at once and the controls would
    // keep the old section's states.
    EnableControls();
}

void DesignerEditing::ShowSection() {
    DesignerState& state = writer_.Designer();
    // The order matters: LoadItemRecord adds the list index to the first item number found here,
    // and it can run only once the list is filled and an entry is chosen.
    UpdateFirstItemOfSection();
    LoadSectionRecord();
    LoadItemsListBox();
    if (c_.Lst_Items->ListCount() == 0) {
        // Set before the controls are emptied, so that a later SaveItemRecord finds no item to
        // write to.
        state.CurrentItem = -1;
        ClearItemrecord();
        return;
    }
    c_.Lst_Items->SetListIndex(0);
    LoadItemRecord();
}

void DesignerEditing::ItemsClick() {
    if (SettingUp() || !bound_ || Running()) return;
    // The list already shows the new choice, but CurrentItem still names the item the controls
    // hold, so the save goes to the right record. LoadItemRecord then moves CurrentItem on.
    SaveItemRecord();
    LoadItemRecord();
    EnableControls();
}

void DesignerEditing::ControlChanged() {
    if (SettingUp()) return;
    SetDirty();
}

void DesignerEditing::SizeTyped(int box) {
    // Loading a record also fills the size boxes, and that must not mark them as typed.
    if (SettingUp()) return;
    SizeBox(box).SetDirty(true);
    SetDirty();
}

void DesignerEditing::OpcodeChanged() {
    if (SettingUp()) return;
    SetDirty();
    // An item without a title is listed by its source or by the name of its code, so a new code
    // can change the list text too.
    ItemTitleChanged();
    EnableControls();
}

void DesignerEditing::ItemTitleChanged() {
    if (SettingUp() || !bound_) return;
    try {
        IListControl& list = *c_.Lst_Items;
        const int at = list.ListIndex();
        if (at < 0) return;
        const int code = ChosenData(*c_.Cmb_Opcodes);
        // The first text that is not empty wins: the title, then the source for the code on
        // screen, then the code's own name. With no title and the source "Area", the list shows
        // "Area".
        std::string text = OneLine(c_.txt_Edit[2]->Text());
        if (text.empty())
            text = OneLine(code == kGraphReportCode ? c_.Cmb_GraphReports->Text() : c_.txt_Edit[3]->Text());
        if (text.empty()) text = c_.Cmb_Opcodes->Text();
        // Spares the removal and return of the entry when its text is already right.
        if (list.List(at) == text) return;
        // The entry put back in its place: the list offers no renaming.
        SettingUpGuard guard(*this);
        // Taking the entry out loses its item data, so it is read first and set again on the new
        // entry. The choice is restored at the end for the same reason.
        const std::int32_t data = list.ItemData(at);
        list.RemoveItem(at);
        list.AddItem(text, at);
        list.SetItemData(at, data);
        list.SetListIndex(at);
    } catch (...) {
        Report("ItemTitleChanged");
    }
}

void DesignerEditing::SectionOptionClick() {
    if (SettingUp()) return;
    SetDirty();
    // Also applies the couplings between section options, which may tick a second box.
    EnableControls();
}

// ---------------------------------------------------------------- item commands

void DesignerEditing::EditCommand(int index) {
    if (SettingUp() || !bound_ || Running()) return;
    // The commands shift records to other numbers, so what is on screen has to be stored while
    // CurrentItem still names the right record.
    SaveSectionRecord();
    SaveItemRecord();
    bool changed = false;
    {
        SettingUpGuard guard(*this);
        // Del and the moves change nothing without a chosen item.
        changed = index == edit_command::New || c_.Lst_Items->ListIndex() >= 0;
        try {
            switch (index) {
                case edit_command::Del: DeleteItem(); break;
                case edit_command::New: AddItem(); break;
                case edit_command::Up: MoveItem(-1); break;
                case edit_command::Down: MoveItem(+1); break;
                // An unknown command leaves the definition unmarked.
                default: changed = false; break;
            }
        } catch (...) {
            Report("EditCommand");
        }
        // Deleting, adding or moving may shift where the section starts, and later clicks count
        // from this number.
        UpdateFirstItemOfSection();
    }
    EnableControls();
    // Needs the guard above to be gone, as SetDirty does nothing while SettingUp is on.
    if (changed) SetDirty();
}

void DesignerEditing::DeleteItem() {
    try {
        IListControl& list = *c_.Lst_Items;
        const int k = list.ListIndex();
        if (k < 0) return;
        ReportDefinition& d = writer_.Definition();
        DesignerState& state = writer_.Designer();
        const int p = k + state.FirstItemOfSection;
        list.RemoveItem(k);
        // Closes the gap by moving later items down one. Deleting item 3 of 5 copies 4 to 3 and 5
        // to 4, after which slot 5 is emptied and the count drops to 4.
        for (int i = p; i < d.ItemCount; ++i) d.Item(i) = d.Item(i + 1);
        // The freed slot holds nothing of the deleted item.
        d.Item(d.ItemCount) = ReportItem{};
        --d.ItemCount;
        if (list.ListCount() == 0) {
            state.CurrentItem = -1;
            ClearItemrecord();
            return;
        }
        // The item after the deleted one takes its list index and is chosen; when the last was
        // deleted, the new last is. Removing index 2 of 3 entries chooses index 1.
        list.SetListIndex(std::min(k, list.ListCount() - 1));
        // Loads without saving first: the controls still hold the deleted item, and storing them
        // would overwrite the item that took its number.
        LoadItemRecord();
    } catch (...) {
        Report("DeleteItem");
    }
}

void DesignerEditing::AddItem() {
    try {
        IListControl& list = *c_.Lst_Items;
        // The new item goes in front of the chosen one and takes its place; with nothing chosen,
        // it becomes the first of the section.
        const int k = std::max(0, list.ListIndex());
        DesignerState& state = writer_.Designer();
        const int p = k + state.FirstItemOfSection;
        writer_.AddPrintObject();
        ReportDefinition& d = writer_.Definition();
        // Works from the end down so that no item is overwritten before it is copied, and counts
        // on AddPrintObject having raised ItemCount. With a count of 6 and p at 3, item 5 goes to
        // 6, 4 to 5 and 3 to 4.
        for (int i = d.ItemCount; i > p; --i) d.Item(i) = d.Item(i - 1);
        // After a shift this slot still holds a copy of the item that moved up, so fields not set
        // below, such as the font, size and colour, start out as that item's.
        ReportItem& it = d.Item(p);
        const bool columns = state.CurrentSection == report_section::Columns;
        it.Active = true;
        it.Title = "New";
        it.Section = state.CurrentSection;
        it.OpCode = kTextItemCode;
        it.Source.clear();
        it.Options = kDefaultItemOptions;
        it.X1 = 0;
        it.Y1 = 0;
        // In the columns section an item gets a width of 2 and no box; elsewhere it gets a box of
        // 2 by 2 at the origin and no width.
        it.X2 = columns ? 0.0F : 2.0F;
        it.Y2 = columns ? 0.0F : 2.0F;
        it.Width = columns ? 2.0F : 0.0F;
        list.AddItem(writer_.ItemDescription(p), k);
        list.SetListIndex(k);
        LoadItemRecord();
    } catch (...) {
        Report("AddItem");
    }
}

void DesignerEditing::MoveItem(int direction) {
    try {
        IListControl& list = *c_.Lst_Items;
        const int k = list.ListIndex();
        if (k < 0) return;
        ReportDefinition& d = writer_.Definition();
        DesignerState& state = writer_.Designer();
        const int p = k + state.FirstItemOfSection;
        const int last = list.ListCount() - 1;
        // Inside the section the item changes places with its neighbour, both in the definition
        // and in the list. At either edge it falls through to the next or previous section in the
        // list.
        if (!(k == 0 && direction < 0) && !(k == last && direction > 0)) {
            std::swap(d.Item(p), d.Item(p + direction));
            const std::string text = list.List(k);
            list.RemoveItem(k);
            list.AddItem(text, k + direction);
            list.SetListIndex(k + direction);
            // Set by hand instead of through LoadItemRecord, as the controls already show this
            // item and only its number has changed.
            state.CurrentItem = k + direction + state.FirstItemOfSection;
            return;
        }
        IListControl& sections = *c_.Lst_Sections;
        const int target = sections.ListIndex() + direction;
        // The buttons are off at the ends of the section list; a call there
        // changes nothing.
        if (target < 0 || target >= sections.ListCount()) return;
        sections.SetListIndex(target);
        const int section = static_cast<int>(sections.ItemData(target));
        // Only the section number changes, not the item's place: the last item of one section
        // already lies right before the items of the next. With items 1 to 3 here and 4 to 5 in
        // the next section, moving 3 down leaves it as item 3, now the first there, and the sort
        // by section holds.
        d.Item(p).Section = section;
        state.CurrentSection = section;
        // Must follow the two assignments above, since it searches by the item's new section and
        // the new current one.
        UpdateFirstItemOfSection();
        LoadSectionRecord();
        LoadItemsListBox();
        // Going up, the item arrives as the last of the previous section; going down, as the first
        // of the next. The list index has to match that, because the item number is worked out
        // from it.
        list.SetListIndex(direction < 0 ? list.ListCount() - 1 : 0);
        state.CurrentItem = list.ListIndex() + state.FirstItemOfSection;
    } catch (...) {
        Report("MoveItem");
    }
}

// ---------------------------------------------------------------- file commands

bool DesignerEditing::BrowseDefinition(std::int16_t mode, std::string& file) {
    // The hook, when set, takes the place of the file dialog. A false result means no file was
    // chosen, and callers then stop without changing anything.
    return chooseReportFile ? chooseReportFile(mode, file) : BrowseReportFile(mode, file, "RPT");
}

bool DesignerEditing::ChooseFile(std::string& file) {
    if (!BrowseDefinition(BrowseNew, file)) return false;
    // The save dialog does not ask before another definition is replaced.
    const std::string full = ReportsFullPath(file);
    // Choosing the definition's own file again, in upper or lower case, needs no question, and
    // neither does a name that is not in use yet.
    if (EqualNoCase(full, writer_.Definition().FileName) || !FileExistsAPI(full)) return true;
    return AskOverwriteFile(full);
}

bool DesignerEditing::NewReportDefinition() {
    try {
        // SaveFileIfDirty lives with the window's other half.
        if (saveFileIfDirty && !saveFileIfDirty()) return false;
        std::string file = "NewReport.rpt";
        if (!ChooseFile(file)) return false;
        ReportDefinition& d = writer_.Definition();
        // A new file that cannot be written leaves the shown definition as
        // it was: an emptied one under the old name would be saved over it.
        const ReportDefinition kept = d;
        d.FileName = ReportsFullPath(file);
        // Set before the save so that the file is written without the earlier definition's items.
        d.ItemCount = 0;
        writer_.ClearAllControls();
        // The controls show the cleared section before the save stores them.
        LoadSectionRecord();
        if (!writer_.SaveReportDefinition()) {
            // The copy also brings back the old file name and item count, so the window and a
            // later save are again about the earlier file.
            d = kept;
            ShowLoadedDefinition();
            return false;
        }
        ShowDefinitionFile();
        ShowLoadedDefinition();
        return true;
    } catch (...) {
        Report("NewReportDefinition");
        return false;
    }
}

void DesignerEditing::OpenReportDefinition() {
    try {
        // Open looks for a file that exists, unlike New and Save as.
        std::string file;
        if (!BrowseDefinition(BrowseLocate, file)) return;
        // Loading is left to the hook; without it the chosen file is not opened.
        if (loadRPTFile) loadRPTFile(file);
    } catch (...) {
        Report("OpenReportDefinition");
    }
}

void DesignerEditing::SaveReportDefinitionAs() {
    try {
        ReportDefinition& d = writer_.Definition();
        std::string file = ReportsRelativePath(d.FileName);
        if (!ChooseFile(file)) return;
        // Not written, it keeps the name the window shows, where File > Save writes.
        std::string shown = d.FileName;
        // SaveReportDefinition takes no name and works from the definition, so the new name has to
        // be in place before the call and is taken back if the call fails.
        d.FileName = ReportsFullPath(file);
        if (!writer_.SaveReportDefinition()) {
            d.FileName = std::move(shown);
            return;
        }
        // Only after a successful write does the new name reach the recent files and the window.
        ShowDefinitionFile();
    } catch (...) {
        Report("SaveReportDefinitionAs");
    }
}

void DesignerEditing::ShowDefinitionFile() {
    SettingUpGuard guard(*this);
    const std::string& file = writer_.Definition().FileName;
    if (addRecentFile) addRecentFile(file);
    if (showDefinitionFile) showDefinitionFile("Export: " + file);
}

void DesignerEditing::ShowLoadedDefinition() {
    if (!bound_) return;
    DesignerState& state = writer_.Designer();
    SettingUpGuard guard(*this);
    ChooseData(*c_.Lst_Sections, report_section::Columns);
    // The guard keeps SectionsClick from acting on the choice made above, so the current section
    // is set here. That also avoids its saves, which would store the old controls into the new
    // definition.
    state.CurrentSection = ChosenData(*c_.Lst_Sections);
    ShowSection();
    ShowColumnHeadersPosition();
    // Comes last, so that a definition just shown counts as unchanged.
    ClearDirty();
}

}  // namespace terva
