#include "draw/ui/frm_preview.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "base/kernel/message_box.h"
#include "base/vb/rgb_colours.h"
#include "draw/draw_keys.h"
#include "draw/preview_layout.h"
#include "draw/printer_keeper.h"
#include "draw/retry_step.h"
#include "draw/ui/qt_page_view.h"
#include "draw/ui/qt_surfaces.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"

namespace terva {

namespace {

// Said once the page is on the clipboard.
constexpr std::int32_t kCopiedText = 35026;
// The status while the page is drawn or printed.
constexpr std::int32_t kPlottingText = 35033;
constexpr std::int32_t kPrintingText = 35034;

}  // namespace

frm_Preview::frm_Preview(QWidget* parent) : QDialog(parent) {
    setObjectName("frm_Preview");
    SetTag(this, 35001, TagAs::Number);
    setWindowTitle("Graph Preview");
    setModal(true);
    // The page wants all the room there is.
    setWindowState(windowState() | Qt::WindowMaximized);

    menuBar = new QMenuBar(this);
    m_File = menuBar->addMenu("&File");
    m_File->menuAction()->setObjectName("m_File");
    SetTag(m_File->menuAction(), 35004, TagAs::Number);
    m_Edit = menuBar->addMenu("&Edit");
    m_Edit->menuAction()->setObjectName("m_Edit");
    SetTag(m_Edit->menuAction(), 35009, TagAs::Number);
    const std::pair<const char*, int> fileItems[] = {
        {"Print &Setup...", 2}, {"&Print...", 3}, {nullptr, -1}, {"&Close", 0}};
    int index = 0;
    for (const auto& [caption, command] : fileItems) {
        QAction* a = caption ? m_File->addAction(caption) : m_File->addSeparator();
        a->setObjectName("mnu_File");
        if (caption) SetTag(a, 35005 + index, TagAs::Number);
        SetIndex(a, index++);
        if (command >= 0) connect(a, &QAction::triggered, this, [this, c = command] { DoCommand(c); });
    }
    QAction* copy = m_Edit->addAction("&Copy to clipboard");
    copy->setObjectName("mnu_Edit");
    SetIndex(copy, 0);
    SetTag(copy, 35010, TagAs::Number);
    connect(copy, &QAction::triggered, this, [this] { DoCommand(10); });

    Pic_Controls = new QWidget(this);
    Pic_Controls->setObjectName("Pic_Controls");
    auto* strip = new QVBoxLayout(Pic_Controls);
    strip->setContentsMargins(4, 2, 4, 2);
    strip->setSpacing(2);
    strip->addLayout(new QHBoxLayout);
    strip->addLayout(new QHBoxLayout);
    struct ButtonSpec {
        int index;
        const char* caption;
        const char* tip;
    };
    const ButtonSpec buttons[] = {{0, "C&lose", nullptr},    {1, "&Refresh", nullptr}, {2, "Se&tup", nullptr},
                                  {3, "&Print", nullptr},    {10, "C&opy", nullptr},   {4, "|<", "First site"},
                                  {6, "<", "Previous site"}, {7, ">", "Next site"},    {9, ">|", "Last site"}};
    for (const ButtonSpec& spec : buttons) {
        auto* b = new QPushButton(spec.caption, Pic_Controls);
        b->setObjectName("Cmd_DoCommand");
        SetIndex(b, spec.index);
        SetTag(b, 35011 + spec.index, TagAs::Number);
        b->setAutoDefault(false);
        // The site steps are small arrow buttons; the others keep their text's width.
        if (spec.tip) {
            b->setToolTip(spec.tip);
            b->setFixedWidth(b->fontMetrics().horizontalAdvance("W>|W") + 8);
        } else {
            b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        }
        Cmd_DoCommand[static_cast<std::size_t>(spec.index)] = b;
        connect(b, &QPushButton::clicked, this, [this, i = spec.index] { DoCommand(i); });
    }
    Chk_Margins = new QCheckBox("&Margins", Pic_Controls);
    Chk_Margins->setObjectName("Chk_Margins");
    SetTag(Chk_Margins, 35022, TagAs::Number);
    Cmb_ScaleFactor = new QComboBox(Pic_Controls);
    Cmb_ScaleFactor->setObjectName("Cmb_ScaleFactor");
    Cmb_ScaleFactor->setEditable(true);
    Cmb_ScaleFactor->setToolTip("Preview Zoom");
    SetTag(Cmb_ScaleFactor, 35023, TagAs::Number);
    Cmb_Report = new QComboBox(Pic_Controls);
    Cmb_Report->setObjectName("Cmb_Report");
    Cmb_Report->setToolTip("Graph reports");
    SetTag(Cmb_Report, 35024, TagAs::Number);
    cmb_Sites = new QComboBox(Pic_Controls);
    cmb_Sites->setObjectName("cmb_Sites");
    cmb_Sites->setToolTip("Sites");
    SetTag(cmb_Sites, 35025, TagAs::Number);
    // The boxes keep their width whatever names they are filled with, so the
    // strip stays as wide as the window was made for; the lists open wider.
    for (QComboBox* box : {Cmb_Report, cmb_Sites}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(16);
        box->setMinimumWidth(150);
        box->view()->setMinimumWidth(250);
    }
    Chk_Margins->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lbl_Status = new QLabel(Pic_Controls);
    lbl_Status->setObjectName("lbl_Status");
    SetTag(lbl_Status, 35003, TagAs::Number);
    PlaceStrip(false);

    Pic_ViewPort = new QWidget(this);
    Pic_ViewPort->setObjectName("Pic_ViewPort");
    Pic_Final = new QLabel(Pic_ViewPort);
    Pic_Final->setObjectName("Pic_Final");
    Pic_Final->setScaledContents(true);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName("HScroll1");
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName("VScroll1");
    for (QWidget* w : {Pic_ViewPort, static_cast<QWidget*>(Pic_Final)}) w->installEventFilter(this);
    LetBarsTakeKeys(HScroll1, VScroll1);
    // The buttons would pass the arrows on as focus moves: the page takes
    // them, from the bars too. The boxes keep their own.
    for (QWidget* w : std::initializer_list<QWidget*>{Chk_Margins, HScroll1, VScroll1}) w->installEventFilter(this);
    for (QPushButton* b : Cmd_DoCommand)
        if (b) b->installEventFilter(this);

    reports_ = std::make_unique<QtComboBox>(Cmb_Report);
    sites_ = std::make_unique<QtComboBox>(cmb_Sites);
    status_ = std::make_unique<QtTextControl>(lbl_Status);

    connect(Cmb_Report, &QComboBox::currentIndexChanged, this, [this](int) {
        if (logic_.loading || !page_) return;
        logic_.ReportChosen(Cmb_Report->currentText().toStdString());
        RefreshScreen();
    });
    connect(cmb_Sites, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (logic_.loading || !page_ || index < 0) return;
        logic_.SiteChosen(index);
        RefreshScreen();
    });
    connect(Cmb_ScaleFactor, &QComboBox::currentTextChanged, this, [this](const QString&) {
        if (!logic_.loading && activated_) RefreshScreen();
    });
    connect(Chk_Margins, &QCheckBox::toggled, this, [this](bool) {
        if (!logic_.loading && activated_) RefreshScreen();
    });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { Pic_Final->move(-v, Pic_Final->y()); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) { Pic_Final->move(Pic_Final->x(), -v); });

    LoadCaptions(this);
    // The strip's controls never squeeze: on one line where the window is
    // wide enough, else on two, and the window is never narrower than those.
    oneLineWidth_ = Pic_Controls->sizeHint().width();
    PlaceStrip(true);
    setMinimumSize(Pic_Controls->sizeHint().width(),
                   menuBar->sizeHint().height() + 3 * Pic_Controls->sizeHint().height());
    RetryStep("FPreview:Load", [this] {
        logic_.loading = true;
        LoadScaleFactors();
        Chk_Margins->setChecked(GetLocalSettingNumber(keys::GraphPreviewMargins) != 0);
        Cmb_ScaleFactor->setEditText(ToQt(GetLocalSetting(keys::GraphPreviewScaleFactor).ToText()));
    });
    logic_.loading = false;
}

