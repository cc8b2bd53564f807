#pragma once
// The "Edit Season Files" window (modal): one season file as rows of a date
// and a value in a grid, its yearly curve beside a formula's, and the values
// the program reads from it.
#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "readings/seasonfiles/season_files_editor.h"
#include "runtime/controls/unbound_grid.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

namespace draw {
class QtPictureSurface;
}
class QtComboBox;
class QtListBox;
class QtUnboundGrid;

class Frm_EditDWU : public QDialog {
    Q_OBJECT
public:
    explicit Frm_EditDWU(QWidget* parent = nullptr);
    ~Frm_EditDWU() override;

    SeasonFilesEditor& Logic() { return *logic_; }
    // The window became active: the rows are read again unless unsaved.
    void Activate();
    // The picture drawn again.
    void Redraw();

    QComboBox* Cmb_File = nullptr;
    std::array<QPushButton*, 9> cmd_Doit{};
    QPushButton* cmd_edit = nullptr;
    std::array<QCheckBox*, 2> Chk_ShowValues{};
    QCheckBox* Chk_ShowDates = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTableView* TDBGrid1 = nullptr;
    QLineEdit* txt_StartDate = nullptr;
    draw::QtPictureSurface* Pic_Graph = nullptr;
    std::array<QLineEdit*, 2> txt_XScale{};
    std::array<QLineEdit*, 2> txt_YScale{};
    std::array<QComboBox*, 3> Cmb_Formats{};
    std::array<QCheckBox*, 2> Chk_Format{};
    std::array<QLabel*, 3> Lbl_Colour{};
    std::array<QPushButton*, 3> Cmd_GetColour{};
    QLineEdit* txt_Formula = nullptr;
    QCheckBox* chk_PlotFormula = nullptr;
    QListWidget* Lst_ShowValues = nullptr;
    QLabel* Lbl_status = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* BuildMainTab();
    QWidget* BuildOptionsTab();
    QWidget* BuildValuesTab();
    void Connect();
    // Controls into the options and back.
    void ShowOptions();
    void TakeOptions();
    void ShowScale();
    void SetCurrentFile(const std::string& name);
    void RowsChanged();

    std::unique_ptr<SeasonFilesEditor> logic_;
    QtUnboundGrid* model_ = nullptr;
    CUnboundGrid adapter_;
    std::unique_ptr<QtComboBox> files_;
    std::unique_ptr<QtListBox> values_;
    bool loading_ = false;
    bool activated_ = false;
    bool closed_ = false;
    bool redrawQueued_ = false;
    // What the scale boxes were given to show: Xmin, Xmax, Ymax, Ymin.
    std::array<QString, 4> shownScale_{};
};

// Shows a new window modally over the parent.
void ShowEditSeasonFiles(QWidget* parent);

}  // namespace terva
