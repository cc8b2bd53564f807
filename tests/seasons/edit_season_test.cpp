/*
 * Drives EditSeasonLogic with no real window: fake list controls take the place of the season list
 * and the copy source, BoxChanged and Choices() stand for typing and ticking, and Command(n) for
 * pressing a button. Results are read back from where they land: the YEARS table of the register,
 * the season files in the program's home folder, the message boxes kept by the program fixture and
 * the status texts collected here. A test first fills and opens the register, then calls Activate,
 * and only then changes boxes or sends commands. Messages pile up over a test, so a test that
 * counts them or expects none clears them just before the step it looks at.
 */
#include "seasons/edit_season.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/kernel/message_box.h"
#include "base/paths/program_home.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "options/graph_options.h"
#include "runtime/settings/settings.h"
#include "seasons/season_copy.h"
#include "seasons/seasons_fixture.h"
#include "support/fake_controls.h"
#include "support/month_names.h"

namespace terva {
namespace {

// Holds what the tests of the editor share: the two fake controls, the view with its status
// callback, and one editor built on demand. A test that needs several editors at different moments
// builds its own on the same controls and view.
class EditSeasonTest : public test::SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        // The clock stands at noon on 17 December 2026. The defaults of a new season come from it
        // (number 2026, file 2026DATA.MDB), and so does the year of a start date typed without
        // one.
        program.SetNow(DateSerial(2026, 12, 17) + 0.5);
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        // The callback has to be in the view before Editor() first builds an editor from that
        // view, so it is set here and not in the tests.
        view.status = [this](const std::string& text) { statuses.push_back(text); };
    }
    // The editor is built at the first call, which lets a test prepare the register beforehand.
    // Later calls return the same object with its mode and edits, until a test resets the pointer.
    EditSeasonLogic& Editor() {
        if (!editor) editor = std::make_unique<EditSeasonLogic>(seasons, source, view);
        return *editor;
    }
    bool Exists(const std::string& name) { return std::filesystem::exists(program.Home() + name); }
    // The editor on a register of one season (OLD.MDB), at a new record
    // that copies with the choices given.
    EditSeasonLogic& NewSeasonCopying(const std::string& sourceText) {
        SeasonFile("OLD.MDB", {{1, "North", 8}});
        AddSeason(3, "Old", "OLD.MDB");
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a reference.
        EXPECT_TRUE(Open(3));
        EditSeasonLogic& e = Editor();
        e.Activate();
        // Command 6 starts a new record. Choice 0 of copy then takes the sites from the file named
        // in the source box, where choice 1 makes an empty datafile.
        e.Command(6);
        e.Choices().copy = 0;
        source.SetText(sourceText);
        // Boxes shown while the editor was being set up are dropped, so that the caller sees only
        // those of its own save.
        program.Messages().shown.clear();
        return e;
    }
    // Compares whole status texts. program.Shown, by contrast, is also given mere parts of a
    // message.
    bool Status(const std::string& text) { return std::find(statuses.begin(), statuses.end(), text) != statuses.end(); }

    test::FakeListControl seasons;
    test::FakeListControl source{ListKind::ComboBox, 0};
    EditSeasonLogic::View view;
    std::vector<std::string> statuses;
    // Declared last and so destroyed first, while the controls and the view it was built with
    // still exist.
    std::unique_ptr<EditSeasonLogic> editor;
};

