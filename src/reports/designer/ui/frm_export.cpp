/*
 * Builds the report designer's dialog and ties its Qt controls to an ExportLogic object, through
 * which it reaches the report definition and starts the runs. The constructor makes the tabs,
 * gives the logic its callbacks, loads the lists and the definition, and only then connects the
 * signals. After that a control's signal changes the definition or calls the logic, and
 * ShowControls carries the state back to the controls. The logic's SettingUp flag keeps the two
 * directions apart: many handlers return at once while it is set, so that filling a control does
 * not count as an edit. The report list is loaded with the first showEvent, which runs Activate.
 */
#include "reports/designer/ui/frm_export.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "draw/do_printer.h"
#include "draw/ui/frm_preview_reports.h"
#include "draw/ui/qt_surfaces.h"
#include "options/system_options.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/export_parts.h"
#include "reports/report_keys.h"
#include "runtime/controls/choosers.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "runtime/system/monitors.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

using namespace export_ui;

namespace {

// The window's texts by their language IDs; resources/ENG.LNG holds the same.
constexpr Text kTexts[] = {
    {23000, "Export"},
    {23001, "Report designer"},
    {23002, "Sections"},
    {23003, "Which Sites"},
    {23004, "Text file"},
    {23005, "Web"},
    {23006, "Printer"},
    {23010, "Active"},
    {23011, "Break when change (1)"},
    {23012, "Break when change (2)"},
    {23013, "Report:"},
    {23020, "Which Season"},
    {23021, "&All"},
    {23022, "&Selected"},
    {23023, "&Current"},
    {23024, "Which Sites"},
    {23025, "&All"},
    {23026, "&Select"},
    {23027, "C&urrent"},
    {23028, "&Group"},
    {23029, "Fa&rm"},
    {23030, "Cr&op"},
    {23031, "Which Season/Site saved in report file"},
    {23032, "And where:"},
    {23033, "Balance below"},
    {23034, "Due in next"},
    {23035, "Below Lower"},
    {23040, "Output file:"},
    {23041, "Delimiter:"},
    {23042, "Delimited"},
    {23043, "Column headers"},
    {23044, "Quotes around text"},
    {23045, "Quotes"},
    {23046, "Formatted"},
    {23047, "Numbers"},
    {23048, "Formatted"},
    {23049, "User value, no formatting"},
    {23050, "Raw"},
    {23051, "Date format:"},
    {23052, "&Output to File"},
    {23060, "Folder for all grower folders and files"},
    {23061, "Web address:"},
    {23062, "Web data folder:"},
    {23063, "Base name:"},
    {23064, "Require login using php"},
    {23065, "Send files, emails SMS"},
    {23066, "Confirm with user"},
    {23067, "Always"},
    {23068, "Never"},
    {23069, "Build &Web"},
    {23070, "check"},
    {23073, "summary"},
    {23071, "Border around tables:"},
    {23072, "Border around items:"},
    {23080, "Portrait"},
    {23081, "Landscape"},
    {23082, "Current"},
    {23083, "Specific"},
    {23084, "Margins (left, right, top, bottom):"},
    {23085, "Print Setup"},
    {23086, "Orientation"},
    {23087, "Printer"},
    {23090, "&Print"},
    {23091, "Pre&view"},
    {23092, "&Close"},
    {23093, "&Send"},
    {23094, "Make SerialNumberTable"},
    {23095, "Make RZ1+SN table"},
    {23100, "&New..."},
    {23101, "&Open..."},
    {23102, "&Save"},
    {23103, "Save &as..."},
    {23105, "&Print..."},
    {23106, "Print p&review"},
    {23107, "E&xport"},
    {23108, "Print Set&up..."},
    {23110, "&Close"},
    {23111, "&CSV..."},
    {23112, "&HTML"},
    {23113, "&Clipboard"},
    {23114, "&File"},
    {23182, "Record source"},
    {23183, "SQL"},
    {23184, "Seasons+Sites+Crop+Farm"},
    {23185, "SQL:"},
    {23186, "Database:"},
    {23187, "Sort and break"},
    {23188, "By:"},
    {23189, "Then by:"},
    {23190, "&A-Z"},
    {23191, "&Z-A"},
    // The second order's own, without the first's letters.
    {23245, "A-Z"},
    {23246, "Z-A"},
    {23192, "Format:"},
    {23193, "HTML files"},
    {23194, "One file"},
    {23195, "Separate for each grower"},
    {23256, "Help"},
    {23257, "&Help"},
    {23258, "&Index"},
    {23259, "&Export"},
};

// The page diagram draws again once the picture has its size: a picture
// sized while its tab is hidden only gets that size when the tab shows.
class PagePicture : public draw::QtPictureSurface {
public:
    PagePicture(QWidget* parent, std::function<void()> draw) : QtPictureSurface(parent), draw_(std::move(draw)) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QtPictureSurface::resizeEvent(event);
        // DrawPage sets the picture's size itself, which can bring a further resizeEvent. The
        // second round asks for the same size as long as the diagram has not changed, and Qt sends
        // no event for that, so the calls come to an end.
        if (draw_) draw_();
    }

private:
    std::function<void()> draw_;
};

// An editable list shows the definition's text: its entry when it has one.
void ShowChoice(QComboBox* combo, const std::string& text) {
    const QString shown = ToQt(text);
    // An equal text is left alone, so that the cursor of someone typing into the list does not
    // jump when ShowControls runs after a keystroke.
    if (combo->currentText() == shown) return;
    const int at = combo->findText(shown);
    if (at >= 0) {
        combo->setCurrentIndex(at);
    } else {
        // On an editable list this fills the edit line only; the text does not become an entry of
        // the list.
        combo->setCurrentText(shown);
    }
}

// Both sides are compared with a bare LF between the lines, the form toPlainText gives. The box is
// set only when they differ, because setPlainText puts the cursor back to the start and drops the
// undo history.
void ShowLines(QPlainTextEdit* box, const std::string& text) {
    const QString shown = ShownLines(text);
    if (box->toPlainText() != shown) box->setPlainText(shown);
}

// Reads a margin box. " 2,5 " is trimmed, its single comma becomes a point and the result is 2.5;
// "1,2,3" keeps its commas, as there is more than one. A text that IsNumericText refuses gives
// nullopt, which MarginChanged receives as it is.
std::optional<float> Cm(const QString& text) {
    std::string s = Std(text.trimmed());
    // One comma and no point is the decimal mark of a language that writes
    // one: "1,5" is 1.5 cm, not 1.
    if (std::count(s.begin(), s.end(), ',') == 1 && s.find('.') == std::string::npos)
        std::replace(s.begin(), s.end(), ',', '.');
    // The test comes before Val because Val reads as far as it can: "2x" would otherwise pass as
    // 2.
    if (!IsNumericText(s)) return std::nullopt;
    return static_cast<float>(Val(s));
}

}  // namespace

// A plain search from the top, so the first entry wins should an ID stand in a table twice. The
// captions are read as UTF-8.
QString export_ui::CaptionIn(std::span<const Text> table, int id) {
    for (const Text& t : table) {
        if (t.id == id) return QString::fromUtf8(t.caption);
    }
    return {};
}

// Looks through this window's table first, then those of the settings and the items. An entry with
// an empty caption counts as not found and the search goes on, so an ID that none of the tables
// knows shows as an empty text.
QString export_ui::Caption(int id) {
    for (std::span<const Text> table : {std::span<const Text>(kTexts), SettingsTexts(), ItemsTexts()}) {
        const QString caption = CaptionIn(table, id);
        if (!caption.isEmpty()) return caption;
    }
    return {};
}

