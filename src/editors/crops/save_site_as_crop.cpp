#include "editors/crops/save_site_as_crop.h"

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "editors/crops/frm_crops.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"

namespace terva {

void SaveSiteAsCropLogic::SetItemName(const std::string& name) {
    if (c_.name) c_.name->SetText(name);
}

std::string SaveSiteAsCropLogic::ItemName() const { return c_.name ? c_.name->Text() : std::string(); }

void SaveSiteAsCropLogic::Activate() {
    ok_ = false;
    Guarded("FSaveAs:Activate", [&] {
        if (c_.list) Crops().LoadCropNames(*c_.list, 0);
    });
}

void SaveSiteAsCropLogic::ListClick() {
    if (c_.saveAs) Set_Option(*c_.saveAs, Variant(1));
}

bool SaveSiteAsCropLogic::Save() {
    if (SaveAsWhich() == 1) {
        if (Id() < 0) {
            MyMsgBox("Choose the crop to save the site over", vbExclamation);
            return false;
        }
    } else {
        const std::string typed = ItemName();
        const std::string_view name = TrimView(typed, blanks::kSpaceTab);
        if (name.empty()) {
            MyMsgBox("Type a name for the new crop", vbExclamation);
            return false;
        }
        // The lists show crops by name only: a second crop of a name could not
        // be told from the first.
        for (int i = 0; c_.list && i < c_.list->ListCount(); ++i) {
            if (EqualNoCase(Trim(c_.list->List(i), blanks::kSpaceTab), name)) {
                MyMsgBox("There is a crop called " + c_.list->List(i) + " already: choose it under \"" +
                             OptionCaption(1) + "\" to save the site over it",
                         vbExclamation);
                return false;
            }
        }
    }
    ok_ = true;
    return true;
}

long SaveSiteAsCropLogic::Id() const { return c_.list ? Get_Value(*c_.list) : -1; }

int SaveSiteAsCropLogic::SaveAsWhich() const { return c_.saveAs ? std::max<int>(0, Option_Value(*c_.saveAs)) : 0; }

std::string SaveSiteAsCropLogic::Caption() const { return whichType_ == 0 ? "Save Site as Crop" : "Save as"; }

std::string SaveSiteAsCropLogic::OptionCaption(int index) const {
    if (whichType_ != 0) return index == 0 ? "New" : "Existing";
    return index == 0 ? "New Crop" : "Existing Crop";
}

}  // namespace terva
