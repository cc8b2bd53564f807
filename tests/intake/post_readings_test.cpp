// The Post Readings window's rules without its widgets: the mode shared by
// the buttons and a waiting run, the button states, the date boxes.
#include <gtest/gtest.h>

#include "base/vb/vb_date.h"
#include "intake/posting/post_readings.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva {
namespace {

class PostReadingsTest : public test::ProgramTest {
protected:
    PostReadingsTest() {
        PostReadingsControls c;
        for (std::size_t i = 0; i < boxes.size(); ++i) c.txtEdit[i] = &boxes[i];
        logic.Bind(c);
        logic.showMode = [this](const std::string& m, bool shown, const std::string& confirm, bool) {
            modeLabel = m;
            confirmLabel = shown ? confirm : "";
        };
        logic.showButtons = [this](const PostButtons& b) { buttons = b; };
        logic.Load();
    }
    std::array<test::FakeTextControl, kPostBoxes> boxes;
    PostReadingsLogic logic;
    std::string modeLabel, confirmLabel;
    PostButtons buttons;
};

TEST(PostButtonsTest, ButtonsByMode) {
    struct Case {
        int mode;
        bool close, post, pause, skip, sortAlter;
    } cases[] = {{ModeStart, true, true, false, false, true},
                 {ModePause, true, true, false, true, false},
                 {ModePosting, false, false, true, false, false},
                 // Skipping leaves the close button as it stood.
                 {ModeSkipping, false, false, false, false, false}};
    PostButtons previous = PostButtonsFor(ModePosting, {});
    for (const Case& c : cases) {
        const PostButtons b = PostButtonsFor(c.mode, previous);
        EXPECT_EQ(b.close, c.close) << c.mode;
        EXPECT_EQ(b.post, c.post) << c.mode;
        EXPECT_EQ(b.pause, c.pause) << c.mode;
        EXPECT_EQ(b.skip, c.skip) << c.mode;
        EXPECT_EQ(b.sortAlter, c.sortAlter) << c.mode;
        EXPECT_EQ(b.diviner, c.mode == ModeStart) << c.mode;
    }
    EXPECT_EQ(ModeName(7), "Unknown7");
}

TEST_F(PostReadingsTest, ButtonsEndTheWaitOfARun) {
    struct Case {
        int button;
        int after;
    } cases[] = {{1, ModePosting}, {6, ModeSkipping}, {0, ModeStart}};
    for (const Case& c : cases) {
        std::string seenMode, seenConfirm;
        PostButtons seen;
        logic.waitWhile = [&](const std::function<bool()>& waiting) {
            seenMode = modeLabel;
            seenConfirm = confirmLabel;
            seen = buttons;
            ASSERT_TRUE(waiting());
            logic.Cmd_Doit_Click(c.button);
            EXPECT_FALSE(waiting());
        };
        logic.PauseForCommand("Confirm date/time, dwu");
        EXPECT_EQ(seenMode, "Pause...");
        EXPECT_EQ(seenConfirm, "Confirm date/time, dwu");
        EXPECT_TRUE(seen.skip);
        EXPECT_EQ(logic.Mode(), c.after) << c.button;
    }
}

TEST_F(PostReadingsTest, DateFormatAndGainDates) {
    logic.SetPostDate(DateSerial(2026, 2, 27) + 0.5);
    logic.Options().rainGap = 3;
    logic.Box(BoxRainGap).SetValue(Variant(3.0));
    logic.Box(BoxIrriGap).SetValue(Variant(1.0));
    bool option41 = false;
    logic.siteOption41 = [&] { return option41; };
    logic.SetGainDates();
    logic.Cmb_DateFormat_Click("yyyy-mm-dd HH:MM");
    EXPECT_EQ(boxes[BoxPostDate].text, "2026-02-27 12:00");
    EXPECT_EQ(boxes[BoxRainDate].text, "2026-02-24 12:00");
    EXPECT_EQ(boxes[BoxIrriDate].text, "2026-02-26 12:00");
    option41 = true;
    logic.SetGainDates();
    EXPECT_EQ(boxes[BoxRainDate].text, "2026-02-27 12:00");
    EXPECT_EQ(boxes[BoxIrriDate].text, "2026-02-27 12:00");
}

TEST_F(PostReadingsTest, DeletingExportFilesAsksFirst) {
    logic.Options().divinerDirectory = program.Home() + "div";
    const std::string a = program.WriteFile("div/a.csv", "x");
    program.Messages().answers = {vbNo};
    logic.DeleteDivinerFiles({"a.csv"});
    EXPECT_TRUE(program.Shown("Delete 1 file(s) from "));
    EXPECT_EQ(test::ReadFile(a), "x");
    logic.DeleteDivinerFiles({"a.csv"});
    EXPECT_EQ(test::ReadFile(a), "");
}

}  // namespace
}  // namespace terva