frm_Preview::~frm_Preview() { GraphPreviewLogic::Release(sites_.get(), status_.get()); }

void frm_Preview::LoadScaleFactors() {
    Cmb_ScaleFactor->clear();
    QtComboBox(Cmb_ScaleFactor).SetBackColor(StandardBackColour);
    for (const char* zoom : {"100 %", "75 %", "50 %", "35 %"}) Cmb_ScaleFactor->addItem(zoom);
}

void frm_Preview::SetListBoxIndex(long index) {
    logic_.loading = true;
    if (index >= 1 && index <= cmb_Sites->count()) cmb_Sites->setCurrentIndex(static_cast<int>(index - 1));
    logic_.loading = false;
}

void frm_Preview::Status(std::string_view text) { SetLabelStatus(lbl_Status, text); }

void frm_Preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        Activate();
    }
}

void frm_Preview::Activate() {
    saved_ = false;
    ScalePage();
    logic_.Activate(*reports_, *sites_, status_.get(), *page_, Chk_Margins->isChecked());
    // The run drew its first page at activation; show it.
    ArrangeControls();
    ScaleToFinal();
    EnableControls(false, "");
    setWindowTitle(ToQt(logic_.Title()));
}

void frm_Preview::RefreshScreen() {
    RetryStep("FPreview:RefreshScreen", [this] {
        EnableControls(true, GetLanguageText(kPlottingText));
        ScalePage();
        ArrangeControls();
        logic_.RefreshScreen(*page_, Chk_Margins->isChecked());
        ScaleToFinal();
        setWindowTitle(ToQt(logic_.Title()));
        EnableControls(false, "");
    });
}

