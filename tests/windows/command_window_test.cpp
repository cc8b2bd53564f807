// The command window: the upload it runs once, what it shows meanwhile and
// how Cancel and closing behave.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/controls/progress.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "windows/command_window.h"

namespace terva {
namespace {

// Runs the command window's logic against a fake upload, a fake post-readings window and a picture
// box that records what is painted. Activate carries out the command set beforehand: it uploads,
// then shows the post window or reports the failure, and has the window unloaded. The fake upload
// calls back into the test while it is running, which is how the tests look at the status text,
// cancel or activate again in the middle of an upload. The two fakes are reached through global
// registrations that the fixture sets and clears around each test.
struct Fill {
    int left, top, right, bottom;
    std::uint32_t colour;
    bool operator==(const Fill&) const = default;
};

class BarPicture : public IPictureBox {
public:
    std::string Name() const override { return "Pic_Status"; }
    std::string ContainerName() const override { return "Frm_Command"; }
    // With a width of 200 a completion of 0.25 fills up to 50, which is where the expected
    // rectangles below come from.
    int ScaleWidth() const override { return 200; }
    int ScaleHeight() const override { return 10; }
    void SetBackColour(std::uint32_t) override {}
    std::uint32_t ButtonFaceColour() const override { return 0xC0C0C0; }
    void FillRect(int left, int top, int right, int bottom, std::uint32_t colour) override {
        fills.push_back({left, top, right, bottom, colour});
    }
    void DrawText(int, int, int, int, std::string_view, std::uint32_t) override {}
    void Print(std::string_view) override {}
    void Refresh() override {}
    std::vector<Fill> fills;
};

class FakeUpload : public ILoggerUpload {
public:
    // Reports half done, then runs the hook, and only then returns, so whatever the hook does
    // happens while the logic still counts the upload as running.
    bool UploadLogger(ICommandStatus& parent) override {
        ++uploads;
        parent.ProcessStatus(0.5);
        if (during) during();
        return succeeds;
    }
    void Cancel() override { ++cancels; }
    // True means the upload has already informed the user of its failure, and the logic then shows
    // no message of its own.
    bool FailureTold() const override { return told; }
    int uploads = 0;
    bool told = false;
    int cancels = 0;
    bool succeeds = true;
    std::function<void()> during;
};

class FakePostWindow : public IPostReadingsWindow {
public:
    bool Displayed() override { return displayed; }
    void ShowModal() override { ++shown; }
    bool displayed = false;
    int shown = 0;
};

class CommandWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        LoggerUpload() = &upload;
        PostReadingsWindow() = &post;
        logic.unload = [this] { ++unloaded; };
        logic.hide = [this] { ++hidden; };
    }
    // The registrations point at members of this fixture, so they are cleared before those members
    // are destroyed.
    void TearDown() override {
        LoggerUpload() = nullptr;
        PostReadingsWindow() = nullptr;
    }
    test::FakeTextControl status{TextControlKind::Label, "Lbl_Status"};
    BarPicture bar;
    FakeUpload upload;
    FakePostWindow post;
    // Built from status and bar, so it has to be declared after them.
    CommandLogic logic{status, bar};
    int unloaded = 0;
    int hidden = 0;
};

TEST_F(CommandWindowTest, CommandNoneClosesAtOnce) {
    // No command was set, so the logic goes straight to unloading without touching the upload or
    // the status text.
    logic.Activate();
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(upload.uploads, 0);
    EXPECT_EQ(status.text, "");
}

