/*
 * Shows one page of a report at a time in a modal dialog, at a chosen scale, inside a view port
 * with two scroll bars. The first showing and the buttons ask MakePreview for a page: it builds a
 * new page_ at the paper's size, has logic_.parent draw on it, and CopyHidden hands the result to
 * the two labels. ArrangeControls then needs only the labels' geometry to change the zoom, so a
 * new scale does not go back to the parent. logic_.loading keeps the scale and scroll handlers
 * quiet while the stored scale is applied, and logic_.busy spans drawing and printing.
 */
#include "draw/ui/frm_preview_reports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

#include "draw/paged_report.h"
#include "draw/printer_keeper.h"
#include "draw/retry_step.h"
#include "draw/ui/qt_page_view.h"
#include "draw/ui/qt_surfaces.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"

namespace terva {

Frm_PreviewReports::Frm_PreviewReports(QWidget* parent) : QDialog(parent) {
    setObjectName("frm_PreviewReports");
    SetTag(this, 11001, TagAs::Number);
    setWindowTitle("Preview");
    setModal(true);
    // The page wants all the room there is.
    setWindowState(windowState() | Qt::WindowMaximized);

    Pic_controls = new QWidget(this);
    Pic_controls->setObjectName("Pic_controls");
    auto* strip = new QHBoxLayout(Pic_controls);
    strip->setContentsMargins(4, 4, 4, 4);
    const std::pair<int, const char*> buttons[] = {{0, "&Close"}, {2, "Print &setup"}, {3, "&Print"}, {4, "P&revious"},
                                                   {5, "&Next"},  {6, "R&efresh"},     {8, "C&opy"}};
    // The Index values have gaps, so Cmd_DoCmd stays null at 1 and 7 and a loop over it must test
    // the pointer. The init-capture gives each handler its own copy of the index.
    for (const auto& [index, caption] : buttons) {
        auto* b = new QPushButton(caption, Pic_controls);
        b->setObjectName("Cmd_DoCmd");
        SetIndex(b, index);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // click one of them.
        b->setAutoDefault(false);
        Cmd_DoCmd[static_cast<std::size_t>(index)] = b;
        strip->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, index = index] { DoCmd(index); });
    }
    Cmd_DoCmd[8]->setToolTip("copy image to clipboard");
    Cmb_Scale = new QComboBox(Pic_controls);
    Cmb_Scale->setObjectName("Cmb_Scale");
    Cmb_Scale->setToolTip("Scale");
    Chk_Visible = new QCheckBox("&Visible", Pic_controls);
    Chk_Visible->setObjectName("Chk_Visible");
    SetTag(Chk_Visible, 11002, TagAs::Number);
    lbl_Page = new QLabel(Pic_controls);
    lbl_Page->setObjectName("lbl_Page");
    strip->addWidget(Cmb_Scale);
    strip->addWidget(Chk_Visible);
    strip->addWidget(lbl_Page, 1);

    pic_ViewPort = new QWidget(this);
    pic_ViewPort->setObjectName("pic_ViewPort");
    Pic_Preview = new QLabel(pic_ViewPort);
    Pic_Preview->setObjectName("Pic_Preview");
    // The label stretches its pixmap to its own size, so zooming is only a matter of the size
    // ArrangeControls gives it.
    Pic_Preview->setScaledContents(true);
    Pic_HiddenPicture = new QLabel(this);
    Pic_HiddenPicture->setObjectName("Pic_HiddenPicture");
    Pic_HiddenPicture->hide();
    HS_Preview = new QScrollBar(Qt::Horizontal, this);
    HS_Preview->setObjectName("HS_Preview");
    VS_Preview = new QScrollBar(Qt::Vertical, this);
    VS_Preview->setObjectName("VS_Preview");
    for (QWidget* w : {pic_ViewPort, static_cast<QWidget*>(Pic_Preview)}) w->installEventFilter(this);
    LetBarsTakeKeys(HS_Preview, VS_Preview);
    // The buttons would pass the arrows on as focus moves: the page takes
    // them, from the bars too. The scale box keeps its own.
    for (QWidget* w : std::initializer_list<QWidget*>{Chk_Visible, HS_Preview, VS_Preview}) w->installEventFilter(this);
    for (QPushButton* b : Cmd_DoCmd)
        if (b) b->installEventFilter(this);
    setTabOrder(Cmd_DoCmd[0], Cmd_DoCmd[2]);

    connect(Cmb_Scale, &QComboBox::currentIndexChanged, this, [this](int) {
        if (logic_.loading) return;
        RetryStep("CPreview:cmb_scale", [this] {
            ArrangeControls();
            CopyHidden();
        });
    });
    // Rearranging is enough here: CopyHidden fills both labels each time, so the full-size one
    // already holds the page when it appears.
    connect(Chk_Visible, &QCheckBox::toggled, this, [this](bool) { ArrangeControls(); });
    // The page moves against the bar: a value of 120 puts its left edge at -120, and the other
    // axis keeps its place.
    connect(HS_Preview, &QScrollBar::valueChanged, this, [this](int value) {
        if (!logic_.loading) Pic_Preview->move(-value, Pic_Preview->y());
    });
    connect(VS_Preview, &QScrollBar::valueChanged, this, [this](int value) {
        if (!logic_.loading) Pic_Preview->move(Pic_Preview->x(), -value);
    });

    // Runs before the strip's size hint is read below, so that texts it changes count towards the
    // minimum width.
    LoadCaptions(this);
    // The strip's controls never squeeze: the window is at least as wide.
    setMinimumSize(Pic_controls->sizeHint().width(), 3 * Pic_controls->sizeHint().height());
    RetryStep("CPreview:Load", [this] {
        LoadSizeCombo();
        // Set before the stored scale is selected, so the scale handler returns at once. When no
        // entry carries the stored index, findData gives -1 and the box is left without a choice.
        logic_.loading = true;
        const int stored = ReportPreviewLogic::StoredScale();
        Cmb_Scale->setCurrentIndex(Cmb_Scale->findData(stored));
    });
    // Still under the loading flag: the bars get their ranges and values here without their
    // handlers moving the page.
    ArrangeControls();
    logic_.loading = false;
}

