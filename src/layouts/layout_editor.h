#pragma once
// The layout editor without Qt: the layouts and columns lists, the controls
// of the shown column and its layout, and the commands. The window keeps no
// copy of a layout: every edit goes into the layout store at once, and only
// Save and the closing question write layout files.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace terva {

class CScreens;
class IListControl;

struct LayoutEditorControls {
    std::array<std::string, 6> item{};  // Txt_Item: 0 heading, 1 comment, 2 width, 3 row height, 4 name, 5 file
    int active = 0;                     // Chk_Active
    std::optional<int> alignment;       // cmb_Alignment
    std::optional<int> opcode;          // Cmb_Opcodes
    std::string source;                 // Cmb_Source
    std::string format;                 // Cmb_Format
    std::array<int, 6> columnOption{};  // Chk_ColumnOption(1..5)
    std::array<int, 2> layoutOption{};  // Chk_LayoutOption(0..1)
    std::array<std::int32_t, 4> colour{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};  // lbl_Colour
    int gauge = 0;                                                               // Opt_Gauge
    std::map<std::string, bool> enabled;

    bool operator==(const LayoutEditorControls&) const = default;
};

class LayoutEditorLogic {
public:
    LayoutEditorLogic(CScreens& screens, IListControl& layouts, IListControl& items, IListControl& fixedColumn);

    // Refreshes the seasons and the current season's sites; false stops LoadAll.
    std::function<bool()> refreshSites;
    std::function<void()> hide;
    std::function<void()> controlsChanged;
    // An input box: nullopt or "" when the user cancels.
    std::function<std::optional<std::string>(const std::string& prompt, const std::string& defaultText)> inputBox;
    std::function<std::optional<std::string>(int mode, const std::string& current)> chooseFile;
    std::vector<int> offeredOpcodes;
    std::vector<int> offeredAlignments;

    LayoutEditorControls& Controls() { return c_; }
    bool Loading() const { return loading_; }
    int ShownColumn() const { return item_; }

    void SetCurrent(const std::string& layout, int column);
    void LoadAll();
    void LayoutsClick();
    void ItemsClick();
    void LoadRecord();
    void ClearRecord();
    void SaveRecord();
    void RecordChanged();
    // A typed heading (line breaks shown as "|") or layout name.
    void TextChanged(int index, const std::string& text);
    void OpcodeClick();
    void EnableControls();
    void Command(int index);
    void GetFile(int mode);
    // Closing from the title bar: false keeps the window open.
    bool QueryUnload();

private:
    void ShowControls();
    void ReloadFixedColumns();
    void SelectItemData(IListControl& list, int data);

    CScreens& screens_;
    IListControl& lstLayouts_;
    IListControl& lstItems_;
    IListControl& cmbFixed_;
    LayoutEditorControls c_;
    bool loading_ = false;
    std::string layout_;
    int column_ = 0;
    int item_ = -99;
};

}  // namespace terva
