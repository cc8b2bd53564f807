// What lies under the pointer, and the date window the rows share.
#include <gtest/gtest.h>

#include <iterator>

#include "base/vb/vb_date.h"
#include "schedule/schedule_canvas.h"
#include "schedule/schedule_date_window.h"
#include "schedule/schedule_window.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

// Record and Text keep their defaults here; Add() supplies the row. The pane is 3 unless a test
// says otherwise.
HitObject Object(std::int16_t shape, double x1, double y1, double x2, double y2, std::int16_t tolerance,
                 std::int16_t pane = 3) {
    HitObject o;
    o.Shape = shape;
    o.X1 = x1;
    o.Y1 = y1;
    o.X2 = x2;
    o.Y2 = y2;
    o.HitWidth = tolerance;
    o.Pane = pane;
    return o;
}

// AddObject makes the new slot and raises the count, so HitObjectCount is the index of the newest
// object, counted from 1. The slot already carries the row taken from fi_DrawRecord. Writing the
// whole object over it would lose that row, hence the save before and the restore after.
void Add(ScheduleCanvas& canvas, const HitObject& o) {
    ASSERT_TRUE(canvas.AddObject());
    const std::int32_t record = canvas.HitObjects[static_cast<std::size_t>(canvas.HitObjectCount)].Record;
    canvas.HitObjects[static_cast<std::size_t>(canvas.HitObjectCount)] = o;
    canvas.HitObjects[static_cast<std::size_t>(canvas.HitObjectCount)].Record = record;
}

struct NearCase {
    const char* what;
    HitObject object;
    int x, y;
    bool near;
};

// The tolerance t is twice HitWidth. For the vertical line at x = 50 with t = 6, x = 55 is near
// and x = 56 is not, so the limit itself is outside. Along the horizontal line, 150 + 2 still
// counts and 153 does not. The two shapes therefore treat their ends differently, and the cases
// pin that down.
TEST(ScheduleHitTest, NearnessByShapeAndTolerance) {
    const HitObject vertical = Object(kHitVertical, 50, 20, 50, 60, 3);        // t = 6
    const HitObject horizontal = Object(kHitHorizontal, 100, 30, 150, 30, 1);  // t = 2
    // With a tolerance of 0 the rectangle still includes its own border: 40 is inside, 41 is
    // outside.
    const HitObject cell = Object(kHitRectangle, 10, 10, 40, 30, 0);
    // The line runs at 45 degrees, so the point (50, 52) lies about 1.4 pixels from it at right
    // angles and (50, 70) about 14.
    const HitObject sloped = Object(kHitSloping, 0, 0, 100, 100, 2);
    const NearCase cases[] = {
        {"vertical, inside the tolerance past its end", vertical, 55, 65, true},
        {"vertical, six pixels to the side", vertical, 56, 40, false},
        {"vertical, exactly t past its end", vertical, 50, 66, false},
        {"horizontal, two past its end", horizontal, 152, 30, true},
        {"horizontal, three past its end", horizontal, 153, 30, false},
        {"editable cell, on its edge", cell, 40, 30, true},
        {"editable cell, one outside", cell, 41, 20, false},
        {"sloped line, on it", sloped, 50, 52, true},
        {"sloped line, off it", sloped, 50, 70, false},
        {"a kind without a shape", Object(0, 0, 0, 500, 500, 5), 10, 10, false},
    };
    for (const NearCase& c : cases) {
        ScheduleCanvas canvas;
        Add(canvas, c.object);
        // A hit must give 1, the index of the sole object. A miss must end at -1, which is no
        // valid index.
        std::int32_t found = -1;
        EXPECT_EQ(canvas.NearSomething(3, c.x, c.y, found), c.near) << c.what;
        EXPECT_EQ(found, c.near ? 1 : -1) << c.what;
        // The same point on pane 2 finds nothing, since the objects were all put on pane 3.
        EXPECT_FALSE(canvas.NearSomething(2, c.x, c.y, found)) << c.what << ": another pane";
    }
}

