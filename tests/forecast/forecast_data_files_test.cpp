/*
 * Writes small data files to the shared folder and checks what a CForecast store makes of them.
 * The usual path is Data to write the text, Store to build a one-location store whose scenario
 * names that file, and Select, which makes the store read it. The scenario record and the messages
 * shown are then compared with what is expected. Events, counts and header lines are filled by
 * that read, so they are examined after Select.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

// Scenario lines name only the fields a case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "forecast_data_fixture.h"
#include "support/fake_controls.h"

namespace terva::test {
namespace {

struct Expected {
    double date;
    double amount;
};

// Amounts are those the store keeps after units and factor. In the first case 1.5 under UNITS=ins
// becomes 1.5 * 25.4 = 38.1, and 4 Apr takes its year from YEAR=2022. With factor 2, "1,5" is read
// up to the comma and gives 1 * 2 = 2. Figures made by day are dated at noon, hence the hour 12.
TEST_F(ForecastDataTest, DataFilesLoadIntoEvents) {
    std::string hourly;
    auto hours = [&hourly](int day, int from, int count) {
        for (int h = from; h < from + count; ++h) {
            hourly += std::to_string(day) + " May 2024 " + std::to_string(h) + ":00,1\r\n";
        }
    };
    // Day 1 has hours 18 to 23 and totals 6, day 2 totals 24. Day 3 stops after hour 19 and gives
    // no event, though the short first day does.
    hours(1, 18, 6);
    hours(2, 0, 24);
    hours(3, 0, 20);
    const struct Case {
        const char* name;
        ScenarioLine scenario;
        std::string text;
        std::vector<Expected> events;
    } cases[] = {
        {"keywords, time column and inches",
         {.file = "a.csv", .headers = 2, .dateColumn = 1, .valueColumn = 3, .timeColumn = 2},
         "Depot,UNITS=ins,YEAR=2022\r\nDate,Time,Rain\r\n4 Apr,06:15,1.5\r\n",
         {{At(2022, 4, 4, 6, 15), 38.1}}},
        {"hourly items totalled by day, a short last day left out",
         {.file = "b.csv", .options = Options({{4, 1}})},
         hourly,
         {{At(2024, 5, 1, 12), 6}, {At(2024, 5, 2, 12), 24}}},
        {"daily items over the new year move a year on",
         {.file = "c.csv", .headers = 2, .options = Options({{4, 1}})},
         "Station,YEAR=2022\r\nDate,Rain\r\n20 Nov,1\r\n28 Dec,2\r\n3 Jan,3\r\n",
         {{At(2022, 11, 20, 12), 1}, {At(2022, 12, 28, 12), 2}, {At(2023, 1, 3, 12), 3}}},
        {"factor, tab delimiter and values read up to the first odd character",
         {.file = "d.csv", .factor = "2"},
         "1 Mar 2024\t 12.5 mm\r\n2 Mar 2024\t1,5\r\n3 Mar 2024\train\r\n",
         {{At(2024, 3, 1), 25}, {At(2024, 3, 2), 2}, {At(2024, 3, 3), 0}}},
        {"day maximum of negative values is 0",
         {.file = "e.csv", .options = Options({{4, 3}})},
         "1 Mar 2024 06:00,-3\r\n1 Mar 2024 18:00,-1\r\n2 Mar 2024 06:00,4\r\n2 Mar 2024 07:00,5\r\n",
         {{At(2024, 3, 1, 12), 0}, {At(2024, 3, 2, 12), 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data(c.scenario.file, c.text);
        auto f = Store({c.scenario});
        // The window is one day in 2020, before the dates in these files, so the whole file must
        // be loaded and not just the days asked for.
        EXPECT_TRUE(Select(*f, At(2020, 1, 1), 1));
        const ScenarioRecord& s = Scenario(*f);
        EXPECT_EQ(s.Loaded, 1);
        ASSERT_EQ(s.Events.size(), c.events.size());
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            EXPECT_NEAR(s.Events[i].Date, c.events[i].date, 1e-9) << "event " << i + 1;
            EXPECT_NEAR(s.Events[i].LoadedDate, c.events[i].date, 1e-9);
            EXPECT_NEAR(s.Events[i].Amount, c.events[i].amount, 1e-9) << "event " << i + 1;
        }
    }
}

// A file an earlier session wrote under French loads under English.
TEST_F(ForecastDataTest, FrenchMonthsLoadUnderEnglish) {
    // The c is written \x63 because a hex escape takes in the hex digits after it: a plain c would
    // become part of \xA9.
    Data("f.csv", "09 f\xC3\xA9vr. 2025 06:00, 0.4\r\n10 d\xC3\xA9\x63. 2025 00:00, 254\r\n");
    auto f = Store({{.file = "f.csv"}});
    EXPECT_TRUE(Select(*f, At(2020, 1, 1), 1));
    const ScenarioRecord& s = Scenario(*f);
    ASSERT_EQ(s.Events.size(), 2u);
    EXPECT_NEAR(s.Events[0].Date, At(2025, 2, 9, 6), 1e-9);
    EXPECT_NEAR(s.Events[1].Date, At(2025, 12, 10), 1e-9);
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The first header line has a semicolon before its first comma, and the delimiter must still come
// out as a comma.
TEST_F(ForecastDataTest, AFileLoadKeepsItsHeadersDelimiterAndCounts) {
    Data("a.csv",
         "Depot;x,UNITS=ins,YEAR=2022\r\nDate,Time,Rain\r\n4 Apr,06:15,1.5\r\n5 Apr,07:00\r\n6 Apr,08:00,2\r\n");
    auto f = Store({{.file = "a.csv", .headers = 2, .dateColumn = 1, .valueColumn = 3, .timeColumn = 2}});
    Select(*f, At(2020, 1, 1), 1);
    const ScenarioRecord& s = Scenario(*f);
    EXPECT_EQ(s.Delimiter, ",");
    EXPECT_EQ(s.HeaderLines, (std::vector<std::string>{"Depot;x,UNITS=ins,YEAR=2022", "Date,Time,Rain"}));
    // The line of two items is skipped and not counted.
    EXPECT_EQ(s.ItemCount, 2);
    EXPECT_DOUBLE_EQ(s.FirstDate, At(2022, 4, 4, 6, 15));
    EXPECT_DOUBLE_EQ(s.LastDate, At(2022, 4, 6, 8));
    EXPECT_FALSE(s.FileDate.empty());
}

TEST_F(ForecastDataTest, AnUnreadableDateEndsTheReadingButKeepsTheLinesBefore) {
    Data("r.csv", "1 Jun 2024,1\r\n2 Jun 2024,2\r\n3 Jun 2024,3\r\n4 Jun 2024,4\r\n31 Feb 2024,5\r\n6 Jun 2024,6\r\n");
    auto f = Store({{.file = "r.csv"}});
    // A partial load still answers true: the four dates before 31 Feb are kept, and 6 Jun is
    // dropped though it is readable.
    EXPECT_TRUE(Select(*f, At(2024, 6, 1), 3));
    EXPECT_EQ(Scenario(*f).ItemCount, 4);
    EXPECT_EQ(Scenario(*f).Events.size(), 4u);
    EXPECT_TRUE(program.Traced("CForecast", "LoadFile("));
    // One message, naming the file and the line.
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              program.Home() +
                  "Shared/r.csv: line 5 holds no date (\"31 Feb 2024\"), so it and the lines after it "
                  "are not read");
}

TEST_F(ForecastDataTest, AHugeLineIsRefusedAtOnceWithOneMessage) {
    // 200 MB without a line break, on no disk space: a sparse file.
    const std::string path = Data("huge.csv", "1 Jun 2024,1\r\n");
    ASSERT_EQ(::truncate(path.c_str(), 200 << 20), 0);
    auto f = Store({{.file = "huge.csv"}});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Select(*f, At(2024, 6, 1), 3));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(Scenario(*f).Events.empty());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("Cannot read " + path + ": line 2 is longer than"),
              std::string::npos)
        << program.Messages().shown[0].text;
}

TEST_F(ForecastDataTest, AFileIsReportedOnceHoweverManySitesReadIt) {
    Data("r.csv", "1 Jun 2024,1\r\n31 Feb 2024,5\r\n");
    Data("big.csv", "1 Jun 2024," + std::string(70000, '1') + "\r\n");
    auto f = Store({{.id = 1, .file = "r.csv"}, {.id = 2, .type = 1, .file = "big.csv"}});
    for (int site = 0; site < 5; ++site) {
        // SetLoaded works on the current location, so that is chosen first. Clearing both flags
        // makes each round read again: ten selections, two messages.
        f->SetUseLocation(1);
        f->SetLoaded(1, 0);
        f->SetLoaded(2, 0);
        EXPECT_TRUE(Select(*f, At(2024, 6, 1), 3));
        // Type 1 picks the second scenario. Its only line is too long, so nothing loads, while
        // r.csv keeps its first line.
        EXPECT_FALSE(Select(*f, At(2024, 6, 1), 3, 1));
    }
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_NE(program.Messages().shown[0].text.find("31 Feb 2024"), std::string::npos);
    EXPECT_NE(program.Messages().shown[1].text.find("line 1 is longer than"), std::string::npos);
}

TEST_F(ForecastDataTest, SeasonFilesAreReadThroughTheSeasonFileStore) {
    // The text on disk holds no data line, so the two events can only come from the fake. The 3
    // header lines asked for end as 0.
    seasonFiles.files["crop.dwu"] = {{At(2024, 1, 1), 2.5}, {At(2024, 1, 2), 3.5}};
    Data("crop.dwu", "anything");
    auto f = Store({{.file = "crop.dwu", .headers = 3, .options = Options({{3, 1}})}});
    EXPECT_TRUE(Select(*f, At(2024, 1, 1), 1));
    const ScenarioRecord& s = Scenario(*f);
    EXPECT_EQ(s.Headers, 0);
    ASSERT_EQ(s.Events.size(), 2u);
    // No inches conversion for season files.
    EXPECT_DOUBLE_EQ(s.Events[1].Amount, 3.5);
    EXPECT_DOUBLE_EQ(s.Events[1].Date, At(2024, 1, 2));
    EXPECT_EQ(seasonFiles.asked, (std::vector<std::string>{"crop.dwu"}));
}

TEST_F(ForecastDataTest, AMissingOrEmptyFileLeavesNoEvents) {
    // The cast gives the list one element type, as nullptr and a literal differ. The missing case
    // has to come first, because the later ones leave m.csv on disk.
    for (const char* text : {static_cast<const char*>(nullptr), "", "header only\r\n"}) {
        SCOPED_TRACE(text ? text : "missing");
        if (text) Data("m.csv", text);
        auto f = Store({{.file = "m.csv", .headers = 1}});
        EXPECT_FALSE(Select(*f, At(2024, 1, 1), 1));
        EXPECT_TRUE(Scenario(*f).Events.empty());
        EXPECT_EQ(Scenario(*f).Loaded, 0);
    }
}

TEST_F(ForecastDataTest, ColumnBoxesAreNamedFromTheHeaderLine) {
    Data("n.csv", "DateTime,rain,et\r\n1 Jan 2024,1,2\r\n");
    auto f = Store({{.file = "n.csv", .headers = 1}});
    FakeListControl box(ListKind::ComboBox);
    f->LoadColumnDropDown(box, 1);
    // Entry 0 plus columns 1 to 80. Nothing has been read yet, so the columns have plain names;
    // after Select the three header names appear and Col4 stays plain. The count is 81 again, so a
    // refill replaces the old entries.
    ASSERT_EQ(box.ListCount(), 81);
    EXPECT_EQ(box.List(0), "[with date]");
    EXPECT_EQ(box.List(1), "Col1");

    Select(*f, At(2024, 1, 1), 1);
    f->LoadColumnDropDown(box, 1);
    EXPECT_EQ(box.ListCount(), 81);
    EXPECT_EQ(box.List(1), "DateTime [Col1]");
    EXPECT_EQ(box.List(3), "et [Col3]");
    EXPECT_EQ(box.ItemData(3), 3);
    EXPECT_EQ(box.List(4), "Col4");
}

}  // namespace
}  // namespace terva::test
