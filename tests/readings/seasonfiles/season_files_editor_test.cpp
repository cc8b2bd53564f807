// The season files editor without its window: the reduced file form read and
// written, unsaved rows, the grid's cells, and the yearly curve's scale,
// grid spacing and placing of the rows.
#include "readings/seasonfiles/season_files_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "draw/recording_device.h"
#include "runtime/units/units.h"
#include "runtime/units/units_fakes.h"
#include "support/decimal_comma.h"
#include "support/month_names.h"
#include "support/test_program.h"

namespace terva {
namespace {

class SeasonFilesEditorTest : public test::ProgramTest {
protected:
    void SetUp() override { program.SetNow(DateSerial(2023, 6, 15) + 0.5); }

    static std::string Write(const std::string& name, const std::string& content) {
        const std::string path = SharedFullPath(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        return path;
    }
    static std::string Read(const std::string& name) { return test::ReadFile(SharedFullPath(name)); }
    bool Open(const std::string& name) {
        editor.Options().file = name;
        return editor.LoadAndShow();
    }

    SeasonFilesEditor editor;
};

TEST_F(SeasonFilesEditorTest, LoadsTheStartAndTwoRowsAndWritesThemBack) {
    Write("A.DWU", "20\r\n1/2, 3.5\r\n45, 4.0, x\r\n");
    ASSERT_TRUE(Open("A.DWU"));
    EXPECT_EQ(editor.StartText(), "20");
    ASSERT_EQ(editor.RowCount(), 2);
    EXPECT_EQ(editor.Rows()[0].dateText, "1/2");
    EXPECT_EQ(editor.Rows()[1].valueText, "4.0");
    // The third column goes: the user is told before it is lost.
    program.Messages().answers = {vbYes};
    ASSERT_TRUE(editor.SaveDWUFile());
    EXPECT_EQ(Read("A.DWU"), "20\r\n1/2, 3.5\r\n45, 4.0\r\n");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("further columns"), std::string::npos);
}

TEST_F(SeasonFilesEditorTest, KeepingTheFileWhenTheLossIsRefused) {
    Write("A.DWU", "0\r\n' grower's notes\r\n10, 2\r\n");
    ASSERT_TRUE(Open("A.DWU"));
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(editor.SaveDWUFile());
    EXPECT_EQ(Read("A.DWU"), "0\r\n' grower's notes\r\n10, 2\r\n");
}

TEST_F(SeasonFilesEditorTest, ABlankLineIsNotWrittenAsARowWithoutADate) {
    Write("B.DWU", "0\r\n\r\n10, 2 ' wet\r\n");
    ASSERT_TRUE(Open("B.DWU"));
    EXPECT_EQ(editor.RowCount(), 2);
    ASSERT_TRUE(editor.SaveDWUFile());
    EXPECT_TRUE(program.Messages().shown.empty());
    // A comment after the value stays with it.
    EXPECT_EQ(Read("B.DWU"), "0\r\n10, 2 ' wet\r\n");
}

TEST_F(SeasonFilesEditorTest, AFileThatCannotBeReadGivesOneMessageAndNoRows) {
    Write("BIN.DWU", std::string("0\r\n1, \0\x01\x02", 9));
    Write("EMPTY.DWU", "");
    const std::pair<const char*, const char*> cases[] = {{"NOPE.DWU", "NOPE.DWU"},
                                                         {"BIN.DWU", "Not a season file (it holds binary data): "},
                                                         {"EMPTY.DWU", "The season file is empty: "}};
    for (const auto& [name, said] : cases) {
        SCOPED_TRACE(name);
        program.Messages().shown.clear();
        EXPECT_FALSE(Open(name));
        EXPECT_EQ(editor.RowCount(), 0);
        // Coming back to the window does not ask the same again.
        editor.Activate();
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find(said), std::string::npos) << program.Messages().shown[0].text;
        EXPECT_NE(program.Messages().shown[0].text.find(name), std::string::npos) << program.Messages().shown[0].text;
    }
}

// The file's boxes and statuses are in the words of the language file,
// around the paths they name.
TEST_F(SeasonFilesEditorTest, TheBoxesAndStatusesReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n31538~0~Fichier vide :\r\n31540~0~Seules la date et la premiere valeur de\r\n"
                      "31541~0~restent.\r\n31542~0~Enregistrer quand meme\r\n31544~0~Enregistre\r\n");
    std::vector<std::string> statuses;
    editor.status = [&](std::string_view t) { statuses.emplace_back(t); };
    const std::string empty = Write("EMPTY.DWU", "");
    program.Messages().shown.clear();
    EXPECT_FALSE(Open("EMPTY.DWU"));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Fichier vide : " + empty);