// The order of the steps is the rule to keep here. The tabs and buttons are made before the
// callbacks that use them, and the callbacks are in place before Load, which may already call
// them. The fixed lists are filled before Load as well, so that a definition's values meet lists
// that have their entries.
frm_Export::frm_Export(QWidget* parent) : QDialog(parent), logic_(std::make_unique<ExportLogic>()) {
    Tagged(this, 23000, "frm_Export");
    setWindowTitle(Caption(23000));
    setSizeGripEnabled(true);

    SSTab1 = Tagged(new QTabWidget(this), 23001, "SSTab1");
    SSTab1->addTab(SectionsTab(), Caption(23002));
    SSTab1->addTab(SitesTab(), Caption(23003));
    SSTab1->addTab(TextTab(), Caption(23004));
    SSTab1->addTab(WebTab(), Caption(23005));
    SSTab1->addTab(PrinterTab(), Caption(23006));
    SSTab1->addTab(ColoursTab(), Caption(23149));
    SSTab1->addTab(PicturesTab(), Caption(23150));

    cmd_Print = Tagged(new QPushButton(Caption(23090), this), 23090, "cmd_Print");
    cmd_Preview = Tagged(new QPushButton(Caption(23091), this), 23091, "cmd_Preview");
    cmd_Close = Tagged(new QPushButton(Caption(23092), this), 23092, "cmd_Close");
    Cmd_Help = Tagged(new QPushButton(Caption(23256), this), 23256, "Cmd_Help");
    Lbl_Dirty = new QLabel(QStringLiteral("  "), this);
    Lbl_Dirty->setObjectName("Lbl_Dirty");
    Lbl_Dirty->setAutoFillBackground(true);
    Lbl_Dirty->setFixedWidth(16);
    lbl_Status = new QLabel(this);
    lbl_Status->setObjectName("Pic_Status");
    bar_Status = new QProgressBar(this);
    bar_Status->setObjectName("Pic_Status_Bar");
    bar_Status->setTextVisible(false);
    bar_Status->setMaximumWidth(160);
    bar_Status->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Lbl_Dirty);
    buttons->addWidget(lbl_Status, 1);
    buttons->addWidget(bar_Status);
    buttons->addWidget(cmd_Print);
    buttons->addWidget(cmd_Preview);
    buttons->addWidget(cmd_Close);
    buttons->addWidget(Cmd_Help);

    BuildMenu();
    auto* layout = new QVBoxLayout(this);
    // A dialog has no place of its own for a menu bar as a main window has; the layout keeps it
    // above the other rows.
    layout->setMenuBar(menuBar);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);
    BuildPreviewArea(layout);

    // The ways back from the logic into the window. They capture this, or nothing at all, and are
    // stored in the logic that the window itself owns.
    ExportLogic& logic = *logic_;
    logic.refresh = [this] { ShowControls(); };
    logic.enableControls = [this] { EnableControls(); };
    // Unloading takes the same way as closing: the overridden done asks QueryUnload and stores the
    // window's state before the dialog ends.
    logic.unload = [this] { done(QDialog::Accepted); };
    logic.showStatus = [this](const std::string& text) { lbl_Status->setText(ToQt(text)); };
    logic.showProgress = [this](const std::string& text, long value, long maximum) {
        lbl_Status->setText(ToQt(text));
        // A run of a table per site: the bar shows while it goes, and goes with "finished".
        bar_Status->setVisible(maximum > 0);
        if (maximum > 0) {
            bar_Status->setRange(0, static_cast<int>(maximum));
            // QProgressBar ignores a value outside its range, so a count that runs past the top is
            // held at it: 7 of 5 shows as 5 and the bar does not stay behind.
            bar_Status->setValue(static_cast<int>(std::min(value, maximum)));
        }
        // repaint draws at once. A plain update would wait for the event loop, which gets no turn
        // while a run keeps this thread busy.
        lbl_Status->repaint();
        bar_Status->repaint();
    };
    // Marks an output's box while that output is being produced. A kind outside chk_Web or without
    // a box is ignored, and a box that is disabled or not ticked gets no colour. The end of
    // production clears the style whatever the box's state, so a mark cannot stay behind on a box
    // unticked in between.
    logic.markWebOutput = [this](int kind, bool producing) {
        if (kind < 0 || static_cast<std::size_t>(kind) >= chk_Web.size()) return;
        QCheckBox* box = chk_Web[static_cast<std::size_t>(kind)];
        if (box == nullptr) return;
        if (!producing) {
            // The desktop's own colours again, readable under any theme.
            box->setStyleSheet(QString());
        } else if (box->isEnabled() && box->isChecked()) {
            box->setStyleSheet(QStringLiteral("QCheckBox { background: rgb(18,106,254); color: white; }"));
        }
        box->repaint();
    };
    logic.showWebOutputTicked = [this](int kind, bool ticked) {
        if (kind < 0 || static_cast<std::size_t>(kind) >= chk_Web.size()) return;
        QCheckBox* box = chk_Web[static_cast<std::size_t>(kind)];
        if (box == nullptr || box->isChecked() == ticked) return;
        // The definition holds the build's choice already.
        const QSignalBlocker quiet(box);
        // Without the blocker the toggled handler would write the tick into WebOutput once more
        // and mark the definition dirty.
        box->setChecked(ticked);
    };
    logic.maximised = [this] { return isMaximized(); };
    logic.openFile = [](const std::string& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(ToQt(file))); };
    logic.copyToClipboard = [](const std::string& text) { QApplication::clipboard()->setText(ToQt(text)); };
    // The preview window is made anew for each call, works on this window's writer and is gone
    // when exec returns. The callback therefore holds its caller until the user closes the
    // preview.
    logic.showPreviewWindow = [this] {
        Frm_PreviewReports preview(this);
        preview.SetParent(&logic_->Writer());
        preview.exec();
    };

    // The run measures texts and lays pages out on the preview picture.
    Pic_Preview = new draw::QtPictureSurface(this);
    Pic_Preview->setObjectName("Pic_Preview");
    Pic_Preview->hide();
    // In the maximised window's viewport the wheel over it turns the bars.
    Pic_Preview->installEventFilter(this);
    // One hidden picture serves as the mini canvas and as the scratch picture, so it has to exist
    // before the logic starts to work.
    logic.Writer().Run().MiniCanvas.SetCanvas(Pic_Preview);
    logic.Writer().SetScratchPicture(Pic_Preview);

    // The fixed lists.
    Guarded("FExport: Load", [&] {
        QtComboBox delimiters(Cmb_Delimiter);
        frm_SystemOptions::LoadDelimiters(delimiters);
        QtComboBox dates(Cmb_DateFormat);
        FormatDateLoadCombo(dates);
        for (QComboBox* border : Cmb_Border) {
            // The width is divided by 1000 for the text, so 500 reads "0.5 pt", and the undivided
            // width goes along as the item's data. ConnectWebTab keeps the chosen row and not the
            // width, so the order of kBorderWidths is part of what Border means.
            for (int width : kBorderWidths) {
                border->addItem(width == 0 ? QStringLiteral("Hairline") : QString::number(width / 1000.0) + " pt",
                                width);
            }
        }
        QtComboBox fields(cmb_Fields);
        LoadSitesFieldNames(Seasons().Sites(), fields);
        for (int level = 1; level <= 2; ++level) {
            QtComboBox order(cmb_Order[level]);
            LoadSitesFieldNames(Seasons().Sites(), order);
            // The first entry sorts on nothing.
            cmb_Order[level]->insertItem(0, QString());
            QtComboBox formats(Cmb_GroupBreakFormat[level]);
            FormatsLoadCombo(formats);
        }
    });
    BindEditing();
    FillItemLists();
    WireSiteMarks();
    logic.Load();
    logic.Editing().LoadSectionsListBox();
    // The list as wide as its names: the room beside it is the description's.
    Lst_Sections->setMaximumWidth(Lst_Sections->sizeHintForColumn(0) + 2 * Lst_Sections->frameWidth() +
                                  Lst_Sections->verticalScrollBar()->sizeHint().width());
    // An empty definition opens on its Columns, ready for a first item.
    logic.Editing().ShowLoadedDefinition();
    // Connected this late, the handlers do not see the lists being filled above. ShowControls
    // below does reach them and relies on SettingUp instead.
    Connect();
    ConnectEditing();
    LoadCaptions(this);
    ShowControls();
    // Taken once the captions are loaded and the controls filled, because both change the room
    // that the layout asks for.
    setMinimumSize(minimumSizeHint());
    WindowLoadState(this, keys::ExportSection, 9600, 7200, 0);
}

// logic_ is a member and goes as soon as this body has ended, while the child widgets are deleted
// later, by the QWidget destructor. A signal sent in between would run a handler on a logic that
// no longer exists.
frm_Export::~frm_Export() {
    // The controls go after the logic: none may reach it on the way out.
    for (QWidget* child : findChildren<QWidget*>()) child->blockSignals(true);
}

// The grid has six rows. The items panel spans them all in the third column, the only one that
// stretches sideways, and row 4 with the item list takes the spare height. The section list covers
// rows 1 and 2, beside its description and the Active box.
QWidget* frm_Export::SectionsTab() {
    auto* tab = new QWidget;
    Lst_Sections = new QListWidget(tab);
    Lst_Sections->setObjectName("Lst_Sections");
    Lst_Sections->setStyleSheet(QStringLiteral("QListWidget { background: rgb(192,220,192); color: black; }"));
    Lst_Items = new QListWidget(tab);
    Lst_Items->setObjectName("Lst_Items");
    Lst_Items->setStyleSheet(QStringLiteral("QListWidget { background: rgb(255,251,240); color: black; }"));
    Lbl_SectionID = new QLabel(tab);
    Lbl_SectionID->setObjectName("Lbl_SectionID");
    Lbl_SectionID->setWordWrap(true);
    // A longer description wraps rather than widening the lists and the sort
    // frame under them.
    Lbl_SectionID->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Chk_SectionActive = Tagged(new QCheckBox(Caption(23010), tab), 23010, "Chk_SectionActive");
    Cmb_ReportName = new QComboBox(tab);
    Cmb_ReportName->setObjectName("Cmb_ReportName");
    Cmb_ReportName->setMinimumWidth(200);

    auto* grid = new QGridLayout(tab);
    auto* report = new QHBoxLayout;
    report->addWidget(Label(23013, tab));
    report->addWidget(Cmb_ReportName, 1);
    grid->addLayout(report, 0, 0, 1, 2);
    grid->addWidget(Lst_Sections, 1, 0, 2, 1);
    grid->addWidget(Lbl_SectionID, 1, 1);
    grid->addWidget(Chk_SectionActive, 2, 1, Qt::AlignTop);
    grid->addWidget(OrderFrame(tab), 3, 0, 1, 2);
    grid->addWidget(Lst_Items, 4, 0, 1, 2);
    grid->setRowStretch(4, 1);
    auto* tables = new QHBoxLayout;
    for (int n : {7, 8}) {
        // The number is the button's index, its caption and its command in one: 7 gives caption
        // 23094 for the serial number table, 8 gives 23095 for the RZ1 table, and Connect passes
        // the same number to DoCommand.
        cmd_docmd[n] = Tagged(new QPushButton(Caption(23087 + n), tab), 23087 + n, "cmd_docmd", n);
        tables->addWidget(cmd_docmd[n]);
    }
    tables->addStretch();
    grid->addLayout(tables, 5, 0, 1, 2);
    grid->addWidget(ItemsPanel(tab), 0, 2, 6, 1);
    grid->setColumnStretch(2, 1);
    return tab;
}

