#include "windows/ui/mdi_terva.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QShortcutEvent>
#include <QStyleOptionMenuItem>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/vb/application.h"
#include "comms/outbox/ui/frm_internet.h"
#include "comms/transfer/ui/frm_ftp_services.h"
#include "draw/ui/frm_graph_style.h"
#include "draw/ui/frm_select_row.h"
#include "editors/comments/ui/frm_comments.h"
#include "editors/crops/ui/frm_crops_editor.h"
#include "editors/farms/ui/frm_farms_editor.h"
#include "editors/groups/ui/frm_group_editor.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "editors/site_editor/ui/frm_get_season_site.h"
#include "forecast/ui/frm_forecast.h"
#include "formulas/ui/frm_field_lists.h"
#include "formulas/ui/frm_global_formulas.h"
#include "gps/ui/frm_gps.h"
#include "graphs/ui/frm_edit_gpt_file.h"
#include "graphs/ui/frm_graph_reports.h"
#include "graphs/ui/frm_summary.h"
#include "graphs/ui/graph_window_port.h"
#include "intake/import/ui/frm_import.h"
#include "intake/keydata/ui/frm_import_keydata.h"
#include "intake/legacy/ui/frm_import_np.h"
#include "intake/posting/ui/frm_post_readings_file.h"
#include "intake/upload/ui/frm_communications.h"
#include "layouts/ui/frm_edit_spt.h"
#include "options/ui/frm_about.h"
#include "options/ui/frm_graph_global_options.h"
#include "options/ui/frm_graph_options.h"
#include "options/ui/frm_international.h"
#include "options/ui/frm_system_options_window.h"
#include "predict/predictions/ui/frm_predictions.h"
#include "readings/site_readings_store.h"
#include "readings/ui/frm_calibrations.h"
#include "readings/ui/frm_post_gains.h"
#include "readings/ui/frm_season_files.h"
#include "readings/ui/frm_update.h"
#include "readings/vcr_data.h"
#include "reports/allocation/ui/frm_allocation.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/readings_export/ui/frm_export_mdb.h"
#include "reports/readings_export/ui/frm_readings_export.h"
#include "runtime/controls/cwindow.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_common_dialog.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_monitors.h"
#include "runtime/ui/qt_text.h"
#include "schedule/ui/frm_schedule.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "seasons/ui/frm_edit_season.h"
#include "seasons/ui/frm_seasons.h"
#include "seasons/ui/frm_sites_order.h"
#include "transfer/run/transfer_window.h"
#include "transfer/ui/frm_backup.h"
#include "transfer/ui/frm_transfer.h"
#include "windows/graphs/ui/frm_graphs.h"
#include "windows/graphs/ui/frm_stack.h"
#include "windows/menu_tree.h"
#include "windows/probe_help_menus.h"
#include "windows/readings/ui/frm_column_dialogs.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/readings_graphs_menus.h"
#include "windows/season_site_menus.h"
#include "windows/sites/ui/frm_sites2.h"
#include "windows/ui/qt_child_window.h"
#include "windows/window_tiling.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kMDITervaPlace = "MDITerva";

QtEditHost& EditHostInstance() {
    static QtEditHost host;
    return host;
}

// The arrays whose captions come from data (paths, names, report files).
bool HoldsData(std::string_view name) {
    for (const char* data : {"mnu_RecentFile", "mnu_WhereFarm", "mnu_WhereGroup", "mnu_WhereCrop", "mnu_SitesUseLayout",
                             "mnu_ReadingsSort", "mnu_Rows", "mnu_Lists", "mnu_ExportOther"}) {
        if (name == data) return true;
    }
    return false;
}

// The focused text box: a line or text edit, or an editable combo's edit.
QWidget* FocusedTextBox() {
    QWidget* w = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return w;
    return nullptr;
}

