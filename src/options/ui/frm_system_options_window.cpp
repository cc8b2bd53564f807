/*
 * Edits the system settings on five tab pages and writes back what the user changed. The Build
 * methods create the controls and register most of them in texts_ or numbers_, with section, key
 * and default, so that LoadValues and SaveValues can treat them in loops. The two databases and
 * the trace levels are handled apart, because they are stored through other calls. SaveValues
 * compares with the values loaded, saves the differences, and then has the files that depend on
 * them read or checked again. A refused database makes it return false, with the box at fault
 * selected.
 */
#include "options/ui/frm_system_options_window.h"
#include "options/option_keys.h"
#include "options/ui/ok_cancel.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_message_ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/vb/application.h"
#include "base/vb/vb_number.h"
#include "layouts/screens.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "options/ui/combo_list.h"
#include "options/ui/frm_owner_details.h"
#include "options/ui/tagged_widgets.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/trace/trace_file.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

// The base of the window's language IDs, which are given as offsets from it. A few are used twice
// on purpose where the text is the same, so look for other uses before changing an offset.
constexpr int kSystemOptionsID = 2000;

// A stored value that cannot be converted to an integer gives the default instead of an error, so
// one bad setting does not keep the window from opening.
int StoredInt(std::string_view section, std::string_view key, int defaultValue) {
    try {
        return CInt(GetLocalSettingNumber(section, key, Variant(std::to_string(defaultValue))));
    } catch (...) {
        return defaultValue;
    }
}

// The databases the window names, through their subsystems once these run.
std::string CalibrationsDatabase() {
    // Without the hook the setting is read directly and completed from the program's folder.
    // SetCalibrationsDatabase makes the path relative to the same folder, and the two must stay a
    // pair.
    auto& h = SystemOptions().hooks;
    if (h.calibrationsDatabase) return h.calibrationsDatabase();
    return AppFullPath(GetLocalSetting(keys::CalibrationsFile).ToText());
}

void SetCalibrationsDatabase(const std::string& file) {
    auto& h = SystemOptions().hooks;
    // With the hook set, storing the name is left to it, and the setting is not written here.
    if (h.setCalibrationsDatabase) {
        h.setCalibrationsDatabase(file);
    } else {
        SaveLocalSetting(keys::CalibrationsFile, AppRelativePath(file));
    }
}

std::string GroupsDatabase() {
    // Works like the calibrations database, except that the stored path is relative to the data
    // folder.
    auto& h = SystemOptions().hooks;
    if (h.groupsDatabase) return h.groupsDatabase();
    return DataFullPath(GetLocalSetting(keys::GroupsFile).ToText());
}

void SetGroupsDatabase(const std::string& file) {
    auto& h = SystemOptions().hooks;
    // The fallback is the counterpart of the one in GroupsDatabase: a path made relative here is
    // completed there, from the data folder.
    if (h.setGroupsDatabase) {
        h.setGroupsDatabase(file);
    } else {
        SaveLocalSetting(keys::GroupsFile, DataRelativePath(file));
    }
}

// The default of a whole-number setting.
int WholeDefault(const SettingKey& setting) { return std::stoi(std::string(setting.defaultValue)); }

QPushButton* Button(const QString& caption, const char* name, int tag, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    // A tag of 0 leaves the button without a language ID; the "..." buttons use this, as their
    // caption needs no translation.
    if (tag > 0) WithTag(b, tag);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A row's label, named after the control it names.
QLabel* RowLabel(const QString& caption, int tag, const char* name, QWidget* parent) {
    return TaggedLabel(caption, tag, QStringLiteral("lbl_") + QString::fromLatin1(name).section('_', 1), parent);
}

// The text of an ID the window shows outside a control's caption; its own
// English when the language file lacks the ID.
QString LanguageTextOr(int id, const char* own) {
    GetLanguageText(id);
    std::string caption;
    std::string help;
    return GetLanguageTextAndHelp(id, caption, help) ? ToQt(caption) : QString::fromUtf8(own);
}

}  // namespace