// The sort fields beside the breaks they drive: a group header prints where
// the value of its level's field changes.
QWidget* frm_Export::OrderFrame(QWidget* tab) {
    Frame_Order = Tagged(new QGroupBox(Caption(23187), tab), 23187, "Frame_Order");
    QWidget* f = Frame_Order;
    auto* grid = new QGridLayout(f);
    // Entry 0 is unused, so that a level can be 1 or 2 as in the definition. The pointers lead to
    // the member arrays: filling ascending[level][n] below fills Opt_Asc1 and Opt_Asc2.
    QRadioButton** ascending[3] = {nullptr, Opt_Asc1, Opt_Asc2};
    const char* ascendingNames[3] = {nullptr, "Opt_Asc1", "Opt_Asc2"};
    for (int level = 1; level <= 2; ++level) {
        cmb_Order[level] = Tagged(new QComboBox(f), 0, "cmb_Order", level);
        // A definition may sort on a name the list lacks (an SQL column).
        Typeable(cmb_Order[level]);
        cmb_Order[level]->setMinimumContentsLength(8);
        // Sized by a fixed number of characters and not by the longest entry, so that a long field
        // name does not widen the whole frame.
        cmb_Order[level]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // One group for each level. The four radio buttons share a parent, and without the groups
        // Qt would let only one of them be on, so that choosing an order for level 2 would clear
        // that of level 1.
        auto* order = new QButtonGroup(this);
        const int firstID = level == 1 ? 23190 : 23245;
        for (int n = 0; n < 2; ++n) {
            ascending[level][n] =
                Tagged(new QRadioButton(Caption(firstID + n), f), firstID + n, ascendingNames[level], n);
            order->addButton(ascending[level][n], n);
        }
        Chk_GroupBreak[level] =
            Tagged(new QCheckBox(Caption(23010 + level), f), 23010 + level, "Chk_GroupBreak", level);
        Cmb_GroupBreakFormat[level] = Tagged(new QComboBox(f), 0, "Cmb_GroupBreakFormat", level);
        Typeable(Cmb_GroupBreakFormat[level]);
        Cmb_GroupBreakFormat[level]->setMinimumContentsLength(5);
        Cmb_GroupBreakFormat[level]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Each level takes two rows of the grid, the field with its order and the break with its
        // format below: level 1 has rows 0 and 1, level 2 has rows 2 and 3.
        const int row = (level - 1) * 2;
        grid->addWidget(Label(23187 + level, f, cmb_Order[level]), row, 0);
        grid->addWidget(cmb_Order[level], row, 1, 1, 2);
        grid->addWidget(ascending[level][0], row, 3);
        grid->addWidget(ascending[level][1], row, 4);
        grid->addWidget(Chk_GroupBreak[level], row + 1, 0, 1, 2);
        grid->addWidget(Label(23192, f, Cmb_GroupBreakFormat[level]), row + 1, 2, Qt::AlignRight);
        grid->addWidget(Cmb_GroupBreakFormat[level], row + 1, 3, 1, 2);
    }
    grid->setColumnStretch(1, 1);
    return f;
}

QWidget* frm_Export::SitesTab() {
    auto* tab = new QWidget;
    Frame_Which[0] = Tagged(new QGroupBox(Caption(23020), tab), 23020, "Frame_Which", 0);
    auto* seasons = new QVBoxLayout(Frame_Which[0]);
    auto* seasonGroup = new QButtonGroup(this);
    // n is the value the definition keeps in WhichSeason: 0 for all seasons, 1 for the selected
    // ones, 2 for the current one. The captions 23021 to 23023 follow the same order.
    for (int n = 0; n < 3; ++n) {
        Opt_WhichSeason[n] =
            Tagged(new QRadioButton(Caption(23021 + n), Frame_Which[0]), 23021 + n, "Opt_WhichSeason", n);
        seasonGroup->addButton(Opt_WhichSeason[n], n);
        seasons->addWidget(Opt_WhichSeason[n]);
    }
    AddSeasonList(seasons);
    Frame_Which[1] = Tagged(new QGroupBox(Caption(23024), tab), 23024, "Frame_Which", 1);
    auto* sites = new QGridLayout(Frame_Which[1]);
    auto* siteGroup = new QButtonGroup(this);
    Cmb_Groups = new QComboBox(Frame_Which[1]);
    Cmb_Groups->setObjectName("Cmb_Groups");
    Cmb_Farms = new QComboBox(Frame_Which[1]);
    Cmb_Farms->setObjectName("Cmb_Farms");
    Cmb_Crops = new QComboBox(Frame_Which[1]);
    Cmb_Crops->setObjectName("Cmb_Crops");
    // Indexed like the options: 0 to 2 stand for all, selected and current sites and have no list,
    // while 3, 4 and 5 have the list of groups, farms and crops on their row. The numbers are
    // those of WhichSite.
    QComboBox* lists[6] = {nullptr, nullptr, nullptr, Cmb_Groups, Cmb_Farms, Cmb_Crops};
    for (int n = 0; n < 6; ++n) {
        Opt_WhichSite[n] = Tagged(new QRadioButton(Caption(23025 + n), Frame_Which[1]), 23025 + n, "Opt_WhichSite", n);
        siteGroup->addButton(Opt_WhichSite[n], n);
        sites->addWidget(Opt_WhichSite[n], n, 0);
        if (lists[n]) {
            lists[n]->setMinimumWidth(180);
            sites->addWidget(lists[n], n, 1);
        }
    }
    AddSiteTree(sites);
    Chk_SeasonSiteRPT = Tagged(new QCheckBox(Caption(23031), tab), 23031, "Chk_SeasonSiteRPT");
    txt_Where = new QLineEdit(tab);
    txt_Where->setObjectName("txt_Where");
    Lbl_Where = new QLabel(tab);
    Lbl_Where->setObjectName("Lbl_Where");
    cmb_Fields = new QComboBox(tab);
    cmb_Fields->setObjectName("cmb_Fields");
    auto* criteria = new QGridLayout;
    for (int n = 0; n < 3; ++n) {
        Cmd_Criteria[n] = Tagged(new QPushButton(Caption(23033 + n), tab), 23033 + n, "Cmd_Criteria", n);
        Txt_CriteriaValue[n] = Tagged(new QLineEdit(tab), 0, "Txt_CriteriaValue", n);
        Txt_CriteriaValue[n]->setMaximumWidth(60);
        criteria->addWidget(Cmd_Criteria[n], 0, 2 * n);
        // The third criterion, "Below Lower", takes no value. Its box is made all the same, and
        // hidden below, so that the loops over three boxes need no exception.
        if (n < 2) criteria->addWidget(Txt_CriteriaValue[n], 0, 2 * n + 1);
    }
    Txt_CriteriaValue[2]->hide();
    auto* where = new QHBoxLayout;
    where->addWidget(Label(23032, tab));
    where->addWidget(txt_Where, 1);
    where->addWidget(cmb_Fields);

    auto* layout = new QGridLayout(tab);
    layout->addWidget(Frame_Which[0], 0, 0, Qt::AlignTop);
    layout->addWidget(Frame_Which[1], 0, 1);
    layout->addWidget(Chk_SeasonSiteRPT, 1, 0, 1, 2);
    layout->addLayout(where, 2, 0, 1, 2);
    layout->addWidget(Lbl_Where, 3, 0, 1, 2);
    layout->addLayout(criteria, 4, 0, 1, 2);
    layout->addWidget(RecordSourceFrame(tab), 5, 0, 1, 2);
    layout->setRowStretch(6, 1);
    return tab;
}

// Where the records come from: the seasons and sites chosen above, or one
// SQL query on a database file.
QWidget* frm_Export::RecordSourceFrame(QWidget* tab) {
    Frame_RecordSource = Tagged(new QGroupBox(Caption(23182), tab), 23182, "Frame_RecordSource");
    QWidget* f = Frame_RecordSource;
    auto* group = new QButtonGroup(this);
    auto* kinds = new QHBoxLayout;
    // n is the RecordSourceType: 0 reads from the SQL query, 1 from the chosen seasons and sites.
    for (int n = 0; n < 2; ++n) {
        Opt_RecordSourceType[n] = Tagged(new QRadioButton(Caption(23183 + n), f), 23183 + n, "Opt_RecordSourceType", n);
        group->addButton(Opt_RecordSourceType[n], n);
        kinds->addWidget(Opt_RecordSourceType[n]);
    }
    kinds->addStretch();
    Txt_Sql = Tagged(new QPlainTextEdit(f), 0, "Txt_Sql");
    // Tab moves on to the next control, as in the single-line boxes, and does not put a tab into
    // the query.
    Txt_Sql->setTabChangesFocus(true);
    // Room for three lines of text and a little for the frame; a longer query scrolls.
    Txt_Sql->setFixedHeight(Txt_Sql->fontMetrics().lineSpacing() * 3 + 12);
    Txt_DatabaseName = Tagged(new QLineEdit(f), 0, "Txt_DatabaseName");
    Cmd_GetdatabaseName = Tagged(new QPushButton(QStringLiteral("..."), f), 0, "Cmd_GetdatabaseName");
    Cmd_GetdatabaseName->setToolTip(Caption(23156));
    Cmd_GetdatabaseName->setFixedWidth(Cmd_GetdatabaseName->fontMetrics().horizontalAdvance(QStringLiteral("....")) +
                                       16);
    auto* grid = new QGridLayout(f);
    grid->addLayout(kinds, 0, 0, 1, 3);
    grid->addWidget(Label(23185, f, Txt_Sql), 1, 0, Qt::AlignTop);
    grid->addWidget(Txt_Sql, 1, 1, 1, 2);
    grid->addWidget(Label(23186, f, Txt_DatabaseName), 2, 0);
    grid->addWidget(Txt_DatabaseName, 2, 1);
    grid->addWidget(Cmd_GetdatabaseName, 2, 2);
    grid->setColumnStretch(1, 1);
    return f;
}

