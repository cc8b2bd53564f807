#pragma once
// "All Seasons": the first child window of the main window.
#include <QWidget>
#include <map>
#include <memory>

#include "options/progress_host.h"
#include "runtime/controls/progress.h"
#include "windows/seasons_window.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class MDIForm_Terva;
class QtListBox;
class QtPictureBox;

class frm_Seasons : public QWidget, public IProgessHost {
    Q_OBJECT
public:
    explicit frm_Seasons(QWidget* parent = nullptr);
    ~frm_Seasons() override;

    SeasonsWindowLogic& Logic() { return *logic_; }
    void Activate() { logic_->Activate(); }
    void Resize();
    // What the buttons run; the main window sets them.
    SeasonsWindowLogic::View& Tasks() { return tasks_; }
    QTimer* Timer_Heartbeat = nullptr;

    QListWidget* lst_Seasons = nullptr;
    QtPictureBox* Pic_Status = nullptr;
    std::map<int, QPushButton*> cmd_doit;
    QWidget* Pic_Virtual = nullptr;
    QLabel* Lbl_Resources = nullptr;

    // The status strip, also the progress of the season files' check.
    void SetProgessMin(std::int16_t value) override { progress_.Min(value); }
    void SetProgessMax(std::int32_t value) override { progress_.Max(value); }
    void ProgessStatus(std::string_view text, std::int32_t value) override { progress_.Status(text, value); }
    void Status(std::string_view text) override { progress_.Status(text, 0); }
    const std::string& StatusText() const { return progress_.StatusText(); }

public slots:
    void MyRefresh(const QString& reason);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<QtListBox> list_;
    SeasonsWindowLogic::View tasks_;
    std::unique_ptr<SeasonsWindowLogic> logic_;
    CProgress progress_;
    bool unloaded_ = false;
};

// Makes "frm_Seasons" openable: the window goes into the main window's area.
void RegisterSeasonsWindow(MDIForm_Terva& main);

}  // namespace terva
