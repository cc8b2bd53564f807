#pragma once
// The global graph options (Graphs > "&Options" > "&Global"): fonts, page,
// lines, scales, positions, date formats, colours and the global option
// string. OK stores them and writes the graph settings.
#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class GraphOptionsPanel;

class frm_GraphGlobalOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int ColourCount = 25;

    explicit frm_GraphGlobalOptions(QWidget* parent = nullptr);

    void LoadValues();
    void SaveValues();

    // Colour n as it will be saved; the colour buttons open a chooser.
    void SetPendingColour(int n, std::int32_t colour);
    GraphOptionsPanel* Panel() const { return panel_; }

private:
    void BuildPage();
    void BuildScales();
    void BuildColours();
    void ShowColour(int n);

    QTabWidget* tabs_;
    std::array<QLineEdit*, 3> fontNames_{};
    std::array<QDoubleSpinBox*, 3> fontSizes_{};
    std::array<QLineEdit*, 4> margins_{};
    std::array<QComboBox*, 4> lineWidths_{};
    QLineEdit* symbolSize_ = nullptr;
    std::array<QCheckBox*, 2> shading_{};
    QCheckBox* timeScaleMode_ = nullptr;
    QCheckBox* depthScaleMode_ = nullptr;
    std::array<QLineEdit*, 8> resets_{};
    // The reset texts as stored, for the ends shown in other units.
    std::array<std::string, 8> storedResets_{};
    QLineEdit* graphDays_ = nullptr;
    std::array<QLineEdit*, 4> positions_{};
    std::array<QLineEdit*, 4> legends_{};
    std::array<QLineEdit*, 7> dateFormats_{};
    std::array<QPushButton*, ColourCount> colourButtons_{};
    std::array<std::int32_t, ColourCount> colours_{};
    std::array<std::int32_t, ColourCount> loadedColours_{};
    GraphOptionsPanel* panel_;
};

}  // namespace terva