Frm_PreviewReports::~Frm_PreviewReports() = default;

// Entry 0 of ScaleTable is left out, and each item carries its table index as data. Position 0 in
// the box therefore stands for table index 1.
void Frm_PreviewReports::LoadSizeCombo() {
    RetryStep("CPreview:LoadSizeCombo", [this] {
        Cmb_Scale->clear();
        for (int i = 1; i < static_cast<int>(ReportPreviewLogic::ScaleTable.size()); ++i)
            Cmb_Scale->addItem(ToQt(ReportPreviewLogic::ScaleText(i)), i);
    });
}

// Gives the ScaleTable index held in the item's data, not the box's position, or -1 when nothing
// is chosen. The same number is what StoreScale keeps.
int Frm_PreviewReports::ScaleIndex() const {
    const QVariant data = Cmb_Scale->currentData();
    return data.isValid() ? data.toInt() : -1;
}

// Show events can come again, for instance when a minimised window is restored. The flag is set
// before Activate, so the first page is requested once in the window's life.
void Frm_PreviewReports::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        Activate();
    }
}

void Frm_PreviewReports::Activate() {
    RetryStep("CPreview:Activate", [this] {
        MakePreview(1);
        ControlsEnable();
        // Stopped before its first page: nothing to look at. Queued, for
        // the dialog is not yet in its loop while it is shown.
        if (logic_.parent && !logic_.parent->PageDrawn())
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    });
}

void Frm_PreviewReports::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ArrangeControls();
}

