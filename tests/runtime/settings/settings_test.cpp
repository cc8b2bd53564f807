/*
 * Runs the settings routines on files in a test program's folder and compares the file text, the
 * boxes shown and the trace. The plain functions encode a value on its way to the file and decode
 * it on the way back, while CRegistry follows rules of its own and has separate tables. Failed
 * writes share a state per file: the first is shown, later ones are traced. SettingsWriteBatch
 * holds writes back until its scope ends. Refusals that depend on the user or on a process limit
 * are tried in a forked child, which answers by its exit code.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "runtime/controls/controls.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;
using test::ProgramTest;

std::string ReadAll(const std::string& path) { return test::ReadFile(path); }

// A combo box as the settings routines see it.
class FakeCombo : public IListControl {
public:
    ListKind Kind() const override { return ListKind::ComboBox; }
    int Style() const override { return 0; }
    int ListCount() const override { return static_cast<int>(items.size()); }
    // An index out of range throws here, so a routine that runs past the list fails its test.
    std::string List(int index) const override { return items.at(static_cast<std::size_t>(index)); }
    std::int32_t ItemData(int) const override { return 0; }
    void SetItemData(int, std::int32_t) override {}
    // No row is ever selected, so the routines have to work from the text and the items alone.
    int ListIndex() const override { return -1; }
    void SetListIndex(int) override {}
    std::string Text() const override { return text; }
    void SetText(std::string_view t) override { text = t; }
    int AddItem(std::string_view t, int index = -1) override {
        // A negative index appends, and the position used is returned.
        if (index < 0) index = ListCount();
        items.insert(items.begin() + index, std::string(t));
        return index;
    }
    void RemoveItem(int index) override { items.erase(items.begin() + index); }
    void Clear() override { items.clear(); }

    // Open to the tests, which fill the list and the text directly and compare them afterwards.
    std::vector<std::string> items;
    std::string text;
};

class SettingsTest : public ProgramTest {
protected:
    std::string Local() { return LocalSettingsFile(); }
    // Writes the same file that Local() names, so a test can prepare content here and read it back
    // there.
    std::string WriteLocal(const std::string& content) { return program.WriteFile("TERVA2.INI", content); }
};

TEST_F(SettingsTest, ValuesAreStoredEncodedAndReadBack) {
    // An empty value is stored as the word null, which keeps it apart from a key that is not
    // there. A line break would split the entry, so it becomes a mark: \r\n as one {CRLF}, a lone
    // \n or \r as {LF} or {CR}.
    struct Case {
        const char* value;
        const char* stored;
    } cases[] = {
        {"", "null"},
        {"two\r\nlines", "two{CRLF}lines"},
        {"\r\n\r\n", "{CRLF}{CRLF}"},
        {"unix\nline", "unix{LF}line"},
        {"old mac\rline", "old mac{CR}line"},
        {"a=b; [c]", "a=b; [c]"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveLocalSetting("S", "K", c.value));
        // The whole file is compared, which also proves that each save replaces the value of K and
        // adds no second line.
        EXPECT_EQ(ReadAll(Local()), std::string("[S]\r\nK=") + c.stored + "\r\n") << c.value;
        // The default differs from every value in the table, so a value that was not found would
        // show.
        const Variant back = GetLocalSetting("S", "K", "default");
        EXPECT_TRUE(back.IsText());
        EXPECT_EQ(back.ToText(), c.value);
    }
    // Long values (formulas, addresses) come back whole.
    const std::string longValue(300, 'x');
    SaveLocalSetting("S", "K", longValue);
    EXPECT_EQ(GetLocalSetting("S", "K", "").ToText(), longValue);
}

TEST_F(SettingsTest, StoredFormsAndDefaultsAreDecoded) {
    WriteLocal(
        "[S]\r\n"
        "Lower=null\r\nMixed=Null\r\nUpper=NULL\r\nNullish=nullx\r\n"
        "Lines=a{crlf}b{CrLf}c\r\nUnknown={TAB}\r\n"
        "Nothing=\r\n");
    // The default passes through the same decoding as a stored value: for a missing key "NULL"
    // gives an empty text and x{CRLF}y gives two lines. An unknown mark such as {TAB} stays as it
    // is.
    struct Case {
        const char* key;
        const char* defaultValue;
        const char* expected;
    } cases[] = {
        {"Lower", "d", ""},
        {"Mixed", "d", ""},
        {"Upper", "d", ""},
        {"Nullish", "d", "nullx"},
        {"Lines", "d", "a\r\nb\r\nc"},
        {"Unknown", "d", "{TAB}"},
        {"Nothing", "d", ""},  // present but empty: the default is not used
        {"Missing", "d", "d"},
        {"Missing", "NULL", ""},
        {"Missing", "x{CRLF}y", "x\r\ny"},
        {"Missing", "", ""},
    };
    for (const auto& c : cases) {
        // Asked for as "s" although the file says [S]: letter case does not matter in section
        // names.
        EXPECT_EQ(GetLocalSetting("s", c.key, c.defaultValue).ToText(), c.expected) << c.key << "/" << c.defaultValue;
    }
    // No file at all.
    EXPECT_EQ(ReadINI("S", "Lower", "d", program.Home() + "none.ini").ToText(), "d");
}

TEST_F(SettingsTest, NumbersAndFlags) {
    WriteLocal("[S]\r\nText=abc\r\nDecimal=12.5\r\nZero=0\r\nFive=5\r\nYes=True\r\nNo=false\r\nEmpty=null\r\n");
    EXPECT_EQ(GetLocalSettingNumber("S", "Missing", 10.0), 10);
    // The default serves a missing key only. A text that is no number gives 0, not 10, and so does
    // the stored null below, not 3.
    EXPECT_EQ(GetLocalSettingNumber("S", "Text", 10.0), 0);
    EXPECT_EQ(GetLocalSettingNumber("S", "Decimal", 0), 12.5);
    EXPECT_EQ(GetLocalSettingNumber("S", "Empty", 3), 0);

    // Any number but zero counts as set, so 5 and 12.5 both give 1. The words True and False are
    // understood as well, and an empty value gives 0.
    struct Case {
        const char* key;
        int flag;
    } cases[] = {{"Zero", 0}, {"Five", 1}, {"Yes", 1}, {"No", 0}, {"Empty", 0}, {"Decimal", 1}};
    for (const auto& c : cases) EXPECT_EQ(GetLocalSettingFlag("S", c.key, "0"), c.flag) << c.key;
    EXPECT_EQ(GetLocalSettingFlag("S", "Missing", "1"), 1);
    // Unlike the number reader, the flag reader does not turn an unreadable text into 0 or fall
    // back to the default.
    try {
        GetLocalSettingFlag("S", "Text", "0");
        ADD_FAILURE() << "a text that is no flag must raise";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), vberr::TypeMismatch);
    }
}

// Beside a grouping space (French) "1.5" read as no number, and came back as 0.
TEST_F(SettingsTest, NumbersAreStoredWithAPointWhateverTheLocale) {
    const LocaleProfile before = Locale();
    // Puts the locale back when the test ends; the loop below changes it for the whole process.
    const test::LocaleRestored restore(before);
    // The same decimal comma with two different grouping signs, since the grouping sign affects
    // how the point in "1.5" is read.
    for (const LocaleProfile& profile : {test::DecimalComma(before), test::DecimalComma(before, ' ')}) {
        SCOPED_TRACE(std::string("thousands '") + profile.thousands + "'");
        SetLocale(profile);
        SaveLocalSetting("S", "Width", 1.5);
        // A number is written with a point even while the locale uses a comma, so the file reads
        // the same under another locale.
        EXPECT_EQ(ReadAll(Local()), "[S]\r\nWidth=1.5\r\n");
        EXPECT_EQ(GetLocalSettingNumber("S", "Width", 0), 1.5);
        SaveLocalSetting("S", "Width", "2,5");
        // A text keeps the comma it was saved with, so the reader has to accept both forms: the
        // stored point above and the locale's comma here.
        EXPECT_EQ(GetLocalSettingNumber("S", "Width", 0), 2.5);
        EXPECT_EQ(GetLocalSettingNumber("S", "Missing", 0.25), 0.25);
    }
}

TEST_F(SettingsTest, MonitorSuffix) {
    // The count is shared by the process. The destructor resets it however the test is left.
    struct Restore {
        ~Restore() { SetMonitorCountForTests(0); }
    } restore;
    // One monitor is the plain case and gets no suffix; any other count here, zero included, is
    // put behind an underscore.
    struct Case {
        int count;
        const char* suffix;
    } cases[] = {{0, "_0"}, {1, ""}, {2, "_2"}, {3, "_3"}};
    for (const auto& c : cases) {
        SetMonitorCountForTests(c.count);
        EXPECT_EQ(MonitorSuffix(), c.suffix) << c.count;
    }
}

TEST_F(SettingsTest, AFailedWriteIsShownOnceAndAnsweredFalse) {
    const std::string file = program.Home() + "missing folder/X.INI";
    // The box names the section, key, file and reason, never the value,
    // however long it is.
    EXPECT_FALSE(SaveINI("Web", "Address", "two\r\nlines" + std::string(65000, 'v'), file));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "SaveINI:fail:Section=Web :key=Address :file=" + file + "\r\n" + file +
                                                    " cannot be written: its folder does not exist");
    EXPECT_EQ(program.Messages().shown[0].buttons, vbOKOnly);

    // Password values never reach the box or the trace.
    const std::string other = program.Home() + "missing folder/Y.INI";
    // A second file is used because X.INI has had its box; a new name gets a box of its own, which
    // lets the password key be checked there.
    EXPECT_FALSE(SaveINI("Web", "SMTPPassword", "s3cret", other));
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_EQ(program.Messages().shown[1].text, "SaveINI:fail:Section=Web :key=SMTPPassword :file=" + other + "\r\n" +
                                                    other + " cannot be written: its folder does not exist");

    // Later failures of a file already shown go to the trace only.
    for (const char* key : {"Port", "SMTPPassword", "Host"}) EXPECT_FALSE(SaveINI("Web", key, "s3cret", file));
    // Still two boxes after three more failures on the first file.
    EXPECT_EQ(program.Messages().shown.size(), 2u);
    const auto traced = [&](const std::string& text) {
        for (const auto& line : program.Trace().lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(traced("SaveINI:fail:Section=Web :key=Host :file=" + file));
    EXPECT_TRUE(traced("SaveINI:fail:Section=Web :key=SMTPPassword :file=" + file));
    // The trace may name the password key, but no line naming it may hold the value.
    for (const auto& line : program.Trace().lines) {
        if (line.find("SMTPPassword") != std::string::npos) {
            EXPECT_EQ(line.find("s3cret"), std::string::npos);
        }
    }
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SettingsTest, AReadOnlyFolderRefusesTheWrite) {
    const std::string before = "[S]\r\nK=1\r\n";
    ::chmod(WriteLocal(before).c_str(), 0666);  // only the folder stands in the way
    ::chmod(program.Home().c_str(), 0555);
    // As an ordinary user: file modes do not stop the administrator.
    const pid_t pid = ::fork();
    // The child drops its rights for good, so the attempt cannot be made in the test process
    // itself. It reports by exit code because a failed expectation in the child would not reach
    // the parent, and leaves by _exit so that the parent's clean-up does not run twice.
    if (pid == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. Code 99 marks a child that could not drop its rights, apart from a failed check.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        // Refused although the file itself may be written: saving needs write access to the folder
        // as well.
        const bool saved = SaveLocalSetting("S", "New", "2");
        const auto& shown = program.Messages().shown;
        const bool reported = shown.size() == 1 && shown[0].text.rfind("SaveINI:fail:Section=S :key=New", 0) == 0;
        ::_exit(!saved && reported ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit code has a meaning only if the child ended by itself, so WIFEXITED is asked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadAll(Local()), before);
}

TEST_F(SettingsTest, AReadOnlyFileGivesOneBoxForAllItsKeys) {
    const std::string before = "[S]\r\nK=1\r\n";
    ::chmod(WriteLocal(before).c_str(), 0444);
    ::chmod(program.Home().c_str(), 0777);
    // As an ordinary user: file modes do not stop the administrator.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        int saved = 0;
        for (int i = 0; i < 5; ++i) saved += SaveLocalSetting("S", "K" + std::to_string(i), i) ? 1 : 0;
        // The sixth refused save, this one on a key that exists. The first, for K0, gives the box
        // and the other five go to the trace, hence the 5 below.
        saved += SaveLocalSetting("S", "K", "2") ? 1 : 0;
        int traced = 0;
        for (const auto& line : program.Trace().lines) traced += line.find("SaveINI:fail:") != std::string::npos;
        const auto& shown = program.Messages().shown;
        const bool one = shown.size() == 1 && shown[0].text.rfind("SaveINI:fail:Section=S :key=K0 :file=", 0) == 0;
        ::_exit(saved == 0 && one && traced == 5 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadAll(Local()), before);
}

TEST_F(SettingsTest, ABatchWritesEachFileOnceAndReportsAFileItCouldNotWrite) {
    fs::create_directories(program.Home() + "Shared");
    {
        // Inside the scope a save answers true once it is accepted, not once it is on disk; the
        // files are written when the scope ends.
        SettingsWriteBatch batch;
        ASSERT_TRUE(SaveLocalSetting("S", "A", "1"));
        ASSERT_TRUE(SaveLocalSetting("S", "B", ""));
        ASSERT_TRUE(SaveSharedSetting("web", "YearFolder", 1));
        // Reads see the waiting values, so code inside a batch can rely on its own saves although
        // no file exists yet.
        EXPECT_EQ(GetLocalSetting("S", "A", "").ToText(), "1");
        EXPECT_FALSE(fs::exists(Local()));
        // The shared folder goes before the batch ends.
        fs::remove_all(program.Home() + "Shared");
    }
    // The two files are written independently: losing the shared one does not stop the local one,
    // which gets both its keys.
    EXPECT_EQ(ReadAll(Local()), "[S]\r\nA=1\r\nB=null\r\n");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // The whole file's writes are lost, not its first key's.
    EXPECT_EQ(program.Messages().shown[0].text,
              "SaveINI:fail:file=" + program.Home() +
                  "Shared/ZUDADORUZUV.INI :settings=1 (the first Section=web "
                  ":key=YearFolder)\r\n" +
                  program.Home() + "Shared/ZUDADORUZUV.INI cannot be written: its folder does not exist");
}

TEST_F(SettingsTest, AWriteTheDiskRefusesNamesTheFileAndTheSystemsReason) {
    WriteLocal("[S]\r\nK=1\r\n");
    // The disk takes nothing more: as a full one, but in a child only.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // A file size limit of zero makes each write of data fail. By default SIGXFSZ would end
        // the process; ignored, it lets write return the error that the message below quotes as
        // "File too large".
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
        // This failure comes first and uses up the file's one box, so the batch that follows can
        // be looked for in the trace.
        bool told = !SaveLocalSetting("S", "K", "2");
        {
            // The inner braces matter: the batch writes, and fails, at the closing one, before the
            // records are examined.
            SettingsWriteBatch batch;
            SaveLocalSetting("S", "A", "1");
            SaveLocalSetting("T", "B", "2");
        }
        const auto& shown = program.Messages().shown;
        // One box for the file; the batch's failure goes to the trace.
        told = told && shown.size() == 1 &&
               shown[0].text.find(":file=" + Local() + "\r\n" + Local() + " cannot be written: File too large") !=
                   std::string::npos;
        bool traced = false;
        for (const auto& line : program.Trace().lines) {
            // A failed batch is traced as one line for the file with the number of settings lost,
            // here A and B.
            traced = traced || line.find("SaveINI:fail:file=" + Local() + " :settings=2") != std::string::npos;
        }
        ::_exit(told && traced ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The failed writes leave the former content whole, neither emptied nor cut short.
    EXPECT_EQ(ReadAll(Local()), "[S]\r\nK=1\r\n");
}

TEST_F(SettingsTest, ComboHistoryLoads) {
    // Folder holds the text and Folder1 onwards the list. Read with a limit of 4: Folder1 repeats
    // the text and is left out, Folder2 is empty, Folder3 gives B, and Folder4 is the same as B
    // but for letter case. One item remains.
    WriteLocal("[PostGains]\r\nFolder=a\r\nFolder1=a\r\nFolder2=null\r\nFolder3=B\r\nFolder4=b\r\nFolder5=C\r\n");
    FakeCombo combo;
    // An item from before the load, which has to be gone afterwards.
    combo.items = {"stale"};
    Combo_LoadSetting(combo, "PostGains", "Folder", "", 4);
    EXPECT_EQ(combo.items, std::vector<std::string>{"B"});  // Folder5 is beyond n
    EXPECT_EQ(combo.text, "a");

    // Nothing stored: the default text and an empty list.
    Combo_LoadSetting(combo, "PostGains", "MIR5Directory", "/data", 10);
    EXPECT_TRUE(combo.items.empty());
    EXPECT_EQ(combo.text, "/data");
}

TEST_F(SettingsTest, ComboHistorySavesAndNullsTheRest) {
    FakeCombo combo;
    combo.items = {"one", "two", "three"};
    combo.text = "now";
    Combo_SaveSetting(combo, "PostGains", "Folder", 10);
    std::string expected = "[PostGains]\r\nFolder=now\r\nFolder1=one\r\nFolder2=two\r\nFolder3=three\r\n";
    // Slots beyond the list are written as null up to the limit. Otherwise entries of a longer,
    // earlier history would stay in the file and come back at the next load.
    for (int i = 4; i <= 10; ++i) expected += "Folder" + std::to_string(i) + "=null\r\n";
    EXPECT_EQ(ReadAll(Local()), expected);

    // A round trip gives the same combo box back.
    FakeCombo loaded;
    Combo_LoadSetting(loaded, "PostGains", "Folder", "", 10);
    // The list comes back in the same order, since the slot number is the position.
    EXPECT_EQ(loaded.items, combo.items);
    EXPECT_EQ(loaded.text, "now");
}

TEST_F(SettingsTest, ComboLetTextKeepsTheOldTextOnTop) {
    // The list never ends up with the old text twice. Letter case is ignored in the search, and
    // the spelling of the text wins: "old" replaces the "OLD" further down and goes to the top.
    struct Case {
        std::vector<std::string> items;
        const char* text;
        std::vector<std::string> after;
    } cases[] = {
        {{"x", "y"}, "new", {"new", "x", "y"}},         // not listed: inserted at the top
        {{"old", "y"}, "old", {"old", "y"}},            // already first: unchanged
        {{"x", "OLD", "y"}, "old", {"old", "x", "y"}},  // further down: moved up
    };
    for (const auto& c : cases) {
        FakeCombo combo;
        combo.items = c.items;
        combo.text = c.text;
        // The old text has to be put in the list before it is replaced, as it is kept nowhere
        // else.
        Combo_LetText(combo, "next");
        EXPECT_EQ(combo.items, c.after) << c.text;
        EXPECT_EQ(combo.text, "next");
    }
}

TEST_F(SettingsTest, RegistryReadsItsOwnWay) {
    const std::string file =
        program.WriteFile("axis.ini",
                          "[Grid]\r\nMixed=Null\r\nLower=null\r\nEmpty=\r\nLines=a{CRLF}b\r\n"
                          "Yes=true\r\nNo=False\r\nNum=-2\r\nHalf=2.5\r\nHalfUp=3.5\r\nLead=12abc\r\n"
                          "Word=maybe\r\n");
    CRegistry registry;
    registry.SetINIFile(file);
    EXPECT_FALSE(registry.INIFileNotExist());
    EXPECT_TRUE(program.Messages().shown.empty());

    // Differs from GetLocalSetting on each point: only null in small letters means empty, a key
    // without a value gives the default, and line break marks are returned undecoded.
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {{"Mixed", "Null"}, {"Lower", ""}, {"Empty", "dflt"}, {"Missing", "dflt"}, {"Lines", "a{CRLF}b"}};
    for (const auto& c : cases) EXPECT_EQ(registry.GetSetting("grid", c.key, "dflt"), c.expected) << c.key;

    EXPECT_TRUE(registry.GetSettingCheck("Grid", "Yes", "False"));
    EXPECT_FALSE(registry.GetSettingCheck("Grid", "No", "True"));
    // A number other than zero is true, negative ones included.
    EXPECT_TRUE(registry.GetSettingCheck("Grid", "Num", "False"));
    EXPECT_TRUE(registry.GetSettingCheck("Grid", "Missing", "1"));
    // A text that is neither a number nor a truth word raises; the default covers a missing key,
    // not an unreadable one.
    EXPECT_THROW(registry.GetSettingCheck("Grid", "Word", "True"), VbError);

    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Leading digits are enough,
    // which makes 12abc 12, and a text without any gives 0 and not the default.
    struct Number {
        const char* key;
        std::int32_t expected;
    } numbers[] = {{"Num", -2}, {"Half", 2}, {"HalfUp", 4}, {"Lead", 12}, {"Word", 0}};
    for (const auto& n : numbers) EXPECT_EQ(registry.GetSettingL("Grid", n.key, "7"), n.expected) << n.key;
    EXPECT_EQ(registry.GetSettingL("Grid", "Missing", "7"), 7);
}

TEST_F(SettingsTest, RegistryWritesItsOwnWay) {
    CRegistry registry;  // the product's file in the program folder
    // The answer is false although the value is written, as the file content below shows; callers
    // cannot take it as a sign of failure.
    EXPECT_FALSE(registry.SaveSetting("Grid", "Title", "Depth"));
    EXPECT_FALSE(registry.SaveSetting("Grid", "Blank", ""));
    EXPECT_EQ(ReadAll(program.Home() + "Veldamo v2.ini"), "[Grid]\r\nTitle=Depth\r\nBlank=null\r\n");
    EXPECT_TRUE(program.Messages().shown.empty());

    const std::string missing = program.Home() + "new.ini";
    registry.SetINIFile(missing);
    // The state is set when the file is named; the box is shown at that moment too, before any
    // file is made.
    EXPECT_TRUE(registry.INIFileNotExist());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, missing + " does not exist, so created a new file");
    EXPECT_FALSE(fs::exists(missing));  // made by the first save
    registry.SaveSetting("Grid", "Title", "Time");
    EXPECT_EQ(ReadAll(missing), "[Grid]\r\nTitle=Time\r\n");

    // A line break cannot be stored as it is: refused and shown, the file kept.
    registry.SaveSetting("Grid", "Title", "two\r\nlines");
    // The refused save adds one box and leaves the stored Title alone. The plain functions would
    // have encoded the same value.
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_EQ(
        program.Messages().shown[1].text,
        "Invalid procedure call or argument\r\nCRegistry: SaveSetting - Section: Grid Key: Title File: " + missing);
    EXPECT_EQ(ReadAll(missing), "[Grid]\r\nTitle=Time\r\n");

    // A file that cannot be made is told once, with the reason; its failed
    // saves go to the trace.
    const std::string noFolder = program.Home() + "no folder/x.ini";
    registry.SetINIFile(noFolder);
    registry.SaveSetting("Grid", "UserPassword", "s3cret");
    // Naming the file gives the box and the save adds none, so the count rises by one from the two
    // above.
    ASSERT_EQ(program.Messages().shown.size(), 3u);
    EXPECT_EQ(program.Messages().shown[2].text, noFolder +
                                                    " does not exist and cannot be made: its folder does not exist; "
                                                    "its settings are not kept");
    bool traced = false;
    for (const auto& line : program.Trace().lines) {
        // The line is matched from the file name to the end of the context, so reason, section and
        // key must stand together in one trace entry.
        traced = traced || line.find(noFolder +
                                     " cannot be written: its folder does not exist\r\nCRegistry: SaveSetting"
                                     " - Section: Grid Key: UserPassword File: " +
                                     noFolder) != std::string::npos;
        EXPECT_EQ(line.find("s3cret"), std::string::npos);
    }
    EXPECT_TRUE(traced);
}

// What stands at the file's name is said in words, once, and nothing is
// written through a link.
TEST_F(SettingsTest, RegistryTellsOnceWhyItsFileCannotBeKept) {
    // The target of the link case. Its content is checked at the end, after saves that would have
    // changed it by following the link.
    const std::string outside = program.WriteFile("elsewhere/victim.txt", "not yours");
    // A link to an existing file passes when the file is named and is refused at the first save.
    // The other three are refused at once, among them the link whose target does not exist.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* atBinding;  // the box when the file is named, "" for none
        const char* atSave;     // the box of the first save, "" for none
    } cases[] = {
        {"folder", [](const std::string& f) { fs::create_directories(f); }, "a folder stands at its name", ""},
        {"fifo", [](const std::string& f) { ::mkfifo(f.c_str(), 0600); }, "(a device or pipe) stands at its name", ""},
        {"link", [&](const std::string& f) { fs::create_symlink(outside, f); }, "", "a link stands at its name"},
        {"dangling link", [&](const std::string& f) { fs::create_symlink(program.Home() + "gone.txt", f); },
         "a link stands at its name", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = program.Home() + c.name + ".ini";
        c.make(file);
        // Cleared for each case, so the count below belongs to one file.
        program.Messages().shown.clear();
        CRegistry registry;
        registry.SetINIFile(file);
        // False even for the dangling link: the name is taken, so no new file is announced.
        EXPECT_FALSE(registry.INIFileNotExist());
        // Three saves with different keys, to prove that the box belongs to the file and is not
        // repeated for each key.
        for (int i = 0; i < 3; ++i) registry.SaveSetting("Grid", "Key" + std::to_string(i), "v");
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        const std::string& box = program.Messages().shown[0].text;
        // Exactly one of the two columns is filled in each row; that is the reason the single box
        // must give, whenever it appeared.
        const std::string reason = *c.atBinding ? c.atBinding : c.atSave;
        EXPECT_EQ(box.rfind(file + " cannot be written: ", 0), 0u) << box;
        EXPECT_NE(box.find(reason), std::string::npos) << box;
        EXPECT_EQ(box.find("created"), std::string::npos) << box;
    }
    EXPECT_EQ(ReadAll(outside), "not yours");
    // Creating a file through the dangling link would have made this one.
    EXPECT_FALSE(fs::exists(program.Home() + "gone.txt"));
}

}  // namespace
}  // namespace terva
