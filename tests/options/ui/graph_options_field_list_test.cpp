// The graph options' field-list choice, as a new user meets it on the
// demonstration season.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "layouts/field_lists.h"
#include "options/graph_options.h"
#include "options/ui/frm_graph_options.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"

namespace terva {
namespace {

// Sets up the demo season and the graph options, but no field lists; each test decides whether
// list files exist before it calls LoadFieldLists and builds a window.
class FieldListChoiceTest : public test::ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program.Home() + "Shared");
        // A fatal failure here makes gtest skip the test body, so no test runs without its season.
        ASSERT_TRUE(test::UseDemoSeason(program));
        GOptions().Initialise();
        GOptions().LoadGraphSettings();
        GOptions().SetGraphOptions();
    }
    static QComboBox* Lists(QWidget& w) { return w.findChild<QComboBox*>("cmb_ListID"); }
    // Dark pixels in the combo's text area: the drawn name.
    static int InkColumns(QWidget& window, QComboBox& combo, int* left, int* right) {
        // Counts the pixel columns holding some dark pixel, and gives the first and last of them
        // in left and right, or -1 in both when nothing is drawn. The grabbed image is in device
        // pixels while widget positions are logical, hence the ratio: on a screen with ratio 2,
        // column 10 is read at pixel 20.
        const QImage image = window.grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QRect area(combo.mapTo(&window, QPoint(0, 0)), combo.size());
        // The text stands left of the drop-down arrow.
        const int textRight = area.left() + area.width() * 3 / 4;
        int columns = 0;
        *left = -1;
        *right = -1;
        // The margins of 2 and 3 keep the combo's frame from being counted as text.
        for (int x = area.left() + 2; x < textRight; ++x) {
            bool ink = false;
            for (int y = area.top() + 3; y < area.bottom() - 3 && !ink; ++y) {
                ink = qGray(image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio))) < 110;
            }
            if (!ink) continue;
            ++columns;
            if (*left < 0) *left = x;
            *right = x;
        }
        return columns;
    }
};

TEST_F(FieldListChoiceTest, ANewUserChoosesAListByNameAndSeesItAgain) {
    EXPECT_EQ(Seasons().RName(), "Demo season 2025-26");
    EXPECT_EQ(Seasons().Sites().Count(), 12);
    // The IDs differ from the positions in the combo, so storing the index in place of the ID
    // would show: "Surface layers" is entry 1 but list 7.
    program.WriteFile("Shared/FLISTS.TXT", "ID,Name\r\n3,\"Roots\"\r\n7,\"Surface layers\"\r\n");
    program.WriteFile("Shared/FITEMS.TXT",
                      "ListID,FieldName,gStyle,ScaleMax,ScaleMin,gType\r\n3,\"RZ1\",0,\"\",\"\",0\r\n"
                      "7,\"D10\",0,\"\",\"\",0\r\n");
    ASSERT_TRUE(LoadFieldLists());
    {
        Frm_GraphOptions window;
        window.show();
        QComboBox* lists = Lists(window);
        ASSERT_NE(lists, nullptr);
        ASSERT_EQ(lists->count(), 2);
        EXPECT_EQ(lists->itemText(0), "Roots");
        EXPECT_EQ(lists->itemText(1), "Surface layers");
        EXPECT_EQ(lists->currentIndex(), -1);  // ListID 0 names no list

        lists->setCurrentIndex(1);
        int left = 0;
        int right = 0;
        EXPECT_GT(InkColumns(window, *lists, &left, &right), 0);
        // The ink spans about the width of the chosen name.
        const int expected = lists->fontMetrics().horizontalAdvance("Surface layers");
        // Catches a name cut short or drawn over something else: for a name 80 pixels wide, a span
        // of 60 to 100 passes.
        EXPECT_NEAR(right - left, expected, expected / 4);
        ASSERT_TRUE(
            window.grab().save(QString::fromStdString(test::ArtefactFolder() + "/graph-options-field-list.png")));

        window.findChild<QPushButton*>("cmd_OK")->click();
    }
    EXPECT_EQ(GOptions().ListID(), 7);

    // A fresh window has to find the entry again from the stored ID 7.
    Frm_GraphOptions again;
    again.show();
    EXPECT_EQ(Lists(again)->currentText(), "Surface layers");
    int left = 0;
    int right = 0;
    EXPECT_GT(InkColumns(again, *Lists(again), &left, &right), 0);
}

TEST_F(FieldListChoiceTest, WithoutListFilesTheChoiceIsEmptyAndTheListPlottedStays) {
    // List 5 is in use though no list can be loaded, so the combo has no entry to match it.
    GOptions().SetListID(5);
    EXPECT_FALSE(LoadFieldLists());
    Frm_GraphOptions window;
    window.show();
    QComboBox* lists = Lists(window);
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->count(), 0);
    int left = 0;
    int right = 0;
    // An empty combo draws nothing in its text area; the arrow lies outside the part looked at.
    EXPECT_EQ(InkColumns(window, *lists, &left, &right), 0);
    window.findChild<QPushButton*>("cmd_OK")->click();
    // OK with no entry chosen must not overwrite the ID in use.
    EXPECT_EQ(GOptions().ListID(), 5);
}

}  // namespace
}  // namespace terva
