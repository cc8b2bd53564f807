/*
 * Keeps the corrected header values that are to replace those of later post files, together with
 * their ticks, in the local settings. LoadAlways puts a kept value in its box, and SaveAlways
 * stores the box again at Post.
 */
#include "intake/posting/check_np.h"

#include "base/kernel/message_box.h"
#include "intake/posting/post_file.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"

namespace terva {
namespace {

constexpr const char* kSection = "PostNP";
// A field kept for every posting: whether, and its text; each + the field's number.
constexpr const char* kAlways = "Always";
constexpr const char* kAlwaysText = "AlwaysText";

bool IsNonZeroSetting(const std::string& text) { return !text.empty() && PostNumber(text) != 0; }

}  // namespace

void CheckNPLogic::LoadAlways(int i) {
    Field& f = field(i);
    const std::string index = std::to_string(i);
    f.always = IsNonZeroSetting(GetLocalSetting(kSection, kAlways + index, Variant("0")).ToText());
    if (f.always) {
        // Read before the text is replaced, since the warning must name the header's own value.
        const std::string before = f.text;
        f.text = GetLocalSetting(kSection, kAlwaysText + index, Variant("9999")).ToText();
        f.warning = "Changed from: " + before;
    }
    // Cleared last, so a value put in by the program does not count as the user's change and raise
    // the question at Post.
    f.changed = false;
}

void CheckNPLogic::SaveAlways(int i, std::string_view labelCaption) {
    Field& f = field(i);
    // An untouched box asks nothing and keeps its tick as loaded.
    if (f.changed) {
        f.always = MyMsgBox(GetLanguageText(22030) + " " + std::string(labelCaption) + " to: " + f.text,
                            vbYesNo + vbQuestion) == vbYes;
    }
    const std::string index = std::to_string(i);
    SaveLocalSetting(kSection, kAlwaysText + index, Variant(f.text));
    SaveLocalSetting(kSection, kAlways + index, Variant(f.always ? "1" : "0"));
}

void CheckNPLogic::Post(std::string_view serialCaption, std::string_view standardCaption) {
    SaveAlways(2, serialCaption);
    SaveAlways(4, standardCaption);
}

std::int32_t CheckNPLogic::Number(int i) const { return PostWholeNumber(field(i).text); }

}  // namespace terva
