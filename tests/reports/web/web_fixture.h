/*
 * Runs web builds against a small season and keeps their results where a test can read them.
 * WebTest writes the databases, opens the season, fills in the report definition and installs
 * factories that hand the build its page writer and KMZ archive. Pages then end up in store,
 * queued files and messages in outbox and packed lists in archives, while feeds, maps and icons
 * are real files below root. The factories and the outbox pointer are global and refer to the
 * fixture, so TearDown takes them back.
 */
#pragma once
// Web builds over a season of three growers: farm 7 "North" (owner Brown,
// folder north7, office at 172.5 E 43.5 S) with sites 2207 "Paddock A" and
// 2208 "Paddock B"; farm 8 "Hill" (owner Smith, folder g8, no office
// position) with site 3 "Hill 3"; farm 9 "Vale" (owner Jones, folder
// vale-dir) with site 4 "Vale 4". Pages go through a page writer kept in
// memory, the outbox and the KMZ archive are recorders.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "db/table_procedures.h"
#include "draw/image_codec.h"
#include "draw/recording_device.h"
#include "reports/reports_fixture.h"
#include "reports/web/web_build.h"
#include "runtime/files/whole_files.h"
#include "schedule/outbox.h"
#include "seasons/seasons.h"

namespace terva::test {

// The pages written, by their name below the web root: a head line with
// the title, the lines, a tail line.
struct PageStore {
    std::map<std::string, std::string> pages;
    // Set to true, it makes every OpenHTMLFile fail, for tests of a page that cannot be opened.
    bool failOpen = false;
};

// Collects one page at a time in text_ and hands it to the store only in CloseHTMLFile, so a page
// that is never closed does not appear there. The store is held by reference and must outlive the
// writer.
class MemoryPageWriter : public IPageWriter {
public:
    explicit MemoryPageWriter(PageStore& store) : store_(store) {}
    void Configure(const PageWriterSettings& settings) override { s_ = settings; }
    void SetHTMLFileMode(int mode) override { s_.htmlFileMode = mode; }
    void SetHTMLReportTitle(std::string_view title) override { title_ = title; }
    std::string Folder() const override { return folder_; }
    void SetFolder(std::string_view folder) override { folder_ = folder; }
    bool OpenHTMLFile() override {
        if (store_.failOpen) return false;
        // With file mode 1, folder north7 and base weekly the name is north7/weekly.htm; with mode
        // 0 the folder is left out. The name is fixed here, so later changes of folder or mode
        // apply to the next page.
        name_ = (s_.htmlFileMode != 0 ? folder_ + "/" : std::string()) + s_.baseName + HTMExtension();
        text_ = "<head:" + title_ + ">\n";
        open_ = true;
        return true;
    }
    bool HTMLFileOpen() const override { return open_; }
    bool CloseHTMLFile() override {
        if (!open_) return false;
        // A page written again under the same name replaces the earlier one.
        store_.pages[name_] = text_ + "<tail>\n";
        open_ = false;
        return true;
    }
    void DoPrint(std::string_view line) override {
        // Throws instead of dropping the line, so a build that prints before opening or after
        // closing a page fails its test.
        if (!open_) throw std::logic_error("a line written with no page open");
        text_.append(line).append("\n");
    }
    void StartTable() override {
        // Goes through DoPrint, so a table too can be started only on an open page.
        DoPrint("<table>");
        doingTable_ = 1;
    }
    void EndTable() override {
        DoPrint("</table>");
        doingTable_ = 0;
    }
    int DoingTable() const override { return doingTable_; }
    void SetDoingTable(int value) override { doingTable_ = value; }
    std::string HTMExtension() const override { return s_.requireLogin ? ".php" : ".htm"; }
    // Still names the last page after it is closed, until the next one is opened.
    std::string RemoteRelativeFileName() const override { return name_; }

private:
    PageStore& store_;
    PageWriterSettings s_;
    std::string title_;
    std::string folder_;
    std::string name_;
    std::string text_;
    bool open_ = false;
    int doingTable_ = 0;
};

struct QueuedMessage {
    long farm;
    long site;
    std::string subject;
    std::string text;
};

// Keeps what would be sent in lists and only counts the calls of DoSendFiles, so nothing leaves
// the test.
class RecordingOutbox : public IOutbox {
public:
    void SetWebDataRoot(std::string_view) override {}
    void SetLocalDataRoot(std::string_view) override {}
    void SetLocalCSSFile(std::string_view) override {}
    void AddFile(std::string_view name) override {
        std::string file(name);
        // Names may come with either slash; after this north7\weekly.rss and north7/weekly.rss are
        // one file to the check for duplicates below.
        for (char& c : file) c = c == '\\' ? '/' : c;
        for (const auto& f : files) {
            if (f == file) return;
        }
        files.push_back(file);
    }
    void AddEmail(long farm, long site, std::string_view subject, std::string_view body) override {
        Put(emails, farm, site, subject, body);
    }
    void AddSMS(long farm, long site, std::string_view text) override { Put(sms, farm, site, "", text); }
    int FileCount() const override { return static_cast<int>(files.size() + emails.size() + sms.size()); }
    void DoSendFiles() override { ++sends; }
    void ShowModal() override {}
    void SetUserCancel(bool) override {}

