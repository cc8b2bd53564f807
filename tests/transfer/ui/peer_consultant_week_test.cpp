// A consultant's week on the demonstration season through the program's own
// objects, against the FTP and SMTP peers on 127.0.0.1: a post file with a
// wetter reading per site, the posting, the update and the season run (run
// twice), the schedule's web pages and the "Soil water" report's pages, feed,
// map and grower's e-mail sent through the outbox, two backups on the day and
// the restore of an archive into an empty folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "base/vb/vb_date.h"
#include "comms/outbox/internet_outbox.h"
#include "comms/outbox/outbox_service.h"
#include "comms/outbox/web_settings.h"
#include "comms/transfer/ftp_service.h"
#include "db/quillon.h"
#include "draw/image_codec.h"
#include "draw/printer_keeper.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/qt_image_codec.h"
#include "editors/farms/frm_farms.h"
#include "intake/posting/posting_run.h"
#include "intake/scripted_posting_ui.h"
#include "platform/db/recordset.h"
#include "platform/zip/zip_archive.h"
#include "readings/site_readings_store.h"
#include "readings/ui/frm_update.h"
#include "readings/vcr_data.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/frm_export.h"
#include "runtime/settings/settings.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "schedule/schedule_canvas.h"
#include "schedule/schedule_commands.h"
#include "schedule/ui/frm_schedule.h"
#include "schedule/ui/frm_schedule_output.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/sites.h"
#include "support/database_contents.h"
#include "support/peers.h"
#include "support/test_program.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"
#include "transfer/backup/backup_window.h"

