/*
 * Builds the window that edits one season file and joins its widgets to a SeasonFilesEditor, which
 * holds the rows, the options and the commands. ShowOptions and ShowScale copy the editor's
 * options into the controls and TakeOptions copies them back, so a handler that needs what was
 * just typed calls TakeOptions before the command or the redraw. The grid gets its rows through
 * adapter_, and the editor reaches the window through the functions set in the constructor, such
 * as rowsChanged, redraw and scaleChanged. The order of construction matters: the pages place
 * buttons made before them, the callbacks are set before the first load, and signals are connected
 * once the controls are filled. Closing ends in done, which lets the editor refuse and otherwise
 * saves the window's place once.
 */
#include "readings/ui/frm_season_files.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "base/paths/file_paths.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/ui/qt_surfaces.h"
#include "readings/ui/qt_form_names.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/list_routines.h"
#include "runtime/files/file_lists.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_elided_label.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "runtime/ui/qt_unbound_grid.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// WindowLoadState and WindowSaveState must be given the same section, or the place saved at
// closing is not the one read at the next opening.
constexpr const char* kPlaceSection = "Frm_EditDWU";

std::string S(const QString& text) { return text.toStdString(); }

// A scale box: a number, else a date of the text ("1/6" is 1 June).
double ScaleOf(const QString& text, double fallback) {
    const std::string t = S(text.trimmed());
    // The number is tried first, so a plain "152" is taken as it stands and never reaches the date
    // reader. Text that is neither gives the fallback, which the callers set to the old figure, so
    // a slip of typing leaves the scale as it was.
    if (auto number = TypedNumber(t)) return *number;
    if (auto date = ReadDateTime(t)) return *date;
    return fallback;
}

}  // namespace

