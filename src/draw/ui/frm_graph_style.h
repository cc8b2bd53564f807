#pragma once
// The "Graph Styles" window: the styles by kind in a tree, the fields of the
// chosen style on eight tabs, and an example graph drawn in that style. Every
// change goes into the style table at once and the graph window redraws.
#include <QDialog>
#include <array>
#include <map>
#include <memory>

#include "draw/styles/plot_example.h"
#include "draw/styles/style_editor.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

namespace draw {
class QtPictureSurface;
}

class Frm_GraphStyle : public QDialog {
    Q_OBJECT
public:
    explicit Frm_GraphStyle(QWidget* parent = nullptr);
    ~Frm_GraphStyle() override;

    StyleEditorLogic& Logic() { return logic_; }
    PlotExample& Example() { return example_; }
    // Redraws the example on the picture.
    void PlotExampleNow();

    QTreeWidget* TV_Styles = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QLabel* Lbl_StyleNumber = nullptr;
    QLabel* lbl_Status = nullptr;
    QLabel* Lbl_Help = nullptr;
    QLabel* lbl_Pixels = nullptr;
    draw::QtPictureSurface* Pic_Graph = nullptr;
    std::map<int, QLineEdit*> Txt_Style;
    std::map<int, QCheckBox*> chk_Plot;
    std::array<QCheckBox*, 4> chk_AutoColour{};
    std::array<QLabel*, 4> lbl_Colour{};
    std::array<QPushButton*, 7> Cmd_GetColor{};
    std::array<QPushButton*, 6> cmd_Doit{};
    QButtonGroup* opt_Symbol = nullptr;
    QButtonGroup* opt_DrawStyle = nullptr;
    QButtonGroup* opt_FillStyle = nullptr;
    QButtonGroup* opt_PlotBar = nullptr;
    QButtonGroup* opt_Xaxis = nullptr;
    QButtonGroup* opt_ShadeLimits = nullptr;
    QCheckBox* Chk_Filled = nullptr;
    QCheckBox* chk_ShadeLimits = nullptr;
    QComboBox* Lst_Type = nullptr;
    QComboBox* Lst_UserWidth = nullptr;
    QComboBox* Cmb_Nudge = nullptr;
    QComboBox* Cmb_AxisStyles = nullptr;
    QComboBox* Cmb_Formats = nullptr;
    QComboBox* Cmb_SymbolLineWidth = nullptr;
    QLineEdit* Txt_Symbolsize = nullptr;
    std::map<int, QLabel*> Lbl_ShadeColour;
    std::map<int, QPushButton*> Cmd_GoToStyle;
    QPushButton* cmd_GetFile = nullptr;
    QPushButton* cmd_LoadStyle = nullptr;
    QPushButton* cmd_SaveStyle = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void BuildExample();
    QHBoxLayout* BuildCommands();
    void LayOut(QLabel* nameLabel, QHBoxLayout* buttons);
    void WireLogic();
    // One function a tab, in the order of the tabs.
    void BuildTabs();
    void BuildTextTab();
    void BuildLinesTab();
    void BuildMiscellaneousTab();
    void BuildSymbolsTab();
    void BuildScalesTab();
    void BuildFillTab();
    void BuildColourTab();
    void BuildTypeTab();
    QWidget* AddPage(const char* caption);
    QCheckBox* AddCheck(int n, const char* caption, int tag, QLayout* into);
    QLineEdit* AddText(int n, const char* label, int tag, QGridLayout* grid, int row);
    QLabel* AddColourLabel(int slot, int width);
    QGridLayout* AddColourPage(const char* caption, int slot, int autoButton);
    void ShowControls();
    void ShowTree();
    void FillAxisStyles();
    // A widget edited by the user: its value into the controls, then the change.
    void Edited();
    void PickColour(int slot);

    StyleEditorLogic logic_;
    PlotExample example_;
    // The tree's items by node number.
    std::vector<QTreeWidgetItem*> items_;
    bool syncing_ = false;
};

// The window of the run when loaded (hidden after "&Ok"); never makes one.
Frm_GraphStyle* FindGraphStyleWindow();
// Opens the window modally on the style (loading it first when needed).
void ShowGraphStyleWindow(QWidget* parent, int style);

}  // namespace terva