TEST(ScheduleHitTest, TheNewestObjectWinsAndARedrawnRowReplacesItsObjects) {
    ScheduleCanvas canvas;
    canvas.fi_DrawRecord = 1;
    Add(canvas, Object(kHitRectangle, 0, 0, 100, 40, 1));
    canvas.fi_DrawRecord = 2;
    Add(canvas, Object(kHitRectangle, 0, 40, 100, 80, 1));
    // This line at y = 79 lies inside the rectangle from 40 to 80 added just before, so the point
    // (50, 79) fits both. The search must give index 3, the later one; otherwise a border could
    // never be grabbed over its cell.
    Add(canvas, Object(kHitDragHorizontal, 0, 79, 100, 79, 1));
    std::int32_t found = 0;
    ASSERT_TRUE(canvas.NearSomething(3, 50, 79, found));
    EXPECT_EQ(found, 3);
    // Row 2 drawn again: its two objects go before it adds its own again.
    canvas.ForgetRecordObjects(2);
    EXPECT_EQ(canvas.HitObjectCount, 1);
    EXPECT_EQ(canvas.HitObjects[1].Record, 1);
    // Row 1 ends at y = 40, so once row 2's objects are gone nothing is left near y = 79.
    EXPECT_FALSE(canvas.NearSomething(3, 50, 79, found));
}

// Rows past 32,767: each object names its own row, and a row drawn again
// forgets only its own objects.
TEST(ScheduleHitTest, RowsPast32767KeepTheirOwnObjects) {
    ScheduleCanvas canvas;
    // 32767 is the largest signed 16-bit number. Held in 16 bits, 32768 would turn into -32768 and
    // 40000 into -25536, and the rows would no longer be found by their numbers.
    const std::int32_t rows[] = {32767, 32768, 40000};
    for (const std::int32_t r : rows) {
        canvas.fi_DrawRecord = r;
        Add(canvas, Object(kHitRectangle, 0, 0, 100, 40, 1));
    }
    for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(canvas.HitObjects[i + 1].Record, rows[i]);
    canvas.ForgetRecordObjects(40000);
    EXPECT_EQ(canvas.HitObjectCount, 2);
    // The objects that stay keep their order and their own rows: the second is still the one of
    // row 32768.
    EXPECT_EQ(canvas.HitObjects[2].Record, 32768);
}

TEST(ScheduleHitTest, ManyObjectsNeedNoSixteenBitCount) {
    ScheduleCanvas canvas;
    for (int i = 0; i < 40000; ++i) ASSERT_TRUE(canvas.AddObject()) << i;
    EXPECT_EQ(canvas.HitObjectCount, 40000);
}

TEST(ScheduleHitTest, RowsNamesAndHTML) {
    // The row is the whole part of y divided by the row height, plus 1: 89 / 45 gives 1, so row 2,
    // while 90 / 45 gives 2, so row 3. A height of 0 cannot be divided by and gives -1.
    EXPECT_EQ(WhichRecord(89, 45), 2);
    EXPECT_EQ(WhichRecord(90, 45), 3);
    EXPECT_EQ(WhichRecord(0, 45), 1);
    EXPECT_EQ(WhichRecord(10, 0), -1);
    EXPECT_EQ(DoingName(9), "unknown9");
    EXPECT_EQ(DoingName(4), "Row height");
    EXPECT_EQ(ScheduleWindowLogic::TextToHTML("Next|irrigation"), "Next<br>irrigation");
    // A carriage return and line feed together make one break, not two.
    EXPECT_EQ(ScheduleWindowLogic::TextToHTML("a\r\nb"), "a<br>b");
}

// --- Date window ---------------------------------------------------------------

double At(int day, int month, int year, double hours = 0) { return DateSerial(year, month, day) + hours / 24; }