// The print key belongs to the active child window's print command. With
// the focus outside that window (a main menu just closed by Escape leaves it
// on the menu bar) no shortcut would take the key: the child gets the focus
// back first, so that its own print command does.
class PrintKeyToActiveChild : public QObject {
public:
    PrintKeyToActiveChild(QMainWindow* main, QMdiArea* area) : QObject(main), main_(main), area_(area) {
        const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Print);
        key_ = keys.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_P) : keys.front();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride) return false;
        auto* pressed = static_cast<QKeyEvent*>(e);
        if (QKeySequence(pressed->keyCombination()) != key_) return false;
        auto* focus = qobject_cast<QWidget*>(watched);
        if (focus == nullptr || focus->window() != main_) return false;
        if (QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr) return false;
        QMdiSubWindow* child = area_->activeSubWindow();
        QWidget* content = child ? child->widget() : nullptr;
        if (content == nullptr || child == focus || child->isAncestorOf(focus)) return false;
        bool printable = false;
        for (const QAction* a : content->findChildren<QAction*>())
            printable = printable || (a->isEnabled() && a->shortcuts().contains(key_));
        if (!printable) return false;
        QWidget* inside = content->focusWidget() ? content->focusWidget() : content;
        inside->setFocus(Qt::ShortcutFocusReason);
        return false;
    }

private:
    QMainWindow* main_;
    QMdiArea* area_;
    QKeySequence key_;
};

// Ctrl+F4 closes the active child window as its close box does, whatever
// key the desktop gives the frame's own Close (some give it only Ctrl+W).
// The key is taken before the shortcuts, so a frame that has it as well is
// closed once; the closing comes after the key, as the window may ask first.
class CloseKeyToActiveChild : public QObject {
public:
    CloseKeyToActiveChild(QMainWindow* main, QMdiArea* area) : QObject(main), main_(main), area_(area) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride) return false;
        auto* pressed = static_cast<QKeyEvent*>(e);
        if (QKeySequence(pressed->keyCombination()) != QKeySequence(Qt::CTRL | Qt::Key_F4)) return false;
        auto* focus = qobject_cast<QWidget*>(watched);
        const bool inMain = focus != nullptr ? focus->window() == main_ : watched == main_->windowHandle();
        if (!inMain) return false;
        if (QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr) return false;
        QPointer<QMdiSubWindow> child = area_->activeSubWindow();
        if (child == nullptr) return false;
        QTimer::singleShot(0, main_, [child] {
            if (child) child->close();
        });
        pressed->accept();
        return true;
    }

private:
    QMainWindow* main_;
    QMdiArea* area_;
};

// A menu's mnemonic key where a disabled item shares the letter with
// enabled ones: the enabled ones take it, as if the disabled one were not
// there (left alone, the disabled one takes every press and the others are
// never reached).
class EnabledMnemonics : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu == nullptr || e->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if ((key->modifiers() & ~(Qt::ShiftModifier | Qt::AltModifier)) != 0 || key->text().size() != 1) return false;
        const QChar letter = key->text().at(0).toUpper();
        std::vector<QAction*> enabled;
        bool disabled = false;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
            if (mnemonic.isEmpty() || (mnemonic[0].toCombined() & 0xffff) != static_cast<int>(letter.unicode()))
                continue;
            if (a->isEnabled())
                enabled.push_back(a);
            else
                disabled = true;
        }
        if (!disabled || enabled.empty()) return false;
        // Several enabled: each press moves to the next of them.
        auto next = std::find(enabled.begin(), enabled.end(), menu->activeAction());
        next = next == enabled.end() || next + 1 == enabled.end() ? enabled.begin() : next + 1;
        menu->setActiveAction(*next);
        if (enabled.size() == 1) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        }
        return true;
    }
};

// Menu titles that share their letter ("&File" and "&Farms", "&Seasons" and
// "&Sites"): the toolkit takes turns among them, so every other Alt+F opened
// Farms, and once Alt was pressed and let go such a letter opened nothing.
// The letter opens the first of them, as the desktop does; the others are
// the arrow keys away.
class SharedTitleLetters : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* bar = qobject_cast<QMenuBar*>(watched);
        if (bar == nullptr) return false;
        if (e->type() == QEvent::Shortcut) {
            auto* shortcut = static_cast<QShortcutEvent*>(e);
            return shortcut->isAmbiguous() && OpenFirst(*bar, shortcut->key(), 1);
        }
        // The bar has the keys only after Alt alone; an open menu takes them itself.
        if (e->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if ((key->modifiers() & ~Qt::ShiftModifier) != 0 || key->text().size() != 1) return false;
        const QChar letter = key->text().at(0).toUpper();
        if (!letter.isLetterOrNumber()) return false;
        return OpenFirst(*bar, QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(letter.unicode()))), 2);
    }

