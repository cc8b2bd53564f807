// TRASE data files into post files through the tag lookup file.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "intake/convert/trase.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"

namespace terva {
namespace {

class TraseTest : public test::ProgramTest {
protected:
    // A format 0 line: tag in field 2, value 3, date 5, time 6.
    static std::string Line(const std::string& tag, const std::string& value, const std::string& time = "10:30") {
        return "m," + tag + "," + value + ",x,12Mar2026," + time + "\r\n";
    }
    bool Convert(const std::string& data, int format = 0, bool keydata = false, bool correct = false) {
        const std::string path = program.WriteFile("t/data.csv", data);
        // post is filled by the call: t/data.csv gives t/data.PST, which Body() then reads. "55"
        // comes back as the second field of the heading line.
        return trase.OutputPostFile(path, post, lookup, format, keydata, "55", correct);
    }
    std::string Body() {
        const std::string text = test::ReadFile(post);
        std::size_t at = text.find("Kalibration 16\r\n");
        // The marker is 16 characters long (11 letters, a blank, 2 digits, CR and LF), so at + 16
        // is where the first reading starts. Without the marker the whole text is returned, and a
        // failed comparison then prints it.
        return at == std::string::npos ? text : text.substr(at + 16);
    }
    MTrase trase;
    std::string post;
    // program belongs to the base class, so it is already built when this initializer asks for its
    // folder.
    std::string lookup = program.Home() + "trase.lkp";
};

TEST_F(TraseTest, MissingLookupIsCreatedWithEveryTagAndNoPostFileIsWritten) {
    EXPECT_FALSE(Convert(Line("A1", "40") + Line("B2", "25") + Line("A1", "41")));
    // A1 comes twice in the data but gets one line. New tags enter with site 9999 and depth 1,
    // which the user has to replace, hence the false result and the absent post file.
    EXPECT_EQ(test::ReadFile(lookup), "Tag, Site, DepthNumber\r\nA1, 9999, 1 \r\nB2, 9999, 1 \r\n");
    EXPECT_TRUE(program.Shown("Lookup file: " + lookup + " created"));
    EXPECT_TRUE(
        program.Shown("New entries added to lookup file - edit lookup file and change site and depth number !"));
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "t/data.PST"));
}

TEST_F(TraseTest, ConsecutiveLinesOfASiteAreOneReadingDeepestFirst) {
    program.WriteFile("trase.lkp",
                      "Tag, Site, DepthNumber\r\nA1, 23, 1\r\n\"b2\", 23, 2\r\nC3, 23, 2\r\nD4, 12, 1\r\n");
    // Tags match whatever their case and with or without quotes: a1 finds A1, and B2 finds "b2".
    // B2 and C3 share depth 2 of site 23.
    ASSERT_TRUE(Convert(Line("a1", "40") + Line("B2", "25", "10:31") + Line("C3", "27") + Line("D4", "0.5", "11:00")));
    EXPECT_EQ(post, program.Home() + "t/data.PST");
    EXPECT_EQ(test::ReadFile(post).substr(0, 36), " TRASE03,55,VSW,0000, 0 , 2 \r\nKalibr");
    // Depth 2 of site 23 is the mean (25 + 27) / 2 = 26 and stands before depth 1 with 40. The
    // reading keeps the time of its first line, 10:30, though B2 came at 10:31. Site 12 has no tag
    // for depth 2, so a 0 fills that place.
    EXPECT_EQ(Body(), "23,12 Mar 2026 10:30, 26 , 40 \r\n12,12 Mar 2026 11:00, 0 , .5 \r\n");
    ASSERT_TRUE(Convert(Line("A1", "40"), 0, true));
    // With key data on, the last two heading fields turn from 0 and 2 into 2 and 0, over the same
    // lookup file.
    EXPECT_EQ(test::ReadFile(post).substr(0, 28), " TRASE03,55,VSW,0000, 2 , 0 ");
}