namespace terva {
namespace {

namespace fs = std::filesystem;
using test::PeersDir;
using test::PeerWord;

constexpr std::int32_t kSeason = 1;

// The latest column's estimated water use of a site, read afresh from the season file.
double LatestEdwu(std::int32_t site, double& date) {
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    if (!store) return -1;
    store->SetLoaded(false);
    if (!store->FindYSAndLoadReadings(kSeason, site)) return -1;
    std::int16_t dateRow = 0, edwuRow = 0;
    if (!store->GetRowNumber("DATE", dateRow) || !store->GetRowNumber("EDWU", edwuRow)) return -1;
    long latest = 0;
    for (long c = 1; c <= store->RecordCount(); ++c) {
        if (latest == 0 || store->Data(dateRow, c).Number() > store->Data(dateRow, latest).Number()) latest = c;
    }
    if (latest == 0) return -1;
    date = store->Data(dateRow, latest).Number();
    return store->Data(edwuRow, latest).Number();
}

// The links of a page, without their fragments and queries.
std::vector<std::string> Links(const std::string& page) {
    static const std::regex link(R"re((?:href|src)\s*=\s*"([^"]*)")re");
    std::vector<std::string> links;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it) {
        std::string target = (*it)[1].str();
        target = target.substr(0, target.find_first_of("#?"));
        if (!target.empty() && !target.starts_with("mailto:")) links.push_back(target);
    }
    return links;
}

// The latest probe reading of a site in the season file: its date and its counts.
bool LatestProbeReading(std::int32_t site, double& date, std::vector<double>& counts) {
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    if (!store) return false;
    store->SetLoaded(false);
    if (!store->FindYSAndLoadReadings(kSeason, site)) return false;
    long latest = 0;
    for (long c = 1; c <= store->RecordCount(); ++c) {
        if (store->Data(store->TypeRow(), c).Number() != 1) continue;
        if (latest == 0 || store->Data(store->DateRow(), c).Number() > store->Data(store->DateRow(), latest).Number())
            latest = c;
    }
    if (latest == 0) return false;
    date = store->Data(store->DateRow(), latest).Number();
    counts.clear();
    for (int r = store->FirstProbeRow(); r <= store->LastProbeRow(); ++r)
        counts.push_back(store->Data(static_cast<std::int16_t>(r), latest).Number());
    return true;
}

// A body part of a saved mail by its type, quoted-printable undone.
std::string MailPart(const std::string& mail, const std::string& type) {
    const std::size_t head = mail.find("Content-Type: " + type);
    if (head == std::string::npos) return "";
    const std::size_t start = mail.find("\r\n\r\n", head);
    const std::size_t end = mail.find("\r\n--", start);
    const std::string coded = mail.substr(start + 4, end == std::string::npos ? std::string::npos : end - start - 4);
    std::string text;
    for (std::size_t i = 0; i < coded.size(); ++i) {
        if (coded[i] != '=') {
            text += coded[i];
        } else if (coded.compare(i + 1, 2, "\r\n") == 0) {
            i += 2;
        } else if (i + 2 < coded.size()) {
            text += static_cast<char>(std::stoi(coded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
    }
    return text;
}

// A link's target with its %XX escapes undone, as a file name.
std::string Unescaped(const std::string& link) {
    std::string out;
    for (std::size_t i = 0; i < link.size(); ++i) {
        if (link[i] == '%' && i + 2 < link.size()) {
            out += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += link[i];
        }
    }
    return out;
}

// The number of the last "Send N ..." question shown; -1 without one.
int LastSendCount(const test::ScriptedMessages& messages) {
    for (auto it = messages.shown.rbegin(); it != messages.shown.rend(); ++it) {
        if (it->text.rfind("Send ", 0) == 0) return std::atoi(it->text.c_str() + 5);
    }
    return -1;
}

class PeerConsultantWeek : public test::PeerMailTest {
protected:
    void SetUp() override {
        PeerMailTest::SetUp();
        if (IsSkipped()) return;
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        ASSERT_TRUE(PlotStyles().Initialise());
        SetPrinterKeeper(std::make_unique<MemoryPrinterKeeper>());
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
        draw::SetImageCodec(std::make_unique<draw::QtImageCodec>());
        BindProgramSeasonRegister();
        program.SetNow(DateSerial(2026, 2, 24) + TimeSerial(17, 0, 0));
        folder = "week" + std::to_string(::getpid());
        FTPService s;
        s.Name = "Peer";
        s.ServerName = "127.0.0.1";
        s.UserName = PeerWord("ftp/user");
        s.Password = PeerWord("ftp/password");
        s.InitialFolder = folder;
        s.Protocol = ProtocolFtp;
        s.Port = PeerWord("ftp/port");
        std::ofstream(SharedFullPath(kServicesFileName), std::ios::binary) << ServiceLine(s) << "\r\n";
    }
    void TearDown() override {
        BindSeasonRegister({});
        draw::SetImageCodec(nullptr);
        SetPrinterKeeper(nullptr);
    }

    void PostTheWeeksReadings() {
        const double day = DateSerial(2026, 2, 24) + TimeSerial(14, 0, 0);
        std::string text = " 03,31001,CNT,8800,2,3\r\n";
        for (int i = 1; i <= 16; ++i) text += std::to_string(i) + ",xxx\r\n";
        std::map<std::int32_t, double> estimate;
        for (std::int32_t site = 1; site <= 12; ++site) {
            // Each site a little wetter than at its last reading, as after rain,
            // but two as dry as then: their irrigation is due at once.
            double last = 0;
            std::vector<double> counts;
            ASSERT_TRUE(LatestProbeReading(site, last, counts)) << "site " << site;
            text += std::to_string(site) + "," + std::to_string(day) + ",0,1";
            const double wetter = site == 2 || site == 3 ? 1.0 : 1.08;
            for (double count : counts) text += "," + std::to_string(std::lround(count * wetter));
            text += "\r\n";
            ASSERT_TRUE(Seasons().FindYS(kSeason, site, 0));
            estimate[site] = Seasons().Sites().GetFieldD("EstDWU");
        }
        PostingOptions options;
        options.bottomToTop = 1;
        test::ScriptedPostingUi ui;
        PostingRunSetup setup;
        setup.postFilePath = program.WriteFile("pf/24FEB26.PST", text);
        setup.postFileName = "24FEB26.PST";
        setup.folder = program.Home() + "pf";
        setup.season = kSeason;
        auto sites = MakeSeasonPostingSites();
        PostingRun run(ui, *sites, options, setup);
        ASSERT_TRUE(run.Run());
        for (std::int32_t site = 1; site <= 12; ++site) {
            double date = 0;
            EXPECT_DOUBLE_EQ(LatestEdwu(site, date), estimate[site]) << "site " << site;
            EXPECT_NEAR(date, day, 1e-6) << "site " << site;
        }
    }

    // No irrigation of the saved schedule starts before its site's last reading.
    static void NoIrrigationBeforeItsReading() {
        const std::string file = Seasons().RDatabaseNameFull();
        int irrigations = 0;
        for (std::int32_t site = 1; site <= 12; ++site) {
            double reading = 0;
            std::vector<double> counts;
            ASSERT_TRUE(LatestProbeReading(site, reading, counts)) << "site " << site;
            RecordsetPtr rs = OpenReadOnlyQuery(
                file, "SELECT [Date] FROM SCHDETAIL WHERE GainType = 2 AND SiteID = " + std::to_string(site));
            for (; rs && !rs->Eof(); rs->MoveNext()) {
                ++irrigations;
                EXPECT_GE(rs->Fields("Date").Value().Number(), reading - 1e-9) << "site " << site;
            }
        }
        EXPECT_GT(irrigations, 0);
    }

    // Every site's stored scheduling water use.
    static std::map<std::int32_t, double> ScheduleDwu() {
        std::map<std::int32_t, double> dwu;
        for (std::int32_t site = 1; site <= 12; ++site) {
            if (Seasons().FindYS(kSeason, site, 0)) dwu[site] = Seasons().Sites().GetFieldD("ScheduleDWU");
        }
        EXPECT_EQ(dwu.size(), 12u);
        return dwu;
    }

    // Each site's saved schedule: its details, when there are any, are the
    // rains and irrigations its totals count.
    static void DetailAgreesWithSchedule() {
        const std::string file = Seasons().RDatabaseNameFull();
        RecordsetPtr rs = OpenReadOnlyQuery(
            file, "SELECT SeasonID, SiteID, RainScenarioID, SNumRain, SNumIrri FROM SCHEDULE ORDER BY SiteID");
        int sites = 0;
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            ++sites;
            const auto key = [&](const char* f) {
                return std::to_string(static_cast<long>(NumberOrZero(rs->Fields(f).Value())));
            };
            const std::string where = "SeasonID=" + key("SeasonID") + " AND SiteID=" + key("SiteID") +
                                      " AND RainScenarioID=" + key("RainScenarioID");
            const long counted = static_cast<long>(NumberOrZero(rs->Fields("SNumRain").Value()) +
                                                   NumberOrZero(rs->Fields("SNumIrri").Value()));
            const long rows = DCount(file, "*", "SCHDETAIL", where + " AND GainType IN (2, 3, 4)");
            // A run without details leaves none of an earlier run.
            if (rows != 0) {
                EXPECT_EQ(rows, counted) << where;
            }
            // Besides them only the season's end, one row.
            EXPECT_EQ(DCount(file, "*", "SCHDETAIL", where + " AND GainType NOT IN (2, 3, 4, 15)"), 0) << where;
            EXPECT_LE(DCount(file, "*", "SCHDETAIL", where + " AND GainType = 15"), 1) << where;
        }
        EXPECT_EQ(sites, 12);
        EXPECT_EQ(DCount(file, "*", "SCHDETAIL", "SiteID NOT IN (SELECT SiteID FROM SCHEDULE)"), 0);
    }

    std::string folder;
};

TEST_F(PeerConsultantWeek, FromThePostFileToTheRestoredArchive) {
    PostTheWeeksReadings();

    {
        frm_Update w;
        w.show();
        QApplication::processEvents();
        w.Opt_WhichSite->button(0)->click();
        test::Press(w, "Update");
        EXPECT_EQ(w.Logic().LastRun().sites, 12);
        // The season run saves each scheduled irrigation too.
        for (QCheckBox* box : w.Chk_WholeSeasonScheduling) box->setChecked(true);
        test::Press(w, "Season");
        // A second run with nothing new changes no stored figure.
        const std::map<std::int32_t, double> first = ScheduleDwu();
        test::Press(w, "Season");
        const std::map<std::int32_t, double> second = ScheduleDwu();
        for (const auto& [site, dwu] : first) EXPECT_DOUBLE_EQ(second.at(site), dwu) << "site " << site;
        w.close();
    }
    DetailAgreesWithSchedule();
    NoIrrigationBeforeItsReading();

    // The schedule's web pages, declining the offer to send at once.
    std::string root;
    {
        frm_Schedule window;
        window.resize(1000, 700);
        window.show();
        window.Activate();
        QApplication::processEvents();
        program.Messages().answers = {vbNo};
        QTimer::singleShot(0, [&window] {
            Frm_ScheduleOutput& d = window.OutputDialog();
            d.Opt_ReportStyle->button(0)->setChecked(true);
            d.Cmd_DoIt[static_cast<std::size_t>(kOutputWeb)]->click();
        });
        window.MenuItem(kMenuFile, 1)->trigger();
        root = window.Logic().fs_LocalDataRoot;
        window.close();
    }
    InternetOutbox& box = TheOutbox();
    box.Load();
    ASSERT_FALSE(box.Files().empty());
    // The question counts the files a Yes sends.
    EXPECT_EQ(LastSendCount(program.Messages()), static_cast<int>(box.Files().size()));

    // The report's pages, feed and map, and a note to the one grower with an address.
    ASSERT_TRUE(Seasons().FindYS(kSeason, 1, 0));
    const long grower = static_cast<long>(NumberOrZero(Seasons().Sites().Farm()));
    ASSERT_TRUE(Farms().SaveValue(grower, "Email", Variant("grower@farm.test")));
    std::string siteURL;
    {
        frm_Export w;
        w.Logic().SetUserDefinitionFile("Soil water");
        w.show();
        QApplication::processEvents();
        for (int kind : {web_output::WebPages, web_output::Rss, web_output::GoogleMap, web_output::EmailToGrower}) {
            w.chk_Web[static_cast<std::size_t>(kind)]->setChecked(false);
            w.chk_Web[static_cast<std::size_t>(kind)]->setChecked(true);
        }
        QApplication::processEvents();
        const ReportDefinition& d = w.Logic().Definition();
        siteURL = ToForwardSlashes(WithTrailingSlash(d.WebAddress) + WithTrailingSlash(d.WebDataRoot));
        program.Messages().answers = {vbNo, vbNo, vbNo, vbNo};
        ASSERT_TRUE(w.Logic().BuildWeb());
        QApplication::processEvents();
        // The buttons under "Build Web" say what they do.
        for (QPushButton* button : w.Cmd_BuildWeb->parentWidget()->findChildren<QPushButton*>()) {
            if (button->isHidden()) continue;
            EXPECT_FALSE(button->text().trimmed().isEmpty()) << button->objectName().toStdString();
        }
        w.close();
    }
    EXPECT_EQ(LastSendCount(program.Messages()), static_cast<int>(box.Files().size()));
    std::vector<std::string> queued;
    for (const OutboxFileRow& row : box.Files()) queued.push_back(row.name);
    ASSERT_EQ(box.Emails().size(), 1u);
    WebSettings& s = box.settings;
    s.ftpService = "Peer";
    s.SMTPSendMode = 4;
    s.SMTPServer = "127.0.0.1";
    s.SMTPPort = PeerWord("smtp/port", 1);
    s.UseSSL = 1;
    s.SMTPAuthentication = 1;
    s.SMTPUserID = PeerWord("smtp/user");
    s.SMTPPassword = PeerWord("smtp/password");
    s.EmailFrom = "me@farm.test";
    const std::size_t mails = test::MailCount();
    const std::vector<std::string> before = test::Mails();
    box.DoSendFiles();
    box.Activate();
    EXPECT_EQ(box.FileCount(), 0) << box.StatusText();
    EXPECT_EQ(test::MailCount(), mails + 1);

    // Every file reached the server; its pages are whole, and every link of a
    // page, feed, map or mail is a file there (the site's own addresses taken
    // below its web folder, others than the site's not followed).
    const fs::path site = fs::path(PeersDir()) / "ftp/root" / folder / GetWebDataRoot();
    const auto onServer = [&](const fs::path& from, std::string link) {
        link = link.substr(0, link.find_first_of("#?"));
        if (link.starts_with(siteURL)) return fs::exists(site / Unescaped(link.substr(siteURL.size())));
        if (link.find("://") != std::string::npos) return true;
        return fs::exists(from.parent_path() / Unescaped(link));
    };
    static const std::regex feedLink(R"re(<(?:link|href)>([^<]*)</(?:link|href)>)re");
    const auto feedLinks = [](const std::string& text) {
        std::vector<std::string> links;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), feedLink); it != std::sregex_iterator(); ++it)
            links.push_back(std::regex_replace((*it)[1].str(), std::regex("&amp;"), "&"));
        return links;
    };
    std::set<std::string> kinds;
    for (const std::string& name : queued) {
        const fs::path sent = site / name;
        ASSERT_TRUE(fs::exists(sent)) << name;
        const std::string extension = sent.extension().string();
        kinds.insert(extension);
        const std::string page = test::ReadFile(sent.string());
        if (extension == ".htm") {
            // No layout placeholder is left in the text (the head's style rules have braces of their own).
            const std::string text = std::regex_replace(page, std::regex("<style>[^<]*</style>"), "");
            EXPECT_EQ(text.find('{'), std::string::npos)
                << name << ": " << text.substr(text.find('{') == std::string::npos ? 0 : text.find('{'), 60);
            for (const std::string& link : Links(page)) EXPECT_TRUE(onServer(sent, link)) << name << " links " << link;
        } else if (extension == ".rss" || extension == ".kml") {
            for (const std::string& link : feedLinks(page))
                EXPECT_TRUE(onServer(sent, link)) << name << " links " << link;
        } else if (extension == ".kmz") {
            // A map packed with what it names: its links are entries of the archive.
            zip::ZipReader reader;
            ASSERT_TRUE(reader.Open(sent.string())) << name;
            const fs::path out = fs::path(program.Home()) / ("kmz" + std::to_string(kinds.size()));
            fs::create_directories(out);
            ASSERT_GE(reader.ExtractAll(out.string() + "/", false), 1);
            for (std::int64_t i = 0; i < reader.Count(); ++i) {
                const fs::path entry = out / reader.Entry(i).name;
                if (entry.extension() != ".kml") continue;
                for (const std::string& link : feedLinks(test::ReadFile(entry.string()))) {
                    if (link.find("://") != std::string::npos) continue;
                    EXPECT_TRUE(fs::exists(out / link)) << name << " links " << link;
                }
            }
        }
    }
    for (const char* kind : {".htm", ".rss", ".kml", ".kmz", ".png"}) EXPECT_TRUE(kinds.contains(kind)) << kind;

    // The grower's mail: every address of its page in its text part too, and
    // every image and link of the page absolute and on the server.
    std::string mail;
    for (const std::string& m : test::Mails()) {
        if (std::find(before.begin(), before.end(), m) == before.end()) mail = m;
    }
    ASSERT_FALSE(mail.empty());
    const std::string plain = MailPart(mail, "text/plain");
    const std::string html = MailPart(mail, "text/html");
    const std::string page = std::regex_replace(html, std::regex("&amp;"), "&");
    for (const std::string& link : Links(page)) {
        EXPECT_NE(link.find("://"), std::string::npos) << link;
        EXPECT_TRUE(onServer(site, link)) << link;
    }
    static const std::regex anchor(R"re(<a\s[^>]*href\s*=\s*"([^"]*)")re", std::regex::icase);
    int anchors = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), anchor); it != std::sregex_iterator();
         ++it, ++anchors)
        EXPECT_NE(plain.find((*it)[1].str()), std::string::npos) << (*it)[1] << " is not in the text part";
    EXPECT_GE(anchors, 4);

