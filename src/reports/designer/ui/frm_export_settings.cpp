// The report designer's file, font, colour and picture controls: the lookup
// file of the join on the text file tab, the style sheet, e-mail texts, web
// flags and web graphs' font on the web tab, the printer font, shading and
// guides on the printer tab, and the colours and example pictures tabs.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "draw/printer_keeper.h"
#include "options/graph_options.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/export_parts.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/ui/example_pictures_panel.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "runtime/units/colours.h"

namespace terva {

using namespace export_ui;

namespace {

// Builds the settings widgets, fills them from the logic's definition and controls, and writes the
// user's edits back there. The methods that return a widget create the controls, ConnectSettings
// then wires them and so needs them made, and ShowSettings copies the stored values into them.
// Filling a widget fires the same signals as typing, so many handlers test the logic's SettingUp
// flag and store nothing while it is on. Widgets that share a name are told apart by index: file 1
// is the style sheet and file 2 the lookup file, font 0 is the printer's and font 1 the web
// graphs'.
constexpr Text kTexts[] = {
    {23117, "Lookup file"},
    {23118, "Join lookup file..."},
    {23119, "Output even if no matching data in lookup file"},
    {23120, "First line has field names"},
    {23121, "Header lines:"},
    {23122, "Join ON"},
    {23123, "and"},
    {23124, "Edit"},
    {23125, "CSS file:"},
    {23126, "Header:"},
    {23127, "Footer:"},
    {23128, "Google map key:"},
    {23129, "Format HTML for hand-held device"},
    {23130, "Output using <table>"},
    {23131, "Emails in HTML format"},
    {23132, "Use css file"},
    {23133, "RSS: HTML format"},
    {23134, "Date on filename:"},
    {23135, "Graph reports"},
    {23136, "Gauges"},
    {23137, "Web graphs font:"},
    {23138, "size:"},
    {23139, "Printer font:"},
    {23140, "Disable printer shading"},
    {23141, "Upper and lower"},
    {23142, "Profiles"},
    {23143, "Automatic column widths"},
    {23144, "Show margins"},
    {23145, "Show Sections"},
    {23146, "Show items"},
    {23147, "Show Grid"},
    {23148, "Name"},
    {23149, "Colours"},
    {23150, "Pictures"},
    {23151, "Defaults"},
    {23152, "Revert to default colours"},
    {23153, "Default printer:"},
    {23154, "Printable page (cm):"},
    {23155, "E-mails to growers"},
    {23156, "Choose the file"},
    {23157, "Choose the folder"},
    {23158, "Choose the font"},
    {23159, "Click to copy the colour, ... to change it"},
    {23160, "Local web root folder:"},
    {23161, "Output"},
    {23162, "Output default colours"},
    {23163, "Background:"},
    {23164, "The background of the gauges, profiles, buckets and graphs of the web pages"},
    {23196, "Subject:"},
    {23197, "Email message:"},
    {23198, "SMS message:"},
};

// The tip is a text id, looked up through Caption. The width is measured as four dots plus 16
// pixels, so the button stays narrow yet follows the font in use.
QPushButton* Dots(QWidget* parent, const char* name, int index, int tip) {
    auto* button = Tagged(new QPushButton(QStringLiteral("..."), parent), 0, name, index);
    button->setToolTip(Caption(tip));
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    return button;
}

QLineEdit* Line(QWidget* parent, const char* name, int index = -1) {
    return Tagged(new QLineEdit(parent), 0, name, index);
}

// The one id supplies the caption and is handed to Tagged as well, so the box stays tied to its
// entry in the text table.
QCheckBox* Check(QWidget* parent, int id, const char* name, int index = -1) {
    return Tagged(new QCheckBox(Caption(id), parent), id, name, index);
}

// A file name as a label shows it, with room for a long path.
QLabel* FileLabel(QWidget* parent, int index) {
    auto* label = Tagged(new QLabel(parent), 0, "Lbl_File", index);
    label->setFrameShape(QFrame::StyledPanel);
    // Twenty characters is the floor. The Ignored policy below makes the layout disregard the
    // width of the text itself, so the label takes whatever room is left over.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('x'))));
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A long path breaks at its spaces in a narrow window rather than
    // widening it.
    label->setWordWrap(true);
    return label;
}

// Writes only a text that differs. QLineEdit::setText moves the cursor to the end and drops the
// undo history, which would disturb a user whose typing led to a refresh.
void SetText(QLineEdit* edit, const std::string& text) {
    if (edit->text() != ToQt(text)) edit->setText(ToQt(text));
}

}  // namespace

// The span views a constant table that lives for the whole run, so callers may keep it without
// copying.
std::span<const Text> export_ui::SettingsTexts() { return kTexts; }

// Lays out the file row, the options and two join conditions of the form "field = field". In
// cmb_Join the even numbers are the left sides and take site fields; the odd ones are the right
// sides and take the lookup file's fields. ConnectSettings fills the first kind and
// LoadLookupCombos the second, so the numbering has to stay the same in all three.
QWidget* frm_Export::LookupFrame(QWidget* tab) {
    Frame_Lookup = Tagged(new QGroupBox(Caption(23117), tab), 23117, "Frame_Lookup");
    QWidget* f = Frame_Lookup;
    Lbl_File[2] = FileLabel(f, 2);
    Cmd_GetFile = Dots(f, "Cmd_GetFile", 2, 23156);
    Cmd_Edit[2] = Tagged(new QPushButton(Caption(23124), f), 23124, "Cmd_Edit", 2);
    chk_Alter = Check(f, 23118, "chk_Alter");
    chk_Outer = Check(f, 23119, "chk_Outer");
    chk_FirstLine = Check(f, 23120, "chk_FirstLine");
    Txt_LookupHeaderLines = Line(f, "Txt_LookupHeaderLines");
    // Room for five digits and the frame, measured in the box's own font.
    Txt_LookupHeaderLines->setMaximumWidth(
        Txt_LookupHeaderLines->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    for (int n = 0; n < 4; ++n) {
        cmb_Join[static_cast<std::size_t>(n)] = Tagged(new QComboBox(f), 0, "cmb_Join", n);
        Typeable(cmb_Join[static_cast<std::size_t>(n)]);
        cmb_Join[static_cast<std::size_t>(n)]->setMinimumContentsLength(8);
        // The width comes from the eight characters set above and not from the longest entry, so a
        // long field name in a lookup file can't widen the tab.
        cmb_Join[static_cast<std::size_t>(n)]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    auto* grid = new QGridLayout(f);
    auto* file = new QHBoxLayout;
    file->addWidget(Lbl_File[2], 1);
    file->addWidget(Cmd_GetFile);
    file->addWidget(Cmd_Edit[2]);
    grid->addLayout(file, 0, 0, 1, 5);
    grid->addWidget(chk_Alter, 1, 0, 1, 2);
    grid->addWidget(chk_Outer, 1, 2, 1, 3);
    grid->addWidget(chk_FirstLine, 2, 0, 1, 2);
    auto* headers = new QHBoxLayout;
    headers->addWidget(Label(23121, f));
    headers->addWidget(Txt_LookupHeaderLines);
    headers->addStretch();
    grid->addLayout(headers, 2, 2, 1, 3);
    grid->addWidget(Label(23122, f), 3, 0);
    grid->addWidget(cmb_Join[0], 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("="), f), 3, 2);
    grid->addWidget(cmb_Join[1], 3, 3);
    grid->addWidget(Label(23123, f), 4, 0);
    grid->addWidget(cmb_Join[2], 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("="), f), 4, 2);
    grid->addWidget(cmb_Join[3], 4, 3);
    // The columns of the combo boxes share the spare width equally, which keeps the two join lines
    // aligned under each other.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return f;
}

// Creates the web and e-mail controls first and stacks the rows at the end, so the order on screen
// is set by the addLayout and addWidget calls at the bottom. The tab order follows the order of
// creation instead, unless it is set elsewhere.
QWidget* frm_Export::WebSettingsColumn(QWidget* tab) {
    auto* column = new QWidget(tab);
    Cmd_GetFolder = Dots(column, "Cmd_GetFolder", -1, 23157);
    Lbl_File[1] = FileLabel(column, 1);
    cmd_GetCSSFile = Dots(column, "cmd_GetCSSFile", -1, 23156);
    Cmd_Edit[1] = Tagged(new QPushButton(Caption(23124), column), 23124, "Cmd_Edit", 1);
    auto* css = new QHBoxLayout;
    css->addWidget(Label(23125, column));
    css->addWidget(Lbl_File[1], 1);
    css->addWidget(cmd_GetCSSFile);
    css->addWidget(Cmd_Edit[1]);
    auto* folder = new QHBoxLayout;
    folder->addWidget(Label(23160, column), 1);
    folder->addWidget(Cmd_GetFolder);

    auto* mail = Tagged(new QGroupBox(Caption(23155), column), 23155, "Frame_Email");
    auto* mailForm = new QFormLayout(mail);
    for (int n = 0; n < 2; ++n) {
        Txt_EmailHeader[static_cast<std::size_t>(n)] = Line(mail, "Txt_EmailHeader", n);
        Txt_EmailHeader[static_cast<std::size_t>(n)]->setAutoFillBackground(true);
        // The caption id is counted up with the index: 23126 is the header and 23127 the footer.
        // The two texts must stay next to each other in the table.
        mailForm->addRow(Label(23126 + n, mail), Txt_EmailHeader[static_cast<std::size_t>(n)]);
    }
    // The texts of the growers' messages, "|" or a line break between lines.
    Txt_EmailSubject = Line(mail, "Txt_EmailSubject");
    mailForm->addRow(Label(23196, mail, Txt_EmailSubject), Txt_EmailSubject);
    Txt_EmailMessage = Tagged(new QPlainTextEdit(mail), 0, "Txt_EmailMessage");
    // Without this the Tab key would type a tab character into the message, and the keyboard could
    // not move on to the next control.
    Txt_EmailMessage->setTabChangesFocus(true);
    // Three lines of text in the current font, plus 12 pixels for the frame and margins. The SMS
    // box below does the same with two lines.
    Txt_EmailMessage->setFixedHeight(Txt_EmailMessage->fontMetrics().lineSpacing() * 3 + 12);
    mailForm->addRow(Label(23197, mail, Txt_EmailMessage), Txt_EmailMessage);
    Txt_SMSMessage = Tagged(new QPlainTextEdit(mail), 0, "Txt_SMSMessage");
    Txt_SMSMessage->setTabChangesFocus(true);
    Txt_SMSMessage->setFixedHeight(Txt_SMSMessage->fontMetrics().lineSpacing() * 2 + 12);
    mailForm->addRow(Label(23198, mail, Txt_SMSMessage), Txt_SMSMessage);
    Chk_EmailHTML = Check(mail, 23131, "Chk_EmailHTML");
    Chk_UseCSSFile = Check(mail, 23132, "Chk_UseCSSFile");
    mailForm->addRow(Chk_EmailHTML);
    mailForm->addRow(Chk_UseCSSFile);

    txt_GoogleMapKey = Line(column, "txt_GoogleMapKey");
    Chk_HandHeld = Check(column, 23129, "Chk_HandHeld");
    Chk_CanDoTables = Check(column, 23130, "Chk_CanDoTables");
    Chk_RSSAllowHTML = Check(column, 23133, "Chk_RSSAllowHTML");
    auto* dates = new QHBoxLayout;
    dates->addWidget(Label(23134, column));
    for (int n = 0; n < 2; ++n) {
        // Index 0 gets text 23135 and index 1 gets 23136, and the same index picks the entry of
        // FileDateSuffix that the box shows and stores.
        Chk_FileDateSuffix[static_cast<std::size_t>(n)] = Check(column, 23135 + n, "Chk_FileDateSuffix", n);
        dates->addWidget(Chk_FileDateSuffix[static_cast<std::size_t>(n)]);
    }
    dates->addStretch();
    Txt_FontName[1] = Line(column, "Txt_FontName", 1);
    txt_FontSize[1] = Line(column, "txt_FontSize", 1);
    txt_FontSize[1]->setMaximumWidth(txt_FontSize[1]->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    cmd_GetFont[1] = Dots(column, "cmd_GetFont", 1, 23158);
    auto* font = new QHBoxLayout;
    font->addWidget(Label(23137, column));
    font->addWidget(Txt_FontName[1], 1);
    font->addWidget(Label(23138, column));
    font->addWidget(txt_FontSize[1]);
    font->addWidget(cmd_GetFont[1]);
    auto* map = new QHBoxLayout;
    map->addWidget(Label(23128, column));
    map->addWidget(txt_GoogleMapKey, 1);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(folder);
    layout->addLayout(css);
    layout->addWidget(mail);
    layout->addLayout(map);
    layout->addWidget(Chk_HandHeld);
    layout->addWidget(Chk_CanDoTables);
    layout->addWidget(Chk_RSSAllowHTML);
    layout->addLayout(dates);
    layout->addLayout(font);
    layout->addStretch();
    return column;
}

// Holds the printer's name and page size, the printer font at index 0 of the font arrays, the
// shading switches and the guides. The labels for the name and the sizes start empty; ShowSettings
// fills in the name.
QWidget* frm_Export::PrinterSettingsColumn(QWidget* tab) {
    auto* column = new QWidget(tab);
    lbl_DefaultPrinter = Tagged(new QLabel(column), 0, "lbl_DefaultPrinter");
    for (int n = 0; n < 2; ++n)
        Lbl_PageSize[static_cast<std::size_t>(n)] = Tagged(new QLabel(column), 0, "Lbl_PageSize", n);
    Txt_FontName[0] = Line(column, "Txt_FontName", 0);
    txt_FontSize[0] = Line(column, "txt_FontSize", 0);
    txt_FontSize[0]->setMaximumWidth(txt_FontSize[0]->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    cmd_GetFont[0] = Dots(column, "cmd_GetFont", 0, 23158);
    auto* shading = Tagged(new QGroupBox(Caption(23140), column), 23140, "Frame_Shading");
    auto* shadingLayout = new QVBoxLayout(shading);
    for (int n = 0; n < 2; ++n) {
        // Captions 23141 and 23142 go with indexes 0 and 1, which are also the indexes into
        // PrinterShading.
        Chk_PrinterShading[static_cast<std::size_t>(n)] = Check(shading, 23141 + n, "Chk_PrinterShading", n);
        shadingLayout->addWidget(Chk_PrinterShading[static_cast<std::size_t>(n)]);
    }
    Chk_AutomaticColumnWidths = Check(column, 23143, "Chk_AutomaticColumnWidths");
    auto* guides = new QGridLayout;
    // The guides count from 1, as in the writer's ShowGuides array, so element 0 has no box here.
    // Captions run from 23144 for guide 1 to 23148 for guide 5.
    for (int n = 1; n <= 5; ++n) {
        Chk_ShowGuides[static_cast<std::size_t>(n)] = Check(column, 23143 + n, "Chk_ShowGuides", n);
        // Two boxes to a row: guide 1 goes to row 0, column 0, guide 2 to row 0, column 1, and
        // guide 5 to row 2, column 0.
        guides->addWidget(Chk_ShowGuides[static_cast<std::size_t>(n)], (n - 1) / 2, (n - 1) % 2);
    }
    auto* font = new QHBoxLayout;
    font->addWidget(Txt_FontName[0], 1);
    font->addWidget(txt_FontSize[0]);
    font->addWidget(cmd_GetFont[0]);
    auto* page = new QHBoxLayout;
    page->addWidget(Label(23154, column));
    page->addWidget(Lbl_PageSize[0]);
    page->addWidget(new QLabel(QStringLiteral("x"), column));
    page->addWidget(Lbl_PageSize[1]);
    page->addStretch();
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label(23153, column));
    layout->addWidget(lbl_DefaultPrinter);
    layout->addLayout(page);
    layout->addWidget(Label(23139, column));
    layout->addLayout(font);
    layout->addWidget(shading);
    layout->addWidget(Chk_AutomaticColumnWidths);
    layout->addLayout(guides);
    layout->addStretch();
    return column;
}

// Gives each number in kReportColourBoxes a swatch, a "..." button and a label. The box number
// indexes Pic_Colour and the stored colours, while row only counts the places used, so gaps
// between box numbers leave no gaps on the tab.
QWidget* frm_Export::ColoursTab() {
    // Made without a parent, so the caller has to put the tab into a widget that will own it.
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    int row = 0;
    for (int box : kReportColourBoxes) {
        std::string use = CGraphOptions::ColourUse(box);
        // A colour with no description still gets a label, for example "Colour 7" for box 7.
        if (use.empty()) use = "Colour " + std::to_string(box);
        // Box 0 has no use of its own in the colour table: here it is the
        // web pictures' background.
        if (box == 0) use = Std(Caption(23163));
        auto* swatch = Tagged(new QPushButton(tab), 0, "Pic_Colour", box);
        swatch->setFixedWidth(swatch->fontMetrics().horizontalAdvance(QString(6, QLatin1Char('x'))) + 16);
        swatch->setToolTip(Caption(23159));
        Pic_Colour[static_cast<std::size_t>(box)] = swatch;
        auto* dots = Dots(tab, "cmd_GetColour", box, 23159);
        // Only box 0 takes its label from the text table, so only it carries a text id; the other
        // labels pass 0.
        auto* label = Tagged(new QLabel(ToQt(use), tab), box == 0 ? 23163 : 0, "lbl_Colour", box);
        if (box == 0) label->setToolTip(Caption(23164));
        const int column = (row / 8) * 3;
        grid->addWidget(swatch, row % 8, column);
        grid->addWidget(dots, row % 8, column + 1);
        grid->addWidget(label, row % 8, column + 2);
        // The box number is captured by value, since the loop variable is gone by the time the
        // button is clicked.
        connect(swatch, &QPushButton::clicked, this, [this, box] { logic_->CopyColour(box); });
        connect(dots, &QPushButton::clicked, this, [this, box] {
            Guarded("FExport: GetColour", [&] {
                // The dialog works on a copy, so cancelling leaves the stored colour as it was. A
                // choice goes through ColourChosen, and ShowControls then brings the window up to
                // date.
                std::int32_t colour = logic_->Controls().Colours[static_cast<std::size_t>(box)];
                if (!CommonDialogWindow().ChooseColor(colour)) return;
                logic_->ColourChosen(box, colour);
                ShowControls();
            });
        });
        ++row;
    }
    Cmd_SetDefaults[0] = Tagged(new QPushButton(Caption(23151), tab), 23151, "Cmd_SetDefaults", 0);
    Cmd_SetDefaults[0]->setToolTip(Caption(23152));
    connect(Cmd_SetDefaults[0], &QPushButton::clicked, this, [this] {
        // The window is refreshed only when SetDefaultColours reports true.
        if (logic_->SetDefaultColours()) ShowControls();
    });
    Cmd_SetDefaults[1] = Tagged(new QPushButton(Caption(23161), tab), 23161, "Cmd_SetDefaults", 1);
    Cmd_SetDefaults[1]->setToolTip(Caption(23162));
    connect(Cmd_SetDefaults[1], &QPushButton::clicked, this, [this] { logic_->OutputDefaultColours(); });
    auto* defaults = new QHBoxLayout;
    defaults->addWidget(Cmd_SetDefaults[0]);
    defaults->addWidget(Cmd_SetDefaults[1]);
    defaults->addStretch();
    grid->addLayout(defaults, 8, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    // Columns 2 and 5 hold the labels of the first two blocks. A third block, from the seventeenth
    // colour on, would need column 8 stretched too.
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(9, 1);
    return tab;
}

// The panel is made before the hook that uses it. The hook lets the logic pick which example
// pictures show without knowing the panel, and the panel, having no parent yet, needs the caller
// to adopt it.
QWidget* frm_Export::PicturesTab() {
    Examples = new ExamplePicturesPanel;
    Examples->setObjectName("Examples");
    logic_->showExamples = [this](int which) { Examples->ShowExamples(which); };
    return Examples;
}

void frm_Export::ShowColour(int box) {
    QPushButton* swatch = Pic_Colour[static_cast<std::size_t>(box)];
    // A number without a swatch is passed over, so callers need not check first.
    if (!swatch) return;
    const QColor colour =
        ToQColor(static_cast<std::uint32_t>(logic_->Controls().Colours[static_cast<std::size_t>(box)]));
    // QColor::name() gives the "#rrggbb" form that style sheets accept; pure red becomes
    // "#ff0000".
    swatch->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
    // Replaces the general hint that ColoursTab set with a description of the colour now shown.
    swatch->setToolTip(ToQt(ColourDescription(logic_->Controls().Colours[static_cast<std::size_t>(box)])));
}

// Copies stored values into the widgets and changes none of them itself. It doesn't raise the
// SettingUp flag, yet setChecked and setText fire the handlers wired in ConnectSettings, so the
// flag has to be on already when this runs. Otherwise a refresh would be taken for the user's
// edits, and a new header line count would mark the definition as changed.
void frm_Export::ShowSettings() {
    const ExportLogic& logic = *logic_;
    const ReportDefinition& d = logic_->Definition();
    const ExportControls& c = logic.Controls();
    Lbl_File[1]->setText(ToQt(d.CSSFile));
    Lbl_File[1]->setToolTip(ToQt(d.CSSFile));
    // The label doubles as a record of the file last shown, so the field names are fetched again
    // only when the file name differs.
    if (Lbl_File[2]->text() != ToQt(d.LookupFile)) {
        Lbl_File[2]->setText(ToQt(d.LookupFile));
        Lbl_File[2]->setToolTip(ToQt(d.LookupFile));
        LoadLookupCombos();
    }
    // Only the value 1 ticks this box, while the flags below count any value but 0. A stored 2
    // would leave this one clear and would tick chk_Outer.
    chk_Alter->setChecked(d.JoinLookup == 1);
    chk_Outer->setChecked(d.OuterJoin != 0);
    chk_FirstLine->setChecked(d.FirstLineHasNames != 0);
    SetText(Txt_LookupHeaderLines, d.LookupHeaderLines);
    for (std::size_t n = 0; n < 4; ++n) {
        // Compared first so that a refresh doesn't reset a combo box that already shows the right
        // field.
        if (cmb_Join[n]->currentText() != ToQt(d.JoinField[n])) cmb_Join[n]->setCurrentText(ToQt(d.JoinField[n]));
    }
    SetText(Txt_EmailHeader[0], c.EmailHeader);
    SetText(Txt_EmailHeader[1], c.EmailFooter);
    // The e-mail texts show in the colours the e-mails will have.
    for (QLineEdit* box : Txt_EmailHeader) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, ToQColor(static_cast<std::uint32_t>(c.Colours[15])));
        palette.setColor(QPalette::Text, ToQColor(static_cast<std::uint32_t>(c.Colours[16])));
        box->setPalette(palette);
    }
    SetText(txt_GoogleMapKey, c.GoogleMapKey);
    Chk_HandHeld->setChecked(d.HandHeld != 0);
    Chk_CanDoTables->setChecked(d.CanDoTables != 0);
    Chk_EmailHTML->setChecked(c.EmailHTML != 0);
    Chk_UseCSSFile->setChecked(c.UseCSSFile != 0);
    Chk_RSSAllowHTML->setChecked(c.RSSAllowHTML != 0);
    for (std::size_t n = 0; n < 2; ++n) Chk_FileDateSuffix[n]->setChecked(d.FileDateSuffix[n] != 0);
    SetText(Txt_FontName[0], d.FontName);
    SetText(txt_FontSize[0], d.FontSize);
    SetText(Txt_FontName[1], c.WebFont);
    // Compared as numbers and not as text: with 12 stored, a typed "12.0" stays as the user wrote
    // it.
    if (NumberOrZero(Std(txt_FontSize[1]->text())) != c.WebFontSize)
        SetText(txt_FontSize[1], NumberText(c.WebFontSize));
    for (std::size_t n = 0; n < 2; ++n) Chk_PrinterShading[n]->setChecked(c.PrinterShading[n]);
    Chk_AutomaticColumnWidths->setChecked(d.AutomaticColumnWidths != 0);
    const OutputSettings& o = logic_->Writer().Output();
    // Guides are read from the writer's output settings, not from the definition, and count from 1
    // to 5 like the boxes.
    for (std::size_t n = 1; n <= 5; ++n) Chk_ShowGuides[n]->setChecked(o.ShowGuides[n]);
    Guarded("FExport: DefaultPrinter", [&] { lbl_DefaultPrinter->setText(ToQt(PrinterKeeper().PrinterName())); });
    for (int box : kReportColourBoxes) ShowColour(box);
}

// Refills the right-hand join boxes with the lookup file's field names and keeps the text each one
// showed.
void frm_Export::LoadLookupCombos() {
    // Fetched before the flag is raised, so an exception here leaves both the flag and the lists
    // untouched.
    const std::vector<std::string> names = logic_->LookupFieldNames();
    // The earlier state is kept and put back, not simply switched off. When ShowSettings calls
    // this during a wider refresh, the flag must still be on for the widgets that follow.
    const bool was = logic_->SettingUp();
    logic_->SetSettingUp(true);
    for (std::size_t n : {std::size_t{1}, std::size_t{3}}) {
        // Saved before clear(), which empties the box. Clearing and refilling also send out
        // passing texts as changes, and the raised flag marks these as the program's own.
        const QString text = cmb_Join[n]->currentText();
        cmb_Join[n]->clear();
        for (const std::string& name : names) cmb_Join[n]->addItem(ToQt(name));
        cmb_Join[n]->setCurrentText(text);
    }
    logic_->SetSettingUp(was);
}

// Wires the widgets to the logic. It runs after the controls exist and after cmb_Fields has its
// entries, because the site fields are copied from that list once, here.
void frm_Export::ConnectSettings() {
    // The handlers keep this plain pointer, and some keep references into the object's data, so
    // logic_ has to hold the same object for as long as the connections live.
    ExportLogic* logic = logic_.get();
    // The site fields to join on, as the sites window lists them.
    for (std::size_t n : {std::size_t{0}, std::size_t{2}}) {
        // Done before the join boxes are connected: adding the first item to an empty QComboBox
        // selects it, and that change would otherwise be passed on as a chosen field.
        for (int i = 0; i < cmb_Fields->count(); ++i) cmb_Join[n]->addItem(cmb_Fields->itemText(i));
    }
    connect(chk_Alter, &QCheckBox::toggled, this, [logic](bool on) { logic->JoinClick(on); });
    connect(chk_Outer, &QCheckBox::toggled, this, [logic](bool on) { logic->OuterJoinClick(on); });
    connect(chk_FirstLine, &QCheckBox::toggled, this, [this, logic](bool on) {
        if (logic->SettingUp()) return;
        LoadLookupCombos();
        logic->FirstLineClick(on);
    });
    connect(Txt_LookupHeaderLines, &QLineEdit::textChanged, this, [logic](const QString& text) {
        // Text set by ShowSettings stops here; only the user's typing is stored and marks the
        // definition as changed.
        if (logic->SettingUp()) return;
        logic->Definition().LookupHeaderLines = Std(text);
        logic->SetDirty();
    });
    for (std::size_t n = 0; n < 4; ++n) {
        connect(cmb_Join[n], &QComboBox::currentTextChanged, this,
                [logic, n](const QString& text) { logic->JoinFieldChanged(static_cast<int>(n), Std(text)); });
    }
    connect(Cmd_GetFile, &QPushButton::clicked, this, [this, logic] {
        // Browsing works with a path relative to the shared folder, and the logic is then given
        // the full path. When the dialog returns false nothing changes.
        std::string file = SharedRelativePath(logic->Definition().LookupFile);
        if (!BrowseRelativeFile(BrowseNew, file, "Lookup files", "LKP", SharedFullPath(""))) return;
        logic->LookupFileChosen(SharedFullPath(file));
        // Called outright because ShowSettings reloads the names only for a different file name.
        // Choosing the same file again thus picks up fields that changed inside it.
        LoadLookupCombos();
        ShowControls();
    });
    for (int n = 0; n < 3; ++n) {
        connect(Cmd_Edit[static_cast<std::size_t>(n)], &QPushButton::clicked, this, [this, logic, n] {
            logic->EditFile(n);
            // Only file 2 feeds the combo boxes, so editing the others needs no reload.
            if (n == 2) LoadLookupCombos();
        });
    }
    connect(cmd_GetCSSFile, &QPushButton::clicked, this, [this, logic] {
        std::string file = logic->Definition().CSSFile;
        if (!BrowseFile(BrowseLocate, file, "Cascading Style Sheet", "CSS")) return;
        logic->CSSFileChosen(file);
        ShowControls();
    });
    connect(Cmd_GetFolder, &QPushButton::clicked, this, [this, logic] {
        std::string folder = logic->Definition().LocalDataRoot;
        if (!ChooseFolder(0, folder, "Local web root")) return;
        // The folder goes into the text box and not straight into the definition, so a browsed
        // folder takes the same way as a typed one.
        Txt_LocalDataRoot->setText(ToQt(folder));
    });
    for (std::size_t n = 0; n < 2; ++n) {
        connect(Txt_EmailHeader[n], &QLineEdit::textChanged, this, [logic, n](const QString& text) {
            if (logic->SettingUp()) return;
            (n == 0 ? logic->Controls().EmailHeader : logic->Controls().EmailFooter) = Std(text);
        });
    }
    connect(txt_GoogleMapKey, &QLineEdit::textChanged, this, [logic](const QString& text) {
        if (!logic->SettingUp()) logic->Controls().GoogleMapKey = Std(text);
    });
    // Settings flags: stored with the others, none marks the definition.
    auto flag = [this, logic](QCheckBox* box, int& value) {
        // Capturing value by reference binds to the field itself and not to the parameter, so it
        // still holds after flag has returned. A click stores 1 or 0; another non-zero value
        // loaded earlier stays as it is until then.
        connect(box, &QCheckBox::toggled, this, [logic, &value](bool on) {
            if (!logic->SettingUp()) value = on ? 1 : 0;
        });
    };
    // The flags below bind to fields inside these two objects. Assigning new contents to the
    // objects keeps the bindings good, but moving them to another address would not.
    ReportDefinition& d = logic->Definition();
    ExportControls& c = logic->Controls();
    flag(Chk_HandHeld, d.HandHeld);
    flag(Chk_CanDoTables, d.CanDoTables);
    flag(Chk_EmailHTML, c.EmailHTML);
    flag(Chk_UseCSSFile, c.UseCSSFile);
    flag(Chk_RSSAllowHTML, c.RSSAllowHTML);
    flag(Chk_FileDateSuffix[0], d.FileDateSuffix[0]);
    flag(Chk_FileDateSuffix[1], d.FileDateSuffix[1]);
    flag(Chk_AutomaticColumnWidths, d.AutomaticColumnWidths);
    for (std::size_t n = 0; n < 2; ++n) {
        connect(Chk_PrinterShading[n], &QCheckBox::toggled, this, [logic, n](bool on) {
            if (!logic->SettingUp()) logic->Controls().PrinterShading[n] = on;
        });
    }
    for (std::size_t n = 1; n <= 5; ++n) {
        connect(Chk_ShowGuides[n], &QCheckBox::toggled, this, [logic, n](bool on) {
            // Takes effect in the writer's output settings directly, where ShowSettings reads it
            // back.
            if (!logic->SettingUp()) logic->Writer().Output().ShowGuides[n] = on;
        });
    }
    // The fonts are settings: typing in them marks no definition changed.
    connect(Txt_FontName[0], &QLineEdit::textChanged, this, [logic](const QString& text) {
        if (!logic->SettingUp()) logic->Definition().FontName = Std(text);
    });
    connect(txt_FontSize[0], &QLineEdit::textChanged, this, [logic](const QString& text) {
        // The printer font's size is kept as the text typed, while the web font's size below is
        // turned into a number.
        if (!logic->SettingUp()) logic->Definition().FontSize = Std(text);
    });
    connect(Txt_FontName[1], &QLineEdit::textChanged, this, [logic](const QString& text) {
        if (!logic->SettingUp()) logic->Controls().WebFont = Std(text);
    });
    connect(txt_FontSize[1], &QLineEdit::textChanged, this, [logic](const QString& text) {
        if (!logic->SettingUp()) logic->Controls().WebFontSize = static_cast<float>(NumberOrZero(Std(text)));
    });
    for (std::size_t n = 0; n < 2; ++n) {
        connect(cmd_GetFont[n], &QPushButton::clicked, this, [this, n] {
            Guarded("FExport: GetFont", [&] {
                // The dialog's result is written into the two text boxes, and their textChanged
                // handlers above store it, so no further saving or refresh is needed here.
                QtTextControl name(Txt_FontName[n]), size(txt_FontSize[n]);
                ChooseFontIntoControl(name, size, 0, 6, 16);
            });
        });
    }
}

}  // namespace terva
