/*
 * Builds the field lists dialog in code and leaves the decisions to a FieldListsLogic. The logic
 * reaches the combo box and the three lists through wrapper objects, and the rest of the window
 * through the callbacks of a View. In the other direction, signals of the widgets call the logic,
 * with a button's index as the command number. The constructor therefore works in a fixed order:
 * widgets, wrappers, logic, connections, and the first load near the end.
 */
#include "formulas/ui/frm_field_lists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "runtime/controls/choosers.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

// The style sheet fixes both background and text colour, so the text stays readable under a dark
// desktop theme. The parent owns the list and deletes it.
QListWidget* List(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setStyleSheet("QListWidget { background: rgb(255, 251, 240); color: black; }");
    return list;
}

}  // namespace

Frm_FieldLists::Frm_FieldLists(std::function<bool()> menu, QWidget* parent) : QDialog(parent) {
    setObjectName("Frm_FieldLists");
    SetTag(this, 4500, TagAs::Number);
    setWindowTitle("Edit Field Lists");
    setModal(true);
    cmb_ListNames = new QComboBox(this);
    cmb_ListNames->setObjectName("cmb_ListNames");
    cmb_ListNames->setEditable(true);
    // By default Qt adds the typed text as a new entry when Enter is pressed. NoInsert stops that,
    // so a typed name reaches the lists only through the logic.
    cmb_ListNames->setInsertPolicy(QComboBox::NoInsert);
    // Lets eventFilter see the box lose the focus, which is when a typed name is checked.
    cmb_ListNames->installEventFilter(this);
    lbl_CurrentList = new QLabel("-1", this);
    lbl_CurrentList->setObjectName("lbl_CurrentList");
    lst_ListItems = List(this, "lst_ListItems");
    lst_Fields = List(this, "lst_Fields");
    Lst_GlobalFormulas = List(this, "Lst_GlobalFormulas");
    for (int i = 0; i < 3; ++i) {
        Chk_Alias[i] = new QCheckBox("Alias", this);
        Chk_Alias[i]->setObjectName("Chk_Alias");
        SetIndex(Chk_Alias[i], i);
    }
    // The index is both the place in cmd_DoIt and the number given to Command. No entry has index
    // 1, so cmd_DoIt[1] stays null and a loop over the buttons must name its indexes.
    // SP_CustomBase marks a button without a picture.
    const struct {
        int index;
        const char* caption;
        QStyle::StandardPixmap picture;
        const char* tip;
    } commands[] = {{0, "", QStyle::SP_ArrowLeft, "Move field into list"},
                    {3, "", QStyle::SP_ArrowLeft, "Move global formula into list"},
                    {2, "", QStyle::SP_TrashIcon, "Remove field from list"},
                    {7, "", QStyle::SP_ArrowUp, "Move up in list"},
                    {8, "", QStyle::SP_ArrowDown, "Move down in list"},
                    {4, "New", QStyle::SP_CustomBase, nullptr},
                    {5, "Delete", QStyle::SP_CustomBase, nullptr},
                    {6, "Copy", QStyle::SP_CustomBase, nullptr}};
    for (const auto& c : commands) {
        auto* b = new QPushButton(c.caption, this);
        b->setObjectName("cmd_DoIt");
        SetIndex(b, c.index);
        // Qt makes push buttons in a dialog auto-default, so Enter would press whichever of these
        // has the focus; switched off, Enter is left to the default button, "Close".
        b->setAutoDefault(false);
        if (c.picture != QStyle::SP_CustomBase) b->setIcon(style()->standardIcon(c.picture));
        if (c.tip) b->setToolTip(c.tip);
        cmd_DoIt[c.index] = b;
    }
    cmd_docmd[0] = new QPushButton("Close", this);
    cmd_docmd[1] = new QPushButton("Help", this);
    for (int i = 0; i < 2; ++i) {
        cmd_docmd[i]->setObjectName("cmd_docmd");
        SetIndex(cmd_docmd[i], i);
    }
    cmd_docmd[0]->setDefault(true);
    txt_File = new QLineEdit("FITEMS.TXT", this);
    txt_File->setObjectName("txt_File");
    SetIndex(txt_File, 0);
    SetTag(txt_File, "TXT~Lookup files");
    auto* getFile = new QPushButton("...", this);
    getFile->setObjectName("cmd_getfile");
    auto* edit = new QPushButton("Edit", this);
    edit->setObjectName("cmd_edit");

    auto* grid = new QGridLayout;
    // The buddy gives the letter after & its effect: Alt+L on "&Lists" moves the focus to
    // cmb_ListNames.
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(label("&Lists", cmb_ListNames));
    listRow->addWidget(cmb_ListNames, 1);
    listRow->addWidget(lbl_CurrentList);
    grid->addLayout(listRow, 0, 0);
    grid->addWidget(label("&Items", lst_ListItems), 1, 0);
    // The list spans rows 2 to 4, and the column of move buttons beside it spans the same rows, so
    // the buttons stay level with the list.
    grid->addWidget(lst_ListItems, 2, 0, 3, 1);
    grid->addWidget(Chk_Alias[2], 5, 0);
    auto* moves = new QVBoxLayout;
    // Screen order, not index order: the two buttons that add to the list, the one that removes,
    // then up and down.
    for (int i : {0, 3, 2, 7, 8}) moves->addWidget(cmd_DoIt[i]);
    moves->addStretch(1);
    grid->addLayout(moves, 2, 1, 3, 1);
    grid->addWidget(label("All data &fields", lst_Fields), 1, 2);
    grid->addWidget(lst_Fields, 2, 2);
    grid->addWidget(Chk_Alias[0], 3, 2);
    grid->addWidget(label("&Global formulas", Lst_GlobalFormulas), 1, 3);
    grid->addWidget(Lst_GlobalFormulas, 2, 3);
    grid->addWidget(Chk_Alias[1], 3, 3);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(label("Lookup file:", txt_File));
    fileRow->addWidget(txt_File, 1);
    fileRow->addWidget(getFile);
    fileRow->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    for (int i : {4, 5, 6}) buttons->addWidget(cmd_DoIt[i]);
    buttons->addStretch(1);
    buttons->addWidget(cmd_docmd[1]);
    buttons->addWidget(cmd_docmd[0]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(fileRow);
    layout->addLayout(buttons);
    resize(640, 400);

    // The wrappers need the widgets made above, and the logic needs the wrappers. In the class
    // they are declared before logic_, so they are destroyed after it; keep that order.
    lists_ = std::make_unique<QtComboBox>(cmb_ListNames);
    items_ = std::make_unique<QtListBox>(lst_ListItems);
    fields_ = std::make_unique<QtListBox>(lst_Fields);
    formulas_ = std::make_unique<QtListBox>(Lst_GlobalFormulas);
    FieldListsLogic::View view;
    view.showCurrentList = [this](long id) { lbl_CurrentList->setText(QString::number(id)); };
    view.loadFieldListMenu = std::move(menu);
    view.close = [this] { accept(); };
    view.editFile = [](const std::string& file) { ShellEdit(file); };
    view.editListName = [this] {
        cmb_ListNames->setFocus();
        cmb_ListNames->lineEdit()->selectAll();
    };
    logic_ = std::make_unique<FieldListsLogic>(*lists_, *items_, *fields_, *formulas_, std::move(view));

    // The signals activated and textEdited come only from the user's own choice or typing, so the
    // logic can fill or change the box without being called back.
    connect(cmb_ListNames, qOverload<int>(&QComboBox::activated), this, [this] { logic_->ListClicked(); });
    connect(cmb_ListNames->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { logic_->ListTextTyped(text.toStdString()); });
    for (int i : {0, 2, 3, 4, 5, 6, 7, 8})
        connect(cmd_DoIt[i], &QPushButton::clicked, this, [this, i] { logic_->Command(i); });
    connect(lst_Fields, &QListWidget::itemDoubleClicked, this, [this] { logic_->Command(0); });
    // Unlike those two signals, toggled also fires when code changes the box, so setting an alias
    // box from code reaches AliasClicked as well.
    for (int i = 0; i < 3; ++i)
        connect(Chk_Alias[i], &QCheckBox::toggled, this, [this, i](bool on) { logic_->AliasClicked(i, on); });
    connect(cmd_docmd[0], &QPushButton::clicked, this, [this] { logic_->CloseClicked(); });
    connect(cmd_docmd[1], &QPushButton::clicked, this, [] { ShowHelp("FieldLists"); });
    // The name goes in as the present choice and comes back changed; the text box takes it only
    // when the chooser returns true.
    connect(getFile, &QPushButton::clicked, this, [this] {
        std::string name = txt_File->text().toStdString();
        if (BrowseSharedFile(0, name, "Lookup files", "TXT")) txt_File->setText(ToQt(name));
    });
    connect(edit, &QPushButton::clicked, this, [this] { logic_->EditClicked(txt_File->text().toStdString()); });
    LoadCaptions(this);
    // Runs after the callbacks and connections are in place, because loading may use them.
    logic_->Load();
    KeepWindowPlace(this, "FieldLists");
}

// Defined here because the header only forward-declares QtComboBox and QtListBox, and unique_ptr
// needs the full types to delete them.
Frm_FieldLists::~Frm_FieldLists() = default;

// A typed name is taken when the list box loses the focus.
bool Frm_FieldLists::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmb_ListNames && event->type() == QEvent::FocusOut) logic_->CheckListNameChanged();
    // The event is passed on, not swallowed; the combo box needs its own FocusOut to finish losing
    // the focus.
    return QDialog::eventFilter(watched, event);
}

// Returns only after the dialog has closed, since exec runs its own event loop; the window and its
// logic are gone by then.
void ShowFieldLists(QWidget* parent, std::function<bool()> menu) {
    Frm_FieldLists window(std::move(menu), parent);
    window.exec();
}

}  // namespace terva