QWidget* frm_Export::TextTab() {
    auto* tab = new QWidget;
    Lbl_File[0] = Tagged(new QLabel(tab), 0, "Lbl_File", 0);
    Lbl_File[0]->setFrameShape(QFrame::StyledPanel);
    // The output file's "Edit" on its row, as the lookup file's and the
    // style sheet's stand beside theirs; made here to come next in the
    // tab order.
    Cmd_Edit[0] = Tagged(new QPushButton(Caption(23124), tab), 23124, "Cmd_Edit", 0);
    Cmb_Delimiter = new QComboBox(tab);
    Cmb_Delimiter->setObjectName("Cmb_Delimiter");
    Typeable(Cmb_Delimiter);
    Cmb_DateFormat = new QComboBox(tab);
    Cmb_DateFormat->setObjectName("Cmb_DateFormat");
    Typeable(Cmb_DateFormat);
    auto* options = new QVBoxLayout;
    // The boxes count from 1, so that 23041 + n gives the captions 23042 to 23046: box 1 is
    // "Delimited" and box 5 the "Formatted" of the dates.
    for (int n = 1; n <= 5; ++n) {
        chk_PrintOption[n] = Tagged(new QCheckBox(Caption(23041 + n), tab), 23041 + n, "chk_PrintOption", n);
        options->addWidget(chk_PrintOption[n]);
    }
    auto* numbers = Tagged(new QGroupBox(Caption(23047), tab), 23047, "Frame_Numbers");
    auto* numberLayout = new QVBoxLayout(numbers);
    auto* numberGroup = new QButtonGroup(this);
    // n is stored as the output's NumberFormat: 0 formatted, 1 the user's value without
    // formatting, 2 raw.
    for (int n = 0; n < 3; ++n) {
        Opt_NumberFormat[n] = Tagged(new QRadioButton(Caption(23048 + n), numbers), 23048 + n, "Opt_NumberFormat", n);
        numberGroup->addButton(Opt_NumberFormat[n], n);
        numberLayout->addWidget(Opt_NumberFormat[n]);
    }
    cmd_DoOutputToFile = Tagged(new QPushButton(Caption(23052), tab), 23052, "cmd_DoOutputToFile");
    auto* outputFile = new QHBoxLayout;
    outputFile->addWidget(Lbl_File[0], 1);
    outputFile->addWidget(Cmd_Edit[0]);
    auto* form = new QFormLayout;
    form->addRow(Label(23040, tab), outputFile);
    form->addRow(Label(23041, tab), Cmb_Delimiter);
    form->addRow(Label(23051, tab), Cmb_DateFormat);
    auto* layout = new QGridLayout(tab);
    layout->addLayout(form, 0, 0, 1, 2);
    layout->addLayout(options, 1, 0, Qt::AlignTop);
    layout->addWidget(numbers, 1, 1, Qt::AlignTop);
    layout->addWidget(cmd_DoOutputToFile, 2, 1, Qt::AlignRight);
    layout->addWidget(LookupFrame(tab), 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    return tab;
}

QWidget* frm_Export::WebTab() {
    auto* tab = new QWidget;
    auto line = [tab](const char* name) {
        auto* edit = new QLineEdit(tab);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    Txt_LocalDataRoot = line("Txt_LocalDataRoot");
    txt_WebAddress = line("txt_WebAddress");
    txt_WebDataRoot = line("txt_WebDataRoot");
    txt_WebBase = line("txt_WebBase");
    Lbl_Final = new QLabel(tab);
    Lbl_Final->setObjectName("Lbl_Final");
    Lbl_Final->setTextFormat(Qt::RichText);
    Lbl_Final->setWordWrap(true);
    // Mouse and keyboard both reach the link. QLabel opens no link by itself unless told to, so
    // the click arrives as linkActivated, which ConnectWebTab hands to FinalClick.
    Lbl_Final->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    Chk_RequireLogin = Tagged(new QCheckBox(Caption(23064), tab), 23064, "Chk_RequireLogin");
    auto* pages = Tagged(new QGroupBox(Caption(23193), tab), 23193, "Frame_HTMLFileMode");
    auto* pagesLayout = new QHBoxLayout(pages);
    auto* pagesGroup = new QButtonGroup(this);
    // n is the HTMLFileMode: 0 writes one file, 1 a separate file for each grower.
    for (int n = 0; n < 2; ++n) {
        Opt_HTMLFileMode[n] = Tagged(new QRadioButton(Caption(23194 + n), pages), 23194 + n, "Opt_HTMLFileMode", n);
        pagesGroup->addButton(Opt_HTMLFileMode[n], n);
        pagesLayout->addWidget(Opt_HTMLFileMode[n]);
    }
    pagesLayout->addStretch();
    auto* send = Tagged(new QGroupBox(Caption(23065), tab), 23065, "Frame_FTP");
    auto* sendLayout = new QHBoxLayout(send);
    auto* sendGroup = new QButtonGroup(this);
    for (int n = 0; n < 3; ++n) {
        Opt_FTPAutomatic[n] = Tagged(new QRadioButton(Caption(23066 + n), send), 23066 + n, "Opt_FTPAutomatic", n);
        sendGroup->addButton(Opt_FTPAutomatic[n], n);
        sendLayout->addWidget(Opt_FTPAutomatic[n]);
    }
    auto* outputs = Tagged(new QGroupBox(Caption(23169), tab), 23169, "Frame_WebOutputs");
    auto* outputsLayout = new QGridLayout(outputs);
    {
        int place = 0;
        // The list gives the order on the screen only. n stays the output's number, the index into
        // chk_Web and WebOutput and the offset of its caption from 23170, so boxes can be moved
        // about here without touching a definition's meaning.
        for (int n : {1, 0, 5, 7, 6, 4, 2, 3, 8, 9, 10, 11}) {
            chk_Web[static_cast<std::size_t>(n)] =
                Tagged(new QCheckBox(Caption(23170 + n), outputs), 23170 + n, "chk_Web", n);
            // Filled downwards, six to a column: output 2 stands at place 6 and so comes to row 0
            // of the second column.
            outputsLayout->addWidget(chk_Web[static_cast<std::size_t>(n)], place % 6, place / 6);
            ++place;
        }
    }
    Cmd_BuildWeb = Tagged(new QPushButton(Caption(23069), tab), 23069, "Cmd_BuildWeb");
    auto* checks = new QHBoxLayout;
    checks->addWidget(Cmd_BuildWeb);
    for (int kind : {output_kind::WebPage, output_kind::Rss, output_kind::Map}) {
        Cmd_CheckOutput[static_cast<std::size_t>(kind)] =
            Tagged(new QPushButton(Caption(23070), tab), 23070, "Cmd_CheckOutput", kind);
        checks->addWidget(Cmd_CheckOutput[static_cast<std::size_t>(kind)]);
    }
    Cmd_ShowOutput = Tagged(new QPushButton(Caption(23073), tab), 23073, "Cmd_ShowOutput");
    Cmd_ShowOutput->setToolTip("Which column goes to which output, on a page of its own");
    checks->addWidget(Cmd_ShowOutput);
    checks->addStretch();
    cmd_docmd[6] = Tagged(new QPushButton(Caption(23093), tab), 23093, "cmd_docmd", 6);
    checks->addWidget(cmd_docmd[6]);
    for (int n = 0; n < 2; ++n) {
        Cmb_Border[n] = Tagged(new QComboBox(tab), 0, "Cmb_Border", n);
    }
    auto* form = new QFormLayout;
    form->addRow(Label(23060, tab), Txt_LocalDataRoot);
    form->addRow(Label(23061, tab), txt_WebAddress);
    form->addRow(Label(23062, tab), txt_WebDataRoot);
    form->addRow(Label(23063, tab), txt_WebBase);
    form->addRow(QString(), Lbl_Final);
    form->addRow(Label(23071, tab), Cmb_Border[0]);
    form->addRow(Label(23072, tab), Cmb_Border[1]);
    auto* layout = new QVBoxLayout;
    layout->addLayout(form);
    layout->addWidget(Chk_RequireLogin);
    layout->addWidget(pages);
    layout->addWidget(outputs);
    layout->addWidget(send);
    layout->addLayout(checks);
    layout->addStretch();
    auto* columns = new QHBoxLayout(tab);
    columns->addLayout(layout, 3);
    columns->addWidget(WebSettingsColumn(tab), 2);
    return tab;
}

QWidget* frm_Export::PrinterTab() {
    auto* tab = new QWidget;
    auto* orientation = Tagged(new QGroupBox(Caption(23086), tab), 23086, "Frame_Orientation");
    auto* orientationLayout = new QVBoxLayout(orientation);
    auto* orientationGroup = new QButtonGroup(this);
    // Orientation counts from 1, with 1 for portrait and 2 for landscape, so 23079 + n gives the
    // captions 23080 and 23081 and entry 0 of the array is not used.
    for (int n = 1; n <= 2; ++n) {
        Opt_Orientationz[n] =
            Tagged(new QRadioButton(Caption(23079 + n), orientation), 23079 + n, "Opt_Orientationz", n);
        orientationGroup->addButton(Opt_Orientationz[n], n);
        orientationLayout->addWidget(Opt_Orientationz[n]);
    }
    auto* printer = Tagged(new QGroupBox(Caption(23087), tab), 23087, "Frame_Printer");
    auto* printerLayout = new QGridLayout(printer);
    auto* printerGroup = new QButtonGroup(this);
    for (int n = 0; n < 2; ++n) {
        Opt_SpecificPrinterz[n] =
            Tagged(new QRadioButton(Caption(23082 + n), printer), 23082 + n, "Opt_SpecificPrinterz", n);
        printerGroup->addButton(Opt_SpecificPrinterz[n], n);
        printerLayout->addWidget(Opt_SpecificPrinterz[n], n, 0);
    }
    Lbl_SpecificPrinter = new QLabel(printer);
    Lbl_SpecificPrinter->setObjectName("Lbl_SpecificPrinter");
    // Row 1 is that of the "Specific" choice, so the printer's name stands beside the option it
    // belongs to.
    printerLayout->addWidget(Lbl_SpecificPrinter, 1, 1);
    Lbl_PaperSizeText = new QLabel(tab);
    Lbl_PaperSizeText->setObjectName("Lbl_PaperSizeText");
    auto* margins = new QHBoxLayout;
    margins->addWidget(Label(23084, tab));
    // The boxes follow their label: 0 left, 1 right, 2 top, 3 bottom. The same number goes to
    // MarginChanged and indexes the definition's Margin.
    for (int n = 0; n < 4; ++n) {
        Txt_margin[n] = Tagged(new QLineEdit(tab), 0, "Txt_margin", n);
        Txt_margin[n]->setMaximumWidth(60);
        margins->addWidget(Txt_margin[n]);
    }
    margins->addStretch();
    Pic_Printer = new PagePicture(tab, [this] { DrawPage(); });
    Pic_Printer->setObjectName("Pic_Printer");
    cmd_PrinterSetup = Tagged(new QPushButton(Caption(23085), tab), 23085, "cmd_PrinterSetup");
    auto* layout = new QGridLayout(tab);
    layout->addWidget(printer, 0, 0);
    layout->addWidget(orientation, 0, 1);
    layout->addWidget(cmd_PrinterSetup, 0, 2, Qt::AlignTop);
    layout->addWidget(Lbl_PaperSizeText, 1, 0, 1, 3);
    layout->addLayout(margins, 2, 0, 1, 3);
    layout->addWidget(Pic_Printer, 3, 0, 1, 3, Qt::AlignCenter);
    layout->addWidget(PrinterSettingsColumn(tab), 0, 3, 4, 1);
    layout->setRowStretch(3, 1);
    return tab;
}

void frm_Export::BuildMenu() {
    menuBar = new QMenuBar(this);
    menuBar->setObjectName("menuBar");
    QMenu* file = menuBar->addMenu(Caption(23114));
    file->menuAction()->setObjectName("mnu_FileMenu");
    SetTag(file->menuAction(), 23114, TagAs::Number);
    // An entry's position here is its index in mnu_File and the number that FileMenu switches on;
    // an ID of 0 makes a separator. 23110 at position 10 is therefore FileMenu's case 10, Close.
    // Putting an entry in the middle shifts those after it, so the switch, the shortcuts below and
    // the test for 7 have to move along.
    const std::array<int, 11> ids{23100, 23101, 23102, 23103, 0, 23105, 23106, 23107, 23108, 0, 23110};
    for (int n = 0; n < 11; ++n) {
        if (ids[static_cast<std::size_t>(n)] == 0) {
            mnu_File[static_cast<std::size_t>(n)] = file->addSeparator();
            continue;
        }
        // Entry 7 opens a submenu. The submenu's own action takes its place in mnu_File, so that
        // it is named, indexed and tagged like the others below, but it is not connected to
        // FileMenu.
        if (n == 7) {
            QMenu* exportMenu = file->addMenu(Caption(23107));
            mnu_File[7] = exportMenu->menuAction();
            for (int e = 0; e < 3; ++e) {
                mnu_Export[static_cast<std::size_t>(e)] = exportMenu->addAction(Caption(23111 + e));
                mnu_Export[static_cast<std::size_t>(e)]->setObjectName("mnu_Export");
                SetTag(mnu_Export[static_cast<std::size_t>(e)], 23111 + e, TagAs::Number);
                SetIndex(mnu_Export[static_cast<std::size_t>(e)], e);
                connect(mnu_Export[static_cast<std::size_t>(e)], &QAction::triggered, this, [this, e] {
                    if (e == 0) logic_->OutputToFileOrStop();
                    if (e == 1) logic_->BuildWeb();
                });
            }
        } else {
            mnu_File[static_cast<std::size_t>(n)] = file->addAction(Caption(ids[static_cast<std::size_t>(n)]));
            connect(mnu_File[static_cast<std::size_t>(n)], &QAction::triggered, this, [this, n] { FileMenu(n); });
        }
        mnu_File[static_cast<std::size_t>(n)]->setObjectName("mnu_File");
        SetIndex(mnu_File[static_cast<std::size_t>(n)], n);
        SetTag(mnu_File[static_cast<std::size_t>(n)], ids[static_cast<std::size_t>(n)], TagAs::Number);
    }
    mnu_File[2]->setShortcut(QKeySequence::Save);
    mnu_File[5]->setShortcut(QKeySequence::Print);
    // Index 0 is the separator above the recent files, which count from 1. They start without a
    // text; ShowControls names them and hides those that have no file.
    mnu_RecentFile[0] = file->addSeparator();
    for (int n = 1; n <= 6; ++n) {
        mnu_RecentFile[static_cast<std::size_t>(n)] = file->addAction(QString());
        mnu_RecentFile[static_cast<std::size_t>(n)]->setObjectName("mnu_RecentFile");
        // The path is looked up when the entry is clicked and not when the menu is built, because
        // the list of recent files can change while the window is open.
        connect(mnu_RecentFile[static_cast<std::size_t>(n)], &QAction::triggered, this,
                [this, n] { logic_->LoadRPTFile(logic_->Controls().RecentFiles[static_cast<std::size_t>(n)]); });
    }
    QMenu* help = menuBar->addMenu(Caption(23257));
    help->menuAction()->setObjectName("m_Help");
    SetTag(help->menuAction(), 23257, TagAs::Number);
    for (int n = 0; n < 2; ++n) {
        QAction* entry = help->addAction(Caption(23258 + n));
        entry->setObjectName("mnu_Help");
        SetTag(entry, 23258 + n, TagAs::Number);
        SetIndex(entry, n);
        connect(entry, &QAction::triggered, this, [] { ShowHelp("Export"); });
        mnu_Help[static_cast<std::size_t>(n)] = entry;
    }
    mnu_Help[0]->setShortcut(QKeySequence::HelpContents);
}

void frm_Export::FileMenu(int index) {
    ExportLogic& logic = *logic_;
    // A run, from its set-up on, writes from the definition it began with:
    // nothing replaces, saves or prints it meanwhile. Close stops the run.
    if (index != 10 && logic.Running()) return;
    switch (index) {
        case 0:
            logic.Editing().NewReportDefinition();
            ShowControls();
            break;
        case 1: logic.Editing().OpenReportDefinition(); break;
        case 3:
            logic.Editing().SaveReportDefinitionAs();
            ShowControls();
            break;
        case 2:
            logic.Writer().SaveReportDefinition();
            ShowControls();
            break;
        // The menu's numbers are not those of DoCommand: Print is entry 5 here and command 1
        // there, Print preview is entry 6 and command 2.
        case 5: logic.DoCommand(1); break;
        case 6: logic.DoCommand(2); break;
        case 8: logic.DoPrintSetup(); break;
        // close ends up in done, where QueryUnload can still refuse, so the window may be open
        // after this call.
        case 10: close(); break;
        default: break;
    }
}

// Each tab's controls answer to the logic; the commands below the tabs last.
void frm_Export::Connect() {
    ConnectSectionsTab();
    ConnectSitesTab();
    ConnectTextTab();
    ConnectWebTab();
    ConnectPrinterTab();
    // 6 sends, 7 and 8 make the two serial number tables. The button's index is the command
    // itself, and the controls are shown again afterwards in case the command changed what they
    // display.
    for (int n : {6, 7, 8}) {
        connect(cmd_docmd[n], &QPushButton::clicked, this, [this, n] {
            logic_->DoCommand(n);
            ShowControls();
        });
    }
    ConnectSiteMarks();
    ConnectSettings();
    // Each run's end, once its hold is let go, puts the report box back on.
    connect(cmd_Print, &QPushButton::clicked, this, [this] {
        logic_->PrintClick();
        EnableControls();
    });
    connect(cmd_Preview, &QPushButton::clicked, this, [this] {
        logic_->PreviewClick();
        EnableControls();
    });
    connect(cmd_Close, &QPushButton::clicked, this, [this] { close(); });
    connect(Cmd_Help, &QPushButton::clicked, this, [] { ShowHelp("Export"); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { close(); });
}

void frm_Export::ConnectSectionsTab() {
    // The lists answer once the click has moved the selection: the editing
    // reads the chosen entry from it, and a click moves the current row first.
    connect(Lst_Sections, &QListWidget::itemSelectionChanged, this, [this] {
        if (logic_->SettingUp()) return;
        // Clearing the list or its selection counts as a change too, and then there is no chosen
        // section to act on.
        if (Lst_Sections->selectedItems().isEmpty()) return;
        logic_->Editing().SectionsClick();
        ShowControls();
    });
    connect(Lst_Items, &QListWidget::itemSelectionChanged, this, [this] {
        if (logic_->SettingUp()) return;
        if (!Lst_Items->selectedItems().isEmpty()) logic_->Editing().ItemsClick();
    });
    connect(Chk_SectionActive, &QCheckBox::toggled, this, [this](bool on) {
        if (logic_->SettingUp()) return;
        logic_->SectionActiveClick(on);
        ShowControls();
    });
    for (int level = 1; level <= 2; ++level) {
        connect(Chk_GroupBreak[level], &QCheckBox::toggled, this, [this, level](bool on) {
            if (logic_->SettingUp()) return;
            logic_->GroupBreakClick(level, on);
            ShowControls();
        });
        // Covers typing as well as choosing, so a field that the list does not hold still reaches
        // the definition. A typed name arrives letter by letter.
        connect(cmb_Order[level], &QComboBox::currentTextChanged, this,
                [this, level](const QString& text) { logic_->SortFieldChanged(level, Std(text)); });
        QRadioButton* const* order = level == 1 ? Opt_Asc1 : Opt_Asc2;
        for (int n = 0; n < 2; ++n) {
            // A new choice in a group sends two signals, off from the old button and on from the
            // new one. Acting on both would set the order twice, so only the one turned on counts.
            connect(order[n], &QRadioButton::toggled, this, [this, level, n](bool on) {
                if (on) logic_->SortOrderClick(level, n);
            });
        }
        // A change of format marks the definition like its other settings.
        connect(Cmb_GroupBreakFormat[level], &QComboBox::currentTextChanged, this,
                [this, level](const QString& text) { logic_->BreakFormatChanged(level, Std(text)); });
    }
    connect(Cmb_ReportName, &QComboBox::activated, this, [this](int) {
        if (logic_->SettingUp()) return;
        // A run holds on to its definition, so another report is not loaded now. The list has
        // already moved to the user's choice and is set back to the loaded report's name, with its
        // signals blocked.
        if (logic_->Running()) {
            const QSignalBlocker block(Cmb_ReportName);
            Cmb_ReportName->setCurrentIndex(Cmb_ReportName->findText(
                ToQt(FileNameWithoutExtension(ReportsRelativePath(logic_->DefinitionFile())))));
            return;
        }
        logic_->LoadRPTFile(Std(Cmb_ReportName->currentText()));
    });
}

void frm_Export::ConnectSitesTab() {
    // The two option groups act also while the window fills them.
    for (int n = 0; n < 3; ++n) {
        connect(Opt_WhichSeason[n], &QRadioButton::toggled, this, [this, n](bool on) {
            if (!on) return;
            logic_->WhichSeasonClick(n);
            // The farms, groups and crops depend on the season, so their lists are loaded again
            // for season n. Filling them raises signals, hence the flag around it. Its earlier
            // value is put back and not false, because ShowControls can set off this handler in
            // the middle of its own filling.
            const bool was = logic_->SettingUp();
            logic_->SetSettingUp(true);
            Guarded("FExport: Opt_WhichSeason_Click", [&] {
                QtComboBox farms(Cmb_Farms), groups(Cmb_Groups), crops(Cmb_Crops);
                Seasons().LoadFarmsGroupsCropsCombos(n, farms, groups, crops);
            });
            logic_->SetSettingUp(was);
        });
    }
    for (int n = 0; n < 6; ++n) {
        connect(Opt_WhichSite[n], &QRadioButton::toggled, this, [this, n](bool on) {
            if (!on) return;
            logic_->WhichSiteClick(n);
            // When ShowControls ticks this button, the handler calls ShowControls a second time
            // from inside the first. The inner call finds the button already ticked, for which Qt
            // sends no signal, so the nesting ends there as long as WhichSite stays the same.
            ShowControls();
        });
    }
    const std::pair<QComboBox*, void (ExportLogic::*)(long)> picks[] = {{Cmb_Groups, &ExportLogic::GroupChosen},
                                                                        {Cmb_Farms, &ExportLogic::FarmChosen},
                                                                        {Cmb_Crops, &ExportLogic::CropChosen}};
    for (const auto& [combo, chosen] : picks) {
        // The three lists differ only in the method they call, so a pointer to member picks it.
        // What is passed on is the ID kept as the item's data and not the row, which depends on
        // how the list was filled.
        connect(combo, &QComboBox::activated, this, [this, combo = combo, chosen = chosen](int i) {
            if (logic_->SettingUp()) return;
            (logic_.get()->*chosen)(combo->itemData(i).toInt());
            ShowControls();
        });
    }
    connect(Chk_SeasonSiteRPT, &QCheckBox::toggled, this, [this](bool on) {
        if (logic_->SettingUp()) return;
        logic_->Definition().SeasonSiteRPT = on;
    });
    connect(txt_Where, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Stands before the test for SettingUp, so the label follows the box also while the window
        // is being filled.
        Lbl_Where->setText(text);
        if (logic_->SettingUp()) return;
        logic_->Definition().Where = Std(text);
        logic_->SetDirty();
    });
    connect(cmb_Fields, &QComboBox::activated, this, [this](int) {
        if (logic_->SettingUp()) return;
        logic_->FieldsClick(Std(cmb_Fields->currentText()));
    });
    for (int n = 0; n < 3; ++n) {
        // The values go to the logic's controls state and not into the definition, so typing one
        // does not mark the report dirty. The handler also runs while ShowControls fills the boxes
        // and then writes back the value just shown.
        connect(Txt_CriteriaValue[n], &QLineEdit::textChanged, this, [this, n](const QString& text) {
            logic_->Controls().CriteriaValue[static_cast<std::size_t>(n)] = Std(text);
        });
        connect(Cmd_Criteria[n], &QPushButton::clicked, this, [this, n] { logic_->CriteriaClick(n, Now()); });
    }
    for (int n = 0; n < 2; ++n) {
        connect(Opt_RecordSourceType[n], &QRadioButton::toggled, this, [this, n](bool on) {
            if (on) logic_->RecordSourceClick(n);
        });
    }
    // Qt separates the lines with LF, and DefinitionLines stores them with CR LF. ShowLines takes
    // the CR out again before it compares, so the box is not set anew after each keystroke.
    connect(Txt_Sql, &QPlainTextEdit::textChanged, this,
            [this] { logic_->SqlChanged(DefinitionLines(Txt_Sql->toPlainText())); });
    connect(Txt_DatabaseName, &QLineEdit::textChanged, this,
            [this](const QString& text) { logic_->DatabaseNameChanged(Std(text)); });
    connect(Cmd_GetdatabaseName, &QPushButton::clicked, this, [this] { logic_->GetDatabaseName(); });
}

void frm_Export::ConnectTextTab() {
    connect(Cmb_Delimiter, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (logic_->SettingUp()) return;
        logic_->Definition().Delimiter = Std(text);
        // Picking a delimiter implies delimited output. ShowControls below then ticks the
        // "Delimited" box, under SettingUp, so that box's own handler does nothing.
        logic_->Controls().Delimited = true;
        logic_->SetDirty();
        ShowControls();
    });
    connect(Cmb_DateFormat, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (logic_->SettingUp()) return;
        logic_->Writer().Output().DateFormat = Std(text);
    });
    for (int n = 1; n <= 5; ++n) {
        connect(chk_PrintOption[n], &QCheckBox::toggled, this, [this, n](bool on) {
            if (logic_->SettingUp()) return;
            OutputSettings& o = logic_->Writer().Output();
            ExportControls& c = logic_->Controls();
            // Entry 0 is unused, as the boxes count from 1. Box 2 writes ColumnHeaders in the
            // logic's controls and box 5 DateFormatted in the writer's output settings. The order
            // must match the captions from 23042 on and the print array in ShowControls, or a box
            // would show one setting and change another.
            bool* flags[6] = {nullptr,       &c.Delimited,    &c.ColumnHeaders, &o.QuotesAroundText,
                              &o.DateQuotes, &o.DateFormatted};
            *flags[n] = on;
        });
    }
    for (int n = 0; n < 3; ++n) {
        connect(Opt_NumberFormat[n], &QRadioButton::toggled, this, [this, n](bool on) {
            if (logic_->SettingUp()) return;
            if (on) logic_->Writer().Output().NumberFormat = n;
        });
    }
    connect(cmd_DoOutputToFile, &QPushButton::clicked, this, [this] {
        logic_->OutputToFileOrStop();
        EnableControls();
    });
}