// A post file written under French is read by peers of every language.
TEST_F(TraseTest, PostFileDatesKeepEnglishMonthsUnderAnotherLanguage) {
    LocaleProfile french = Locale();
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    SetLocale(french);
    program.WriteFile("trase.lkp", "Tag, Site, DepthNumber\r\nA1, 23, 1\r\n");
    ASSERT_TRUE(Convert(Line("A1", "40")));
    EXPECT_EQ(Body(), "23,12 Mar 2026 10:30, 40 \r\n");
}

// Readings went into the post file with the user's decimal comma, which the
// file's commas cut in two.
TEST_F(TraseTest, ReadingsGoIntoThePostFileWithAPointUnderADecimalComma) {
    const LocaleProfile before = Locale();
    // A failed ASSERT_TRUE leaves the test at once, so the earlier locale is held by a scoped
    // object made before SetLocale.
    const test::LocaleRestored restore(before);
    SetLocale(test::DecimalComma(before, ' '));
    program.WriteFile("trase.lkp", "Tag, Site, DepthNumber\r\nA1, 23, 1\r\nB2, 23, 2\r\n");
    ASSERT_TRUE(Convert(Line("A1", "0.5") + Line("B2", "-25.25")));
    // B2 is the deeper tag and comes first. Its minus takes the place of the blank that leads a
    // positive number.
    EXPECT_EQ(Body(), "23,12 Mar 2026 10:30,-25.25 , .5 \r\n");
}

TEST_F(TraseTest, LengthCorrection) {
    program.WriteFile("trase.lkp", "Tag, Site, DepthNumber\r\nA, 5, 1\r\nB, 5, 2\r\n");
    // Format 3: tag 3, value 4, length 6, date 12, time 13.
    auto line = [](const char* tag, const char* value, const char* length) {
        return std::string("1,2,") + tag + "," + value + ",x," + length + ",7,8,9,10,11,1 Mar 2026,08:00\r\n";
    };
    // Depth 2 is corrected for the part of its length that depth 1 covers: (20 * 20 - 30 * 10) /
    // (20 - 10) = 10, while depth 1 stays 30. With both lengths 10 the divisor would be 0, so the
    // measured 20 stays.
    struct Case {
        const char* lengthB;
        const char* expected;
    } cases[] = {{"20", "5,1 Mar 2026 08:00, 10 , 30 \r\n"},
                 // One length twice: the depth keeps its mean.
                 {"10", "5,1 Mar 2026 08:00, 20 , 30 \r\n"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Convert(line("A", "30", "10") + line("B", "20", c.lengthB), 3, false, true));
        EXPECT_EQ(Body(), c.expected) << c.lengthB;
    }
    // Formats without a length column cannot be corrected.
    EXPECT_FALSE(Convert(Line("A", "30"), 0, false, true));
    EXPECT_TRUE(program.Shown("the length correction needs Trase Format 3"));
}

TEST_F(TraseTest, RefusedInputs) {
    program.WriteFile("trase.lkp", "Tag, Site, DepthNumber\r\nA1, 23, 1\r\nBIG, 4, 17\r\n");
    // The post file would be the input itself.
    const std::string pst = program.WriteFile("t/X.pst", Line("A1", "1"));
    // The output name is the input's with the extension PST. X.pst and X.PST differ only in case
    // and still count as one file, even where the file system tells them apart.
    EXPECT_FALSE(trase.OutputPostFile(pst, post, lookup, 0, false, "1", false));
    EXPECT_TRUE(program.Shown("Output file: " + program.Home() + "t/X.PST same as input file: " + pst));
    // A short line stops before anything is written.
    EXPECT_FALSE(Convert(Line("A1", "40") + "m,A1,3\r\n"));
    EXPECT_TRUE(program.Shown("Error - line too short: m,A1,3\r\nIs the data in COMMA format ?"));
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "t/data.PST"));
    EXPECT_FALSE(Convert(Line("BIG", "40")));
    EXPECT_TRUE(program.Shown("Tag: BIG Depth number:17 is > 16"));
    // Format 4 has no columns defined, so it is refused. The check below covers this refusal and
    // the one for depth 17.
    EXPECT_FALSE(Convert(Line("A1", "40"), 4));
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "t/data.PST"));
}