TEST_F(EditSeasonTest, AnEmptyRegisterStartsANewSeasonThatSaveStoresWithAnEmptyDatafile) {
    // Opens the register with no season added to it, the state in which Activate goes straight to
    // a new record.
    Seasons().SetDatabaseName(all);
    ASSERT_TRUE(Seasons().RefreshSeasons());
    EditSeasonLogic& e = Editor();
    e.Activate();
    EXPECT_TRUE(program.Shown("No seasons"));
    EXPECT_TRUE(program.Shown("Fill in the new season"));
    EXPECT_EQ(e.Mode(), kEditNew);
    // The window is 7020 twips high while a new season is filled in and goes back to 4615 once the
    // record is stored and only viewed.
    EXPECT_EQ(e.HeightTwips(), 7020);
    EXPECT_EQ(e.Box(kBoxSeasonNumber), "2026");
    EXPECT_EQ(e.Box(kBoxName), "2026 season");
    EXPECT_EQ(e.Box(kBoxComment), "Comment about 2026");
    EXPECT_EQ(e.Box(kBoxDatafile), "2026DATA.MDB");
    // The ID offered is 2 even though the register is empty, and the row is stored under that same
    // ID below.
    EXPECT_EQ(e.Box(kBoxID), "2");

    e.Choices().copy = 1;
    e.Command(8);
    EXPECT_EQ(e.Mode(), kEditViewing);
    EXPECT_EQ(e.HeightTwips(), 4615);
    EXPECT_EQ(DCount(all, "*", "YEARS", "ID=2 AND NAME='2026 season'"), 1);
    EXPECT_TRUE(Exists("2026DATA.MDB"));
    EXPECT_EQ(DCount(program.Home() + "2026DATA.MDB", "*", "SITES"), 0);
    ASSERT_EQ(seasons.ListCount(), 1);
    // A list row is the season's number, a tab and its name.
    EXPECT_EQ(seasons.List(0), "2026\t2026 season");
}

// The datafile box names the register's own file. It exists, so the save must notice that it is no
// season file and stop before a table is made in it or a row is stored.
TEST_F(EditSeasonTest, TheAllSeasonsFileIsNeverMadeADatafile) {
    Seasons().SetDatabaseName(all);
    ASSERT_TRUE(Seasons().RefreshSeasons());
    EditSeasonLogic& e = Editor();
    e.Activate();
    e.BoxChanged(kBoxDatafile, "ALLSEAS.MDB");
    e.Choices().copy = 1;
    e.Command(8);
    // Nothing is stored of a season whose datafile cannot be made.
    EXPECT_EQ(DCount(all, "*", "YEARS"), 0);
    EXPECT_EQ(e.Mode(), kEditNew);
    EXPECT_TRUE(program.Shown("is not a season data file"));
    EXPECT_TRUE(program.Traced("EditSeason", " exists, but not season data file"));
    // The refusal is checked twice: as the box the user reads and as the line written to the trace
    // under EditSeason.
    Database db;
    ASSERT_TRUE(OpenDatabase(all, db));
    // A SITES table here would mean that the register had been turned into a season file before
    // the refusal.
    EXPECT_FALSE(db->HasTableIn("main", "SITES"));
}

// The list shows the record being edited as selected; saving an edit must
// not tick the season for the sets of seasons.
TEST_F(EditSeasonTest, SavingAnEditKeepsTheSeasonsSelectedFlag) {
    SeasonFile("OLD.MDB", {{1, "North", 8}});
    AddSeason(3, "Old", "OLD.MDB");
    ASSERT_TRUE(Open(3));
    EditSeasonLogic& e = Editor();
    e.Activate();
    ASSERT_EQ(e.Mode(), kEditViewing);
    // Changing a box moves the editor from viewing to edited, and the row in the list shows the
    // new name at once, before anything is saved.
    e.BoxChanged(kBoxName, "Old renamed");
    EXPECT_EQ(e.Mode(), kEditEdited);
    EXPECT_EQ(seasons.List(seasons.ListIndex()), "2003\tOld renamed");
    e.Command(8);
    EXPECT_EQ(DLookUp(all, "NAME", "YEARS", "ID=3").ToText(), "Old renamed");
    // Read from the stored row and not from the control, whose selection only marks the record
    // being edited.
    EXPECT_EQ(DLookUp(all, "SELECTED", "YEARS", "ID=3").Number(), 0);
}