private:
    // Opens the first title of the letter when at least `least` share it.
    static bool OpenFirst(QMenuBar& bar, const QKeySequence& letter, std::size_t least) {
        std::vector<QAction*> sharing;
        for (QAction* a : bar.actions()) {
            if (!a->isVisible() || !a->isEnabled() || a->menu() == nullptr) continue;
            if (QKeySequence::mnemonic(a->text()) == letter) sharing.push_back(a);
        }
        if (sharing.size() < least) return false;
        if (bar.activeAction() == sharing.front()) {
            // Already the bar's chosen title (File, the first): the
            // toolkit would not open it again.
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(&bar, &down);
        } else {
            bar.setActiveAction(sharing.front());
        }
        return true;
    }
};

// The bar given the keys by Alt alone or F10 has a chosen title, but the
// style (Fusion) draws a chosen title only while its menu is open, so
// nothing showed that the bar had the keys. While it has them, the chosen
// title is drawn as an open menu's.
class KeyboardMenuBar : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
        QMenuBar::initStyleOption(option, action);
        // The bar takes the focus only while it has the keys.
        if ((option->state & QStyle::State_Selected) && hasFocus()) option->state |= QStyle::State_Sunken;
    }
};

QString EscapedTitle(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

}  // namespace

MDIForm_Terva::MDIForm_Terva(QWidget* parent) : MDIForm_Terva(MakeProgramServices(), MakeProgramMenuState(), parent) {}

MDIForm_Terva::MDIForm_Terva(std::unique_ptr<IMainWindowServices> services, std::unique_ptr<IMenuState> state,
                             QWidget* parent)
    : QMainWindow(parent),
      mdi_(new QMdiArea(this)),
      form_(this),
      services_(std::move(services)),
      state_(std::move(state)) {
    setObjectName(QStringLiteral("MDIForm_Terva"));
    // The application title.
    SetTag(this, "1000");
    setWindowTitle(ToQt(App().Title()));
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    // A window brought to the front keeps its own state: one maximised
    // behind it (at exit, or restored at the start) does not pass its
    // maximised state on to the seasons window shown in front.
    mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // A child window left reaching past the edge when the main window is
    // made smaller stays within reach.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    qApp->installEventFilter(new PrintKeyToActiveChild(this, mdi_));
    qApp->installEventFilter(new CloseKeyToActiveChild(this, mdi_));
    SetMainForm(this);
    SetEditHost(&EditHostInstance());
    BuildMenus();
    IMainWindowView& view = *this;
    IMenuArrays& menus = *this;
    logic_ = std::make_unique<MainWindowLogic>(*services_, view, menus, *state_);

    probeTarget_ = MakeProgramProbeHelpTarget([this] { logic_->SetBackFromOtherForm(true); });

    ChildWindowRegistry& windows = ChildWindows();
    windows.mainForm = [this] { return &form_; };
    windows.active = [this]() -> IChildWindow* { return QtChildWindow::Of(mdi_->currentSubWindow()); };
    RegisterDialogs();
    RegisterSitesWindow(*this);
    RegisterSeasonsWindow(*this);
    RegisterReadingsWindowOpener();
    RegisterSummaryWindow(*this);
    RegisterCommentsWindow(*this);
    RegisterLayoutEditor(this);
    RegisterLoggerUpload(this);
    RegisterGraphsWindowOpener();
    RegisterScheduleWindowOpener();
    RegisterImportWindow(*this);
    resize(1024, 700);
}

