#pragma once
// "Readings Options": the readings grid's colours, sizes, PWP column and
// date format, over a small sample of the grid that takes them as they are
// edited. Modal; "&Save" stores everything, "&Cancel" nothing.
#include <QDialog>
#include <array>

#include "windows/readings/readings_options.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class frm_ReadingsOptions : public QDialog {
    Q_OBJECT
public:
    explicit frm_ReadingsOptions(QWidget* parent = nullptr);

    // The values as the controls hold them.
    ReadingsOptionsValues Values() const;
    void Cmd_Doit_Click(int index);

    std::array<QLabel*, 11> lbl_Colour{};
    std::array<QLabel*, 10> Lbl_Title{};
    std::array<QPushButton*, 10> cmd_GetColor{};
    std::array<QLineEdit*, 3> Txt_RowHeight{};
    std::array<QLineEdit*, 3> Txt_ColumnWidth{};
    QCheckBox* chk_ShowPWP = nullptr;
    QComboBox* Cmb_ReadingsDateFormat = nullptr;
    QLabel* lbl_ReadingsDateFormat = nullptr;
    std::array<QPushButton*, 4> cmd_doit{};

private:
    // Puts each box after its caption as wide as the caption's font needs.
    void PlaceCaptions();
    void Show(const ReadingsOptionsValues& values);
    void SetColour(int index, std::int32_t colour);
    void SetColumnSizes();
    void ShowDateSample();

    std::array<QLabel*, 3> widthCaption_{};
    std::array<QLabel*, 3> heightCaption_{};
    QLabel* formatCaption_ = nullptr;
    // How far the sample sits right of and below its designed place, in
    // pixels, so that no caption lies over another.
    int sampleDx_ = 0;
    int sampleDy_ = 0;
    int buttonsBottom_ = 0;
    int minimumRight_ = 0;
};

// Shows the dialog modally; true when the user saved.
bool ShowReadingsOptions(QWidget* parent);

}  // namespace terva
