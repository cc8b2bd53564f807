#pragma once
// The "Display Units" window (Probe > "&Display Units..."): the label,
// decimal places and factor of the nine display units, the readings date
// format, the posting date format and the graph date formats.
#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class IListControl;

class frm_International : public QDialog {
    Q_OBJECT
public:
    static constexpr int UnitCount = 9;
    // The keys of section "UNITS" and their defaults, "label,places,factor".
    static const std::array<const char*, UnitCount>& UnitKeys();
    static const std::array<const char*, UnitCount>& UnitDefaults();

    // Called after the units were saved, to read them again; set by the
    // units module.
    static std::function<void()>& UnitsSaved();
    // Fills a date-format chooser; set by the format module. Unset: the
    // combo offers the current text only.
    static std::function<void(IListControl&)>& LoadDateFormats();

    explicit frm_International(QWidget* parent = nullptr);

    void LoadValues();
    // False when a value was refused: the window stays open.
    bool SaveValues();

private:
    struct UnitRow {
        QLineEdit* label;
        QSpinBox* places;
        QLineEdit* factor;
        std::string loaded;
    };
    QComboBox* DateCombo(const QString& name);
    bool CheckValues();
    static std::string Text(const UnitRow& row);

    std::array<UnitRow, UnitCount> units_{};
    QComboBox* readingsFormat_;
    QComboBox* postGainsFormat_;
    std::array<QComboBox*, 7> graphFormats_{};
    std::string readingsLoaded_;
    std::string postGainsLoaded_;
    std::array<std::string, 7> graphLoaded_{};
};

}  // namespace terva
