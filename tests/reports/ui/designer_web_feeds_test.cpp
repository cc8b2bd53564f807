// The report designer's Build Web of the shipped "Soil water" report on the
// demonstration season with the page, RSS and KML outputs and the grower's
// e-mail ticked on its Web tab: every output is written and queued, the
// page links only files the build wrote, the feeds parse as XML and the
// files go below the one web root the schedule's pages go to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include <pugixml.hpp>

#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/paths/program_home.h"
#include "comms/outbox/internet_outbox.h"
#include "comms/outbox/outbox_service.h"
#include "comms/outbox/web_settings.h"
#include "draw/image_codec.h"
#include "draw/printer_keeper.h"
#include "draw/ui/qt_image_codec.h"
#include "editors/farms/frm_farms.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/ui/designer_fixture.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "support/test_program.h"
#include "support/ui/demo_season.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class DesignerWebFeeds : public test::DesignerWebTest {
protected:
    // Builds with the outputs ticked as a user ticks them; the offer to send is declined.
    void Build(frm_Export& w) {
        OpenWithOutputs(w, {web_output::WebPages, web_output::Rss, web_output::GoogleMap, web_output::EmailToGrower});
        program.Messages().answers = {vbNo, vbNo, vbNo};
        ASSERT_TRUE(w.Logic().BuildWeb());
    }

    // The files of the build by their extension, below the local web folder.
    static std::set<std::string> Written(const std::string& root, const std::string& extension) {
        std::set<std::string> files;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
            if (entry.path().extension() == extension) files.insert(entry.path().string());
        }
        return files;
    }
};

TEST_F(DesignerWebFeeds, EveryTickedOutputIsWrittenLinkedAndQueuedBelowTheOneWebRoot) {
    // Every grower has an address, so each gets the report by e-mail.
    frm_Farms& farms = Farms();
    int growers = 0;
    for (long id = 1; id <= 200; ++id) {
        if (!farms.FarmIDExists(id)) continue;
        ASSERT_TRUE(farms.SaveValue(id, "Email", Variant("grower" + std::to_string(id) + "@farm.test")));
        ++growers;
    }
    ASSERT_GT(growers, 0);

    frm_Export w;
    Build(w);
    const ReportDefinition& d = w.Logic().Definition();
    const std::string root = d.LocalDataRoot;

    const std::set<std::string> pages = Written(root, ".htm");
    const std::set<std::string> feeds = Written(root, ".rss");
    const std::set<std::string> kml = Written(root, ".kml");
    ASSERT_FALSE(pages.empty());
    ASSERT_FALSE(feeds.empty());
    ASSERT_FALSE(kml.empty());
    EXPECT_EQ(Written(root, ".kmz").size(), kml.size());

    // Each page links only files the build wrote; absolute links below the
    // site's web root are files below the local web folder.
    const std::string site = ToForwardSlashes(WithTrailingSlash(d.WebAddress) + WithTrailingSlash(d.WebDataRoot));
    const std::regex link(R"re((?:href|src)\s*=\s*"([^"]*)")re");
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        const std::string text = test::ReadFile(page);
        std::smatch title;
        ASSERT_TRUE(std::regex_search(text, title, std::regex("<title>([^<]*)</title>")));
        EXPECT_NE(title[1].str().front(), ':') << title[1];
        EXPECT_EQ(title[1].str().find(":soil-water"), std::string::npos) << title[1];
        for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
            std::string target = (*it)[1].str();
            target = target.substr(0, target.find_first_of("#?"));
            if (target.empty() || target.starts_with("mailto:")) continue;
            // The link icons are the site's own support files, not the build's.
            const std::string name = fs::path(target).filename().string();
            if (name == "feed-icon16x16.png" || name == "logo_ge.gif") continue;
            fs::path file;
            if (target.starts_with(site)) {
                file = fs::path(root) / target.substr(site.size());
            } else if (target.find("://") == std::string::npos) {
                file = fs::path(page).parent_path() / target;
            } else {
                // Off the site only the map service's script; the site's own
                // addresses are all below its web folder.
                EXPECT_FALSE(target.starts_with(d.WebAddress.substr(0, d.WebAddress.find_last_not_of('/') + 1)))
                    << target << " is not below " << site;
                continue;
            }
            EXPECT_TRUE(fs::exists(file)) << (*it)[1] << " is not written";
        }
    }

    // The feeds are well-formed: a channel per file with an item per site, a KML document.
    for (const std::string& feed : feeds) {
        SCOPED_TRACE(feed);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(feed.c_str())) << test::ReadFile(feed);
        const pugi::xml_node channel = doc.child("rss").child("channel");
        ASSERT_TRUE(channel);
        const std::string title = channel.child_value("title");
        EXPECT_FALSE(title.empty());
        EXPECT_NE(title.front(), ':') << title;
        EXPECT_TRUE(channel.child("item"));
    }
    for (const std::string& file : kml) {
        SCOPED_TRACE(file);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(file.c_str())) << test::ReadFile(file);
        EXPECT_TRUE(doc.child("kml").child("Document"));
    }

    // All of it is queued, found where the build wrote it and sent below
    // the web root that the schedule's pages go to.
    InternetOutbox& box = TheOutbox();
    std::set<std::string> queued;
    for (const OutboxFileRow& row : box.Files()) {
        queued.insert(row.name);
        EXPECT_TRUE(fs::exists(box.LocalFullPath(row.name))) << row.name;
        EXPECT_EQ(box.RemotePath(row.name).rfind(WithTrailingSlash(GetWebDataRoot()), 0), 0u)
            << box.RemotePath(row.name);
    }
    for (const auto* set : {&pages, &feeds, &kml}) {
        for (const std::string& file : *set) {
            EXPECT_TRUE(queued.contains(ToForwardSlashes(fs::relative(file, root).string()))) << file;
        }
    }
    ASSERT_FALSE(box.Emails().empty());
    for (const OutboxEmailRow& mail : box.Emails()) EXPECT_NE(mail.to.find("@farm.test"), std::string::npos) << mail.to;
    w.close();
}

