#pragma once
// "Owner details" (the system options' "Owner details..."): the 17 lines of
// the owner details, one box a line. OK writes the lines changed; Cancel
// writes nothing.
#include <QDialog>
#include <vector>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class frm_OwnerDetails : public QDialog {
    Q_OBJECT
public:
    explicit frm_OwnerDetails(QWidget* parent = nullptr);

    // Line n's box, n from 1.
    QLineEdit* Line(int n) const;
    bool Save();

private:
    std::vector<QLineEdit*> lines_;
};

}  // namespace terva