// The pages have to be built before LoadValues runs, since building them fills texts_ and numbers_
// and creates the database boxes and trace choosers that it writes to.
frm_SystemOptionsWindow::frm_SystemOptionsWindow(QWidget* parent)
    : QDialog(parent), tabs_(new QTabWidget(this)), status_(new QLabel(this)), progress_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("frm_SystemOptions"));
    SetTag(this, kSystemOptionsID, TagAs::Number);
    setWindowTitle("System Options");
    setModal(true);
    tabs_->setObjectName(QStringLiteral("tab_Options"));
    SetTag(tabs_, kSystemOptionsID + 1, TagAs::Number);
    status_->setObjectName(QStringLiteral("lbl_Status"));
    progress_->setObjectName(QStringLiteral("pb_Progess"));
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(12);

    BuildFolders();
    BuildFiles();
    BuildDatabases();
    BuildTrace();
    BuildGeneral();

    auto* buttons =
        OkCancelButtons(this, kSystemOptionsID + 63, kSystemOptionsID + 64, [this] { return SaveValues(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(progress_, 1);
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(bottom);
    resize(620, 480);
    LoadCaptions(this);
    LoadValues();
    KeepWindowPlace(this, "SystemOptions");
}

// Registers the box so that LoadValues and SaveValues handle it without further code. The runtime
// default replaces the one in the setting when it can be known only while the program runs, as
// with the data folder. The form may still be without a parent widget, as the Farms form is; its
// controls then get their parent when the form is added to the page's layout.
QLineEdit* frm_SystemOptionsWindow::AddText(QFormLayout* form, const QString& label, int tag, const char* name,
                                            const SettingKey& setting, std::optional<std::string> runtimeDefault) {
    auto* edit = new QLineEdit(form->parentWidget());
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(RowLabel(label, tag, name, form->parentWidget()), edit);
    texts_.push_back({edit,
                      std::string(setting.section),
                      std::string(setting.key),
                      runtimeDefault ? *runtimeDefault : std::string(setting.defaultValue),
                      {}});
    return edit;
}

QCheckBox* frm_SystemOptionsWindow::AddCheck(QVBoxLayout* box, const QString& label, int tag, const char* name,
                                             const SettingKey& setting) {
    auto* check = WithTag(new QCheckBox(label), tag);
    check->setObjectName(QString::fromLatin1(name));
    box->addWidget(check);
    // Exactly one of the three pointers is set in an entry, here the check box. NumberValue and
    // SetNumberValue tell the kind of control by it. The last 0 is the loaded value, which
    // LoadValues replaces.
    numbers_.push_back(
        {check, nullptr, nullptr, std::string(setting.section), std::string(setting.key), WholeDefault(setting), 0});
    return check;
}

QButtonGroup* frm_SystemOptionsWindow::AddOptions(QVBoxLayout* box, const QString& title, int tag, const char* name,
                                                  const std::vector<QString>& captions, const SettingKey& setting) {
    // The buttons take the IDs after the frame's.
    auto* frame = WithTag(new QGroupBox(title), tag);
    frame->setObjectName(QString::fromLatin1(name));
    auto* inner = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(frame);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        // Button i has group ID i, and that is the number saved, so the order of the captions is
        // part of the stored format. The frame with ID 2057 and three captions uses 2058 to 2060
        // for its buttons; the next free ID is 2061.
        auto* option = WithTag(new QRadioButton(captions[i], frame), tag + 1 + static_cast<int>(i));
        option->setObjectName(QString::fromLatin1(name) + QString::number(i));
        group->addButton(option, static_cast<int>(i));
        inner->addWidget(option);
    }
    box->addWidget(frame);
    numbers_.push_back(
        {nullptr, group, nullptr, std::string(setting.section), std::string(setting.key), WholeDefault(setting), 0});
    return group;
}

QComboBox* frm_SystemOptionsWindow::AddChoice(QFormLayout* form, const QString& label, int tag, const char* name,
                                              const std::vector<std::pair<int, const char*>>& items,
                                              const SettingKey& setting) {
    auto* combo = new QComboBox(form->parentWidget());
    combo->setObjectName(QString::fromLatin1(name));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The item's position is its data and the number saved, while the first part of the pair
        // is a language ID. Reordering the items would change the meaning of values already
        // stored.
        combo->addItem(LanguageTextOr(items[i].first, items[i].second), static_cast<int>(i));
    }
    form->addRow(RowLabel(label, tag, name, form->parentWidget()), combo);
    numbers_.push_back(
        {nullptr, nullptr, combo, std::string(setting.section), std::string(setting.key), WholeDefault(setting), 0});
    return combo;
}

