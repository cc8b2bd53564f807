#pragma once
// The on/off graph options, the row and profile choices and the number of
// latest profiles of one option string, for both graph option dialogs.
#include <QWidget>
#include <array>
#include <map>
#include <string>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

// The language IDs both graph option dialogs share: the panel's and the
// printer shading frame's.
namespace graph_option_ids {
inline constexpr int kShadingFrame = 2321;
inline constexpr int kTimeFrame = 2350;
inline constexpr int kDepthFrame = 2351;
inline constexpr int kFirstOption = 2352;  // one per on/off option, in table order
inline constexpr int kRowsFrame = 2374;    // its four choices follow
inline constexpr int kProfilesFrame = 2379;
}  // namespace graph_option_ids

// The "Disable printer shading" frame with its two boxes.
QGroupBox* PrinterShadingBox(QWidget* parent, std::array<QCheckBox*, 2>& boxes);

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
