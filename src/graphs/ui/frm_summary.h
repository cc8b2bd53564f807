#pragma once
// "Summary": a small child window with the quick report of the current site,
// following the current site while it is open.
#include <QWidget>
#include <memory>

#include "graphs/reports/summary_window.h"

class QCheckBox;
class QPushButton;

namespace terva {

namespace draw {
class QtPictureSurface;
}
class MDIForm_Terva;

class Frm_Summary : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Summary(QWidget* parent = nullptr);
    ~Frm_Summary() override;

    SummaryLogic& Logic() { return logic_; }
    void Activate() { logic_.Activate(); }

    draw::QtPictureSurface* Pic_Report = nullptr;
    QPushButton* cmd_Refresh = nullptr;
    QPushButton* cmd_Close = nullptr;
    QCheckBox* chk_OnTop = nullptr;

public slots:
    void MyRefresh(const QString& reason);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    SummaryLogic logic_;
};

// The main window opens the summary by its name.
void RegisterSummaryWindow(MDIForm_Terva& main);

}  // namespace terva