// The dialogs the menus open by name, each modal over the main window; an
// about box and a season-files window are new each time.
void MDIForm_Terva::RegisterDialogs() {
    const std::pair<const char*, std::function<void()>> dialogs[] = {
        {"Frm_DeleteColumns", [this] { ShowDeleteColumns(this); }},
        {"Frm_InsertColumns", [this] { ShowInsertColumns(this); }},
        {"frm_Average", [this] { ShowAverageColumns(this); }},
        {"frm_Calibrations", [this] { ShowCalibrationsWindow(this); }},
        {"Frm_PostGains", [this] { ShowPostGains(this); }},
        {"frm_PostReadingsFile", [this] { ShowPostReadingsWindow(this); }},
        {"frm_ImportKeydata", [this] { ShowImportKeydataWindow(this); }},
        {"frm_ImportNP", [this] { ShowImportNPWindow(this); }},
        {"frm_Update", [this] { ShowUpdateOptions(this, MenuWindowArgumentsOf().updateJustOneSite); }},
        {"Frm_EditDWU", [this] { ShowEditSeasonFiles(this); }},
        {"Frm_EditDWU:New", [this] { ShowEditSeasonFiles(this); }},
        {"frm_International",
         [this] {
             frm_International(this).exec();
             // The readings in hand take the units and date format left there.
             if (CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings())) store->TakeDisplayUnits();
         }},
        {"frm_SystemOptions", [this] { frm_SystemOptionsWindow(this).exec(); }},
        {"frm_GraphGlobalOptions", [this] { frm_GraphGlobalOptions(this).exec(); }},
        {"Frm_GraphOptions", [this] { Frm_GraphOptions(this).exec(); }},
        {"frm_About", [this] { frm_About(this).Display(1); }},
        {"frm_EditSeason", [this] { ShowEditSeason(this, false); }},
        {"frm_EditSeason:AddMode", [this] { ShowEditSeason(this, true); }},
        {"Frm_EditSite", [this] { ShowEditSite(this, false); }},
        {"Frm_EditSite:AddMode", [this] { ShowEditSite(this, true); }},
        {"frm_SortOptions", [this] { ShowSortOptions(this); }},
        {"frm_WhereOptions", [this] { ShowWhereOptions(this); }},
        {"Frm_GlobalFormulas",
         [this] {
             ShowGlobalFormulas(this);
             // The readings in hand plot the formulas as the window left them.
             if (CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings())) store->TakeGlobalFormulas();
         }},
        {"Frm_FieldLists", [this] { ShowFieldLists(this, [this] { return logic_->LoadFieldListMenu(); }); }},
        {"Frm_GraphStyle", [this] { ShowGraphStyleWindow(this, 0); }},
        {"frm_SelectRow", [this] { ShowSelectRowWindow(this); }},
        {"Frm_GraphReports", [this] { ShowGraphReportsWindow(this); }},
        {"frm_EditGPTFile", [this] { frm_EditGPTFile::ShowAndBringToFront(this); }},
        {"frm_Stack",
         [this] {
             // Opened here, no style editor redraws the open graph after it.
             if (ShowStackWindow(this)) GraphWindowPort().MyRefresh("Stack");
         }},
        {"Frm_Predictions", [this] { Frm_Predictions::ShowModal(this); }},
        {"frm_FTPServices", [this] { ShowFtpServices(this); }},
        {"Frm_Internet", [this] { ShowInternetWindow(this); }},
        {"Frm_Crops", [this] { ShowCropsEditor(this, 0); }},
        {"frm_Farms", [this] { ShowFarmsEditor(this, false, 0); }},
        {"frm_Farms:AddMode", [this] { ShowFarmsEditor(this, true, 0); }},
        {"frm_Communications", [this] { ShowCommunications(this); }},
        {"Frm_GPS", [this] { ShowGpsWindow(this, 0, 0); }},
        {"Frm_Forecast", [this] { ShowForecastWindow(this, 0); }},
        {"Frm_Backup", [this] { ShowBackupWindow(this); }},
        {"frm_Transfer", [this] { ShowTransferWindow(this); }},
        {"frm_Export", [this] { ShowExportWindow(this, MenuWindowArgumentsOf().exportDefinitionFile); }},
        {"frm_Allocation", [this] { ShowAllocationWindow(this, MenuWindowArgumentsOf().allocationReportType); }},
        {"frm_ReadingsExport", [this] { ShowReadingsExport(this); }},
        {"Frm_ExportMDB", [this] { ShowExportMDB(this); }},
    };
    for (const auto& [name, open] : dialogs) {
        ChildWindows().SetOpener(name, open);
        dialogs_.emplace_back(name);
    }
    // Enter Irrigations' "Update" opens the update options on their gain tab.
    SetPostGainsUpdateOptions([](QWidget* parent, int tab) { ShowUpdateOptionsModal(parent, tab); });
    // The site editor's "..." buttons choose associated sites in the one chooser.
    RegisterSeasonSiteChooser(this);
    // The command window shows it after a logger upload.
    RegisterPostReadingsWindow(this);
    // The crops and farms editors open from the site editor and the filters too.
    RegisterCropsEditor(this);
    RegisterFarmsEditor(this);
    // Probe "Groups" and the group filters' edit buttons.
    RegisterGroupEditor(this);
    // Producers that queued web files show the outbox through it.
    RegisterInternetWindow(this);
    // The farms window and the site editor open the GPS window too.
    RegisterGpsWindow(this);
    // The schedule, its options, the predictions and the farms open it too.
    RegisterForecastWindow(this);
    // The transfer at start and exit and the backup at exit show their windows over this one.
    TransferHooksOf().showTransferWindow = [this] { ShowTransferWindow(this); };
    TransferHooksOf().showBackupWindow = [this] { ShowBackupWindow(this); };
}

