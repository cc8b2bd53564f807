#pragma once
// "Stack VSW scales": the style editor's "Stack" command opens it modally.
// The rules and the preview live in FrmStackLogic.
#include <QDialog>
#include <array>
#include <memory>

#include "windows/graphs/stack_window.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

namespace draw {
class QtPictureSurface;
}

class frm_Stack : public QDialog {
    Q_OBJECT
public:
    explicit frm_Stack(QWidget* parent = nullptr);
    ~frm_Stack() override;

    FrmStackLogic& Logic() { return *logic_; }
    void Activate();
    // True once a stack has rewritten styles.
    bool Stacked() const { return stacked_; }

    QListWidget* lst_Styles = nullptr;
    std::array<QLineEdit*, 2> Txt_VSW{};
    std::array<QLineEdit*, 2> Txt_RelativePosition{};
    draw::QtPictureSurface* Pic_Graph = nullptr;
    QLabel* Lbl_WhichAxis = nullptr;
    std::array<QLabel*, 2> Lbl_RelativePosition{};
    std::array<QLabel*, 2> Lbl_VSW{};
    std::array<QPushButton*, 4> Cmd_Command{};
    QWidget* pic_Readouts = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    // The clicked style's axis figures in the read-outs.
    void ShowStyleScale(int row);
    void BoxesToLogic();
    void EnableAndDraw();
    void PlaceReadouts();
    QLabel* lbl_PositionCaption = nullptr;
    QLabel* lbl_VSWCaption = nullptr;

    std::unique_ptr<FrmStackLogic> logic_;
    bool fb_Loading = true;
    bool activated_ = false;
    bool stacked_ = false;
};

// Opens the window modally over the parent; true when styles were stacked.
bool ShowStackWindow(QWidget* parent);

}  // namespace terva