void frm_Export::ConnectWebTab() {
    for (int n = 0; n < 3; ++n) {
        connect(Opt_FTPAutomatic[n], &QRadioButton::toggled, this, [this, n](bool on) {
            if (logic_->SettingUp()) return;
            if (on) logic_->Writer().Output().SendFiles = n;
        });
    }
    // One handler for three text boxes, told by a pointer to member which field of the definition
    // to write. The order counts: the field gets its new text before ShowOutputURL runs, and
    // ShowFinalURL comes last because it only displays the FinalURL it finds in the controls
    // state.
    auto web = [this](QLineEdit* edit, std::string ReportDefinition::*field) {
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            if (logic_->SettingUp()) return;
            logic_->Definition().*field = Std(text);
            logic_->ShowOutputURL();
            ShowFinalURL();
        });
    };
    web(Txt_LocalDataRoot, &ReportDefinition::LocalDataRoot);
    web(txt_WebAddress, &ReportDefinition::WebAddress);
    web(txt_WebDataRoot, &ReportDefinition::WebDataRoot);
    connect(txt_WebBase, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (logic_->SettingUp()) return;
        // The base name goes through the logic and is not written straight into the definition
        // like the three texts above.
        logic_->WebBaseChanged(Std(text));
        ShowFinalURL();
    });
    connect(Chk_RequireLogin, &QCheckBox::toggled, this, [this](bool on) {
        if (logic_->SettingUp()) return;
        logic_->Definition().RequireLogin = on ? 1 : 0;
    });
    for (int n = 0; n < 2; ++n) {
        connect(Opt_HTMLFileMode[n], &QRadioButton::toggled, this, [this, n](bool on) {
            if (on) logic_->HTMLFileModeClick(n);
        });
    }
    connect(Txt_EmailSubject, &QLineEdit::textChanged, this,
            [this](const QString& text) { logic_->EmailSubjectChanged(Std(text)); });
    connect(Txt_EmailMessage, &QPlainTextEdit::textChanged, this,
            [this] { logic_->EmailMessageChanged(DefinitionLines(Txt_EmailMessage->toPlainText())); });
    connect(Txt_SMSMessage, &QPlainTextEdit::textChanged, this,
            [this] { logic_->SMSMessageChanged(DefinitionLines(Txt_SMSMessage->toPlainText())); });
    for (std::size_t n = 0; n < chk_Web.size(); ++n) {
        // An output number without a box has nothing to connect.
        if (chk_Web[n] == nullptr) continue;
        connect(chk_Web[n], &QCheckBox::toggled, this, [this, n](bool on) {
            if (logic_->SettingUp()) return;
            ReportDefinition& d = logic_->Definition();
            d.WebOutput[n] = on ? 1 : 0;
            // The map page goes with the KML output, as the file reads it back.
            if (n == static_cast<std::size_t>(web_output::GoogleMap)) d.WebOutput[web_output::Map] = d.WebOutput[n];
            logic_->SetDirty();
            EnableControls();
        });
    }
    connect(Cmd_BuildWeb, &QPushButton::clicked, this, [this] {
        logic_->BuildWeb();
        EnableControls();
    });
    for (int kind : {output_kind::WebPage, output_kind::Rss, output_kind::Map}) {
        connect(Cmd_CheckOutput[static_cast<std::size_t>(kind)], &QPushButton::clicked, this,
                [this, kind] { logic_->CheckOutput(kind); });
    }
    connect(Cmd_ShowOutput, &QPushButton::clicked, this, [this] { logic_->Writer().ShowOutput(); });
    connect(Lbl_Final, &QLabel::linkActivated, this, [this](const QString&) { logic_->FinalClick(); });
    for (int n = 0; n < 2; ++n) {
        connect(Cmb_Border[n], &QComboBox::currentIndexChanged, this, [this, n](int i) {
            if (logic_->SettingUp()) return;
            // Qt reports -1 when no entry is chosen, which is kept as nullopt; ShowControls turns
            // that back into -1 with value_or. Otherwise the row is kept, 0 being the first width
            // of kBorderWidths.
            logic_->Controls().Border[static_cast<std::size_t>(n)] = i >= 0 ? std::optional<int>(i) : std::nullopt;
        });
    }
}