MDIForm_Terva::~MDIForm_Terva() {
    if (ProgramStarted()) {
        if (ChildWindowRegistry* windows = Program().Existing<ChildWindowRegistry>()) {
            windows->mainForm = nullptr;
            windows->active = nullptr;
            for (const std::string& name : dialogs_) windows->SetOpener(name, nullptr);
            SetPostGainsUpdateOptions(nullptr);
            RegisterPostReadingsWindow(nullptr);
            UnregisterSeasonSiteChooser();
            UnregisterCropsEditor();
            UnregisterFarmsEditor();
            RegisterGroupEditor(nullptr);
            windows->SetOpener(window_names::kSummary, nullptr);
            UnregisterImportWindow();
        }
        RegisterLayoutEditor(nullptr);
        RegisterLoggerUpload(nullptr);
        UnregisterInternetWindow();
        UnregisterGpsWindow();
        UnregisterForecastWindow();
        TransferHooksOf().showTransferWindow = nullptr;
        TransferHooksOf().showBackupWindow = nullptr;
    }
    // The children go while the logic still stands.
    for (QMdiSubWindow* sub : mdi_->subWindowList()) delete sub;
    logic_.reset();
    SetEditHost(nullptr);
    if (MainForm() == this) SetMainForm(nullptr);
}

// ----------------------------------------------------------------- menus

namespace {

// The desktop's standard keys for the File menu's Open and Exit, beside
// their mnemonics. Other items keep the keys the menu table gives; the
// print key belongs to the windows that print (File's "&Print..." has no
// command of its own).
void StandardShortcut(QAction& action, std::string_view array, int index) {
    if (array != "mnu_file" || !action.shortcut().isEmpty()) return;
    QKeySequence::StandardKey standard;
    QKeySequence usual;
    switch (index) {
        case 0: standard = QKeySequence::Open, usual = QKeySequence(Qt::CTRL | Qt::Key_O); break;
        case 17: standard = QKeySequence::Quit, usual = QKeySequence(Qt::CTRL | Qt::Key_Q); break;
        default: return;
    }
    // A desktop without a binding of its own gets the usual one.
    const QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    action.setShortcut(keys.isEmpty() ? usual : keys.front());
    action.setShortcutContext(Qt::WindowShortcut);
}

}  // namespace

