// The feed outputs of a web build: RSS channels and items, KML folders and
// placemarks packed as KMZ, the map page, and the growers' and sites' e-mails
// and SMS messages.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "db/quillon.h"
#include "editors/farms/frm_farms.h"
#include "formulas/evaluate.h"
#include "platform/ini/safe_file.h"
#include "reports/web/map_icons.h"
#include "reports/web/web_fixture.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons.h"
#include "support/kill_midway.h"

namespace terva::test {
namespace {

// Runs web builds over the fixture's three growers and checks what comes out: files below root
// read with File, names and messages in outbox, and packed lists in archives. A test turns on
// outputs in WebOutput and gives report items the matching option before it builds. With
// HTMLFileMode 1 a grower's files go into its own folder, such as north7/weekly.rss; with 0 there
// is one set at the root, such as weekly.rss. Some outputs are compared byte for byte with stored
// files, others searched for fragments.
class FeedsTest : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        writer.Output().SendFiles = 2;
    }
    // A value item of the site's name for the output's item option.
    void NameFor(int option) {
        // In a definition without other items this becomes Item(1), which is how tests reach it
        // again to give it a second option.
        ReportItem& item = Name(report_section::Detail);
        SetItemOption(item.Options, option, 1);
    }
    // Comparisons with this text are exact, line ends included, so a change in the feeds' layout
    // needs the stored file changed too. At most 1 MiB is read.
    std::string Golden(const std::string& name) {
        std::string bytes;
        std::string why;
        whole_file::ReadRegularFile(std::string(TERVA_TEST_DATA_DIR) + "/reports/web/" + name, 1u << 20, bytes, why);
        return bytes;
    }
    static std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }
    // The name is relative to the web root and uses forward slashes, since the recording outbox
    // turns backslashes round before it stores a name.
    bool Queued(const std::string& name) {
        return std::find(outbox.files.begin(), outbox.files.end(), name) != outbox.files.end();
    }
};

TEST_F(FeedsTest, PerGrowerRssChannelsNameTheOwnerAndLinkEachSiteToItsPageElement) {
    ReportDefinition& d = writer.Definition();
    d.HTMLFileMode = 1;
    d.WebOutput[web_output::Rss] = 1;
    NameFor(item_option::Rss);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    EXPECT_EQ(File("north7/weekly.rss"), Golden("north7_weekly.rss"));
    EXPECT_TRUE(Queued("north7/weekly.rss"));
    // Farm 8 has a NULL Folder in the fixture, and its files go to g8.
    EXPECT_NE(File("g8/weekly.rss").find("<title>Smith: weekly</title>"), std::string::npos);
    // The element the link names is on the page.
    EXPECT_NE(store.pages["north7/weekly.htm"].find("id=\"site2208\""), std::string::npos);
}

// A build killed at any moment leaves each grower's channel whole: the
// last one written, never part of the next.
TEST_F(FeedsTest, AKilledBuildLeavesEveryChannelWhole) {
    ReportDefinition& d = writer.Definition();
    d.HTMLFileMode = 1;
    d.WebOutput[web_output::Rss] = 1;
    NameFor(item_option::Rss);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    const std::string north = File("north7/weekly.rss");
    const std::string smith = File("g8/weekly.rss");
    ASSERT_EQ(north, Golden("north7_weekly.rss"));
    // The season stays as it is and the build's time is fixed, so a second build writes the same
    // bytes. Each channel must then equal the first one whether the kill came before or after its
    // file was replaced.
    CloseAllDatabases();
    EXPECT_TRUE(KillMidway([&](int) { return build.BuildWeb(); }, std::chrono::milliseconds(3)));
    EXPECT_EQ(File("north7/weekly.rss"), north);
    EXPECT_EQ(File("g8/weekly.rss"), smith);
}