// Two ways of moving dates need a valid start date: command 19, which adjusts the shown season in
// place, and a copy with adjustDates set. Both have to ask for the date before they touch a file.
TEST_F(EditSeasonTest, ABadStartDateStopsBeforeAnythingIsWritten) {
    SeasonFile("OLD.MDB", {{1, "North", 8}});
    AddSeason(3, "Old", "OLD.MDB");
    ASSERT_TRUE(Open(3));
    EditSeasonLogic& e = Editor();
    e.Activate();
    // "31/31" cannot be a date in either order, as there is no month 31.
    e.Choices().startDate = "31/31";
    e.Choices().adjustDates = true;
    const std::string old = program.Home() + "OLD.MDB";
    e.Command(19);
    EXPECT_TRUE(program.Shown("Enter the season start date that all dates will be after"));
    source.SetText("OLD.MDB");
    e.BoxChanged(kBoxDatafile, "NEW.MDB");
    e.CopyVQDatabase();
    // Not a repeat of the check above: this text starts with a small letter, the other with a
    // capital. They are two messages with two numbers in the language file, 20058 and 20059.
    EXPECT_TRUE(program.Shown("enter the season start date that all dates will be after"));
    // Neither side of the copy has changed: the target file was not made and the source still has
    // its one site.
    EXPECT_FALSE(Exists("NEW.MDB"));
    EXPECT_EQ(DCount(old, "*", "SITES"), 1);
}

// The window's refusals are in the words of the language file, around the
// names they show.
TEST_F(EditSeasonTest, TheRefusalsReadTheLanguageFile) {
    // After the header line, each entry is a number, a zero and the text, parted by tildes. Only
    // the entries these cases need are written.
    program.WriteFile("ENG.LNG",
                      "header~\r\n116~0~Fichier\r\n20045~0~C'est le fichier de\r\n20046~0~: un autre.\r\n"
                      "20047~0~Saison :\r\n20048~0~C'est le numero de\r\n20049~0~: un autre.\r\n"
                      "20058~0~date de debut\r\n20059~0~Date de debut\r\n");
    SeasonFile("OLD.MDB", {{1, "North", 8}});
    AddSeason(3, "Old", "OLD.MDB");
    AddSeason(4, "Other", "OTHER.MDB");
    // Gives season 4 the number that the last case tries to take for season 3.
    Run(all, "UPDATE YEARS SET SEASONNUMBER='2004' WHERE ID=4");
    ASSERT_TRUE(Open(3));
    EditSeasonLogic& e = Editor();
    e.Activate();
    // The cases run in this order on one editor, so what one leaves behind meets the next. Those
    // that change a box end with command 9.
    const test::SaysCase cases[] = {
        {"dates moved without a start",
         [&] {
             e.Choices().startDate = "31/31";
             e.Choices().adjustDates = true;
             e.Command(19);
         },
         "Date de debut"},
        {"sites copied without a start",
         [&] {
             source.SetText("OLD.MDB");
             e.BoxChanged(kBoxDatafile, "NEW.MDB");
             e.CopyVQDatabase();
             e.Command(9);
         },
         "date de debut"},
        {"another season's datafile",
         [&] {
             // Typed in small letters while the register holds OTHER.MDB: the datafile is
             // recognised whatever its letter case, and the message repeats it as typed.
             e.BoxChanged(kBoxDatafile, "other.mdb");
             e.Command(8);
             e.Command(9);
         },
         "Fichier: other.mdb\r\nC'est le fichier de Other: un autre."},
        {"another season's number",
         [&] {
             e.BoxChanged(kBoxSeasonNumber, "2004");
             e.Command(8);
             e.Command(9);
         },
         "Saison : 2004\r\nC'est le numero de Other: un autre."},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::First);
}

