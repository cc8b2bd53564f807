#pragma once
// Where the comments window's controls go, in twips of its inner area: the
// site bar along the top, the command column at the right, the text filling
// the rest above the standard comments row and the date row at the bottom.
// Pure arithmetic, so the window only converts the rectangles to pixels.
#include <array>
#include <cstdint>

namespace terva::comments {

struct TwipBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t Right() const { return left + width; }
    std::int32_t Bottom() const { return top + height; }
    bool operator==(const TwipBox&) const = default;
};

// The sizes the layout keeps; the window may raise them to what its font
// needs.
struct ControlSizes {
    std::int32_t siteButton = 330;    // cmd_GoToSite, square
    std::int32_t commandWidth = 975;  // Cmd_DoCommand, the command column
    std::int32_t commandHeight = 330;
    std::int32_t dateButton = 315;       // cmd_DoDateCommand, square
    std::int32_t dateComboWidth = 2055;  // Cmb_GoToDate
    std::int32_t comboHeight = 315;      // every combo
    std::int32_t checkWidth = 255;       // Cmd_Check
    std::int32_t checkHeight = 255;
    std::int32_t editStandardWidth = 495;
    std::int32_t editStandardHeight = 255;
    std::int32_t onTopWidth = 855;
    std::int32_t onTopHeight = 255;
    std::int32_t charactersWidth = 735;
    std::int32_t charactersHeight = 185;
    std::int32_t statusWidth = 2760;
    std::int32_t statusHeight = 255;
};

struct CommentsLayout {
    std::array<TwipBox, 5> siteButtons;  // index 1 to 4; 0 unused
    TwipBox parent;                      // Cmb_Parent
    std::array<TwipBox, 6> commands;     // Cmd_DoCommand(0) .. (5)
    TwipBox source;                      // Cmb_Source
    TwipBox editStatus;                  // Pic_EditStatus(0), around "Save"
    TwipBox text;                        // txt_Edit
    TwipBox characters;                  // Lbl_Characters
    TwipBox check;                       // Cmd_Check
    TwipBox standard;                    // Cmb_Comments
    TwipBox editStandard;                // Cmd_EditStandard
    TwipBox onTop;                       // Chk_OnTop
    std::array<TwipBox, 4> dateButtons;  // cmd_DoDateCommand(0) .. (3)
    TwipBox dates;                       // Cmb_GoToDate
    TwipBox status;                      // lbl_Status
};

// The limits of the window's outer size: width 3000 to 8000, height 4000 to 8000.
inline constexpr std::int32_t kMinWidth = 3000;
inline constexpr std::int32_t kMaxWidth = 8000;
inline constexpr std::int32_t kMinHeight = 4000;
inline constexpr std::int32_t kMaxHeight = 8000;
// The size the window opens at, and the one a double click gives.
inline constexpr std::int32_t kDefaultWidth = 6375;
inline constexpr std::int32_t kDefaultHeight = 4360;
inline constexpr std::int32_t kDoubleClickWidth = 6375;
inline constexpr std::int32_t kDoubleClickHeight = 4350;

// The controls placed in an inner area; margin is 60 twips (or its pixel
// equivalent). commandVisible says which command buttons take room. No
// width or height is ever negative: where space runs out it becomes 0.
CommentsLayout LayOutComments(std::int32_t innerWidth, std::int32_t innerHeight, std::int32_t margin,
                              const ControlSizes& sizes = {},
                              const std::array<bool, 6>& commandVisible = {true, true, true, true, true, true});

}  // namespace terva::comments
