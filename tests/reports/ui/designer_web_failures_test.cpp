// The report designer's Build Web of the shipped "Soil water" report on the
// demonstration season when its files fail it: a season file that cannot
// be read, and pages, pictures and feeds that cannot be written. Each gives
// one box and a build that answers false, and nothing that was not written
// is offered for sending.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>

#include <csignal>
#include <filesystem>
#include <string>

#include "comms/outbox/internet_outbox.h"
#include "comms/outbox/outbox_service.h"
#include "db/quillon.h"
#include "draw/image_codec.h"
#include "draw/printer_keeper.h"
#include "draw/ui/qt_image_codec.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/ui/designer_fixture.h"
#include "seasons/seasons.h"
#include "support/test_program.h"
#include "support/ui/demo_season.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class DesignerWebFailures : public test::DesignerWebTest {
protected:
    // The report with its pages, pictures and feeds ticked.
    void Ready(frm_Export& w) {
        root = OpenWithOutputs(w, {web_output::WebPages, web_output::Rss, web_output::GoogleMap});
        program.Messages().shown.clear();
    }

    // Nothing queued that is not on the disk.
    static void EverythingQueuedIsWritten() {
        InternetOutbox& box = TheOutbox();
        for (const OutboxFileRow& row : box.Files()) {
            EXPECT_TRUE(fs::is_regular_file(box.LocalFullPath(row.name))) << row.name;
        }
    }

    std::string root;
};

TEST_F(DesignerWebFailures, AnUnreadableSeasonFileIsOneBoxAndNothingIsWritten) {
    const std::string file = Seasons().RDatabaseNameFull();
    const std::string good = test::ReadFile(file);
    frm_Export w;
    Ready(w);
    for (const test::UnreadableSeasonFile& c : test::UnreadableSeasonFiles(good)) {
        SCOPED_TRACE(c.name);
        CloseAllDatabases();
        test::WriteBytes(file, c.bytes);
        program.Messages().shown.clear();
        EXPECT_FALSE(w.Logic().BuildWeb());
        ASSERT_EQ(program.Messages().shown.size(), 1u) << program.Messages().shown.front().text;
        const std::string& text = program.Messages().shown[0].text;
        EXPECT_NE(text.find(file), std::string::npos) << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(root));
        EXPECT_TRUE(TheOutbox().Files().empty());
        EXPECT_TRUE(test::ReadFile(file) == c.bytes);
    }
    CloseAllDatabases();
    test::WriteBytes(file, good);
    w.close();
}

// Files the build cannot write: a disk that takes no more (every file past
// its first kilobyte fails, settings included), or a folder standing where
// the page or the feed goes. The build says so in one box, answers false and
// asks nothing about sending; nothing it did not write is queued.
TEST_F(DesignerWebFailures, FilesThatCannotBeWrittenFailTheBuildAndAreNotOffered) {
    struct Case {
        const char* name;
        const char* blocked;  // a folder at this name below the web root; none: the disk is full
        const char* said;
    };
    const Case cases[] = {
        {"a full disk", nullptr, "soil-water.htm cannot be written: File too large"},
        {"a folder at the page's name", "soil-water.htm",
         "soil-water.htm cannot be written: a folder stands at its name"},
        {"a folder at the feed's name", "soil-water.rss",
         "soil-water.rss cannot be written: a folder stands at its name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm_Export w;
        Ready(w);
        TheOutbox().Files().clear();
        ASSERT_TRUE(fs::create_directories(root));
        if (c.blocked) {
            ASSERT_TRUE(fs::create_directory(fs::path(root) / c.blocked));
        }
        // A question about sending would be a second box.
        program.Messages().answers = {vbYes, vbYes, vbYes};
        rlimit was{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
        const auto signal = std::signal(SIGXFSZ, SIG_IGN);
        if (!c.blocked) {
            rlimit small = was;
            small.rlim_cur = 1024;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        const bool built = w.Logic().BuildWeb();
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &was), 0);
        std::signal(SIGXFSZ, signal);
        EXPECT_FALSE(built);
        ASSERT_EQ(program.Messages().shown.size(), 1u) << program.Messages().shown.back().text;
        const std::string& text = program.Messages().shown[0].text;
        EXPECT_EQ(text.rfind("The web build could not write everything, so nothing is offered for sending:", 0), 0u)
            << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EverythingQueuedIsWritten();
        w.close();
    }
}

}  // namespace
}  // namespace terva
