#pragma once
// "Comments": a small child window of the main window in which the current
// site's reading, site, technicians' and history comments are read and
// edited. Its controls are placed by the core layout over twips; its rules
// are CommentsLogic's.
#include <QWidget>
#include <array>
#include <memory>

#include "editors/comments/comments_window.h"
#include "windows/navigate.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class MDIForm_Terva;
class QtComboBox;
class QtNavigationCombo;

class frm_Comments : public QWidget, private ICommentsView, private ICommentsSiteBar {
    Q_OBJECT
public:
    explicit frm_Comments(QWidget* parent = nullptr);
    ~frm_Comments() override;

    CommentsLogic& Logic() { return *logic_; }
    void Activate();
    // Places the controls for the present size.
    void Resize();

    std::array<QPushButton*, 5> cmd_GoToSite{};  // 1 to 4
    QComboBox* Cmb_Parent = nullptr;
    QPlainTextEdit* txt_Edit = nullptr;
    QLabel* Lbl_Characters = nullptr;
    QPushButton* Cmd_Check = nullptr;
    std::array<QPushButton*, 6> Cmd_DoCommand{};
    QComboBox* Cmb_Source = nullptr;
    QWidget* Pic_EditStatus = nullptr;
    QComboBox* Cmb_Comments = nullptr;
    QPushButton* Cmd_EditStandard = nullptr;
    QCheckBox* Chk_OnTop = nullptr;
    std::array<QPushButton*, 4> cmd_DoDateCommand{};
    QComboBox* Cmb_GoToDate = nullptr;
    QLabel* lbl_Status = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void Connect();
    // The outer window: the sub-window in the main window, else this.
    QWidget* Outer();
    comments::ControlSizes Sizes() const;

    // ICommentsView
    IListControl& Source() override;
    IListControl& Dates() override;
    IListControl& Standard() override;
    std::string EditorText() const override;
    void SetEditorText(const std::string& text) override;
    void SetCaption(const std::string& caption) override;
    void SetStatus(const std::string& text, std::int32_t colour) override;
    void ShowEditStatus(const EditStatusLook& look) override;
    void SetEnabled(std::string_view control, int index, bool enabled) override;
    void SetToolTip(std::string_view control, int index, const std::string& text) override;
    void SetVisible(std::string_view control, int index, bool visible) override;
    bool OnTopChecked() const override;
    void SetOnTopChecked(bool on) override;
    bool Visible() const override;
    void HideWindow() override;

    // ICommentsSiteBar
    void SelectCurrentSite() override;
    void SelectSite(long siteID) override;
    bool Load() override;
    int Changed() const override;
    bool Navigate(int code) override;
    long Value() override;
    bool Click() override;
    bool ButtonEnabled(int index) override;
    std::string ToolTipText(int index) override;

    QWidget* Control(std::string_view name, int index);

    std::unique_ptr<QtComboBox> source_, dates_, standard_;
    std::unique_ptr<QtNavigationCombo> parent_;
    CNavigate navigate_;
    std::unique_ptr<CommentsLogic> logic_;
    bool unloaded_ = false;
};

// The main window opens the window by its name ("&Comment" of the sites
// pop-up, and the windows restored at start).
void RegisterCommentsWindow(MDIForm_Terva& main);

}  // namespace terva