// The conversion's boxes are in the words of the language file, around the
// files, lines and tags they name.
TEST_F(TraseTest, TheBoxesReadTheLanguageFile) {
    // After the header, each line holds a text number, a 0 and the words, parted by tildes. The
    // words are French so that a text built into the program in English cannot pass for one read
    // from here.
    program.WriteFile("ENG.LNG",
                      "header~\r\n38301~0~Fichier des etiquettes :\r\n38302~0~cree\r\n38303~0~Ligne trop courte :\r\n"
                      "38304~0~Virgules ?\r\n38305~0~Etiquette :\r\n38306~0~Profondeur :\r\n38307~0~est > 16\r\n"
                      "38308~0~Etiquettes ajoutees\r\n38309~0~Sortie :\r\n38310~0~comme l'entree :\r\n"
                      "38311~0~Format Trase\r\n38312~0~sans colonnes\r\n38313~0~sans longueur\r\n"
                      "38314~0~Introuvable :\r\n");
    const std::string pst = program.WriteFile("t/X.pst", Line("A1", "1"));
    // The cases share one lookup file on disk, so a case that depends on particular tags writes
    // its own table first. The first case needs the file to be still absent.
    const auto table = [&](const std::string& lines) {
        program.WriteFile("trase.lkp", "Tag, Site, DepthNumber\r\n" + lines);
    };
    const test::SaysCase cases[] = {
        {"a new lookup file", [&] { Convert(Line("A1", "40")); }, "Fichier des etiquettes : " + lookup + " cree"},
        {"tags added",
         [&] {
             table("A1, 23, 1\r\n");
             // Q9 is missing from the table just written, which is what brings up the box about
             // added tags.
             Convert(Line("Q9", "40"));
         },
         "Etiquettes ajoutees"},
        {"a short line", [&] { Convert(Line("A1", "40") + "m,A1,3\r\n"); }, "Ligne trop courte : m,A1,3\r\nVirgules ?"},
        {"a depth over 16",
         [&] {
             table("BIG, 4, 17\r\n");
             Convert(Line("BIG", "40"));
         },
         "Etiquette : BIG Profondeur :17 est > 16"},
        {"the input as output", [&] { trase.OutputPostFile(pst, post, lookup, 0, false, "1", false); },
         "Sortie : " + program.Home() + "t/X.PST comme l'entree : " + pst},
        {"a format of no columns", [&] { Convert(Line("A1", "40"), 4); }, "Format Trase 4 sans colonnes"},
        {"no length to correct", [&] { Convert(Line("A1", "40"), 0, false, true); }, "Format Trase 0 sans longueur"},
        {"no data file",
         [&] { trase.OutputPostFile(program.Home() + "t/gone.csv", post, lookup, 0, false, "1", false); },
         "Introuvable : " + program.Home() + "t/gone.csv"},
    };
    // Only the first box of a case is compared: creating a lookup file also brings up the box
    // about added tags.
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::First);
}

TEST_F(TraseTest, InstrumentDates) {
    EXPECT_EQ(TraseDateValue("12Mar2026"), DateSerial(2026, 3, 12));
    EXPECT_EQ(TraseDateValue("12 Mar 2026"), DateSerial(2026, 3, 12));
    // Text that is no date gives 0 and a message naming the function, rather than an exception
    // that would end the conversion.
    EXPECT_EQ(TraseDateValue("junk"), 0);
    EXPECT_TRUE(program.Shown("TraseDateValue: "));
}

}  // namespace
}  // namespace terva