void MDIForm_Terva::BuildMenus() {
    const auto tree = MainMenuTree();
    auto* mnemonics = new EnabledMnemonics(this);
    setMenuBar(new KeyboardMenuBar(this));
    menuBar()->installEventFilter(new SharedTitleLetters(this));
    // F10 gives the bar the keys, and takes them back, as Alt alone does.
    // The toolkit's bar knows only Alt, so it is handed Alt pressed and let go.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(this, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(this, &release);
    });
    // The menu that holds the items of each depth.
    std::vector<QMenu*> holders;
    std::map<std::string, std::vector<QAction*>, std::less<>> members;
    std::map<std::string, QMenu*, std::less<>> memberMenu;
    for (std::size_t r = 0; r < tree.size(); ++r) {
        const MenuItemDef& row = tree[r];
        const QString caption = QString::fromUtf8(row.caption);
        const QString name = QString::fromUtf8(row.name);
        QAction* action = nullptr;
        if (row.depth == 0) {
            auto* menu = new QMenu(caption, this);
            menu->setObjectName(name);
            menu->installEventFilter(mnemonics);
            action = menu->menuAction();
            // Pop-ups are shown by the child windows, not on the menu bar.
            if ((row.start & kMenuHidden) == 0) menuBar()->addMenu(menu);
            titles_[row.name] = menu;
            holders.assign(1, menu);
            const std::string title = row.name;
            connect(menu, &QMenu::aboutToShow, this, [this, title] {
                logic_->TitleClick(title);
                if (title == "MWindow") FillWindowList();
            });
        } else {
            QMenu* holder = holders.at(static_cast<std::size_t>(row.depth - 1));
            const bool opensSubmenu = r + 1 < tree.size() && tree[r + 1].depth > row.depth;
            if (opensSubmenu) {
                auto* sub = new QMenu(caption, holder);
                sub->setObjectName(name + QStringLiteral("_Menu"));
                sub->installEventFilter(mnemonics);
                holder->addMenu(sub);
                action = sub->menuAction();
                holders.resize(static_cast<std::size_t>(row.depth));
                holders.push_back(sub);
            } else {
                action = new QAction(holder);
                if (IsSeparator(row.caption)) {
                    action->setSeparator(true);
                } else {
                    action->setText(caption);
                }
                holder->addAction(action);
            }
            if (*row.key) action->setShortcut(QKeySequence(QString::fromUtf8(row.key)));
            // Shortcuts work while the main window has the focus, pop-ups too.
            if (*row.key) addAction(action);
            const int index = std::max(row.index, 0);
            auto& list = members[row.name];
            if (static_cast<int>(list.size()) <= index) list.resize(static_cast<std::size_t>(index) + 1, nullptr);
            list[static_cast<std::size_t>(index)] = action;
            memberMenu[row.name] = holder;
            if (row.command) {
                const std::string array = row.name;
                connect(action, &QAction::triggered, this, [this, array, index] { OnCommand(array, index); });
            }
        }
        action->setObjectName(name);
        StandardShortcut(*action, row.name, row.index);
        if (!*row.key && !action->shortcut().isEmpty()) addAction(action);
        if (row.index >= 0) SetIndex(action, row.index);
        if (row.id != 0) SetTag(action, row.id);
        if (row.start & kMenuHidden) action->setVisible(false);
        if (row.start & kMenuDisabled) action->setEnabled(false);
        if (row.depth == 0) members[row.name].assign(1, action);
    }
    for (auto& [array, actions] : members) {
        auto it = memberMenu.find(array);
        auto menuArray = it == memberMenu.end() ? std::make_unique<QtMenuArray>(actions)
                                                : std::make_unique<QtMenuArray>(it->second, actions);
        menuArray->SetDataCaptions(HoldsData(array));
        // Items made at run time run the array's command.
        menuArray->SetOnLoad([this, name = array](QAction* action, int index) {
            action->setObjectName(ToQt(name));
            SetIndex(action, index);
            connect(action, &QAction::triggered, this, [this, name, index] { OnCommand(name, index); });
        });
        arrays_[array] = std::move(menuArray);
    }
}

bool MDIForm_Terva::SeasonSiteCommand(const std::string& array, int index) {
    SeasonSiteMenus menus;
    if (array == "mnu_Season") {
        menus.mnu_Season_Click(index);
    } else if (array == "mnu_CheckMDBFile") {
        menus.mnu_CheckMDBFile_Click(index);
    } else if (array == "mnu_Farms") {
        menus.mnu_Farms_Click(index);
    } else if (array == "mnu_Sites") {
        menus.mnu_Sites_Click(index);
    } else if (array == "mnu_Where") {
        menus.mnu_Where_Click(index);
    } else if (array == "mnu_WhereFarm" || array == "mnu_WhereGroup" || array == "mnu_WhereCrop") {
        const int kind = array == "mnu_WhereFarm" ? WhereFarm : array == "mnu_WhereGroup" ? WhereGroup : WhereCrop;
        menus.WhereList_Click(kind, Menu(array), index, Menu("mnu_Where"));
    } else if (array == "mnu_SitesUseLayout") {
        menus.mnu_SitesUseLayout_Click(Menu(array), index);
    } else if (array == "mnu_SitesLayoutEdit") {
        menus.mnu_SitesLayoutEdit_Click(index);
    } else if (array == "mnu_SitesPopUp") {
        menus.mnu_SitesPopUp_Click(index);
    } else {
        return false;
    }
    return true;
}

IMenuArray& MDIForm_Terva::Menu(std::string_view name) {
    auto it = arrays_.find(name);
    if (it == arrays_.end()) Raise(340, "Control array " + std::string(name) + " doesn't exist");
    return *it->second;
}

QMenu* MDIForm_Terva::TitleMenu(std::string_view name) const {
    auto it = titles_.find(name);
    return it == titles_.end() ? nullptr : it->second;
}

