#pragma once
// The delete, insert and average column dialogs without their windows: what
// each reads from its controls, checks, stores in the settings and runs.
// The Qt windows (ui/) build the controls and forward the user's actions.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/controls/formatted_text_box.h"
#include "windows/readings/choice_panel.h"
#include "windows/readings/column_work.h"

namespace terva {

class CProgress;
class IListControl;
class IOptionGroup;
class ITextControl;

// A dialog's view of its own state, for its window to show.
struct ColumnFormView {
    // Called after any change of the enabled states or the start caption.
    std::function<void()> refresh;
    // Puts the focus into a box: the dialog's own numbering.
    std::function<void(int box)> focus;
};

// ------------------------------------------------------------------- delete
class Frm_DeleteColumnsLogic {
public:
    struct Controls {
        ChoicePanelControls panel;
        IOptionGroup* whichDate = nullptr;
        IListControl* columnTypes = nullptr;
        ITextControl* currentColumn = nullptr;
        ITextControl* date0 = nullptr;
        ITextControl* date1 = nullptr;
    };
    enum Box { BoxDate0 = 0, BoxDate1 = 1 };

    Frm_DeleteColumnsLogic(CSeasons& seasons, Controls controls, ColumnFormView view);
    ChoicePanel& Panel() { return panel_; }

    void Load(CProgress* progress);
    void Activate();
    void ColumnOptionClick();
    void ColumnTypeClick();
    void DateOptionClick();
    void DateChanged(int box);
    void DateLostFocus(int box);
    void Command();
    // False refuses the close (a run is asked to stop); the choices are
    // saved either way.
    bool QueryClose();

    // What the window shows.
    bool Processing() const { return panel_.Processing(); }
    bool CurrentAvailable() const { return currentFound_; }
    std::string StartCaption() const;
    bool ColumnOptionEnabled(int option) const;
    // Both panel option groups: options 2 ("Current") stay available.
    bool PanelOptionEnabled(int option) const;
    bool FramesEnabled() const { return !Processing(); }

private:
    void ControlsLoad();
    void ControlsSave();
    // The label names the current column as it stands, "-" when none.
    void ShowCurrentColumn();
    // The current site's chosen column, or none: the column choice, label,
    // type and dates follow it.
    void TakeCurrentColumn();
    // After a run: the label, and with "Current" the type and dates, name
    // the column now current.
    void FollowCurrentColumn();
    bool ReadDate(int box, double& value);

    CSeasons& seasons_;
    Controls c_;
    ColumnFormView view_;
    ChoicePanel panel_;
    CFTextBox dates_[2];
    bool currentFound_ = false;
};

// ------------------------------------------------------------------- insert
class Frm_InsertColumnsLogic {
public:
    struct Controls {
        ChoicePanelControls panel;
        IListControl* columnTypes = nullptr;
        ITextControl* startDate = nullptr;
        ITextControl* increment = nullptr;
        ITextControl* number = nullptr;
        // The serial number check box (0 clear, 1 ticked) and the note
        // beside it naming the current site's latest serial.
        std::function<int()> latestSerial;
        std::function<void(int)> setLatestSerial;
        ITextControl* serialNote = nullptr;
    };
    enum Box { BoxStart = 0, BoxIncrement = 1, BoxNumber = 2 };
    // More columns than this in one run are refused.
    static constexpr int kMostColumns = 1000;

    Frm_InsertColumnsLogic(CSeasons& seasons, Controls controls, ColumnFormView view);
    ChoicePanel& Panel() { return panel_; }

    void Load(CProgress* progress, double now);
    void Activate();
    void StartChanged() { start_.SetDirty(true); }
    void StartLostFocus() { start_.LostFocus(); }
    void ColumnTypeClick();
    void Command();
    bool QueryClose() { return panel_.QueryClose(); }

    bool Processing() const { return panel_.Processing(); }
    std::string StartCaption() const;
    bool FramesEnabled() const { return !Processing(); }
    // The chosen type's columns hold a probe's counts.
    bool SerialEnabled() const { return serialEnabled_; }

private:
    void ShowSerial();

    CSeasons& seasons_;
    Controls c_;
    ColumnFormView view_;
    ChoicePanel panel_;
    CFTextBox start_;
    CProgress* progress_ = nullptr;
    bool serialEnabled_ = true;
};

// ------------------------------------------------------------------ average
class frm_AverageLogic {
public:
    struct Controls {
        ChoicePanelControls panel;
        IOptionGroup* whichKeydata = nullptr;
        // 0 clear, 1 ticked.
        std::function<int()> deleteOriginal;
        std::function<void(int)> setDeleteOriginal;
        ITextControl* gap = nullptr;
        ITextControl* status = nullptr;
        IProgressBar* bar = nullptr;
    };
    enum Box { BoxGap = 0 };

    frm_AverageLogic(CSeasons& seasons, Controls controls, ColumnFormView view);
    ChoicePanel& Panel() { return panel_; }

    void Load();
    void Activate();
    void ColumnOptionClick();
    void Command();
    bool QueryClose() { return panel_.QueryClose(); }

    bool Processing() const { return panel_.Processing(); }
    bool CurrentAvailable() const { return currentTube_; }
    std::string StartCaption() const;
    bool FramesEnabled() const { return !Processing(); }

private:
    void ControlsLoad();
    void ControlsSave();
    // Whether the current site's chosen column is a tube column; with
    // choose, "Current" is selected when it is and "All" when not.
    void TakeCurrentTube(bool choose);

    CSeasons& seasons_;
    Controls c_;
    ColumnFormView view_;
    ChoicePanel panel_;
    bool currentTube_ = false;
};

}  // namespace terva
