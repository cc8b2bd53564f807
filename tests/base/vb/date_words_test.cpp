// Dates in files shared by computers of other languages: written in English
// words, read in the user's language, English, French and German.
#include "base/vb/date_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "support/month_names.h"
#include "support/test_program.h"

namespace terva {
namespace {

class DateWordsTest : public test::ProgramTest {
protected:
    // Noon on 15 June 2026 supplies the year for texts that have none: "1 sept." must read as 1
    // September 2026.
    void SetUp() override { program.SetNow(DateSerial(2026, 6, 15) + 0.5); }
};

// The second date carries 0.75 of a day, 18:00, which must not show in the text. The profile is
// switched inside the loop, so a month name taken from the user's language would fail under French
// or German.
TEST_F(DateWordsTest, WrittenInEnglishWhateverTheLanguage) {
    for (const test::Language& l : test::Languages()) {
        SCOPED_TRACE(l.name);
        SetLocale(l.profile);
        EXPECT_EQ(EnglishDateText(DateSerial(2025, 9, 1)), "1 Sep 2025");
        EXPECT_EQ(EnglishDateText(DateSerial(2026, 3, 3) + 0.75), "3 Mar 2026");
    }
}

// What a French, German or English computer wrote reads under each of them.
TEST_F(DateWordsTest, ReadInAnyOfTheLanguages) {
    // 08:30 as a fraction of a day, added to the serial of 5 January for the one text with a time.
    const double at8 = 8.5 / 24;
    const struct {
        const char* text;
        // No value means the text must be refused, as with 31 February or a doubled point after
        // the month.
        std::optional<double> date;
    } cases[] = {
        {"1 sept. 2025", DateSerial(2025, 9, 1)},
        {"1 sept 2025", DateSerial(2025, 9, 1)},
        {"30 avril 2026", DateSerial(2026, 4, 30)},
        {"20 f\xC3\xA9vr. 2026", DateSerial(2026, 2, 20)},
        {"15 ao\xC3\xBBt 2025", DateSerial(2025, 8, 15)},
        {"3 d\xC3\xA9"
         "c. 2025",
         DateSerial(2025, 12, 3)},
        {"3 M\xC3\xA4r 2026", DateSerial(2026, 3, 3)},
        {"3 M\xC3\xA4rz 2026", DateSerial(2026, 3, 3)},
        {"3 Mrz 2026", DateSerial(2026, 3, 3)},
        {"30 Dez 2025", DateSerial(2025, 12, 30)},
        {"1 Okt 2025", DateSerial(2025, 10, 1)},
        {"1 Sep 2025", DateSerial(2025, 9, 1)},
        {"5 janv. 2026 08:30", DateSerial(2026, 1, 5) + at8},
        {"1 sept.", DateSerial(2026, 9, 1)},
        {"1/9/2025", DateSerial(2025, 9, 1)},
        {"31 f\xC3\xA9vr. 2026", std::nullopt},
        {"1 sept.. 2025", std::nullopt},
        {"not a date", std::nullopt},
        {"", std::nullopt},
    };
    // The full table runs under every language, because a file's reader may use another language
    // than its writer: "30 Dez 2025" has to read under French too.
    for (const test::Language& l : test::Languages()) {
        SetLocale(l.profile);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(l.name) + ": " + c.text);
            const std::optional<double> read = ReadDateTimeInAnyLanguage(c.text);
            // Must be an ASSERT: the dereferences below need both sides to hold a value, and this
            // stops the test when only one does.
            ASSERT_EQ(read.has_value(), c.date.has_value());
            if (read) {
                EXPECT_NEAR(*read, *c.date, 1e-9);
            }
        }
    }
}

// A box's text keeps its form (no year added, a time kept); only the month
// names change language.
TEST_F(DateWordsTest, MonthNamesChangeLanguageAndTheRestStays) {
    // The column "english" is the text to store and "users" the text to show in the case's
    // language. "1 septembre 2025" shows that a long name comes back as the short one, "1 sept.
    // 2025", and "31 Feb" that a text which is no date comes back as it was.
    const struct {
        const char* language;
        const char* text;
        const char* english;
        const char* users;
    } cases[] = {
        {"French", "1 sept.", "1 Sep", "1 sept."},
        {"French", "20 f\xC3\xA9vr. 2026 8:00", "20 Feb 2026 8:00", "20 f\xC3\xA9vr. 2026 8:00"},
        {"French", "3 Mar 2026", "3 Mar 2026", "3 mars 2026"},
        {"French", "1 septembre 2025", "1 Sep 2025", "1 sept. 2025"},
        {"German", "1 sept. 2025", "1 Sep 2025", "1 Sep 2025"},
        {"German", "3 mars", "3 Mar", "3 M\xC3\xA4r"},
        {"German", "30 Dez 2025", "30 Dec 2025", "30 Dez 2025"},
        {"English", "30 Dez 2025", "30 Dec 2025", "30 Dec 2025"},
        {"English", "31 Feb", "31 Feb", "31 Feb"},
        {"English", "not a date", "not a date", "not a date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ": " + c.text);
        for (const test::Language& l : test::Languages()) {
            // The language column must spell a name from test::Languages() exactly; without a
            // match the profile of the case before stays in force.
            if (std::string(l.name) == c.language) SetLocale(l.profile);
        }
        // Both functions get the same original text, not each other's result, so each must
        // recognise foreign month names itself: "3 mars" under German gives "3 Mar" and "3 Mär".
        EXPECT_EQ(MonthNamesInEnglish(c.text), c.english);
        EXPECT_EQ(MonthNamesInUserLanguage(c.text), c.users);
    }
}

}  // namespace
}  // namespace terva
