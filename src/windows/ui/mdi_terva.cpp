#include "windows/ui/mdi_terva.h"

#include <QAction>
#include <QMdiArea>
#include <QMenuBar>

#include "runtime/application.h"
#include "runtime/program.h"

namespace terva {

MDIForm_Terva::MDIForm_Terva(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MDITerva"));
    setWindowTitle(QString::fromStdString(App().Title()));
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(mdi_);
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* exit = file->addAction(tr("E&xit"));
    exit->setObjectName(QStringLiteral("mnu_FileExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    resize(1024, 700);
}

}  // namespace terva
