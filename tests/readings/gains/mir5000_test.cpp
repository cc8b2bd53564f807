// Billing files of an irrigation controller become one irrigation file.
#include "readings/gains/mir5000.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// A billing-file line: valve in characters 1-5, total in 48-57.
std::string Line(int valve, const std::string& total) {
    // Both numbers are right-aligned by their last character, the valve ending at character 5 and
    // the total at character 57. Line(7, "46.5") puts the 7 at index 4 and the total at indexes 53
    // to 56. A valve of more than five digits would make 5 - v.size() wrap round, and replace
    // would throw.
    std::string line(57, ' ');
    const std::string v = std::to_string(valve);
    line.replace(5 - v.size(), v.size(), v);
    line.replace(57 - total.size(), total.size(), total);
    return line;
}

std::string Billing(const std::vector<std::string>& lines) {
    std::string text = "MIR5000 BILLING\r\nheader 2\r\nheader 3\r\nheader 4\r\n";
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

class Mir5000Test : public test::ProgramTest {
protected:
    // Both folder names keep their closing slash because the tests and Put append file names to
    // them directly.
    void SetUp() override {
        billing = program.Home() + "billing/";
        out = program.Home() + "irr/";
        fs::create_directories(billing);
        fs::create_directories(out);
    }
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the run reads it.
    void Put(const std::string& name, const std::string& text) {
        std::ofstream(billing + name, std::ios::binary) << text;
    }

    std::string billing, out;
    MMIR5000 mir;
};

const char* const kHeader = "Valve, Year, Month, Day, Hour, Minute, Amount\r\n";

TEST(Mir5000Read, FieldsByCharacterPosition) {
    // Six lines go in and five come out. The short line ends before the total's columns and still
    // counts, with a total of 0. The "2.5" and "1e23" lines are the last two, at indexes 3 and 4.
    std::string shortLine = "   12 short";
    std::string blankTotal(60, ' ');
    blankTotal.replace(0, 5, "    9");
    const auto read =
        mir5000::ReadBillingFile(Billing({Line(7, "46.5"), shortLine, blankTotal, Line(3, "x"),
                                          "  2.5" + Line(0, "1").substr(5), "1e23 " + Line(0, "1").substr(5)}));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 5u);
    EXPECT_EQ((*read)[4].valve, 0);  // beyond any valve number
    EXPECT_EQ((*read)[0].valve, 7);
    EXPECT_DOUBLE_EQ((*read)[0].total, 46.5);
    EXPECT_EQ((*read)[1].valve, 12);
    EXPECT_DOUBLE_EQ((*read)[1].total, 0);
    EXPECT_DOUBLE_EQ((*read)[2].total, 0);
    EXPECT_EQ((*read)[3].valve, 2);  // halves to even

    // Four lines are the least a billing file can have. The line end after "c" does not start a
    // fourth line, while a "d" without a line end is one. Bare "\n" line ends are accepted too.
    EXPECT_FALSE(mir5000::ReadBillingFile("a\nb\nc\n"));
    EXPECT_TRUE(mir5000::ReadBillingFile("a\nb\nc\nd"));
}

// The date and time come from the file name: in BL230310.153 the extension gives hour 15 and the
// tens of minutes, 3, hence 30. An extension of only two digits means minute 0. Numbers print with
// a space on each side and no zero before the point, while the date parts keep their leading
// zeros.
TEST(Mir5000Read, IrrigationLinesInPrintForm) {
    EXPECT_EQ(mir5000::IrrigationLine("BL230310.153", 7, 6.5), " 7 ,23,03,10,15, 30 , 6.5 \r\n");
    EXPECT_EQ(mir5000::IrrigationLine("BL030115.143", 12, 0.5), " 12 ,03,01,15,14, 30 , .5 \r\n");
    EXPECT_EQ(mir5000::IrrigationLine("BL030201.08", 1, 2), " 1 ,03,02,01,08, 0 , 2 \r\n");
}