// Twelve builds killed at moments spread over a build's length: after each,
// every feed and map file is the one before the change or the one after it,
// whole, never a mix or a part.
TEST_F(FeedsTest, BuildsKilledAtTwelveMomentsLeaveEveryFeedOldOrNew) {
    ReportDefinition& d = writer.Definition();
    d.HTMLFileMode = 1;
    d.WebOutput[web_output::Rss] = 1;
    d.WebOutput[web_output::GoogleMap] = 1;
    NameFor(item_option::Rss);
    SetItemOption(writer.Definition().Item(1).Options, item_option::Kml, 1);
    // Takes a snapshot of every file below the root, keyed by relative path so that the growers'
    // files of the same name stay apart. Names starting with a dot are left out, as half-written
    // files carry them until they are complete.
    const auto files = [&] {
        std::map<std::string, std::string> found;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            const std::string name = e.path().filename().string();
            if (!e.is_regular_file() || name.front() == '.') continue;
            found[std::filesystem::relative(e.path(), root).string()] = ReadFile(e.path().string());
        }
        return found;
    };
    ASSERT_TRUE(build.BuildWeb()) << Told();
    const auto before = files();
    ASSERT_FALSE(before.empty());
    // The new name alters the feeds' text, so old and new files can be told apart by their bytes.
    Change(season, "UPDATE SITES SET NAME = 'Renamed' WHERE SITE = 2207");
    CloseAllDatabases();
    std::vector<std::map<std::string, std::string>> seen;
    for (int run = 0; run < 12; ++run) {
        // The delays run 1, 4, 7 and so on to 34 ms, to catch the build in different stages. The
        // runs share one root, so a later run may start from files that an earlier one already
        // replaced.
        ASSERT_TRUE(KillMidway([&](int) { return build.BuildWeb(); }, std::chrono::milliseconds(1 + run * 3)));
        seen.push_back(files());
    }
    // Only a build that runs to its end gives the new state, so the snapshots are judged after it.
    ASSERT_TRUE(build.BuildWeb()) << Told();
    const auto after = files();
    // If the change did not reach the files, old and new would be equal and the checks below would
    // prove little.
    EXPECT_NE(after, before);
    for (std::size_t run = 0; run < seen.size(); ++run) {
        for (const auto& [name, bytes] : seen[run]) {
            SCOPED_TRACE(std::to_string(run) + ": " + name);
            // Each file is judged by itself: a snapshot may hold one grower's new feed beside
            // another's old one, but no file with bytes of neither state.
            const bool old = before.count(name) && before.at(name) == bytes;
            const bool fresh = after.count(name) && after.at(name) == bytes;
            EXPECT_TRUE(old || fresh);
        }
        // Replacing a file must not leave a moment without it, so every name from before has to be
        // in each snapshot.
        for (const auto& [name, bytes] : before) EXPECT_TRUE(seen[run].count(name)) << run << ": " << name << " gone";
    }
}

// Opens and closes the channel directly instead of building, so no site adds an item between head
// and end.
TEST_F(FeedsTest, AnEmptyChannelStillHasItsHeadAndEndAndIsQueued) {
    writer.Definition().WebOutput[web_output::Rss] = 1;
    writer.Run().AbsoluteLinks = true;
    ASSERT_TRUE(build.XMLOpenFile(web_output::Rss, ""));
    ASSERT_TRUE(build.XMLCloseFile(web_output::Rss));
    const std::string rss = File("weekly.rss");
    // rfind with position 0 can match only at the start, so this checks that the file begins with
    // the head, including the blank before the first line end.
    EXPECT_EQ(rss.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?> \r\n<rss version=\"2.0\">\r\n   <channel>\r\n", 0),
              0u)
        << rss;
    EXPECT_NE(rss.find("<generator>VOMA</generator>\r\n   </channel>\r\n</rss>\r\n"), std::string::npos) << rss;
    EXPECT_TRUE(Queued("weekly.rss"));
}