void MDIForm_Terva::OnCommand(const std::string& array, int index) {
    MainWindowLogic& logic = *logic_;
    if (!logic.MenuCommandMayStart(array, index)) return;
    if (array == "mnu_file") {
        logic.mnu_file_Click(index);
    } else if (array == "mnu_RecentFile") {
        logic.mnu_RecentFile_Click(index);
    } else if (array == "mnu_Window") {
        logic.mnu_Window_Click(index);
    } else if (SeasonSiteCommand(array, index)) {
    } else if (ReadingsGraphsMenus().Command(array, index, Menu(array))) {
    } else {
        ProbeHelpMenus(*probeTarget_).Command(array, index, Menu(array));
    }
}

// Below the Window menu's own items: the open child windows, the active one
// ticked; choosing one makes it active.
void MDIForm_Terva::FillWindowList() {
    QMenu* menu = TitleMenu("MWindow");
    for (auto& a : windowList_) delete a.data();
    windowList_.clear();
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList(QMdiArea::CreationOrder);
    // A site's readings and graph windows both take the site's name: such
    // entries also say which window they are (the window's own caption).
    const auto entry = [&subs](QMdiSubWindow* sub) {
        const QString title = sub->windowTitle();
        const bool shared = std::any_of(subs.begin(), subs.end(), [&](QMdiSubWindow* other) {
            return other != sub && !other->isHidden() && other->windowTitle() == title;
        });
        const QWidget* content = sub->widget();
        const int tag = content ? content->property("Tag").toInt() : 0;
        const std::string kind = shared && tag > 0 ? GetLanguageText(tag) : std::string();
        return kind.empty() ? title : title + QStringLiteral(" - ") + ToQt(kind);
    };
    bool first = true;
    int number = 0;
    for (QMdiSubWindow* sub : subs) {
        if (sub->isHidden()) continue;
        if (first) windowList_.emplace_back(menu->addSeparator());
        first = false;
        // The first nine are numbered, the number their mnemonic.
        ++number;
        const QString prefix = number <= 9 ? QStringLiteral("&%1 ").arg(number) : QString();
        QAction* item = menu->addAction(prefix + EscapedTitle(entry(sub)));
        item->setCheckable(true);
        item->setChecked(sub == mdi_->currentSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        connect(item, &QAction::triggered, this, [this, target] {
            if (target) mdi_->setActiveSubWindow(target);
        });
        windowList_.emplace_back(item);
    }
}

// ----------------------------------------------------------------- load, activate, close

void MDIForm_Terva::Load(std::string_view commandLine) {
    loading_ = true;
    logic_->Load(commandLine);
    loading_ = false;
    Activate();
    // Asked to close while the start was running: now.
    if (closeAfterLoad_) Close();
}

void MDIForm_Terva::Activate() { logic_->Activate(); }

bool MDIForm_Terva::event(QEvent* e) {
    const bool handled = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate && !loading_ && !closing_) Activate();
    // While minimised the seasons window's heartbeat shows the time as the
    // caption; the program's title comes back with the window.
    if (e->type() == QEvent::WindowStateChange && !isMinimized()) setWindowTitle(ToQt(App().Title()));
    return handled;
}