// The season start ("d mmm", the year left to the clock) is kept with
// English month names: saved under French, German or English, it shows and
// reads as the same day under each of them.
TEST_F(EditSeasonTest, TheStartDateReadsTheSameUnderEveryLanguage) {
    SeasonFile("OLD.MDB", {{1, "North", 8}});
    AddSeason(3, "Old", "OLD.MDB");
    ASSERT_TRUE(Open(3));
    const double start = DateSerial(2026, 9, 1);
    for (const test::Language& writer : test::Languages()) {
        for (const test::Language& reader : test::Languages()) {
            SCOPED_TRACE(std::string(writer.name) + " then " + reader.name);
            SetLocale(writer.profile);
            EditSeasonLogic saving(seasons, source, view);
            saving.Activate();
            // Format writes the month in the writer's language, just as the box would hold it.
            // What is stored must still be "1 Sep".
            saving.Choices().startDate = Format(Variant::Date(start), "d mmm");
            saving.Command(0);
            EXPECT_EQ(GetLocalSetting("EditSeason", "StartDate", Variant("")).ToText(), "1 Sep");
            SetLocale(reader.profile);
            // A second editor is built after the locale has changed, so its start date has to come
            // from the stored setting and not from the first editor's memory.
            EditSeasonLogic again(seasons, source, view);
            again.Activate();
            EXPECT_EQ(again.Choices().startDate, Format(Variant::Date(start), "d mmm"));
            // The text has no year. With the clock in December 2026, "1 Sep" must give 1 September
            // 2026 in every language.
            EXPECT_EQ(SeasonStartDate(again.Choices().startDate), start);
        }
    }
    // No pair may have led to a complaint. This has to be checked before the unreadable date
    // below, which does show a box.
    EXPECT_TRUE(program.Messages().shown.empty());

    // Brumaire is a month of the French Republican calendar, so none of the languages can read it
    // as a month name.
    SaveLocalSetting("EditSeason", "StartDate", Variant(std::string("1 brumaire")));
    EditSeasonLogic unread(seasons, source, view);
    unread.Activate();
    EXPECT_EQ(unread.Choices().startDate, "1 brumaire");
    EXPECT_TRUE(program.Shown(GOptions().LocalINIFile() +
                              ": the date of StartDate in [EditSeason] cannot be read: \"1 brumaire\". Its box shows "
                              "it as it is stored. The stored text is kept until another date is saved."));
    // Saving with the box untouched must write the same text back and neither blank it nor replace
    // it with a guessed date.
    unread.Command(0);
    EXPECT_EQ(GetLocalSetting("EditSeason", "StartDate", Variant("")).ToText(), "1 brumaire");
}

// Each date goes to its first occurrence after the start, on its own and not by one shift for all.
// With a start of 1 July 2025, 20 August 2021 becomes 20 August 2025, four years on, while 29
// February 2024 moves only two years, to 2026.
TEST_F(EditSeasonTest, AdjustDatesMovesTheShownSeasonsSites) {
    const std::string file = SeasonFile("OLD.MDB", {{1, "North", 8}, {2, "South", 8}, {3, "East", 9}});
    Run(file, "UPDATE SITES SET SEASONSTART=#2021-08-20#, DATE1=#2024-02-29#");
    AddSeason(3, "Old", "OLD.MDB");
    ASSERT_TRUE(Open(3));
    EditSeasonLogic& e = Editor();
    e.Activate();
    e.Choices().startDate = "1 Jul 2025";
    e.Command(19);
    EXPECT_TRUE(program.Shown("Adjust critical dates and graph scales in season: Old, 3 sites"));
    EXPECT_TRUE(Status("Adjusted 3 site(s)"));
    // Site 3 is the last of the three, so its dates also show that the work did not stop at the
    // first site.
    EXPECT_DOUBLE_EQ(DLookUp(file, "SEASONSTART", "SITES", "SITE=3").Number(), DateSerial(2025, 8, 20));
    // 2026 has no 29 February, so the day falls back to the 28th and does not run over into March.
    EXPECT_DOUBLE_EQ(DLookUp(file, "DATE1", "SITES", "SITE=3").Number(), DateSerial(2026, 2, 28));
}