TEST_F(FeedsTest, RssDescriptionsArePlainEscapedTextOrMarkupInCData) {
    ReportDefinition& d = writer.Definition();
    d.WebOutput[web_output::Rss] = 1;
    ReportItem& a = Add(report_section::Detail, 21, "A&B", "Deficit");
    SetItemOption(a.Options, item_option::Rss, 1);
    ReportItem& b = Add(report_section::Detail, 21, "3 Mar", "Due");
    SetItemOption(b.Options, item_option::Rss, 1);
    ReportItem& off = Add(report_section::Detail, 21, "hidden", "Off");
    SetItemOption(off.Options, item_option::Rss, 1);
    // The item keeps its Rss option but is inactive, and neither of the two descriptions below may
    // contain it.
    off.Active = false;
    ASSERT_TRUE(build.BuildWeb()) << Told();
    EXPECT_NE(File("weekly.rss").find("<description>Deficit:A&amp;BDue:3 Mar</description>"), std::string::npos);

    // In plain text the items follow each other with nothing between them. With HTML allowed they
    // are split by <br> inside CDATA, and the ampersand stays &amp; because the content is then
    // markup itself.
    build.Options().rssAllowHTML = true;
    ASSERT_TRUE(build.BuildWeb()) << Told();
    EXPECT_NE(File("weekly.rss").find("<description><![CDATA[Deficit:A&amp;B<br>Due:3 Mar]]></description>"),
              std::string::npos)
        << File("weekly.rss");
}

TEST_F(FeedsTest, KmlHasAFolderPerGrowerAndPlacemarksOnlyWherePositionsAreUsable) {
    ReportDefinition& d = writer.Definition();
    d.WebOutput[web_output::GoogleMap] = 1;
    d.WebOutput[web_output::Rss] = 1;
    NameFor(item_option::Kml);
    // The same item feeds both outputs, so that a site missing from the KML can still be looked
    // for in the RSS.
    writer.Definition().Item(1).OptionValue[item_option::Rss] = 1;
    SetItemOption(writer.Definition().Item(1).Options, item_option::Rss, 1);
    // A one-letter file stands in for the icon, so a later read shows whether the build kept it or
    // wrote its own over it.
    std::ofstream(root + "office.png") << "o";
    ASSERT_TRUE(build.BuildWeb()) << Told();
    const std::string kml = File("weekly.kml");
    EXPECT_EQ(kml, Golden("weekly.kml"));
    // Site 3 stands at longitude 0: no placemark, but its feed item.
    EXPECT_EQ(kml.find("\"S3\""), std::string::npos);
    EXPECT_NE(File("weekly.rss").find("<title>Hill 3</title>"), std::string::npos);

    // With one set of files for all growers there is one KML and so one archive.
    ASSERT_EQ(archives.size(), 1u);
    std::vector<std::string> packed;
    for (const auto& f : archives[0].files) packed.push_back(FileName(f));
    // No gauge.png in the root: the program's own is put there and packed;
    // the root's own office.png is kept. Only the icons the KML names go in,
    // copied beside it from the growers' folders.
    const std::vector<std::string> expected{"weekly.kml", "office.png", "gauge.png", "i2207.png", "i2208.png"};
    EXPECT_EQ(packed, expected);
    EXPECT_EQ(ReadFile(root + "gauge.png"), map_icons::Gauge());
    EXPECT_EQ(ReadFile(root + "office.png"), "o");
    EXPECT_EQ(FileName(archives[0].name), "weekly.kmz");
    EXPECT_TRUE(Queued("weekly.kmz"));
    EXPECT_TRUE(Queued("weekly.kml"));
    // What the KML names is written and queued at the path it names.
    for (const std::string name : {"office.png", "gauge.png", "i2207.png", "i2208.png"}) {
        EXPECT_NE(kml.find("<href>" + name + "</href>"), std::string::npos) << name;
        EXPECT_TRUE(std::filesystem::exists(root + name)) << name;
        EXPECT_TRUE(Queued(name)) << name;
    }
}

