/*
 * Builds the three tabs of the formulas dialog and joins them to a GlobalFormulasLogic, which does
 * the work behind the buttons. The logic supplies the adapter that the formula grid reads from,
 * and it acts on the window through the callbacks of a View. Button clicks go back to it as
 * command numbers. Closing has two paths: the logic closes through view.close, which marks the
 * window as closing, while any other close passes through done, which first asks the logic for
 * leave.
 */
#include "formulas/ui/frm_global_formulas.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/paths/file_paths.h"
#include "draw/styles/style_lists.h"
#include "formulas/global_formulas.h"
#include "options/graph_options.h"
#include "runtime/controls/choosers.h"
#include "runtime/system/monitors.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_unbound_grid.h"

namespace terva {

Frm_GlobalFormulas::Frm_GlobalFormulas(QWidget* parent) : QDialog(parent) {
    setObjectName("Frm_GlobalFormulas");
    SetTag(this, 4400, TagAs::Number);
    setWindowTitle("Formulas");
    setModal(true);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");

    // The pages are made without a parent because addTab hands them to the tab widget, which then
    // owns them.
    auto* formulas = new QWidget;
    auto* fl = new QVBoxLayout(formulas);
    TDBGrid1 = new QTableView(formulas);
    TDBGrid1->setObjectName("TDBGrid1");
    grid_ =
        new QtUnboundGrid({"Selected", "Num", "Name", "Formula", "Format", "Result", "Graph Style"}, TDBGrid1, this);
    chk_Formatted = new QCheckBox("Formatted", formulas);
    chk_Formatted->setObjectName("chk_Formatted");
    fl->addWidget(TDBGrid1, 1);
    auto* under = new QHBoxLayout;
    under->addWidget(chk_Formatted);
    under->addWidget(new QLabel("Formulas are being evaluated based on today's date", formulas), 1);
    fl->addLayout(under);
    SSTab1->addTab(formulas, "Global Formulas");

    auto* dictionary = new QWidget;
    auto* dl = new QVBoxLayout(dictionary);
    MSFlexGrid_Dictionary = new QTableWidget(dictionary);
    MSFlexGrid_Dictionary->setObjectName("MSFlexGrid_Dictionary");
    MSFlexGrid_Dictionary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dl->addWidget(MSFlexGrid_Dictionary);
    SSTab1->addTab(dictionary, "Dictionary");

    auto* file = new QWidget;
    auto* fileRow = new QHBoxLayout(file);
    auto* fileLabel = new QLabel("Formula file", file);
    txt_File = new QLineEdit("FORMULAS.TXT", file);
    txt_File->setObjectName("txt_File");
    SetIndex(txt_File, 0);
    SetTag(txt_File, "TXT~Global formula files");
    fileLabel->setBuddy(txt_File);
    cmd_GetFile = new QPushButton("...", file);
    cmd_GetFile->setObjectName("cmd_GetFile");
    SetIndex(cmd_GetFile, 0);
    cmd_edit = new QPushButton("Edit", file);
    cmd_edit->setObjectName("cmd_edit");
    SetIndex(cmd_edit, 0);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(txt_File, 1);
    fileRow->addWidget(cmd_GetFile);
    fileRow->addWidget(cmd_edit);
    // The order here is the order on screen; the index is the place in cmd_Doit and the number the
    // logic knows the command by.
    const struct {
        int index;
        const char* caption;
    } commands[] = {{5, "Add"}, {6, "Delete"}, {4, "Refresh"}, {3, "&Load"}, {2, "&Help"}, {1, "&Ok"}, {0, "&Cancel"}};
    auto* buttons = new QHBoxLayout;
    for (const auto& c : commands) {
        auto* b = new QPushButton(c.caption, this);
        b->setObjectName("cmd_Doit");
        SetIndex(b, c.index);
        b->setAutoDefault(false);
        cmd_Doit[c.index] = b;
        // Load sits beside the file name it belongs to, on the File tab; the other buttons stay in
        // view below all tabs.
        if (c.index == 3) {
            fileRow->addWidget(b);
        } else {
            buttons->addWidget(b);
        }
    }
    // With Load gone to the File tab, the row holds Add, Delete, Refresh, Help, Ok and Cancel at 0
    // to 5, so a stretch at 4 falls between Help and Ok. A new button in the table shifts this
    // place.
    buttons->insertStretch(4, 1);
    SSTab1->addTab(file, "File");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);
    resize(720, 420);
    setMinimumSize(480, 300);

    GlobalFormulasLogic::View view;
    view.refreshGrid = [this] { grid_->Refresh(); };
    view.setGridRow = [this](int row) { grid_->SetRow(row); };
    view.gridRow = [this] { return static_cast<int>(grid_->Row()); };
    view.showDictionary = [this](const std::vector<DictionaryRow>& rows) { ShowDictionary(rows); };
    view.setDeleteEnabled = [this](bool on) { cmd_Doit[6]->setEnabled(on); };
    // Calls the base class directly, so the question in the done override is not asked; the flag
    // lets any later call of done through as well.
    view.close = [this] {
        closing_ = true;
        QDialog::done(QDialog::Accepted);
    };
    view.fileBox = [this] { return txt_File->text().toStdString(); };
    view.setFileBox = [this](const std::string& f) { txt_File->setText(ToQt(f)); };
    view.editFile = [](const std::string& f) { ShellEdit(f); };
    logic_ = std::make_unique<GlobalFormulasLogic>(std::move(view));
    grid_->SetAdapter(&logic_->Adapter());
    // Columns count from 0, so this gives Graph Style the default 1.
    grid_->SetColumnDefault(6, Variant(1));
    // "Selected" is a tick, not the flag's number.
    grid_->SetColumnCheckBox(0);
    // The computed column cannot be stored; its colour says so.
    grid_->SetColumnBackColor(5, GOptions().Colour(22));

