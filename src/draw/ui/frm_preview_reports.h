#pragma once
// "Preview": a page at a time of a report that another window lays out,
// drawn by that window into a page of the printer's paper size and shown
// scaled, with page steps, printing and a copy to the clipboard.
#include <QDialog>
#include <array>
#include <memory>

#include "draw/preview_layout.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

namespace draw {
class QtImageSurface;
}

class Frm_PreviewReports : public QDialog {
    Q_OBJECT
public:
    explicit Frm_PreviewReports(QWidget* parent = nullptr);
    ~Frm_PreviewReports() override;

    // Set before the window is shown; every page comes from it.
    void SetParent(PagedReport* report) { logic_.parent = report; }
    // The first page drawn (the window's activation).
    void Activate();
    void DoCmd(int index);
    void ArrangeControls();

    QWidget* Pic_controls = nullptr;
    // Indexed as the buttons' Index: 0, 2, 3, 4, 5, 6, 8.
    std::array<QPushButton*, 9> Cmd_DoCmd{};
    QCheckBox* Chk_Visible = nullptr;
    QComboBox* Cmb_Scale = nullptr;
    QLabel* lbl_Page = nullptr;
    QWidget* pic_ViewPort = nullptr;
    QLabel* Pic_Preview = nullptr;
    // Shows the full-size page when "Visible" is checked.
    QLabel* Pic_HiddenPicture = nullptr;
    QScrollBar* HS_Preview = nullptr;
    QScrollBar* VS_Preview = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void MakePreview(std::int16_t request);
    void CopyHidden();
    void ControlsEnable();
    void LoadSizeCombo();
    int ScaleIndex() const;

    // The page at the printer's paper size, drawn by the parent.
    std::unique_ptr<draw::QtImageSurface> page_;
    ReportPreviewLogic logic_;
    bool activated_ = false;
};

}  // namespace terva