// The first file only sets the baseline of 40, so the single line written is the rise 46.5 - 40 =
// 6.5 at the later file's time. An empty last takes in the whole folder, and notes.txt does not
// match BL*.*.
TEST_F(Mir5000Test, RisesAfterTheBaselineAreWritten) {
    Put("BL230310.071", Billing({Line(7, "40")}));
    Put("BL230310.153", Billing({Line(7, "46.5")}));
    Put("notes.txt", "x");
    std::string last, output = "unused";
    ASSERT_TRUE(mir.DoMir5000(billing, out, last, output));
    EXPECT_EQ(test::ReadFile(out + "BL230310.IRR"), std::string(kHeader) + " 7 ,23,03,10,15, 30 , 6.5 \r\n");
    EXPECT_EQ(last, "BL230310.153");
    EXPECT_EQ(output, "BL230310.IRR");
}

// Valve 7 goes 40, 38, 45 and the rise is 5, counted from 40; had 38 become the baseline it would
// be 7. Valve 8 first appears in the second file, which is its own baseline, so only 12 - 10 = 2
// is written for it.
TEST_F(Mir5000Test, AFallingTotalIsNotABaseline) {
    Put("BL230310.071", Billing({Line(7, "40")}));
    Put("BL230310.081", Billing({Line(7, "38"), Line(8, "10")}));
    Put("bl230310.091", Billing({Line(7, "45"), Line(8, "12")}));
    std::string last, output;
    ASSERT_TRUE(mir.DoMir5000(billing, out, last, output));
    // Lower case sorts after upper case.
    EXPECT_EQ(last, "bl230310.091");
    EXPECT_EQ(test::ReadFile(out + "bl230310.IRR"),
              std::string(kHeader) + " 7 ,23,03,10,09, 10 , 5 \r\n 8 ,23,03,10,09, 10 , 2 \r\n");
}

// Both ways of having nothing to do return false and must leave last and output as the caller
// passed them, since the caller goes on from last in its next run.
TEST_F(Mir5000Test, NothingNewOrNothingThereChangesNothing) {
    std::string last = "BL230310.153", output = "kept";
    EXPECT_FALSE(mir.DoMir5000(billing, out, last, output));
    EXPECT_EQ(program.Messages().shown.back().text, "No billing files in: " + billing + "BL*.*");

    Put("BL230310.071", Billing({Line(7, "40")}));
    Put("BL230310.153", Billing({Line(7, "46.5")}));
    EXPECT_FALSE(mir.DoMir5000(billing, out, last, output));
    EXPECT_EQ(program.Messages().shown.back().text, "No new billing files since: BL230310.153");
    EXPECT_EQ(last, "BL230310.153");
    EXPECT_EQ(output, "kept");
    EXPECT_FALSE(fs::exists(out + "BL230310.IRR"));
}

// The run's boxes are in the words of the language file, around the folders
// and files they name.
TEST_F(Mir5000Test, TheBoxesReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n39112~0~Aucun fichier dans\r\n39113~0~Lecture :\r\n39114~0~depuis :\r\n"
                      "39115~0~Sortie :\r\n39116~0~Rien de neuf depuis :\r\n39117~0~Donnees dans :\r\n"
                      "39118~0~Dernier :\r\n");
    std::string last, output;
    // The cases build on each other and must run in this order. The second adds one file, which
    // can only be a baseline. Its run leaves last empty, so the third case, with a second file,
    // still processes both.
    const test::SaysCase cases[] = {
        {"no billing files", [&] { mir.DoMir5000(billing, out, last, output); },
         "Aucun fichier dans " + billing + "BL*.*"},
        {"nothing new",
         [&] {
             Put("BL230310.071", Billing({Line(7, "40")}));
             mir.DoMir5000(billing, out, last, output);
         },
         "Rien de neuf depuis : BL230310.071"},
        {"the files processed",
         [&] {
             Put("BL230310.153", Billing({Line(7, "46.5")}));
             mir.DoMir5000(billing, out, last, output);
         },
         "Donnees dans : " + out + "BL230310.IRR\nDernier : BL230310.153"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Last);
    // The run before set last to the newest file. Without clearing it the next run would find
    // nothing new and not show the opening box, whose "since" part is empty here.
    last.clear();
    program.Messages().shown.clear();
    mir.DoMir5000(billing, out, last, output);
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(program.Messages().shown[0].text,
              "Lecture : " + billing + "BL*.*\n depuis : \nSortie : " + out + "BL230310.IRR");
}

