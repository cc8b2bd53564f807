#include "graphs/ui/frm_summary.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QVBoxLayout>

#include "draw/ui/qt_surfaces.h"
#include "runtime/controls/forms.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/window_state.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "windows/child_windows.h"
#include "windows/ui/mdi_terva.h"
#include "windows/ui/qt_window_input.h"

namespace terva {

namespace {
// The window's outer size, twips.
constexpr std::int32_t kMinWidth = 2000, kMaxWidth = 8000, kMinHeight = 2000, kMaxHeight = 8000;
}  // namespace

Frm_Summary::Frm_Summary(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(window_names::kSummary));
    SetTag(this, "29001");
    setWindowTitle(QStringLiteral("Summary"));
    // A tool window: its fixed border is what lets "On top" raise it.
    setProperty("BorderStyle", vbFixedSingle);
    setProperty("OnTop", false);
    Pic_Report = new draw::QtPictureSurface(this);
    Pic_Report->setObjectName(QStringLiteral("Pic_Report"));
    Pic_Report->setMinimumSize(120, 120);
    // Made in the order Tab takes them, the row's from left to right: the
    // sub-window's focus chain follows the order of making.
    chk_OnTop = new QCheckBox(QStringLiteral("On top"), this);
    chk_OnTop->setObjectName(QStringLiteral("chk_OnTop"));
    SetTag(chk_OnTop, "29004");
    cmd_Refresh = new QPushButton(QStringLiteral("Refresh"), this);
    cmd_Refresh->setObjectName(QStringLiteral("cmd_Command"));
    SetIndex(cmd_Refresh, 0);
    SetTag(cmd_Refresh, "29002");
    cmd_Close = new QPushButton(QStringLiteral("Close"), this);
    cmd_Close->setObjectName(QStringLiteral("cmd_Command"));
    SetIndex(cmd_Close, 1);
    SetTag(cmd_Close, "29003");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chk_OnTop);
    buttons->addStretch();
    buttons->addWidget(cmd_Refresh);
    buttons->addWidget(cmd_Close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Pic_Report, 1);
    layout->addLayout(buttons);

    logic_.picture = [this]() -> draw::Device* { return &Pic_Report->Dev(); };
    logic_.minimised = [this] { return window()->isMinimized(); };
    logic_.visible = [this] { return isVisible(); };
    logic_.setCaption = [this](const std::string& text) { setWindowTitle(ToQt(text)); };
    // The refresh button draws again (nothing else asks it to).
    connect(cmd_Refresh, &QPushButton::clicked, this, [this] { logic_.MyRefresh("Refresh"); });
    connect(cmd_Close, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->close();
        } else {
            close();
        }
    });
    logic_.popUpOnTop = [this] {
        MDIForm_Terva* main = MainWindow();
        QMenu* menu = main ? main->TitleMenu("m_OnTop") : nullptr;
        if (menu == nullptr) return -1;
        // "Always on top" shows whether the box is ticked.
        for (QAction* item : menu->actions()) {
            if (item->property("Index").toInt() != 1) continue;
            item->setCheckable(true);
            item->setChecked(chk_OnTop->isChecked());
        }
        const QAction* chosen = menu->exec(QCursor::pos());
        return chosen ? chosen->property("Index").toInt() : -1;
    };
    logic_.hide = [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->hide();
        } else {
            hide();
        }
    };
    logic_.tickOnTop = [this](bool on) { chk_OnTop->setChecked(on); };
    // Ticking takes effect at the next activation of a child window.
    connect(chk_OnTop, &QCheckBox::toggled, this, [this](bool on) {
        logic_.SetOnTop(on);
        setProperty("OnTop", on);
    });
    LoadCaptions(this);
    // The design size is small: each button only as wide as its caption.
    for (QPushButton* b : {cmd_Refresh, cmd_Close}) {
        const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) + 2 * margin + 8);
    }
    logic_.Load();
    chk_OnTop->setChecked(logic_.OnTop());
}

Frm_Summary::~Frm_Summary() = default;

