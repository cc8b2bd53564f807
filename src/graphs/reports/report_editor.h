#pragma once
// The graph-report editor without Qt: the reports and items lists, the item
// controls (one item, or the values several selected items share), the
// commands, and the keyboard moves on a grid. Every edit goes into GReports
// at once and the graph window redraws the report; only Close and Save
// write the report files.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "graphs/reports/graph_reports.h"

namespace terva {

class IListControl;

inline constexpr std::int32_t kReportEditorWhite = 0xFFFFFF;

// What the item controls show. A grey check box is 2; a combo without a
// choice is nullopt.
struct ReportItemControls {
    std::string reportName;                    // Txt_ReportName
    int active = 0;                            // Chk_Active
    std::optional<int> opcode;                 // Cmb_Opcodes
    std::string source;                        // Cmb_Source
    std::string format;                        // Cmb_Format
    std::optional<int> align;                  // cmb_Alignment
    std::optional<int> orientation;            // Cmb_Orientation
    std::array<std::string, 6> item{};         // Txt_Item: 0 X1, 1 X2, 2 Y1, 3 Y2, 4 alias, 5 size
    std::array<int, 6> option{};               // Chk_Option(1..5)
    std::int32_t colour = kReportEditorWhite;  // Pic_Colour
    std::string itemIndex;                     // Lbl_ItemIndex
    bool itemIndexRed = false;
    bool saveEnabled = false;
    std::map<std::string, bool> enabled;
};

class ReportEditorLogic {
public:
    ReportEditorLogic(CGraphReports& reports, IListControl& reportsList, IListControl& itemsList);

    // The graph window: redraw the graphs, clear them, draw a report.
    std::function<void(const std::string& caller)> myRefresh;
    std::function<void()> clearGraph;
    std::function<void(const std::string& report)> showReport;
    std::function<void()> hide;
    std::function<void(bool)> setOnTop;
    std::function<void()> controlsChanged;
    std::function<void(const std::string&)> status;
    // Marks the item on the graph.
    std::function<void(int item)> highlightItem;
    // What the codes of the type combo offer; an item whose code is not
    // offered shows no choice.
    std::vector<int> offeredOpcodes;
    std::vector<int> offeredAlignments;
    std::vector<int> offeredOrientations;
    // The formula combo's list, refilled for the kind of item shown: option
    // names, site fields, report names or colour names.
    IListControl* sourceList = nullptr;

    bool refreshGraph = false;       // chk_RefreshGraph
    bool refreshGraphReport = true;  // chk_RefreshGraphReport

    ReportItemControls& Controls() { return c_; }
    bool Loading() const { return loading_; }
    bool ItemDirty() const { return itemDirty_; }
    int ShownItem() const { return shownItem_; }
    float Grid() const { return grid_; }
    bool SnapToGrid() const { return snap_; }
    void SetGrid(float grid) { grid_ = grid; }
    void SetSnapToGrid(bool on) { snap_ = on; }

    void Load();
    void Activate();
    // Closing from the title bar: no question and no file written.
    void QueryUnload();
    void ShowIfActive(bool active);

    void ReportClick();
    void ItemsClick();
    void LoadRecord();
    void SaveRecord();
    void ConfigureRecord();
    void MarkItemDirty();
    void ItemChanged();
    void ItemNotDirty();
    void ReportNameChanged(const std::string& text);
    void RefreshViews();
    void DoCommand(int code);

    // Grid moves and alignment.
    void DoAlignSize(int code);
    // True when the key was taken (the focused control must not act on it).
    bool KeyDown(int keyCode, int shift);
    void MoveButton(int index);
    void ControlsLoad();
    void ControlsSave();
    float SnapValue(float v) const;

private:
    void ShowControls();
    std::vector<int> SelectedRows() const;
    void SelectItemRow(int row);
    void SelectReportOfID(int id);
    bool Offered(const std::vector<int>& list, int value) const;
    std::optional<int> Choice(const std::vector<int>& list, int value) const;
    void ClearItemControls();
    void FillSourceList(int kind);

    CGraphReports& reports_;
    IListControl& lstReports_;
    IListControl& lstItems_;
    ReportItemControls c_;
    bool loading_ = false;
    bool formActive_ = false;
    bool itemDirty_ = false;
    bool multiSelect_ = false;
    std::vector<int> selectedItems_;
    int shownItem_ = -1;
    int currentOpcode_ = 0;
    // What the formula list holds: 0 nothing recorded, 1 site fields,
    // 2 report names, 3 colour names, 4 option names.
    int sourceListKind_ = 0;
    float grid_ = 2;
    bool snap_ = true;
    bool shiftDown_ = false;
    bool ctrlDown_ = false;
};

}  // namespace terva
