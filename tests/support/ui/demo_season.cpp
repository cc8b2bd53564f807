/*
 * Brings a test's program folder to the state of a new user with the demonstration season, and
 * makes variations of it. StartAsNewUser builds on UseDemoSeason, and CopyDemoSeasonEmpty needs
 * that season's register open before it drives the season editor. UnreadableSeasonFiles stands
 * apart and only makes bytes.
 */
#include "support/ui/demo_season.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/paths/program_home.h"
#include "base/text/line_parsing.h"
#include "runtime/units/units.h"
#include "seasons/edit_season.h"
#include "seasons/season_copy.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva::test {

bool UseDemoSeason(TestProgram& program) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* name : {"ALLSEAS.MDB", "2025DATA.MDB", "CROPS.MDB", "VQLOCAL.MDB"}) {
        fs::copy_file(fs::path(TERVA_DEMO_SET_DIR) / name, fs::path(program.Home()) / name,
                      fs::copy_options::overwrite_existing, ec);
        if (ec) return false;
    }
    // The install also leaves an empty graph settings file in the shared folder.
    fs::create_directories(fs::path(program.Home()) / "Shared", ec);
    // Written only when absent, so settings a test has put there survive.
    if (!fs::exists(fs::path(program.Home()) / "Shared" / "GRAPH.INI")) program.WriteFile("Shared/GRAPH.INI", "");
    // The register's name must be set before the refreshes that read from it.
    Seasons().SetDatabaseName(program.Home() + "ALLSEAS.MDB");
    return Seasons().RefreshSeasons() && Seasons().RefreshSites();
}

long CopyDemoSeasonEmpty() {
    FakeListControl seasons, source{ListKind::ComboBox, 0};
    EditSeasonLogic editor(seasons, source, {});
    editor.Activate();
    // The editor is driven by command numbers: 6 comes before the choices are filled in, 8 after
    // them. Being back in viewing mode is taken as the sign that the copy was made.
    editor.Command(6);
    NewSeasonChoices& choices = editor.Choices();
    choices.copy = 0;
    choices.readings = kCopyEmpty;
    choices.adjustDates = true;
    choices.setLastSeason = true;
    choices.startDate = "1 Jul 2026";
    source.SetText("2025DATA.MDB");
    editor.Command(8);
    if (editor.Mode() != kEditViewing) return 0;
    const long copied = static_cast<long>(NumberOrZero(Variant(editor.Box(kBoxID))));
    // An ID of 0 or 1 counts as no copy; a higher one must also be found in the register, which
    // makes it current.
    if (copied <= 1 || !Seasons().FindRidAndSynchronise(copied, "SEASONS")) return 0;
    return copied;
}

std::vector<UnreadableSeasonFile> UnreadableSeasonFiles(const std::string& good) {
    std::string noise(4096, '\0');
    // A fixed formula, so each run gets the same bytes: 13, 252, 235 and so on.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) & 0xff);
    return {
        {"random bytes", noise, "is not a database file"},
        {"text", "these are not the readings you are looking for\r\n", "is not a database file"},
        {"empty", "", "is an empty file"},
        {"cut in half", good.substr(0, good.size() / 2), "is damaged"},
    };
}

bool StartAsNewUser(TestProgram& program) {
    if (!UseDemoSeason(program)) return false;
    // A negative result marks the test as failed, but the start goes on and still answers true.
    EXPECT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
    LoadFormatCodes();
    InitialiseUnits();
    return true;
}

}  // namespace terva::test