    const std::string path = Write("A.DWU", "20\r\n45, 4.0, x\r\n");
    ASSERT_TRUE(Open("A.DWU"));
    program.Messages().shown.clear();
    program.Messages().answers = {vbYes};
    ASSERT_TRUE(editor.SaveDWUFile());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Seules la date et la premiere valeur de " + path + " restent.\r\nEnregistrer quand meme ?");
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "Enregistre " + path);
}

TEST_F(SeasonFilesEditorTest, UnsavedRowsAreSavedToTheirOwnFileWhenAnotherIsChosen) {
    Write("OLD.DWU", "0\r\n1, 1\r\n");
    Write("NEW.DWU", "0\r\n5, 5\r\n");
    ASSERT_TRUE(Open("OLD.DWU"));
    editor.StoreUserData(0, ColumnValue, Variant("9"));
    program.Messages().answers = {vbYes};
    editor.ChooseFile("NEW.DWU");
    EXPECT_EQ(Read("OLD.DWU"), "0\r\n1, 9\r\n");
    EXPECT_EQ(Read("NEW.DWU"), "0\r\n5, 5\r\n");
    EXPECT_NE(program.Messages().shown.at(0).text.find("OLD.DWU"), std::string::npos);
    EXPECT_EQ(editor.Rows().at(0).valueText, "5");
}

TEST_F(SeasonFilesEditorTest, CancelKeepsTheRowsAndTheFile) {
    Write("OLD.DWU", "0\r\n1, 1\r\n");
    ASSERT_TRUE(Open("OLD.DWU"));
    editor.StoreUserData(0, ColumnValue, Variant("9"));
    program.Messages().answers = {vbCancel};
    editor.ChooseFile("OTHER.DWU");
    EXPECT_EQ(editor.RowsFile(), "OLD.DWU");
    EXPECT_EQ(editor.Rows().at(0).valueText, "9");
    EXPECT_TRUE(editor.Changed());
}

TEST_F(SeasonFilesEditorTest, ActivationKeepsUnsavedRows) {
    Write("A.DWU", "0\r\n1, 1\r\n");
    ASSERT_TRUE(Open("A.DWU"));
    editor.StoreUserData(0, ColumnValue, Variant("7"));
    editor.Activate();
    EXPECT_EQ(editor.Rows().at(0).valueText, "7");
    // Saved, the next activation reads the file again.
    ASSERT_TRUE(editor.SaveDWUFile());
    Write("A.DWU", "0\r\n1, 3\r\n");
    editor.Activate();
    EXPECT_EQ(editor.Rows().at(0).valueText, "3");
}

TEST_F(SeasonFilesEditorTest, SaveAsOverAFileAsksAndCancelWritesNothing) {
    Write("A.DWU", "0\r\n1, 1\r\n");
    Write("TAKEN.DWU", "0\r\n2, 2\r\n");
    ASSERT_TRUE(Open("A.DWU"));
    editor.browse = [](std::string& name) {
        name = "TAKEN.DWU";
        return true;
    };
    program.Messages().answers = {vbCancel};
    editor.DoCommand(6);
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(Read("TAKEN.DWU"), "0\r\n2, 2\r\n");
    EXPECT_EQ(editor.Options().file, "A.DWU");
    program.Messages().answers = {vbOK};
    editor.DoCommand(6);
    EXPECT_EQ(Read("TAKEN.DWU"), "0\r\n1, 1\r\n");
}