// The shipped report puts its site, name and soil water into each site's
// feed item and map balloon, where both were empty boxes.
TEST_F(DesignerWebFeeds, TheShippedReportsFeedItemsAndMapBalloonsCarryEachSitesFigures) {
    frm_Export w;
    Build(w);
    const std::string root = w.Logic().Definition().LocalDataRoot;
    const std::regex figure("Soil water \\(mm\\):(</td><td>)?[0-9]");
    int items = 0;
    for (const std::string& feed : Written(root, ".rss")) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(feed.c_str())) << feed;
        for (pugi::xml_node item : doc.child("rss").child("channel").children("item")) {
            const std::string name = item.child_value("title");
            const std::string text = item.child_value("description");
            EXPECT_NE(text.find("Name:" + name), std::string::npos) << name << ": " << text;
            EXPECT_TRUE(std::regex_search(text, figure)) << name << ": " << text;
            ++items;
        }
    }
    EXPECT_GT(items, 0);
    int balloons = 0;
    for (const std::string& file : Written(root, ".kml")) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(file.c_str())) << file;
        for (pugi::xpath_node found : doc.select_nodes("//Placemark[starts-with(@id, 'S')]")) {
            const pugi::xml_node placemark = found.node();
            const std::string name = placemark.child_value("name");
            const std::string text = placemark.child("description").text().get();
            EXPECT_NE(text.find("Name:</td><td>" + name + "</td>"), std::string::npos) << name << ": " << text;
            EXPECT_TRUE(std::regex_search(text, figure)) << name << ": " << text;
            ++balloons;
        }
    }
    EXPECT_GT(balloons, 0);
    w.close();
}

// A grower's icons land in one folder: the designer's build looks into each
// folder once for all the files it makes there, not once for each new file.
TEST_F(DesignerWebFeeds, ABuildListsEachFolderOnceForAllItsFiles) {
    frm_Export w;
    OpenWithOutputs(w, {web_output::WebPages, web_output::Rss, web_output::GoogleMap, web_output::EmailToGrower});
    program.Messages().answers = {vbNo, vbNo, vbNo};
    const std::size_t listings = FolderListingsMade();
    ASSERT_TRUE(w.Logic().BuildWeb());
    const std::string root = w.Logic().Definition().LocalDataRoot;
    std::set<std::string> folders;
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        folders.insert(e.path().parent_path().string());
        ++files;
    }
    ASSERT_GT(files, 2 * folders.size());
    // The folders written into, and the one the web folder was made in.
    EXPECT_LE(FolderListingsMade() - listings, folders.size() + 1) << files << " files in " << folders.size();
    w.close();
}

}  // namespace
}  // namespace terva