int frm_SystemOptionsWindow::NumberValue(const NumberSetting& s) const {
    if (s.check) return s.check->isChecked() ? 1 : 0;
    // With no button checked, or no item selected below, the loaded value is returned. SaveValues
    // then sees no change and leaves a value unknown to this window alone.
    if (s.group) return s.group->checkedId() >= 0 ? s.group->checkedId() : s.loaded;
    return s.combo->currentIndex() >= 0 ? s.combo->currentData().toInt() : s.loaded;
}

void frm_SystemOptionsWindow::SetNumberValue(NumberSetting& s, int value) {
    s.loaded = value;
    if (s.check) {
        s.check->setChecked(value != 0);
    } else if (s.group) {
        // A stored value without a button shows none checked and stays as it is.
        s.group->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so exclusivity is off
        // during the loop. Otherwise a value without a button would leave the earlier choice
        // showing.
        for (auto* b : s.group->buttons()) b->setChecked(s.group->id(b) == value);
        s.group->setExclusive(true);
    } else if (!SelectItemData(s.combo, value)) {
        // No item has this value. Selecting none makes NumberValue give back the loaded one.
        s.combo->setCurrentIndex(-1);
    }
}

void frm_SystemOptionsWindow::BuildFolders() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* folders = TaggedFrame("Folders", kSystemOptionsID + 7, QStringLiteral("Frame_Folders"), page);
    auto* form = new QFormLayout(folders);
    AddText(form, "Shared folder", kSystemOptionsID + 8, "txt_SharedFolder", keys::SharedFolder);
    AddText(form, "Reports folder", kSystemOptionsID + 9, "txt_ReportsFolder", keys::ReportsFolder);
    // The default is the program's own folder, which is not a constant and so cannot stand in the
    // setting's key.
    AddText(form, "Data folder", kSystemOptionsID + 10, "txt_DataFolder", keys::DataFolder,
            WithoutTrailingSlash(App().Path()));
    layout->addWidget(folders);
    auto* box = new QVBoxLayout;
    AddCheck(box, "Data folder is the folder of the all-seasons file", kSystemOptionsID + 11, "chk_DataFolderOption",
             keys::DataFolderOption);
    layout->addLayout(box);
    layout->addStretch();
    tabs_->addTab(page, "Folders");
}