void MDIForm_Terva::closeEvent(QCloseEvent* e) {
    // A closing already under way (its questions open) is not started again;
    // one asked for while the start runs (the splash lets events through)
    // comes once the start is over.
    if (closing_ || loading_) {
        if (loading_) closeAfterLoad_ = true;
        e->ignore();
        return;
    }
    closing_ = true;
    // The report editor's box typed and not left goes into the reports the
    // closing writes.
    if (frm_EditGPTFile* editor = FindEditGPTFileWindow()) editor->Logic().SaveRecord();
    const bool cancel = logic_->QueryUnload();
    closing_ = false;
    if (cancel) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

QMdiSubWindow* MDIForm_Terva::AddChild(QWidget* content) {
    QMdiSubWindow* sub = mdi_->addSubWindow(content);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    new QtChildWindow(sub, content);
    return sub;
}

// ----------------------------------------------------------------- the view

void MDIForm_Terva::InitialiseMonitors() {
    InstallScreenMonitors();
    terva::InitialiseMonitors(3);
}

void MDIForm_Terva::LoadState() {
    // Without a screen nobody could answer a dialog.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) InstallQtDialogs();
    MDIWindowLoadState(this, kMDITervaPlace);
    show();
}

void MDIForm_Terva::SaveState() { MDIWindowSaveState(this, kMDITervaPlace); }

frm_About* MDIForm_Terva::Splash() const { return splash_.data(); }

IProgessHost* MDIForm_Terva::ShowSplash() {
    if (!splash_) splash_ = new frm_About(this);
    splash_->Display(0);
    splash_->Status("Loading system...");
    return splash_.data();
}

void MDIForm_Terva::SplashInitialised() {
    if (splash_) splash_->SystemInitialised();
}

void MDIForm_Terva::LoadCaptions() { terva::LoadCaptions(this); }

void MDIForm_Terva::Close() {
    // As a closing by a signal: what the closing saves reaches each settings
    // file in one rewrite.
    QTimer::singleShot(0, this, [this] {
        SettingsWriteBatch batch;
        close();
    });
}

bool MDIForm_Terva::UnloadOtherForms() {
    // The child windows first: one of them may refuse.
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (QtChildWindow* child = QtChildWindow::Of(sub)) {
            if (!child->Unload()) return false;
        } else if (!sub->close()) {
            return false;
        }
    }
    // Then every other window the program has, shown or hidden.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isWindow()) continue;
        if (w->isVisible()) w->close();
    }
    return true;
}

void MDIForm_Terva::Cascade() {
    // Qt's cascade gives each window its size hint, which leaves the
    // readings window a row high; each window here takes the area less the
    // steps, its title showing below the one behind it.
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::StackingOrder)) {
        if (sub->isVisible() && !sub->isMinimized()) shown.push_back(sub);
    }
    if (shown.empty()) return;
    // A step is a title bar with the frame above it.
    if (shown.front()->isMaximized()) shown.front()->showNormal();
    const int step = std::max(1, shown.front()->contentsMargins().top());
    const QSize area = mdi_->contentsRect().size();
    const auto places = terva::CascadeEvenly(static_cast<int>(shown.size()), area.width(), area.height(), step);
    for (std::size_t i = 0; i < shown.size(); ++i)
        PlaceInsideArea(*shown[i], QRect(places[i].left, places[i].top, places[i].width, places[i].height));
}

void MDIForm_Terva::TileEvenly(bool sideBySide) {
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isVisible() && !sub->isMinimized()) shown.push_back(sub);
    }
    const QSize area = mdi_->contentsRect().size();
    // A window that cannot be drawn as small as an even share (the graph
    // window) keeps its least and the others take less, so none covers
    // another whole.
    std::vector<std::int32_t> least;
    for (QMdiSubWindow* sub : shown) {
        if (sub->isMaximized()) sub->showNormal();
        sub->setMinimumSize(0, 0);
        // Side by side each takes the area's height; one above another, the
        // area's width, at which wrapping rows need the least height.
        const QSize size = LeastPlace(*sub, sideBySide ? -1 : area.width());
        least.push_back(sideBySide ? std::min(size.width(), area.width()) : std::min(size.height(), area.height()));
    }
    const auto places =
        terva::TileEvenly(static_cast<int>(shown.size()), area.width(), area.height(), sideBySide, least);
    // Where the least sizes need more than the area, the windows reach past
    // its edge and its scroll bars reach them.
    for (std::size_t i = 0; i < shown.size(); ++i)
        PlaceInsideArea(*shown[i], QRect(places[i].left, places[i].top, places[i].width, places[i].height),
                        sideBySide ? Qt::Horizontal : Qt::Vertical);
}

void MDIForm_Terva::TileVertical() { TileEvenly(true); }

void MDIForm_Terva::TileHorizontal() { TileEvenly(false); }

int MDIForm_Terva::ActiveControlKind() {
    if (QApplication::focusWidget() == nullptr) return 0;
    return FocusedTextBox() ? 1 : 2;
}

int MDIForm_Terva::SelectionLength() {
    QWidget* w = FocusedTextBox();
    if (auto* line = qobject_cast<QLineEdit*>(w)) return static_cast<int>(line->selectedText().size());
    if (auto* text = qobject_cast<QTextEdit*>(w)) return static_cast<int>(text->textCursor().selectedText().size());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        return static_cast<int>(plain->textCursor().selectedText().size());
    }
    return 0;
}

bool MDIForm_Terva::ClipboardHasText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

}  // namespace terva
