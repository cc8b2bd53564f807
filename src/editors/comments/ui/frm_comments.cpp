/*
 * Builds the comments window in Qt and connects it to CommentsLogic, which decides what happens.
 * User actions go from the widgets through the connections in Connect to the logic, and the logic
 * answers through the view and site bar methods that this window implements. Layout is worked out
 * in twips: Sizes measures the controls, LayOutComments places them, and Resize applies the result
 * in pixels. The opener registered at the end puts the window in a sub-window, restores its place
 * and passes on its activations. Unload of the logic runs once, at closing or in the destructor.
 */
#include "editors/comments/ui/frm_comments.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <cmath>

#include "runtime/controls/forms.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/window_state.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_paper.h"
#include "runtime/ui/qt_text.h"
#include "windows/child_windows.h"
#include "windows/ui/mdi_terva.h"
#include "windows/ui/qt_navigation_bar.h"

namespace terva {

namespace {

// The settings section of the window's place: closeEvent saves under it and the opener loads from
// it, so both have to use the same name.
constexpr const char* kSection = "COMMENTS";
constexpr int kSmsButtonText = 51107;

// The layout counts in twips and Qt in pixels. At 15 twips a pixel, 100 twips is 6.67 and becomes
// 7 pixels; cutting off instead of rounding would give 6.
int PxX(std::int32_t twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int PxY(std::int32_t twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }
std::int32_t TwX(int px) { return static_cast<std::int32_t>(std::lround(px * TwipsPerPixelX())); }
std::int32_t TwY(int px) { return static_cast<std::int32_t>(std::lround(px * TwipsPerPixelY())); }

// Colours carry red in the lowest byte, then green, then blue: 0x0000FF gives rgb(255,0,0) and
// 0xFF0000 gives rgb(0,0,255).
QString Rgb(std::int32_t c) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

void Place(QWidget* w, const comments::TwipBox& b) {
    w->setGeometry(PxX(b.left), PxY(b.top), PxX(b.width), PxY(b.height));
    // A control squeezed to nothing is not left as a sliver outside.
    w->setHidden(b.width <= 0 || b.height <= 0);
}

QPushButton* Button(QWidget* parent, const char* name, int index, const QString& caption, int tag) {
    auto* b = Element(new QPushButton(caption, parent), name, index, tag, TagAs::Number);
    b->setAutoDefault(false);
    return b;
}

QComboBox* Combo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The width a combo needs to show its longest entry whole.
int WidthForEntries(const QComboBox& box) {
    int text = 0;
    for (int i = 0; i < box.count(); ++i) text = std::max(text, box.fontMetrics().horizontalAdvance(box.itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(&box);
    // The style adds its own frame and arrow to the text width, so the result follows the
    // platform's look. An empty list gives the width of an empty box.
    return box.style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, box.fontMetrics().height()), &box)
        .width();
}

}  // namespace

// The order matters. Build makes the controls and list adapters that the logic reaches through the
// view, Connect needs the logic to exist, and Load comes after both, so a signal it causes finds
// its handler.
frm_Comments::frm_Comments(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(window_names::kComments));
    SetTag(this, 50100, TagAs::Number);
    // A tool window: its fixed border is what lets "on top" raise it.
    setProperty("BorderStyle", vbFixedSingle);
    setProperty("OnTop", false);
    setWindowTitle(QStringLiteral("Comments"));
    Build();
    navigate_.Configure("COMMENTS");
    ICommentsView& view = *this;
    ICommentsSiteBar& bar = *this;
    logic_ = std::make_unique<CommentsLogic>(view, bar);
    LoadCaptions(this);
    Connect();
    logic_->Load();
    // The toggled signal comes only when the tick changes, so the property is set once more from
    // the box as Load left it.
    setProperty("OnTop", Chk_OnTop->isChecked());
}

// A window deleted without being closed still unloads its logic here, though without the question
// of QueryUnload. The child widgets are alive at this point, as QWidget's own destructor deletes
// them later.
frm_Comments::~frm_Comments() {
    if (!unloaded_) logic_->Unload();
}

void frm_Comments::Build() {
    // The empty first entry keeps index and arrow in step: the site buttons count from 1 to 4, and
    // slot 0 of cmd_GoToSite gets no button. Their tags run from 50113 to 50116.
    const char* siteArrows[] = {"", "|<", "<", ">", ">|"};
    for (int i = 1; i <= 4; ++i) {
        cmd_GoToSite[static_cast<std::size_t>(i)] = Button(this, "cmd_GoToSite", i, siteArrows[i], 50112 + i);
        cmd_GoToSite[static_cast<std::size_t>(i)]->setFocusPolicy(Qt::ClickFocus);
    }
    Cmb_Parent = MakeNavigationCombo(this);
    Cmb_Parent->setObjectName(QStringLiteral("Cmb_Parent"));
    Cmb_Parent->setMinimumContentsLength(4);
    Cmb_Parent->setToolTip(QStringLiteral("Select another site"));

    Pic_EditStatus = new QWidget(this);
    Pic_EditStatus->setObjectName(QStringLiteral("Pic_EditStatus"));
    SetIndex(Pic_EditStatus, 0);
    // Lets the frame paint the background and border of the style sheet that ShowEditStatus gives
    // it.
    Pic_EditStatus->setAttribute(Qt::WA_StyledBackground);
    Pic_EditStatus->hide();

    txt_Edit = new QPlainTextEdit(this);
    txt_Edit->setObjectName(QStringLiteral("txt_Edit"));
    // Tab types a tab: standard comments keep theirs.
    txt_Edit->setTabChangesFocus(false);
    Lbl_Characters = new QLabel(this);
    Lbl_Characters->setObjectName(QStringLiteral("Lbl_Characters"));
    Lbl_Characters->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Cmd_Check = Button(this, "Cmd_Check", -1, QStringLiteral("c"), 50106);

    const char* commands[] = {"Close", "Save", "Cancel", "Standard", "Email", "SMS"};
    // "SMS" has its words in the window's second block: the first is full.
    for (int i = 0; i < 6; ++i) {
        // Indexes 0 to 4 take the tags 50101 to 50105. The next number, 50106, belongs to
        // Cmd_Check, so index 5 cannot simply count on.
        Cmd_DoCommand[static_cast<std::size_t>(i)] =
            Button(this, "Cmd_DoCommand", i, commands[i], i < 5 ? 50101 + i : kSmsButtonText);
    }
    // "Save" lies over the frame Pic_EditStatus and must stay above it to be seen and clicked;
    // ShowEditStatus lowers the frame for the same reason.
    Cmd_DoCommand[1]->raise();
    Cmb_Source = Combo(this, "Cmb_Source");
    Cmb_Comments = Combo(this, "Cmb_Comments");
    Cmb_Comments->setToolTip(QStringLiteral("Standard comments"));
    SetTag(Cmb_Comments, 51110, TagAs::Number);
    Cmd_EditStandard = Button(this, "Cmd_EditStandard", -1, QStringLiteral("edit"), 50107);
    Chk_OnTop = new QCheckBox(QStringLiteral("on top"), this);
    Chk_OnTop->setObjectName(QStringLiteral("Chk_OnTop"));
    SetTag(Chk_OnTop, 50108, TagAs::Number);

    const char* dateArrows[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        // Tags 50109 to 50112, directly before those of the site arrows. The index, here from 0,
        // is what the click passes to the logic.
        cmd_DoDateCommand[static_cast<std::size_t>(i)] = Button(this, "cmd_DoDateCommand", i, dateArrows[i], 50109 + i);
        cmd_DoDateCommand[static_cast<std::size_t>(i)]->setFocusPolicy(Qt::ClickFocus);
    }
    Cmb_GoToDate = Combo(this, "Cmb_GoToDate");
    lbl_Status = new QLabel(this);
    lbl_Status->setObjectName(QStringLiteral("lbl_Status"));
    // Without this the label would not paint the background colour that SetStatus puts in its
    // palette.
    lbl_Status->setAutoFillBackground(true);

    // The logic sees the lists through these adapters and not as Qt widgets. They must exist
    // before it is created, since Source, Dates and Standard dereference them.
    source_ = std::make_unique<QtComboBox>(Cmb_Source);
    dates_ = std::make_unique<QtComboBox>(Cmb_GoToDate);
    standard_ = std::make_unique<QtComboBox>(Cmb_Comments);
    parent_ = std::make_unique<QtNavigationCombo>(Cmb_Parent);

    // Keyboard: the text, its source and the commands; the arrows by mouse.
    setTabOrder(txt_Edit, Cmb_Source);
    setTabOrder(Cmb_Source, Cmd_DoCommand[1]);
    setTabOrder(Cmd_DoCommand[1], Cmd_DoCommand[2]);
    setTabOrder(Cmd_DoCommand[2], Cmb_Comments);
    setTabOrder(Cmb_Comments, Cmb_GoToDate);
    setTabOrder(Cmb_GoToDate, Cmb_Parent);
    setTabOrder(Cmb_Parent, Cmd_DoCommand[0]);
    // Comes last so that it finds all the controls made above. The search goes through all levels,
    // so inner widgets such as the editor's viewport are watched too.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void frm_Comments::Connect() {
    // The handlers keep a reference to the logic, so logic_ must not be replaced once they are
    // connected. Button indexes are captured by value, as the loop variable is gone when a click
    // comes.
    CommentsLogic& logic = *logic_;
    for (int i = 1; i <= 4; ++i) {
        connect(cmd_GoToSite[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [&logic, i] { logic.cmd_GoToSite_Click(i); });
    }
    connect(Cmb_Parent, &QComboBox::currentIndexChanged, this, [&logic] { logic.Cmb_Parent_Click(); });
    for (int i = 0; i < 6; ++i) {
        connect(Cmd_DoCommand[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [&logic, i] { logic.Cmd_DoCommand_Click(i); });
    }
    for (int i = 0; i < 4; ++i) {
        connect(cmd_DoDateCommand[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [&logic, i] { logic.cmd_DoDateCommand_Click(i); });
    }
    // Qt sends currentIndexChanged for a choice made by code as well as by the user, unless
    // signals are blocked, so a handler on it cannot take each call for a click.
    connect(Cmb_GoToDate, &QComboBox::currentIndexChanged, this, [&logic] { logic.Cmb_GoToDate_Click(); });
    connect(Cmb_Source, &QComboBox::currentIndexChanged, this, [&logic] { logic.Cmb_Source_Click(); });
    // A choice of the user's only, also of the entry already shown.
    connect(Cmb_Comments, &QComboBox::activated, this, [&logic] { logic.Cmb_Comments_Click(); });
    connect(txt_Edit, &QPlainTextEdit::textChanged, this, [&logic] { logic.txt_Edit_Change(); });
    connect(Cmd_Check, &QPushButton::clicked, this, [&logic] { logic.Cmd_Check_Click(); });
    connect(Cmd_EditStandard, &QPushButton::clicked, this, [&logic] { logic.Cmd_EditStandard_Click(); });
    connect(Chk_OnTop, &QCheckBox::toggled, this, [this](bool on) {
        // The property is set before the tool windows are arranged, so that whatever reads it
        // there finds the new state.
        setProperty("OnTop", on);
        MDIToolWindowsOnTop();
    });
    auto* save = new QShortcut(QKeySequence::Save, this);
    // Goes through the button, so the shortcut takes the same path as a mouse click, DoCommand(1),
    // and does nothing while "Save" is disabled.
    connect(save, &QShortcut::activated, this, [this] {
        if (Cmd_DoCommand[1]->isEnabled()) Cmd_DoCommand[1]->click();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape clicks "Close", command 0; Qt ignores the click while that button is disabled.
    connect(escape, &QShortcut::activated, Cmd_DoCommand[0], &QPushButton::click);
}

void frm_Comments::Activate() {
    logic_->Activate();
    // The activation fills the date box: its width follows its entries.
    Resize();
}

// The widget to move, hide or measure as a window: the sub-window once the opener has added this
// one to the area. Until then, as during the constructor, it is the widget itself.
QWidget* frm_Comments::Outer() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    return sub ? static_cast<QWidget*>(sub) : this;
}

comments::ControlSizes frm_Comments::Sizes() const {
    // The design sizes, raised where this font needs more.
    comments::ControlSizes s;
    const QFontMetrics fm(font());
    const std::int32_t line = TwY(fm.height() + 4);
    // Only ever raises a size, so a small font or an empty list leaves the design size standing.
    const auto fit = [](std::int32_t& size, std::int32_t need) { size = std::max(size, need); };
    fit(s.comboHeight, TwY(Cmb_Source->sizeHint().height()));
    // The command buttons share one width, so the longest caption sets it, with 16 pixels for the
    // button's edges.
    for (const QPushButton* b : Cmd_DoCommand) fit(s.commandWidth, TwX(fm.horizontalAdvance(b->text()) + 16));
    // The source box shares the command column's width, and the date box
    // reads which reading's comment shows: each as wide as its longest
    // entry, the date box as far as its row has room, the column to a little
    // under half the window, so a narrow one (tiled) keeps room to type.
    fit(s.commandWidth, std::min(TwX(WidthForEntries(*Cmb_Source)), TwX(width()) * 45 / 100));
    // What the date row has left beside its four buttons and a margin of 60 at either end. With
    // buttons of 300 in a window of 6000 that is 6000 - 120 - 1200 = 4680. In a very narrow window
    // it can fall below zero, and the design width then stays.
    const std::int32_t dateRoom = TwX(width()) - 2 * 60 - 4 * s.dateButton;
    fit(s.dateComboWidth, std::min(TwX(WidthForEntries(*Cmb_GoToDate)), dateRoom));
    fit(s.charactersHeight, line);
    fit(s.checkHeight, line);
    fit(s.editStandardHeight, line);
    fit(s.editStandardWidth, TwX(fm.horizontalAdvance(Cmd_EditStandard->text()) + 12));
    fit(s.onTopHeight, line);
    fit(s.onTopWidth, TwX(Chk_OnTop->sizeHint().width()));
    fit(s.statusHeight, line);
    return s;
}

void frm_Comments::Resize() {
    // A minimised window has the size of its title bar; laying out for that would squeeze the
    // controls to nothing.
    if (Outer()->isMinimized()) return;
    const comments::ControlSizes s = Sizes();
    std::array<bool, 6> visible{};
    // Asks isHidden and not isVisible: before the window is first shown isVisible is false for all
    // its controls, and the layout would then count the commands as absent.
    for (std::size_t i = 0; i < visible.size(); ++i) visible[i] = !Cmd_DoCommand[i]->isHidden();
    const comments::CommentsLayout l = comments::LayOutComments(TwX(width()), TwY(height()), 60, s, visible);
    for (int i = 1; i <= 4; ++i)
        Place(cmd_GoToSite[static_cast<std::size_t>(i)], l.siteButtons[static_cast<std::size_t>(i)]);
    Place(Cmb_Parent, l.parent);
    // Not through Place, which would show a button again that SetVisible has hidden. The layout
    // gets the hidden commands in "visible" instead.
    for (std::size_t i = 0; i < Cmd_DoCommand.size(); ++i) {
        Cmd_DoCommand[i]->setGeometry(PxX(l.commands[i].left), PxY(l.commands[i].top), PxX(l.commands[i].width),
                                      PxY(l.commands[i].height));
    }
    // Also without Place: whether the frame shows is decided by ShowEditStatus, and a resize must
    // not change it.
    Pic_EditStatus->setGeometry(PxX(l.editStatus.left), PxY(l.editStatus.top), PxX(l.editStatus.width),
                                PxY(l.editStatus.height));
    Place(Cmb_Source, l.source);
    Place(txt_Edit, l.text);
    Place(Lbl_Characters, l.characters);
    Place(Cmd_Check, l.check);
    Place(Cmb_Comments, l.standard);
    Place(Cmd_EditStandard, l.editStandard);
    Place(Chk_OnTop, l.onTop);
    for (std::size_t i = 0; i < cmd_DoDateCommand.size(); ++i) Place(cmd_DoDateCommand[i], l.dateButtons[i]);
    Place(Cmb_GoToDate, l.dates);
    Place(lbl_Status, l.status);
}

void frm_Comments::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Resize();
}

// Brings the window to a fixed size. The size is given to the sub-window, so it includes the title
// and border.
void frm_Comments::mouseDoubleClickEvent(QMouseEvent* event) {
    Outer()->resize(PxX(comments::kDoubleClickWidth), PxY(comments::kDoubleClickHeight));
    event->accept();
}

bool frm_Comments::eventFilter(QObject* watched, QEvent* event) {
    // The pointer over the controls is the plain one, whatever the window's.
    if (event->type() == QEvent::Enter) {
        if (auto* w = qobject_cast<QWidget*>(watched); w && w != txt_Edit) w->setCursor(Qt::ArrowCursor);
    }
    // The event goes on to its widget as usual; the filter changes nothing but the cursor.
    return QWidget::eventFilter(watched, event);
}

void frm_Comments::closeEvent(QCloseEvent* event) {
    // The place is stored before the question, so it is kept even when the user decides to leave
    // the window open.
    WindowSaveState(Outer(), kSection);
    if (!logic_->QueryUnload()) {
        event->ignore();
        return;
    }
    logic_->Unload();
    // Tells the destructor that the logic is already unloaded, so that Unload does not run a
    // second time.
    unloaded_ = true;
    event->accept();
}

// --- ICommentsView -------------------------------------------------------------

IListControl& frm_Comments::Source() { return *source_; }
IListControl& frm_Comments::Dates() { return *dates_; }
IListControl& frm_Comments::Standard() { return *standard_; }

// Qt gives the text with "\n" between lines; the CR LF form for storing is made by the logic in
// Text.
std::string frm_Comments::EditorText() const { return txt_Edit->toPlainText().toStdString(); }

void frm_Comments::SetEditorText(const std::string& text) {
    // Qt sends textChanged for this as well, so txt_Edit_Change also runs for a text the logic
    // puts in. The undo history starts afresh, so undo cannot bring back the text that stood there
    // before.
    txt_Edit->setPlainText(ToQt(text));
    txt_Edit->moveCursor(QTextCursor::End);
}

void frm_Comments::SetCaption(const std::string& caption) { setWindowTitle(ToQt(caption)); }

void frm_Comments::SetStatus(const std::string& text, std::int32_t colour) {
    lbl_Status->setText(ToQt(text));
    QPalette p = lbl_Status->palette();
    p.setColor(QPalette::Window, text.empty() ? palette().color(QPalette::Button)
                                              : QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    lbl_Status->setPalette(p);
    // Paints at once, so a message set just before long work is seen without waiting for the event
    // loop.
    lbl_Status->repaint();
}

void frm_Comments::ShowEditStatus(const EditStatusLook& look) {
    // The rule names the frame itself, so it does not spread to its tool tip, which would
    // otherwise take over the colours.
    Pic_EditStatus->setStyleSheet(QStringLiteral("#Pic_EditStatus { background-color: %1; border: 1px solid %2; }")
                                      .arg(Rgb(look.frameBack), Rgb(look.frameBorder)));
    Pic_EditStatus->setToolTip(ToQt(look.frameToolTip));
    Pic_EditStatus->setVisible(look.frameVisible);
    Pic_EditStatus->lower();
    const std::int32_t back = look.textBack;
    const QColor paper(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF);
    // The ink is set together with the paper: the paper colour comes from the edit status and not
    // from the system's theme, whose own text colour might not be readable on it.
    txt_Edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: %1; color: %2; }")
                                .arg(Rgb(look.textBack), InkOn(paper).name()));
    txt_Edit->setToolTip(ToQt(look.textToolTip));
    Lbl_Characters->setText(ToQt(look.characters));
    Lbl_Characters->setToolTip(ToQt(look.charactersToolTip));
}

QWidget* frm_Comments::Control(std::string_view name, int index) {
    // A negative index turns into a huge number here and fails the bounds checks below, so -1
    // gives null like any index past the end. Names without an index ignore it.
    const auto at = static_cast<std::size_t>(index);
    if (name == "cmd_DoDateCommand") return at < cmd_DoDateCommand.size() ? cmd_DoDateCommand[at] : nullptr;
    if (name == "Cmd_DoCommand") return at < Cmd_DoCommand.size() ? Cmd_DoCommand[at] : nullptr;
    // Slot 0 is never filled, so it is refused along with the indexes out of range.
    if (name == "cmd_GoToSite") return at >= 1 && at < cmd_GoToSite.size() ? cmd_GoToSite[at] : nullptr;
    if (name == "Cmb_GoToDate") return Cmb_GoToDate;
    if (name == "Cmb_Parent") return Cmb_Parent;
    if (name == "txt_Edit") return txt_Edit;
    if (name == "Cmb_Comments") return Cmb_Comments;
    return nullptr;
}

void frm_Comments::SetEnabled(std::string_view control, int index, bool enabled) {
    if (QWidget* w = Control(control, index)) w->setEnabled(enabled);
}

void frm_Comments::SetToolTip(std::string_view control, int index, const std::string& text) {
    if (QWidget* w = Control(control, index)) w->setToolTip(ToQt(text));
}

void frm_Comments::SetVisible(std::string_view control, int index, bool visible) {
    // The site buttons are always shown; the layout hides what has no room.
    if (QWidget* w = Control(control, index); w && !visible) w->hide();
}

bool frm_Comments::OnTopChecked() const { return Chk_OnTop->isChecked(); }
void frm_Comments::SetOnTopChecked(bool on) { Chk_OnTop->setChecked(on); }
bool frm_Comments::Visible() const { return const_cast<frm_Comments*>(this)->Outer()->isVisible(); }
// Hides the sub-window; hiding the content alone would leave an empty frame in the area.
void frm_Comments::HideWindow() { Outer()->hide(); }

// --- ICommentsSiteBar ------------------------------------------------------------

bool frm_Comments::Load() { return navigate_.Load(*parent_); }
// These calls pass straight on to navigate_, which reaches Cmb_Parent through the adapter it was
// given in Load.
int frm_Comments::Changed() const { return navigate_.Changed(); }
bool frm_Comments::Navigate(int code) { return navigate_.Navigate(code); }
long frm_Comments::Value() { return navigate_.Value(); }
bool frm_Comments::Click() { return navigate_.Click(); }
bool frm_Comments::ButtonEnabled(int index) { return navigate_.ButtonEnabled(index); }
std::string frm_Comments::ToolTipText(int index) { return navigate_.ToolTipText(index); }
void frm_Comments::SelectCurrentSite() { navigate_.SelectCurrentSite(); }
void frm_Comments::SelectSite(long siteID) { navigate_.SelectSite(siteID); }

// --- Opening -----------------------------------------------------------------------

void RegisterCommentsWindow(MDIForm_Terva& main) {
    // The opener can outlive the main window. The pointer turns null when that window is deleted,
    // and opening then does nothing.
    QPointer<MDIForm_Terva> owner(&main);
    ChildWindows().SetOpener(window_names::kComments, [owner] {
        if (!owner) return;
        auto* window = new frm_Comments;
        QMdiSubWindow* sub = owner->AddChild(window);
        // A tool window within its limits: maximised, it stayed its largest
        // size in the area's corner, its title taken into the main window's.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        new QtSizedWindow(sub, comments::kMinWidth, comments::kMaxWidth, comments::kMinHeight, comments::kMaxHeight);
        KeepToolWindowsOnTop(owner->MdiArea());
        // Kept by the content too: a tiling gives a sub-window's own least
        // way to its content's.
        window->setMinimumSize(sub->minimumSize().shrunkBy(sub->contentsMargins()));
        // Only a change of the active window counts: the area going inactive
        // behind a message box and back is no activation. Heard before the
        // state is loaded, which may make it active.
        auto active = std::make_shared<bool>(false);
        // With the window as context the connection ends when the window is deleted, so the
        // handler never calls a dead one.
        QObject::connect(owner->MdiArea(), &QMdiArea::subWindowActivated, window,
                         [window, sub, active](QMdiSubWindow* now) {
                             // The area reports null when it goes inactive, and the flag is left
                             // as it was: this window, null, this window again makes one Activate,
                             // while another window in between makes two.
                             if (now == nullptr) return;
                             if (now != sub) {
                                 *active = false;
                             } else if (!*active) {
                                 *active = true;
                                 window->Activate();
                             }
                         });
        // It opens at its kept place and size: a state kept minimised or
        // maximised opened it maximised, and there is no button to undo that.
        const std::string state = std::string(place_key::State) + MonitorSuffix();
        // A setting not there yet reads as normal, so nothing is written for it. The key carries
        // the monitor suffix, so just the state kept for the present monitors is reset.
        if (GetLocalSettingNumber(kSection, state, Variant(vbNormal)) != static_cast<double>(vbNormal)) {
            SaveLocalSetting(kSection, state, Variant(vbNormal));
        }
        WindowLoadState(sub, kSection, comments::kDefaultWidth, comments::kDefaultHeight, 0);
        sub->show();
        // When showing made the window active, the handler above has already called Activate.
        // Otherwise it is called here, as the date box is filled by the activation and would stay
        // empty.
        if (owner->MdiArea()->activeSubWindow() != sub) window->Activate();
    });
}

}  // namespace terva