TEST_F(CommandWindowTest, AnUploadOpensThePostWindowUnlessItIsTheCaller) {
    struct Case {
        const char* what;
        bool postDisplayed;
        int postShown;
    };
    for (const Case& c : {Case{"from the seasons window", false, 1}, Case{"from the post window", true, 0}}) {
        // Assigns over the same object, so the registered pointer stays good while the counters
        // start again at zero.
        post = FakePostWindow{};
        post.displayed = c.postDisplayed;
        std::string during;
        // Set anew for each case because the string it writes to lives for one pass of the loop
        // only.
        upload.during = [&] { during = status.text; };
        logic.SetCommand(CommandUploadAndPost);
        logic.Activate();
        EXPECT_EQ(post.shown, c.postShown) << c.what;
        EXPECT_EQ(during, "Uploading...") << c.what;
        EXPECT_EQ(status.text, "") << c.what;
        // The command is used up by running, which is why each pass sets it again.
        EXPECT_EQ(logic.Command(), CommandNone) << c.what;
    }
    // Unlike post, the upload and the unload counter are not reset between cases, so two cases add
    // up to 2.
    EXPECT_EQ(upload.uploads, 2);
    EXPECT_EQ(unloaded, 2);
}

TEST_F(CommandWindowTest, AFailedUploadIsTold) {
    upload.succeeds = false;
    program.Messages().answers = {vbOK};
    logic.SetCommand(CommandUploadAndPost);
    logic.Activate();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, ::testing::Not(::testing::StartsWith("NT")));
    EXPECT_EQ(post.shown, 0);
    // The running state is also released after a failure; if it stayed set, Cancel would still go
    // to the upload.
    EXPECT_FALSE(logic.DoingProcess());
}

TEST_F(CommandWindowTest, AFailureTheUploadToldIsNotToldAgain) {
    upload.succeeds = false;
    upload.told = true;
    logic.SetCommand(CommandUploadAndPost);
    logic.Activate();
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_EQ(post.shown, 0);
    EXPECT_EQ(unloaded, 1);
}

TEST_F(CommandWindowTest, ActivatedAgainMidUploadDoesNotUploadTwice) {
    // The inner Activate arrives while the upload is running and must neither start a second one
    // nor unload the window under the first.
    upload.during = [&] { logic.Activate(); };
    logic.SetCommand(CommandUploadAndPost);
    logic.Activate();
    EXPECT_EQ(upload.uploads, 1);
    EXPECT_EQ(unloaded, 1);
}

TEST_F(CommandWindowTest, CancelStopsTheUploadOrHidesTheWindow) {
    upload.during = [&] { logic.Cmd_Cancel_Click(); };
    logic.SetCommand(CommandUploadAndPost);
    logic.Activate();
    EXPECT_EQ(upload.cancels, 1);
    EXPECT_EQ(hidden, 0);
    // Nothing is running any more, so the same button now hides the window and the upload's cancel
    // count stays at 1.
    logic.Cmd_Cancel_Click();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(upload.cancels, 1);
}

TEST_F(CommandWindowTest, ProgressFillsItsShareOfTheBar) {
    // A completion of 0.0 still paints, with a rectangle of no width, whereas -1.0 and 101.0 are
    // out of range and paint nothing.
    const std::pair<double, std::vector<Fill>> cases[] = {
        {0.25, {{0, 0, 50, 10, 0xFF0000}}},
        {1.0, {{0, 0, 200, 10, 0xFF0000}}},
        {0.0, {{0, 0, 0, 10, 0xFF0000}}},
        {-1.0, {}},
        {101.0, {}},
    };
    for (const auto& [completion, fills] : cases) {
        bar.fills.clear();
        logic.ProcessStatus(completion);
        EXPECT_EQ(bar.fills, fills) << completion;
    }
    bar.fills.clear();
    logic.ClearProcessStatus();
    // Clearing paints the full width in the box's own button face colour rather than erasing it.
    EXPECT_EQ(bar.fills, (std::vector<Fill>{{0, 0, 200, 10, 0xC0C0C0}}));
}

TEST_F(CommandWindowTest, NoUploadRegisteredIsAFailedUpload) {
    // Undoes the registration from SetUp; the logic must take null as a failed upload, tell the
    // user and still unload.
    LoggerUpload() = nullptr;
    program.Messages().answers = {vbOK};
    logic.SetCommand(CommandUploadAndPost);
    logic.Activate();
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(unloaded, 1);
}

}  // namespace
}  // namespace terva
