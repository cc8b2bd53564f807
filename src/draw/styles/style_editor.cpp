/*
 * Runs the plot-style editor without touching the window itself: c_ holds what the controls show,
 * and the window is reached through callbacks that may be unset. LoadStyleRecord fills c_ from one
 * record of the table; an edit goes into c_ and then, through Changed, back into the record and
 * the graph options before the example and graph are redrawn. While loading_ is set the saves do
 * nothing, so half-filled controls cannot reach the table. Whatever alters the table behind the
 * controls has to reload them before the next save. The styles file is written on closing, by the
 * OK command and by SaveCommand, not at each edit.
 */
#include "draw/styles/style_editor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_number.h"
#include "draw/styles/scale_end_text.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/units/colours.h"

namespace terva {

namespace {

constexpr const char* kTag = "FGraphStyles:";
constexpr std::int32_t kNoCommaOrQuoteText = 27092;
// The captions some styles give the boxes EnableControls relabels.
constexpr std::int32_t kVerticalAxisCaption = 27040;
constexpr std::int32_t kRz1ChangeCaption = 27041;
constexpr std::int32_t kTotalChangeCaption = 27042;
constexpr std::int32_t kArrowsCaption = 27043;
constexpr std::int32_t kBudburstNameCaption = 27044;
constexpr std::int32_t kBudburstDateCaption = 27045;
constexpr std::int32_t kAtTopCaption = 27046;
constexpr std::int32_t kBottomLineCaption = 27047;
constexpr std::int32_t kTopLineCaption = 27048;
constexpr std::int32_t kLoseStyleChangesText = 27049;
constexpr std::int32_t kLoadingStylesStatus = 27050;
constexpr std::int32_t kAutoColourCaption = 27051;
constexpr std::int32_t kNoStyleTypeText = 27052;
// In a row of captions: the box keeps its caption, or is off.
constexpr std::int32_t kKept = 0;
// Negative, so it cannot be mistaken for a text number; EnableControls turns it into the "Z" that
// SetOptionCaption reads as off.
constexpr std::int32_t kOff = -1;
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kGroupBack = 0x808000;  // RGB(0, 128, 128)

// Own captions of the check boxes EnableControls relabels. "Value on last"
// and "Value on legend" sit in the editor's own block: the numbers the old
// table gave them belong to the automatic colours window.
const std::map<int, int>& OwnCaptionIds() {
    // Keyed by check box index, with the number of the language text as value. An index without an
    // entry gets an empty caption from OwnCaption.
    static const std::map<int, int> ids = {{1, 27035}, {2, 27036},  {4, 27031},  {5, 27033},
                                           {11, 209},  {15, 27022}, {19, 27090}, {20, 27091}};
    return ids;
}

std::string OwnCaption(int index) {
    const auto it = OwnCaptionIds().find(index);
    return it == OwnCaptionIds().end() ? std::string() : GetLanguageText(it->second);
}

// The name under which a check box is kept in the enabled and visible maps.
std::string Plot(int n) { return "chk_Plot(" + std::to_string(n) + ")"; }

bool HasEntry(const std::vector<StyleListEntry>& list, int data) {
    return std::any_of(list.begin(), list.end(), [&](const StyleListEntry& e) { return e.second == data; });
}

// Empty when the list does not offer the value; SaveStyleRecord then leaves the record's own value
// alone instead of replacing it with a list entry.
std::optional<int> Entry(const std::vector<StyleListEntry>& list, int data) {
    return HasEntry(list, data) ? std::optional<int>(data) : std::nullopt;
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

// A number in a box, typed with the user's decimal mark.
double BoxNumber(const std::string& text) {
    // Under a decimal comma "2,5" gives 2.5 here; Val, which knows the point alone, is the
    // fallback for text that is no number in the user's form.
    const std::optional<double> typed = ParseLocaleNumber(text);
    return typed ? *typed : Val(text);
}

// Files of styles are comma separated; a comma or quote in a text would
// split or swallow a field.
bool HasFieldBreaker(const std::string& text) { return text.find_first_of(",\"") != std::string::npos; }

std::string PadGroup(std::string word) {
    // Longer words would be cut to 30 characters as well as shorter ones filled up.
    word.resize(30, ' ');
    return word;
}

}  // namespace

const std::vector<StyleListEntry>& StyleTypeEntries() {
    // The numbers are the StyleType values; the order is the order of the list and has no other
    // meaning.
    static const std::vector<StyleListEntry> entries = {{"RootZone", 7},      {"Time", 1},        {"Depth", 2},
                                                        {"Gains", 3},         {"Predictions", 4}, {"Axes", 0},
                                                        {"Miscellaneous", 5}, {"User", 6}};
    return entries;
}

const std::vector<StyleListEntry>& StyleNudgeEntries() {
    static const std::vector<StyleListEntry> entries = {
        {"LeftPlus nudge", 1}, {"Left nudge", 2}, {"[none]", 0}, {"Right nudge", 3}, {"RightPlus nudge", 4}};
    return entries;
}

const std::vector<StyleListEntry>& StyleLineWidthEntries() {
    // Widths are kept in thousandths of a point so that they compare as whole numbers: 0.75 pt is
    // 750. Loading multiplies the record's width by 1000 and saving divides by it.
    static const std::vector<StyleListEntry> entries = {
        {"Hairline", 0},  {"0.25 pt", 250}, {"0.5 pt", 500},  {"0.75 pt", 750}, {"1 pt", 1000},
        {"1.5 pt", 1500}, {"2 pt", 2000},   {"2.5 pt", 2500}, {"3 pt", 3000},   {"4.5 pt", 4500}};
    return entries;
}

std::vector<StyleListEntry> StyleAxisEntries(const MPlotStyles& styles) {
    std::vector<StyleListEntry> entries = {{"[none]", 0}};
    // NumStyles may be ahead of the table's size, so both bound the walk; Style raises an error
    // outside the table.
    for (int n = 1; n <= styles.NumStyles && n < static_cast<int>(styles.StyleTable.size()); ++n) {
        const PlotStyle& s = styles.Style(n);
        if (s.Type == StyleAxis) entries.emplace_back(s.Label + " [" + std::to_string(n) + "]", n);
    }
    return entries;
}

// EnableControls spells out the same ranges for the choices of axis, so a new gain number has to
// be entered there too.
bool IsGainStyle(int s) { return (s >= 10 && s <= 13) || (s >= 77 && s <= 84); }
// The same numbers open the limit options in EnableControls, where they are written out again.
bool IsPredictionStyle(int s) { return (s >= 20 && s <= 22) || s == 74; }
// These are the styles GoToStyle opens from the limit options.
bool IsLimitLineStyle(int s) { return s >= 62 && s <= 66; }

StyleEditorLogic::StyleEditorLogic(MPlotStyles& styles) : styles_(styles) {}

void StyleEditorLogic::ShowControls() {
    if (controlsChanged) controlsChanged();
}

// ------------------------------------------------------------------ lifecycle

void StyleEditorLogic::Load() {
    Guarded(std::string(kTag) + "Load", [&] {
        if (setCaption) setCaption(GetLanguageText(27001) + ": " + SystemOptions().GraphStylesFile());
        // Raised again before the later steps, so that the muting does not depend on how the step
        // before left the flag. SelectAndLoadStyle also skips its redraw while it is set, which
        // leaves one redraw at the end.
        loading_ = true;
        lastShadingKind_ = 1;
        c_.pictureBack = styles_.IsValidStyle(0) ? styles_.Style(0).Colour : kWhite;
        LoadTreeView();
        LoadGlobalOptions();
        loading_ = true;
        // Style 2 is the one shown at opening, and also the fallback of ReloadAfterTableChange.
        SelectAndLoadStyle(2);
        loading_ = true;
        EnableControls();
        loading_ = false;
        loaded_ = true;
        ShowControls();
        if (redrawExample) redrawExample();
    });
}

void StyleEditorLogic::Unload() {
    Guarded(std::string(kTag) + "QueryUnload", [&] {
        // The controls go into the table first, because it is the table that is written to the
        // file.
        SaveEdits();
        styles_.SaveStylesIfDirty();
    });
}

void StyleEditorLogic::FindStylenumber(int style) {
    Guarded(std::string(kTag) + "FindStylenumber: " + std::to_string(style), [&] {
        // The tree has to exist before a style can be selected, since SelectAndLoadStyle searches
        // its nodes.
        if (!loaded_) Load();
        SelectAndLoadStyle(style);
    });
}

void StyleEditorLogic::Reopen() {
    Guarded(std::string(kTag) + "Reopen", [&] {
        // A stack made from the main window, or the graph options' symbol
        // size, changed them while the window was hidden; shown as they
        // were, the next edit wrote the old figures back over them.
        c_.pictureBack = styles_.IsValidStyle(0) ? styles_.Style(0).Colour : kWhite;
        LoadGlobalOptions();
        ReloadAfterTableChange();
    });
}

// ------------------------------------------------------------------ tree

void StyleEditorLogic::LoadTreeView() {
    // Rebuilds the tree as one flat list in which a style's node holds the index of its group. The
    // eight groups come first and carry style 0, by which clicks on them are told apart. Styles
    // with a set place follow, then the rest by number. The selection is lost here, so callers
    // select a style again afterwards.
    Guarded(std::string(kTag) + "LoadTreeView", [&] {
        tree_.clear();
        selectedNode_ = -1;
        std::map<std::string, int> group;
        for (const char* word :
             {"RootZone", "Depth", "Time", "Gains", "Predictions", "Miscellaneous", "User", "Axis"}) {
            group[word] = static_cast<int>(tree_.size());
            tree_.push_back({word, PadGroup(word), -1, 0});
        }
        // One entry more than NumStyles, so that a style number is its own index; entry 0 stays
        // unused.
        std::vector<bool> placed(static_cast<std::size_t>(std::max<int>(styles_.NumStyles, 0)) + 1, false);
        auto add = [&](const char* where, int n, const std::string& text) {
            if (!styles_.IsValidStyle(n)) return;
            tree_.push_back({"S" + std::to_string(n), text, group[where], n});
            if (n < static_cast<int>(placed.size())) placed[static_cast<std::size_t>(n)] = true;
        };
        // The order here is the order of the nodes within a group. A group may appear more than
        // once, as in Time, where style 1 comes first and 64, 62 and 63 follow.
        const std::pair<const char*, std::vector<int>> fixed[] = {
            {"Depth", {7, 8, 9, 19, 73, 15, 24, 14, 23, 18, 16, 17, 67, 68}},
            {"Time", {1}},
            {"RootZone", {2}},
            {"Time", {64, 62, 63}},
            {"RootZone", {72}},
            {"Time", {65, 66, 42, 43, 3, 4, 75, 44}},
        };
        for (const auto& [where, numbers] : fixed) {
            for (int n : numbers) {
                // Tested before the call although add tests it too: the text argument reads the
                // record first, and Style raises an error for a number outside the table.
                if (styles_.IsValidStyle(n)) add(where, n, styles_.Style(n).Name + " [" + std::to_string(n) + "]");
            }
        }
        // Indexed by the style's Type. Entry 6 is empty because user styles are recognised by
        // their number and not by their Type.
        static const char* const byType[] = {"Axis",        "Time",          "Depth", "Gains",
                                             "Predictions", "Miscellaneous", "",      "RootZone"};
        for (int n = 1; n <= styles_.NumStyles; ++n) {
            if (!styles_.IsValidStyle(n)) break;
            const PlotStyle& s = styles_.Style(n);
            // The number decides before the Type does: a style in the user's range stands under
            // User even when its Type is Gains.
            if (styles_.IsUserStyle(n)) {
                add("User", n, styles_.StyleDisplayName(n));
                continue;
            }
            if (placed[static_cast<std::size_t>(n)]) continue;
            const char* where = s.Type >= 0 && s.Type <= 7 && s.Type != StyleUser ? byType[s.Type] : nullptr;
            // Reached by a Type outside 0 to 7 and by Type 6 on a number outside the user's range.
            // The style is reported and still listed, so that it can be opened and given another
            // type.
            if (!where) {
                MyMsgBox(GetLanguageText(kNoStyleTypeText) + std::to_string(s.Type), vbOKOnly);
                where = "Miscellaneous";
            }
            add(where, n, s.Name + " [S" + std::to_string(n) + "]");
        }
    });
    if (treeChanged) treeChanged();
}

// Looks the style up among the tree nodes and makes it current. A number without a node changes
// nothing, not even currentStyle_, which ReloadAfterTableChange relies on. The record being left
// is not saved here; callers that need this call SaveEdits first.
void StyleEditorLogic::SelectAndLoadStyle(int style) {
    Guarded(std::string(kTag) + "SelectAndLoadStyle", [&] {
        if (style < 1) return;
        for (std::size_t i = 0; i < tree_.size(); ++i) {
            if (tree_[i].style != style) continue;
            // LoadStyleRecord lowers the flag at its end, so the caller's state is put back for a
            // longer load that is still going on.
            const bool wasLoading = loading_;
            selectedNode_ = static_cast<int>(i);
            currentStyle_ = style;
            LoadStyleRecord();
            loading_ = wasLoading;
            if (redrawExample && !loading_) redrawExample();
            EnableControls();
            ShowControls();
            if (treeChanged) treeChanged();
            return;
        }
    });
}

void StyleEditorLogic::NodeClick(int node) {
    if (loading_ || node < 0 || node >= static_cast<int>(tree_.size())) return;
    const int style = tree_[static_cast<std::size_t>(node)].style;
    // A group heading carries style 0; clicking it keeps the style being edited.
    if (style < 1) return;
    selectedNode_ = node;
    currentStyle_ = style;
    LoadStyleRecord();
    LoadGlobalOptions();
    if (redrawExample) redrawExample();
    EnableControls();
    ShowControls();
}

// Updates the box and the node at once, while the record gets the name at the next save, after the
// test for commas and quotes.
void StyleEditorLogic::NameChanged(const std::string& text) {
    c_.text[4] = text;
    if (loading_ || selectedNode_ < 0) return;
    tree_[static_cast<std::size_t>(selectedNode_)].text = text;
    if (treeChanged) treeChanged();
}

void StyleEditorLogic::TypeClick(int typeData) {
    if (loading_) return;
    c_.type = typeData;
    styles_.SetStylesDirty();
    // Saved before the tree is rebuilt, because LoadTreeView groups by the Type in the table. The
    // style is then selected again under its new group.
    SaveEdits();
    LoadTreeView();
    SelectAndLoadStyle(currentStyle_);
    if (redrawExample) redrawExample();
    if (refreshGraph) refreshGraph("GStyle");
}

// ------------------------------------------------------------------ record

void StyleEditorLogic::DoColour(std::int32_t colour, int slot) {
    // Slots 0 and 1 are the pen and fill colours being edited, 2 and 3 their standard colours. A
    // negative colour is automatic: the box is painted white with a caption saying so, and
    // working_ holds -1, the value the record keeps.
    Guarded(std::string(kTag) + "DoColour()", [&] {
        const auto i = static_cast<std::size_t>(slot);
        if (colour < 0) {
            c_.autoColour[i] = true;
            c_.colour[i] = kWhite;
            c_.colourCaption[i] = GetLanguageText(kAutoColourCaption);
            c_.colourTip[i].clear();
            working_[i] = -1;
        } else {
            c_.autoColour[i] = false;
            c_.colour[i] = colour;
            c_.colourCaption[i].clear();
            c_.colourTip[i] = ColourDescription(colour);
            working_[i] = colour;
        }
    });
}

void StyleEditorLogic::LoadStyleRecord() {
    // Lowered at the end whatever it was before; a caller in the middle of a longer load has to
    // raise it again.
    loading_ = true;
    Guarded(std::string(kTag) + "LoadStyleRecord", [&] {
        if (currentStyle_ < 1) return;
        const PlotStyle& s = styles_.Style(currentStyle_);
        c_.styleNumber = std::to_string(currentStyle_);
        DoColour(s.Colour, 0);
        DoColour(s.FillColour, 1);
        DoColour(s.ColourSTD, 2);
        DoColour(s.FillColorSTD, 3);
        // Symbols above 6 are the filled forms of the lower ones: 9 is shown as symbol 3 with the
        // filled box ticked, and saving adds the 6 back.
        c_.filled = s.Symbol > 6;
        c_.symbol = s.Symbol > 6 ? s.Symbol - 6 : s.Symbol;
        // A width of 0.6 gives 600, which the list does not offer, so the box stays empty and the
        // stored width survives a save.
        c_.width = Entry(StyleLineWidthEntries(), Round(s.Width * 1000.0));
        c_.drawStyle = s.DrawStyle;
        c_.fillStyle = s.FillStyle;
        c_.axis = s.WhichAxis;
        c_.type = Entry(StyleTypeEntries(), s.Type);
        for (int n = 1; n <= 23; ++n) {
            // Options 6 (plot as) and 12 (which axis) hold a choice and have controls of their
            // own; 18 and 21 are likewise left out of the check boxes. SaveStyleRecord skips the
            // same four, since writing them as boxes would flatten the value to -1 or 0.
            if (n == 6 || n == 12 || n == 18 || n == 21) continue;
            c_.plot[static_cast<std::size_t>(n)] = s.Option(n) != 0 ? 1 : 0;
        }
        // The units digit is the kind of shading and the tens digit the target-on-top mark: 13
        // means kind 3 with the target on top.
        c_.shade = s.ShadeLimits % 10;
        c_.targetOnTop = s.ShadeLimits / 10;
        if (c_.shade > 0) lastShadingKind_ = c_.shade;
        c_.plotAs = s.PlotAs;
        c_.nudge = Entry(StyleNudgeEntries(), s.Nudge);
        c_.text[4] = s.Name;
        c_.text[5] = s.Label;
        c_.text[1] = ShownScaleEnd(s.ScaleMax);
        c_.text[2] = ShownScaleEnd(s.ScaleMin);
        c_.text[6] = s.AxisTitle;
        // The band's ends are numbers as the scale ends are: shown with the
        // user's mark, kept with a point. "50,5" went into the file as
        // "50;5", which the next start threw away for 100.
        c_.text[8] = ShownScaleEnd(s.RelativeMax);
        c_.text[9] = ShownScaleEnd(s.RelativeMin);
        // The height that TruncateScaleValues keeps when the bottom of the band is dragged. Val
        // suits the record's texts, which are stored with a point.
        bandHeight_ = Round(Val(s.RelativeMax) - Val(s.RelativeMin));
        c_.format = s.Format;
        c_.axisId = Entry(StyleAxisEntries(styles_), s.AxisID);
    });
    loading_ = false;
}

// A refused text is reported and the box goes back to the record's text; the caller must then
// leave the field as it is.
bool StyleEditorLogic::TextAllowed(int box, const std::string& field) {
    std::string& shown = c_.text[static_cast<std::size_t>(box)];
    if (!HasFieldBreaker(shown)) return true;
    MyMsgBox(GetLanguageText(kNoCommaOrQuoteText) + " " + shown, vbExclamation);
    shown = field;
    return false;
}

void StyleEditorLogic::SaveStyleRecord() {
    if (loading_) return;
    Guarded(std::string(kTag) + "SaveStyleRecord", [&] {
        // Style 0 holds the graph background, so it is saved along with whichever style is being
        // edited.
        if (styles_.IsValidStyle(0)) styles_.Style(0).Colour = c_.pictureBack;
        // The target is the number shown with the controls, not currentStyle_. An empty number
        // gives 0 and nothing more is written, which is how ReloadAfterTableChange blocks a save
        // when no style could be shown.
        const int n = static_cast<int>(Val(c_.styleNumber));
        if (n < 1 || !styles_.IsValidStyle(n)) return;
        PlotStyle& s = styles_.Style(n);
        // The automatic tick wins over a picked colour. The standard colours in slots 2 and 3 are
        // for showing and comparing and are not written back.
        s.Colour = c_.autoColour[0] ? -1 : working_[0];
        s.FillColour = c_.autoColour[1] ? -1 : working_[1];
        // Symbol 0 stays 0 even with the filled box ticked; adding 6 would turn no symbol into
        // symbol 6.
        s.Symbol = static_cast<std::int16_t>(c_.symbol + (c_.symbol > 0 && c_.filled ? 6 : 0));
        // A stored value the list does not offer stays as it was.
        if (c_.width) s.Width = static_cast<float>(*c_.width) / 1000.0f;
        s.DrawStyle = static_cast<std::int16_t>(c_.drawStyle);
        s.FillStyle = static_cast<std::int16_t>(c_.fillStyle);
        s.WhichAxis = static_cast<std::int16_t>(c_.axis);
        if (c_.type) s.Type = static_cast<std::int16_t>(*c_.type);
        for (int k = 1; k <= 23; ++k) {
            if (k == 6 || k == 12 || k == 18 || k == 21) continue;
            const int v = c_.plot[static_cast<std::size_t>(k)];
            // A ticked box is stored as -1, except option 22, which is stored as 1 and takes any
            // state other than 1 as off. Loading tests for nonzero, so both forms show as ticked.
            s.SetOption(
                k, k == 22 ? static_cast<std::int16_t>(v == 1 ? 1 : 0) : static_cast<std::int16_t>(v != 0 ? -1 : 0));
        }
        s.ShadeLimits = static_cast<std::int16_t>(c_.shade + (c_.targetOnTop != 0 ? 10 : 0));
        if (c_.shade > 0) lastShadingKind_ = c_.shade;
        s.PlotAs = static_cast<std::int16_t>(c_.plotAs);
        if (c_.nudge) s.Nudge = static_cast<std::int16_t>(*c_.nudge);
        if (TextAllowed(4, s.Name)) s.Name = c_.text[4];
        if (TextAllowed(5, s.Label)) s.Label = c_.text[5];
        // The comma test is not used on the ends: under a decimal comma "2,5" is a proper number,
        // and StoredScaleEnd makes it "2.5".
        s.ScaleMax = StoredScaleEnd(c_.text[1]);
        s.ScaleMin = StoredScaleEnd(c_.text[2]);
        if (TextAllowed(6, s.AxisTitle)) s.AxisTitle = c_.text[6];
        // The format is not one of the numbered text boxes, so TextAllowed cannot serve it and its
        // test is written out here.
        if (!HasFieldBreaker(c_.format)) {
            s.Format = c_.format;
        } else {
            MyMsgBox(GetLanguageText(kNoCommaOrQuoteText) + " " + c_.format, vbExclamation);
            c_.format = s.Format;
        }
        s.RelativeMax = StoredScaleEnd(c_.text[8]);
        s.RelativeMin = StoredScaleEnd(c_.text[9]);
        if (c_.axisId) s.AxisID = static_cast<std::int16_t>(*c_.axisId);
    });
}

void StyleEditorLogic::SaveEdits() {
    SaveStyleRecord();
    SaveGlobalOptions();
}

// The save comes before the redraws, so that they find the new values in the table. The controls
// are shown last because the save may have put a refused text back and EnableControls follows the
// new choices.
void StyleEditorLogic::Changed() {
    styles_.SetStylesDirty();
    statusBlink_ = !statusBlink_;
    SaveEdits();
    if (redrawExample) redrawExample();
    if (refreshGraph) refreshGraph("GStyle");
    EnableControls();
    ShowControls();
}

void StyleEditorLogic::ControlChanged() {
    if (loading_) return;
    Changed();
}

// Empty text gives the box its own caption and enables it, "Z" gives it its own caption and
// disables it, and other text becomes the caption of an enabled box.
void StyleEditorLogic::SetOptionCaption(int index, std::string_view text) {
    const auto i = static_cast<std::size_t>(index);
    if (text.empty() || text == "Z") {
        c_.plotCaption[i] = OwnCaption(index);
        c_.enabled[Plot(index)] = text.empty();
    } else {
        c_.plotCaption[i] = std::string(text);
        c_.enabled[Plot(index)] = true;
    }
}

void StyleEditorLogic::EnableControls() {
    Guarded(std::string(kTag) + "EnableControls()", [&] {
        // Without a type in the list t is -1, which passes the tests for "not an axis" and "not
        // depth" and fails those that ask for a given type.
        const int t = c_.type.value_or(-1);
        const int s = currentStyle_;
        axisMode_ = c_.axis;
        plotAsMode_ = c_.plotAs;
        const int a = axisMode_;
        const int p = plotAsMode_;
        // The eight boxes start from their own captions each time. Rows leave kept cells
        // untouched, so without this the captions of style 76 would stay on when another style is
        // chosen.
        for (int i : {1, 5, 11, 15, 19, 2, 20, 4}) SetOptionCaption(i, "");
        // The column order of the rows below: the fourth cell belongs to box 15, so style 18 gets
        // the RZ1 change caption there.
        const int order[] = {1, 5, 11, 15, 19, 2, 20, 4};
        auto row = [&](const std::array<std::int32_t, 8>& cells) {
            for (std::size_t k = 0; k < 8; ++k) {
                if (cells[k] != kKept) SetOptionCaption(order[k], cells[k] == kOff ? "Z" : GetLanguageText(cells[k]));
            }
        };
        if (s == 14 || s == 16 || s == 17 || (s >= 67 && s <= 71)) {
            row({kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff});
        } else if (s == 18 || s == 24) {
            row({kVerticalAxisCaption, kKept, kKept, kRz1ChangeCaption, kTotalChangeCaption, kKept, kKept,
                 kArrowsCaption});
        } else if (s == 76) {
            row({kBudburstNameCaption, kBudburstDateCaption, kOff, kAtTopCaption, kKept, kKept, kOff, kOff});
        }
        // Comes after the rows by style number, so for an axis style these settings win; box 4 is
        // left as the rows made it.
        if (t == 0) {
            SetOptionCaption(1, GetLanguageText(kBottomLineCaption));
            SetOptionCaption(15, GetLanguageText(kTopLineCaption));
            for (int i : {11, 5, 19, 2, 20}) SetOptionCaption(i, "Z");
        }
        auto& e = c_.enabled;
        auto& v = c_.visible;
        v[Plot(23)] = false;
        e[Plot(7)] = t != 0 && t != 2;
        const bool limits = t != 0 && t != 2 && t != 3;
        for (const char* name : {"chk_Plot(9)", "chk_Plot(10)", "Cmd_GoToStyle(9)", "Cmd_GoToStyle(10)"})
            e[name] = limits;
        e["Frame_ShadeLimits"] = t == 7;
        e["Cmb_Nudge"] = true;
        const bool rz = t == 7 || s == 20 || s == 21 || s == 22 || s == 74;
        for (const char* name : {"chk_Plot(8)", "chk_Plot(16)", "chk_Plot(13)", "chk_Plot(14)", "Cmd_GoToStyle(16)",
                                 "Cmd_GoToStyle(13)", "Cmd_GoToStyle(14)"}) {
            e[name] = rz;
        }
        for (int i = 0; i < 4; ++i) e["opt_ShadeLimits(" + std::to_string(i) + ")"] = t == 7;
        // Shading kind 3 takes no target-on-top mark, so the box is off for it.
        e["chk_ShadeLimits"] = t == 7 && c_.shade != 3;
        e["Frame_Symbol"] = t != 0;
        v["Frame_WhichAxis"] = !((t == 2 || t == 5) && s != 76);
        const bool axisOptionsShown = t != 0 && t != 2;
        for (int i = 0; i < 5; ++i) v["opt_Xaxis(" + std::to_string(i) + ")"] = axisOptionsShown;
        v["Cmb_AxisStyles"] = axisOptionsShown;
        v["Cmd_GoToStyle(0)"] = axisOptionsShown;
        e["opt_Xaxis(0)"] = true;
        // Axis choices 2 and 3, which GStyleY passes through without scaling, are open to gain
        // styles alone, and then just for plot-as values 1 and 2.
        const bool moves = (p == 1 || p == 2) && ((s >= 10 && s <= 13) || (s >= 77 && s <= 84));
        e["opt_Xaxis(2)"] = moves;
        e["opt_Xaxis(3)"] = moves;
        const bool own = s == 76 || (t == 1 && !(s >= 62 && s <= 66)) || t == 3 || t == 4 || t == 6;
        for (const char* name : {"opt_Xaxis(1)", "opt_Xaxis(4)", "Cmb_AxisStyles", "Cmd_GoToStyle(0)"}) e[name] = own;
        // Scale ends are edited on an axis style or on a style with its own axis. With choice 4
        // GStyleY reads them from the axis style, so here they are off.
        const bool scales = t == 0 || (t != 2 && a == 1);
        for (const char* name : {"chk_Plot(17)", "chk_Plot(22)", "Txt_Style(6)", "Txt_Style(1)", "Txt_Style(2)"}) {
            e[name] = scales;
        }
        e["Cmb_Formats(0)"] = true;
        const bool band = t == 0 || t == 5 || a == 1 || a == 4;
        for (const char* name : {"lbl_Position", "Txt_Style(8)", "Txt_Style(9)"}) e[name] = band;
        e["Frame_FillStyle"] = t != 0;
        // Offered when the pen or fill shown differs from its standard colour.
        e["Cmd_SetDefaults(0)"] = c_.colour[0] != c_.colour[2] || c_.colour[1] != c_.colour[3];
    });
}

// ------------------------------------------------------------------ global options

void StyleEditorLogic::LoadGlobalOptions() {
    // Called both alone and inside Load, so the flag goes back to what it was instead of being
    // lowered.
    const bool was = loading_;
    loading_ = true;
    Guarded(std::string(kTag) + "LoadGlobalOptions", [&] {
        c_.symbolLineWidth = Entry(StyleLineWidthEntries(), Round(GOptions().LineWidth(3) * 1000.0));
        c_.symbolSize = SingleText(GOptions().SymbolSize());
        // These indexes become the keys of shadeColour, and SaveGlobalOptions writes back whatever
        // keys it finds there.
        for (int i : {9, 10, 14, 11, 13}) c_.shadeColour[i] = GOptions().Colour(i);
    });
    loading_ = was;
}

void StyleEditorLogic::SaveGlobalOptions() {
    if (loading_) return;
    Guarded(std::string(kTag) + "SaveGlobalOptions", [&] {
        if (c_.symbolLineWidth) GOptions().SetLineWidth(3, static_cast<float>(*c_.symbolLineWidth) / 1000.0f);
        for (const auto& [i, colour] : c_.shadeColour) {
            if (GOptions().Colour(i) != colour) GOptions().SetColour(i, colour);
        }
        // The box shows the size with the user's decimal mark: read back with
        // Val alone, "2,5" became 2 at every edit of a record.
        GOptions().SetSymbolSize(static_cast<float>(BoxNumber(c_.symbolSize)));
    });
}

void StyleEditorLogic::ColourChosen(int slot, std::int32_t colour) {
    // Any slot other than pen and fill is the background, which SaveStyleRecord writes to style 0.
    if (slot == 0 || slot == 1) {
        const auto i = static_cast<std::size_t>(slot);
        c_.colour[i] = colour;
        c_.colourCaption[i] = std::to_string(colour);
        c_.colourTip[i] = ColourDescription(colour);
        working_[i] = colour;
    } else {
        c_.pictureBack = colour;
    }
    ControlChanged();
}

// The picked colour stays in working_ while the tick is on, so removing the tick before the record
// is loaded again brings it back.
void StyleEditorLogic::AutoColourClick(int slot, bool checked) {
    c_.autoColour[static_cast<std::size_t>(slot)] = checked;
    ControlChanged();
}

// Shade colours belong to the graph options, so the style table is not marked as changed.
void StyleEditorLogic::ShadeColourChosen(int index, std::int32_t colour) {
    c_.shadeColour[index] = colour;
    SaveGlobalOptions();
    if (redrawExample) redrawExample();
    ShowControls();
}

void StyleEditorLogic::ShadeOptionClick(int index) {
    c_.shade = index;
    if (index > 0) lastShadingKind_ = index;
    ControlChanged();
}

// Choosing an axis style also switches the style to axis choice 4, without which GStyleY would not
// look at AxisID. While the controls are being filled the choice of axis must stay as loaded.
void StyleEditorLogic::AxisStyleClick(int axisStyle) {
    c_.axisId = axisStyle;
    if (loading_) return;
    c_.axis = 4;
    ControlChanged();
}

// ------------------------------------------------------------------ commands

void StyleEditorLogic::Cmd_Doit_Click(int index) {
    Guarded(std::string(kTag) + "DoCommand", [&] {
        switch (index) {
            case 0:
                // Yes drops every change since the styles file was last
                // written; No keeps editing. With none there is nothing to ask.
                if (!styles_.ChangedSinceFile()) {
                    if (hide) hide();
                } else if (AskYesNo(GetLanguageText(kLoseStyleChangesText))) {
                    styles_.Dirty = false;
                    styles_.Initialise();
                    ReloadAfterTableChange();
                    RedrawGraphWithTable();
                    if (hide) hide();
                }
                break;
            case 1:
                SaveEdits();
                styles_.SaveStylesIfDirty();
                if (hide) hide();
                break;
            case 2: ShowHelp("GraphStyles"); break;
            case 3: {
                // Saved first because AddStyle takes the type and axis style from the table's
                // record. The tree is rebuilt before the selection, as the new style has no node
                // until then. A full table gives 0 and nothing changes.
                SaveEdits();
                const int added = styles_.AddStyle(currentStyle_);
                if (added < 1) break;
                styles_.SetStylesDirty();
                LoadTreeView();
                SelectAndLoadStyle(added);
                break;
            }
            case 4:
                // Shows the record as the table has it; the controls are not saved first.
                LoadTreeView();
                SelectAndLoadStyle(currentStyle_);
                break;
            case 5:
                // The stack works on the table, so edits still in the controls have to be there
                // before it opens.
                SaveEdits();
                if (showStack) showStack();
                // The stack rewrote styles' scales and bands: the boxes show
                // the style again, or the next edit would write the old ones
                // back over it.
                SelectAndLoadStyle(currentStyle_);
                if (refreshGraph) refreshGraph("GStyle");
                break;
            default: break;
        }
    });
}

void StyleEditorLogic::ReloadAfterTableChange() {
    // The controls show the reloaded record, so the next edit cannot write
    // the record of the old table over it.
    LoadTreeView();
    const int style = styles_.IsValidStyle(currentStyle_) ? currentStyle_ : 2;
    // Zero serves as a marker: SelectAndLoadStyle sets a number only when it finds the node, so a
    // zero left afterwards means that no style is shown.
    currentStyle_ = 0;
    SelectAndLoadStyle(style);
    if (currentStyle_ == 0) {
        c_.styleNumber.clear();
        ShowControls();
    }
}

void StyleEditorLogic::RedrawGraphWithTable() {
    // The graph window was drawn with the edited styles; read again, the
    // table no longer holds them.
    if (refreshGraph) refreshGraph("GStyle");
}

void StyleEditorLogic::OpenStylesFile() {
    Guarded(std::string(kTag) + "GetFile", [&] {
        const std::string current = SystemOptions().GraphStylesFile();
        if (!chooseStylesFile) return;
        const std::optional<std::string> chosen = chooseStylesFile(current);
        if (!chosen || chosen->empty()) return;
        // Initialise takes no path, so the chosen file has to be in the system options before it
        // runs. A cancelled or empty choice leaves both the option and the table alone.
        SystemOptions().SetGraphStylesFile(*chosen);
        styles_.Initialise();
        ReloadAfterTableChange();
        RedrawGraphWithTable();
        if (setCaption) setCaption(GetLanguageText(27001) + ": " + *chosen);
    });
}

void StyleEditorLogic::LoadStylesCommand() {
    Guarded(std::string(kTag) + "DoCommand", [&] {
        if (status) status(GetLanguageText(kLoadingStylesStatus));
        styles_.Initialise();
        ReloadAfterTableChange();
        RedrawGraphWithTable();
        if (status) status("");
    });
}

void StyleEditorLogic::SaveCommand() {
    Guarded(std::string(kTag) + "DoCommand", [&] {
        // Saves the record alone; the graph options are left as they are.
        SaveStyleRecord();
        styles_.SaveStylesIfDirty();
    });
}

void StyleEditorLogic::GoToStyle(int index) {
    if (loading_) return;
    // The index is the number of the option beside the button, and 0 stands for the chosen axis
    // style. With none chosen the 0 is ignored by SelectAndLoadStyle.
    switch (index) {
        case 9: SelectAndLoadStyle(62); break;
        case 10: SelectAndLoadStyle(63); break;
        case 13: SelectAndLoadStyle(64); break;
        case 14: SelectAndLoadStyle(65); break;
        case 16: SelectAndLoadStyle(66); break;
        case 0: SelectAndLoadStyle(c_.axisId.value_or(0)); break;
        default: break;
    }
}

void StyleEditorLogic::SetDefaults(int which) {
    Guarded(std::string(kTag) + "SetDefaults", [&] {
        // Pending edits go into the record first, since the controls are reloaded from it below
        // even when the user answers No.
        SaveStyleRecord();
        const bool set = styles_.SetDefaultValues(which == 0 ? std::to_string(currentStyle_) : std::string("all"));
        // The graph shows the colours put back, as it shows every other change.
        if (set && refreshGraph) refreshGraph("GStyle");
        LoadStyleRecord();
        EnableControls();
        ShowControls();
        if (redrawExample) redrawExample();
    });
}

// ------------------------------------------------------------------ band

void StyleEditorLogic::TruncateScaleValues(int hotSpot) {
    // Turns both ends into whole percents and holds them within limits, depending on which end
    // moved. Dragging the top changes the height, at least 10: with the bottom at 40, a top of 45
    // becomes 50 and one of 150 becomes 120. Dragging the bottom moves the whole band: at height
    // 50, a bottom of 90 becomes 70 and the top 120.
    Guarded(std::string(kTag) + "TruncateScaleValues", [&] {
        int top = Round(BoxNumber(c_.text[8]));
        int bottom = Round(BoxNumber(c_.text[9]));
        if (hotSpot == 8) {
            if (top > 120) top = 120;
            if (top - bottom < 10) top = bottom + 10;
            if (bottom < -20) {
                bottom = -20;
                top = -10;
            }
            // Kept for the next drag of the bottom end, which moves the band at this height.
            bandHeight_ = top - bottom;
        } else {
            if (bottom < -10) bottom = -10;
            if (bottom + bandHeight_ > 120) bottom = 120 - bandHeight_;
            top = bottom + bandHeight_;
        }
        c_.text[8] = std::to_string(top);
        c_.text[9] = std::to_string(bottom);
    });
}

void StyleEditorLogic::DragBand(int hotSpot, int percent) {
    if (hotSpot != 8 && hotSpot != 9) return;
    c_.text[static_cast<std::size_t>(hotSpot)] = std::to_string(percent);
    // Runs before the save so that the record gets the limited ends. It rewrites both boxes,
    // because moving one end may move the other.
    TruncateScaleValues(hotSpot);
    SaveEdits();
    // A band moved by dragging alone is a change the styles file must keep.
    styles_.SetStylesDirty();
    if (redrawExample) redrawExample();
    ShowControls();
}

}  // namespace terva