void frm_Export::ConnectPrinterTab() {
    for (int n = 1; n <= 2; ++n) {
        connect(Opt_Orientationz[n], &QRadioButton::toggled, this, [this, n](bool on) {
            if (logic_->SettingUp()) return;
            if (!on) return;
            // The logic takes the new orientation first, because DrawPage asks it for the page
            // layout and would otherwise draw the old one.
            logic_->OrientationClick(n);
            DrawPage();
        });
    }
    for (int n = 0; n < 2; ++n) {
        connect(Opt_SpecificPrinterz[n], &QRadioButton::toggled, this, [this, n](bool on) {
            if (logic_->SettingUp()) return;
            if (!on) return;
            logic_->SpecificPrinterClick(n);
            DrawPage();
        });
    }
    for (int n = 0; n < 4; ++n) {
        connect(Txt_margin[n], &QLineEdit::textChanged, this, [this, n](const QString& text) {
            if (logic_->SettingUp()) return;
            // Called with each keystroke, so a half-typed number passes through as well: "1,"
            // reads as 1, and an emptied box should leave no margin behind from the text before
            // it.
            logic_->MarginChanged(n, Cm(text));
            DrawPage();
        });
    }
    connect(cmd_PrinterSetup, &QPushButton::clicked, this, [this] {
        logic_->DoPrintSetup();
        DrawPage();
    });
}