// The page takes no wheel itself: the wheel over it turns the bars.
bool Frm_PreviewReports::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && (watched == pic_ViewPort || watched == Pic_Preview)) {
        SendWheelToBars(event, HS_Preview, VS_Preview);
        return true;
    }
    // Reached for the buttons, the check box and the bars as well as the page. A key that
    // ScrollByKey takes stops here; any other goes on to the widget it was meant for.
    if (event->type() == QEvent::KeyPress &&
        ScrollByKey(HS_Preview, VS_Preview, pic_ViewPort->height(), static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Keys left over must reach QDialog, which closes the window on Escape.
void Frm_PreviewReports::keyPressEvent(QKeyEvent* event) {
    if (!ScrollByKey(HS_Preview, VS_Preview, pic_ViewPort->height(), event)) QDialog::keyPressEvent(event);
}

void Frm_PreviewReports::done(int result) {
    // Closing from the window's own close box unloads: the scale is kept.
    RetryStep("CPreview:QueryUnload", [this] { ReportPreviewLogic::StoreScale(ScaleIndex()); });
    QDialog::done(result);
}

void Frm_PreviewReports::DoCmd(int index) {
    RetryStep("CPreview:DoCmd: " + std::to_string(index), [this, index] {
        switch (index) {
            case 0:
                // The window goes with its caller: the scale Close leaves is
                // the next preview's.
                ReportPreviewLogic::StoreScale(ScaleIndex());
                // Hiding ends the modal loop without passing through done(), which is why the
                // scale is stored just above as well as there.
                hide();
                return;
            case 2:
                CommonDialogWindow().GetPrinterSetup(reinterpret_cast<std::intptr_t>(this));
                // The setup may have changed the paper, on which both the layout and the page size
                // depend, so both are worked out again, starting from request 1.
                ArrangeControls();
                MakePreview(1);
                break;
            case 3:
                // Set before ControlsEnable, so that the button states are worked out with
                // printing under way. The call after the switch works them out again once the flag
                // is down.
                logic_.busy = true;
                ControlsEnable();
                try {
                    if (logic_.parent && page_) logic_.parent->PrintReport(*page_, 0, 1);
                } catch (...) {
                    logic_.busy = false;
                    throw;
                }
                logic_.busy = false;
                break;
            case 4: MakePreview(2); break;
            case 5: MakePreview(3); break;
            case 6: MakePreview(4); break;
            case 8: CopyEntirePicture(Pic_Preview); break;
            default: break;
        }
        ControlsEnable();
    });
}

// Draws the page that request asks for: 1 on opening and after printer setup, 2 for Previous, 3
// for Next, 4 for Refresh. Without a parent the page stays blank and the page text is empty.
void Frm_PreviewReports::MakePreview(std::int16_t request) {
    RetryStep("CPreview:MakePreview", [this, request] {
        draw::Device& paper = PrinterKeeper().PrinterDevice();
        // A fresh white page each time, at the paper's size now.
        page_ = std::make_unique<draw::QtImageSurface>(
            "Pic_HiddenPicture", std::max(1, TwipsToPx(paper.WidthTwips(), true)),
            std::max(1, TwipsToPx(paper.HeightTwips(), false)), 1440.0 / TwipsPerPixelX());
        logic_.busy = true;
        ControlsEnable();
        try {
            if (logic_.parent) logic_.parent->PrintReport(*page_, request, 3);
        } catch (...) {
            // Cleared before the error goes on to RetryStep, so a failed drawing does not leave
            // the window marked as busy.
            logic_.busy = false;
            throw;
        }
        CopyHidden();
        lbl_Page->setText(logic_.parent ? ToQt(logic_.parent->PageDetails()) : QString());
        logic_.busy = false;
        ControlsEnable();
    });
}

// Does nothing until a page exists, as when the scale changes before the first drawing. The hidden
// label is resized to the full page, while Pic_Preview keeps its size and scales the same pixmap
// into it.
void Frm_PreviewReports::CopyHidden() {
    RetryStep("CPreview:CopyHidden", [this] {
        if (!page_) return;
        const QPixmap page = QPixmap::fromImage(page_->Image());
        Pic_Preview->setPixmap(page);
        Pic_HiddenPicture->setPixmap(page);
        Pic_HiddenPicture->resize(page.size());
        // Paints at once instead of waiting for the event loop.
        Pic_Preview->repaint();
    });
}

// Applies the states that logic_ works out to five buttons; Close and Refresh are not touched
// here.
void Frm_PreviewReports::ControlsEnable() {
    RetryStep("CPreview:ControlsEnable", [this] {
        const ReportPreviewLogic::Buttons b = logic_.ControlsEnable();
        Cmd_DoCmd[8]->setEnabled(b.copy);
        Cmd_DoCmd[2]->setEnabled(b.setup);
        Cmd_DoCmd[3]->setEnabled(b.print);
        Cmd_DoCmd[4]->setEnabled(b.previous);
        Cmd_DoCmd[5]->setEnabled(b.next);
    });
}

// Gathers the window's pixel sizes in twips, the unit of the paper, lets ArrangeReportPreview work
// out the layout and converts the answer back. It reads the bars' present values too, so the
// layout can take the scroll position into account.
void Frm_PreviewReports::ArrangeControls() {
    RetryStep("CPreview:ArrangeControls", [this] {
        const int index = ScaleIndex();
        // No scale chosen (a stored index no entry has): the page at full size.
        const double factor = index >= 1 && index < static_cast<int>(ReportPreviewLogic::ScaleTable.size())
                                  ? ReportPreviewLogic::ScaleTable[static_cast<std::size_t>(index)]
                                  : 1.0;
        draw::Device& paper = PrinterKeeper().PrinterDevice();
        ReportPreviewSizes s;
        s.innerWidth = PxToTwips(width(), true);
        s.innerHeight = PxToTwips(height(), false);
        // The hint and not the present height, because the strip gets its geometry from this very
        // method.
        s.stripHeight = PxToTwips(Pic_controls->sizeHint().height(), false);
        s.vBarWidth = PxToTwips(VS_Preview->sizeHint().width(), true);
        s.hBarHeight = PxToTwips(HS_Preview->sizeHint().height(), false);
        s.paperWidth = paper.WidthTwips();
        s.paperHeight = paper.HeightTwips();
        s.factor = factor;
        s.showFullSize = Chk_Visible->isChecked();
        s.hValue = static_cast<std::int32_t>(PxToTwips(HS_Preview->value(), true));
        s.vValue = static_cast<std::int32_t>(PxToTwips(VS_Preview->value(), false));
        const PageView view = ArrangeReportPreview(s);
        if (!view.arranged) return;
        Pic_controls->setGeometry(0, 0, width(), TwipsToPx(s.stripHeight, false));
        PlaceInTwips(pic_ViewPort, view.viewport);
        PlaceInTwips(HS_Preview, view.hBar);
        PlaceInTwips(VS_Preview, view.vBar);
        SetScrollInTwips(HS_Preview, view.h);
        SetScrollInTwips(VS_Preview, view.v);
        // Placed after the bars: setting them can fire their handlers, which move the page, and
        // this position must be the one that stays.
        PlaceInTwips(Pic_Preview, view.page);
        Pic_HiddenPicture->move(0, TwipsToPx(view.hiddenTop, false));
        Pic_HiddenPicture->setVisible(view.hiddenVisible);
    });
}

}  // namespace terva