// One snapshot has nothing to be compared with, so it counts as nothing new. The message names the
// file, yet last stays empty, so that file is still there as the baseline once a second one
// arrives.
TEST_F(Mir5000Test, ASingleFileNamesItselfAsTheLastOne) {
    Put("BL230310.071", Billing({Line(7, "40")}));
    std::string last, output;
    EXPECT_FALSE(mir.DoMir5000(billing, out, last, output));
    EXPECT_EQ(program.Messages().shown.back().text, "No new billing files since: BL230310.071");
    EXPECT_EQ(last, "");
}

TEST(Mir5000Read, TextThatIsNoSnapshotIsNamed) {
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the \x7F escape. The bytes added below come from a formula, so each run tests the same junk.
    std::string junk =
        "\x7F"
        "ELF\x02\x01";
    for (int i = 0; i < 2000; ++i) junk += static_cast<char>((i * 7919) % 256);
    const struct {
        const char* name;
        std::string text;
        bool billing;
    } cases[] = {
        {"valves and totals", Billing({Line(7, "40"), Line(8, "x"), "   12 short"}), true},
        {"header only, blank lines and an end mark", Billing({"", "   ", "\x1A"}), true},
        {"random bytes", junk, false},
        {"prose", Billing({"Dear grower, the meter was read on Tuesday.", "Kind regards"}), false},
        {"control characters in every line", Billing({Line(7, "40") + '\0', "\x01" + Line(8, "41")}), false},
    };
    // An empty result means the text is accepted. Bad totals and short lines are tolerated beside
    // a good line, and a file without any readings passes, but a file whose lines all fail is
    // refused.
    for (const auto& c : cases) {
        const std::string problem = mir5000::BillingFileProblem(c.text);
        EXPECT_EQ(problem.empty(), c.billing) << c.name << ": " << problem;
    }
    EXPECT_EQ(mir5000::BillingFileProblem(Billing({"Dear grower", Line(7, "x")})),
              "not one of its 2 lines holds a valve number and a total (line 5 is the first)");
}

// The newest file is junk: one message naming it, nothing written, and the
// last file stays where it was.
TEST_F(Mir5000Test, AFileThatIsNoBillingFileStopsTheRunWithOneMessage) {
    Put("BL230310.071", Billing({Line(7, "40")}));
    Put("BL230310.081", Billing({Line(7, "45")}));
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 131 + 17) % 256);
    Put("BL230310.091", junk);
    // BL230310.081 is newer than last and holds a good rise of 5, yet it must not be written
    // either: one bad file stops the whole run.
    std::string last = "BL230310.071", output = "kept";
    EXPECT_FALSE(mir.DoMir5000(billing, out, last, output));
    EXPECT_EQ(last, "BL230310.071");
    EXPECT_EQ(output, "kept");
    EXPECT_FALSE(fs::exists(out + "BL230310.IRR"));
    // The opening "Processing: " box appears before the files are read, so it is left out of the
    // count.
    int naming = 0;
    for (const auto& m : program.Messages().shown) {
        if (m.text.rfind("Processing: ", 0) == 0) continue;
        ++naming;
        EXPECT_NE(m.text.find(billing + "BL230310.091 is not a billing file"), std::string::npos) << m.text;
    }
    EXPECT_EQ(naming, 1);
}

