#pragma once
// The local graph options (Graphs > Options > "&Local"): the working copy of
// the current site's options. OK stores them in the site's record.
#include <QDialog>
#include <array>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class GraphOptionsPanel;

class Frm_GraphOptions : public QDialog {
    Q_OBJECT
public:
    explicit Frm_GraphOptions(QWidget* parent = nullptr);

    void LoadValues();
    void SaveValues();

    GraphOptionsPanel* Panel() const { return panel_; }

private:
    GraphOptionsPanel* panel_;
    QButtonGroup* timeLocal_;
    QButtonGroup* depthLocal_;
    QLabel* timeCount_;
    QLabel* depthCount_;
    // The field lists by name, each with its ID as item data.
    QComboBox* listID_;
    std::array<QCheckBox*, 2> shading_{};
};

}  // namespace terva