// Carries the whole state over to the controls in one pass, with SettingUp set so that the
// handlers it sets off do not take the values for edits. It may be entered while it is already
// running, since the site options' handler calls it, so it remembers the flag it found. Call it
// after a change that more than one control shows.
void frm_Export::ShowControls() {
    ExportLogic& logic = *logic_;
    const bool was = logic.SettingUp();
    logic.SetSettingUp(true);
    const ReportDefinition& d = logic.Definition();
    const OutputSettings& o = logic.Writer().Output();
    const ExportControls& c = logic.Controls();
    setWindowTitle(ToQt(c.Caption));

    // The editing half keeps the two lists.
    const auto sections = logic.Editing().Bound() ? std::vector<SectionEntry>{} : logic.SectionsList();
    // Built again only when the number of sections has changed, which keeps the list's scroll
    // position in the usual case. Each row carries its section's slot as data, because a row
    // number need not be the slot.
    if (!logic.Editing().Bound() && Lst_Sections->count() != static_cast<int>(sections.size())) {
        Lst_Sections->clear();
        for (const SectionEntry& s : sections) {
            auto* item = new QListWidgetItem(ToQt(s.name), Lst_Sections);
            item->setData(Qt::UserRole, s.slot);
        }
    }
    for (int row = 0; row < Lst_Sections->count() && !logic.Editing().Bound(); ++row) {
        // The current section is looked up by its slot, as rows and slots may differ.
        if (Lst_Sections->item(row)->data(Qt::UserRole).toInt() == logic.CurrentSection())
            Lst_Sections->setCurrentRow(row);
    }
    // Sections count from 1 to kReportSections. With a number outside that range the description
    // and the Active box keep what they last showed.
    if (logic.CurrentSection() >= 1 && logic.CurrentSection() <= kReportSections) {
        const ReportSection& s = d.Section(logic.CurrentSection());
        Lbl_SectionID->setText(ToQt(s.SectionID));
        Chk_SectionActive->setChecked(s.Active);
    }
    if (!logic.DefinitionFile().empty()) {
        // A report that the list does not hold gives -1, which leaves the list without a choice
        // rather than showing another report's name.
        Cmb_ReportName->setCurrentIndex(
            Cmb_ReportName->findText(ToQt(FileNameWithoutExtension(ReportsRelativePath(logic.DefinitionFile())))));
    }
    // Levels count from 1, as in the definition. A SortOrder of 1 ticks the second button, Z-A,
    // and another value the first.
    for (std::size_t level = 1; level <= 2; ++level) {
        ShowChoice(cmb_Order[level], d.SortField[level]);
        (level == 1 ? Opt_Asc1 : Opt_Asc2)[d.SortOrder[level] == 1 ? 1 : 0]->setChecked(true);
        Chk_GroupBreak[level]->setChecked(d.BreakOnChange[level] != 0);
        ShowChoice(Cmb_GroupBreakFormat[level], d.BreakFormat[level]);
    }
    ShowItems();

    // The clamp keeps a number from the definition inside the array of buttons: 7 would tick
    // button 2 and -1 button 0. If that changes the choice, the button's handler runs even during
    // this pass.
    Opt_WhichSeason[std::clamp(d.WhichSeason, 0, 2)]->setChecked(true);
    Opt_WhichSite[std::clamp(d.WhichSite, 0, 5)]->setChecked(true);
    Frame_Which[0]->setEnabled(c.WhichSeasonEnabled);
    Opt_WhichSite[4]->setToolTip(ToQt(c.FarmToolTip));
    Cmb_Groups->setToolTip(ToQt(c.GroupToolTip));
    Cmb_Crops->setToolTip(ToQt(c.CropToolTip));
    // The definition keeps the ID as text and the list as a number, so "12" looks for the entry
    // whose data is 12. An ID that the list lacks leaves its present choice standing.
    auto select = [](QComboBox* combo, const std::string& id) {
        const int at = combo->findData(static_cast<int>(NumberOrZero(id)));
        if (at >= 0) combo->setCurrentIndex(at);
    };
    select(Cmb_Groups, d.SiteGroup);
    select(Cmb_Farms, d.SiteFarm);
    select(Cmb_Crops, d.SiteCrop);
    Chk_SeasonSiteRPT->setChecked(d.SeasonSiteRPT);
    // This pass also runs in answer to the user's own typing, and setText would send the cursor to
    // the end. The box is therefore touched only when its text differs.
    if (txt_Where->text() != ToQt(d.Where)) txt_Where->setText(ToQt(d.Where));
    Lbl_Where->setText(ToQt(d.Where));
    for (int n = 0; n < 3; ++n) Txt_CriteriaValue[n]->setText(ToQt(c.CriteriaValue[static_cast<std::size_t>(n)]));
    Opt_RecordSourceType[d.RecordSourceType == 0 ? 0 : 1]->setChecked(true);
    ShowLines(Txt_Sql, d.SQL);
    if (Txt_DatabaseName->text() != ToQt(d.DatabaseName)) Txt_DatabaseName->setText(ToQt(d.DatabaseName));

    Lbl_File[0]->setText(ToQt(d.OutputFile));
    Cmb_Delimiter->setCurrentText(ToQt(d.Delimiter));
    Cmb_DateFormat->setCurrentText(ToQt(o.DateFormat));
    const bool print[6] = {false, c.Delimited, c.ColumnHeaders, o.QuotesAroundText, o.DateQuotes, o.DateFormatted};
    for (int n = 1; n <= 5; ++n) chk_PrintOption[n]->setChecked(print[n]);
    Opt_NumberFormat[std::clamp(o.NumberFormat, 0, 2)]->setChecked(true);

    Txt_LocalDataRoot->setText(ToQt(d.LocalDataRoot));
    txt_WebAddress->setText(ToQt(d.WebAddress));
    txt_WebDataRoot->setText(ToQt(d.WebDataRoot));
    txt_WebBase->setText(ToQt(d.WebBase));
    ShowFinalURL();
    Chk_RequireLogin->setChecked(d.RequireLogin != 0);
    Opt_HTMLFileMode[d.HTMLFileMode == 1 ? 1 : 0]->setChecked(true);
    if (Txt_EmailSubject->text() != ToQt(d.EmailSubject)) Txt_EmailSubject->setText(ToQt(d.EmailSubject));
    ShowLines(Txt_EmailMessage, d.EmailMessage);
    ShowLines(Txt_SMSMessage, d.SMSMessage);
    for (std::size_t n = 0; n < chk_Web.size(); ++n) {
        if (chk_Web[n] != nullptr) chk_Web[n]->setChecked(d.WebOutput[n] != 0);
    }
    Opt_FTPAutomatic[std::clamp(o.SendFiles, 0, 2)]->setChecked(true);
    for (int n = 0; n < 2; ++n) Cmb_Border[n]->setCurrentIndex(c.Border[static_cast<std::size_t>(n)].value_or(-1));

    Opt_Orientationz[d.Orientation == 2 ? 2 : 1]->setChecked(true);
    Opt_SpecificPrinterz[d.PrinterChoice == 1 ? 1 : 0]->setChecked(true);
    Lbl_SpecificPrinter->setText(ToQt(d.PrinterName));
    Lbl_PaperSizeText->setText(ToQt(CDoPrinter::PapersizeText(static_cast<std::int16_t>(NumberOrZero(d.PaperSize)))));
    for (int n = 0; n < 4; ++n) {
        const auto& margin = d.Margin[static_cast<std::size_t>(n)];
        const QString text = margin ? QString::number(static_cast<double>(*margin)) : QString();
        // Compared as values and not as texts: "1,5" and "1.50" both match a margin of 1.5 and
        // stay the way they were typed. A box whose text is no number matches a missing margin, so
        // an entry just begun is not wiped out either.
        if (Cm(Txt_margin[n]->text()) != margin) Txt_margin[n]->setText(text);
    }

    for (int n = 1; n <= 6; ++n) {
        // The captions count from 0 and the menu entries from 1: entry 1 shows caption 0. An entry
        // with an empty caption is hidden, so the menu is only as long as the list of files.
        const std::string caption = logic.RecentFileCaptions()[static_cast<std::size_t>(n - 1)];
        mnu_RecentFile[static_cast<std::size_t>(n)]->setText(ToQt(caption));
        mnu_RecentFile[static_cast<std::size_t>(n)]->setVisible(!caption.empty());
    }
    // The separator goes with the first recent file; without one there is nothing to set apart.
    mnu_RecentFile[0]->setVisible(!c.RecentFiles[1].empty());
    mnu_File[2]->setEnabled(logic.IsDirty());
    QPalette palette = Lbl_Dirty->palette();
    // White marks a changed definition. Otherwise the patch takes the window's own colour and
    // cannot be seen, without leaving a gap in the row of buttons.
    palette.setColor(QPalette::Window, logic.IsDirty() ? Qt::white : this->palette().color(QPalette::Window));
    Lbl_Dirty->setPalette(palette);
    ShowSettings();
    // The value found on entry and not simply false: in a nested call the outer pass is still
    // filling controls and needs its flag.
    logic.SetSettingUp(was);
    EnableControls();
    DrawPage();
}

