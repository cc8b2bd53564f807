// The report designer's preview area: a maximised window shows report pages
// at the paper's real size under its controls, with two scroll bars.
#include <QGridLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "draw/printer_keeper.h"
#include "draw/ui/qt_surfaces.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_forms.h"

namespace terva {

void frm_Export::BuildPreviewArea(QVBoxLayout* layout) {
    auto* area = new QWidget(this);
    area->setObjectName("Frame_Preview");
    Pic_ViewPort = new QWidget(area);
    Pic_ViewPort->setObjectName("Pic_ViewPort");
    Pic_ViewPort->setAutoFillBackground(true);
    HScroll1 = new QScrollBar(Qt::Horizontal, area);
    HScroll1->setObjectName("HScroll1");
    VScroll1 = new QScrollBar(Qt::Vertical, area);
    VScroll1->setObjectName("VScroll1");
    // The page moves when the thumb is let go, not while it is dragged.
    HScroll1->setTracking(false);
    VScroll1->setTracking(false);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(Pic_ViewPort, 0, 0);
    grid->addWidget(VScroll1, 0, 1);
    grid->addWidget(HScroll1, 1, 0);
    area->hide();
    layout->addWidget(area, 0);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int) { ScrollPreview(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int) { ScrollPreview(); });
    logic_->previewInWindow = [this] { PreviewInWindow(); };
    logic_->configureTempPreview = [this] { ConfigureTempPreview(); };
}

void frm_Export::ConfigureTempPreview() {
    QWidget* area = Pic_ViewPort->parentWidget();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    const bool maximised = isMaximized();
    if (area->isVisible() != maximised) {
        area->setVisible(maximised);
        // The page takes the room the tabs leave.
        layout->setStretchFactor(area, maximised ? 1 : 0);
        layout->setStretchFactor(SSTab1, maximised ? 0 : 1);
    }
    if (!maximised || !Pic_Preview) return;
    if (Pic_Preview->parentWidget() != Pic_ViewPort) {
        Pic_Preview->setParent(Pic_ViewPort);
        Pic_Preview->show();
    }
    try {
        draw::Device& printer = PrinterKeeper().PrinterDevice();
        const int width = static_cast<int>(printer.WidthTwips() / TwipsPerPixelX());
        const int height = static_cast<int>(printer.HeightTwips() / TwipsPerPixelY());
        if (width > 0 && height > 0) Pic_Preview->resize(width, height);
    } catch (...) {
        // The picture keeps the paper size it had.
    }
    ScrollPreview();
}

void frm_Export::ScrollPreview() {
    if (!Pic_Preview || Pic_Preview->parentWidget() != Pic_ViewPort) return;
    const ScrollBarLayout down = ConfigureScrollBar(Pic_Preview->height(), Pic_ViewPort->height());
    const ScrollBarLayout across = ConfigureScrollBar(Pic_Preview->width(), Pic_ViewPort->width());
    auto apply = [](QScrollBar* bar, const ScrollBarLayout& layout) {
        const QSignalBlocker block(bar);
        bar->setEnabled(layout.enabled);
        bar->setRange(0, layout.enabled ? layout.maximum : 0);
        bar->setSingleStep(layout.smallChange);
        bar->setPageStep(layout.largeChange);
    };
    apply(VScroll1, down);
    apply(HScroll1, across);
    const int x = across.enabled ? -HScroll1->value() : across.centredEdge;
    const int y = down.enabled ? -VScroll1->value() : down.centredEdge;
    Pic_Preview->move(x, y);
}

void frm_Export::PreviewInWindow() {
    ConfigureTempPreview();
    if (!isMaximized()) return;
    // Page 0 asks for the page shown before, the first at the start.
    logic_->Writer().PrintReport(*Pic_Preview, 0, 3);
}

void frm_Export::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Guarded("FExport: ConfigureTempPreview", [&] { ConfigureTempPreview(); });
}

}  // namespace terva
