#pragma once
// The style editor without Qt: the tree of styles by kind, the record
// controls of the style shown, the rules that enable and relabel them, the
// global options edited beside the record, the commands and the example's
// band drag. The window mirrors StyleControls into its widgets and calls the
// handlers here; every edit goes into the style table at once.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/styles/plot_styles.h"

namespace terva {

// One node of the styles tree: a group (style 0) or a style.
struct StyleTreeNode {
    std::string key;
    std::string text;
    int parent = -1;
    int style = 0;
};

// What the record controls show. A list whose stored value has no entry
// shows no choice (nullopt); writing then keeps the stored value.
struct StyleControls {
    std::string styleNumber;               // Lbl_StyleNumber
    std::array<std::string, 10> text{};    // Txt_Style(i): 1 max, 2 min, 4 name, 5 label, 6 axis title, 8/9 band
    std::optional<int> type;               // Lst_Type
    std::array<bool, 4> autoColour{};      // chk_AutoColour: line, fill, standard line, standard fill
    std::array<std::int32_t, 4> colour{};  // lbl_Colour back colours
    std::array<std::string, 4> colourCaption{};
    std::array<std::string, 4> colourTip{};
    int symbol = 0;              // opt_Symbol 0..6
    bool filled = false;         // Chk_Filled
    std::optional<int> width;    // Lst_UserWidth, thousandths of a point
    int drawStyle = 0;           // opt_DrawStyle
    int fillStyle = 0;           // opt_FillStyle
    int plotAs = 0;              // opt_PlotBar
    int axis = 0;                // opt_Xaxis
    int shade = 0;               // opt_ShadeLimits
    int targetOnTop = 0;         // chk_ShadeLimits: 0, 1 or 2 (grey)
    std::optional<int> nudge;    // Cmb_Nudge
    std::array<int, 24> plot{};  // chk_Plot(n): 0, 1 or 2 (grey)
    std::string format;          // Cmb_Formats(0)
    std::optional<int> axisId;   // Cmb_AxisStyles
    // Global options.
    std::string symbolSize;                   // Txt_Symbolsize
    std::optional<int> symbolLineWidth;       // Cmb_SymbolLineWidth, thousandths
    std::map<int, std::int32_t> shadeColour;  // Lbl_ShadeColour(9, 10, 11, 13, 14)
    std::int32_t pictureBack = 0xFFFFFF;      // Pic_Graph's back colour (style 0)
    // Set by EnableControls.
    std::array<std::string, 24> plotCaption{};
    std::map<std::string, bool> enabled;  // by control name, e.g. "chk_Plot(7)", "Frame_Symbol"
    std::map<std::string, bool> visible;
};

// The list contents the editor offers, as (text, item data).
using StyleListEntry = std::pair<std::string, int>;
const std::vector<StyleListEntry>& StyleTypeEntries();
const std::vector<StyleListEntry>& StyleNudgeEntries();
const std::vector<StyleListEntry>& StyleLineWidthEntries();
// "[none]" (0) and the axis styles of the table by their Label.
std::vector<StyleListEntry> StyleAxisEntries(const MPlotStyles& styles);

bool IsGainStyle(int style);
bool IsPredictionStyle(int style);
bool IsLimitLineStyle(int style);

class StyleEditorLogic {
public:
    explicit StyleEditorLogic(MPlotStyles& styles);

    // What the window supplies; each may be empty.
    std::function<void(const std::string& reason)> refreshGraph;  // the graph window redraws
    std::function<void()> redrawExample;                          // PlotExample on the picture
    std::function<void()> controlsChanged;                        // the window mirrors Controls()
    std::function<void()> treeChanged;                            // the window refills the tree
    std::function<std::optional<std::string>(const std::string&)> chooseStylesFile;
    std::function<void()> showStack;
    std::function<void()> showAutoColours;
    std::function<void()> hide;
    std::function<void(const std::string&)> setCaption;
    std::function<void(const std::string&)> status;

    // --- Window lifecycle -----------------------------------------------------
    void Load();
    // Writes the record and, when the table changed, the styles file.
    void Unload();
    void FindStylenumber(int style);
    // Shown again after "&Ok" hid it: the table and the global options as
    // other windows left them meanwhile.
    void Reopen();

    // --- Tree ---------------------------------------------------------------
    void LoadTreeView();
    const std::vector<StyleTreeNode>& Tree() const { return tree_; }
    int SelectedNode() const { return selectedNode_; }
    void SelectAndLoadStyle(int style);
    void NodeClick(int node);
    void NameChanged(const std::string& text);
    void TypeClick(int typeData);

    // --- Record controls ----------------------------------------------------
    StyleControls& Controls() { return c_; }
    const StyleControls& Controls() const { return c_; }
    bool Loading() const { return loading_; }
    // Every change turns the status line's ground over: the standard back
    // colour when true, the button face when false.
    bool StatusBlink() const { return statusBlink_; }
    int CurrentStyle() const { return currentStyle_; }
    void LoadStyleRecord();
    void SaveStyleRecord();
    void SaveEdits();
    void ControlChanged();
    void DoColour(std::int32_t colour, int slot);
    void EnableControls();
    void SetOptionCaption(int index, std::string_view text);
    void LoadGlobalOptions();
    void SaveGlobalOptions();
    // Colour chosen for lbl_Colour(0/1), Pic_Graph (2/3) or a shading label.
    void ColourChosen(int slot, std::int32_t colour);
    void ShadeColourChosen(int index, std::int32_t colour);
    void ShadeOptionClick(int index);
    void AxisStyleClick(int axisStyle);
    void AutoColourClick(int slot, bool checked);

    // --- Commands -----------------------------------------------------------
    void Cmd_Doit_Click(int index);
    void OpenStylesFile();
    void LoadStylesCommand();
    void SaveCommand();
    void GoToStyle(int index);
    void SetDefaults(int which);

    // --- Example state ------------------------------------------------------
    int LastShadingKind() const { return lastShadingKind_; }
    int BandHeight() const { return bandHeight_; }
    void SetBandHeight(int height) { bandHeight_ = height; }
    int AxisMode() const { return axisMode_; }
    void SetAxisMode(int mode) { axisMode_ = mode; }
    // Keeps the two band boxes within the limits a handle may drag them to.
    void TruncateScaleValues(int hotSpot);
    // A handle dragged to v per cent: the box, the limits, the record.
    void DragBand(int hotSpot, int percent);

private:
    void Changed();
    void ShowControls();
    bool TextAllowed(int box, const std::string& field);
    void ReloadAfterTableChange();
    void RedrawGraphWithTable();

    MPlotStyles& styles_;
    StyleControls c_;
    std::vector<StyleTreeNode> tree_;
    int selectedNode_ = -1;
    int currentStyle_ = 0;
    bool loading_ = false;
    bool loaded_ = false;
    int lastShadingKind_ = 1;
    int bandHeight_ = 0;
    int axisMode_ = 0;
    int plotAsMode_ = 0;
    bool statusBlink_ = false;
    std::array<std::int32_t, 4> working_{-1, -1, -1, -1};
};

}  // namespace terva