void frm_Export::ShowFinalURL() {
    // A link, so that a click or Enter copies it.
    const QString url = ToQt(logic_->Controls().FinalURL).toHtmlEscaped();
    // The target "copy" is only a marker, since the handler ignores it and calls FinalClick. The
    // address was escaped above, so that an ampersand or angle bracket in it is shown and not read
    // as markup.
    Lbl_Final->setText(url.isEmpty() ? QString() : "<a href=\"copy\">" + url + "</a>");
}

void frm_Export::ShowItems() {
    // A bound editing half fills the item list itself; clearing the list here would lose its
    // selection.
    if (logic_->Editing().Bound()) return;
    const auto items = logic_->ItemsList();
    Lst_Items->clear();
    for (const std::string& item : items) Lst_Items->addItem(ToQt(item));
    // Selecting the first row sends a selection change. ShowControls has SettingUp set at this
    // point, so the list's handler returns without starting an edit.
    if (!items.empty()) Lst_Items->setCurrentRow(0);
}

void frm_Export::EnableControls() {
    // A run writes from the definition it began with.
    Cmb_ReportName->setEnabled(!logic_->Running());
    // With the editing half bound, it sets the state of the controls and the rest of this method
    // is not reached; only the report list above is handled for both cases.
    if (logic_->Editing().Bound()) {
        logic_->Editing().EnableControls();
        return;
    }
    const int state = logic_->RunState();
    const QString stop = ToQt(GetLanguageText(108));
    // State 0 means that no run is on. During a run only the button of its own kind stays enabled,
    // and it shows the stop text: while printing, Print turns into the stop button and Preview is
    // greyed out. With the run over, the button gets its caption back from captionId.
    auto run = [&](QPushButton* button, int kind, int captionId) {
        button->setEnabled(state == 0 || state == kind);
        button->setText(state == kind ? stop : Caption(captionId));
    };
    run(cmd_Print, run_state::Printing, 23090);
    run(cmd_Preview, run_state::Previewing, 23091);
    run(Cmd_BuildWeb, run_state::Web, 23069);
    run(cmd_DoOutputToFile, run_state::TextFile, 23052);
    for (int kind : {output_kind::WebPage, output_kind::Rss, output_kind::Map}) {
        QPushButton* check = Cmd_CheckOutput[static_cast<std::size_t>(kind)];
        // The check buttons appear only once web output has been built, and each tooltip names the
        // local file of its kind.
        check->setVisible(logic_->WebBuilt());
        check->setToolTip(ToQt("file " + logic_->LocalOutputFile(kind)));
    }
}

void frm_Export::DrawPage() {
    const PageDiagram diagram = logic_->ShowPageLayout();
    // A diagram without a width has nothing to show; the labels and the picture then stay as they
    // were.
    if (diagram.widthTwips <= 0) return;
    Lbl_PageSize[0]->setText(QString::number(diagram.pageWidth, 'f', 2));
    Lbl_PageSize[1]->setText(QString::number(diagram.pageHeight, 'f', 2));
    // The diagram is measured in twips and the widget in pixels: at 15 twips to a pixel, 3000
    // twips make 200 pixels. The size is set before the drawing, since a picture drawn first would
    // not fit its new size.
    Pic_Printer->setFixedSize(static_cast<int>(diagram.widthTwips / TwipsPerPixelX()),
                              static_cast<int>(diagram.heightTwips / TwipsPerPixelY()));
    DrawPageDiagram(Pic_Printer->Dev(), diagram);
}

void frm_Export::Activate() {
    Guarded("FExport: Activate", [&] {
        QtComboBox farms(Cmb_Farms), groups(Cmb_Groups), crops(Cmb_Crops);
        QtComboBox reports(Cmb_ReportName);
        // Filling the report list must not look like a choice of report. The list is complete
        // before the logic is activated and before ShowControls below looks up the loaded report's
        // name in it.
        const bool was = logic_->SettingUp();
        logic_->SetSettingUp(true);
        LoadComboWithFiles(reports, "", "RPT", false, FolderReports);
        logic_->SetSettingUp(was);
        logic_->Activate(&farms, &groups, &crops);
    });
    ShowControls();
}

void frm_Export::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        // Set before the call and not after it, so that a further show event during the loading
        // does not start it again. Later show events, such as the one after the window was hidden,
        // find it set and load nothing.
        activated_ = true;
        Activate();
    }
}

// The ways out meet here: the Close button, the menu entry and Escape arrive through close, and
// the logic's unload callback calls it directly. If QueryUnload refuses, QDialog::done is not
// called and the window stays open with nothing stored.
void frm_Export::done(int result) {
    if (!logic_->QueryUnload()) return;
    // Stored while the window is still on the screen; QDialog::done hides it.
    WindowSaveState(this, keys::ExportSection);
    QDialog::done(result);
}

// The file is handed over between construction and exec, so that it is in place when the first
// showEvent runs Activate. The call returns when the window is closed, and the window and its
// logic are destroyed with it.
void ShowExportWindow(QWidget* parent, const std::string& definitionFile) {
    frm_Export window(parent);
    window.Logic().SetUserDefinitionFile(definitionFile);
    window.exec();
}

}  // namespace terva
