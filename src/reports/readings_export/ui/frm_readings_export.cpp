/*
 * Builds the modal window for exporting readings to the printer, a preview, a file or the
 * clipboard, and keeps its controls in step with a choices record held by the logic object.
 * ShowChoices copies the record into the controls and Take copies the controls back. Take runs
 * before a command, so that the logic can work from the record and not from widgets. showing_ and
 * the logic's loading flag mute handlers while the window fills its own controls. Text for the
 * clipboard is gathered in a sink defined here.
 */
#include "reports/readings_export/ui/frm_readings_export.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "draw/ui/frm_preview_reports.h"
#include "draw/ui/qt_surfaces.h"
#include "options/system_options.h"
#include "readings/ui/qt_form_names.h"
#include "reports/readings_export/readings_export.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr const char* kPlaceSection = "frm_ReadingsExport";

// Becomes null when the window is deleted, so ShowReadingsExport can tell whether the kept window
// still exists.
QPointer<Frm_ReadingsExport>& Instance() {
    static QPointer<Frm_ReadingsExport> window;
    return window;
}

QLabel* Label(const char* text, const char* name, int tag, QWidget* buddy) {
    auto* label = Named(new QLabel(QString::fromUtf8(text)), name, tag);
    label->setBuddy(buddy);
    return label;
}

// Sets the clipboard once, on closing, so other programs do not see a half-built text. Open and
// Close return true throughout and leave the reason argument untouched.
class ClipboardSink : public ITextSink {
public:
    bool Open(const std::string&, std::string&) override {
        // Emptied at the start: from here the old contents are gone, even if the run writes
        // nothing.
        QApplication::clipboard()->clear();
        text_.clear();
        open_ = true;
        return true;
    }
    void Write(std::string_view text) override { text_ += text; }
    bool Close(std::string&) override {
        open_ = false;
        QApplication::clipboard()->setText(QString::fromUtf8(text_.data(), static_cast<int>(text_.size())));
        text_.clear();
        return true;
    }
    bool IsOpen() const override { return open_; }

private:
    std::string text_;
    bool open_ = false;
};

}  // namespace

std::unique_ptr<ITextSink> ClipboardTextSink() { return std::make_unique<ClipboardSink>(); }

// The tab builders create the boxes that Bind wraps, and Bind hands them to the logic, whose
// margin and width boxes Connect then links. Another order would use pointers not yet set.
// seasons_ has to be initialised before logic_, which is built on it.
Frm_ReadingsExport::Frm_ReadingsExport(QWidget* parent)
    : QDialog(parent),
      seasons_(ProgramReadingsExportSeasons()),
      logic_(std::make_unique<ReadingsExportLogic>(*seasons_)),
      progress_(std::make_unique<CProgress>()) {
    setObjectName("frm_ReadingsExport");
    SetTag(this, "46100");
    setWindowTitle("ReadingsExport");
    setSizeGripEnabled(true);

    SSTab1 = Named(new QTabWidget, "SSTab1", 46101);
    SSTab1->addTab(BuildSitesTab(), "Sites");
    SSTab1->addTab(BuildColumnsTab(), "Columns and rows");
    SSTab1->addTab(BuildPageTab(), "Page");
    SSTab1->addTab(BuildTextTab(), "Text");

    const std::pair<const char*, int> commands[7] = {{"&Close", 46180},       {"&Print", 46181},   {"&Help", 46182},
                                                     {"Print &Setup", 46183}, {"Pre&view", 46184}, {"&File", 46185},
                                                     {"Clip&board", 46186}};
    QHBoxLayout* buttons = CommandRow(this, Pic_Status, "cmd_docmd", commands, {2, 3, 4, 1, 5, 6, 0}, cmd_docmd);
    // Preview is what Enter presses; the small buttons beside the boxes have autoDefault off so
    // that they do not take over that role.
    cmd_docmd[4]->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);

    Bind();
    Connect();
    LoadCaptions(this);
    SSTab1->setCurrentIndex(0);
    Guarded("FReadingsExport:Load", [&] {
        // The lists are filled before ControlsLoad because a stored ID can be selected only when
        // its combo already lists it.
        frm_SystemOptions::LoadDelimiters(*delimiters_);
        LoadSeasonSiteLists(logic_->Choices().whichSeason);
        logic_->ControlsLoad();
        // "Latest" is kept when stored but not offered.
        Opt_WhichColumn->button(1)->setEnabled(false);
    });
    WindowLoadState(this, kPlaceSection, 9600, 7800, 0);
}

