// The designer's section and item controls of the report designer window:
// built here, bound to the editing half, their events passed on and the
// enabling rules applied to them.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "graphs/reports/graph_reports.h"
#include "layouts/op_codes.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/export_parts.h"
#include "reports/designer/ui/frm_export.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/list_routines.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "runtime/units/code_tables.h"
// Its table has a member named as a Qt keyword.
#undef slots
#include "runtime/units/colours.h"
// Qt's keyword is put back for the headers below. Outside moc the macro expands to nothing, so had
// it stayed defined over the header above, the member's name would have vanished from its
// declaration.
#define slots Q_SLOTS
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

using namespace export_ui;

namespace {

// A press and release on a plain label, as a click on a button.
class LabelClicks : public QObject {
public:
    // The label is the parent, so Qt deletes this object with it and the caller keeps no pointer.
    LabelClicks(QLabel* label, std::function<void()> clicked) : QObject(label), clicked_(std::move(clicked)) {
        label->installEventFilter(this);
    }

protected:
    // Runs the callback on the release of the left button and consumes that event; everything else
    // goes on to the base class. The type is tested before the cast, because only a mouse event
    // may be read as a QMouseEvent.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            clicked_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> clicked_;
};

// The captions of the editing controls by their language IDs; resources/
// ENG.LNG holds the same.
constexpr Text kTexts[] = {
    {23200, "Height:"},
    {23201, "Class:"},
    {23202, "New page before"},
    {23203, "<Div>"},
    {23204, "New page after"},
    {23205, "Print page header"},
    {23206, "Print page footer"},
    {23207, "Type:"},
    {23208, "Source:"},
    {23209, "Fields:"},
    {23210, "Left:"},
    {23211, "Top:"},
    {23212, "Right:"},
    {23213, "Bottom:"},
    {23214, "Width:"},
    {23215, "Font:"},
    {23216, "Align:"},
    {23217, "Format:"},
    {23218, "Title:"},
    {23219, "Colour:"},
    {23220, "Link text:"},
    {23221, "Class:"},
    {23222, "Comment:"},
    {23223, "Active"},
    {23224, "Vertical:"},
    {23225, "Graphic"},
    {23226, "Embedded"},
    {23227, "Separate"},
    {23228, "Web output"},
    {23229, "..."},
    {23230, "..."},
    {23231, "Highlight negative"},
    {23232, "Hide Duplicates"},
    {23233, "Bold"},
    {23234, "Units"},
    {23235, "Break after"},
    {23237, "Border"},
    {23238, "Pr&inter"},
    {23239, "We&b"},
    {23240, "&RSS"},
    {23241, "&WAP"},
    {23242, "&KML"},
    {23243, "&Email"},
    {23244, "&SMS"},
    {23250, "&Del"},
    {23251, "&New"},
    {23252, ""},
    {23253, ""},
    {23254, "Item"},
    {23255, "Print column headers on:"},
};

// A check box of 0 clear, 1 ticked, 2 greyed; greyed only while it shows it,
// so that a user's click never greys a box.
class QtCheckControl : public ICheckControl {
public:
    // The box is borrowed: its Qt parent owns it, and this wrapper must not be used once the box
    // is gone.
    explicit QtCheckControl(QCheckBox* box) : box_(box) {}
    int Value() const override {
        switch (box_->checkState()) {
            case Qt::Checked: return 1;
            case Qt::PartiallyChecked: return 2;
            default: return 0;
        }
    }
    // Any value but 1 and 2 clears the box, so SetValue(-1) reads back as 0. The tri-state switch
    // follows the value each time: SetValue(2) turns it on, and a later SetValue(0) or SetValue(1)
    // turns it off again.
    void SetValue(int value) override {
        box_->setTristate(value == 2);
        box_->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }

private:
    QCheckBox* box_;
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const Text> export_ui::ItemsTexts() { return kTexts; }

// Builds in two passes: the Make methods create the widgets and store them in members, then
// SectionGrid and ItemFrame arrange them. The order matters, since the second pass reads those
// members and would find null pointers if it ran first.
QWidget* frm_Export::ItemsPanel(QWidget* tab) {
    auto* panel = new QWidget(tab);
    MakeSectionControls(panel);
    MakeItemControls(panel);
    QGridLayout* section = SectionGrid(panel);
    QGroupBox* item = ItemFrame(panel);

    auto* commands = new QHBoxLayout;
    // Left to right: delete, new, up, down. The stretch after them keeps the four together at the
    // left.
    for (QPushButton* button : Cmd_EditCommand) commands->addWidget(button);
    commands->addStretch();

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(section);
    layout->addLayout(commands);
    // The stretch of 1 gives the item frame the height left over when the window grows; the
    // section grid and the buttons have none.
    layout->addWidget(item, 1);
    return panel;
}

// The section's own controls, beside the section list.
void frm_Export::MakeSectionControls(QWidget* panel) {
    // The name and index given to Tagged are what ApplyStates looks a control up by, so they must
    // match the names used in the control states. Slot 0 is the section's height; MakeItemControls
    // makes slots 1 to 5 for the item.
    Txt_ItemSize[0] = Tagged(new QLineEdit(panel), 0, "Txt_ItemSize", 0);
    Lbl_ActualHeight = Tagged(new QLabel(panel), 0, "Lbl_ActualHeight");
    Cmb_CSSClasses[0] = Tagged(new QComboBox(panel), 0, "Cmb_CSSClasses", 0);
    Typeable(Cmb_CSSClasses[0]);
    // Room for a section's own class ("columnheaders"): an editable combo
    // left to the layout shrank below it outside the Columns.
    Cmb_CSSClasses[0]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // "columnheaders" is 13 characters, so 14 leaves one to spare. The length counts because of
    // the size policy set just above, which takes the width from it and not from the entries.
    Cmb_CSSClasses[0]->setMinimumContentsLength(14);
    Cmb_ColumnHeadersPosition = Tagged(new QComboBox(panel), 0, "Cmb_ColumnHeadersPosition");
    // Never narrower than its longest place, "Top of each page".
    Cmb_ColumnHeadersPosition->setMinimumContentsLength(16);
    // "Top of each page" is 16 characters, exactly the length set above.
    Cmb_ColumnHeadersPosition->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The caption IDs run along with the index: 1 gives 23202, "New page before", and 5 gives
    // 23206, "Print page footer". Slot 0 is not filled, so loops over this array start at 1.
    for (int n = 1; n <= 5; ++n) {
        Chk_SectionOption[static_cast<std::size_t>(n)] =
            Tagged(new QCheckBox(Caption(23201 + n), panel), 23201 + n, "Chk_SectionOption", n);
    }
}

// Creates the item's widgets as children of the panel. The layouts made in ItemFrame later move
// them into the group box, so the parent given here is only the first one. One item control is not
// made here: the web class list, which ItemWebFrame adds.
void frm_Export::MakeItemControls(QWidget* panel) {
    Lbl_ItemID = Tagged(new QLabel(panel), 0, "Lbl_ItemID");
    Cmb_Opcodes = Tagged(new QComboBox(panel), 0, "Cmb_Opcodes");
    Cmb_GraphReports = Tagged(new QComboBox(panel), 0, "Cmb_GraphReports");
    Cmb_AvailableFields = Tagged(new QComboBox(panel), 0, "Cmb_AvailableFields");
    for (int n = 0; n < 4; ++n) {
        // By index: 0 the link text, 1 the comment, 2 the title, 3 the source. Only the title has
        // several lines, so later code may cast slot 2 to QPlainTextEdit and the others to
        // QLineEdit. Changing the kind of a slot means changing those casts too.
        QWidget* edit = n == 2 ? static_cast<QWidget*>(new QPlainTextEdit(panel)) : new QLineEdit(panel);
        txt_Edit[static_cast<std::size_t>(n)] = Tagged(edit, 0, "txt_Edit", n);
    }
    auto* title = static_cast<QPlainTextEdit*>(txt_Edit[2]);
    // Tab leaves the title for the next control; otherwise it would put a tab character into the
    // text.
    title->setTabChangesFocus(true);
    // Room for three lines and 12 pixels more: with a line spacing of 16 the limit is 60 pixels.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 3 + 12);
    Lbl_Source[0] = Tagged(new QLabel(Caption(23208), panel), 23208, "Lbl_Source", 0);
    Lbl_Source[0]->setBuddy(txt_Edit[3]);
    Lbl_Source[1] = Tagged(new QLabel(Caption(23209), panel), 23209, "Lbl_Source", 1);
    Lbl_Source[1]->setBuddy(Cmb_AvailableFields);
    // 1 to 5 are left, top, right, bottom and width, in the order of the captions 23210 to 23214
    // that ItemFrame puts before them.
    for (int n = 1; n <= 5; ++n) {
        Txt_ItemSize[static_cast<std::size_t>(n)] = Tagged(new QLineEdit(panel), 0, "Txt_ItemSize", n);
        Txt_ItemSize[static_cast<std::size_t>(n)]->setMaximumWidth(90);
    }
    Txt_FontName[2] = Tagged(new QLineEdit(panel), 0, "Txt_FontName", 2);
    txt_FontSize[2] = Tagged(new QLineEdit(panel), 0, "txt_FontSize", 2);
    txt_FontSize[2]->setMaximumWidth(50);
    cmd_GetFont[2] = Tagged(new QPushButton(Caption(23230), panel), 23230, "cmd_GetFont", 2);
    Lbl_Font = Tagged(new QLabel(Caption(23215), panel), 23215, "Lbl_Font");
    Lbl_Font->setBuddy(Txt_FontName[2]);
    cmb_Alignment = Tagged(new QComboBox(panel), 0, "cmb_Alignment");
    Cmb_VerticalAlign = Tagged(new QComboBox(panel), 0, "Cmb_VerticalAlign");
    Cmb_Format = Tagged(new QComboBox(panel), 0, "Cmb_Format");
    Typeable(Cmb_Format);
    // The object name differs from the member's: a control state reaches this label as
    // "Pic_Colour" with index 1.
    Pic_ItemColour = Tagged(new QLabel(panel), 0, "Pic_Colour", 1);
    // The label shows its colour as a background, which a plain label does not paint unless it is
    // told to fill it. It has no text to take a size from, hence the fixed one below.
    Pic_ItemColour->setAutoFillBackground(true);
    Pic_ItemColour->setFrameShape(QFrame::Box);
    Pic_ItemColour->setFixedSize(40, 20);
    Cmd_GetColour = Tagged(new QPushButton(Caption(23229), panel), 23229, "Cmd_GetColour", 1);
    Chk_ItemActive = Tagged(new QCheckBox(Caption(23223), panel), 23223, "Chk_ItemActive");
    for (int n = 1; n <= 14; ++n) {
        // There is no option 6 and no caption 23236, so slot 6 stays null like slot 0. Each loop
        // over Chk_Option has to step round both. The IDs still follow the index: 7 gives 23237,
        // "Border", and 14 gives 23244, "&SMS".
        if (n == 6) continue;
        Chk_Option[static_cast<std::size_t>(n)] =
            Tagged(new QCheckBox(Caption(23230 + n), panel), 23230 + n, "Chk_Option", n);
    }
    Frame_Graphic = Tagged(new QGroupBox(Caption(23225), panel), 23225, "Frame_Graphic");
    auto* graphicLayout = new QHBoxLayout(Frame_Graphic);
    auto* graphicGroup = new QButtonGroup(this);
    for (int n = 0; n < 2; ++n) {
        Opt_GraphicEmbedded[static_cast<std::size_t>(n)] =
            Tagged(new QRadioButton(Caption(23226 + n), Frame_Graphic), 23226 + n, "Opt_GraphicEmbedded", n);
        // The button's ID in the group is its index: 0 embedded, 1 separate.
        graphicGroup->addButton(Opt_GraphicEmbedded[static_cast<std::size_t>(n)], n);
        graphicLayout->addWidget(Opt_GraphicEmbedded[static_cast<std::size_t>(n)]);
    }
    // The window owns the button group as a Qt child, while graphicGroup_ owns only the wrapper
    // round it. BindEditing hands that wrapper on, so it must run after this.
    graphicGroup_ = std::make_unique<QtOptionGroup>(graphicGroup);
    for (int n = 0; n < 4; ++n) {
        // IDs 23250 to 23253; the last two captions are empty, and the moves get arrow icons
        // instead.
        Cmd_EditCommand[static_cast<std::size_t>(n)] =
            Tagged(new QPushButton(Caption(23250 + n), panel), 23250 + n, "Cmd_EditCommand", n);
    }
    Cmd_EditCommand[2]->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    Cmd_EditCommand[3]->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    // The two moves have no caption: Ctrl+Up and Ctrl+Down reach them.
    Cmd_EditCommand[2]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    Cmd_EditCommand[3]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
}

QGridLayout* frm_Export::SectionGrid(QWidget* panel) {
    auto* section = new QGridLayout;
    section->addWidget(Label(23200, panel, Txt_ItemSize[0]), 0, 0);
    section->addWidget(Txt_ItemSize[0], 0, 1);
    section->addWidget(Lbl_ActualHeight, 0, 2);
    section->addWidget(Label(23201, panel, Cmb_CSSClasses[0]), 0, 3);
    section->addWidget(Cmb_CSSClasses[0], 0, 4);
    // Three boxes to a row, starting at row 1: box 3 lands in row 1, column 2, and box 4 in row 2,
    // column 0. Box 5 ends at row 2, column 1, which leaves column 2 of that row free for the
    // column-header label.
    for (int n = 1; n <= 5; ++n)
        section->addWidget(Chk_SectionOption[static_cast<std::size_t>(n)], 1 + (n - 1) / 3, (n - 1) % 3);
    Lbl_ColumnHeaders = Label(23255, panel, Cmb_ColumnHeadersPosition);
    // This label is made without Tagged, so it gets its object name by hand; without one
    // ApplyStates could not find it.
    Lbl_ColumnHeaders->setObjectName("Lbl_ColumnHeaders");
    section->addWidget(Lbl_ColumnHeaders, 2, 2, Qt::AlignRight);
    section->addWidget(Cmb_ColumnHeadersPosition, 2, 3, 1, 2);
    return section;
}

// The chosen item's fields.
QGroupBox* frm_Export::ItemFrame(QWidget* panel) {
    auto* item = Tagged(new QGroupBox(Caption(23254), panel), 23254, "Frame_Item");
    auto* form = new QGridLayout(item);
    // The last widget placed in a row advances the counter with row++, and those before it use
    // plain row. When adding a field to a row, keep the increment on the last one.
    int row = 0;
    auto* head = new QHBoxLayout;
    head->addWidget(Lbl_ItemID);
    head->addWidget(Label(23207, item, Cmb_Opcodes));
    head->addWidget(Cmb_Opcodes, 1);
    head->addWidget(Chk_ItemActive);
    form->addLayout(head, row++, 0, 1, 4);
    auto* source = new QHBoxLayout;
    source->addWidget(txt_Edit[3], 2);
    // The source text and the graph list share one place with equal stretch. A box layout gives
    // hidden widgets no room, so when one of them is hidden the other takes its width.
    source->addWidget(Cmb_GraphReports, 2);
    source->addWidget(Lbl_Source[1]);
    source->addWidget(Cmb_AvailableFields, 1);
    form->addWidget(Lbl_Source[0], row, 0);
    form->addLayout(source, row++, 1, 1, 3);
    form->addWidget(Label(23218, item, txt_Edit[2]), row, 0);
    form->addWidget(txt_Edit[2], row++, 1, 1, 3);
    auto* box = new QHBoxLayout;
    for (int n = 1; n <= 5; ++n) {
        // The caption is 23209 plus the index: 1 gives "Left:", 5 gives "Width:".
        box->addWidget(Label(23209 + n, item, Txt_ItemSize[static_cast<std::size_t>(n)]));
        box->addWidget(Txt_ItemSize[static_cast<std::size_t>(n)]);
    }
    box->addStretch();
    form->addLayout(box, row++, 0, 1, 4);
    auto* font = new QHBoxLayout;
    font->addWidget(Lbl_Font);
    font->addWidget(Txt_FontName[2], 1);
    font->addWidget(txt_FontSize[2]);
    font->addWidget(cmd_GetFont[2]);
    font->addWidget(Label(23219, item, Cmd_GetColour));
    font->addWidget(Pic_ItemColour);
    font->addWidget(Cmd_GetColour);
    form->addLayout(font, row++, 0, 1, 4);
    form->addWidget(Label(23216, item, cmb_Alignment), row, 0);
    form->addWidget(cmb_Alignment, row, 1);
    form->addWidget(Label(23224, item, Cmb_VerticalAlign), row, 2);
    form->addWidget(Cmb_VerticalAlign, row++, 3);
    form->addWidget(Label(23217, item, Cmb_Format), row, 0);
    form->addWidget(Cmb_Format, row, 1);
    form->addWidget(Frame_Graphic, row++, 2, 1, 2);
    auto* options = new QGridLayout;
    int at = 0;
    // The place comes from a counter of its own, not from the option's number, so the missing 6
    // leaves no hole: 1, 2 and 3 fill the first row, 4, 5 and 7 the second. Options 8 to 14 go to
    // the web frame.
    for (int n : {1, 2, 3, 4, 5, 7}) {
        options->addWidget(Chk_Option[static_cast<std::size_t>(n)], at / 3, at % 3);
        ++at;
    }
    form->addLayout(options, row++, 0, 1, 4);
    form->addWidget(ItemWebFrame(item), row++, 0, 1, 4);
    form->addWidget(Label(23222, item, txt_Edit[1]), row, 0);
    form->addWidget(txt_Edit[1], row++, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    return item;
}

// What the item is on web pages: the outputs it goes to, its link and class.
QGroupBox* frm_Export::ItemWebFrame(QGroupBox* item) {
    auto* web = Tagged(new QGroupBox(Caption(23228), item), 23228, "Frame_Web");
    auto* webLayout = new QGridLayout(web);
    int at = 0;
    // Seven outputs in columns 0 to 6. The row below spans the same seven: a label, three columns
    // of link text, a label and two columns of class.
    for (int n = 8; n <= 14; ++n) {
        webLayout->addWidget(Chk_Option[static_cast<std::size_t>(n)], 0, at++);
    }
    webLayout->addWidget(Label(23220, web, txt_Edit[0]), 1, 0);
    webLayout->addWidget(txt_Edit[0], 1, 1, 1, 3);
    // Made here and not in MakeItemControls, so this frame must be built before BindEditing and
    // ConnectEditing use both class lists.
    Cmb_CSSClasses[1] = Tagged(new QComboBox(web), 0, "Cmb_CSSClasses", 1);
    Typeable(Cmb_CSSClasses[1]);
    webLayout->addWidget(Label(23221, web, Cmb_CSSClasses[1]), 1, 4);
    webLayout->addWidget(Cmb_CSSClasses[1], 1, 5, 1, 2);
    return web;
}

void frm_Export::FillItemLists() {
    // Filling a combo can move its current entry and so send change signals; the flag marks that
    // time as setting up. The earlier value is kept and put back, so a caller that had already set
    // the flag finds it still set.
    const bool was = logic_->SettingUp();
    logic_->SetSettingUp(true);
    Guarded("FExport: Load", [&] {
        // The wrappers in this block live only for the filling; the entries stay in the widgets.
        QtComboBox codes(Cmb_Opcodes);
        OpCodes().LoadCombo(codes, static_cast<int>(OpCodeGroup::Reports));
        QtComboBox alignment(cmb_Alignment);
        AlignmentsLoadList(alignment);
        QtComboBox vertical(Cmb_VerticalAlign);
        VerticalAlignLoadCombo(vertical);
        QtComboBox formats(Cmb_Format);
        FormatsLoadCombo(formats);
        QtComboBox graphs(Cmb_GraphReports);
        GReports().LoadNames(graphs, 2);
        QtComboBox fields(Cmb_AvailableFields);
        LoadSitesFieldNames(Seasons().Sites(), fields);
    });
    logic_->SetSettingUp(was);
}

// Wraps the widgets in the interfaces the editing half works with, and hooks up its three
// callbacks. All the tabs' controls must exist by now. It is meant to run once for a window: a
// second call would add a second set of wrappers and chain the file callback twice.
void frm_Export::BindEditing() {
    // The vectors own the wrappers and the editing half gets raw pointers. Those stay valid as a
    // vector grows, since only the unique_ptrs move and not the objects they hold. The members are
    // declared before logic_, so they are destroyed after it.
    auto list = [this](QListWidget* widget) {
        lists_.push_back(std::make_unique<QtListBox>(widget));
        return lists_.back().get();
    };
    auto combo = [this](QComboBox* widget) {
        lists_.push_back(std::make_unique<QtComboBox>(widget));
        return lists_.back().get();
    };
    // Takes any QWidget, because the same interface serves labels, single-line boxes and the
    // title's many-line box.
    auto text = [this](QWidget* widget) {
        texts_.push_back(std::make_unique<QtTextControl>(widget));
        return texts_.back().get();
    };
    auto check = [this](QCheckBox* widget) {
        checks_.push_back(std::make_unique<QtCheckControl>(widget));
        return checks_.back().get();
    };
    DesignerControls c;
    c.Lst_Sections = list(Lst_Sections);
    c.Lst_Items = list(Lst_Items);
    c.Lbl_SectionID = text(Lbl_SectionID);
    c.Chk_SectionActive = check(Chk_SectionActive);
    c.Lbl_ActualHeight = text(Lbl_ActualHeight);
    for (std::size_t n = 1; n <= 5; ++n) c.Chk_SectionOption[n] = check(Chk_SectionOption[n]);
    for (std::size_t n = 0; n < 2; ++n) c.Cmb_CSSClasses[n] = combo(Cmb_CSSClasses[n]);
    for (std::size_t n = 0; n < 6; ++n) c.Txt_ItemSize[n] = text(Txt_ItemSize[n]);
    c.Cmb_ColumnHeadersPosition = combo(Cmb_ColumnHeadersPosition);
    c.Lbl_ItemID = text(Lbl_ItemID);
    c.Cmb_Opcodes = combo(Cmb_Opcodes);
    c.Cmb_GraphReports = combo(Cmb_GraphReports);
    for (std::size_t n = 0; n < 4; ++n) c.txt_Edit[n] = text(txt_Edit[n]);
    c.Txt_FontName[2] = text(Txt_FontName[2]);
    c.txt_FontSize[2] = text(txt_FontSize[2]);
    c.cmb_Alignment = combo(cmb_Alignment);
    c.Cmb_Format = combo(Cmb_Format);
    c.Pic_ItemColour = text(Pic_ItemColour);
    for (std::size_t n = 1; n <= 14; ++n) {
        // Slot 6 has no box to wrap.
        if (n != 6) c.Chk_Option[n] = check(Chk_Option[n]);
    }
    c.Cmb_VerticalAlign = combo(Cmb_VerticalAlign);
    c.Opt_GraphicEmbedded = graphicGroup_.get();
    c.Chk_ItemActive = check(Chk_ItemActive);

    DesignerEditing& editing = logic_->Editing();
    editing.Bind(c);
    // A file made current shows in the report-name list too.
    editing.showDefinitionFile = [this, shown = editing.showDefinitionFile](const std::string& caption) {
        if (shown) shown(caption);
        Guarded("FExport: ShowDefinitionFile", [&] {
            QtComboBox reports(Cmb_ReportName);
            // The list is read again before the name is chosen, so that a definition file that has
            // only just been written is among the entries.
            LoadComboWithFiles(reports, "", "RPT", false, FolderReports);
            Set_TextValue(reports, FileNameWithoutExtension(ReportsRelativePath(logic_->Definition().FileName)));
        });
        setWindowTitle(ToQt(caption));
    };
    editing.applyStates = [this](const std::vector<ControlState>& states) { ApplyStates(states); };
    editing.dirtyChanged = [this] { ShowDirty(); };
}

// Passes the widgets' signals on to the editing half. The lambdas capture a local reference, but
// what they hold is the object it refers to, so they still work after this method returns. With
// the window as context, Qt drops the connections when the window goes.
void frm_Export::ConnectEditing() {
    DesignerEditing& editing = logic_->Editing();
    auto changed = [&editing] { editing.ControlChanged(); };
    for (int n = 1; n <= 5; ++n) {
        connect(Chk_SectionOption[static_cast<std::size_t>(n)], &QCheckBox::toggled, this,
                [&editing] { editing.SectionOptionClick(); });
    }
    // Text and not index: a class may be typed in, and typing a name that is not in the list need
    // not change the index. The format list below is connected the same way for the same reason.
    for (QComboBox* css : Cmb_CSSClasses) connect(css, &QComboBox::currentTextChanged, this, changed);
    connect(Cmb_ColumnHeadersPosition, &QComboBox::currentIndexChanged, this,
            [&editing] { editing.ColumnHeadersPositionClick(); });
    // Starts at 0, so the section's height goes the same way as the item's five sizes; the index
    // tells SizeTyped which box it was.
    for (int n = 0; n <= 5; ++n) {
        connect(Txt_ItemSize[static_cast<std::size_t>(n)], &QLineEdit::textChanged, this,
                [&editing, n] { editing.SizeTyped(n); });
    }
    connect(Cmb_Opcodes, &QComboBox::currentIndexChanged, this, [&editing] { editing.OpcodeChanged(); });
    for (QComboBox* list : {cmb_Alignment, Cmb_VerticalAlign}) {
        connect(list, &QComboBox::currentIndexChanged, this, changed);
    }
    connect(Cmb_Format, &QComboBox::currentTextChanged, this, changed);
    // The title, and the source a title left empty shows, name the item in
    // its list as they are typed.
    connect(Cmb_GraphReports, &QComboBox::currentIndexChanged, this, [&editing] {
        editing.ItemTitleChanged();
        editing.ControlChanged();
    });
    for (std::size_t n = 0; n < 4; ++n) {
        // The flag is worked out once for each box, when it is connected: true for the title and
        // the source, false for the link text and the comment, which do not show in the item list.
        auto typed = [&editing, names = n == 2 || n == 3] {
            if (names) editing.ItemTitleChanged();
            editing.ControlChanged();
        };
        // The two kinds of box have different textChanged signals, one with the text and one with
        // nothing. The handler takes no argument and so fits both. Only slot 2 reaches the other
        // branch.
        if (auto* line = qobject_cast<QLineEdit*>(txt_Edit[n])) {
            connect(line, &QLineEdit::textChanged, this, typed);
        } else {
            connect(static_cast<QPlainTextEdit*>(txt_Edit[n]), &QPlainTextEdit::textChanged, this, typed);
        }
    }
    connect(Txt_FontName[2], &QLineEdit::textChanged, this, changed);
    connect(txt_FontSize[2], &QLineEdit::textChanged, this, changed);
    for (QCheckBox* box : Chk_Option) {
        // Slots 0 and 6 are null.
        if (box) connect(box, &QCheckBox::toggled, this, changed);
    }
    connect(Chk_ItemActive, &QCheckBox::toggled, this, changed);
    for (QRadioButton* button : Opt_GraphicEmbedded) {
        connect(button, &QRadioButton::toggled, this, [&editing](bool on) {
            // A switch between the two buttons sends two signals, one going off and one coming on;
            // acting only on the second makes it one call.
            if (on) editing.OpcodeChanged();
        });
    }
    for (int n = 0; n < 4; ++n) {
        connect(Cmd_EditCommand[static_cast<std::size_t>(n)], &QPushButton::clicked, this,
                [&editing, n] { editing.EditCommand(n); });
    }
    // The tool tip is the store for the colour's description: the colour button's handler below
    // writes it, and a click on the swatch copies it. The filter belongs to the label, so the
    // pointer need not be kept.
    new LabelClicks(Pic_ItemColour, [this] { logic_->CopyColourDescription(FromQt(Pic_ItemColour->toolTip())); });
    connect(Cmd_GetColour, &QPushButton::clicked, this, [this, &editing] {
        Guarded("FExport: Cmd_GetColour_Click", [&] {
            QtTextControl colour(Pic_ItemColour);
            // When no colour is chosen, the tool tip stays as it was and the editing half hears
            // nothing.
            if (!ChooseColourIntoControl(colour)) return;
            colour.SetToolTipText(ColourDescription(colour.BackColor()));
            // Called by hand, since a label has no signal for a changed background.
            editing.ControlChanged();
        });
    });
    connect(cmd_GetFont[2], &QPushButton::clicked, this, [this] {
        Guarded("FExport: cmd_GetFont_Click", [&] {
            QtTextControl name(Txt_FontName[2]);
            QtTextControl size(txt_FontSize[2]);
            // No call to the editing half is needed here: a new name or size written to the boxes
            // sends their textChanged signals, which are connected above.
            ChooseFontIntoControl(name, size, 0, 4, 72);
        });
    });
    connect(Cmb_AvailableFields, &QComboBox::activated, this, [this](int) {
        // The activated signal comes only from a user's choice, not from filling the list; the
        // test also covers a choice made while the window is being set up.
        if (logic_->SettingUp()) return;
        auto* source = static_cast<QLineEdit*>(txt_Edit[3]);
        const QString text = source->text();
        // Without a selection selectionStart() gives -1, so the caret stands in and the length is
        // 0: the field is then inserted and replaces nothing.
        const int start = source->hasSelectedText() ? source->selectionStart() : source->cursorPosition();
        const int length = source->hasSelectedText() ? static_cast<int>(source->selectedText().size()) : 0;
        // The box counts characters, the formula bytes: an accented letter
        // before the caret is two of them, and a cut between them spoils it.
        const auto bytes = [&text](int from, int count) {
            // With "é+x" and the x selected, the box gives start 2 and length 1. The two
            // characters before it are three bytes in UTF-8, so InsertField gets 3 and 1.
            return static_cast<int>(text.mid(from, count).toUtf8().size());
        };
        // With no type chosen the current data is empty and would convert to 0, which could pass
        // for a real code; -1 keeps the two apart.
        const int code = Cmb_Opcodes->currentIndex() < 0 ? -1 : Cmb_Opcodes->currentData().toInt();
        // The whole text is replaced, so the source's textChanged handler runs and updates the
        // item's name in the list and the editing half.
        source->setText(ToQt(ExportLogic::InsertField(code, Std(text), bytes(0, start), bytes(start, length),
                                                      Std(Cmb_AvailableFields->currentText()))));
        source->deselect();
        // Back to the start, so that a formula longer than the box shows its beginning.
        source->setCursorPosition(0);
        source->setFocus();
        logic_->Editing().EnableControls();
    });
}

// Applies the enabling rules' results by name. Each part of a state is optional, and one left
// empty leaves that property as it is. A name or index that matches nothing is passed over without
// a message.
void frm_Export::ApplyStates(const std::vector<ControlState>& states) {
    for (const ControlState& state : states) {
        const QString name = QString::fromLatin1(state.name.c_str());
        // Controls of one array share a name, so the search returns them all and the "Index"
        // property picks one: "Cmd_EditCommand" with 2 reaches only the up button. A control
        // without the property counts as -1.
        for (QObject* object : findChildren<QObject*>(name)) {
            const QVariant index = object->property("Index");
            if ((index.isValid() ? index.toInt() : -1) != state.index) continue;
            // Menu entries are QActions and not widgets, so they are handled first and apart. A
            // tool tip in the state is not applied to them.
            if (auto* action = qobject_cast<QAction*>(object)) {
                if (state.enabled) action->setEnabled(*state.enabled);
                if (state.visible) action->setVisible(*state.visible);
                if (state.caption) action->setText(ToQt(*state.caption));
                continue;
            }
            auto* widget = qobject_cast<QWidget*>(object);
            if (!widget) continue;
            if (state.enabled) widget->setEnabled(*state.enabled);
            if (state.visible) widget->setVisible(*state.visible);
            if (state.toolTip) widget->setToolTip(ToQt(*state.toolTip));
            if (state.caption) {
                // Captions go to buttons, check boxes and option buttons among them, and to
                // labels. On other widgets, such as a group box, a caption has no effect.
                if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(ToQt(*state.caption));
                if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(ToQt(*state.caption));
            }
        }
    }
}

// Needs the menu and the label to exist, as it uses both without a test.
void frm_Export::ShowDirty() {
    const bool dirty = logic_->IsDirty();
    mnu_File[2]->setEnabled(dirty);
    QPalette palette = Lbl_Dirty->palette();
    // White marks unsaved changes; otherwise the label takes the window's own background and
    // blends in. The this-> is needed because the local palette hides the method of that name.
    palette.setColor(QPalette::Window, dirty ? Qt::white : this->palette().color(QPalette::Window));
    Lbl_Dirty->setPalette(palette);
}

}  // namespace terva