    for (int i : {0, 1, 3, 4, 5, 6})
        connect(cmd_Doit[i], &QPushButton::clicked, this, [this, i] { logic_->Command(i); });
    connect(cmd_Doit[2], &QPushButton::clicked, this, [] { ShowHelp("GlobalFormulas"); });
    cmd_Doit[2]->setEnabled(false);
    connect(chk_Formatted, &QCheckBox::toggled, this, [this](bool on) { logic_->SetFormatted(on); });
    // A cancelled choice leaves box and logic as they were. A name typed by hand is not announced
    // here; the logic can read it through view.fileBox.
    connect(cmd_GetFile, &QPushButton::clicked, this, [this] {
        std::string name = txt_File->text().toStdString();
        if (!BrowseSharedFile(0, name, "Global formula files", "TXT")) return;
        txt_File->setText(ToQt(name));
        logic_->FileChosen(name);
    });
    connect(cmd_edit, &QPushButton::clicked, this, [this] { logic_->EditClicked(); });
    // Deleting needs both a current row and at least one formula in the store. A Qt view gets a
    // new selection model with each new model, so this connection must follow the grid's setup and
    // would be lost if the model were replaced.
    connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) { cmd_Doit[6]->setEnabled(now.isValid() && GlobalFormulas().Count() > 0); });

    LoadCaptions(this);
    // When loading fails the grid is not bound, and its drop-down lists and column widths are left
    // out too.
    if (logic_->Load(*grid_)) {
        grid_->Rebind();
        FormatsLoadGridCombo(*grid_, 4);
        StylesLoadGridCombo(*grid_, 6);
        grid_->Refresh();
        // No narrower than the caption, so none is cut; the last one, which
        // stretches, shrinks no further than its caption either.
        const int widths[] = {60, 50, 120, 200, 80, 80};
        QHeaderView* header = TDBGrid1->horizontalHeader();
        for (int c = 0; c < 6; ++c) TDBGrid1->setColumnWidth(c, std::max(widths[c], header->sectionSizeHint(c)));
        TDBGrid1->setColumnWidth(6, header->sectionSizeHint(6));
        header->setStretchLastSection(true);
    }
    KeepWindowPlace(this, "GlobalFormulas");
}

Frm_GlobalFormulas::~Frm_GlobalFormulas() = default;

// Rebuilds the whole table on each call, one line for each dictionary row, instead of looking for
// changes.
void Frm_GlobalFormulas::ShowDictionary(const std::vector<DictionaryRow>& rows) {
    QTableWidget* g = MSFlexGrid_Dictionary;
    // Painting is held back until the table is filled, so a long dictionary does not flicker.
    g->setUpdatesEnabled(false);
    // This removes the header texts along with the cells, so they are set again below, after the
    // column count, because labels reach only columns that exist.
    g->clear();
    g->setColumnCount(4);
    g->setRowCount(static_cast<int>(rows.size()));
    g->setHorizontalHeaderLabels({"Name", "Value", "Format", "Formatted Value"});
    // These widths are in twips, 1440 to the inch: at 15 twips a pixel, 1500 becomes 100 pixels.
    const int widths[] = {1500, 2500, 1000, 2000};
    for (int c = 0; c < 4; ++c) g->setColumnWidth(c, static_cast<int>(widths[c] / TwipsPerPixelX()));
    const QColor face = palette().color(QPalette::Button);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const DictionaryRow& row = rows[static_cast<std::size_t>(r)];
        const QString texts[] = {ToQt(row.name), ToQt(row.value), ToQt(row.format), ToQt(row.formatted)};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            // Variable numbers count from 1: odd ones in the button face.
            item->setBackground((r + 1) % 2 == 1 ? face : QColor(255, 255, 255));
            // The table takes ownership of the item.
            g->setItem(r, c, item);
        }
    }
    g->setUpdatesEnabled(true);
}

// The window opens wide enough for every column, the last one's caption
// whole, without scrolling; only the opening size: a user's resize stands.
void Frm_GlobalFormulas::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event again whenever a hidden window comes back; fitting a second time would
    // undo the user's own size.
    if (opened_) return;
    opened_ = true;
    const QHeaderView* header = TDBGrid1->horizontalHeader();
    const int last = header->count() - 1;
    if (last < 0) return;
    // The last column is stretched, so its present size tells nothing about its need; its
    // caption's size hint is counted instead.
    int needed = header->sectionSizeHint(last);
    for (int c = 0; c < last; ++c) needed += header->sectionSize(c);
    // Room for the scroll bar that more formulas bring.
    if (!TDBGrid1->verticalScrollBar()->isVisible()) needed += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Only a shortage changes the size: if 800 pixels are needed and the viewport has 700, the
    // dialog grows by 100, and a window already wide enough is never narrowed.
    const int lack = needed - TDBGrid1->viewport()->width();
    if (lack > 0) resize(width() + lack, height());
}

// The close box and Escape ask to save as Ok and Cancel do.
void Frm_GlobalFormulas::done(int result) {
    // The flag is set when the logic itself closes the window, and then there is nothing left to
    // ask.
    if (!closing_) {
        // Blocks clicks and keys in this window while the question is open. It must be enabled
        // again before the early return, or a window that stays open would take no input.
        setEnabled(false);
        const bool go = logic_->QueryUnload();
        setEnabled(true);
        // A refusal keeps the dialog open, with its event loop still running.
        if (!go) return;
    }
    QDialog::done(result);
}

void ShowGlobalFormulas(QWidget* parent) {
    Frm_GlobalFormulas window(parent);
    window.exec();
}

}  // namespace terva