TEST_F(FeedsTest, EachGrowersKmzHoldsOnlyItsOwnIcons) {
    ReportDefinition& d = writer.Definition();
    d.HTMLFileMode = 1;
    d.WebOutput[web_output::GoogleMap] = 1;
    NameFor(item_option::Kml);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    // One archive per grower, in the order of the FARM sort field, so archives[0] is that of farm
    // 7.
    ASSERT_EQ(archives.size(), 3u);
    std::vector<std::string> north;
    for (const auto& f : archives[0].files) north.push_back(FileName(f));
    const std::vector<std::string> expected{"weekly.kml", "office.png", "gauge.png", "i2207.png", "i2208.png"};
    EXPECT_EQ(north, expected);
    // Every file a grower's KML names is in its archive.
    for (const KmzRecord& archive : archives) {
        // The KML is the first file packed, which makes front() the document whose links are
        // checked.
        const std::string kml = ReadFile(archive.files.front());
        std::set<std::string> inside;
        for (const auto& f : archive.files) inside.insert(FileName(f));
        // Walks through the <href> elements; the tag is six characters long. For
        // <href>office.png</href> found at 0 the text starts at 6, the end tag is at 16, and the
        // ten characters between them are the name.
        for (std::size_t at = kml.find("<href>"); at != std::string::npos; at = kml.find("<href>", at + 1)) {
            const std::size_t start = at + 6;
            const std::string href = kml.substr(start, kml.find("</href>", start) - start);
            EXPECT_TRUE(inside.count(href)) << archive.name << " lacks " << href;
        }
    }
    EXPECT_TRUE(Queued("north7/weekly.kmz"));
    EXPECT_TRUE(Queued("vale-dir/weekly.kmz"));
}

// The designer builds again with the same build: each KMZ holds its icons again.
TEST_F(FeedsTest, ASecondBuildPacksEveryIconAgain) {
    ReportDefinition& d = writer.Definition();
    d.HTMLFileMode = 1;
    d.WebOutput[web_output::GoogleMap] = 1;
    NameFor(item_option::Kml);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    ASSERT_TRUE(build.BuildWeb()) << Told();
    // Three growers times two builds; archives[i + 3] is the second archive of the same grower as
    // archives[i].
    ASSERT_EQ(archives.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(archives[i + 3].files, archives[i].files) << archives[i].name;
}

// What killed writers left beside a build's files goes at the build, while
// each folder is listed once for all the files written into it.
TEST_F(FeedsTest, ABuildSweepsWhatKilledWritersLeftListingEachFolderOnce) {
    ReportDefinition& d = writer.Definition();
    d.HTMLFileMode = 1;
    d.WebOutput[web_output::GoogleMap] = 1;
    NameFor(item_option::Kml);
    const std::string north = root + "north7/";
    std::filesystem::create_directories(north);
    // Each name is a dot, the target file's name and a suffix. The last entry has the same target
    // as the first but a fresh time, as a writer still at work would leave it, so the sweep has to
    // keep it.
    struct Leftover {
        const char* name;
        bool old;
    } leftovers[] = {{".i2207.png.0123456789ab", true},
                     {".i2208.png.0123456789ab", true},
                     {".weekly.kml.0123456789ab", true},
                     {".i2207.png.0123456789ac", false}};
    for (const Leftover& l : leftovers) {
        const std::string path = north + l.name;
        std::ofstream(path) << "half a file";
        // Sets the time back by an hour for an old entry, and by nothing for the fresh one.
        const auto when = std::filesystem::last_write_time(path) - std::chrono::hours(l.old ? 1 : 0);
        std::filesystem::last_write_time(path, when);
    }
    // The counter goes on through the whole process, so only the difference over this build
    // counts.
    const std::size_t listings = ini::StaleSweepListingsMade();
    ASSERT_TRUE(build.BuildWeb()) << Told();
    for (const Leftover& l : leftovers) EXPECT_EQ(std::filesystem::exists(north + l.name), !l.old) << l.name;
    std::set<std::string> folders;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) folders.insert(e.path().parent_path().string());
    }
    // The set holds each folder with files once, however many files it received. More listings
    // would mean that a folder was read again for a further file; fewer, that one was not swept.
    EXPECT_EQ(ini::StaleSweepListingsMade() - listings, folders.size());
}

TEST_F(FeedsTest, WithoutAnArchiveWriterTheKmlIsPublishedAndTheMissingKmzTold) {
    // Takes away the factory the fixture installed. The build still succeeds, and the missing
    // archive is a problem it reports, not a failure.
    WebBuildHooksOf().makeKmzArchive = {};
    writer.Definition().WebOutput[web_output::GoogleMap] = 1;
    ASSERT_TRUE(build.BuildWeb()) << Told();
    EXPECT_TRUE(Queued("weekly.kml"));
    EXPECT_FALSE(Queued("weekly.kmz"));
    ASSERT_EQ(build.Problems().size(), 1u);
    EXPECT_NE(build.Problems()[0].find("KMZ"), std::string::npos);
    EXPECT_NE(Shown().find("No KMZ file is made"), std::string::npos);
}

