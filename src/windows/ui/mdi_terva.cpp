#include "windows/ui/mdi_terva.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QWidget>

#include "options/ui/frm_about.h"
#include "options/ui/frm_graph_global_options.h"
#include "options/ui/frm_international.h"
#include "options/ui/frm_system_options_window.h"
#include "base/vb/application.h"
#include "runtime/controls/cwindow.h"
#include "runtime/system/monitors.h"
#include "base/kernel/program_context.h"
#include "runtime/ui/qt_common_dialog.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_monitors.h"

namespace terva {

namespace {

QtEditHost& EditHostInstance() {
    static QtEditHost host;
    return host;
}

}  // namespace

MDIForm_Terva::MDIForm_Terva(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MDITerva"));
    setWindowTitle(QString::fromStdString(App().Title()));
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(mdi_);
    SetMainForm(this);
    SetEditHost(&EditHostInstance());

    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* exit = file->addAction(tr("E&xit"));
    exit->setObjectName(QStringLiteral("mnu_FileExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    // Each Edit command works on a CWindow of its own.
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* cut = edit->addAction(tr("Cu&t"));
    cut->setObjectName(QStringLiteral("mnu_EditCut"));
    cut->setShortcut(QKeySequence::Cut);
    connect(cut, &QAction::triggered, this, [] { CWindow().EditCut(); });
    QAction* copy = edit->addAction(tr("&Copy"));
    copy->setObjectName(QStringLiteral("mnu_EditCopy"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [] { CWindow().EditCopy(); });
    QAction* paste = edit->addAction(tr("&Paste"));
    paste->setObjectName(QStringLiteral("mnu_EditPaste"));
    paste->setShortcut(QKeySequence::Paste);
    connect(paste, &QAction::triggered, this, [] { CWindow().EditPaste(); });

    QMenu* window = menuBar()->addMenu(tr("&Window"));
    QAction* newWindow = window->addAction(tr("&New Window"));
    newWindow->setObjectName(QStringLiteral("mnu_WindowNew"));
    connect(newWindow, &QAction::triggered, this, [this] { NewChildWindow(); });
    QAction* tile = window->addAction(tr("&Tile"));
    tile->setObjectName(QStringLiteral("mnu_WindowTile"));
    connect(tile, &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);
    QAction* cascade = window->addAction(tr("&Cascade"));
    cascade->setObjectName(QStringLiteral("mnu_WindowCascade"));
    connect(cascade, &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);

    // The option windows edit settings that every other window reads.
    QMenu* options = menuBar()->addMenu(tr("&Options"));
    QAction* system = options->addAction(tr("&System Options..."));
    system->setObjectName(QStringLiteral("mnu_OptionsSystem"));
    connect(system, &QAction::triggered, this, [this] { frm_SystemOptionsWindow(this).exec(); });
    QAction* graphs = options->addAction(tr("&Graph Options..."));
    graphs->setObjectName(QStringLiteral("mnu_OptionsGraphs"));
    connect(graphs, &QAction::triggered, this, [this] { frm_GraphGlobalOptions(this).exec(); });
    QAction* units = options->addAction(tr("&Display Units..."));
    units->setObjectName(QStringLiteral("mnu_OptionsUnits"));
    connect(units, &QAction::triggered, this, [this] { frm_International(this).exec(); });

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* about = help->addAction(tr("&About..."));
    about->setObjectName(QStringLiteral("mnu_HelpAbout"));
    connect(about, &QAction::triggered, this, [this] { frm_About(this).Display(1); });

    resize(1024, 700);
}

MDIForm_Terva::~MDIForm_Terva() {
    SetEditHost(nullptr);
    if (MainForm() == this) SetMainForm(nullptr);
}

void MDIForm_Terva::Load() {
    // Without a screen nobody could answer a dialog.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) InstallQtDialogs();
    InstallScreenMonitors();
    InitialiseMonitors(3);
    MDIWindowLoadState(this, "MDITerva");
}

QMdiSubWindow* MDIForm_Terva::NewChildWindow() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("Child%1").arg(++childCount_));
    content->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = mdi_->addSubWindow(content);
    sub->setWindowTitle(tr("Window %1").arg(childCount_));
    sub->show();
    return sub;
}

void MDIForm_Terva::closeEvent(QCloseEvent* event) {
    MDIWindowSaveState(this, "MDITerva");
    QMainWindow::closeEvent(event);
}

}  // namespace terva
