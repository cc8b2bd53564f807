// The logs the program appends in the shared folder hold dates that every
// computer sharing it reads: a line written under French reads as the same
// minute under English.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date_read.h"
#include "comms/messages/send_email.h"
#include "comms/messages/sms.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"
#include "runtime/files/file_ops.h"
#include "runtime/settings/settings.h"
#include "support/month_names.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// The three senders below each add a line to their own log under the current locale and clock, and
// LineDates reads the dates back.
class SharedLogDatesTest : public test::ProgramTest {
protected:
    void SetUp() override {
        fs::create_directories(program.Home() + "Shared");
        SaveSharedSetting("Web", "ChangeLogName", Variant("0"));
        SetMailOpener([](const std::string&) { return true; });
    }
    // The opener and the locale outlive the fixture, so a test that stops while French is set
    // would otherwise pass it on to the next one.
    void TearDown() override {
        SetMailOpener(nullptr);
        SetLocale(LocaleProfile{});
    }

    // Mode 1 hands the mail to the opener from SetUp, which answers true, so no mail program is
    // started.
    static bool SendMail() {
        CSendEmail mail;
        mail.SendMode = 1;
        mail.KeepCopies = -1;
        mail.EmailTo = "ops@farm.test";
        mail.EmailSubject = "Dam";
        mail.EmailBody = "Full";
        return mail.Send();
    }
    static bool SendSms() {
        CSMS sms;
        sms.SMSProvider = CSMS::Clickatell;
        sms.UserID = "farm";
        sms.Password = "pw";
        sms.API_ID = "key";
        sms.CountryPrefix = "04";
        sms.InternationalPrefix = "614";
        sms.KeepSMSCopies = true;
        // A canned reply of status 202 with the message accepted stands in for the gateway, so no
        // request goes out.
        sms.SetTransport(
            [](const GatewayRequest&, void*) {
                return GatewayReply{
                    true, 202, R"({"messages":[{"apiMessageId":"m1","accepted":true,"to":"x","error":null}]})", ""};
            },
            nullptr);
        return sms.SendSMS("0498 765 432", "Pump on");
    }
    // Sends to a folder on disk instead of a server. The service line is rewritten on every call,
    // so a second call still finds one service, and each temporary stream closes at the end of its
    // statement, so the files are complete before CFtp reads them.
    bool SendFile() {
        const std::string server = program.Home() + "server";
        fs::create_directories(server + "/htdocs");
        fs::create_directories(fs::path(SharedFullPath("x")).parent_path());
        std::ofstream(SharedFullPath(kServicesFileName), std::ios::binary)
            << "Folder~" << server << "~~~~htdocs~0~0~1~5\r\n";
        const std::string page = program.Home() + "week.htm";
        std::ofstream(page, std::ios::binary) << "<p>week</p>";
        CFtp ftp;
        return ftp.ConfigureService("Folder", true) && ftp.PutFile(page, "week.htm");
    }

    // The date at the start of each line after the header, read in English.
    static std::vector<double> LineDates(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<double> dates;
        std::string line;
        // Drops the header line.
        std::getline(in, line);
        while (std::getline(in, line)) {
            // The date ends at the first comma; a line without one is taken whole.
            const std::string field = line.substr(0, line.find(','));
            if (field.empty()) continue;  // the SMS log's line of message IDs
            const auto read = ReadDateTime(field, LocaleProfile{});
            // An unreadable date still adds an entry, so the count stays right and the later dates
            // keep their places.
            dates.push_back(read ? *read : -1);
            EXPECT_TRUE(read) << path << ": " << line;
        }
        return dates;
    }
};

TEST_F(SharedLogDatesTest, ALineWrittenUnderFrenchReadsTheSameMinuteUnderEnglish) {
    // The log number picks the file through ChangeLogName and must match the sender in the same
    // row.
    const struct {
        const char* name;
        int log;
        std::function<bool()> write;
    } cases[] = {
        {"e-mail log", 1, [] { return SendMail(); }},
        {"SMS log", 2, [] { return SendSms(); }},
        {"files sent log", 0, [this] { return SendFile(); }},
    };
    // 9 December 2025 at noon, "déc." in French, then 10 December at 06:00.
    const double frenchNow = 46000.5, englishNow = 46001.25;
    // The French line goes first and the English one must be appended to the same file. Locale and
    // clock are both set before each write, as the line is made from them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLocale(test::French());
        program.SetNow(frenchNow);
        ASSERT_TRUE(c.write());
        SetLocale(LocaleProfile{});
        program.SetNow(englishNow);
        ASSERT_TRUE(c.write());
        const std::vector<double> dates = LineDates(ChangeLogName(static_cast<std::int16_t>(c.log)));
        // Two dates show that the second write neither replaced the first line nor went to another
        // log.
        ASSERT_EQ(dates.size(), 2u);
        // Dates count in days, so 1/86400 allows one second for rounding in the written text.
        EXPECT_NEAR(dates[0], frenchNow, 1.0 / 86400);
        EXPECT_NEAR(dates[1], englishNow, 1.0 / 86400);
    }
}

}  // namespace
}  // namespace terva