// The base destructor runs after logic_ and the other members are destroyed, so the child widgets
// are deleted here, while a focus change can still reach a living logic.
Frm_ReadingsExport::~Frm_ReadingsExport() {
    // The boxes go before the logic their focus events reach.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

QWidget* Frm_ReadingsExport::BuildSitesTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    SeasonSiteCaptions frames;
    frames.seasonFrameTag = 46110;
    frames.siteFrameTag = 46111;
    frames.seasons = {"All", "Selected", "Current"};
    frames.firstSeasonTag = 46120;
    frames.sites = {"&All", "&Select", "&Current", "&Group", "&Farm", "C&rop"};
    frames.firstSiteTag = 46123;
    frames.editTag = 46187;
    frames.clearTag = 46188;
    BuildSeasonSiteFrames(this, frames);
    grid->addWidget(Frame_WhichSeason, 0, 0);
    grid->addWidget(Frame_WhichSite, 0, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* Frm_ReadingsExport::BuildColumnsTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* columnFrame = Named(new QGroupBox("Which Column"), "Frame_WhichColumn", 46112);
    auto* columnBox = new QVBoxLayout(columnFrame);
    // The ids follow the order of the captions from 0, so "Latest" is id 1, the one the
    // constructor disables.
    Opt_WhichColumn = OptionButtons(this, "Opt_WhichColumn", {"All", "Latest", "Selected"}, 46129, columnBox);
    txt_NumLatest = Named(new QLineEdit, "txt_NumLatest");
    txt_NumLatest->setMaximumWidth(60);
    auto* latest = new QHBoxLayout;
    latest->addWidget(Label("Latest:", "lbl_NumLatest", 46160, txt_NumLatest));
    latest->addWidget(txt_NumLatest);
    columnBox->addLayout(latest);
    columnBox->addStretch();
    grid->addWidget(columnFrame, 0, 0);

    auto* optionFrame = Named(new QGroupBox("Print options"), "Frame_PrintOptions", 46113);
    auto* optionBox = new QVBoxLayout(optionFrame);
    // Slot 0 is blank so that the index equals the option's number; loops over these boxes run
    // from 1 to 9.
    const char* const captions[10] = {"",
                                      "Delimited with",
                                      "Quotes around text",
                                      "Quotes around date",
                                      "Formatted numbers",
                                      "Field Names in first line",
                                      "Vertical Lines after Full/Refill",
                                      "Vertical line at each column",
                                      "Site Number",
                                      "Full, Refill , PWP"};
    for (int i = 1; i <= 9; ++i) {
        chk_PrintOption[static_cast<std::size_t>(i)] =
            Element(new QCheckBox(QString::fromUtf8(captions[i])), "chk_PrintOption", i, 46140 + i);
        optionBox->addWidget(chk_PrintOption[static_cast<std::size_t>(i)]);
    }
    grid->addWidget(optionFrame, 0, 1, 2, 1);

    auto* rows = new QVBoxLayout;
    chk_Keydata = Named(new QCheckBox("Keydata items"), "chk_Keydata", 46150);
    Chk_PrintSN = Named(new QCheckBox("SN"), "Chk_PrintSN", 46151);
    Chk_ShowPWP = Named(new QCheckBox("PWP"), "Chk_ShowPWP", 46152);
    Chk_OutputCounts = Named(new QCheckBox("Output counts"), "Chk_OutputCounts", 46154);
    for (QCheckBox* box : {chk_Keydata, Chk_PrintSN, Chk_ShowPWP, Chk_OutputCounts}) rows->addWidget(box);
    rows->addStretch();
    grid->addLayout(rows, 1, 0);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* Frm_ReadingsExport::BuildPageTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* marginFrame = Named(new QGroupBox("Margins"), "Frame_Margins", 46115);
    auto* marginBox = new QGridLayout(marginFrame);
    const char* const margins[6] = {"Left:", "Right:", "Top:", "Bottom:", "Page header:", "Page footer:"};
    for (int i = 0; i < 6; ++i) {
        Txt_margin[static_cast<std::size_t>(i)] = Element(new QLineEdit, "Txt_margin", i);
        Txt_margin[static_cast<std::size_t>(i)]->setMaximumWidth(90);
        const std::string name = "lbl_margin" + std::to_string(i);
        marginBox->addWidget(Label(margins[i], name.c_str(), 46165 + i, Txt_margin[static_cast<std::size_t>(i)]), i, 0);
        marginBox->addWidget(Txt_margin[static_cast<std::size_t>(i)], i, 1);
    }
    // The widths follow the six margins in the same grid: width 0 goes to row 6 and width 1 to row
    // 7, so the font starts at row 8. Their label tags, 46171 and 46172, follow on from the
    // margins' last, 46170.
    const char* const widths[2] = {"Label column:", "Data column:"};
    for (int i = 0; i < 2; ++i) {
        Txt_ColWidth[static_cast<std::size_t>(i)] = Element(new QLineEdit, "Txt_ColWidth", i);
        Txt_ColWidth[static_cast<std::size_t>(i)]->setMaximumWidth(90);
        const std::string name = "lbl_ColWidth" + std::to_string(i);
        marginBox->addWidget(Label(widths[i], name.c_str(), 46171 + i, Txt_ColWidth[static_cast<std::size_t>(i)]),
                             6 + i, 0);
        marginBox->addWidget(Txt_ColWidth[static_cast<std::size_t>(i)], 6 + i, 1);
    }
    txt_Font = Named(new QLineEdit, "txt_Font");
    txt_FontSize = Named(new QLineEdit, "txt_FontSize");
    txt_FontSize->setMaximumWidth(50);
    cmd_GetFont = Named(new QPushButton("..."), "cmd_GetFont", 46191);
    cmd_GetFont->setAutoDefault(false);
    auto* font = new QHBoxLayout;
    font->addWidget(txt_Font, 1);
    font->addWidget(Label("Size:", "lbl_FontSize", 46164, txt_FontSize));
    font->addWidget(txt_FontSize);
    font->addWidget(cmd_GetFont);
    marginBox->addWidget(Label("Font:", "lbl_Font", 46163, txt_Font), 8, 0);
    marginBox->addLayout(font, 8, 1);
    Chk_SitePerPage = Named(new QCheckBox("Site per page"), "Chk_SitePerPage", 46153);
    marginBox->addWidget(Chk_SitePerPage, 9, 0, 1, 2);
    grid->addWidget(marginFrame, 0, 0);

    auto* guideFrame = Named(new QGroupBox("Guides"), "Frame_Guides", 46114);
    auto* guideBox = new QVBoxLayout(guideFrame);
    const char* const guides[6] = {"", "Margins", "Page Header/Footer", "Text boxes", "Grid", "Columns"};
    // Starting at 1 gives tags 46155 to 46159; with i at 0 the tag would be 46154, which the
    // output counts box has.
    for (int i = 1; i <= 5; ++i) {
        Chk_ShowGuides[static_cast<std::size_t>(i)] =
            Element(new QCheckBox(QString::fromUtf8(guides[i])), "Chk_ShowGuides", i, 46154 + i);
        guideBox->addWidget(Chk_ShowGuides[static_cast<std::size_t>(i)]);
    }
    grid->addWidget(guideFrame, 1, 0);
    grid->setRowStretch(2, 1);

    // At 15 twips to a pixel the sample's 1500 twips make 100 pixels and its 2000 make 133.3,
    // taken up to 134.
    Pic_Sample = new draw::QtPictureSurface;
    Pic_Sample->setObjectName("Pic_Sample");
    // 1500 x 2000 twips, as the sample sizes itself for a portrait page; it
    // turns with the printer's orientation.
    Pic_Sample->FixToDrawing(100, 134);
    grid->addWidget(Pic_Sample, 0, 1, 3, 1, Qt::AlignTop | Qt::AlignHCenter);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* Frm_ReadingsExport::BuildTextTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    Cmb_Delimiter = Named(new QComboBox, "Cmb_Delimiter");
    // Editable, so a delimiter outside the list can be typed; Take reads the text, not the chosen
    // item.
    Cmb_Delimiter->setEditable(true);
    grid->addWidget(Label("Delimiter:", "lbl_Delimiter", 46161, Cmb_Delimiter), 0, 0);
    grid->addWidget(Cmb_Delimiter, 0, 1);
    auto* fileFrame = Named(new QGroupBox("Output file"), "Frame_File", 46116);
    auto* fileBox = new QGridLayout(fileFrame);
    txt_File = Named(new QLineEdit, "txt_File");
    // Holds the same extensions and title that MyFileOpen gives to its own file dialog; change
    // both together.
    SetTag(txt_File, "txt;csv~Readings export");
    Cmd_GetFile = Named(new QPushButton("..."), "Cmd_GetFile", 46189);
    Cmd_Edit = Named(new QPushButton("&edit"), "Cmd_Edit", 46190);
    for (QPushButton* b : {Cmd_GetFile, Cmd_Edit}) b->setAutoDefault(false);
    fileBox->addWidget(Label("File:", "lbl_File", 46162, txt_File), 0, 0);
    fileBox->addWidget(txt_File, 0, 1);
    fileBox->addWidget(Cmd_GetFile, 0, 2);
    fileBox->addWidget(Cmd_Edit, 0, 3);
    auto* fileOptions = new QVBoxLayout;
    // Id 0 is one file for the run and id 1 a file per site, the values tested as fileOption_ when
    // files are opened and closed.
    opt_FileOption = OptionButtons(
        this, "opt_FileOption", {"All readings in same file", "Separate file each site in folder"}, 46132, fileOptions);
    fileBox->addLayout(fileOptions, 1, 0, 1, 4);
    Lbl_SeasonDataFolder = Named(new QLabel, "Lbl_SeasonDataFolder");
    Lbl_SeasonDataFolder->setWordWrap(true);
    fileBox->addWidget(Named(new QLabel("Data folder:"), "lbl_DataFolder", 46173), 2, 0);
    fileBox->addWidget(Lbl_SeasonDataFolder, 2, 1, 1, 3);
    fileBox->setColumnStretch(1, 1);
    grid->addWidget(fileFrame, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

void Frm_ReadingsExport::Bind() {
    delimiters_ = std::make_unique<QtComboBox>(Cmb_Delimiter);
    progress_->Initialise(Pic_Status, 0, 100);
    ReadingsExportControls c;
    c.cmbFarms = farms_.get();
    c.cmbGroups = groups_.get();
    c.cmbCrops = crops_.get();
    // boxes_ grows during these loops, but the pointers handed out stay valid: the unique_ptrs may
    // move, the wrappers they own do not.
    for (std::size_t i = 0; i < Txt_margin.size(); ++i) {
        boxes_.push_back(std::make_unique<QtTextControl>(Txt_margin[i]));
        c.txtMargin[i] = boxes_.back().get();
    }
    for (std::size_t i = 0; i < Txt_ColWidth.size(); ++i) {
        boxes_.push_back(std::make_unique<QtTextControl>(Txt_ColWidth[i]));
        c.txtColWidth[i] = boxes_.back().get();
    }
    c.picSample = Pic_Sample;
    c.progress = progress_.get();
    logic_->Bind(c);

    ReadingsExportLogic& logic = *logic_;
    logic.showChoices = [this] { ShowChoices(); };
    logic.setButtons = [this](bool running, const std::string& caption) { SetButtons(running, caption); };
    logic.status = [this](const std::string& text) { progress_->Status(text, 0); };
    logic.showHelp = [] { ShowHelp("readings"); };
    // Uses QDialog::done directly and so passes by this class's own done, which would ask
    // QueryUnload.
    logic.closeWindow = [this] {
        WindowSaveState(this, kPlaceSection);
        QDialog::done(QDialog::Accepted);
    };
    // returnReason_ records what was opened last: 1 an editor, 2 the printer setup, 3 the preview.
    // Activate reloads the lists for 1, but not for 2 or 3 by themselves.
    logic.printerSetup = [this] {
        returnReason_ = 2;
        return CommonDialogWindow().GetPrinterSetup(0);
    };
    // The preview works on this window's logic. It is a local object and exec returns only after
    // it closes, so it is gone before the logic is.
    logic.showPreview = [this, &logic] {
        returnReason_ = 3;
        Frm_PreviewReports preview(this);
        preview.SetParent(&logic);
        preview.exec();
    };
    logic.clipboardSink = [] { return ClipboardTextSink(); };
}

void Frm_ReadingsExport::Connect() {
    ReadingsExportLogic& logic = *logic_;
    for (int i = 0; i < 7; ++i) {
        // The lambda takes i by value, as the button's index in the command table. Take comes
        // first so that DoCommand sees what the user has just typed.
        connect(cmd_docmd[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            Take();
            logic_->DoCommand(i);
        });
    }
    connect(Opt_WhichSeason, &QButtonGroup::idClicked, this, [this](int id) {
        if (showing_ || logic_->Loading()) return;
        logic_->Choices().whichSeason = id;
        // Filling the combos can change their selection; showing_ marks that as the window's own
        // doing, not a user's choice. It can go back to plain false because the test above has
        // already returned if it was set.
        showing_ = true;
        Seasons().LoadFarmsGroupsCropsCombos(id, *farms_, *groups_, *crops_);
        showing_ = false;
    });
    connect(Opt_WhichSite, &QButtonGroup::idClicked, this, [this](int id) {
        if (!showing_) logic_->Choices().whichSite = id;
    });
    connect(Opt_WhichColumn, &QButtonGroup::idClicked, this, [this](int id) {
        if (!showing_) logic_->Choices().whichColumn = id;
    });
    connect(opt_FileOption, &QButtonGroup::idClicked, this, [this](int id) {
        if (!showing_) logic_->Choices().fileOption = id;
    });
    SeasonSiteHandlers handlers = SeasonSiteHandlersOf(*logic_);
    // Marked before the editor opens, so that Activate reloads the lists afterwards, when seasons
    // or sites may have changed.
    handlers.beforeEdit = [this] { returnReason_ = 1; };
    ConnectSeasonSiteFrames(this, std::move(handlers));
    connect(Cmd_GetFile, &QPushButton::clicked, this, [this] {
        QtTextControl file(txt_File);
        Guarded("FReadingsExport:GetFile", [&] { BrowseFileIntoControl(1, file); });
    });
    connect(Cmd_Edit, &QPushButton::clicked, this, [this] {
        Guarded("FReadingsExport:Edit", [&] { ShellEdit(SeasonFullPath(txt_File->text().toStdString())); });
    });
    connect(cmd_GetFont, &QPushButton::clicked, this, [this] {
        QtTextControl name(txt_Font);
        QtTextControl size(txt_FontSize);
        Guarded("FReadingsExport:GetFont", [&] { ChooseFontIntoControl(name, size, 2, 6, 16); });
    });
    // toggled also fires when ShowChoices ticks a box from code. Without the showing_ test, Take
    // would then copy a half-filled window over the very choices being shown. The captured logic
    // is the object owned by logic_, so it outlasts this function.
    auto redraw = [this, &logic](QCheckBox* box) {
        connect(box, &QCheckBox::toggled, this, [this, &logic] {
            if (showing_ || logic.Loading()) return;
            Take();
            logic.PlotSample();
        });
    };
    for (int i = 1; i <= 9; ++i) redraw(chk_PrintOption[static_cast<std::size_t>(i)]);
    redraw(chk_Keydata);
    for (std::size_t i = 0; i < Txt_margin.size(); ++i) {
        new QtFormattedTextBoxLink(Txt_margin[i], logic.Margin(static_cast<int>(i)));
        // textEdited comes from typing and not from setText, so values put in by the program do
        // not count as a change by the user. LostFocus is tied to editingFinished, which also
        // comes with Enter.
        connect(Txt_margin[i], &QLineEdit::textEdited, this, [&logic, i] { logic.MarginChange(static_cast<int>(i)); });
        connect(Txt_margin[i], &QLineEdit::editingFinished, this,
                [&logic, i] { logic.Margin(static_cast<int>(i)).LostFocus(); });
    }
    for (std::size_t i = 0; i < Txt_ColWidth.size(); ++i) {
        new QtFormattedTextBoxLink(Txt_ColWidth[i], logic.ColWidth(static_cast<int>(i)));
        connect(Txt_ColWidth[i], &QLineEdit::textEdited, this,
                [&logic, i] { logic.ColWidthChange(static_cast<int>(i)); });
        connect(Txt_ColWidth[i], &QLineEdit::editingFinished, this,
                [&logic, i] { logic.ColWidth(static_cast<int>(i)).LostFocus(); });
    }
}

// Goes by the current row, not by check marks; -1 stands for no row.
int Frm_ReadingsExport::CheckedSeason() const {
    QListWidgetItem* item = Lst_Seasons->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toInt() : -1;
}

void Frm_ReadingsExport::ShowChoices() {
    const bool was = showing_;
    showing_ = true;
    const ReadingsExportChoices& c = logic_->Choices();
    ChooseOption(Opt_WhichSeason, c.whichSeason);
    ChooseOption(Opt_WhichSite, c.whichSite);
    ChooseOption(Opt_WhichColumn, c.whichColumn);
    ChooseOption(opt_FileOption, c.fileOption);
    Cmb_Delimiter->setEditText(ToQt(c.delimiter));
    txt_NumLatest->setText(ToQt(c.numLatest));
    txt_File->setText(ToQt(c.file));
    txt_Font->setText(ToQt(c.font));
    txt_FontSize->setText(ToQt(c.fontSize));
    for (int i = 1; i <= 9; ++i)
        chk_PrintOption[static_cast<std::size_t>(i)]->setChecked(c.printOption[static_cast<std::size_t>(i)]);
    for (int i = 1; i <= 5; ++i)
        Chk_ShowGuides[static_cast<std::size_t>(i)]->setChecked(c.showGuides[static_cast<std::size_t>(i)] != 0);
    chk_Keydata->setChecked(c.keydata);
    Chk_PrintSN->setChecked(c.printSN);
    Chk_ShowPWP->setChecked(c.showPWP);
    Chk_SitePerPage->setChecked(c.sitePerPage);
    Chk_OutputCounts->setChecked(c.outputCounts);
    showing_ = was;
}

// The reverse of ShowChoices. A new choice has to be added to both, or the record and the controls
// drift apart at the next command or showing.
void Frm_ReadingsExport::Take() {
    ReadingsExportChoices& c = logic_->Choices();
    // checkedId is -1 when no button is checked; the former choice is then kept so that -1 does
    // not get into the record.
    c.whichSeason = Opt_WhichSeason->checkedId() >= 0 ? Opt_WhichSeason->checkedId() : c.whichSeason;
    c.whichSite = Opt_WhichSite->checkedId() >= 0 ? Opt_WhichSite->checkedId() : c.whichSite;
    c.whichColumn = Opt_WhichColumn->checkedId() >= 0 ? Opt_WhichColumn->checkedId() : c.whichColumn;
    c.fileOption = opt_FileOption->checkedId() >= 0 ? opt_FileOption->checkedId() : 0;
    c.delimiter = Cmb_Delimiter->currentText().toStdString();
    c.numLatest = txt_NumLatest->text().toStdString();
    c.file = txt_File->text().toStdString();
    c.font = txt_Font->text().toStdString();
    c.fontSize = txt_FontSize->text().toStdString();
    for (int i = 1; i <= 9; ++i)
        c.printOption[static_cast<std::size_t>(i)] = chk_PrintOption[static_cast<std::size_t>(i)]->isChecked();
    // Guides are numbers in the record: ShowChoices ticks for a nonzero value and Take stores back
    // 1 or 0, so a stored 2 becomes 1.
    for (int i = 1; i <= 5; ++i)
        c.showGuides[static_cast<std::size_t>(i)] = Chk_ShowGuides[static_cast<std::size_t>(i)]->isChecked() ? 1 : 0;
    c.keydata = chk_Keydata->isChecked();
    c.printSN = Chk_PrintSN->isChecked();
    c.showPWP = Chk_ShowPWP->isChecked();
    c.sitePerPage = Chk_SitePerPage->isChecked();
    c.outputCounts = Chk_OutputCounts->isChecked();
    c.seasonID = CheckedSeason();
    QTreeWidgetItem* node = TV_Sites->currentItem();
    // Set to -1 first, so that with no current node, or one whose key the tree does not find, no
    // earlier site is left in the record.
    c.siteID = -1;
    if (node != nullptr) {
        const int index = siteTree_->FindNode(node->data(0, Qt::UserRole).toString().toStdString());
        if (index > 0) c.siteID = Get_Value(*siteTree_);
    }
}

// Button 0 stays enabled during a run, as it is then the way to stop it; its caption comes from
// the logic. The other six are off, so no second command can start from them.
void Frm_ReadingsExport::SetButtons(bool running, const std::string& closeCaption) {
    for (std::size_t i = 1; i < cmd_docmd.size(); ++i) cmd_docmd[i]->setEnabled(!running);
    cmd_docmd[0]->setEnabled(true);
    cmd_docmd[0]->setText(ToQt(closeCaption));
}

void Frm_ReadingsExport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

void Frm_ReadingsExport::Activate() {
    Guarded("FReadingsExport:Activate", [&] {
        // After an editor, or shown again once another season is current or
        // seasons or sites were added: the lists are that season's.
        if (returnReason_ == 1 || SeasonListsMoved()) {
            // Loading is set before the lists change, so handlers that test it ignore the changes
            // this causes. It is cleared below, before Take and PlotSample.
            logic_->SetLoading(true);
            LoadSeasonSiteLists(logic_->Choices().whichSeason);
        }
        Lbl_SeasonDataFolder->setText(ToQt(SeasonFolder()));
        logic_->SetLoading(false);
        // Read after the reload, because the season and site rows that were current may be gone;
        // the sample is then drawn with fresh choices in the record.
        Take();
        logic_->PlotSample();
        Pic_Sample->update();
    });
    activated_ = true;
}

void Frm_ReadingsExport::done(int result) {
    // Closing the frame during a run stops the run and keeps the window.
    Take();
    // Asked after Take, so that the logic has the latest choices when it agrees to close. A false
    // answer keeps the window open and its place unsaved.
    if (!logic_->QueryUnload()) return;
    WindowSaveState(this, kPlaceSection);
    QDialog::done(result);
}

// One window is reused for as long as it exists, so its choices are still set at the next showing.
// exec returns when the window is closed.
void ShowReadingsExport(QWidget* parent) {
    QPointer<Frm_ReadingsExport>& window = Instance();
    if (!window) window = new Frm_ReadingsExport(parent);
    window->exec();
}

}  // namespace terva