Frm_EditDWU::Frm_EditDWU(QWidget* parent) : QDialog(parent), logic_(std::make_unique<SeasonFilesEditor>()) {
    setObjectName("Frm_EditDWU");
    SetTag(this, "31500");
    setWindowTitle("Edit Season Files");
    setSizeGripEnabled(true);

    Cmb_File = Named(new QComboBox, "Cmb_File");
    Cmb_File->setMinimumWidth(200);
    auto* fileLabel = Named(new QLabel("File"), "Lbl_File", 31501);
    fileLabel->setBuddy(Cmb_File);
    // The position in this list is the command number that Connect passes to DoCommand, so
    // captions cannot be reordered alone: 1 saves, 3 loads, 6 is Save As. The caption tags run
    // with it, from 31502 for Close to 31510 for Copy.
    const char* captions[] = {"&Close", "&Save", "&Help", "&Load", "Plot", "Sort", "&Save As...", "Show", "Copy"};
    for (int i = 0; i < 9; ++i)
        cmd_Doit[static_cast<std::size_t>(i)] = Element(new QPushButton(captions[i]), "cmd_Doit", i, 31502 + i);
    cmd_edit = Element(new QPushButton("Edit"), "cmd_edit", 0, 31511);
    Chk_ShowValues[0] = Element(new QCheckBox("Show Values"), "Chk_ShowValues", 0, 31512);
    Chk_ShowDates = Named(new QCheckBox("Show Dates"), "Chk_ShowDates", 31513);
    // The pages lay out buttons 4, 5, 7 and 8 of cmd_Doit, so the loop above must have run before
    // them. They also make TDBGrid1, Lst_ShowValues and Pic_Graph, which the rest of the
    // constructor uses.
    SSTab1 = Named(new QTabWidget, "SSTab1", 31514);
    SSTab1->addTab(BuildMainTab(), "Main");
    SSTab1->addTab(BuildOptionsTab(), "Options");
    SSTab1->addTab(BuildValuesTab(), "Values");
    // A new file's whole path is longer than the room beside the buttons.
    Lbl_status = Named(new QtElidedLabel, "Lbl_status");
    Lbl_status->setMinimumWidth(200);

    auto* menuBar = new QMenuBar(this);
    auto* fileMenu = Named(menuBar->addMenu("&File"), "m_File");
    fileMenu->menuAction()->setObjectName("m_File");
    SetTag(fileMenu->menuAction(), "31531");
    // The second figure is the command number of the button that does the same, so Open runs
    // command 3, as Load does. A negative one marks the separator.
    const std::pair<const char*, int> items[] = {
        {"&Open...", 3}, {"&Save", 1}, {"Save &as...", 6}, {"-", -1}, {"&Close", 0}};
    int n = 0;
    for (const auto& [caption, command] : items) {
        QAction* action = fileMenu->addAction(caption);
        action->setObjectName("mnu_File");
        SetIndex(action, n);
        if (command < 0) {
            action->setSeparator(true);
        } else {
            // The separator takes an index but no tag, so the item after it steps back by one:
            // Open, Save and Save as get 31532 to 31534, and Close, with n = 4, gets 31535.
            SetTag(action, 31532 + (n > 3 ? n - 1 : n));
            // A structured binding cannot be captured by name in C++17, so the lambda takes its
            // own copy of the number.
            connect(action, &QAction::triggered, this, [this, command = command] { logic_->DoCommand(command); });
        }
        ++n;
    }

    auto* top = new QHBoxLayout;
    top->addWidget(fileLabel);
    top->addWidget(Cmb_File, 1);
    top->addWidget(cmd_edit);
    top->addWidget(Chk_ShowValues[0]);
    top->addWidget(Chk_ShowDates);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Lbl_status, 1);
    for (int i : {1, 6, 3, 2, 0}) bottom->addWidget(cmd_Doit[static_cast<std::size_t>(i)]);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(Named(new QLabel("Season files contain data that varies depending on the day of the year"),
                            "Lbl_Explain", 31530));
    layout->addLayout(top);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(bottom);

    // The grid asks the editor for its rows.
    model_ = new QtUnboundGrid({"Date", "Formatted", "Value"}, TDBGrid1, this);
    // Model and adapter need each other: the adapter is created over the model and then handed to
    // it. Rebind comes last, when the permissions, the new row and the locked column are all in
    // place.
    adapter_.Create(*logic_, *model_, 2, 0);
    model_->SetAdapter(&adapter_);
    adapter_.SetAllowAddNew(Variant(true));
    adapter_.SetAllowDelete(Variant(true));
    // A new file's first row, and every further one, is typed below the last.
    model_->SetShowNewRow(true);
    // The formatted date is shown, not typed: Tab goes from a date to its value.
    model_->SetColumnLocked(1);
    model_->SetTabThroughCells(true);
    adapter_.Rebind();

    // The editor gets a bare pointer to the list adapter; values_ keeps the ownership, so it must
    // not be replaced while the editor still uses the list.
    files_ = std::make_unique<QtComboBox>(Cmb_File);
    values_ = std::make_unique<QtListBox>(Lst_ShowValues);
    logic_->valuesList = values_.get();
    // These are set before ControlsLoad and LoadAndShow below, so that a call back during the
    // first load finds its target.
    logic_->rowsChanged = [this] { RowsChanged(); };
    logic_->redraw = [this] { Redraw(); };
    logic_->scaleChanged = [this] { ShowScale(); };
    logic_->status = [this](std::string_view text) { SetLabelStatus(Lbl_status, text); };
    logic_->help = [](std::string_view topic) { ShowHelp(topic); };
    // QDialog::reject ends in done, so a close ordered by the editor goes through the same
    // QueryUnload and the same saving of the place as one from the title bar.
    logic_->unload = [this] { reject(); };
    logic_->toClipboard = [](const std::string& text) { QApplication::clipboard()->setText(ToQt(text)); };
    logic_->browse = [](std::string& name) { return BrowseSharedFile(0, name, "Season", "DWU;RDI;PAN;LO;HI;ET"); };
    logic_->shellEdit = [](const std::string& path) { ShellEdit(path); };

    // Return in a box presses no button: the first of them in the focus
    // chain was "Edit", which opens the text editor.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    LoadCaptions(this);
    loading_ = true;
    // The list of files is filled first, because ShowOptions then adds the current name to it
    // through SetCurrentFile.
    LoadComboWithFiles(*files_, "", "dwu;rdi;fac;lo;hi", true, FolderShared);
    logic_->ControlsLoad();
    ShowOptions();
    loading_ = false;
    // Connected after the controls are filled. Otherwise setColumnWidth in ShowOptions would raise
    // sectionResized and write the widths straight back into the options.
    Connect();
    WindowLoadState(this, kPlaceSection, 10800, 7200, 0);
    logic_->LoadAndShow(true);
    // No callback fills the start date box, so the window asks for the text after the load.
    // setText does not raise textEdited, so the text is not sent back to SetStartText.
    txt_StartDate->setText(ToQt(logic_->StartText()));
}