void frm_SystemOptionsWindow::BuildFiles() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    AddText(form, "Language file", kSystemOptionsID + 12, "txt_LanguageFile", keys::LanguageFile);
    auto* test = Button("Test", "cmd_LanguageTest", kSystemOptionsID + 13, page);
    // The reload is left to a hook, and without one the button does nothing.
    connect(test, &QPushButton::clicked, this, [] {
        if (SystemOptions().hooks.reloadLanguage) SystemOptions().hooks.reloadLanguage();
    });
    form->addRow(QString(), test);
    AddText(form, "Text editor", kSystemOptionsID + 14, "txt_TextEditor", keys::TextEditor);
    AddText(form, "Trace file", kSystemOptionsID + 15, "txt_TraceFile", keys::TraceFile);
    AddText(form, "Global formulas", kSystemOptionsID + 16, "txt_GlobalFormulas", keys::GlobalFormulas);
    AddText(form, "Field list names", kSystemOptionsID + 17, "txt_FieldListNames", keys::FieldListNames);
    AddText(form, "Field list items", kSystemOptionsID + 18, "txt_FieldListItems", keys::FieldListItems);
    AddText(form, "Plot styles", kSystemOptionsID + 19, "txt_Styles", keys::GraphStyles);
    AddText(form, "Graph settings", kSystemOptionsID + 20, "txt_GraphINI", keys::GraphINIFile);
    AddText(form, "Graph reports", kSystemOptionsID + 21, "txt_GraphReports", keys::GraphReports);
    AddText(form, "Sites report", kSystemOptionsID + 22, "txt_SpecificReport1", keys::SitesReport);
    AddText(form, "Irrigation report", kSystemOptionsID + 23, "txt_SpecificReport2", keys::IrrigationReport);
    AddText(form, "Gains report", kSystemOptionsID + 24, "txt_SpecificReport3", keys::GainsReport);
    AddText(form, "Serial number report", kSystemOptionsID + 25, "txt_SpecificReport4", keys::SerialReport);
    AddText(form, "Agronomy help", kSystemOptionsID + 26, "txt_AgronomyHelp", keys::AgronomyHelp);
    auto* reload = Button("Reload", "cmd_Reload", kSystemOptionsID + 27, page);
    // Each hook may be unset and is tested by itself, so the definition files whose subsystem is
    // present are still reloaded.
    connect(reload, &QPushButton::clicked, this, [] {
        auto& h = SystemOptions().hooks;
        if (h.reloadPlotStyles) h.reloadPlotStyles();
        if (h.reloadReports) h.reloadReports();
        if (h.loadFieldLists) h.loadFieldLists();
        // The screen layouts are read again at their next use.
        Screens().ReLoadReports();
    });
    form->addRow(RowLabel("Definition files", kSystemOptionsID + 28, "cmd_Reload", page), reload);
    tabs_->addTab(page, "Files");
}

// The calibrations and groups boxes are not entered in texts_. Their names go through their own
// setters and a check of the tables, and SaveValues may put the old name back; the general loop
// could do neither. The farms file is an ordinary text setting.
void frm_SystemOptionsWindow::BuildDatabases() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    // The last parameter refers to the member that is to receive the new box. The click handler
    // captures edit by value and so keeps the pointer itself, which stays valid after this method
    // has returned.
    auto browseRow = [&](const QString& label, int tag, const char* name, QLineEdit*& edit) {
        edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        auto* browse = Button(QStringLiteral("..."), (std::string(name) + "_Browse").c_str(), 0, page);
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(browse);
        form->addRow(RowLabel(label, tag, name, page), row);
        connect(browse, &QPushButton::clicked, this, [this, edit] {
            // A save dialog is used because the file need not exist yet: SaveValues has a new one
            // created. The question about overwriting is turned off, since an existing database is
            // opened and not replaced. Cancel returns an empty name, and the box keeps its text.
            const QString file = QFileDialog::getSaveFileName(
                this, LanguageTextOr(kSystemOptionsID + 33, "Database file"), edit->text(),
                LanguageTextOr(kSystemOptionsID + 34, "Databases (*.mdb *.MDB);;All files (*)"), nullptr,
                QFileDialog::DontConfirmOverwrite);
            if (!file.isEmpty()) edit->setText(file);
        });
    };
    browseRow("Calibrations", kSystemOptionsID + 29, "txt_CalibrationsFile", calibrations_);
    browseRow("Groups", kSystemOptionsID + 30, "txt_GroupsFile", groups_);
    layout->addLayout(form);
    auto* farms = new QFormLayout;
    AddText(farms, "Farms", kSystemOptionsID + 31, "txt_FarmFile", keys::FarmFile);
    layout->addLayout(farms);
    auto* box = new QVBoxLayout;
    AddCheck(box, "Farms are kept in the all-seasons file", kSystemOptionsID + 32, "chk_FarmFileLocation",
             keys::FarmFileLocation);
    layout->addLayout(box);
    layout->addStretch();
    tabs_->addTab(page, "Databases");
}

