#pragma once
// "Save Site as Crop" without its window: a name typed or an existing crop
// picked from the list. The caller sets the mode and the proposed name,
// shows the window and reads the answer once it is hidden.
#include <string>

namespace terva {

class IListControl;
class IOptionGroup;
class ITextControl;

struct SaveSiteAsCropControls {
    IListControl* list = nullptr;    // Lst_Crops
    ITextControl* name = nullptr;    // Txt_CropName
    IOptionGroup* saveAs = nullptr;  // Opt_SaveAs, 0 new, 1 existing
};

class SaveSiteAsCropLogic {
public:
    explicit SaveSiteAsCropLogic(SaveSiteAsCropControls controls) : c_(controls) {}

    void SetWhichType(int type) { whichType_ = type; }
    int WhichType() const { return whichType_; }
    void SetItemName(const std::string& name);
    std::string ItemName() const;

    // Each showing: not saved yet, captions of the mode, the crops listed
    // again with the line chosen before kept.
    void Activate();
    void ListClick();
    // False, after saying why, when the answer would make a crop the lists
    // cannot tell apart (no name, or a listed crop's name) or has no crop to
    // save over; the window then stays open on it.
    bool Save();
    void Cancel() { ok_ = false; }

    bool OK() const { return ok_; }
    long Id() const;
    int SaveAsWhich() const;
    std::string Caption() const;
    std::string OptionCaption(int index) const;

private:
    SaveSiteAsCropControls c_;
    int whichType_ = 0;
    bool ok_ = false;
};

}  // namespace terva