TEST_F(FeedsTest, UnusableSitePositionsGiveNoPlacemarkAndDoNotStopTheBuild) {
    // The value fits a double but is no longitude. Site 2207 of the same grower keeps its
    // placemark, so only the one site is dropped.
    Change(season, "UPDATE SITES SET LONGITUDE = 1e308 WHERE SITE = 2208");
    writer.Definition().WebOutput[web_output::GoogleMap] = 1;
    ASSERT_TRUE(build.BuildWeb()) << Told();
    const std::string kml = File("weekly.kml");
    EXPECT_EQ(kml.find("\"S2208\""), std::string::npos);
    EXPECT_NE(kml.find("\"S2207\""), std::string::npos);
}

TEST_F(FeedsTest, TheMapPageCarriesTheCentreAndTheKmzAddressOfItsGrower) {
    ReportDefinition& d = writer.Definition();
    d.HTMLFileMode = 1;
    // Requiring a login changes the pages' extension from .htm to .php, hence the file name below.
    d.RequireLogin = 1;
    d.WebOutput[web_output::Map] = 1;
    d.WebOutput[web_output::GoogleMap] = 1;
    build.Options().googleMapKey = "KEY";
    ASSERT_TRUE(build.BuildWeb()) << Told();
    EXPECT_EQ(File("north7/weekly_map.php"), Golden("north7_weekly_map.php"));
    EXPECT_TRUE(Queued("north7/weekly_map.php"));
}

TEST_F(FeedsTest, OneMapPageHasTheCentreOfAllAndAFooterPerGrower) {
    ReportDefinition& d = writer.Definition();
    d.WebOutput[web_output::Map] = 1;
    d.HandHeld = 1;
    ASSERT_TRUE(build.BuildWeb()) << Told();
    const std::string map = File("weekly_map.htm");
    // The centre is the mean of four usable positions: the offices of farms 7 and 9 and sites 2207
    // and 2208. Longitude: (172.5 + 170.25 + 172.625 + 172.75) / 4 = 172.03125; latitude: (-43.5 -
    // 45.5 - 43.375 - 43.25) / 4 = -43.90625. Site 3 at longitude 0 is left out; with it the
    // longitude would be far off.
    EXPECT_NE(map.find("id=\"latitude\" value=\"-43.90625\""), std::string::npos) << map;
    EXPECT_NE(map.find("id=\"longitude\" value=\"172.03125\""), std::string::npos);
    EXPECT_NE(map.find("value=\"1\" size=\"2\">"), std::string::npos);
    EXPECT_NE(map.find("<div class=\"mapmobile\" id=\"map\">"), std::string::npos);
    EXPECT_EQ(map.find("<h2"), std::string::npos);
    EXPECT_EQ(Count(map, "</p> <!-- /footer -->"), 3);
}

// The map page footer's feed icon is the site's own at the web root, as the
// RSS address beside it is absolute, unless a setting names another.
TEST_F(FeedsTest, TheMapFooterFeedIconIsTheSitesOwnUnlessASettingNamesOne) {
    // Put together from the fixture's WebAddress and WebDataRoot, without a grower's folder, so
    // the same address is expected from pages in either file mode.
    const std::string own = "http://example.com/growers/feed-icon16x16.png";
    const struct {
        int mode;
        const char* setting;
        const char* page;
        std::string src;
    } cases[] = {
        {0, "", "weekly_map.htm", own},
        {1, "", "north7/weekly_map.htm", own},
        {1, "https://icons.example.net/rss.png", "north7/weekly_map.htm", "https://icons.example.net/rss.png"},
    };
    // The folder of the shared settings file has to exist before the first SaveSharedSetting.
    std::filesystem::create_directories(std::filesystem::path(SharedSettingsFile()).parent_path());
    ReportDefinition& d = writer.Definition();
    d.WebOutput[web_output::Map] = 1;
    d.WebOutput[web_output::Rss] = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page + std::string(" ") + c.setting);
        d.HTMLFileMode = c.mode;
        ASSERT_TRUE(SaveSharedSetting("Export", "FeedIconURL", Variant(std::string(c.setting))));
        ASSERT_TRUE(build.BuildWeb()) << Told();
        const std::string map = File(c.page);
        EXPECT_NE(map.find(" | <img src=\"" + c.src + "\" border=\"0\" alt=\"RSS feed\"><a href="), std::string::npos)
            << map;
        // Equal counts mean that no picture on the page has a source other than the expected icon.
        EXPECT_EQ(Count(map, "<img src="), Count(map, "<img src=\"" + c.src + "\""));
    }
}