    std::vector<std::string> files;
    std::vector<QueuedMessage> emails;
    std::vector<QueuedMessage> sms;
    int sends = 0;

private:
    static void Put(std::vector<QueuedMessage>& list, long farm, long site, std::string_view subject,
                    std::string_view text) {
        // A farm and site have at most one message per list: a second one takes the first one's
        // place. The counts therefore stay the same when a test builds twice.
        for (auto& m : list) {
            if (m.farm == farm && m.site == site) {
                m = {farm, site, std::string(subject), std::string(text)};
                return;
            }
        }
        list.push_back({farm, site, std::string(subject), std::string(text)});
    }
};

// The archives written: name and the files packed, in order.
struct KmzRecord {
    std::string name;
    std::vector<std::string> files;
};

// Gathers names until Add turns them into one record, then starts with an empty queue. Records are
// appended to the fixture's list, so those of a second build follow those of the first.
class RecordingKmz : public IKmzArchive {
public:
    explicit RecordingKmz(std::vector<KmzRecord>& written) : written_(written) {}
    int AddFilesToZip(const std::string& file, bool) override {
        // A file that does not exist is left out and the count returned stays as it was, so a
        // record lists only files that were there when they were added.
        if (!std::filesystem::exists(file)) return static_cast<int>(queue_.size());
        for (const auto& f : queue_) {
            if (f == file) return static_cast<int>(queue_.size());
        }
        queue_.push_back(file);
        return static_cast<int>(queue_.size());
    }
    void SetZipFileName(const std::string& path) override { name_ = path; }
    bool Add(bool) override {
        written_.push_back({name_, queue_});
        queue_.clear();
        return true;
    }

private:
    std::vector<KmzRecord>& written_;
    std::vector<std::string> queue_;
    std::string name_;
};

// Pictures saved as a short text naming their size.
class TextCodec : public draw::IImageCodec {
public:
    draw::Picture Decode(const std::string&) const override { Raise(53); }
    void Encode(const draw::Pixels&, const std::string&, std::string_view, int) const override {}
    // A 16 by 16 picture saved as png becomes the text png:16x16, so icon files can be written and
    // compared without a real encoder.
    std::string EncodeBytes(const draw::Pixels& pixels, std::string_view format, int) const override {
        return std::string(format) + ":" + std::to_string(pixels.width) + "x" + std::to_string(pixels.height);
    }
};

class WebTest : public ReportsTestOf<SeasonsTest> {
protected:
    void SetUp() override {
        ReportsTestOf<SeasonsTest>::SetUp();
        // Set before anything is built, so that times in local form come out the same on every
        // machine; tzset makes the C library take up the change.
        setenv("TZ", "UTC", 1);
        tzset();
        // Without a folder of its own the farm shows which one the build chooses instead.
        Run(all, "UPDATE FARMS SET FarmOwner = 'Smith', Folder = NULL WHERE ID = 8");
        Run(all, "UPDATE FARMS SET FarmOwner = 'Jones', FLongitude = 170.25, FLatitude = -45.5 WHERE ID = 9");
        Run(all,
            "INSERT INTO FARMS (ID, FarmName, FarmOwner, Folder, FLongitude, FLatitude) VALUES "
            "(7, 'North', 'Brown', 'north7', 172.5, -43.5)");
        season =
            SeasonFile("S1.MDB", {{2207, "Paddock A", 7}, {2208, "Paddock B", 7}, {3, "Hill 3", 8}, {4, "Vale 4", 9}});
        Run(season, "UPDATE SITES SET LONGITUDE = 172.625, LATITUDE = -43.375, LPRBDATE = 45979 WHERE SITE = 2207");
        Run(season, "UPDATE SITES SET LONGITUDE = 172.75, LATITUDE = -43.25 WHERE SITE = 2208");
        // A longitude of 0 counts as no usable position, which gives the map and KML tests a site
        // to leave out.
        Run(season, "UPDATE SITES SET LONGITUDE = 0, LATITUDE = -44 WHERE SITE = 3");
        // Each site gets its own readings table, named R and the site's number, such as R2207.
        for (int site : {2207, 2208, 3, 4}) {
            const std::string table = "R" + std::to_string(site);
            ASSERT_TRUE(CheckTableAndDatabase(table, "READINGS.DEF", season)) << table;
        }
        AddSeason(1, "One", "S1.MDB");
        // The season is opened only after its file is complete; a later change has to go through
        // Change, which opens it again.
        ASSERT_TRUE(Open(1));

        root = program.Home() + "web/";
        std::filesystem::create_directories(root);
        ReportDefinition& d = writer.Definition();
        d.RecordSourceType = 1;
        d.WhichSeason = 2;
        d.WhichSite = 0;
        // Sorting by farm keeps a grower's sites together and makes the order of growers, and so
        // of the archives, predictable.
        d.SortField[1] = "FARM";
        d.LocalDataRoot = root;
        d.WebBase = "weekly";
        d.WebAddress = "example.com";
        d.WebDataRoot = "growers";
        d.CSSFile = root + "terva.css";
        // Clears all outputs before turning on the plain pages, so each test starts from the same
        // state and adds what it needs.
        d.WebOutput = {};
        d.WebOutput[web_output::WebPages] = 1;
        writer.SetScratchPicture(&scratch);

        // The lambdas hold this fixture, so they may not stay installed after the test.
        ReportsHooksOf().makePageWriter = [this] { return std::make_unique<MemoryPageWriter>(store); };
        WebBuildHooksOf().makeKmzArchive = [this] { return std::make_unique<RecordingKmz>(archives); };
        Outbox() = &outbox;
        draw::SetImageCodec(std::make_unique<TextCodec>());
        // With the build's time fixed, its output can be compared byte for byte.
        build.Options().fixedTime = kFixedTime;
    }
    void TearDown() override {
        Outbox() = nullptr;
        draw::SetImageCodec(nullptr);
        ReportsHooksOf().makePageWriter = {};
        WebBuildHooksOf().makeKmzArchive = {};
        unsetenv("TZ");
        tzset();
        ReportsTestOf<SeasonsTest>::TearDown();
    }