TEST_F(SeasonFilesEditorTest, CellsShowAndTakeTexts) {
    Write("A.DWU", "0\r\n0, 1\r\n59, 2\r\n");
    ASSERT_TRUE(Open("A.DWU"));
    editor.ConvertToBaseUnits();
    EXPECT_EQ(editor.GetUserData(0, ColumnFormatted).ToText(), "1/1");
    EXPECT_EQ(editor.GetUserData(1, ColumnFormatted).ToText(), "1/3");
    // Typing into the shown date changes nothing.
    editor.StoreUserData(0, ColumnFormatted, Variant("5/5"));
    EXPECT_EQ(editor.Rows()[0].dateText, "0");
    // In the user's units only a number is taken.
    editor.Options().formatValues = true;
    editor.StoreUserData(0, ColumnValue, Variant("abc"));
    EXPECT_EQ(editor.Rows()[0].valueText, "1");
    editor.StoreUserData(0, ColumnValue, Variant("2.5"));
    EXPECT_EQ(editor.Rows()[0].valueText, "2.5");
    editor.Options().formatValues = false;
    editor.StoreUserData(1, ColumnValue, Variant("COTTON.DWU*2"));
    EXPECT_EQ(editor.Rows()[1].valueText, "COTTON.DWU*2");
}

// A value typed in the user's units as the cell shows it is stored so that
// the cell shows it again: an irrigation of the site (10 l a mm, 1 mm in
// 7.5 minutes) back to its depth, a time in hours and minutes.
TEST_F(SeasonFilesEditorTest, AValueTypedAsTheCellShowsItShowsAgainAsTyped) {
    test::FakeSite site;
    SetSiteIrrigation(&site);
    LoadFormatCodes();
    InitialiseUnits();
    Write("A.DWU", "0\r\n0, 1\r\n");
    ASSERT_TRUE(Open("A.DWU"));
    editor.Options().formatValues = true;
    struct {
        const char* format;
        const char* typed;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"AMT", "25", "25", "25 mm"},          {"IRRDEPTH", "25", "25", "25 mm"},
        {"IRRVOLUME", "120", "12", "120 Kl"},  {"IRR", "120", "12", "120 Kl"},
        {"IRRTIME", "01:30", "12", "01:30"},   {"IRRTIME", "3", "24", "03:00"},
        {"LONGTIME", "36:00", "1.5", "36:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        editor.Options().valueFormat = c.format;
        editor.StoreUserData(0, ColumnValue, Variant(c.typed));
        EXPECT_EQ(editor.Rows()[0].valueText, c.stored);
        EXPECT_EQ(editor.GetUserData(0, ColumnValue).ToText(), c.shown);
    }
    // A time is no volume: the cell keeps what it had.
    editor.Options().valueFormat = "IRRVOLUME";
    editor.StoreUserData(0, ColumnValue, Variant("01:30"));
    EXPECT_EQ(editor.Rows()[0].valueText, "1.5");
    EXPECT_TRUE(program.Messages().shown.empty());
    SetSiteIrrigation(nullptr);
}

