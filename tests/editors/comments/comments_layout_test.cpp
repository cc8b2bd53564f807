// The comments window's layout in twips.
#include <gtest/gtest.h>

#include "editors/comments/comments_layout.h"

namespace terva::comments {
namespace {

TEST(CommentsLayout, TheDefaultWindowPlacesEveryRowAsDesigned) {
    const CommentsLayout l = LayOutComments(6255, 3960, 60);
    // Site bar along the top.
    EXPECT_EQ(l.siteButtons[1], (TwipBox{60, 0, 330, 330}));
    EXPECT_EQ(l.parent, (TwipBox{720, 0, 6255 - 120 - 1320, 315}));
    EXPECT_EQ(l.siteButtons[4].Right(), 6255 - 60);
    // Command column, "Save" with room for its frame.
    EXPECT_EQ(l.commands[0], (TwipBox{5220, 390, 975, 330}));
    EXPECT_EQ(l.commands[1], (TwipBox{5220, 780, 975, 330}));
    EXPECT_EQ(l.commands[2].top, 1170);
    EXPECT_EQ(l.editStatus, (TwipBox{5160, 720, 1095, 450}));
    // "SMS" under "Email", then the text's source.
    EXPECT_EQ(l.commands[5].top, l.commands[4].Bottom());
    EXPECT_EQ(l.source, (TwipBox{5220, 2550, 975, 315}));
    // The text down to the standard comments row.
    const int yB = 3960 - 60 - 315 - 315;
    EXPECT_EQ(l.text, (TwipBox{60, 330, 5220 - 120, yB - 330}));
    EXPECT_EQ(l.characters, (TwipBox{5160, yB - 185, 735, 185}));
    EXPECT_EQ(l.check.left, 5895);
    // The list is narrower than the text by 4 margins, and more so that
    // "on top" ends inside the window.
    EXPECT_EQ(l.standard, (TwipBox{60, yB, 6255 - 60 - 855 - 60 - 495 - 60, 315}));
    EXPECT_EQ(l.editStandard, (TwipBox{l.standard.Right(), yB + 30, 495, 255}));
    EXPECT_EQ(l.onTop.Right(), 6255 - 60);
    // Date row and status.
    EXPECT_EQ(l.dateButtons[0], (TwipBox{60, yB + 315, 315, 315}));
    EXPECT_EQ(l.dates, (TwipBox{690, yB + 315, 2055, 315}));
    EXPECT_EQ(l.dateButtons[3].left, 690 + 2055 + 315);
    EXPECT_EQ(l.status, (TwipBox{3375, yB + 315 + 30, 2760, 255}));
}

TEST(CommentsLayout, AnInvisibleCommandTakesNoRoom) {
    const CommentsLayout l = LayOutComments(6255, 3960, 60, {}, {true, true, true, true, false, true});
    const CommentsLayout all = LayOutComments(6255, 3960, 60);
    EXPECT_EQ(l.source.top, all.source.top - 330);
}

TEST(CommentsLayout, AWindowTooSmallForItsControlsGetsZeroSizesNeverNegative) {
    for (const auto& [w, h] : {std::pair{0, 0}, {500, 300}, {1200, 900}, {2880, 3600}}) {
        const CommentsLayout l = LayOutComments(w, h, 60);
        for (const TwipBox& b : {l.parent, l.text, l.standard, l.dates, l.status}) {
            EXPECT_GE(b.width, 0) << w << "x" << h;
            EXPECT_GE(b.height, 0) << w << "x" << h;
        }
    }
    const CommentsLayout tiny = LayOutComments(500, 300, 60);
    EXPECT_EQ(tiny.text.width, 0);
    EXPECT_EQ(tiny.text.height, 0);
    EXPECT_EQ(tiny.standard.width, 0);
}

TEST(CommentsLayout, ANarrowWindowShortensTheDateListAndKeepsTheStatusInside) {
    const CommentsLayout l = LayOutComments(2880, 3600, 60);
    EXPECT_EQ(l.dates.width, 2880 - 120 - 4 * 315);
    EXPECT_LE(l.dateButtons[3].Right(), 2880 - 60);
    EXPECT_LE(l.status.Right(), 2880 - 60);
}

}  // namespace
}  // namespace terva::comments
