#pragma once
// The main window: the parent of every child window.
#include <QMainWindow>

class QCloseEvent;
class QMdiArea;
class QMdiSubWindow;

namespace terva {

class MDIForm_Terva : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm_Terva(QWidget* parent = nullptr);
    ~MDIForm_Terva() override;

    // The steps of start-up that place the window: the monitors in pixels,
    // then the saved position ("MDITerva"). Call before showing it.
    void Load();

    QMdiArea* MdiArea() const { return mdi_; }
    // An empty child window (Window menu, "New Window").
    QMdiSubWindow* NewChildWindow();

protected:
    // Saves the window's state and position.
    void closeEvent(QCloseEvent* event) override;

private:
    QMdiArea* mdi_;
    int childCount_ = 0;
};

}  // namespace terva