TEST(ScheduleDateWindow, FromAndToChoices) {
    DateExtremes x;
    x.earliestPrevious = At(10, 1, 2026, 14 + 20.0 / 60);
    x.earliestCurrent = At(12, 1, 2026, 8);
    x.latestCurrent = At(14, 1, 2026, 9);
    // 22 Jan 16:45 as the window finds it: the whole day after.
    x.latestSchedule = std::floor(At(22, 1, 2026, 16.75)) + 1;
    x.latestSeasonEnd = At(30, 4, 2026);
    x.earliestSeasonStart = At(1, 9, 2025);
    struct Case {
        int from, to;
        double start, end;
    } const cases[] = {
        {1, 0, At(10, 1, 2026), At(23, 1, 2026) + 23.0 / 24 + 59.0 / 1440},
        {2, 1, At(12, 1, 2026), At(30, 4, 2026)},
        {3, 2, At(14, 1, 2026), At(1, 3, 2026)},
        {0, 2, At(1, 9, 2025), At(1, 3, 2026)},
        {4, 0, At(5, 1, 2026), At(23, 1, 2026) + 23.0 / 24 + 59.0 / 1440},
    };
    for (const Case& c : cases) {
        // The two dates passed after the choices are the fixed ones: 5 January is used by from
        // choice 4 and 1 March by to choice 2. Starts lose their time of day, so a reading on 10
        // January at 14:20 starts the window at midnight.
        const DateWindow w = ChooseDateWindow(x, c.from, c.to, At(5, 1, 2026), At(1, 3, 2026), 0, 0, At(1, 2, 2026));
        EXPECT_TRUE(w.ready);
        EXPECT_NEAR(w.start, c.start, 1e-9) << c.from << "/" << c.to;
        EXPECT_NEAR(w.end, c.end, 1e-9) << c.from << "/" << c.to;
        EXPECT_EQ(w.note, "") << c.from << "/" << c.to;
    }
}

TEST(ScheduleDateWindow, MissingDatesGiveAUsableWindowAndOneNote) {
    const DateExtremes none;
    const double today = At(18, 12, 2026, 10);
    // No reading and no schedule date anywhere: today, 20 days.
    DateWindow w = ChooseDateWindow(none, 1, 0, 0, 0, 0, 0, today);
    EXPECT_DOUBLE_EQ(w.start, At(18, 12, 2026));
    // The 20 days run from midnight of today, not from 10:00, and here cross the year's end to 7
    // January 2027.
    EXPECT_DOUBLE_EQ(w.end, At(18, 12, 2026) + 20);
    EXPECT_NE(w.note.find("No reading"), std::string::npos);
    // A start but no schedule date.
    DateExtremes some;
    some.earliestCurrent = At(3, 3, 2026, 9);
    w = ChooseDateWindow(some, 2, 0, 0, 0, 0, 0, today);
    EXPECT_DOUBLE_EQ(w.start, At(3, 3, 2026));
    EXPECT_DOUBLE_EQ(w.end, At(23, 3, 2026));
    EXPECT_NE(w.note.find("20 days"), std::string::npos);
    // An end before the start.
    some.latestSeasonEnd = At(1, 3, 2026);
    w = ChooseDateWindow(some, 2, 1, 0, 0, 0, 0, today);
    EXPECT_DOUBLE_EQ(w.end, At(23, 3, 2026));
    EXPECT_NE(w.note.find("must be before"), std::string::npos);
}

// The notes are in the words of the language file.
class ScheduleDateWindowWords : public ProgramTest {};

TEST_F(ScheduleDateWindowWords, TheNotesReadTheLanguageFile) {
    // The third note is put together from entries 12650, 12651 and 12652, with the two dates in
    // brackets between them. The brackets, spaces and colon are not in the file, so they come from
    // the code.
    program.WriteFile("ENG.LNG",
                      "header~\r\n12648~0~Aucune lecture.\r\n12649~0~Aucune fin.\r\n12650~0~Le debut\r\n"
                      "12651~0~doit preceder la fin\r\n12652~0~20 jours.\r\n");
    const double today = At(18, 12, 2026, 10);
    DateExtremes some;
    some.earliestCurrent = At(3, 3, 2026, 9);
    DateExtremes ended = some;
    ended.latestSeasonEnd = At(1, 3, 2026);
    struct Case {
        const char* what;
        DateExtremes extremes;
        int from, to;
        const char* note;
    } const cases[] = {
        {"no reading", DateExtremes{}, 1, 0, "Aucune lecture."},
        {"no schedule date", some, 2, 0, "Aucune fin."},
        {"an end before the start", ended, 2, 1, "Le debut (3 Mar 2026) doit preceder la fin (1 Mar 2026): 20 jours."},
    };
    for (const Case& c : cases) {
        // The whole note is compared, not a part of it. The first case lacks a schedule date as
        // well as a reading, so it also shows that the missing reading is reported alone.
        EXPECT_EQ(ChooseDateWindow(c.extremes, c.from, c.to, 0, 0, 0, 0, today).note, c.note) << c.what;
    }
}

}  // namespace
}  // namespace terva::test