// The destructor is defined here because unique_ptr needs the complete types of the two list
// adapters to delete them, and the header only declares them.
Frm_EditDWU::~Frm_EditDWU() = default;

QWidget* Frm_EditDWU::BuildMainTab() {
    auto* page = new QWidget;
    TDBGrid1 = Named(new QTableView, "TDBGrid1");
    TDBGrid1->setMinimumWidth(260);
    txt_StartDate = Named(new QLineEdit, "txt_StartDate");
    auto* start = Named(new QLabel("Start date:"), "Lbl_StartDate", 31518);
    start->setBuddy(txt_StartDate);
    Pic_Graph = Named(new draw::QtPictureSurface, "Pic_Graph");
    Pic_Graph->setMinimumSize(320, 220);
    Pic_Graph->installEventFilter(this);
    const char* xNames[] = {"Xmin", "Xmax"};
    // The value pair runs from top to bottom and the date pair from left to right, so
    // txt_YScale[0] is the maximum while txt_XScale[0] is the minimum. ShowScale and TakeOptions
    // count on this.
    const char* yNames[] = {"Ymax", "Ymin"};
    for (int i = 0; i < 2; ++i) {
        txt_XScale[static_cast<std::size_t>(i)] = Element(new QLineEdit, "txt_XScale", i);
        txt_YScale[static_cast<std::size_t>(i)] = Element(new QLineEdit, "txt_YScale", i);
        txt_XScale[static_cast<std::size_t>(i)]->setToolTip(xNames[i]);
        txt_YScale[static_cast<std::size_t>(i)]->setToolTip(yNames[i]);
        // The filter lets the window see Return and the loss of focus in these four boxes, the two
        // moments when a typed scale is taken.
        for (QLineEdit* box : {txt_XScale[static_cast<std::size_t>(i)], txt_YScale[static_cast<std::size_t>(i)]}) {
            box->setMaximumWidth(90);
            box->installEventFilter(this);
        }
    }
    auto* scale = new QGridLayout;
    scale->addWidget(txt_YScale[0], 0, 0);
    // The picture covers two rows and three columns, so that Ymax and Ymin stand at its upper and
    // lower left and the row beneath holds Xmin, the Plot button and Xmax.
    scale->addWidget(Pic_Graph, 0, 1, 2, 3);
    scale->addWidget(txt_YScale[1], 1, 0, Qt::AlignBottom);
    scale->addWidget(txt_XScale[0], 2, 1);
    scale->addWidget(cmd_Doit[4], 2, 2, Qt::AlignCenter);
    scale->addWidget(txt_XScale[1], 2, 3, Qt::AlignRight);
    scale->setColumnStretch(2, 1);
    scale->setRowStretch(1, 1);
    auto* left = new QVBoxLayout;
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(start);
    startRow->addWidget(txt_StartDate);
    left->addLayout(startRow);
    left->addWidget(TDBGrid1, 1);
    auto* row = new QHBoxLayout(page);
    row->addLayout(left);
    row->addLayout(scale, 1);
    return page;
}

