/*
 * Drives GlobalFormulasLogic without a real window: a fake grid and a View of callbacks stand in
 * for the screen, and the fixture writes a FORMULAS.TXT with two formulas before each test. A test
 * builds the logic from the view, calls Load, then acts through StoreUserData, Command or
 * FileChosen. Results are read back from the cells, from the shared GlobalFormulas() list and from
 * the files on disk. Grid rows count from 0 and the list from 1, so row 0 is formula 1.
 */
#include "formulas/global_formulas_window.h"

#include <gtest/gtest.h>

#include "base/kernel/message_box.h"
#include "formulas/global_formulas.h"
#include "support/fake_grid.h"
#include "support/test_program.h"

namespace terva {
namespace {

constexpr const char* kHeader = "Selected,Formula,Format,StyleNumber,Name,Number,Spare\r\n";

class GlobalFormulasWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        program.WriteFile("Shared/FORMULAS.TXT", std::string(kHeader) + "0,\"1+1\",\"\",1,\"Two\",\"1\",\"\"\r\n" +
                                                     "-1,\"2*3\",\"\",1,\"Six\",\"2\",\"\"\r\n");
        // The callbacks capture the fixture, whose members outlive the window that each test body
        // creates.
        view.gridRow = [this] { return static_cast<int>(grid.row); };
        view.setGridRow = [this](int row) { grid.row = row; };
        view.setDeleteEnabled = [this](bool on) { deleteEnabled = on; };
        view.close = [this] { ++closed; };
    }
    test::FakeGridControl grid;
    GlobalFormulasLogic::View view;
    bool deleteEnabled = false;
    int closed = 0;
};

TEST_F(GlobalFormulasWindowTest, CellsShowTheFormulasAndTheirValues) {
    GlobalFormulasLogic window(view);
    ASSERT_TRUE(window.Load(grid));
    // Grid columns do not follow the order of the file: column 2 is the name, column 3 the formula
    // and column 5 its value, so 2*3 shows as 6.
    EXPECT_EQ(window.GetUserData(0, 2).ToText(), "Two");
    EXPECT_EQ(window.GetUserData(1, 0).Number(), -1);
    EXPECT_EQ(window.GetUserData(1, 5).ToText(), "6");
    EXPECT_TRUE(window.GetUserData(0, 9).IsEmpty());
    // A store that is not a number gives 0; a store sets the changed flag.
    window.StoreUserData(0, 6, Variant("wide"));
    EXPECT_EQ(GlobalFormulas().StyleNumber(1), 0);
    window.StoreUserData(1, 3, Variant("7"));
    EXPECT_EQ(window.GetUserData(1, 5).ToText(), "7");
    EXPECT_TRUE(GlobalFormulas().Changed());
}

// The first row can be deleted like any other.
TEST_F(GlobalFormulasWindowTest, DeleteWorksOnTheFirstRow) {
    GlobalFormulasLogic window(view);
    ASSERT_TRUE(window.Load(grid));
    EXPECT_TRUE(deleteEnabled);
    program.Messages().answers = {vbNo};
    window.Command(6);
    ASSERT_EQ(GlobalFormulas().Count(), 1);
    // The list closes the gap, so the former second formula is now number 1.
    EXPECT_EQ(GlobalFormulas().Name(1), "Six");
    window.Command(6);
    EXPECT_EQ(GlobalFormulas().Count(), 0);
    EXPECT_FALSE(deleteEnabled);
}

TEST_F(GlobalFormulasWindowTest, ClosingWithEditsAsksAndCancelKeepsTheWindow) {
    GlobalFormulasLogic window(view);
    ASSERT_TRUE(window.Load(grid));
    window.StoreUserData(0, 2, Variant("Deux"));
    program.Messages().answers = {vbCancel};
    window.Command(1);
    EXPECT_EQ(closed, 0);
    // With No the window closes without saving, so the edited name must not reach the file.
    program.Messages().answers = {vbNo};
    window.Command(0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(test::ReadFile(program.Home() + "Shared/FORMULAS.TXT").find("Deux"), std::string::npos);
}

// A file chosen with "..." is the one the grid shows and saving writes.
TEST_F(GlobalFormulasWindowTest, AChosenFileIsLoaded) {
    program.WriteFile("Shared/OTHER.TXT", std::string(kHeader) + "0,\"9\",\"\",1,\"Nine\",\"9\",\"\"\r\n");
    GlobalFormulasLogic window(view);
    ASSERT_TRUE(window.Load(grid));
    window.FileChosen("OTHER.TXT");
    // One entry, not three: the chosen file replaces the list loaded before.
    ASSERT_EQ(GlobalFormulas().Count(), 1);
    EXPECT_EQ(window.GetUserData(0, 2).ToText(), "Nine");
    window.StoreUserData(0, 2, Variant("Nueve"));
    program.Messages().answers = {vbYes};
    window.Command(1);
    EXPECT_NE(test::ReadFile(program.Home() + "Shared/OTHER.TXT").find("Nueve"), std::string::npos);
}

}  // namespace
}  // namespace terva