// A template file is no season: its sites are copied without a last season,
// and the one question says so.
TEST_F(EditSeasonTest, ASourceOfNoSeasonIsCopiedWithoutALastSeason) {
    SeasonFile("STRAY.MDB", {{1, "North", 8}});
    // Gives site 1 a readings table, so that the source is complete apart from having no season in
    // the register.
    ASSERT_TRUE(CheckTableAndDatabase("R1", "READINGS.DEF", program.Home() + "STRAY.MDB"));
    EditSeasonLogic& e = NewSeasonCopying("STRAY.MDB");
    e.Choices().adjustDates = false;
    e.Choices().setLastSeason = true;
    e.Command(8);
    // The source was given as a bare name; the question shows it with the home folder in front.
    EXPECT_TRUE(program.Shown("Copy sites from: " + program.Home() + "STRAY.MDB\r\nTo: " + program.Home() +
                              "2026DATA.MDB\r\nLast season not set: the file copied from is no season's datafile\r\n"));
    // The reason already stands in the question, so no separate box may repeat it.
    EXPECT_FALSE(program.Shown("So cannot set last season"));
    const std::string made = program.Home() + "2026DATA.MDB";
    EXPECT_EQ(DCount(made, "*", "SITES", "SITE=1 AND LASTYEAR IS NULL"), 1);
}

// With the defaults' copy source missing the season is made, empty, and told once.
TEST_F(EditSeasonTest, AMissingCopySourceMakesTheSeasonEmptyWithOneMessage) {
    // No test step makes this file, yet the copy choice still points at it.
    EditSeasonLogic& e = NewSeasonCopying(program.Home() + "Sample.MDB");
    e.Command(8);
    EXPECT_EQ(e.Mode(), kEditViewing);
    EXPECT_EQ(DCount(all, "*", "YEARS", "DATABASENAME='2026DATA.MDB'"), 1);
    EXPECT_EQ(DCount(program.Home() + "2026DATA.MDB", "*", "SITES"), 0);
    int told = 0;
    // Counts the boxes that name the missing file. Exactly one is wanted: none would leave the
    // empty season unexplained, two would tell it twice.
    for (const auto& m : program.Messages().shown) {
        told += m.text.find("Sample.MDB") != std::string::npos ? 1 : 0;
        EXPECT_EQ(m.text.find("Cannot find a season"), std::string::npos) << m.text;
    }
    EXPECT_EQ(told, 1);
}

