#pragma once
// The on/off graph options, the row and profile choices and the number of
// latest profiles of one option string, for both graph option dialogs.
#include <QWidget>
#include <map>
#include <string>

class QButtonGroup;
class QCheckBox;
class QSpinBox;

namespace terva {

class GraphOptionsPanel : public QWidget {
    Q_OBJECT
public:
    // withSiteOnly adds the options kept in the site string only (beyond 40).
    GraphOptionsPanel(bool withSiteOnly, QWidget* parent = nullptr);

    // Shows the options of a coded string ("G" = 0).
    void SetOptions(const std::string& options);
    // The shown values written into a copy of the string.
    std::string Options(std::string options) const;

    QCheckBox* Check(int n) const;
    QButtonGroup* Rows() const { return rows_; }
    QButtonGroup* Columns() const { return columns_; }
    QSpinBox* Latest() const { return latest_; }

private:
    std::map<int, QCheckBox*> checks_;
    QButtonGroup* rows_;
    QButtonGroup* columns_;
    QSpinBox* latest_;
};

}  // namespace terva