void frm_SystemOptionsWindow::BuildTrace() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    for (int s = 0; s < TraceSectionCount; ++s) {
        auto* combo = new QComboBox(page);
        // The choosers stay empty here; LoadValues fills them with the level names of their
        // section.
        combo->setObjectName(QStringLiteral("cmb_TraceLevel_%1").arg(s));
        traceLevels_[static_cast<std::size_t>(s)] = combo;
        // Nine sections go below one another, and each block of nine takes two columns, one for
        // the name and one for the level. Section 10 lands in row 1, columns 2 and 3.
        const int row = s % 9;
        const int column = (s / 9) * 2;
        // The spare section has no name of its own.
        const std::string name = TraceSectionName(s);
        auto* section = new QLabel(name.empty() ? QStringLiteral("(%1)").arg(s) : ToQt(name), page);
        section->setObjectName(QStringLiteral("lbl_TraceSection"));
        grid->addWidget(section, row, column);
        grid->addWidget(combo, row, column + 1);
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* edit = Button("Edit", "cmd_TraceEdit", kSystemOptionsID + 35, page);
    auto* archive = Button("Archive", "cmd_TraceArchive", kSystemOptionsID + 36, page);
    auto* email = Button("Email", "cmd_TraceEmail", kSystemOptionsID + 37, page);
    buttons->addWidget(edit);
    buttons->addWidget(archive);
    buttons->addWidget(email);
    // The mail names its sender from these.
    auto* owner = Button("Owner details...", "cmd_OwnerDetails", kSystemOptionsID + 65, page);
    buttons->addWidget(owner);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    connect(edit, &QPushButton::clicked, this, [] {
        // The trace file is closed before the editor is started on it, so that this program does
        // not hold it open meanwhile.
        CloseTraceFile();
        if (SystemOptions().hooks.shellEdit) SystemOptions().hooks.shellEdit(SystemOptions().TraceFile());
    });
    connect(archive, &QPushButton::clicked, this, [] { NewTraceFile(); });
    connect(email, &QPushButton::clicked, this, [] {
        if (SystemOptions().hooks.sendEmailToSupport) SystemOptions().hooks.sendEmailToSupport();
    });
    connect(owner, &QPushButton::clicked, this, [this] {
        // The details are saved by their own OK and do not wait for this window's. Cancelling the
        // system options afterwards does not undo them.
        frm_OwnerDetails details(this);
        details.exec();
    });
    tabs_->addTab(page, "Trace");
}

void frm_SystemOptionsWindow::BuildGeneral() {
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    AddCheck(left, "Output a file of  missing text (missing.lng)", kSystemOptionsID + 38, "chk_LanguageTrace",
             keys::LanguageTrace);
    AddCheck(left, "Restore windows at startup", kSystemOptionsID + 39, "chk_RestoreWindows", keys::RestoreWindows);
    AddCheck(left, "Synchronise Sites/Readings/ Graphs/Comments", kSystemOptionsID + 40, "chk_NavigationSynchronise",
             keys::NavigationSynchronise);
    AddCheck(left, "Automatic copy previous comment", kSystemOptionsID + 41, "chk_AutoSaveToReadings",
             keys::AutoSaveToReadings);
    AddCheck(left, "Reload report, lookup and season files on every use", kSystemOptionsID + 42, "chk_ReloadStuff",
             keys::ReloadStuff);
    auto* lists = TaggedFrame("Navigation lists", kSystemOptionsID + 43, QStringLiteral("Frame_NavigationLists"), page);
    auto* form = new QFormLayout(lists);
    // "As the sites window" reads the same in both lists: one ID.
    AddChoice(form, "Order", kSystemOptionsID + 44, "cmb_ListBoxNavigationSort",
              {{kSystemOptionsID + 45, "Farms, then sites"},
               {kSystemOptionsID + 46, "As the sites window"},
               {kSystemOptionsID + 47, "None"}},
              keys::ListBoxNavigationSort);
    AddChoice(form, "Sites", kSystemOptionsID + 48, "cmb_ListBoxNavigationWhere",
              {{kSystemOptionsID + 49, "All sites"}, {kSystemOptionsID + 46, "As the sites window"}},
              keys::ListBoxNavigationWhere);
    AddChoice(form, "Group order", kSystemOptionsID + 51, "cmb_GroupFilterWhichOrder",
              {{kSystemOptionsID + 52, "The group's own order"}, {kSystemOptionsID + 53, "The sites order"}},
              keys::GroupFilterWhichOrder);
    left->addWidget(lists);
    left->addStretch();

    auto* right = new QVBoxLayout;
    // The frame has ID 2054 and its buttons 2055 and 2056, just below the 2057 of the next frame.
    // A third caption would collide with it.
    AddOptions(right, "Double click on a site opens", kSystemOptionsID + 54, "opt_SitesDblClick",
               {"Readings", "Graphs"}, keys::SitesDblClick);
    AddOptions(right, "Graph fonts", kSystemOptionsID + 57, "opt_FontCreate",
               {"Device fonts", "Device fonts, drawn fonts when rotated", "Drawn fonts"}, keys::FontCreate);
    auto* dragDrop = TaggedFrame("Drag and drop", kSystemOptionsID + 61, QStringLiteral("Frame_DragDropRight"), page);
    auto* dragLayout = new QVBoxLayout(dragDrop);
    // Not entered in numbers_, so this box is neither loaded nor saved.
    auto* rightButton = WithTag(new QCheckBox("With the right mouse button", dragDrop), kSystemOptionsID + 62);
    rightButton->setObjectName(QStringLiteral("chk_DragDropRight"));
    dragLayout->addWidget(rightButton);
    // Drag and drop is never enabled.
    dragDrop->setEnabled(false);
    right->addWidget(dragDrop);
    right->addStretch();

    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    tabs_->addTab(page, "General");
}

