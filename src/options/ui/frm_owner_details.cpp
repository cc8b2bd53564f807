/*
 * Shows the stored owner lines, one box to a line, and passes all of them to SaveOwnerLines on OK.
 * The boxes are kept in lines_ in line order, so line n is entry n - 1 both when they are filled
 * and when they are saved.
 */
#include "options/ui/frm_owner_details.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <string>

#include "base/kernel/errors.h"
#include "options/owner_details.h"
#include "options/ui/ok_cancel.h"
#include "options/ui/tagged_widgets.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {
// The window's title, then a label a line, then OK and Cancel.
constexpr int kOwnerDetailsID = 2070;
}  // namespace

frm_OwnerDetails::frm_OwnerDetails(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_OwnerDetails"));
    SetTag(this, kOwnerDetailsID, TagAs::Number);
    setWindowTitle(QStringLiteral("Owner details"));
    setModal(true);
    auto* form = new QFormLayout;
    const std::vector<std::string> stored = StoredOwnerLines();
    // Both the stored lines and their meanings are indexed without a check, so each needs
    // NumOwners() entries. Line n's label takes ID 2070 + n; with 17 lines that is 2071 to 2087,
    // and OK and Cancel take 2088 and 2089. Adding a line moves the buttons' IDs along.
    for (int n = 1; n <= NumOwners(); ++n) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txt_Owner"));
        SetIndex(edit, n);
        edit->setText(ToQt(stored[static_cast<std::size_t>(n - 1)]));
        auto* label = TaggedLabel(QString::fromUtf8(OwnerLineMeanings()[static_cast<std::size_t>(n - 1)]),
                                  kOwnerDetailsID + n, QStringLiteral("lbl_Owner"), this);
        label->setBuddy(edit);
        form->addRow(label, edit);
        lines_.push_back(edit);
    }
    auto* buttons = OkCancelButtons(this, kOwnerDetailsID + NumOwners() + 1, kOwnerDetailsID + NumOwners() + 2,
                                    [this] { return Save(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(420, sizeHint().height());
    LoadCaptions(this);
}

// Gives null for a number outside 1 to the count of boxes, so callers must test the result.
QLineEdit* frm_OwnerDetails::Line(int n) const {
    return n >= 1 && n <= static_cast<int>(lines_.size()) ? lines_[static_cast<std::size_t>(n - 1)] : nullptr;
}

bool frm_OwnerDetails::Save() {
    std::vector<std::string> lines;
    // Blank boxes are passed on as empty lines, since leaving one out would shift the lines after
    // it.
    for (const QLineEdit* edit : lines_) lines.push_back(FromQt(edit->text()));
    // A line that cannot be written keeps the window open on what was typed.
    return Guarded("frm_OwnerDetails:Save", false, [&] { return SaveOwnerLines(lines); });
}

}  // namespace terva
