#pragma once
// The thirteen automatic colours: a style whose colour is automatic is drawn
// in them in turn (on depth graphs they tell the profiles of the reading
// dates apart). Kept in the local settings, section "AutoColours", keys
// "Colour1" to "Colour13".
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace terva {

class ITextControl;

inline constexpr int kAutoColourCount = 13;

// Indices 0 to 16; 1 to 13 are the automatic colours.
using AutoColourTable = std::array<std::int32_t, 17>;
AutoColourTable& AutoColour();

// The default of colour i (1 to 13).
std::int32_t DefaultAutoColour(int i);
// Frm_AutoColours.LoadColours: colours 1 to 13 from the settings, the
// defaults where none is stored. A stored text that is no number raises
// VbError 13 to the caller; the colours read before it stay.
void LoadAutoColours();
// Frm_AutoColours.SaveColours: all 13 keys.
void SaveAutoColours();
void SetDefaultAutoColours();
std::int32_t GetAutoColourSetting(std::string_view key, std::int32_t defaultColour);
void SaveAutoColourSetting(std::string_view key, std::int32_t colour);

// The window's procedures, on its 13 colour labels (lbl_Colour(1) to (13),
// element 0 unused). The window answers "&Ok" by hiding and "&Cancel" by
// unloading itself.
class AutoColoursLogic {
public:
    using Labels = std::array<ITextControl*, kAutoColourCount + 1>;

    // The window's load: the stored colours shown.
    void Load(const Labels& labels);
    // Each label: back colour, caption (decimal) and tool tip of its colour.
    void ShowAutoColours(const Labels& labels);
    // The colours from the labels' back colours.
    void ReadAutoColours(const Labels& labels);
    // cmd_Doit: 0 Cancel, 1 Ok, 2 Help, 3 Defaults.
    void Cmd_Doit_Click(int index, const Labels& labels);
    // cmd_GetColor(i): the colour dialog for label i.
    void Cmd_GetColor_Click(int index, const Labels& labels);

    std::function<void()> hide;
    std::function<void()> unload;
};

}  // namespace terva
