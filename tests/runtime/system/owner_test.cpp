/*
 * Checks the help pages, the connection test, status colours, owner lines and disk serial number.
 * The fixture replaces the browser opener and the connection probe with its own, so ShowHelp can
 * be followed without a network: it builds the address, asks the probe, then either opens the page
 * or shows a message. Those replacements and the option hooks are global, so TearDown puts them
 * back after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "runtime/language/language.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ProgramTest;

class OwnerTest : public ProgramTest {
protected:
    void SetUp() override {
        // Both functions work on the fixture's members when called, so a test can set connected to
        // false at any point and count the addresses opened so far.
        SetBrowserOpener([this](const std::string& address) { opened.push_back(address); });
        SetConnectionProbe([this](std::string& state) {
            state = connected ? "LAN" : "";
            return connected;
        });
    }
    // Passing nullptr brings back the platform's own opener and probe. Clearing the hooks keeps a
    // help address set by one test from reaching the next.
    void TearDown() override {
        SetBrowserOpener(nullptr);
        SetConnectionProbe(nullptr);
        RuntimeOptionHooks() = {};
    }
    std::vector<std::string> opened;
    bool connected = true;
};

TEST_F(OwnerTest, HelpAddressOfTopics) {
    RuntimeOptionHooks().helpAddress = [v = std::string("http://help.example\\terva")] { return v; };
    struct Case {
        const char* topic;
        const char* address;
    };
    const Case cases[] = {
        {"Calibrations", "http://help.example/terva/calibrations/index.htm"},
        {"import\\index.htm", "http://help.example/terva/import\\index.htm"},
        {"", "http://help.example/terva/index.htm"},
        {"Sites\\Edit", "http://help.example/terva/sites/edit/index.htm"},
        {"GraphReports/", "http://help.example/terva/graphreports/index.htm"},
    };
    for (const Case& c : cases) EXPECT_EQ(HelpAddress(c.topic), c.address) << c.topic;
}

TEST_F(OwnerTest, ShowHelpOpensTheAddressOnlyWhenConnected) {
    ShowHelp("SYSTEM");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], HelpAddress("SYSTEM"));
    EXPECT_THAT(opened[0], ::testing::EndsWith("/system/index.htm"));

    // Without a connection the opener is not called, so the list stays at one address and the user
    // gets that address in a message instead.
    connected = false;
    ShowHelp("seasons");
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "No internet connection for: " + HelpAddress("seasons"));
}

TEST_F(OwnerTest, NoInternetForTheHelpReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n182~0~Pas d'internet pour :\r\n");
    // The language texts are held in memory, so a file written now has no effect until they are
    // loaded again. Entry 182 replaces the English words and the address still follows after a
    // space.
    ReLoadLanguage({});
    connected = false;
    ShowHelp("seasons");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Pas d'internet pour : " + HelpAddress("seasons"));
}

// ShowHelp catches what the opener throws and shows it with the topic. A plain C++ exception
// carries no error number of its own and is reported as 51.
TEST_F(OwnerTest, AFailingOpenerIsReported) {
    SetBrowserOpener([](const std::string&) { throw std::runtime_error("no browser"); });
    ShowHelp("PostReadings");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "no browser\r\nMISC:Help: PostReadings\r\nNumber: 51\r\n");
}

// A window's Help button on a computer without a browser says where the
// help is, as the Help menu does, rather than reporting a failure.
TEST_F(OwnerTest, WithoutABrowserShowHelpNamesTheAddress) {
    // Selects the platform's opener, which is the one under test here. It is left with nothing to
    // find by a PATH to a folder without programs and by removing BROWSER.
    SetBrowserOpener(nullptr);
    const char* path = std::getenv("PATH");
    // Copied at once, because changing the environment may invalidate the text that getenv
    // returned.
    const std::string oldPath = path ? path : "";
    const char* browser = std::getenv("BROWSER");
    const std::string oldBrowser = browser ? browser : "";
    ::setenv("PATH", (program.Home() + "no-programs").c_str(), 1);
    ::unsetenv("BROWSER");
    ShowHelp("Calibrations");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // A copy, since the list is cleared below before this box is examined.
    const test::ShownMessage box = program.Messages().shown[0];
    // In the words of the language file.
    program.WriteFile("ENG.LNG", "header~\r\n163~0~Pas de navigateur.\r\n164~0~Ouvrez cette adresse :\r\n");
    ReLoadLanguage({});
    program.Messages().shown.clear();
    OpenHelpPage("http://help.example/page");
    ::setenv("PATH", oldPath.c_str(), 1);
    if (browser) ::setenv("BROWSER", oldBrowser.c_str(), 1);
    EXPECT_THAT(box.text, ::testing::HasSubstr("No web browser is set up"));
    EXPECT_THAT(box.text, ::testing::HasSubstr(HelpAddress("Calibrations")));
    // The failure report starts its second line with this text, so its absence shows that a
    // missing browser is treated as information.
    EXPECT_THAT(box.text, ::testing::Not(::testing::HasSubstr("MISC:Help")));
    // The mask keeps only the icon part of the button flags.
    EXPECT_EQ(box.buttons & 0x70, vbInformation);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Pas de navigateur.\r\nOuvrez cette adresse :\r\nhttp://help.example/page");
}

// Runs the real probe, so the answer depends on the machine and only its agreement with the state
// text is checked. The stale starting text shows that the state is written in both outcomes. The
// time limit guards against a probe that waits on the network and would freeze the window asking
// for help.
TEST(InternetConnection, ThePlatformProbeAnswersAtOnceAndNamesItsState) {
    SetConnectionProbe(nullptr);
    std::string state = "stale";
    const auto start = std::chrono::steady_clock::now();
    const bool connected = InternetConnected(state);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(state, connected ? "LAN" : "");
}

// Statuses 1 to 4 have their own colours; 0, 5 and -1 fall back to the standard background.
TEST(StatusColours, Table) {
    struct Case {
        int status;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {1, 129u | 207u << 8 | 254u << 16},
        {2, 204u | 255u << 8 | 204u << 16},
        {3, 255u | 153u << 8 | 51u << 16},
        {4, 255u | 51u << 8 | 51u << 16},
        {0, static_cast<std::uint32_t>(StandardBackColour)},
        {5, static_cast<std::uint32_t>(StandardBackColour)},
        {-1, static_cast<std::uint32_t>(StandardBackColour)},
    };
    for (const Case& c : cases) EXPECT_EQ(StatusColour(c.status), c.colour) << c.status;
    // The fallback rows compare with this constant, so its actual value is checked separately.
    EXPECT_EQ(static_cast<std::uint32_t>(StandardBackColour), 255u | 251u << 8 | 240u << 16);
}

TEST_F(OwnerTest, OwnerLinesLiveInTheSharedSettings) {
    // The shared folder, as the first run makes it.
    std::filesystem::create_directories(program.Home() + "Shared");
    EXPECT_EQ(NumOwners(), 17);
    for (int n = 1; n <= NumOwners(); ++n) EXPECT_EQ(Owner(n), "") << n;
    Owner(5, "Smith");
    Owner(16, "grower@example.com");
    EXPECT_EQ(Owner(5), "Smith");
    EXPECT_EQ(GetSharedSetting("User", "Owner16", ""), "grower@example.com");
    EXPECT_EQ(Owner(15), "");
    Owner(5, "");
    EXPECT_EQ(Owner(5), "");
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The number belongs to the machine, so only its form can be checked: decimal digits, no sign, at
// most 4294967295. The empty case stops the test first, as std::stoull would throw on it. A second
// call must give the same text.
TEST_F(OwnerTest, DiskSerialIsAStableUnsigned32BitNumber) {
    const std::string serial = AppDiskSerialNumber();
    ASSERT_FALSE(serial.empty());
    EXPECT_THAT(serial, ::testing::MatchesRegex("[0-9]+"));
    EXPECT_LE(std::stoull(serial), 4294967295ull);
    EXPECT_EQ(AppDiskSerialNumber(), serial);
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva
