/*
 * Checks the answer to the question whether a site is saved as a new crop or over an existing one.
 * Activate refills the list and clears ok_, the user types a name or picks a line, and Save sets
 * ok_ once the answer can be used. The caller then reads OK before the name, ID and choice.
 * Controls may be null, in which case the getters fall back to an empty name, -1 or 0.
 */
#include "editors/crops/save_site_as_crop.h"

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "editors/crops/frm_crops.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

// The words of the answers Save refuses.
constexpr std::int32_t kSaveOverWhichCropText = 54104;
constexpr std::int32_t kSaveAsNameTakenText = 54107;
constexpr std::int32_t kTypeNewCropNameText = 54111;
constexpr std::int32_t kChooseItUnderText = 54112;
constexpr std::int32_t kToSaveTheSiteOverItText = 54113;

}  // namespace

void SaveSiteAsCropLogic::SetItemName(const std::string& name) {
    if (c_.name) c_.name->SetText(name);
}

std::string SaveSiteAsCropLogic::ItemName() const { return c_.name ? c_.name->Text() : std::string(); }

void SaveSiteAsCropLogic::Activate() {
    // Cleared at each showing, so an accepted answer from an earlier one cannot pass for this one.
    ok_ = false;
    Guarded("FSaveAs:Activate", [&] {
        if (c_.list) Crops().LoadCropNames(*c_.list, 0);
    });
}

void SaveSiteAsCropLogic::ListClick() {
    // Picking a line means saving over that crop, so the choice moves to "existing" by itself.
    if (c_.saveAs) Set_Option(*c_.saveAs, Variant(1));
}

bool SaveSiteAsCropLogic::Save() {
    if (SaveAsWhich() == 1) {
        // Id is -1 without a list, and a negative value is refused as no crop chosen.
        if (Id() < 0) {
            MyMsgBox(GetLanguageText(kSaveOverWhichCropText), vbExclamation);
            return false;
        }
    } else {
        const std::string typed = ItemName();
        const std::string_view name = TrimView(typed, blanks::kSpaceTab);
        if (name.empty()) {
            MyMsgBox(GetLanguageText(kTypeNewCropNameText), vbExclamation);
            return false;
        }
        // The lists show crops by name only: a second crop of a name could not
        // be told from the first.
        for (int i = 0; c_.list && i < c_.list->ListCount(); ++i) {
            // Case and outer blanks do not count, so " wheat" is refused when "Wheat" is listed.
            if (EqualNoCase(Trim(c_.list->List(i), blanks::kSpaceTab), name)) {
                MyMsgBox(GetLanguageText(kSaveAsNameTakenText) + " " + c_.list->List(i) + " " +
                             GetLanguageText(kChooseItUnderText) + " \"" + OptionCaption(1) + "\" " +
                             GetLanguageText(kToSaveTheSiteOverItText),
                         vbExclamation);
                return false;
            }
        }
    }
    ok_ = true;
    return true;
}

long SaveSiteAsCropLogic::Id() const { return c_.list ? Get_Value(*c_.list) : -1; }

// A group with no button chosen gives a negative value, which counts as 0, a new crop.
int SaveSiteAsCropLogic::SaveAsWhich() const { return c_.saveAs ? std::max<int>(0, Option_Value(*c_.saveAs)) : 0; }

std::string SaveSiteAsCropLogic::Caption() const { return whichType_ == 0 ? "Save Site as Crop" : "Save as"; }

std::string SaveSiteAsCropLogic::OptionCaption(int index) const {
    if (whichType_ != 0) return index == 0 ? "New" : "Existing";
    return index == 0 ? "New Crop" : "Existing Crop";
}

}  // namespace terva