// The defaults name "Sample.MDB"; the first start makes SAMPLE.MDB, the site
// editor's template file whatever the letter case: the new season gets none
// of its sites, nothing is asked, one box says why, and the template stays.
// A template file that is a season's datafile is that season's, and copied.
TEST_F(EditSeasonTest, TheTemplateFileOfNewSitesGivesANewSeasonNoSite) {
    SeasonFile("SAMPLE.MDB", {{998, "New site", 0}});
    // The readings table of site 998 is there so that the test can see whether tables, and not
    // only rows of SITES, are kept out of the new season.
    ASSERT_TRUE(CheckTableAndDatabase("R998", "READINGS.DEF", program.Home() + "SAMPLE.MDB"));
    EditSeasonLogic& e = NewSeasonCopying(program.Home() + "Sample.MDB");
    e.Command(8);
    EXPECT_EQ(e.Mode(), kEditViewing);
    const std::string made = program.Home() + "2026DATA.MDB";
    EXPECT_EQ(DCount(all, "*", "YEARS", "DATABASENAME='2026DATA.MDB'"), 1);
    EXPECT_EQ(DCount(made, "*", "SITES"), 0);
    EXPECT_FALSE(TableExistInFile("R998", made));
    EXPECT_FALSE(program.Shown("Copy sites from:"));
    int told = 0;
    for (const auto& m : program.Messages().shown) {
        // The box gives the path as it was typed, "Sample.MDB", and not as the file is spelled on
        // disk.
        told += m.text.find("is the template file of new sites: " + program.Home() + "Sample.MDB") != std::string::npos
                    ? 1
                    : 0;
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(DCount(program.Home() + "SAMPLE.MDB", "*", "SITES", "SITE=998 AND NAME='New site'"), 1);
    EXPECT_TRUE(TableExistInFile("R998", program.Home() + "SAMPLE.MDB"));
}

TEST_F(EditSeasonTest, ATemplateFileThatIsASeasonsDatafileIsCopied) {
    // Makes OLD.MDB the template although season 3 has it as its datafile. Being in the register
    // counts for more, so the copy goes ahead and site 1 arrives.
    SaveLocalSetting("General", "SeasonTemplateMDB", Variant("OLD.MDB"));
    EditSeasonLogic& e = NewSeasonCopying("OLD.MDB");
    ASSERT_TRUE(CheckTableAndDatabase("R1", "READINGS.DEF", program.Home() + "OLD.MDB"));
    e.Choices().adjustDates = false;
    e.Command(8);
    EXPECT_TRUE(program.Shown("Copy sites from: " + program.Home() + "OLD.MDB"));
    EXPECT_EQ(DCount(program.Home() + "2026DATA.MDB", "*", "SITES", "SITE=1"), 1);
}

// A new season has no current site yet, and the status line says what is
// being made while its datafile is made.
TEST_F(EditSeasonTest, ANewSeasonShowsNoCurrentSiteAndItsDatafileBeingMade) {
    Seasons().SetDatabaseName(all);
    ASSERT_TRUE(Seasons().RefreshSeasons());
    EditSeasonLogic& e = Editor();
    e.Activate();
    EXPECT_EQ(e.Box(kBoxCurrentSite), "");
    e.Choices().copy = 1;
    e.Command(8);
    ASSERT_EQ(e.Mode(), kEditViewing);
    EXPECT_EQ(e.Box(kBoxCurrentSite), "") << "a season of no site shows none";
    const std::string made = program.Home() + "2026DATA.MDB";
    EXPECT_TRUE(Status("Create new: " + made)) << ::testing::PrintToString(statuses);
    // Making an empty season must not announce a readings table, as there is no site to make one
    // for.
    for (const std::string& text : statuses) EXPECT_EQ(text.find("readings table"), std::string::npos) << text;

    // Stored behind the editor's back, so LoadRecord is needed to show it. The season has no site
    // 4: the box shows the stored number without looking for the site.
    Seasons().SaveField("CurrentSite", Variant(4L));
    e.LoadRecord();
    EXPECT_EQ(e.Box(kBoxCurrentSite), "4");
}

// A second new season of the year takes a file of its own; another season's
// file is refused, and a No to replacing a file stores nothing.
TEST_F(EditSeasonTest, ANewSeasonNeverTakesAnotherSeasonsDatafile) {
    SeasonFile("2026DATA.MDB", {{1, "North", 8}});
    AddSeason(3, "Made before", "2026DATA.MDB");
    SeasonFile("2026DATA2.MDB", {});  // a file left by no season
    ASSERT_TRUE(Open(3));
    EditSeasonLogic& e = Editor();
    e.Activate();
    e.Command(6);
    // 2026DATA.MDB belongs to season 3 and 2026DATA2.MDB lies on disk without a season. The
    // proposed name passes over both and arrives at 3.
    EXPECT_EQ(e.Box(kBoxDatafile), "2026DATA3.MDB");
    e.Choices().copy = 1;

    // The same file in other letters must still count as that of season 3.
    e.BoxChanged(kBoxDatafile, "2026data.mdb");
    program.Messages().shown.clear();
    e.Command(8);
    EXPECT_TRUE(program.Shown("This is the datafile of season Made before"));
    EXPECT_EQ(e.Mode(), kEditNew);
    EXPECT_EQ(DCount(all, "*", "YEARS"), 1);
    EXPECT_EQ(DCount(program.Home() + "2026DATA.MDB", "*", "SITES"), 1);

    e.BoxChanged(kBoxDatafile, "2026DATA2.MDB");
    // One site in the stray file makes a replacement visible: the count stays 1 after a No and
    // drops to 0 after the file is made anew.
    Run(program.Home() + "2026DATA2.MDB", "INSERT INTO SITES (SITE, NAME) VALUES (4, 'Kept')");
    program.Messages().answers = {vbNo};
    e.Command(8);
    EXPECT_EQ(e.Mode(), kEditNew);
    EXPECT_EQ(DCount(all, "*", "YEARS"), 1);
    EXPECT_EQ(DCount(program.Home() + "2026DATA2.MDB", "*", "SITES"), 1);

    // Same record, same file, now agreed to: the No before must have left the editor able to save
    // again.
    program.Messages().answers = {vbYes, vbYes};
    e.Command(8);
    EXPECT_EQ(e.Mode(), kEditViewing);
    EXPECT_EQ(DCount(all, "*", "YEARS", "DATABASENAME='2026DATA2.MDB'"), 1);
    EXPECT_EQ(DCount(program.Home() + "2026DATA2.MDB", "*", "SITES"), 0);
}

// A season's number names its folder and its web pages: a number another
// season has is refused, letter case and blanks around it aside, and the
// editor stays on the record; a number stored before stays savable.
TEST_F(EditSeasonTest, ANumberOfAnotherSeasonIsRefusedAndNothingIsStored) {
    struct Case {
        const char* how;
        // True starts a new record from season 5, false edits season 5 itself.
        bool adding;
        const char* number;
        bool refused;
    };
    const Case cases[] = {
        {"a new season of another's number", true, "2003", true},
        {"the same with blanks and letter case aside", true, " 2004b ", true},
        {"a new season of a number of its own", true, "2026", false},
        {"an edit to another's number", false, "2004B", true},
        {"an edit keeping a number two seasons had before", false, "2003", false},
    };
    // Only TWIN.MDB has to exist, as season 5 is the one opened in every case.
    SeasonFile("TWIN.MDB", {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Every case starts again from the same three rows, since an accepted one changes or adds
        // a row.
        Run(all, "DELETE FROM YEARS");
        AddSeason(3, "Made before", "OLD.MDB");
        AddSeason(4, "Other", "OTHER.MDB");
        Run(all, "UPDATE YEARS SET SEASONNUMBER='2004B' WHERE ID=4");
        AddSeason(5, "Twin", "TWIN.MDB");
        // Seasons 3 and 5 now share the number 2003, as an older register may have it. Saving
        // season 5 with its number unchanged must still work.
        Run(all, "UPDATE YEARS SET SEASONNUMBER='2003' WHERE ID=5");
        ASSERT_TRUE(Open(5));
        // Drops the editor of the case before, so that no mode or edit of it is carried over to
        // the rebuilt register.
        editor.reset();
        EditSeasonLogic& e = Editor();
        e.Activate();
        if (c.adding) {
            e.Command(6);
            e.Choices().copy = 2;
        }
        // The name changes in every case. That makes an edit even where the number stays the same,
        // and lets the count of "Renamed" tell whether the record was stored.
        e.BoxChanged(kBoxName, "Renamed");
        e.BoxChanged(kBoxSeasonNumber, c.number);
        program.Messages().shown.clear();
        e.Command(8);
        EXPECT_EQ(program.Shown("This is the number of season "), c.refused);
        EXPECT_EQ(e.Mode(), c.refused ? (c.adding ? kEditNew : kEditEdited) : kEditViewing);
        // The three prepared rows become four only when a new season is accepted; an accepted edit
        // rewrites a row and a refusal leaves all as it was.
        EXPECT_EQ(DCount(all, "*", "YEARS"), c.adding && !c.refused ? 4 : 3);
        EXPECT_EQ(DCount(all, "*", "YEARS", "NAME='Renamed'"), c.refused ? 0 : 1);
    }
}

}  // namespace
}  // namespace terva