TEST_F(FeedsTest, SmsToGrowerJoinsItsSitesAndSmsEachSiteSendsOnePerSite) {
    ReportDefinition& d = writer.Definition();
    d.WebOutput[web_output::SmsToGrower] = 1;
    d.WebOutput[web_output::SmsEachSite] = 1;
    ReportItem& due = Add(report_section::Detail, 21, "due %NAME%", "Due");
    SetItemOption(due.Options, item_option::Sms, 1);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    // Three messages to growers and four for the sites.
    ASSERT_EQ(outbox.sms.size(), 7u);
    const auto grower = std::find_if(outbox.sms.begin(), outbox.sms.end(),
                                     [](const QueuedMessage& m) { return m.farm == 7 && m.site == -2; });
    ASSERT_NE(grower, outbox.sms.end());
    // Each site gives its name, a colon and the item's text with %NAME% filled in for that site; a
    // bar separates the sites.
    EXPECT_EQ(grower->text, "Paddock A:due Paddock A|Paddock B:due Paddock B");
    const auto site =
        std::find_if(outbox.sms.begin(), outbox.sms.end(), [](const QueuedMessage& m) { return m.site == 2208; });
    ASSERT_NE(site, outbox.sms.end());
    EXPECT_EQ(site->farm, 7);
    EXPECT_EQ(site->text, "Paddock B:due Paddock B");
}

TEST_F(FeedsTest, SiteEmailsNameTheSiteAndGrowerEmailsCarryTheMessageAndLinks) {
    ReportDefinition& d = writer.Definition();
    d.HTMLFileMode = 1;
    d.WebOutput[web_output::EmailEachSite] = 1;
    d.WebOutput[web_output::EmailToGrower] = 1;
    d.WebOutput[web_output::Rss] = 1;
    d.EmailMessage = "Hello %FarmOwner%|read on";
    ReportItem& deficit = Add(report_section::Detail, 21, "12", "Deficit");
    SetItemOption(deficit.Options, item_option::Email, 1);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    // The subjects end with this variable's text, so it is read from the program instead of being
    // written out here.
    const std::string d3 = VQ().FindTextVariable("D3");
    const auto site =
        std::find_if(outbox.emails.begin(), outbox.emails.end(), [](const QueuedMessage& m) { return m.site == 2207; });
    ASSERT_NE(site, outbox.emails.end());
    EXPECT_EQ(site->subject, "weekly: Paddock A - " + d3);
    EXPECT_EQ(site->text,
              "Deficit: 12\r\n\r\nLinks:\r\n<a href=\"http://example.com/growers/north7/weekly.htm\">Web</a>\r\n<a "
              "href=\"http://example.com/growers/north7/weekly.rss\">RSS</a>");
    const auto grower = std::find_if(outbox.emails.begin(), outbox.emails.end(),
                                     [](const QueuedMessage& m) { return m.farm == 9 && m.site == -2; });
    ASSERT_NE(grower, outbox.emails.end());
    EXPECT_EQ(grower->subject, "weekly: Vale: " + d3);
    // Checks only how the text starts: %FarmOwner% has become Jones and the bar in EmailMessage a
    // line end, followed by the site's name and its items.
    EXPECT_EQ(grower->text.rfind("Hello Jones\r\nread on\r\n\r\nVale 4\r\nDeficit: 12\r\n\r\n", 0), 0u) << grower->text;
}

