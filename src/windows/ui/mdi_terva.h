#pragma once
// The main window: the parent of every child window.
#include <QMainWindow>

class QMdiArea;

namespace terva {

class MDIForm_Terva : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm_Terva(QWidget* parent = nullptr);

    QMdiArea* MdiArea() const { return mdi_; }

private:
    QMdiArea* mdi_;
};

}  // namespace terva