TEST_F(Mir5000Test, AHugeFileIsRefusedAtOnce) {
    Put("BL230310.071", Billing({Line(7, "40")}));
    Put("BL230310.081", "");
    // Truncating upwards gives the file a length of 200 MiB without writing its blocks. The time
    // limit below holds only if the file is turned down without working through its contents.
    ASSERT_EQ(::truncate((billing + "BL230310.081").c_str(), 200 << 20), 0);  // sparse
    std::string last, output;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(mir.DoMir5000(billing, out, last, output));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(last, "");
    EXPECT_NE(program.Messages().shown.back().text.find(billing + "BL230310.081 cannot be read: larger than"),
              std::string::npos)
        << program.Messages().shown.back().text;
}

// Two lines are fewer than the four heading lines, so the read fails. Because last stays put, the
// next run meets the same file again instead of passing over it.
TEST_F(Mir5000Test, AShortBillingFileStopsTheRunWithoutMovingOn) {
    Put("BL230310.071", Billing({Line(7, "40")}));
    Put("BL230310.153", "only\r\ntwo\r\n");
    std::string last = "BL230310.071", output;
    EXPECT_FALSE(mir.DoMir5000(billing, out, last, output));
    EXPECT_EQ(last, "BL230310.071");
    EXPECT_FALSE(fs::exists(out + "BL230310.IRR"));
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_NE(program.Messages().shown.back().text.find("MIR5:ProcessAllFiles"), std::string::npos);
}

TEST_F(Mir5000Test, ADeclinedReplaceKeepsTheOldFileAndTheLastFile) {
    Put("BL230310.071", Billing({Line(7, "40")}));
    Put("BL230310.153", Billing({Line(7, "46.5")}));
    std::ofstream(out + "BL230310.IRR") << "old";
    // The answers are used in order: OK to the opening box, then Cancel to the question about
    // replacing the file.
    program.Messages().answers = {vbOK, vbCancel};
    std::string last, output;
    EXPECT_FALSE(mir.DoMir5000(billing, out, last, output));
    EXPECT_EQ(last, "");
    EXPECT_EQ(test::ReadFile(out + "BL230310.IRR"), "old");
}

// A writer killed while it replaces the file leaves the old file or the new
// one, whole.
TEST_F(Mir5000Test, AKilledRunLeavesAWholeFile) {
    // Days run from 1 to 28, so each name is a real date; i = 199 gives BL230804.100, which names
    // the target below. Each valve's total rises by 3 from file to file, so the 199 files after
    // the baseline write 50 lines each.
    for (int i = 0; i < 200; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "BL23%02d%02d.%03d", 1 + i / 28, 1 + i % 28, 100);
        std::vector<std::string> lines;
        for (int v = 1; v <= 50; ++v) lines.push_back(Line(v, std::to_string(i * 3 + v)));
        Put(name, Billing(lines));
    }
    const std::string target = out + "BL230804.IRR";
    std::ofstream(target) << "old";
    // The delay grows from 0 to 105 ms in steps of 15, so the kill lands at different stages of
    // the run.
    for (int round = 0; round < 8; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            program.Messages().answers = {vbOK, vbOK, vbOK};
            std::string last, output;
            mir.DoMir5000(billing, out, last, output);
            // _exit leaves without running the test program's own clean-up a second time in the
            // child.
            _exit(0);
        }
        usleep(static_cast<useconds_t>(15000 * round));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure that it is gone before the target is read.
        waitpid(child, &status, 0);
        const std::string text = test::ReadFile(target);
        if (text != "old") {
            // This check must stop the test on failure, as the substr below needs at least two
            // characters.
            ASSERT_EQ(text.rfind(kHeader, 0), 0u);
            EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 199 * 50);
        }
    }
    // A later run clears what a killed one left behind, once it is old enough
    // that no writer can still be starting on it.
    for (const auto& e : fs::directory_iterator(out)) {
        // Leftovers are known by the dot that starts their names. Setting their time back a minute
        // spares the test the wait.
        if (e.path().filename().string()[0] == '.') {
            fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::minutes(1));
        }
    }
    std::string last, output;
    ASSERT_TRUE(mir.DoMir5000(billing, out, last, output));
    for (const auto& e : fs::directory_iterator(out)) EXPECT_EQ(e.path().filename().string()[0] != '.', true);
}

}  // namespace
}  // namespace terva
