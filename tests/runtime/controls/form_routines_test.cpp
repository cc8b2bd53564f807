/*
 * Runs the menu, alignment, window and program-starting helpers against small in-memory fakes and
 * real child processes. The fakes keep their state in public fields, so a test sets a state, calls
 * a helper and reads the fields back. The fixture's program object records the messages shown,
 * which tells a failure reported to the user from one that comes back only as a return value or a
 * VbError. The shell tests need a POSIX system with sh, sleep, touch and false, and two of them
 * measure real time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "runtime/controls/form_routines.h"
#include "runtime/system/shell.h"
#include "support/fake_forms.h"
#include "support/test_program.h"

namespace terva {
namespace {

using ::testing::HasSubstr;

class FakeMenu : public IMenuArray {
public:
    // The vector gives both the number of items and their ticks. Items count from 0, so three
    // ticks give a UBound of 2 and an empty vector gives -1.
    explicit FakeMenu(std::vector<bool> ticks) : checked(std::move(ticks)) {}
    int UBound() const override { return static_cast<int>(checked.size()) - 1; }
    bool Checked(int i) const override { return checked.at(Slot(i)); }
    void SetChecked(int i, bool c) override { checked.at(Slot(i)) = c; }
    std::string Tag(int i) const override { return "tag" + std::to_string(i); }
    std::vector<bool> checked;
    // Index of a gap in the array; touching its tick raises error 340. The default -1 is no item's
    // index, so no item is missing.
    int missing = -1;

private:
    // Reading and writing a tick both come through here, so a gap raises in either case. An index
    // past the end is left to at(), which throws std::out_of_range and not a VbError. Tag does not
    // use it and answers for a gap too.
    std::size_t Slot(int i) const {
        if (i == missing) Raise(340, "Control array element doesn't exist");
        return static_cast<std::size_t>(i);
    }
};

class FakeControl : public IPlacedControl {
public:
    explicit FakeControl(PixelRect p) : placement(p) {}
    PixelRect Placement() const override { return placement; }
    void SetLeft(std::int32_t left) override { placement.left = left; }
    void SetTop(std::int32_t top) override { placement.top = top; }
    PixelRect placement;
};

using FormRoutinesTest = test::ProgramTest;

TEST_F(FormRoutinesTest, MenuArrayTicksFromTheStartOn) {
    FakeMenu menu({true, false, true, false});
    // The range runs from the start, 1, to UBound, 3: the tick on item 2 goes and item 3 gets one.
    // Item 0 lies below the start and stays ticked, which is why the search from 0 further down
    // finds 0.
    CheckMenuArrayItem(menu, 1, 3);
    EXPECT_EQ(menu.checked, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(FirstCheckedMenuIndex(menu, 1), 3);
    EXPECT_EQ(FirstCheckedMenuIndex(menu, 0), 0);
    EXPECT_EQ(CheckedMenuTag(menu, 1), "tag3");

    // No item has index -1, so this only clears the ticks from the start on.
    CheckMenuArrayItem(menu, 1, -1);
    // Items below the start keep their tick.
    EXPECT_EQ(menu.checked, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(FirstCheckedMenuIndex(menu, 1), -1);
    EXPECT_EQ(CheckedMenuTag(menu, 1), "");
}

TEST_F(FormRoutinesTest, MissingMenuItemRaisesToTheCaller) {
    FakeMenu menu({false, false, false});
    // The gap lies between the start, 0, and the wanted item, 2, so the walk over the items must
    // meet it.
    menu.missing = 1;
    try {
        CheckMenuArrayItem(menu, 0, 2);
        FAIL() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), 340);
    }
}

TEST_F(FormRoutinesTest, AlignControlModes) {
    struct Case {
        int mode;
        PixelRect expected;
    };
    // Reference 1000 x 600 at 500, 300; control 401 x 101 at 7, 9.
    const Case cases[] = {
        {0, {500, 9, 401, 101}}, {1, {799, 9, 401, 101}}, {2, {1099, 9, 401, 101}}, {3, {7, 300, 401, 101}},
        {4, {7, 549, 401, 101}}, {5, {7, 799, 401, 101}}, {6, {7, 9, 401, 101}},    {-1, {7, 9, 401, 101}},
    };
    // Modes 0 to 2 change only the left: 500, then 500 + (1000 - 401) / 2 = 500 + 299 = 799, then
    // 500 + 1000 - 401 = 1099. Modes 3 to 5 do the same with top and height: 300, 300 + 499 / 2 =
    // 549, 300 + 600 - 101 = 799. Modes 6 and -1 move nothing.
    const FakeControl reference({500, 300, 1000, 600});
    for (const Case& c : cases) {
        FakeControl control({7, 9, 401, 101});
        AlignControl(control, reference, static_cast<std::int16_t>(c.mode));
        EXPECT_EQ(control.placement, c.expected) << "mode " << c.mode;
    }
    // A negative difference is halved towards zero: -1 / 2 is 0.
    FakeControl wide({0, 0, 1001, 10});
    // The difference is 1000 - 1001 = -1; rounding down instead would put the left at 499.
    AlignControl(wide, reference, 1);
    EXPECT_EQ(wide.placement.left, 500);
}

TEST_F(FormRoutinesTest, ToolWindowsOnTopSkipsOthers) {
    test::FakeForm main;
    main.mainWindow = true;
    // No on-top value is set here either, yet no message appears, so the border has to be tested
    // before that value is asked for.
    test::FakeForm sizable;
    sizable.mdiChild = true;
    test::FakeForm notOnTop;
    notOnTop.mdiChild = true;
    notOnTop.border = vbFixedToolWindow;
    notOnTop.onTop = {false};
    test::FakeForm onTop;
    onTop.mdiChild = true;
    onTop.border = vbFixedSingle;
    onTop.onTop = {true};
    // Differs from the form brought to the front only in not being an MDI child.
    test::FakeForm topLevel;
    topLevel.border = vbFixedSingle;
    topLevel.onTop = {true};
    MDIToolWindowsOnTop({&main, &sizable, &notOnTop, &onTop, &topLevel});
    EXPECT_TRUE(main.calls.empty());
    EXPECT_TRUE(sizable.calls.empty());
    EXPECT_TRUE(notOnTop.calls.empty());
    EXPECT_TRUE(topLevel.calls.empty());
    EXPECT_EQ(onTop.calls, (std::vector<std::string>{"front-quiet"}));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(FormRoutinesTest, ToolWindowWithoutOnTopIsReported) {
    test::FakeForm tool;
    tool.mdiChild = true;
    tool.border = vbFixedToolWindow;
    // With no on-top value the form raises 438, the Visual Basic error for an unsupported
    // property. The helper catches it and shows it under its own name.
    MDIToolWindowsOnTop({&tool});
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("MDIToolWindowsOnTop"));
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("438"));
}

TEST_F(FormRoutinesTest, HandleMaximisedFillsTheChildArea) {
    test::FakeForm main;
    main.inner = {1000, 600};
    test::FakeForm window;
    window.mdiChild = true;
    window.placement = {10, 10, 300, 200};
    // A window that is not maximised is left alone; false means that no move was made.
    EXPECT_FALSE(HandleMaximised(main, window));
    EXPECT_EQ(window.moves, 0);

    window.state = vbMaximized;
    EXPECT_TRUE(HandleMaximised(main, window));
    EXPECT_EQ(window.state, vbNormal);
    EXPECT_EQ(window.placement, (PixelRect{0, 0, 1000, 600}));

    // Already filling the area: normal again, but no move.
    window.state = vbMaximized;
    EXPECT_FALSE(HandleMaximised(main, window));
    EXPECT_EQ(window.state, vbNormal);
    EXPECT_EQ(window.moves, 1);

    window.state = vbMaximized;
    window.placement = {1, 1, 5, 5};
    // The placement differs from the area again, so a move is tried. Its failure is shown as a
    // message and gives false instead of reaching the caller.
    window.failMove = true;
    EXPECT_FALSE(HandleMaximised(main, window));
    EXPECT_THAT(program.Messages().shown.at(0).text, HasSubstr("HandleMaximised"));
}

TEST_F(FormRoutinesTest, RedrawSwitchesAndReports) {
    test::FakeForm window;
    // The switch is a Visual Basic truth value: 0 is False and -1 is True.
    SetRedraw(window, 0);
    EXPECT_FALSE(window.redraw);
    SetRedraw(window, -1);
    EXPECT_TRUE(window.redraw);
    RedrawEntireWindow(window);
    EXPECT_EQ(window.redraws, 1);
}

TEST_F(FormRoutinesTest, ShellWaitsForTheProgram) {
    const std::string marker = program.Home() + "ended";
    const auto start = std::chrono::steady_clock::now();
    // A name with a blank and a quote reaches the program as one argument.
    EXPECT_EQ(MyShell2({"/bin/sh", "-c", "sleep 0.3; echo done > \"$1\"", "sh", marker}), 0);
    // Two things prove the wait: the time taken, and the marker file, which the script writes only
    // after its sleep.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    FILE* f = std::fopen(marker.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    const std::string odd = program.Home() + "a b'c";
    EXPECT_EQ(MyShell2({"touch", odd}), 0);
    f = std::fopen(odd.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A program that fails still ends: 0.
    EXPECT_EQ(MyShell2({"false"}), 0);
}

TEST_F(FormRoutinesTest, ProgramThatCannotStartGivesTheFailureValue) {
    // -1 means that nothing was started, which also holds for an empty command. MyShell2 shows no
    // message for it, whereas MyShell3 below reports the command, its words joined by blanks.
    EXPECT_EQ(MyShell2({program.Home() + "no such program"}), -1);
    EXPECT_EQ(MyShell2({}), -1);
    EXPECT_TRUE(program.Messages().shown.empty());

    EXPECT_FALSE(MyShell3({program.Home() + "missing", "x"}));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("MyShell3: " + program.Home() + "missing x"));
}

TEST_F(FormRoutinesTest, ShellWithoutWaitReturnsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    // The child sleeps for 2 seconds and the limit is 1.5, so a call that waited would fail while
    // a slow start still passes.
    EXPECT_TRUE(MyShell3({"sleep", "2"}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

}  // namespace
}  // namespace terva
