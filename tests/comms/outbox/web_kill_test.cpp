// A web build through the real page writer, killed at moments spread over
// one build: the grower pages, graph pages, map page and feeds on disk are
// each whole and either the ones before the change or the ones after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "comms/outbox/disk_web_fixture.h"
#include "support/kill_midway.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

class WebKill : public DiskWebTest {
protected:
    // Every file below the web root by its relative name; the writers'
    // temporaries (hidden, named after their file) apart.
    Files OnDisk(std::vector<std::string>* temporaries = nullptr) {
        Files found;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file()) continue;
            const std::string relative = fs::relative(e.path(), root).string();
            if (e.path().filename().string().front() == '.') {
                if (temporaries) temporaries->push_back(relative);
                continue;
            }
            found[relative] = ReadFile(e.path().string());
        }
        return found;
    }
};

bool IsPage(const std::string& name) { return fs::path(name).extension() == ".htm"; }

TEST_F(WebKill, BuildsKilledAtSixteenMomentsLeaveEveryPageAndFeedWholeOldOrNew) {
    ASSERT_TRUE(build.BuildWeb()) << Told();
    const Files before = OnDisk();
    ASSERT_GE(std::count_if(before.begin(), before.end(), [](const auto& f) { return IsPage(f.first); }), 3);
    ASSERT_TRUE(before.count("north7/weekly.htm") && before.count("north7/weekly.rss") &&
                before.count("north7/weekly.kml"));

    // The new version: a new heading on every page and a renamed site in the feeds.
    const auto version = [&](int v) {
        writer.Definition().Item(heading).Source = v ? "Weekly irrigation, revised" : "Weekly irrigation";
        Change(season,
               std::string("UPDATE SITES SET NAME = '") + (v ? "Renamed" : "Paddock A") + "' WHERE SITE = 2207");
    };
    const auto start = std::chrono::steady_clock::now();
    version(1);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    // One round's length, so that the kills fall from its start to its end.
    const long span = std::max<long>(
        12, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    const Files after = OnDisk();
    for (const auto& [name, bytes] : before) ASSERT_TRUE(after.count(name)) << name;
    for (const char* name :
         {"north7/weekly.htm", "g8/weekly.htm", "vale-dir/weekly.htm", "north7/weekly.rss", "north7/weekly.kml"}) {
        EXPECT_NE(after.at(name), before.at(name)) << name;
    }

    constexpr int kKills = 16;
    int mixed = 0;
    for (int run = 0; run < kKills; ++run) {
        const auto moment = std::chrono::milliseconds(span * run / kKills);
        SCOPED_TRACE("kill " + std::to_string(run) + " at " + std::to_string(moment.count()) + " ms");
        CloseAllDatabases();
        // Rounds alternate the versions, so that the killed round overwrites
        // the files of the other.
        ASSERT_TRUE(KillMidway(
            [&](int round) {
                version(round % 2);
                return build.BuildWeb();
            },
            moment));
        std::vector<std::string> temporaries;
        const Files seen = OnDisk(&temporaries);
        bool anyOld = false, anyNew = false;
        for (const auto& [name, bytes] : seen) {
            SCOPED_TRACE(name);
            if (IsPage(name)) {
                EXPECT_TRUE(bytes.starts_with("<!DOCTYPE") &&
                            bytes.substr(0, bytes.find_last_not_of("\r\n") + 1).ends_with("</html>"))
                    << bytes;
            }
            const bool old = before.count(name) && before.at(name) == bytes;
            const bool fresh = after.count(name) && after.at(name) == bytes;
            EXPECT_TRUE(old || fresh) << "neither version";
            anyOld |= old && !fresh;
            anyNew |= fresh && !old;
        }
        for (const auto& [name, bytes] : before) EXPECT_TRUE(seen.count(name)) << name << " is gone";
        // What a killed writer left is hidden and named so that no reader
        // takes it for a page or a feed.
        for (const std::string& t : temporaries) {
            const std::string ext = fs::path(t).extension().string();
            EXPECT_TRUE(ext != ".htm" && ext != ".php" && ext != ".rss" && ext != ".kml" && ext != ".kmz") << t;
        }
        mixed += anyOld && anyNew ? 1 : 0;
        std::printf("kill %d at %ld of %ld ms: %zu files, %zu temporaries, %s\n", run,
                    static_cast<long>(moment.count()), span, seen.size(), temporaries.size(),
                    anyOld && anyNew ? "old and new" : (anyNew ? "new" : "old"));
    }
    std::printf("%d of %d kills left old and new files side by side\n", mixed, kKills);

    // A whole build afterwards clears what the killed ones left, once it is
    // old enough to be no live writer's.
    std::vector<std::string> temporaries;
    OnDisk(&temporaries);
    for (const std::string& t : temporaries) {
        fs::last_write_time(fs::path(root) / t, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    }
    std::printf("%zu temporaries left by the kills\n", temporaries.size());
    temporaries.clear();
    version(1);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    EXPECT_EQ(OnDisk(&temporaries), after);
    EXPECT_TRUE(temporaries.empty()) << temporaries.front();
}

}  // namespace
}  // namespace terva::test