// The outbox drops a mail without an address: a build whose growers have
// none says so rather than nothing.
TEST_F(FeedsTest, GrowerEmailsWithNoAddressAnywhereAreTold) {
    ReportDefinition& d = writer.Definition();
    d.WebOutput[web_output::EmailToGrower] = 1;
    const std::string told = "No grower of the report has an e-mail address";
    // Looks at the problems of the latest build each time it is called, so it serves both builds
    // below.
    const auto mentioned = [&] {
        return std::any_of(build.Problems().begin(), build.Problems().end(),
                           [&](const std::string& p) { return p.find(told) != std::string::npos; });
    };
    // Clears the address of every farm; a single one left would keep the message away, as the
    // second build shows.
    Change(all, "UPDATE FARMS SET Email = NULL");
    // Counted before the build, so that the comparison afterwards shows whether the message log
    // took the problem as one nobody had been told.
    const int untold = UntoldMessages();
    ASSERT_TRUE(build.BuildWeb()) << Told();
    EXPECT_TRUE(mentioned());
    // Said in the build's box, and not again by the message log.
    EXPECT_TRUE(program.Shown(told));
    EXPECT_EQ(UntoldMessages(), untold);
    const auto& lines = program.Trace().lines;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(told) != std::string::npos && l.find("! ERROR !") != std::string::npos;
    })) << "the trace keeps it for support";
    ASSERT_TRUE(Farms().SaveValue(9, "Email", Variant("jo@farm.test")));
    ASSERT_TRUE(build.BuildWeb()) << Told();
    // One grower with an address is enough. The problem list also has to start afresh with each
    // build, or the first build's entry would still be found.
    EXPECT_FALSE(mentioned());
}

TEST_F(FeedsTest, AFeedThatCannotBeWrittenIsToldAndNotQueued) {
    ReportDefinition& d = writer.Definition();
    d.HTMLFileMode = 1;
    d.WebOutput[web_output::Rss] = 1;
    d.WebOutput[web_output::GoogleMap] = 1;
    // A folder with the feed's own name stands in its way, so the file cannot be put there.
    std::filesystem::create_directories(root + "north7/weekly.rss");
    // The result is left unchecked; what matters is what is queued and which problems are listed.
    build.BuildWeb();
    EXPECT_FALSE(Queued("north7/weekly.rss"));
    ASSERT_FALSE(build.Problems().empty());
    EXPECT_NE(build.Problems()[0].find("weekly.rss cannot be written"), std::string::npos);
    // The other outputs still run.
    EXPECT_TRUE(Queued("north7/weekly.kml"));
}

TEST_F(FeedsTest, NamesWithMarkupCharactersLeaveEveryFeedWellFormed) {
    // A doubled quote in SQL stands for one, so the owner is stored as O'Neil & <Sons>. Ampersand,
    // angle brackets and both kinds of quotes thus reach the feeds through names.
    Change(all, "UPDATE FARMS SET FarmName = 'A&B <\"x\">', FarmOwner = 'O''Neil & <Sons>' WHERE ID = 7");
    Change(season, "UPDATE SITES SET NAME = 'P&Q <''y''>' WHERE SITE = 2207");
    ReportDefinition& d = writer.Definition();
    d.HTMLFileMode = 1;
    // The base name goes into the file names as it is, while a link to such a file inside a feed
    // needs the ampersand escaped.
    d.WebBase = "we&ek";
    for (int kind : {web_output::Rss, web_output::GoogleMap, web_output::Map})
        d.WebOutput[static_cast<std::size_t>(kind)] = 1;
    NameFor(item_option::Kml);
    SetItemOption(writer.Definition().Item(1).Options, item_option::Rss, 1);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    for (const char* file : {"north7/we&ek.rss", "north7/we&ek.kml"}) {
        const std::string text = File(file);
        ASSERT_FALSE(text.empty()) << file;
        // These are the raw forms of the names; finding one would mean that it was written without
        // escaping.
        EXPECT_EQ(text.find("<\"x\">"), std::string::npos) << text;
        EXPECT_EQ(text.find("P&Q"), std::string::npos) << text;
    }
    // The skip comes after the text checks, so those run on machines without xmllint too.
    if (std::system("command -v xmllint > /dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
    for (const char* file : {"north7/we&ek.rss", "north7/we&ek.kml"}) {
        // The single quotes keep the shell from taking the ampersand in the file name as an
        // operator.
        const std::string command = "xmllint --noout --nonet '" + root + file + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << file;
    }
}

}  // namespace
}  // namespace terva::test