void frm_Preview::ScalePage() {
    RetryStep("FPreview:ScalePage", [this] {
        draw::Device& printer = PrinterKeeper().PrinterDevice();
        printer.SetScaleMode(7);
        const double dpi = 1440.0 / TwipsPerPixelX();
        const int w = std::max(1, static_cast<int>(printer.ScaleWidth() / 2.54 * dpi));
        const int h = std::max(1, static_cast<int>(printer.ScaleHeight() / 2.54 * dpi));
        page_ = std::make_unique<draw::QtImageSurface>("Pic_Preview", w, h, dpi);
    });
}

void frm_Preview::ScaleToFinal() {
    RetryStep("FPreview:ScaleToFinal", [this] {
        if (page_) Pic_Final->setPixmap(QPixmap::fromImage(page_->Image()));
    });
}

void frm_Preview::ArrangeControls() {
    RetryStep("FPreview:ArrangeControls", [this] {
        if (!page_) return;
        const int top = menuBar->sizeHint().height();
        GraphPreviewSizes s;
        s.innerWidth = PxToTwips(width(), true);
        s.innerHeight = PxToTwips(height(), false);
        s.stripHeight = PxToTwips(top + Pic_Controls->sizeHint().height(), false);
        s.vBarWidth = PxToTwips(VScroll1->sizeHint().width(), true);
        s.hBarHeight = PxToTwips(HScroll1->sizeHint().height(), false);
        s.pageWidth = PxToTwips(page_->WidthPx(), true);
        s.pageHeight = PxToTwips(page_->HeightPx(), false);
        s.zoom = ZoomFactor(Cmb_ScaleFactor->currentText().toStdString());
        s.minimised = isMinimized();
        const PageView v = ArrangeGraphPreview(s);
        if (!v.arranged) return;
        menuBar->setGeometry(0, 0, width(), top);
        Pic_Controls->setGeometry(0, top, width(), Pic_Controls->sizeHint().height());
        PlaceInTwips(HScroll1, v.hBar);
        PlaceInTwips(VScroll1, v.vBar);
        // The viewport is placed in the window; the page inside it.
        PlaceInTwips(Pic_ViewPort, v.viewport);
        SetScrollInTwips(HScroll1, v.h);
        SetScrollInTwips(VScroll1, v.v);
        // A new arrangement starts at the page's corner.
        HScroll1->setValue(0);
        VScroll1->setValue(0);
        PlaceInTwips(Pic_Final, v.page);
    });
}

void frm_Preview::PlaceStrip(bool twoLines) {
    auto* strip = static_cast<QVBoxLayout*>(Pic_Controls->layout());
    auto* first = static_cast<QHBoxLayout*>(strip->itemAt(0)->layout());
    auto* second = static_cast<QHBoxLayout*>(strip->itemAt(1)->layout());
    if (first->count() > 0 && twoLines == twoLines_) return;
    twoLines_ = twoLines;
    while (QLayoutItem* item = first->takeAt(0)) delete item;
    while (QLayoutItem* item = second->takeAt(0)) delete item;
    for (int i : {0, 1, 2, 3, 10}) first->addWidget(Cmd_DoCommand[static_cast<std::size_t>(i)]);
    first->addWidget(Chk_Margins);
    first->addWidget(Cmb_ScaleFactor);
    QHBoxLayout* steps = twoLines ? second : first;
    if (twoLines) first->addStretch(1);
    steps->addWidget(Cmb_Report);
    for (int i : {4, 6}) steps->addWidget(Cmd_DoCommand[static_cast<std::size_t>(i)]);
    steps->addWidget(cmb_Sites);
    for (int i : {7, 9}) steps->addWidget(Cmd_DoCommand[static_cast<std::size_t>(i)]);
    steps->addWidget(lbl_Status, 1);
    strip->invalidate();
}

