#pragma once
// The system options window (Probe > "System &Options..."): edits the
// settings that frm_SystemOptions reads. OK saves what was changed; Cancel
// saves nothing. It is also the progress host of the season-file check that
// a changed database file starts.
#include <QDialog>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "options/progress_host.h"
#include "runtime/settings/setting_key.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class frm_SystemOptionsWindow : public QDialog, public IProgessHost {
    Q_OBJECT
public:
    explicit frm_SystemOptionsWindow(QWidget* parent = nullptr);

    // Shows the stored values again.
    void LoadValues();
    // Saves what differs from the values shown when they were loaded; false
    // when a changed database cannot be opened or made, which keeps its file.
    bool SaveValues();

    void SetProgessMin(std::int16_t value) override;
    void SetProgessMax(std::int32_t value) override;
    void ProgessStatus(std::string_view text, std::int32_t value) override;
    void Status(std::string_view text) override;

    QTabWidget* Tabs() const { return tabs_; }

private:
    // A text box bound to one setting of the local file.
    struct TextSetting {
        QLineEdit* edit;
        std::string section;
        std::string key;
        std::string defaultValue;
        std::string loaded;
    };
    // A check box or a button group bound to one whole-number setting.
    struct NumberSetting {
        QCheckBox* check;
        QButtonGroup* group;
        QComboBox* combo;
        std::string section;
        std::string key;
        int defaultValue;
        int loaded;
    };

    // Each caption comes with its language ID. The setting's own default,
    // unless one known only at run time is given.
    QLineEdit* AddText(QFormLayout* form, const QString& label, int tag, const char* name, const SettingKey& setting,
                       std::optional<std::string> runtimeDefault = std::nullopt);
    QCheckBox* AddCheck(QVBoxLayout* box, const QString& label, int tag, const char* name, const SettingKey& setting);
    // The option buttons take the IDs after the frame's.
    QButtonGroup* AddOptions(QVBoxLayout* box, const QString& title, int tag, const char* name,
                             const std::vector<QString>& captions, const SettingKey& setting);
    // Items by language ID, with the window's own English.
    QComboBox* AddChoice(QFormLayout* form, const QString& label, int tag, const char* name,
                         const std::vector<std::pair<int, const char*>>& items, const SettingKey& setting);
    int NumberValue(const NumberSetting& s) const;
    void SetNumberValue(NumberSetting& s, int value);

    void BuildFolders();
    void BuildFiles();
    void BuildDatabases();
    void BuildTrace();
    void BuildGeneral();

    QTabWidget* tabs_;
    std::vector<TextSetting> texts_;
    std::vector<NumberSetting> numbers_;
    QLineEdit* calibrations_ = nullptr;
    QLineEdit* groups_ = nullptr;
    std::string calibrationsLoaded_;
    std::string groupsLoaded_;
    std::array<QComboBox*, 17> traceLevels_{};
    std::array<int, 17> traceLoaded_{};
    QLabel* status_;
    QProgressBar* progress_;
};

}  // namespace terva