    // What a failed build told, for the failure's message.
    std::string Told() {
        std::string text;
        for (const auto& p : build.Problems()) text += p + "\n";
        for (const auto& m : program.Messages().shown) text += m.text + "\n";
        return text;
    }

    // Changes a file of the season; the register opens the season again.
    void Change(const std::string& file, const std::string& sql) {
        Run(file, sql);
        CloseAllDatabases();
        ASSERT_TRUE(Open(1));
    }

    // A value item of the site's name in the section, on the web.
    ReportItem& Name(int section) { return Add(section, 20, "NAME", "Name"); }

    // The text of a file below the web root; empty when it is missing.
    std::string File(const std::string& relative) {
        std::string bytes;
        std::string why;
        whole_file::ReadRegularFile(root + relative, 1u << 22, bytes, why);
        return bytes;
    }
    // Goes on one character after each find, so overlapping finds count too: aa is found twice in
    // aaa.
    int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    // 18 Nov 2025 06:30:00 UTC.
    static constexpr std::time_t kFixedTime = 1763447400;

    std::string season;
    std::string root;
    draw::RecordingSurface scratch{"Pic_Temp", 100, 100};
    PageStore store;
    RecordingOutbox outbox;
    std::vector<KmzRecord> archives;
    // Declared last and so destroyed first, while the store, outbox and archives it reaches still
    // exist.
    WebBuild build{writer};
};

}  // namespace terva::test