void Frm_Summary::MyRefresh(const QString& reason) { logic_.MyRefresh(reason.toStdString()); }

void Frm_Summary::keyPressEvent(QKeyEvent* event) {
    // Escape is Close, as in the comments window beside it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmd_Close->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Frm_Summary::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // While the sub-window is maximised or restored it hides this window,
    // and the picture would hear of its new size only when shown again: the
    // report was drawn at the old size. It takes its size now.
    if (Pic_Report->testAttribute(Qt::WA_PendingResizeEvent)) {
        Pic_Report->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resized(Pic_Report->size(), QSize());
        QCoreApplication::sendEvent(Pic_Report, &resized);
    }
    logic_.Resize();
    Pic_Report->update();
}

// Over the report or the window's background; the sizer has had the event.
void Frm_Summary::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    logic_.MouseUp(ButtonsOf(event->button()));
}

void Frm_Summary::closeEvent(QCloseEvent* event) {
    // Its place and size for the next opening, which had opened it centred
    // at its design size whatever the user left.
    WindowSaveState(parentWidget() ? parentWidget() : this, "Summary");
    logic_.QueryUnload();
    event->accept();
}

namespace {

// The design width cuts a site's name and farm in the title ("Hillside
// Tunnel 3 ..."): a first opening is as wide as the title needs, up to the
// window's largest width.
void WidenToTheTitle(QMdiSubWindow& sub) {
    QStyleOptionTitleBar bar;
    bar.initFrom(&sub);
    bar.rect = QRect(0, 0, sub.width(), sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &sub));
    bar.titleBarFlags = sub.windowFlags();
    bar.titleBarState = static_cast<int>(sub.windowState());
    bar.text = sub.windowTitle();
    const QRect label = sub.style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &sub);
    // The bar draws its title bold and elides it short of the label's edges.
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const int text = std::max(QFontMetrics(bold).horizontalAdvance(sub.windowTitle()),
                              QFontMetrics(sub.font()).horizontalAdvance(sub.windowTitle()));
    const int short_ = text + 16 - label.width();
    if (short_ <= 0) return;
    const int largest = static_cast<int>(kMaxWidth / TwipsPerPixelX());
    sub.resize(std::min(sub.width() + short_, std::max(largest, sub.width())), sub.height());
}

}  // namespace

void RegisterSummaryWindow(MDIForm_Terva& main) {
    QPointer<MDIForm_Terva> owner(&main);
    ChildWindows().SetOpener(window_names::kSummary, [owner] {
        if (!owner) return;
        auto* window = new Frm_Summary;
        QMdiSubWindow* sub = owner->AddChild(window);
        // A tool window within its limits: maximised, it stayed its largest
        // size in the area's corner, its title taken into the main window's.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        new QtSizedWindow(sub, kMinWidth, kMaxWidth, kMinHeight, kMaxHeight);
        KeepToolWindowsOnTop(owner->MdiArea());
        // Never narrower than its buttons and "On top" need, whatever size
        // was designed or saved.
        sub->setMinimumSize(sub->minimumSize().expandedTo(sub->minimumSizeHint()));
        const bool placed = !GetLocalSetting("Summary", place_key::Left + MonitorSuffix(), Variant()).ToText().empty();
        // Heard before the state is loaded, which may make it active.
        QObject::connect(owner->MdiArea(), &QMdiArea::subWindowActivated, window, [window, sub](QMdiSubWindow* active) {
            if (active == sub) window->Activate();
        });
        // It opens at its kept place and size: a state kept minimised or
        // maximised opened it maximised, and there is no button to undo that.
        const std::string state = std::string(place_key::State) + MonitorSuffix();
        if (GetLocalSettingNumber("Summary", state, Variant(vbNormal)) != static_cast<double>(vbNormal)) {
            SaveLocalSetting("Summary", state, Variant(vbNormal));
        }
        WindowLoadState(sub, "Summary", 2640, 4245, 0);
        sub->show();
        if (owner->MdiArea()->activeSubWindow() != sub) window->Activate();
        if (!placed) WidenToTheTitle(*sub);
    });
}

}  // namespace terva
