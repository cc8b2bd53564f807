#pragma once
// The import-check dialog without its widgets: the values it shows are the
// migration window's, copied in when it shows and back at every button.
#include <string>

#include "intake/legacy/import_np.h"

namespace terva::legacy {

class ImportCheckLogic {
public:
    explicit ImportCheckLogic(ImportNPLogic& window) : window_(window) {}

    // The dialog's boxes.
    std::string txt_SiteYear, txt_FarmNUMber, txt_SiteNumber, txt_TableName, Lbl_Npsfile;
    bool chk_Createsite = false;
    bool chk_pause = false;

    // Each time the dialog shows.
    void LoadFromImportWindow();
    void SaveToImportWindow();
    // 0 Ok, 1 Cancel, 2 Skip; true when the dialog is to hide.
    bool cmd_doit_Click(int index);
    // Closed by its frame: the run is asked to stop, as by Cancel, so that
    // nothing is imported that the user did not confirm.
    void Close();

    bool Cancel() const { return cancel_; }
    bool Skip() const { return skip_; }
    CheckAnswer Answer() const { return cancel_ ? CheckAnswer::Cancel : skip_ ? CheckAnswer::Skip : CheckAnswer::Ok; }

private:
    ImportNPLogic& window_;
    bool cancel_ = false;
    bool skip_ = false;
};

}  // namespace terva::legacy