// The file's commas part its items: a value typed in the user's units under
// a decimal comma was kept as "2,5" and read back as 2.
TEST_F(SeasonFilesEditorTest, AValueInTheUsersUnitsIsWrittenWithAPointUnderADecimalComma) {
    Write("A.DWU", "0\r\n0, 1\r\n");
    ASSERT_TRUE(Open("A.DWU"));
    const LocaleProfile before = Locale();
    const test::LocaleRestored restore(before);
    SetLocale(test::DecimalComma(before, ' '));
    editor.Options().formatValues = true;
    editor.StoreUserData(0, ColumnValue, Variant("2,5"));
    EXPECT_EQ(editor.Rows()[0].valueText, "2.5");
    ASSERT_TRUE(editor.SaveDWUFile());
    EXPECT_EQ(Read("A.DWU"), "0\r\n0, 2.5\r\n");
    SetLocale(before);
    ASSERT_TRUE(Open("A.DWU"));
    EXPECT_EQ(editor.Rows()[0].valueText, "2.5");
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(SeasonFilesEditorTest, TheYScaleFromTheValues) {
    const struct {
        const char* rows;
        double ymin, ymax;
    } cases[] = {
        {"1, 4\r\n2, 10\r\n", 0, 11},
        {"1, -5\r\n2, 15\r\n", -7, 17.2},
        {"1, 2\r\n2, 5\r\n3, 8\r\n", 0, 8.8},
        {"1, -2\r\n2, 8\r\n", -3, 9.1},
        // No number among the rows: the scale of a new file, not an upside
        // down one.
        {"1, COTTON.DWU\r\n", 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        Write("S.DWU", std::string("0\r\n") + c.rows);
        ASSERT_TRUE(Open("S.DWU"));
        EXPECT_NEAR(editor.Options().ymin, c.ymin, 1e-9);
        EXPECT_NEAR(editor.Options().ymax, c.ymax, 1e-9);
    }
}

TEST_F(SeasonFilesEditorTest, GridSpacing) {
    const struct {
        double range, step;
    } cases[] = {{30, 5}, {100, 10}, {7, 1}, {365, 50}, {151, 20}, {12, 1}, {13, 2}, {0.5, 0.05}};
    for (const auto& c : cases) {
        double step = 0;
        SeasonFilesEditor::TickInterval(0, c.range, step);
        EXPECT_NEAR(step, c.step, 1e-12) << c.range;
    }
    double kept = 3;
    SeasonFilesEditor::TickInterval(4, 4, kept);
    EXPECT_EQ(kept, 3);
}

TEST_F(SeasonFilesEditorTest, RowsArePlacedInTheYearAfterXmin) {
    const double jan1 = DateSerial(2023, 1, 1);
    const struct {
        const char* rows;
        double first, second, third;
    } cases[] = {
        {"1/1/2023, 1\r\n1/7/2023, 1\r\n1/12/2023, 1\r\n", DateSerial(2024, 1, 1), DateSerial(2024, 7, 1),
         DateSerial(2024, 12, 1)},
        {"1/7/2023, 1\r\n1/12/2023, 1\r\n1/1/2023, 1\r\n", DateSerial(2023, 7, 1), DateSerial(2023, 12, 1),
         DateSerial(2024, 1, 1)},
    };
    for (const auto& c : cases) {
        Write("Y.DWU", std::string("0\r\n") + c.rows);
        ASSERT_TRUE(Open("Y.DWU"));
        editor.Options().xmin = jan1;
        editor.UpdateAllDates();
        EXPECT_DOUBLE_EQ(editor.Rows()[0].placedDate, c.first);
        EXPECT_DOUBLE_EQ(editor.Rows()[1].placedDate, c.second);
        EXPECT_DOUBLE_EQ(editor.Rows()[2].placedDate, c.third);
    }
    // Xmin that is no date: the window is today and a year on.
    editor.Options().xmin = 0;
    editor.UpdateAllDates();
    EXPECT_DOUBLE_EQ(editor.Options().xmin, DateSerial(2023, 6, 15));
    EXPECT_DOUBLE_EQ(editor.Options().xmax, DateSerial(2023, 6, 15) + 365);
}

TEST_F(SeasonFilesEditorTest, TheCurveClosesToTheFirstRowAYearOn) {
    Write("C.DWU", "0\r\n1/2/2023, 4\r\n");
    ASSERT_TRUE(Open("C.DWU"));
    editor.Options().xmin = DateSerial(2023, 1, 1);
    editor.Options().xmax = DateSerial(2023, 1, 1) + 365;
    draw::RecordingSurface picture("Pic_Graph", 438, 300);
    editor.PlotCurve(picture.Dev());
    // 438 pixels over 1.2 x 365 days: a level line 365 days long is 365 pixels.
    const std::regex line(R"(Line (-?\d+),(-?\d+)-(-?\d+),(-?\d+) pen=solid/1/FF0000)");
    const std::string log = picture.Recorder().Text();
    bool closing = false;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
        const int x1 = std::stoi((*it)[1]), y1 = std::stoi((*it)[2]);
        const int x2 = std::stoi((*it)[3]), y2 = std::stoi((*it)[4]);
        if (y1 == y2 && std::abs(x2 - x1 - 365) <= 1) closing = true;
    }
    EXPECT_TRUE(closing) << log;
    // The same scale boxes: nothing drawn, nothing cleared.
    editor.Options().ymax = editor.Options().ymin;
    picture.Recorder().ClearLog();
    editor.PlotCurve(picture.Dev());
    EXPECT_EQ(picture.Recorder().Text().find("Clear"), std::string::npos);
}

TEST_F(SeasonFilesEditorTest, YmaxBelowYminDrawsTheCurveUpsideDown) {
    Write("U.DWU", "0\r\n1/2/2023, 2\r\n1/6/2023, 8\r\n");
    ASSERT_TRUE(Open("U.DWU"));
    editor.Options().xmin = DateSerial(2023, 1, 1);
    editor.Options().xmax = DateSerial(2023, 1, 1) + 365;
    // The height of each row's point, top down, on a 300-pixel picture.
    const auto heights = [&](double ymin, double ymax) {
        editor.Options().ymin = ymin;
        editor.Options().ymax = ymax;
        draw::RecordingSurface picture("Pic_Graph", 438, 300);
        editor.PlotCurve(picture.Dev());
        const std::string log = picture.Recorder().Text();
        EXPECT_NE(log.find("Clear"), std::string::npos) << ymin << " to " << ymax;
        std::vector<int> ys;
        const std::regex circle(R"(Circle -?\d+,(-?\d+))");
        for (std::sregex_iterator it(log.begin(), log.end(), circle), end; it != end; ++it)
            ys.push_back(std::stoi((*it)[1]));
        return ys;
    };
    const std::vector<int> upright = heights(0, 10);
    const std::vector<int> flipped = heights(10, 0);
    ASSERT_EQ(upright.size(), 2u);
    ASSERT_EQ(flipped.size(), 2u);
    // Upright the larger value stands higher; flipped it stands lower, mirrored.
    EXPECT_LT(upright[1], upright[0]);
    EXPECT_GT(flipped[1], flipped[0]);
    EXPECT_NEAR(flipped[0], 299 - upright[0], 2);
}

// A file shared by two languages holds rows typed under each: the editor
// places them at the dates the season file gives them.
TEST_F(SeasonFilesEditorTest, RowsTypedUnderAnotherLanguageKeepTheirDates) {
    struct Case {
        const char* reader;
        LocaleProfile profile;
        const char* file;
    };
    const Case cases[] = {
        {"English", LocaleProfile{}, "1 sept. 2023\r\n12 janv. 2024, 1\r\n3 M\xC3\xA4r 2024, 2\r\n"},
        {"French", test::French(), "1 Sep 2023\r\n12 Jan 2024, 1\r\n3 M\xC3\xA4r 2024, 2\r\n"},
        {"German", test::German(), "1 sept. 2023\r\n12 janv. 2024, 1\r\n3 Mar 2024, 2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        SetLocale(c.profile);
        Write("L.DWU", c.file);
        ASSERT_TRUE(Open("L.DWU"));
        EXPECT_EQ(editor.GetDate(editor.Rows()[0].dateText), DateSerial(2024, 1, 12));
        EXPECT_EQ(editor.GetDate(editor.Rows()[1].dateText), DateSerial(2024, 3, 3));
        editor.Options().formatDates = true;
        editor.ConvertToBaseUnits();
        EXPECT_EQ(editor.StartDate(), DateSerial(2023, 9, 1));
    }
}

TEST_F(SeasonFilesEditorTest, ADateOutsideTheCalendarCountsAsDayZeroAndTheCurveStillDraws) {
    Write("F.DWU", "0\r\n1e308, 4\r\n10, 5\r\n");
    ASSERT_TRUE(Open("F.DWU"));
    // As a date that does not read: day 0.
    EXPECT_EQ(editor.GetDate("1e308"), 0);
    EXPECT_EQ(editor.GetUserData(0, ColumnFormatted).ToText(), "30/12");
    // A start number past what a number holds counts from 0.
    editor.SetStartText("11e308");
    editor.ConvertToBaseUnits();
    EXPECT_EQ(editor.StartDate(), 0);
    // Scale boxes too wide for their step stop after a bounded number of lines.
    editor.Options().xmin = 1e15;
    editor.Options().xmax = 1e15 + 1;
    draw::RecordingSurface picture("Pic_Graph", 300, 200);
    editor.PlotCurve(picture.Dev());
    editor.Options().xmin = DateSerial(2023, 1, 1);
    editor.Options().xmax = DateSerial(2023, 12, 31);
    picture.Recorder().ClearLog();
    editor.PlotCurve(picture.Dev());
    EXPECT_NE(picture.Recorder().Text().find("Circle"), std::string::npos);
}

// A new file, not saved yet and without rows, on the scale a first start
// has: the time axis is labelled with dates that do not run into each
// other, and nothing is drawn for the value the file does not have yet.
TEST_F(SeasonFilesEditorTest, ANewFileDrawsDateLabelsAndNoLineFromNoData) {
    editor.Options().file = "NEW.DWU";
    editor.LoadAndShow(true);
    ASSERT_TRUE(editor.Rows().empty());
    editor.Options().xmin = DateSerial(2023, 1, 1);
    editor.Options().xmax = DateSerial(2023, 6, 1);
    const struct {
        int width;
        const char* shortFormat;
    } cases[] = {{438, "d/m"}, {160, "d/m"}, {438, "d mmm yyyy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + c.shortFormat);
        editor.Options().shortDateFormat = c.shortFormat;
        draw::RecordingSurface picture("Pic_Graph", c.width, 300);
        editor.PlotCurve(picture.Dev());
        const std::string log = picture.Recorder().Text();
        // Labels along the bottom: their left edges and texts, in order.
        const std::regex print(R"re(Print (-?\d+),(-?\d+) "([^"]*)" font=[^/]*/(\d+)/)re");
        std::vector<std::pair<int, std::string>> below;
        int bottomY = -1;
        int charWidth = 0;
        for (std::sregex_iterator it(log.begin(), log.end(), print), end; it != end; ++it) {
            const std::string text = (*it)[3];
            EXPECT_EQ(text.find(" at: "), std::string::npos) << "a value the file does not have: " << text;
            const int y = std::stoi((*it)[2]);
            if (y > bottomY) {
                bottomY = y;
                below.clear();
            }
            if (y == bottomY) below.emplace_back(std::stoi((*it)[1]), text);
            charWidth = static_cast<int>(std::lround(0.6 * std::stoi((*it)[4])));
        }
        ASSERT_GE(below.size(), 2u) << log;
        EXPECT_EQ(below.front().second, Format(Variant::Date(DateSerial(2023, 1, 1)), c.shortFormat));
        for (std::size_t i = 1; i < below.size(); ++i) {
            EXPECT_TRUE(ReadDateTime(below[i].second).has_value()) << below[i].second;
            const int previousEnd = below[i - 1].first + static_cast<int>(below[i - 1].second.size()) * charWidth;
            EXPECT_GT(below[i].first, previousEnd) << below[i - 1].second << " runs into " << below[i].second;
        }
        // Today's line stands upright; no line leaves it for a value.
        const std::regex green(R"(Line (-?\d+),(-?\d+)-(-?\d+),(-?\d+) pen=solid/\d+/00FF00)");
        int todayLines = 0;
        for (std::sregex_iterator it(log.begin(), log.end(), green), end; it != end; ++it) {
            ++todayLines;
            EXPECT_EQ((*it)[1], (*it)[3]) << (*it)[0];
        }
        EXPECT_EQ(todayLines, 1) << log;
    }
}

}  // namespace
}  // namespace terva