QWidget* Frm_EditDWU::BuildOptionsTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const char* formatCaptions[] = {"Long date format:", "Short date format:", "Value format:"};
    for (int i = 0; i < 3; ++i) {
        auto* combo = Element(new QComboBox, "Cmb_Formats", i);
        // The box is editable because a format need not be in the list; TakeOptions reads the text
        // in it, not the chosen entry.
        combo->setEditable(true);
        Cmb_Formats[static_cast<std::size_t>(i)] = combo;
        auto* label = Element(new QLabel(formatCaptions[i]), "Lbl_Formats", i, 31519 + i);
        label->setBuddy(combo);
        grid->addWidget(label, i, 0);
        grid->addWidget(combo, i, 1);
    }
    Chk_Format[0] = Element(new QCheckBox("Format dates"), "Chk_Format", 0, 31522);
    Chk_Format[1] = Element(new QCheckBox("Format values"), "Chk_Format", 1, 31523);
    grid->addWidget(Chk_Format[0], 3, 0);
    grid->addWidget(Chk_Format[1], 3, 1);
    const char* colourCaptions[] = {"Line colour:", "Today colour:", "Formula colour:"};
    // The tags do not follow the index here: the line colour has 31525 and the today colour 31524,
    // so they are listed instead of counted.
    const int colourTags[] = {31525, 31524, 31526};
    for (int i = 0; i < 3; ++i) {
        Lbl_Colour[static_cast<std::size_t>(i)] = Element(new QLabel, "Lbl_Colour", i);
        Lbl_Colour[static_cast<std::size_t>(i)]->setAutoFillBackground(true);
        Lbl_Colour[static_cast<std::size_t>(i)]->setMinimumWidth(90);
        Cmd_GetColour[static_cast<std::size_t>(i)] = Element(new QPushButton("..."), "Cmd_GetColour", i);
        Cmd_GetColour[static_cast<std::size_t>(i)]->setMaximumWidth(32);
        grid->addWidget(Element(new QLabel(colourCaptions[i]), "Lbl_ColourCaption", i, colourTags[i]), 4 + i, 0);
        grid->addWidget(Lbl_Colour[static_cast<std::size_t>(i)], 4 + i, 1);
        grid->addWidget(Cmd_GetColour[static_cast<std::size_t>(i)], 4 + i, 2);
    }
    txt_Formula = Named(new QLineEdit, "txt_Formula");
    auto* formula = Named(new QLabel("Formula:"), "Lbl_Formula", 31527);
    formula->setBuddy(txt_Formula);
    chk_PlotFormula = Named(new QCheckBox("Plot formula"), "chk_PlotFormula", 31528);
    // This is a second box with the caption of the one in the top row. The two are kept apart, as
    // showValues0 and showValues1.
    Chk_ShowValues[1] = Element(new QCheckBox("Show values"), "Chk_ShowValues", 1, 31529);
    grid->addWidget(formula, 7, 0);
    grid->addWidget(txt_Formula, 7, 1, 1, 2);
    grid->addWidget(chk_PlotFormula, 8, 0);
    grid->addWidget(Chk_ShowValues[1], 8, 1);
    grid->addWidget(cmd_Doit[5], 9, 0);
    grid->setRowStretch(10, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* Frm_EditDWU::BuildValuesTab() {
    auto* page = new QWidget;
    Lst_ShowValues = Named(new QListWidget, "Lst_ShowValues");
    auto* grid = new QGridLayout(page);
    grid->addWidget(Lst_ShowValues, 0, 0, 1, 3);
    grid->addWidget(cmd_Doit[7], 1, 0);
    grid->addWidget(cmd_Doit[8], 1, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

void Frm_EditDWU::Connect() {
    // A date entered with Return goes on to its value, as Tab does; the
    // value entered stays, its row written.
    connect(TDBGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Qt's delegates end an edit with this hint on Return. Tab, Escape and a loss of
                // focus carry other hints, and then the cursor is left where the view puts it.
                if (hint != QAbstractItemDelegate::SubmitModelCache) return;
                const QModelIndex at = TDBGrid1->currentIndex();
                if (at.isValid() && at.column() < 2) TDBGrid1->setCurrentIndex(at.sibling(at.row(), 2));
            });
    for (int i = 0; i < 9; ++i)
        connect(cmd_Doit[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            // The command works on the editor's options, so the typed ones go in first. The file
            // box is set again afterwards, since a command such as Load or Save As can change the
            // current name.
            TakeOptions();
            logic_->DoCommand(i);
            SetCurrentFile(logic_->Options().file);
        });
    connect(cmd_edit, &QPushButton::clicked, this, [this] {
        // Unsaved rows are dealt with before the text editor opens on the same file; if the answer
        // is false, nothing further happens.
        if (!logic_->QuerySave()) return;
        logic_->shellEdit(SharedFullPath(logic_->Options().file));
        logic_->LoadAndShow();
        txt_StartDate->setText(ToQt(logic_->StartText()));
    });
    // Only a choice of the user: names the window puts in do not ask.
    connect(Cmb_File, &QComboBox::activated, this, [this](int) {
        logic_->ChooseFile(S(Cmb_File->currentText()));
        // The editor has the last word: the box is set from its options, so a choice it did not
        // take does not stay on show.
        SetCurrentFile(logic_->Options().file);
        txt_StartDate->setText(ToQt(logic_->StartText()));
    });
    for (QCheckBox* box : Chk_Format)
        connect(box, &QCheckBox::clicked, this, [this] {
            if (loading_) return;
            // TakeOptions runs while the scale boxes still hold the text written under the old
            // setting. That text equals shownScale_, so the figures stay as they were, and
            // ShowScale then writes them in the new format. With the two calls exchanged, a scale
            // just typed would be overwritten before it was read.
            TakeOptions();
            ShowScale();
            model_->Refresh();
            Redraw();
        });
    // The signal is clicked and not toggled, so ticks set by ShowOptions start no redraw.
    for (QCheckBox* box : {chk_PlotFormula, Chk_ShowDates, Chk_ShowValues[0], Chk_ShowValues[1]})
        connect(box, &QCheckBox::clicked, this, [this] {
            TakeOptions();
            Redraw();
        });
    for (QComboBox* combo : Cmb_Formats)
        connect(combo, &QComboBox::activated, this, [this](int) {
            // Choosing from the list lands here; a format typed into the box is read by whichever
            // TakeOptions comes next.
            TakeOptions();
            ShowScale();
        });
    for (int i = 0; i < 3; ++i)
        connect(Cmd_GetColour[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            // The label is wrapped for this one call. TakeOptions then reads the colour from the
            // label's text, where it stands as a number.
            QtTextControl label(Lbl_Colour[static_cast<std::size_t>(i)]);
            ChooseColourIntoControl(label);
            TakeOptions();
        });
    connect(txt_StartDate, &QLineEdit::textEdited, this,
            [this](const QString& text) { logic_->SetStartText(S(text)); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        // Picking a colour or a format on the Options page does not redraw by itself, so the curve
        // is drawn again when the page with the picture comes back.
        if (!loading_ && tab == 0) Redraw();
    });
    connect(TDBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Widths are stored at fifteen to the pixel, so 100 pixels are kept as 1500; ShowOptions
        // divides by the same figure.
        if (column >= 0 && column < 3) logic_->Options().columnWidth[static_cast<std::size_t>(column)] = size * 15;
    });
}

void Frm_EditDWU::ShowOptions() {
    const SeasonFileEditorOptions& o = logic_->Options();
    SetCurrentFile(o.file);
    for (QComboBox* combo : Cmb_Formats) {
        QtComboBox adapter(combo);
        FormatsLoadCombo(adapter);
    }
    // The stored formats are put in after the lists are loaded, so loading cannot replace them,
    // and as edit text, so one missing from the list is still shown.
    Cmb_Formats[0]->setEditText(ToQt(o.longDateFormat));
    Cmb_Formats[1]->setEditText(ToQt(o.shortDateFormat));
    Cmb_Formats[2]->setEditText(ToQt(o.valueFormat));
    Chk_Format[0]->setChecked(o.formatDates);
    Chk_Format[1]->setChecked(o.formatValues);
    const std::int32_t colours[] = {o.editColour, o.todayColour, o.formulaColour};
    for (std::size_t i = 0; i < 3; ++i) {
        // The text is the value and the background merely shows it. TakeOptions reads it with
        // toInt, so it has to stay a plain decimal number.
        Lbl_Colour[i]->setText(QString::number(colours[i]));
        QPalette palette = Lbl_Colour[i]->palette();
        palette.setColor(QPalette::Window, ToQColor(static_cast<std::uint32_t>(colours[i])));
        Lbl_Colour[i]->setPalette(palette);
    }
    Chk_ShowValues[0]->setChecked(o.showValues0);
    Chk_ShowValues[1]->setChecked(o.showValues1);
    Chk_ShowDates->setChecked(o.showDates);
    chk_PlotFormula->setChecked(o.plotFormula);
    txt_Formula->setText(ToQt(o.formula));
    ShowScale();
    // A stored 1500 gives 100 pixels. The lower bound of 30 keeps a column with a stored width of
    // 0 or little more visible: 300 would give 20 and is raised to 30.
    for (int i = 0; i < 3; ++i)
        TDBGrid1->setColumnWidth(i, std::max(30, o.columnWidth[static_cast<std::size_t>(i)] / 15));
}

void Frm_EditDWU::ShowScale() {
    const SeasonFileEditorOptions& o = logic_->Options();
    // With no long date format set, the scale still needs one that can be read back from the
    // boxes.
    const std::string dates = o.longDateFormat.empty() ? std::string("d/m/yyyy") : o.longDateFormat;
    txt_XScale[0]->setText(ToQt(Format(Variant::Date(o.xmin), dates)));
    txt_XScale[1]->setText(ToQt(Format(Variant::Date(o.xmax), dates)));
    const auto value = [&](double v) {
        return o.formatValues ? FormatTimeOrValue(Variant(v), Variant(o.valueFormat), false) : NumberText(v);
    };
    txt_YScale[0]->setText(ToQt(value(o.ymax)));
    txt_YScale[1]->setText(ToQt(value(o.ymin)));
    // Read back from the boxes, so that TakeOptions compares like with like. Text put into these
    // boxes by any other path would count as typed by the user.
    shownScale_ = {txt_XScale[0]->text(), txt_XScale[1]->text(), txt_YScale[0]->text(), txt_YScale[1]->text()};
}

void Frm_EditDWU::TakeOptions() {
    SeasonFileEditorOptions& o = logic_->Options();
    // The formats and ticks are taken before the scale, because the value scale below is read by
    // the new o.formatValues and o.valueFormat.
    o.longDateFormat = S(Cmb_Formats[0]->currentText());
    o.shortDateFormat = S(Cmb_Formats[1]->currentText());
    o.valueFormat = S(Cmb_Formats[2]->currentText());
    o.formatDates = Chk_Format[0]->isChecked();
    o.formatValues = Chk_Format[1]->isChecked();
    o.editColour = Lbl_Colour[0]->text().toInt();
    o.todayColour = Lbl_Colour[1]->text().toInt();
    o.formulaColour = Lbl_Colour[2]->text().toInt();
    o.showValues0 = Chk_ShowValues[0]->isChecked();
    o.showValues1 = Chk_ShowValues[1]->isChecked();
    o.showDates = Chk_ShowDates->isChecked();
    o.plotFormula = chk_PlotFormula->isChecked();
    o.formula = S(txt_Formula->text());
    // A box left as it was shown keeps its figure: read back from the
    // text it would lose what the format rounded, or its unit.
    const auto scale = [&](int box, QLineEdit* edit, double value) {
        // A ymax of 3.14159 shown as "3.14" stays 3.14159 as long as the text is untouched; typing
        // "3.2" gives 3.2, and unreadable text gives the old figure again.
        return edit->text() == shownScale_[static_cast<std::size_t>(box)] ? value : ScaleOf(edit->text(), value);
    };
    // The value scale is shown in the value format's unit when "Format
    // values" is ticked, as the cells are, and typed in it: 0.394 in/day
    // is 10 mm/day, not 0.394.
    const auto values = [&](int box, QLineEdit* edit, double value) {
        const std::string text = S(edit->text().trimmed());
        // Text that does not fit the value format still gets its chance in scale, which looks for
        // a plain number or a date before it keeps the old value.
        if (edit->text() == shownScale_[static_cast<std::size_t>(box)] || !o.formatValues ||
            !IsTypedValueText(text, o.valueFormat))
            return scale(box, edit, value);
        return static_cast<double>(UserValueToStandard(Variant(text), o.valueFormat));
    };
    // The first argument is the place in shownScale_ and must match the order in which ShowScale
    // fills it: 2 is the top of the value scale and 3 the bottom.
    o.xmin = scale(0, txt_XScale[0], o.xmin);
    o.xmax = scale(1, txt_XScale[1], o.xmax);
    o.ymax = values(2, txt_YScale[0], o.ymax);
    o.ymin = values(3, txt_YScale[1], o.ymin);
}

void Frm_EditDWU::SetCurrentFile(const std::string& name) {
    // Put in by the window: no question, no reload.
    const QSignalBlocker quiet(Cmb_File);
    AddToList(*files_, name);
}

void Frm_EditDWU::RowsChanged() {
    // The grid never asks for rows the editor no longer has.
    adapter_.SetMaxRows(logic_->RowCount());
    // Rebinding makes the grid ask for rows again, so the new limit has to be set before it.
    model_->Rebind();
}

void Frm_EditDWU::Redraw() {
    // The curve goes to the picture's device first and update then asks Qt to paint it. The
    // options are not read from the controls here; a caller that needs typed ones takes them
    // beforehand.
    logic_->PlotCurve(Pic_Graph->Dev());
    Pic_Graph->update();
}

bool Frm_EditDWU::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (QLineEdit* box : {txt_XScale[0], txt_XScale[1], txt_YScale[0], txt_YScale[1]})
                if (watched == box) {
                    // Return takes the typed scale, as leaving the box does.
                    TakeOptions();
                    ShowScale();
                    Redraw();
                    // The key ends here, so neither the box nor the dialog acts on it a second
                    // time.
                    return true;
                }
        }
    }
    if (event->type() == QEvent::FocusOut) {
        for (QLineEdit* box : {txt_XScale[0], txt_XScale[1], txt_YScale[0], txt_YScale[1]})
            if (watched == box) {
                // Unlike Return, the loss of focus is passed on below, because the box itself
                // needs the event to leave its editing state. ShowScale rewrites the box in the
                // set format and renews shownScale_, so the next call finds nothing typed.
                TakeOptions();
                ShowScale();
                Redraw();
            }
    }
    if (watched == Pic_Graph && event->type() == QEvent::Resize && isVisible() && !redrawQueued_) {
        // Drawn again at its new size once the picture has taken it: the old
        // drawing lost its axis labels when the window shrank.
        redrawQueued_ = true;
        // An event filter runs before the widget handles its event, hence the queued call.
        // redrawQueued_ joins a run of resizes into one redraw, and Qt drops the call if the
        // window is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                redrawQueued_ = false;
                // Asked again, since the window may have been hidden between the resize and this
                // call.
                if (isVisible()) Redraw();
            },
            Qt::QueuedConnection);
    }
    // A click on the picture redraws with what stands in the controls now. This is one way to see
    // a changed formula, as its box has no handler of its own.
    if (watched == Pic_Graph && event->type() == QEvent::MouseButtonPress) {
        TakeOptions();
        Redraw();
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_EditDWU::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Qt sends this event both when the window becomes active and when it stops being so; only the
    // first matters here. Coming back from a dialog opened over it counts as well.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // The rows were read as the window loaded; later activations read again.
    if (activated_) Activate();
    activated_ = true;
}

void Frm_EditDWU::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first drawing is made here, because resizes that arrive before the window is visible are
    // passed over in eventFilter.
    Redraw();
}

void Frm_EditDWU::Activate() {
    logic_->Activate();
    // Reading the rows again can bring another start date, so the box is filled anew.
    txt_StartDate->setText(ToQt(logic_->StartText()));
}

void Frm_EditDWU::done(int result) {
    // Accepting, rejecting and closing all lead here. The options are taken before the question,
    // so the editor decides with the last typed ones, and a false answer leaves the window open
    // with nothing saved. closed_ keeps a second call from asking or saving again.
    if (!closed_) {
        TakeOptions();
        if (!logic_->QueryUnload()) return;
        closed_ = true;
        WindowSaveState(this, kPlaceSection);
    }
    QDialog::done(result);
}

void ShowEditSeasonFiles(QWidget* parent) {
    // The window lives on the stack: exec returns once done has let it close, and the editor goes
    // with it, so each opening starts with a new editor.
    Frm_EditDWU window(parent);
    window.exec();
}

}  // namespace terva
