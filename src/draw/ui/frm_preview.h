#pragma once
// "GraphPreview": one page of a graph report as it will print, at the
// printer's page size and a chosen zoom, stepping through the run's sites.
#include <QDialog>
#include <array>
#include <memory>

#include "graphs/reports/graph_preview.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;
class QtTextControl;

namespace draw {
class QtImageSurface;
}

class frm_Preview : public QDialog {
    Q_OBJECT
public:
    explicit frm_Preview(QWidget* parent = nullptr);
    ~frm_Preview() override;

    void SetCalledFromGraphScreen(bool on) { logic_.calledFromGraphScreen = on; }
    // With the boxes' loading guard: selects entry index (1-based) of the
    // sites box when there is one; nothing is drawn.
    void SetListBoxIndex(long index);
    void Status(std::string_view text);
    void Activate();
    void RefreshScreen();
    void ScalePage();
    void DoCommand(int command);

    QWidget* Pic_Controls = nullptr;
    // Indexed as the buttons' Index: 0-4, 6, 7, 9, 10.
    std::array<QPushButton*, 11> Cmd_DoCommand{};
    QCheckBox* Chk_Margins = nullptr;
    QComboBox* Cmb_ScaleFactor = nullptr;
    QComboBox* Cmb_Report = nullptr;
    QComboBox* cmb_Sites = nullptr;
    QLabel* lbl_Status = nullptr;
    QWidget* Pic_ViewPort = nullptr;
    QLabel* Pic_Final = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* m_File = nullptr;
    QMenu* m_Edit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void ArrangeControls();
    // The strip's controls on one line or, in a narrow window, on two.
    void PlaceStrip(bool twoLines);
    void ScaleToFinal();
    void EnableControls(bool disable, std::string_view status);
    void SaveSettings();
    void LoadScaleFactors();

    GraphPreviewLogic logic_;
    // The full-size page the report draws on (never shown itself).
    std::unique_ptr<draw::QtImageSurface> page_;
    std::unique_ptr<QtComboBox> reports_, sites_;
    std::unique_ptr<QtTextControl> status_;
    bool activated_ = false;
    bool twoLines_ = false;
    int oneLineWidth_ = 0;
    bool saved_ = false;
};

}  // namespace terva
