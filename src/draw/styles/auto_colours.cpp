/*
 * Keeps one program-wide table of automatic colours and moves it between the local settings, the
 * built-in defaults and the window's labels. Load fills the table from the settings and shows it;
 * picks then change only the labels until Ok reads them back into the table and saves it. The
 * window's handlers run inside Guarded, while the free functions let their errors pass to the
 * caller.
 */
#include "draw/styles/auto_colours.h"

#include <memory>
#include <optional>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/units/colours.h"

namespace terva {

namespace {

constexpr std::string_view kSection = "AutoColours";
// The question of "Defaults".
constexpr std::int32_t kDefaultsQuestion = 44050;

std::string Key(int i) { return "Colour" + std::to_string(i); }

ITextControl& LabelOf(const AutoColoursLogic::Labels& labels, int i) {
    // The range is tested before the cast, so a negative index cannot turn into a huge one. An
    // empty label slot raises the same error as a bad index.
    if (i < 1 || i > kAutoColourCount || !labels[static_cast<std::size_t>(i)]) Raise(vberr::Subscript);
    return *labels[static_cast<std::size_t>(i)];
}

}  // namespace

AutoColourTable& AutoColour() {
    return Program().Object<AutoColourTable>([] {
        auto table = std::make_unique<AutoColourTable>();
        // Slots 0 and 14 to 16 stay 0; the loop fills just the colours that have a default.
        table->fill(0);
        for (int i = 1; i <= kAutoColourCount; ++i) (*table)[static_cast<std::size_t>(i)] = DefaultAutoColour(i);
        return table;
    });
}

std::int32_t DefaultAutoColour(int i) {
    static constexpr std::int32_t kDefaults[kAutoColourCount] = {
        RGB(0, 0, 255),   RGB(0, 255, 0),   RGB(0, 255, 255), RGB(255, 0, 0), RGB(255, 0, 255),
        RGB(255, 255, 0), RGB(0, 0, 0),     RGB(0, 0, 128),   RGB(0, 128, 0), RGB(0, 128, 128),
        RGB(128, 0, 0),   RGB(128, 0, 128), RGB(128, 128, 0),
    };
    if (i < 1 || i > kAutoColourCount) Raise(vberr::Subscript);
    // The array counts from 0 and the colours from 1, so colour 1 is the entry RGB(0, 0, 255).
    return kDefaults[i - 1];
}

std::int32_t GetAutoColourSetting(std::string_view key, std::int32_t defaultColour) {
    // The default travels as text too, so a missing key goes through the same parsing as a stored
    // one.
    const std::string text = GetLocalSetting(kSection, key, Variant(std::to_string(defaultColour))).ToText();
    const std::optional<double> number = ParseLocaleNumber(text);
    if (!number) Raise(vberr::TypeMismatch);
    return CLng(*number);
}

void SaveAutoColourSetting(std::string_view key, std::int32_t colour) {
    SaveLocalSetting(kSection, key, Variant(std::to_string(colour)));
}

void LoadAutoColours() {
    AutoColourTable& table = AutoColour();
    for (int i = 1; i <= kAutoColourCount; ++i) {
        table[static_cast<std::size_t>(i)] = GetAutoColourSetting(Key(i), DefaultAutoColour(i));
    }
}

void SaveAutoColours() {
    // Declared before the loop so that it lives until the last key has been handed over.
    SettingsWriteBatch batch;
    const AutoColourTable& table = AutoColour();
    for (int i = 1; i <= kAutoColourCount; ++i) SaveAutoColourSetting(Key(i), table[static_cast<std::size_t>(i)]);
}

void SetDefaultAutoColours() {
    AutoColourTable& table = AutoColour();
    for (int i = 1; i <= kAutoColourCount; ++i) table[static_cast<std::size_t>(i)] = DefaultAutoColour(i);
}

void AutoColoursLogic::Load(const Labels& labels) {
    Guarded("AutoColours:Load()", [&] {
        // If a stored text raises here, ShowAutoColours is skipped and the labels keep what they
        // showed.
        LoadAutoColours();
        ShowAutoColours(labels);
    });
}

void AutoColoursLogic::ShowAutoColours(const Labels& labels) {
    const AutoColourTable& table = AutoColour();
    for (int i = 1; i <= kAutoColourCount; ++i) {
        ITextControl& label = LabelOf(labels, i);
        const std::int32_t colour = table[static_cast<std::size_t>(i)];
        label.SetBackColor(colour);
        label.SetText(std::to_string(colour));
        label.SetToolTipText(ColourDescription(colour));
    }
}

void AutoColoursLogic::ReadAutoColours(const Labels& labels) {
    AutoColourTable& table = AutoColour();
    // The back colour is what counts; the number in the caption is never parsed.
    for (int i = 1; i <= kAutoColourCount; ++i) table[static_cast<std::size_t>(i)] = LabelOf(labels, i).BackColor();
}

void AutoColoursLogic::Cmd_Doit_Click(int index, const Labels& labels) {
    Guarded("AutoColours:DoIt():index=" + std::to_string(index), [&] {
        switch (index) {
            case 0:
                if (unload) unload();
                break;
            case 1:
                // The order matters: saving takes its values from the table, so the labels must be
                // read first, and an error in either step leaves the window open.
                ReadAutoColours(labels);
                SaveAutoColours();
                if (hide) hide();
                break;
            case 2: ShowHelp("AutoColours"); break;
            case 3:
                if (AskYesNo(GetLanguageText(kDefaultsQuestion))) {
                    // Table and labels change at once, but the settings keep their old colours
                    // until Ok saves them.
                    SetDefaultAutoColours();
                    ShowAutoColours(labels);
                }
                break;
            default: break;
        }
    });
}

void AutoColoursLogic::Cmd_GetColor_Click(int index, const Labels& labels) {
    // The chooser is handed the label alone; the table takes up the pick when Ok runs
    // ReadAutoColours.
    Guarded("AutoColours:GetColor():index=" + std::to_string(index),
            [&] { ChooseColourIntoControl(LabelOf(labels, index)); });
}

}  // namespace terva
