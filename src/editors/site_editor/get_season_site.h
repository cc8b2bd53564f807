#pragma once
// "Get Associated Site" without its window: the chooser of a season, a site
// and what of it is plotted, on one associated-site text. One chooser
// serves the site editor, the crops window and the graph options.
#include <functional>
#include <string>

#include "editors/site_editor/associated_text.h"

namespace terva {

class IListControl;
class IOptionGroup;
class ITextControl;
class ITreeControl;

struct SeasonSiteControls {
    IListControl* seasons = nullptr;
    ITreeControl* sites = nullptr;
    IListControl* fieldList = nullptr;
    IListControl* rowList = nullptr;
    ITextControl* label = nullptr;  // Lbl_SeasonSite: the text being edited
    ITextControl* xOffset[2] = {};
    ITextControl* yOffset[2] = {};
    ITextControl* numLatest = nullptr;
};

struct SeasonSiteView {
    // Shows the window modally until Ok or Cancel hides it.
    std::function<void()> showModal;
    std::function<void()> hide;
    // The choices, ticks and the kind's frames and tabs follow the state.
    std::function<void()> showOptions;
    std::function<void(bool)> enableOk;
};

class GetSeasonSiteLogic {
public:
    GetSeasonSiteLogic(SeasonSiteControls controls, SeasonSiteView view);

    // Fills the season list; once, when the window is made.
    void Load();
    // Edits the box's associated-site text of the kind; true when the user
    // took a choice, which is then in the box. The register comes back to
    // the season and site it was on.
    bool GetSeasonSiteText(ITextControl& box, int which);

    void ConvertFromText();
    void ConvertToText();
    void EnableOK();

    void CheckClick(int position, bool on);
    void RowChoiceClick(int index);
    void ProfileChoiceClick(int index);
    void FieldListChosen();
    void RowClicked();
    void SeasonChosen();
    void NodeClicked();
    void LatestChanged();
    void Ok();
    void Cancel();

    const site_editor::SeasonSiteChoice& Choice() const { return choice_; }
    int Kind() const { return choice_.kind; }
    bool Loading() const { return loading_; }
    bool OkTaken() const { return ok_; }

private:
    // The site chosen in the tree; -1 for none or a farm header.
    long ChosenSite() const;
    void ReadControls();

    SeasonSiteControls c_;
    SeasonSiteView view_;
    site_editor::SeasonSiteChoice choice_;
    bool loading_ = false;
    bool ok_ = false;
};

// The one chooser of the program, made by the window layer.
GetSeasonSiteLogic*& SeasonSiteChooser();

}  // namespace terva