void frm_SystemOptionsWindow::LoadValues() {
    // Each control gets its value together with the loaded value that SaveValues compares it with.
    // Calling this again throws away edits that were not saved.
    for (auto& t : texts_) {
        t.loaded = GetLocalSetting(t.section, t.key, Variant(t.defaultValue)).ToText();
        t.edit->setText(ToQt(t.loaded));
    }
    for (auto& n : numbers_) SetNumberValue(n, StoredInt(n.section, n.key, n.defaultValue));
    // The names are kept as the getters return them, and not only for comparing: SaveValues sets
    // them again when a new database is refused.
    calibrationsLoaded_ = CalibrationsDatabase();
    groupsLoaded_ = GroupsDatabase();
    calibrations_->setText(ToQt(calibrationsLoaded_));
    groups_->setText(ToQt(groupsLoaded_));
    for (int s = 0; s < TraceSectionCount; ++s) {
        auto* combo = traceLevels_[static_cast<std::size_t>(s)];
        QtComboBox list(combo);
        // The loaded level is read back from the chooser after it was filled, so it is the level
        // shown. With nothing selected the data converts to 0 here and in SaveValues alike, and no
        // change is seen.
        SystemOptions().LoadTraceLevelNames(list, s);
        traceLoaded_[static_cast<std::size_t>(s)] = combo->currentData().toInt();
    }
}

