#pragma once
// The main window: the parent of every child window, with the whole menu of
// the program built from its table. Its load sequence starts the program's
// services; closing it runs the program's closing, which may be cancelled.
#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/qt_forms.h"
#include "windows/main_window.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class frm_About;
class IProbeHelpTarget;

class MDIForm_Terva : public QMainWindow, private IMainWindowView, private IMenuArrays {
    Q_OBJECT
public:
    // With the program's own services and state.
    explicit MDIForm_Terva(QWidget* parent = nullptr);
    // Tests hand in theirs.
    MDIForm_Terva(std::unique_ptr<IMainWindowServices> services, std::unique_ptr<IMenuState> state,
                  QWidget* parent = nullptr);
    ~MDIForm_Terva() override;

    // The load sequence, shown as it goes; then the first Activate.
    void Load(std::string_view commandLine = {});
    // Clears the Probe menu's mark and configures the menus.
    void Activate();

    MainWindowLogic& Logic() { return *logic_; }
    QMdiArea* MdiArea() const { return mdi_; }
    // Puts the content widget into a child window of the area and registers
    // it under the widget's name until it goes.
    QMdiSubWindow* AddChild(QWidget* content);
    // The menu title (a top menu or a pop-up) of the name; null when none.
    QMenu* TitleMenu(std::string_view name) const;
    // The menu control array of the name.
    IMenuArray& Menu(std::string_view name) override;
    frm_About* Splash() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildMenus();
    void OnCommand(const std::string& array, int index);
    // The Seasons, Farms and Sites menus and the sites pop-up; false for another array.
    bool SeasonSiteCommand(const std::string& array, int index);
    void FillWindowList();
    void RegisterDialogs();

    // IMainWindowView
    IForm& Form() override { return form_; }
    void InitialiseMonitors() override;
    void LoadState() override;
    void SaveState() override;
    IProgessHost* ShowSplash() override;
    void SplashInitialised() override;
    void LoadCaptions() override;
    void Close() override;
    bool UnloadOtherForms() override;
    void Cascade() override;
    void TileVertical() override;
    void TileHorizontal() override;
    int ActiveControlKind() override;
    int SelectionLength() override;
    bool ClipboardHasText() override;

    void TileEvenly(bool sideBySide);

    QMdiArea* mdi_;
    QtForm form_;
    std::unique_ptr<IMainWindowServices> services_;
    std::unique_ptr<IMenuState> state_;
    std::unique_ptr<MainWindowLogic> logic_;
    std::unique_ptr<IProbeHelpTarget> probeTarget_;
    // The dialogs registered by name, unregistered when the window goes.
    std::vector<std::string> dialogs_;
    std::map<std::string, std::unique_ptr<QtMenuArray>, std::less<>> arrays_;
    std::map<std::string, QMenu*, std::less<>> titles_;
    std::vector<QPointer<QAction>> windowList_;
    QPointer<frm_About> splash_;
    // Set while the load sequence runs.
    bool loading_ = false;
    bool closing_ = false;
    bool closeAfterLoad_ = false;
};

}  // namespace terva