    // Two backups on the day: both kept, each restoring the program folder's files at their places.
    BackupLogic backup;
    backup.Load();
    backup.ControlsLoad();
    backup.txt_File[0] = Seasons().RDatabaseNameFull();
    backup.Chk_CompactDatabase = 0;
    backup.Chk_IncludeOthers[1] = 1;
    backup.Opt_Destination = 0;
    backup.lbl_Destination[0] = program.Home() + "copies";
    fs::create_directories(program.Home() + "copies");
    ASSERT_TRUE(backup.DoBackupData(false));
    ASSERT_TRUE(backup.DoBackupData(false));
    std::set<std::string> archives;
    for (const auto& entry : fs::directory_iterator(program.Home() + "copies")) {
        if (entry.path().extension() == ".zip") archives.insert(entry.path().string());
    }
    ASSERT_EQ(archives.size(), 2u);

    backup.opt_From = 0;
    backup.txt_File[1] = *archives.rbegin();
    backup.lbl_Destination[1] = program.Home() + "restored";
    program.Messages().answers = {vbOK, vbOK};
    backup.DoRestoreData();
    EXPECT_TRUE(program.Shown("Un-zip file: " + *archives.rbegin()));
    for (const std::string& archive : archives) {
        SCOPED_TRACE(archive);
        zip::ZipReader reader;
        ASSERT_TRUE(reader.Open(archive));
        const std::string out =
            program.Home() + "restored" + std::to_string(reader.Count()) + fs::path(archive).stem().string() + "/";
        fs::create_directories(out);
        ASSERT_GE(reader.ExtractAll(out, false), 1);
        ASSERT_GE(reader.Count(), 2);
        for (std::int64_t i = 0; i < reader.Count(); ++i) {
            const std::string name = reader.Entry(i).name;
            ASSERT_FALSE(fs::path(name).is_absolute()) << name;
            ASSERT_TRUE(fs::exists(program.Home() + name)) << name << " is no file of the program folder";
            // A database goes into the archive as a consistent copy: its
            // rows, not its header's counters, are the original's.
            EXPECT_EQ(test::FileContents(out + name, test::ReadFile(out + name)),
                      test::FileContents(program.Home() + name, test::ReadFile(program.Home() + name)))
                << name;
        }
    }
}

}  // namespace
}  // namespace terva