void frm_Preview::resizeEvent(QResizeEvent* event) {
    PlaceStrip(width() < oneLineWidth_);
    QDialog::resizeEvent(event);
    ArrangeControls();
}

void frm_Preview::EnableControls(bool disable, std::string_view status) {
    RetryStep("FPreview:EnableControls", [&] {
        for (int i : {0, 1, 2, 10}) Cmd_DoCommand[static_cast<std::size_t>(i)]->setEnabled(!disable);
        for (QAction* a : m_File->actions()) a->setEnabled(!disable);
        for (QAction* a : m_Edit->actions()) a->setEnabled(!disable);
        const GraphPreviewLogic::Navigation n = logic_.Navigate(disable, cmb_Sites->count(), cmb_Sites->currentIndex());
        Cmd_DoCommand[4]->setEnabled(n.first);
        Cmd_DoCommand[6]->setEnabled(n.previous);
        Cmd_DoCommand[7]->setEnabled(n.next);
        Cmd_DoCommand[9]->setEnabled(n.last);
        cmb_Sites->setEnabled(n.sites);
        Status(status);
    });
}

void frm_Preview::DoCommand(int command) {
    RetryStep("FPreview:DoCommand: " + std::to_string(command), [this, command] {
        switch (command) {
            case 0:
                SaveSettings();
                hide();
                break;
            case 1: RefreshScreen(); break;
            case 2:
                CommonDialogWindow().GetPrinterSetup(reinterpret_cast<std::intptr_t>(this));
                RefreshScreen();
                break;
            case 3: {
                EnableControls(true, GetLanguageText(kPrintingText));
                // The print's walk over the sites moves the sites box: that
                // draws nothing here, and the preview comes back to its site.
                const int site = cmb_Sites->currentIndex();
                logic_.loading = true;
                struct Loaded {
                    bool& flag;
                    ~Loaded() { flag = false; }
                } loaded{logic_.loading};
                logic_.Print(*page_, Chk_Margins->isChecked(), site);
                if (site >= 0 && site < cmb_Sites->count()) cmb_Sites->setCurrentIndex(site);
                ScaleToFinal();
                EnableControls(false, "");
                setWindowTitle(ToQt(logic_.Title()));
                break;
            }
            case 4:
            case 6:
            case 7:
            case 9: {
                const int to = GraphPreviewLogic::SiteStep(command, cmb_Sites->count(), cmb_Sites->currentIndex());
                if (to >= 0) cmb_Sites->setCurrentIndex(to);
                EnableControls(false, "");
                break;
            }
            case 10:
                CopyEntirePicture(Pic_Final);
                MyMsgBox(GetLanguageText(kCopiedText), vbOKOnly);
                break;
            default: break;
        }
    });
}

void frm_Preview::SaveSettings() {
    if (saved_) return;
    saved_ = true;
    logic_.SaveSettings(Cmb_ScaleFactor->currentText().toStdString(), Chk_Margins->isChecked() ? 1 : 0);
}

// The page takes no wheel itself: the wheel over it turns the bars.
bool frm_Preview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && (watched == Pic_ViewPort || watched == Pic_Final)) {
        SendWheelToBars(event, HScroll1, VScroll1);
        return true;
    }
    if (event->type() == QEvent::KeyPress &&
        ScrollByKey(HScroll1, VScroll1, Pic_ViewPort->height(), static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frm_Preview::keyPressEvent(QKeyEvent* event) {
    if (!ScrollByKey(HScroll1, VScroll1, Pic_ViewPort->height(), event)) QDialog::keyPressEvent(event);
}

void frm_Preview::done(int result) {
    SaveSettings();
    QDialog::done(result);
}

}  // namespace terva
