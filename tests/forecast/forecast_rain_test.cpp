/*
 * Writes small rain files, builds a store over them and checks how rain is looked up and how a
 * change made from the schedule reaches the file. The usual path is Data() for the file, Store()
 * for the set-up, Select() to load a period and SelectScenario() to choose the scenario that
 * NextRain() and SaveRain() then act on; with nothing selected both return false. Refused changes
 * are checked by their message and, in several tests, by the events in memory and the text on
 * disk. Accepted ones are read back from the file.
 */
#include <gtest/gtest.h>

// Scenario lines name only the fields a case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "forecast_data_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace terva::test {
namespace {

// The middle reading is zero, so it takes up index 2 but is no rain event: a walk goes from index
// 1 straight to index 3.
const char* const kJune = "2 Jun 2024 12:00,3\r\n4 Jun 2024 12:00,0\r\n6 Jun 2024 12:00,5\r\n";

TEST_F(ForecastDataTest, NextRainWalksTheRainEventsOfThePeriod) {
    Data("r.csv", kJune);
    auto f = Store({{.file = "r.csv"}});
    ASSERT_TRUE(Select(*f, At(2024, 6, 2), 5));
    ASSERT_TRUE(f->SelectScenario(3, 0));
    const double start = At(2024, 6, 2);
    const double end = At(2024, 6, 7);
    const struct {
        int index;
        bool found;
        double date, amount;
        int next;
    } cases[] = {
        {0, true, At(2024, 6, 2, 12), 3, 1},
        {1, true, At(2024, 6, 6, 12), 5, 3},
        {3, false, -7, -7, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // -7 is neither a date nor an amount in the data, so the last case shows that a failed
        // search leaves date, amount and index as they were.
        double date = -7, amount = -7;
        int index = c.index;
        EXPECT_EQ(f->NextRain(start, end, date, amount, index), c.found);
        EXPECT_DOUBLE_EQ(date, c.date);
        EXPECT_DOUBLE_EQ(amount, c.amount);
        EXPECT_EQ(index, c.next);
    }
    // The end of the period counts.
    double date = 0, amount = 0;
    int index = 0;
    // The search starts on 3 June, so event 1 is too early, event 2 is zero and event 3 lies
    // exactly on the end.
    EXPECT_TRUE(f->NextRain(At(2024, 6, 3), At(2024, 6, 6, 12), date, amount, index));
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(f->DateInPeriod(3, At(2024, 6, 6, 12), At(2024, 6, 6, 12)));
    // Index 4 is one past the three events and gives false, although the period would hold the
    // date of every event in the file.
    EXPECT_FALSE(f->DateInPeriod(4, 0, At(2030, 1, 1)));
}

TEST_F(ForecastDataTest, NothingSelectedFindsNoRainAndSavesNothing) {
    Data("r.csv", kJune);
    auto f = Store({{.file = "r.csv"}});
    double date = 0, amount = 0;
    int index = 0;
    EXPECT_FALSE(f->NextRain(0, At(2030, 1, 1), date, amount, index));
    EXPECT_FALSE(f->SaveRain(1, -1, 4));
    EXPECT_TRUE(program.Shown("SaveRain() but UseScenario out of range 0"));
}

TEST_F(ForecastDataTest, SaveRainNeedsTheScheduleOption) {
    const std::string path = Data("r.csv", kJune);
    auto f = Store({{.file = "r.csv"}});
    ASSERT_TRUE(Select(*f, At(2024, 6, 2), 5));
    ASSERT_TRUE(f->SelectScenario(3, 0));
    // Option 2 is not set here. The refusal must leave the loaded event alone too, or the schedule
    // would show 9 while the file still says 3.
    EXPECT_FALSE(f->SaveRain(1, -1, 9));
    EXPECT_TRUE(program.Shown("SaveRain() rainfall file 'r.csv' can not be edited from schedule"));
    EXPECT_DOUBLE_EQ(Scenario(*f).Events[0].Amount, 3);
    EXPECT_EQ(ReadFile(path), kJune);
}

// The refusals of a rain changed from the schedule are in the words of the
// language file, around the file and numbers they name.
TEST_F(ForecastDataTest, TheSaveRainRefusalsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n36203~0~sans scenario\r\n36204~0~fichier de pluie\r\n"
                      "36205~0~non modifiable\r\n36206~0~mauvais indice\r\n36207~0~ne change pas :\r\n"
                      "36210~0~valeurs par jour\r\n");
    Data("r.csv", kJune);
    Data("d.csv", "2 Jun 2024 06:00,3\r\n2 Jun 2024 18:00,3\r\n3 Jun 2024 06:00,1\r\n3 Jun 2024 18:00,1\r\n");
    auto plain = Store({{.file = "r.csv"}});
    // Option 2 allows editing, so this store gets past the "not editable" refusal and reaches the
    // one for day totals, which option 4 brings in.
    auto byDay = Store({{.file = "d.csv", .options = Options({{2, 1}, {4, 1}})}});
    const test::SaysCase cases[] = {
        {"no scenario", [&] { plain->SaveRain(1, -1, 4); }, "SaveRain() sans scenario 0"},
        {"not editable",
         [&] {
             Select(*plain, At(2024, 6, 2), 5);
             plain->SelectScenario(3, 0);
             plain->SaveRain(1, -1, 9);
         },
         "SaveRain() fichier de pluie 'r.csv' non modifiable"},
        {"a file of day totals",
         [&] {
             Select(*byDay, At(2024, 6, 2), 5);
             byDay->SelectScenario(3, 0);
             byDay->SaveRain(1, -1, 9);
         },
         "SaveRain() fichier de pluie 'd.csv' ne change pas : valeurs par jour"},
        {"an index out of range", [&] { byDay->SaveRain(99, -1, 9); }, "SaveRain() mauvais indice 99"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
}

TEST_F(ForecastDataTest, ADraggedRainIsSortedAndWrittenBack) {
    const std::string path = Data("r.csv", "Date,Rain\r\n2 Jun 2024 12:00,3\r\n6 Jun 2024 12:00,5\r\n");
    // The factor doubles what is read: 3 becomes 6 and 5 becomes 10. SaveRain() takes amounts
    // after the factor, so 20 has to be stored as 10 to read back as 20.
    auto f = Store({{.file = "r.csv", .headers = 1, .factor = "2", .options = Options({{2, 1}})}});
    ASSERT_TRUE(Select(*f, At(2024, 6, 2), 5));
    ASSERT_TRUE(f->SelectScenario(3, 0));
    // -1 keeps the value already there. Moving event 1 from 2 June to 8 June puts it behind the 6
    // June rain, so after the sort index 1 in the next call means the 6 June event.
    EXPECT_TRUE(f->SaveRain(1, At(2024, 6, 8, 12), -1));
    EXPECT_TRUE(f->SaveRain(1, -1, 20));
    // The file reads back as the events the schedule shows.
    f->SetLoaded(1, 0);
    ASSERT_TRUE(Select(*f, At(2024, 6, 2), 10));
    const ScenarioRecord& s = Scenario(*f);
    ASSERT_EQ(s.Events.size(), 2u);
    EXPECT_DOUBLE_EQ(s.Events[0].Date, At(2024, 6, 6, 12));
    EXPECT_DOUBLE_EQ(s.Events[0].Amount, 20);
    EXPECT_DOUBLE_EQ(s.Events[1].Date, At(2024, 6, 8, 12));
    EXPECT_DOUBLE_EQ(s.Events[1].Amount, 6);
    EXPECT_EQ(ReadFile(path).substr(0, 10), "Date,Rain\r");
}

TEST_F(ForecastDataTest, RainInAFileTheWriterCannotReproduceIsNotEdited) {
    // Option 2 is set in each case, so the refusal comes from the file itself. Writing it back
    // from the loaded events could not restore a further column, amounts or dates that depend on a
    // keyword, two readings of one day, or a line that was not read.
    const struct Case {
        const char* name;
        ScenarioLine scenario;
        std::string text;
    } cases[] = {
        {"other columns",
         {.file = "a.csv", .options = Options({{2, 1}})},
         "2 Jun 2024 12:00,3,17.5\r\n3 Jun 2024 12:00,4,18\r\n"},
        {"units keyword",
         {.file = "b.csv", .headers = 2, .options = Options({{2, 1}})},
         "Depot,UNITS=ins\r\nDate,Rain\r\n2 Jun 2024 12:00,3\r\n"},
        {"year keyword",
         {.file = "c.csv",
          .headers = 2,
          .dateColumn = 1,
          .valueColumn = 3,
          .timeColumn = 2,
          .options = Options({{2, 1}})},
         "Depot,YEAR=2024\r\nDate,Time,Rain\r\n2 Jun,12:00,3\r\n"},
        {"day totals",
         {.file = "d.csv", .options = Options({{2, 1}, {4, 1}})},
         "2 Jun 2024 06:00,3\r\n2 Jun 2024 18:00,3\r\n3 Jun 2024 06:00,1\r\n3 Jun 2024 18:00,1\r\n"},
        {"lines not read",
         {.file = "e.csv", .options = Options({{2, 1}})},
         "2 Jun 2024 12:00,3\r\nnot a date,4\r\n5 Jun 2024 12:00,5\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Data(c.scenario.file, c.text);
        auto f = Store({c.scenario});
        ASSERT_TRUE(Select(*f, At(2024, 6, 2), 5));
        ASSERT_TRUE(f->SelectScenario(3, 0));
        // Counting first shows that the refusal adds exactly one message, whatever loading the
        // file reported before it.
        const std::size_t shown = program.Messages().shown.size();
        EXPECT_FALSE(f->SaveRain(1, -1, 9));
        ASSERT_EQ(program.Messages().shown.size(), shown + 1);
        EXPECT_NE(program.Messages().shown.back().text.find("can not be changed from schedule"), std::string::npos);
        EXPECT_NE(Scenario(*f).Events[0].Amount, 9);
        EXPECT_EQ(ReadFile(path), c.text);
    }
}

TEST_F(ForecastDataTest, RainOfAnAssociatedFileIsNotWrittenIntoTheSelectedOne) {
    const std::string shortPath = Data("short.csv", "2 Jun 2024 12:00,3\r\n");
    Data("long.csv", "2 Jun 2024 12:00,1\r\n4 Jun 2024 12:00,4\r\n");
    auto f =
        Store({{.id = 1, .file = "short.csv", .assocLocation = 3, .assocScenario = 2, .options = Options({{2, 1}})},
               {.id = 2, .file = "long.csv", .used = 2}});
    ASSERT_TRUE(Select(*f, At(2024, 6, 2), 5));
    ASSERT_TRUE(f->SelectScenario(3, 0));
    // short.csv ends on 2 June, so event 2 is the 4 June rain taken from the associated long.csv.
    EXPECT_FALSE(f->SaveRain(2, -1, 9));
    EXPECT_TRUE(program.Shown("associated scenario"));
    // Saving its own rain leaves the associate's events out of its file.
    EXPECT_TRUE(f->SaveRain(1, -1, 8));
    const std::string written = ReadFile(shortPath);
    EXPECT_NE(written.find("02 Jun 2024 12:00"), std::string::npos);
    EXPECT_EQ(written.find("04 Jun"), std::string::npos);
}

TEST_F(ForecastDataTest, AKilledRainWriterLeavesAWholeDataFile) {
    std::string text;
    // 3000 readings three hours apart. A line has 22 characters: 17 for the date, 3 for ", 1" and
    // 2 for the line end. A one-digit amount keeps that length.
    for (int d = 0; d < 3000; ++d) text += FormatDateTime(At(2024, 1, 1) + d / 8.0, "dd mmm yyyy HH:MM") + ", 1\r\n";
    const std::string path = Data("r.csv", text);
    auto f = Store({{.file = "r.csv", .options = Options({{2, 1}})}});
    ASSERT_TRUE(Select(*f, At(2024, 1, 1), 5));
    ASSERT_TRUE(f->SelectScenario(3, 0));
    for (int round = 0; round < 4; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child cannot run on into the rest of the test; the kill
            // ends it.
            for (int n = 0;; ++n) f->SaveRain(1, -1, n % 2 ? 7 : 9);
        }
        // Waits of 20, 29, 38 and 47 ms stop the writer at different points of its work.
        usleep(20000 + round * 9000);
        kill(child, SIGKILL);
        int status = 0;
        // The signal may take effect after kill() returns. Waiting for the child makes sure that
        // nothing is writing when the file is read.
        waitpid(child, &status, 0);
        const std::string now = ReadFile(path);
        const auto lines = std::count(now.begin(), now.end(), '\n');
        EXPECT_EQ(lines, 3000);
        // The saves change the first event, so the last line must match the starting text at
        // whatever moment the kill came.
        EXPECT_EQ(now.substr(now.size() - 20), text.substr(text.size() - 20));
    }
    // The first line still holds 1 if no save was completed, otherwise the 7 or 9 of the last
    // completed one.
    const std::string first = ReadFile(path).substr(0, 22);
    EXPECT_TRUE(first == "01 Jan 2024 00:00, 1\r\n" || first.substr(17, 3) == ", 7" || first.substr(17, 3) == ", 9")
        << first;
}

}  // namespace
}  // namespace terva::test
