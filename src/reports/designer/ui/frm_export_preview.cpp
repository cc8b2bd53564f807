// The report designer's preview area: a maximised window shows report pages
// at the paper's real size under its controls, with two scroll bars.
#include <QApplication>
#include <QGridLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdlib>

#include "base/kernel/errors.h"
#include "draw/printer_keeper.h"
#include "draw/ui/qt_page_view.h"
#include "draw/ui/qt_surfaces.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_forms.h"

namespace terva {

// Shows a printed page by moving the Pic_Preview widget about inside Pic_ViewPort, which clips
// whatever hangs over its edges. ConfigureTempPreview decides whether the area shows, adopts and
// sizes the picture, then ends in ScrollPreview, which sets the bars and places the page. A
// resize, the logic's hooks and a new bar value lead into that chain, and wheel turns join it
// through eventFilter, which passes them to a bar. PreviewInWindow has to configure before it
// prints, because the report is drawn on the picture at the size it has by then.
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
    // Over the page or beside it, the wheel turns the bars.
    Pic_ViewPort->installEventFilter(this);
    LetBarsTakeKeys(HScroll1, VScroll1);
    HScroll1->installEventFilter(this);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int) { ScrollPreview(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int) { ScrollPreview(); });
    logic_->previewInWindow = [this] { PreviewInWindow(); };
    logic_->configureTempPreview = [this] { ConfigureTempPreview(); };
}

void frm_Export::ConfigureTempPreview() {
    QWidget* area = Pic_ViewPort->parentWidget();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    const bool maximised = isMaximized();
    // Visibility and the two stretch factors change together and only when the window's state has
    // changed, so ordinary resizes leave the layout alone.
    if (area->isVisible() != maximised) {
        area->setVisible(maximised);
        // The page takes the room the tabs leave.
        layout->setStretchFactor(area, maximised ? 1 : 0);
        layout->setStretchFactor(SSTab1, maximised ? 0 : 1);
    }
    if (!maximised || !Pic_Preview) return;
    // QWidget::setParent hides the widget it moves, so show() has to follow. The test keeps this
    // to the first time.
    if (Pic_Preview->parentWidget() != Pic_ViewPort) {
        Pic_Preview->setParent(Pic_ViewPort);
        Pic_Preview->show();
    }
    try {
        draw::Device& printer = PrinterKeeper().PrinterDevice();
        // Twips become whole pixels with the fraction dropped: 11906 twips at 15 twips per pixel
        // give 793.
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
        // A smaller range can pull the value down and emit valueChanged, which would call
        // ScrollPreview again from within itself.
        const QSignalBlocker block(bar);
        bar->setEnabled(layout.enabled);
        bar->setRange(0, layout.enabled ? layout.maximum : 0);
        bar->setSingleStep(layout.smallChange);
        bar->setPageStep(layout.largeChange);
    };
    apply(VScroll1, down);
    apply(HScroll1, across);
    // Read after apply, as setRange may have lowered the values. A value of 120 puts the page's
    // edge at -120; a page that needs no bar goes to its centred edge.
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

bool frm_Export::eventFilter(QObject* watched, QEvent* event) {
    const bool page = Pic_Preview != nullptr && watched == Pic_Preview && Pic_Preview->parentWidget() == Pic_ViewPort;
    if ((watched == Pic_ViewPort || page) && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint turn = wheel->angleDelta();
        // Sideways turns, or Shift with the wheel, go across the page.
        const bool across = std::abs(turn.x()) > std::abs(turn.y()) || (wheel->modifiers() & Qt::ShiftModifier);
        QScrollBar* bar = across ? HScroll1 : VScroll1;
        // The turn counts as handled even when the bar is disabled, so it goes no further.
        if (bar->isEnabled()) QApplication::sendEvent(bar, wheel);
        return true;
    }
    if (watched == HScroll1 && StepAcross(HScroll1, event)) return true;
    return QDialog::eventFilter(watched, event);
}

// Maximising and restoring both change the size, so the area comes and goes from here.
void frm_Export::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Guarded("FExport: ConfigureTempPreview", [&] { ConfigureTempPreview(); });
}

}  // namespace terva