// Saves in steps, and a refused database does not undo the steps before it. Settings already
// written stay written, and their loaded values are brought up to date, so the next OK deals with
// what is still different.
bool frm_SystemOptionsWindow::SaveValues() {
    QLineEdit* refused = nullptr;
    try {
        auto& options = SystemOptions();
        bool sharedChanged = false;
        bool databaseChanged = false;
        for (auto& t : texts_) {
            const std::string now = FromQt(t.edit->text());
            if (now == t.loaded) continue;
            SaveLocalSetting(t.section, t.key, now);
            t.loaded = now;
            // The flags put off the follow-up work until all settings are stored, so that it runs
            // once and with the new values, however many boxes were changed.
            if (t.key == keys::SharedFolder.key) sharedChanged = true;
            if (t.key == keys::FarmFile.key) databaseChanged = true;
        }
        bool locationChanged = false;
        for (auto& n : numbers_) {
            const int now = NumberValue(n);
            if (now == n.loaded) continue;
            SaveLocalSetting(n.section, n.key, now);
            n.loaded = now;
            // These two settings change where files are looked for, not which database is named,
            // and lead to a different call of the check at the end.
            if (n.key == keys::DataFolderOption.key || n.key == keys::FarmFileLocation.key) locationChanged = true;
        }
        for (int s = 0; s < TraceSectionCount; ++s) {
            auto* combo = traceLevels_[static_cast<std::size_t>(s)];
            const int level = combo->currentData().toInt();
            if (level == traceLoaded_[static_cast<std::size_t>(s)]) continue;
            options.SaveTraceLog(s, level);
            traceLoaded_[static_cast<std::size_t>(s)] = level;
        }
        // A database that cannot be opened or made has said why; the file in
        // use stays, and the window stays open on the name typed.
        const std::string calibrations = FromQt(calibrations_->text());
        if (calibrations != calibrationsLoaded_) {
            // The name is set before the check because the hook receives only a number and no file
            // name.
            SetCalibrationsDatabase(calibrations);
            // An existing file gets its table checked, a new one created.
            if (options.hooks.checkCalibrationsTable &&
                !options.hooks.checkCalibrationsTable(PathExists(calibrations) ? 1 : 4)) {
                // The earlier name is put back, and calibrationsLoaded_ is left as it was. The
                // typed name therefore still counts as a change, and the next OK tries it again.
                SetCalibrationsDatabase(calibrationsLoaded_);
                refused = calibrations_;
            } else {
                calibrationsLoaded_ = calibrations;
                databaseChanged = true;
            }
        }
        const std::string groups = FromQt(groups_->text());
        // The groups are handled even when the calibrations were refused, so a good name here is
        // not lost because of a bad one there.
        if (groups != groupsLoaded_) {
            SetGroupsDatabase(groups);
            if (options.hooks.checkGroupsTables && !options.hooks.checkGroupsTables(PathExists(groups) ? 1 : 4)) {
                SetGroupsDatabase(groupsLoaded_);
                // When both names are refused the calibrations box keeps its place, as just one
                // box can have the focus.
                if (!refused) refused = groups_;
            } else {
                groupsLoaded_ = groups;
                databaseChanged = true;
            }
        }
        // Comes after the loops, when the new shared folder and any changed file names are already
        // stored.
        if (sharedChanged) GOptions().DoFiles();
        if (options.hooks.checkAllSiteMDB) {
            // A changed database takes precedence over a changed location, so the check runs at
            // most once even when both flags are set. They differ in the last argument: 1 for a
            // database, 0 for a location.
            if (databaseChanged) {
                options.hooks.checkAllSiteMDB(this, 2, 1);
            } else if (locationChanged) {
                options.hooks.checkAllSiteMDB(this, 2, 0);
            }
        }
    } catch (...) {
        ErrorReport("frm_SystemOptions: SaveValues", true, true);
    }
    if (!refused) return true;
    for (int i = 0; i < tabs_->count(); ++i) {
        // The page holding the refused box is brought to the front before the box gets the focus;
        // the user may have pressed OK from another tab and would not see it.
        if (tabs_->widget(i)->isAncestorOf(refused)) tabs_->setCurrentIndex(i);
    }
    refused->setFocus();
    refused->selectAll();
    return false;
}

void frm_SystemOptionsWindow::SetProgessMin(std::int16_t value) { progress_->setMinimum(value); }

void frm_SystemOptionsWindow::SetProgessMax(std::int32_t value) {
    // The maximum is never set below the minimum: with a minimum of 5, a value of 3 gives 5. So
    // the minimum should be set first. The clamp in ProgessStatus also needs the limits in this
    // order.
    progress_->setMaximum(std::max<int>(value, progress_->minimum()));
}

void frm_SystemOptionsWindow::ProgessStatus(std::string_view text, std::int32_t value) {
    status_->setText(ToQt(text));
    // A progress bar ignores a value outside its range, so it is brought to the nearest end: with
    // a range of 0 to 10, 12 shows as 10 and does not leave the bar where it was.
    progress_->setValue(std::clamp<int>(value, progress_->minimum(), progress_->maximum()));
    // The caller may be in the middle of a long task without returning to the event loop. repaint
    // draws at once, whereas update would wait for that loop.
    status_->repaint();
    progress_->repaint();
}

// The check of every season file ends here, inside OK's own click: only
// drawing goes through, so OK pressed again or a menu command waits until
// the check is over rather than running inside it.
void frm_SystemOptionsWindow::Status(std::string_view text) {
    // Changes the text alone and leaves the progress bar as it is, for work whose length is not
    // counted.
    status_->setText(ToQt(text));
    DrawWaitingOnly();
}

}  // namespace terva
