/*
 * Builds the widgets that edit one coded option string, in which each position holds a number as a
 * character, and the printer shading frame. The constructor makes one check box per caption table
 * entry, two groups of option buttons and a spin box. SetOptions decodes a string into these
 * widgets, and Options writes their state back over a string the caller passes in, so positions
 * without a widget survive the round trip.
 */
#include "options/ui/graph_options_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "options/ui/graph_option_captions.h"
#include "options/ui/tagged_widgets.h"
#include "runtime/ui/qt_captions.h"

namespace terva {

namespace {

// Positions count from 1 and 'G' (71) means 0, so 'J' at position 10 reads as 3. A position beyond
// the end reads as 0, which lets short or empty strings work.
int CodeAt(const std::string& options, int n) {
    if (n <= 0 || static_cast<std::size_t>(n) > options.size()) return 0;
    return static_cast<unsigned char>(options[static_cast<std::size_t>(n) - 1]) - 71;
}

// Needs n of at least 1. A short string is padded with 'G', so the positions skipped over still
// read as 0.
void SetCodeAt(std::string& options, int n, int value) {
    if (options.size() < static_cast<std::size_t>(n)) options.resize(static_cast<std::size_t>(n), 'G');
    options[static_cast<std::size_t>(n) - 1] = static_cast<char>(value + 71);
}

// The choices take the IDs after the frame's.
QButtonGroup* Choices(QWidget* parent, QVBoxLayout* into, const QString& title, int tag, const char* name,
                      const QStringList& captions) {
    auto* frame = WithTag(new QGroupBox(title, parent), tag);
    frame->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(frame);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = WithTag(new QRadioButton(captions[i], frame), tag + 1 + i);
        b->setObjectName(QString::fromLatin1(name) + QString::number(i));
        // The group ID is the code stored in the string, counted from 0; it is separate from the
        // language ID set above.
        group->addButton(b, i);
        layout->addWidget(b);
    }
    into->addWidget(frame);
    return group;
}

}  // namespace

QGroupBox* PrinterShadingBox(QWidget* parent, std::array<QCheckBox*, 2>& boxes) {
    auto* shading = TaggedFrame("Disable printer shading", graph_option_ids::kShadingFrame,
                                QStringLiteral("Frame_PrinterShading"), parent);
    auto* layout = new QHBoxLayout(shading);
    const char* const captions[2] = {"Upper and lower", "Profiles"};
    for (std::size_t i = 0; i < 2; ++i) {
        boxes[i] =
            WithTag(new QCheckBox(captions[i], shading), graph_option_ids::kShadingFrame + 1 + static_cast<int>(i));
        boxes[i]->setObjectName(QStringLiteral("chk_PrinterShading%1").arg(i));
        layout->addWidget(boxes[i]);
    }
    return shading;
}

GraphOptionsPanel::GraphOptionsPanel(bool withSiteOnly, QWidget* parent) : QWidget(parent) {
    using namespace graph_option_ids;
    auto* time = TaggedFrame("Time graph", kTimeFrame, QStringLiteral("Frame_TimeGraph"), this);
    auto* depth = TaggedFrame("Depth graph", kDepthFrame, QStringLiteral("Frame_DepthGraph"), this);
    auto* timeLayout = new QGridLayout(time);
    auto* depthLayout = new QGridLayout(depth);
    int timeCount = 0;
    int depthCount = 0;
    int tag = kFirstOption;
    for (const auto& [n, caption] : GraphOptionCaptions()) {
        // Counted before the skip below, so an option's language ID depends only on its place in
        // the table. The 22 entries use 2352 to 2373, just short of kRowsFrame; a longer table
        // would run into it.
        const int id = tag++;
        if (n > 40 && !withSiteOnly) continue;
        auto* check = WithTag(new QCheckBox(caption, this), id);
        check->setObjectName(QStringLiteral("chk_Option_%1").arg(n));
        checks_[n] = check;
        if (IsTimeGraphOption(n)) {
            // Two boxes to a row: the third one (count 2) lands in row 1, column 0. Adding it to
            // the layout also moves the box from the panel to the frame.
            timeLayout->addWidget(check, timeCount / 2, timeCount % 2);
            ++timeCount;
        } else {
            depthLayout->addWidget(check, depthCount / 2, depthCount % 2);
            ++depthCount;
        }
    }
    auto* choices = new QVBoxLayout;
    rows_ = Choices(this, choices, "Rows", kRowsFrame, "opt_PlotWhichRows",
                    {"All rows", "Selected rows", "Field list", "None"});
    columns_ = Choices(this, choices, "Profiles", kProfilesFrame, "opt_PlotWhichColumns",
                       {"All profiles", "Selected profiles", "Latest", "None"});
    latest_ = new QSpinBox(this);
    latest_->setObjectName(QStringLiteral("spn_NumLatest"));
    // The top value 50 is stored as character 121, which still fits a signed char.
    latest_->setRange(0, 50);
    // The box sits beside "Latest".
    if (auto* frame = columns_->button(2)->parentWidget()) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(latest_);
        // Index 3 is right after the third button, "Latest", and before "None". The cast relies on
        // Choices giving its frame a QVBoxLayout.
        static_cast<QVBoxLayout*>(frame->layout())->insertLayout(3, row);
    }
    choices->addStretch();

    auto* graphs = new QVBoxLayout;
    graphs->addWidget(time);
    graphs->addWidget(depth);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(graphs, 3);
    layout->addLayout(choices, 1);
}

// Null for a number without a check box, such as 10, or 62 when the panel was made without the
// site options.
QCheckBox* GraphOptionsPanel::Check(int n) const {
    const auto it = checks_.find(n);
    return it == checks_.end() ? nullptr : it->second;
}

void GraphOptionsPanel::SetOptions(const std::string& options) {
    for (auto& [n, check] : checks_) check->setChecked(CodeAt(options, n) != 0);
    // A code without a button, such as 7, leaves the earlier selection in place.
    if (auto* b = rows_->button(CodeAt(options, 10))) b->setChecked(true);
    if (auto* b = columns_->button(CodeAt(options, 28))) b->setChecked(true);
    latest_->setValue(CodeAt(options, 29));
}

std::string GraphOptionsPanel::Options(std::string options) const {
    for (const auto& [n, check] : checks_) {
        // A value other than 0 or 1 stays as long as the box is ticked.
        const int old = CodeAt(options, n);
        // With an old code of 2, a ticked box writes 2 and a cleared one 0; an old 0 becomes 1
        // when ticked.
        SetCodeAt(options, n, check->isChecked() ? (old != 0 ? old : 1) : 0);
    }
    // checkedId is -1 while no button is selected; the string then keeps its code.
    if (rows_->checkedId() >= 0) SetCodeAt(options, 10, rows_->checkedId());
    if (columns_->checkedId() >= 0) SetCodeAt(options, 28, columns_->checkedId());
    SetCodeAt(options, 29, latest_->value());
    return options;
}

}  // namespace terva
