/*
 * Turns a button of the check dialog into an answer: the boxes go back into the shared control
 * values, then two flags record cancel or skip. Ok lets the dialog hide only when the window's own
 * CheckExisting accepts the names.
 */
#include "intake/legacy/import_check.h"

namespace terva::legacy {

void ImportCheckLogic::LoadFromImportWindow() {
    const ImportNPControls& c = window_.c;
    chk_pause = c.chk_pause;
    txt_SiteYear = c.txt_SeasonNumber;
    txt_FarmNUMber = c.Lbl_FarmNumber;
    txt_SiteNumber = c.lbl_SiteNumber;
    Lbl_Npsfile = c.txt_npsFile;
    txt_TableName = c.txt_TableName;
    chk_Createsite = c.Chk_CreateSite;
}

void ImportCheckLogic::SaveToImportWindow() {
    ImportNPControls& c = window_.c;
    c.chk_pause = chk_pause;
    c.txt_SeasonNumber = txt_SiteYear;
    c.Lbl_FarmNumber = txt_FarmNUMber;
    c.lbl_SiteNumber = txt_SiteNumber;
    c.txt_TableName = txt_TableName;
    c.Chk_CreateSite = chk_Createsite;
}

bool ImportCheckLogic::cmd_doit_Click(int index) {
    cancel_ = false;
    skip_ = false;
    // Saved before the switch because CheckExisting judges the window's values, not this dialog's
    // boxes.
    SaveToImportWindow();
    switch (index) {
        case 0: return window_.CheckExisting(txt_TableName);
        case 1: cancel_ = true; return true;
        case 2: skip_ = true; return true;
        default: return false;
    }
}

void ImportCheckLogic::Close() {
    cancel_ = true;
    skip_ = false;
}

}  // namespace terva::legacy
