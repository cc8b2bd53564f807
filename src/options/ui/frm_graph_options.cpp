/*
 * Edits the graph options of the current site in a modal dialog. The constructor builds the
 * widgets and then calls LoadValues, which fills them from GOptions(); OK runs SaveValues, which
 * reads them back. The options travel as one string, a character to an option: the panel supplies
 * the string, SaveValues overwrites the two Global/Local characters in it, and the options that
 * differ are then stored one by one. The field list and the printer shading go through setters of
 * their own, and SaveGraphOptions comes last so that it follows all the setters.
 */
#include "options/ui/frm_graph_options.h"
#include "options/ui/ok_cancel.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/kernel/program_context.h"
#include "layouts/field_lists.h"
#include "options/graph_options.h"
#include "options/ui/graph_options_panel.h"
#include "options/ui/tagged_widgets.h"
#include "runtime/controls/list_routines.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

constexpr int kGraphOptionsID = 2400;
// Both frames' buttons read Global and Local: one pair of IDs.
constexpr int kGlobalTag = kGraphOptionsID + 3;

// Button 0 is Global and button 1 is Local; LoadValues and SaveValues rely on these group IDs. The
// count label is handed back through the reference, so that LoadValues can fill it later.
QButtonGroup* LocalOrGlobal(QWidget* parent, QHBoxLayout* into, const QString& title, int tag, const char* name,
                            QLabel*& count) {
    auto* frame = TaggedFrame(title, tag, QStringLiteral("Frame_") + QString::fromLatin1(name), parent);
    auto* layout = new QHBoxLayout(frame);
    auto* group = new QButtonGroup(frame);
    const char* const captions[2] = {"Global", "Local"};
    for (int i = 0; i < 2; ++i) {
        auto* b = WithTag(new QRadioButton(captions[i], frame), kGlobalTag + i);
        b->setObjectName(QString::fromLatin1(name) + QString::number(i));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    count = new QLabel(frame);
    count->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Count"));
    layout->addWidget(count);
    into->addWidget(frame);
    return group;
}

}  // namespace

Frm_GraphOptions::Frm_GraphOptions(QWidget* parent) : QDialog(parent), panel_(new GraphOptionsPanel(true, this)) {
    setObjectName(QStringLiteral("Frm_GraphOptions"));
    SetTag(this, kGraphOptionsID, TagAs::Number);
    setWindowTitle("Graph Options");
    setModal(true);

    auto* switches = new QHBoxLayout;
    timeLocal_ = LocalOrGlobal(this, switches, "Time graph options", kGraphOptionsID + 1, "opt_TimeLocal", timeCount_);
    depthLocal_ =
        LocalOrGlobal(this, switches, "Depth graph options", kGraphOptionsID + 2, "opt_DepthLocal", depthCount_);

    auto* extra = new QFormLayout;
    listID_ = new QComboBox(this);
    listID_->setObjectName(QStringLiteral("cmb_ListID"));
    listID_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    listID_->setMinimumContentsLength(16);
    extra->addRow(TaggedLabel("Field list", kGraphOptionsID + 5, QStringLiteral("lbl_ListID"), this), listID_);
    auto* shading = PrinterShadingBox(this, shading_);

    auto* buttons = OkCancelButtons(this, kGraphOptionsID + 6, kGraphOptionsID + 7, [this] { SaveValues(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(switches);
    layout->addWidget(panel_);
    layout->addLayout(extra);
    layout->addWidget(shading);
    layout->addWidget(buttons);
    LoadCaptions(this);
    LoadValues();
    KeepWindowPlace(this, "GraphOptionsWindow");
}

void Frm_GraphOptions::LoadValues() {
    auto& g = GOptions();
    panel_->SetOptions(g.SiteOptions());
    // A stored value other than 1 selects Global, so one button is checked from the start and
    // checkedId gives 0 or 1 on saving.
    if (auto* b = timeLocal_->button(g.SiteOption(SiteOptUseTimeLocal) == 1 ? 1 : 0)) b->setChecked(true);
    if (auto* b = depthLocal_->button(g.SiteOption(SiteOptUseDepthLocal) == 1 ? 1 : 0)) b->setChecked(true);
    // Without the hook the count label stays blank. Options 12 and 33 are counted from 1; they are
    // the characters at index 11 and 32 in SaveValues.
    const auto count = [&](int option) {
        return ToQt(g.hooks.optionCountText ? g.hooks.optionCountText(option) : std::string());
    };
    timeCount_->setText(count(12));
    depthCount_->setText(count(33));
    QtComboBox lists(listID_);
    // The list has to be filled before its value is set, since the ID is looked up among the
    // items.
    ReadingsLoadFieldList(lists);
    SetValue(lists, Variant(static_cast<std::int32_t>(g.ListID())));
    for (int i = 0; i < 2; ++i) shading_[static_cast<std::size_t>(i)]->setChecked(g.PrinterShading(i) != 0);
}

void Frm_GraphOptions::SaveValues() {
    auto& g = GOptions();
    std::string options = panel_->Options(g.SiteOptions());
    // 'G' is character 71 and stands for 0, so Local is stored as 'H'. The string must hold at
    // least 33 characters for the two assignments.
    options[11] = static_cast<char>('G' + (timeLocal_->checkedId() == 1 ? 1 : 0));
    options[32] = static_cast<char>('G' + (depthLocal_->checkedId() == 1 ? 1 : 0));
    for (int n = 1; n <= static_cast<int>(options.size()); ++n) {
        // Option n sits at index n - 1: a 'J' (74) there gives 3. The cast to unsigned char keeps
        // characters above 127 from becoming negative.
        const int value = static_cast<unsigned char>(options[static_cast<std::size_t>(n) - 1]) - 71;
        if (value != g.SiteOption(n)) g.SetSiteOption(n, value);
    }
    // With no list chosen (or none to choose) the list plotted stays.
    QtComboBox lists(listID_);
    if (const std::int32_t id = Get_Value(lists); id != -1) g.SetListID(id);
    for (int i = 0; i < 2; ++i) g.SetPrinterShading(i, shading_[static_cast<std::size_t>(i)]->isChecked() ? 1 : 0);
    g.SaveGraphOptions();
}

}  // namespace terva
