// The texts of the web outputs that need no run: feed dates in several time
// zones and locales, coordinates, and the checks on names that reach paths.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "reports/web/web_build.h"

namespace terva::test {
namespace {

using namespace web_text;

// Puts the process into one time zone for as long as the object lives, so that expected date texts
// do not depend on the machine. The destructor removes TZ and does not bring back an earlier
// value, so two of these must not overlap.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        setenv("TZ", zone, 1);
        // The C library takes up a changed TZ for certain only after tzset, here and in the
        // destructor.
        tzset();
    }
    ~TimeZone() {
        unsetenv("TZ");
        tzset();
    }
};

// Sets a locale for its lifetime; empty when the system has none of it.
class Locale {
public:
    Locale(int category, const char* name) : category_(category) {
        // A null name only asks for the current locale. The answer may be overwritten by the next
        // setlocale call, so it is copied before the new locale is set.
        const char* old = std::setlocale(category, nullptr);
        old_ = old ? old : "C";
        // A locale the system lacks gives null and leaves the current one in force, so tests must
        // ask ok() before relying on it.
        ok_ = std::setlocale(category, name) != nullptr;
    }
    ~Locale() { std::setlocale(category_, old_.c_str()); }
    bool ok() const { return ok_; }

private:
    int category_;
    std::string old_;
    bool ok_ = false;
};

// 15 Jan 2026 12:00:00 UTC, a Thursday.
constexpr std::time_t kJanuaryNoon = 1768478400;
// 15 Jul 2026 12:00:00 UTC, a Wednesday.
constexpr std::time_t kJulyNoon = 1784116800;

TEST(RFC822Date, GivesTheLocalTimeWithTheOffsetInForceThen) {
    struct Case {
        const char* zone;
        std::time_t when;
        const char* expected;
    };
    // Los Angeles appears in winter and summer because the offset must be that of the given
    // moment: noon UTC is 04:00 at -0800 and 05:00 at -0700. Kolkata and St Johns cover half hours
    // on both sides of UTC, where -0330 turns 12:00 into 08:30.
    const Case cases[] = {
        {"UTC", kJanuaryNoon, "Thu, 15 Jan 2026 12:00:00 +0000"},
        {"Asia/Kolkata", kJanuaryNoon, "Thu, 15 Jan 2026 17:30:00 +0530"},
        {"America/Los_Angeles", kJanuaryNoon, "Thu, 15 Jan 2026 04:00:00 -0800"},
        {"America/Los_Angeles", kJulyNoon, "Wed, 15 Jul 2026 05:00:00 -0700"},
        {"America/St_Johns", kJanuaryNoon, "Thu, 15 Jan 2026 08:30:00 -0330"},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the zone is removed before the next case sets its
        // own.
        TimeZone zone(c.zone);
        EXPECT_EQ(RFC822Date(c.when), c.expected) << c.zone;
    }
}

TEST(RFC822Date, KeepsEnglishNamesUnderAnotherLanguage) {
    TimeZone zone("UTC");
    // LC_ALL includes the category for dates, under which library formatting would give German day
    // and month names.
    Locale german(LC_ALL, "de_DE.UTF-8");
    if (!german.ok()) GTEST_SKIP() << "no de_DE.UTF-8 locale on this system";
    EXPECT_EQ(RFC822Date(kJulyNoon), "Wed, 15 Jul 2026 12:00:00 +0000");
    EXPECT_EQ(FooterDate(kJulyNoon), "Wed, 15 Jul 2026 12:00");
}

TEST(FooterDate, HasNoLeadingZeroOnTheDayAndTwoDigitsOnTheTime) {
    TimeZone zone("UTC");
    // 5 Mar 2026 01:05 UTC.
    EXPECT_EQ(FooterDate(1772672700), "Thu, 5 Mar 2026 01:05");
}

TEST(CoordinateText, WritesAPointAndTheShortestForm) {
    EXPECT_EQ(CoordinateText(172.625), "172.625");
    EXPECT_EQ(CoordinateText(-43.5), "-43.5");
    // The sum is stored as slightly more than 0.3, so the text has to be rounded and not show all
    // digits of the double.
    EXPECT_EQ(CoordinateText(0.1 + 0.2), "0.3");
    // The German locale writes a decimal comma, which would spoil a coordinate in a link or
    // script.
    Locale comma(LC_NUMERIC, "de_DE.UTF-8");
    if (!comma.ok()) GTEST_SKIP() << "no de_DE.UTF-8 locale on this system";
    EXPECT_EQ(CoordinateText(172.625), "172.625");
}

TEST(UsableCoordinate, TakesOnlyPointsOnTheGlobe) {
    const double nan = std::nan("");
    struct Case {
        double lon, lat;
        bool usable;
    };
    // Zero in either value means no position. The limits themselves are allowed, as -180 and 90
    // show, while 181, -91, infinity and not-a-number are refused.
    const Case cases[] = {
        {172.5, -43.5, true},  {0, -43.5, false},   {172.5, 0, false}, {nan, -43.5, false}, {172.5, nan, false},
        {1e308, -43.5, false}, {181, -43.5, false}, {-180, 90, true},  {172.5, -91, false}, {HUGE_VAL, 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(UsableCoordinate(c.lon, c.lat), c.usable) << c.lon << "," << c.lat;
}

TEST(IsSingleFolderName, RefusesAnythingThatIsNotOneNameBelowTheRoot) {
    for (const char* good : {"north7", "g8", "vale-dir", "Brown & Sons", "a.b"})
        EXPECT_TRUE(IsSingleFolderName(good)) << good;
    // Both kinds of slash, the colon of a drive and control characters such as the tab are
    // refused, along with the empty name and the two dot names. A dot inside a name, as in "a.b",
    // is fine.
    for (const char* bad : {"", ".", "..", "..\\..\\x", "../x", "/etc", "a/b", "a\\b", "C:", "x\ty"}) {
        EXPECT_FALSE(IsSingleFolderName(bad)) << bad;
    }
}

TEST(IsRelativeBelowRoot, RefusesParentStepsRootsAndDrives) {
    // Subfolders are allowed here with either slash. Two dots count as a parent step only when
    // they are a whole part of the path, so "x..y.htm" passes.
    for (const char* good : {"inc/head.htm", "head.htm", "a\\b.htm", "x..y.htm"}) {
        EXPECT_TRUE(IsRelativeBelowRoot(good)) << good;
    }
    // "inc/../../x" starts below the root but goes one down and two up, so looking at the start of
    // the path is not enough.
    for (const char* bad : {"", "/etc/passwd", "\\x", "..\\..\\x", "inc/../../x", "C:\\x", "a\nb"}) {
        EXPECT_FALSE(IsRelativeBelowRoot(bad)) << bad;
    }
}

TEST(IsPictureOf, TakesTheBaseAloneOrWithAReadingDate) {
    struct Case {
        const char* file;
        bool belongs;
    };
    // After the base only .png or an underscore with eight digits may follow, in either letter
    // case. "2025111" has seven digits and "2025111x" ends in a letter, while "gr2_123" merely
    // begins with the same characters.
    const Case cases[] = {
        {"gr2_12.png", true},           {"gr2_12_20251118.png", true},   {"GR2_12.PNG", true},
        {"gr2_123.png", false},         {"gr2_123_20251118.png", false}, {"gr2_12_2025111.png", false},
        {"gr2_12_2025111x.png", false}, {"gr2_12.htm", false},           {"gr2_12x.png", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPictureOf(c.file, "gr2_12"), c.belongs) << c.file;
}

TEST(LineBreaksToBR, TurnsEveryKindOfLineEnd) {
    EXPECT_EQ(LineBreaksToBR("a\r\nb\rc\nd"), "a<br>b<br>c<br>d");
    // A \r\n pair is one line end: two pairs give two breaks, not four.
    EXPECT_EQ(LineBreaksToBR("\r\n\r\n"), "<br><br>");
}

TEST(CommentText, NeverHoldsTwoDashesInARowNorEndsInOne) {
    // Two dashes and a bracket would end an HTML comment early, so a space is put between the
    // dashes. A dash at the end gets one too, as it would otherwise run into the closing mark.
    EXPECT_EQ(CommentText("1/3:A-->B"), "1/3:A- ->B");
    EXPECT_EQ(CommentText("x-"), "x- ");
    EXPECT_EQ(CommentText("plain"), "plain");
}

}  // namespace
}  // namespace terva::test
