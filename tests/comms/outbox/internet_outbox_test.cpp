// The outbox without its window: queues, runs, the automatic run and the
// enabling table, over a folder transfer service and scripted senders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "comms/messages/send_email.h"
#include "comms/messages/sms.h"
#include "comms/outbox/internet_outbox.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/run_hold.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// Keeps the rows' order, so comparing the result with a literal vector checks the order of the
// queue as well as its content.
std::vector<std::string> Names(const std::vector<OutboxFileRow>& rows) {
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r.name);
    return names;
}

// Gives each test an outbox with no window. Uploads go to a plain folder, and the mail and SMS
// senders only note what they were given, so a test reads the outcome from the disk, from mails
// and texts, and from the rows left in the queues.
class OutboxTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // The stream that writes the services file creates no folders, so the parent has to exist
        // first.
        fs::create_directories(fs::path(SharedFullPath("x")).parent_path());
        program.SetNow(46000.5);
        web = program.Home() + "web";
        server = program.Home() + "server";
        fs::create_directories(web);
        fs::create_directories(server);
        // One service per line, with its fields split by ~. "Folder" has a local directory where
        // "Far" has a host, so its uploads land below server + "/htdocs" and fs::exists can check
        // them. "Far" is chosen only in tests that upload nothing. Binary mode keeps each \r\n as
        // written.
        std::ofstream(SharedFullPath(kServicesFileName), std::ios::binary)
            << "Folder~" << server << "~~~~htdocs~0~0~1~5\r\n"
            << "Far~ftp.example.test~jo~pw~~htdocs~0~0~1~0\r\n";
        growers[21] = {"Jo Park", "jo@farm.test", "0412345678"};
        // Has a mobile number but no email address, for the tests where an SMS can be queued and
        // an email cannot.
        growers[22] = {"Ann Lee", "", "0498765432"};
        // An unknown number, such as 99, returns false and leaves g untouched.
        outbox.findGrower = [this](long id, OutboxGrower& g) {
            const auto found = growers.find(id);
            if (found == growers.end()) return false;
            g = found->second;
            return true;
        };
        outbox.siteName = [](long id) { return "site " + std::to_string(id); };
        // The mail is noted before the result is returned, so mails counts attempts: with
        // mailWorks false, a size of 1 means one try that failed.
        outbox.sendMail = [this](CSendEmail& mail) {
            mails.push_back(mail.EmailTo + "|" + mail.EmailSubject);
            return mailWorks;
        };
        // Calling an empty std::function throws, so onSms is tested first; few tests set it. It
        // runs after the text is noted and while the outbox is still inside its run.
        outbox.sendSms = [this](CSMS&, std::string_view number, std::string_view text) {
            texts.push_back(std::string(number) + "|" + std::string(text));
            if (onSms) onSms();
            return true;
        };
        outbox.unload = [this] { unloaded = true; };
        outbox.Load();
        // Load leaves the root at the shared web folder, as ANewOutboxLooksWhereTheWebBuildsWrite
        // checks, so the test's own folder is put in afterwards.
        outbox.localDataRoot = web;
        // Written with a backslash on purpose: remote paths and the total line must show it as
        // www/growers.
        outbox.webDataRoot = "www\\growers";
        outbox.settings.ftpService = "Folder";
        // In this mode "Send all emails" is enabled only with a server name, and it needs a sender
        // address too, so both are filled in below.
        outbox.settings.SMTPSendMode = 4;
        outbox.settings.EmailFrom = "me@farm.test";
        outbox.settings.SMTPServer = "127.0.0.1";
        outbox.settings.SMSUserID = "u";
        outbox.settings.SMSPassword = "p";
        outbox.settings.SMSAPI_ID = "k";
        outbox.settings.SMSProvider = 1;
    }
    // The name may hold subfolders, which are made first. An existing file is overwritten, so a
    // second call changes its size. The stream closes at the end of the statement, so the full
    // size is on the disk when the outbox looks.
    void WebFile(const std::string& name, std::size_t bytes) {
        fs::create_directories(fs::path(web + "/" + name).parent_path());
        std::ofstream(web + "/" + name, std::ios::binary) << std::string(bytes, 'x');
    }

    InternetOutbox outbox;
    std::string web, server;
    std::map<long, OutboxGrower> growers;
    std::vector<std::string> mails, texts;
    bool mailWorks = true;
    bool unloaded = false;
    std::function<void()> onSms;
};

// Backslashes become slashes before names are compared, so the first two adds are one row. Case
// counts, so "North7" gets a row of its own.
TEST_F(OutboxTest, AddFileKeepsOneRowPerExactName) {
    outbox.AddFile("north7\\weekly.htm");
    outbox.AddFile("north7/weekly.htm");
    outbox.AddFile("North7/weekly.htm");
    EXPECT_EQ(Names(outbox.Files()), (std::vector<std::string>{"north7/weekly.htm", "North7/weekly.htm"}));
    // A row tells at once what it queued: here nothing yet.
    EXPECT_EQ(outbox.Files()[0].size, "<= not exist");
    EXPECT_EQ(outbox.FileCount(), 2);
}

TEST_F(OutboxTest, SizesTotalLineAndRemotePaths) {
    outbox.settings.ftpService = "Far";
    WebFile("a.htm", 1500);
    WebFile("maps/b.png", 2000000);
    outbox.AddFile("a.htm");
    outbox.AddFile("maps/b.png");
    outbox.AddFile("gone.htm");
    outbox.FixFilesSizes();
    EXPECT_EQ(outbox.Files()[0].size, "1,500");
    // The number is padded to 13 digits, so comparing these texts gives the same order as
    // comparing the numbers.
    EXPECT_EQ(outbox.Files()[1].bytes, "0000002000000");
    EXPECT_EQ(outbox.Files()[2].size, "<= not exist");
    EXPECT_EQ(outbox.Files()[2].bytes, "-");
    outbox.CalculateTotalBytes();
    // The missing file counts as one of the 3 files but adds no bytes: 1,500 + 2,000,000 =
    // 2,001,500.
    EXPECT_EQ(outbox.TotalLine(), "3 files (2,001,500 b) ready for uploading to: ftp.example.test:htdocs www/growers/");
    EXPECT_EQ(outbox.RemotePath("maps/b.png"), "www/growers/maps/b.png");
}

// A file queued while the window shows is listed with its size, date and
// the total at once, not as "-" until the window is opened again.
TEST_F(OutboxTest, AQueuedFileShowsItsSizeAndTheTotalAtOnce) {
    outbox.settings.ftpService = "Far";
    outbox.CalculateTotalBytes();
    // With position 0, rfind can match only at the start, so this is a starts-with test that
    // leaves the service's part of the line out.
    EXPECT_EQ(outbox.TotalLine().rfind("0 files (0 b) ready", 0), 0u) << outbox.TotalLine();
    WebFile("a.htm", 1500);
    outbox.AddFile("a.htm");
    EXPECT_EQ(outbox.Files()[0].size, "1,500");
    EXPECT_NE(outbox.Files()[0].date, "-");
    EXPECT_EQ(outbox.TotalLine().rfind("1 files (1,500 b) ready", 0), 0u) << outbox.TotalLine();
}

// The total an add shows counts the rows as they are then, however they were
// changed since the last count.
TEST_F(OutboxTest, AnAddCountsRowsChangedSinceTheLastTotal) {
    struct Case {
        const char* change;
        std::function<void(InternetOutbox&)> apply;
        const char* total;
    };
    // Each case starts from a.htm (1,500) and b.htm (200), applies its change and then adds d.htm
    // (300). The first gives 900 + 200 + 300 = 1,400; the third 1,500 + 0 + 100 + 300 = 1,900 in 4
    // files.
    const std::vector<Case> cases = {
        {"a row's bytes through Files()", [](InternetOutbox& o) { o.Files()[0].bytes = "0000000000900"; },
         "3 files (1,400 b)"},
        {"a row dropped through Files()", [](InternetOutbox& o) { o.Files().erase(o.Files().begin()); },
         "2 files (500 b)"},
        {"the rows held and changed after the add before",
         [](InternetOutbox& o) {
             // The reference is taken before the add and written through after it. That works
             // because it refers to the vector itself; a reference to one row could dangle once
             // the add makes the vector grow.
             std::vector<OutboxFileRow>& rows = o.Files();
             o.AddFile("c.htm");
             rows[1].bytes = "0000000000000";
         },
         "4 files (1,900 b)"},
        {"a file grown on disk, sizes read again",
         [this](InternetOutbox& o) {
             // Growing the file does not change its row; FixFilesSizes has to read the disk again
             // before the total can become 1,500 + 2,000 + 300 = 3,800.
             WebFile("b.htm", 2000);
             o.FixFilesSizes();
         },
         "3 files (3,800 b)"},
    };
    for (const Case& c : cases) {
        // Empties the queue and rewrites the files, since the case before may have changed either
        // one.
        outbox.Files().clear();
        WebFile("a.htm", 1500);
        WebFile("b.htm", 200);
        WebFile("c.htm", 100);
        WebFile("d.htm", 300);
        outbox.AddFile("a.htm");
        outbox.AddFile("b.htm");
        c.apply(outbox);
        outbox.AddFile("d.htm");
        EXPECT_EQ(outbox.TotalLine().rfind(std::string(c.total) + " ready", 0), 0u)
            << c.change << ": " << outbox.TotalLine();
    }
}

// Zero gives an empty text, so a caller can append the result without testing it. The failed text
// brings its own leading space for the same reason.
TEST_F(OutboxTest, TextHelpers) {
    EXPECT_EQ(InternetOutbox::SizeText(0), "");
    EXPECT_EQ(InternetOutbox::SizeText(1234567), "1,234,567");
    EXPECT_EQ(InternetOutbox::FailedText(0), "");
    EXPECT_EQ(InternetOutbox::FailedText(3), " (3 failed)");
    EXPECT_EQ(InternetOutbox::FolderOf("a/b/c.htm"), "a/b");
    EXPECT_EQ(InternetOutbox::FolderOf("c.htm"), "");
}

// A name leaves the root when it is absolute, has a drive letter or climbs out through "..", with
// either kind of slash. "a/../../x" goes one folder down and two up. Two dots inside a name, as in
// "a..b.htm", are harmless, and an empty name counts as leaving.
TEST(OutboxNames, NamesThatLeaveTheWebRoot) {
    const std::pair<const char*, bool> cases[] = {
        {"terva.css", false},     {"maps/b.png", false}, {"a..b.htm", false}, {"", true},
        {"../evil.js", true},     {"a/../../x", true},   {"..\\x.htm", true}, {"/etc/passwd", true},
        {"C:\\web\\x.htm", true}, {"..", true},
    };
    for (const auto& [name, leaves] : cases) EXPECT_EQ(LeavesWebRoot(name), leaves) << name;
}

TEST(OutboxNames, MasterListSkipsMarkupAndRefusesEscapes) {
    std::vector<std::string> refused;
    const auto names = ReadMasterList("<html>\r\nterva.css\r\nlogo_ge.gif\r\n../evil.js\r\n\r\nicons/a.png", &refused);
    EXPECT_EQ(names, (std::vector<std::string>{"terva.css", "logo_ge.gif", "icons/a.png"}));
    // The blank line is refused as an empty name, while the markup line appears in neither list.
    // The last name has no line end and is still read.
    EXPECT_EQ(refused, (std::vector<std::string>{"../evil.js", ""}));
}

TEST_F(OutboxTest, UploadRunSendsRelativeNamesAndKeepsTheOthers) {
    for (const char* name : {"north7/a.htm", "north7/b.htm", "north7/maps/c.png"}) WebFile(name, 10);
    // Makes only the service's own folder; www/growers/north7 and its maps folder have to be made
    // by the upload.
    fs::create_directories(server + "/htdocs");
    // This is the file that "../x.htm" reaches from the web folder. Because it exists, the row can
    // stay behind only because of its name, not because the file is missing.
    std::ofstream(program.Home() + "x.htm") << "outside";
    for (const char* name :
         {"north7/a.htm", "C:\\web\\x.htm", "../x.htm", "/etc/hostname", "north7/b.htm", "north7/maps/c.png"})
        outbox.AddFile(name);

    EXPECT_FALSE(outbox.DoFileCommand(0));  // rows left behind
    for (const char* name : {"a.htm", "b.htm", "maps/c.png"})
        EXPECT_TRUE(fs::exists(server + "/htdocs/www/growers/north7/" + std::string(name))) << name;
    // The place where "../x.htm" would land if it were joined to www/growers on the server.
    EXPECT_FALSE(fs::exists(server + "/htdocs/www/x.htm"));
    EXPECT_FALSE(fs::exists(server + "/htdocs/x.htm"));
    EXPECT_EQ(Names(outbox.Files()), (std::vector<std::string>{"C:/web/x.htm", "../x.htm", "/etc/hostname"}));
    EXPECT_EQ(outbox.StatusText(), "3 files(s) sent... (3 failed)");
    EXPECT_EQ(outbox.CommandState(), 0);
}

// OK skips the missing file and goes on, so b.htm and c.htm are sent and a.htm stays. Cancel ends
// the run at a.htm, the first row, so all three stay. The run returns false either way, because
// rows are left.
TEST_F(OutboxTest, MissingLocalFileAsksAndCancelStops) {
    WebFile("b.htm", 5);
    WebFile("c.htm", 5);
    const struct {
        int answer;
        std::vector<std::string> left;
    } cases[] = {{vbOK, {"a.htm"}}, {vbCancel, {"a.htm", "b.htm", "c.htm"}}};
    for (const auto& c : cases) {
        outbox.Files().clear();
        for (const char* name : {"a.htm", "b.htm", "c.htm"}) outbox.AddFile(name);
        program.Messages().answers = {c.answer};
        EXPECT_FALSE(outbox.DoFileCommand(0));
        EXPECT_TRUE(program.Shown("Cannot find file: " + web + "/a.htm"));
        EXPECT_EQ(Names(outbox.Files()), c.left) << c.answer;
    }
}

// A cancel with nothing running still sets the stop flag. Each run has to clear it at its start,
// or it would end before its first item.
TEST_F(OutboxTest, StaleStopFromACancelDoesNotStopTheNextRun) {
    outbox.CancelSending();
    EXPECT_TRUE(outbox.StopRequested());
    EXPECT_TRUE(outbox.DoEverything());
    EXPECT_FALSE(outbox.StopRequested());
}

// A send lets events through: while another window's run goes on, none of
// them sends anything; once it is over, the same commands send.
TEST_F(OutboxTest, NothingIsSentWhileAnotherWindowsRunGoesOn) {
    WebFile("a.htm", 5);
    fs::create_directories(server + "/htdocs");
    outbox.AddFile("a.htm");
    outbox.Emails().push_back({"G", "", "g1@x.test", "s1", "b"});
    const struct {
        const char* what;
        std::function<void()> send;
    } sends[] = {
        {"Send all files", [&] { outbox.DoFileCommand(0); }},
        {"Check folders", [&] { outbox.DoFileCommand(5); }},
        {"Send all emails", [&] { outbox.DoEmail(0); }},
        {"Send everything", [&] { outbox.Cmd_DoIt(1); }},
    };
    // Stands for the other window: the hold is given its address, which is not the outbox's.
    const int update = 0;
    for (const auto& s : sends) {
        SCOPED_TRACE(s.what);
        {
            const RunHold other(&update, "Update", {});
            s.send();
        }
        EXPECT_EQ(outbox.Files().size(), 1U);
        EXPECT_TRUE(mails.empty());
        EXPECT_FALSE(fs::exists(server + "/htdocs/www")) << "the service was reached";
        EXPECT_EQ(outbox.CommandState(), 0);
    }
    // The queues are the same ones the four commands left alone, so this shows that the hold was
    // what kept them from sending.
    EXPECT_TRUE(outbox.DoEverything());
    EXPECT_TRUE(outbox.Files().empty());
    EXPECT_EQ(mails, (std::vector<std::string>{"g1@x.test|s1"}));
}

// Row 2 has no address, so the run sends row 1, stops at row 2 and never tries rows 3 and 4. Three
// rows stay, and just the one that stopped the run counts as failed.
TEST_F(OutboxTest, EmailRunStopsAtTheRowWithoutAddress) {
    for (int i = 1; i <= 4; ++i)
        outbox.Emails().push_back(
            {"G", "", i == 2 ? "" : "g" + std::to_string(i) + "@x.test", "s" + std::to_string(i), "b"});
    EXPECT_FALSE(outbox.DoEmail(0));
    EXPECT_EQ(mails, (std::vector<std::string>{"g1@x.test|s1"}));
    EXPECT_TRUE(program.Shown("No email address"));
    EXPECT_EQ(outbox.StatusText(), "1 email(s) sent... (1 failed)");
    ASSERT_EQ(outbox.Emails().size(), 3U);
    EXPECT_EQ(outbox.Emails()[0].subject, "s2");

    mails.clear();
    outbox.Emails()[0].to = "g2@x.test";
    // Rows are numbered from 1: with s2, s3 and s4 left, 1 and 3 select s2 and s4, and s3 stays
    // queued.
    outbox.SelectRows(1, {1, 3});
    EXPECT_TRUE(outbox.DoEmail(1));
    EXPECT_EQ(mails, (std::vector<std::string>{"g2@x.test|s2", "g4@x.test|s4"}));
    ASSERT_EQ(outbox.Emails().size(), 1U);
    EXPECT_EQ(outbox.Emails()[0].subject, "s3");
    EXPECT_FALSE(outbox.Emails()[0].selected);
}

// Grower and site together are the key, so the second email for 2101 takes the first one's place.
// Here -1 and -2 count as different sites, which makes three rows. A grower without an address and
// an unknown grower add no row and show no box.
TEST_F(OutboxTest, QueueingReplacesByGrowerAndSite) {
    outbox.AddEmail(21, 2101, "first", "one");
    outbox.AddEmail(21, 2101, "second", "two");
    outbox.AddEmail(21, -1, "g1", "b");
    outbox.AddEmail(21, -2, "g2", "b");
    outbox.AddEmail(22, 2201, "no address", "b");
    outbox.AddEmail(99, 1, "unknown", "b");
    ASSERT_EQ(outbox.Emails().size(), 3U);
    const OutboxEmailRow& row = outbox.Emails()[0];
    EXPECT_EQ(row.subject, "second");
    EXPECT_EQ(row.message, "two");
    EXPECT_EQ(row.site, "site 2101");  // the given site, not the current one
    EXPECT_EQ(row.to, "jo@farm.test");
    // The first row shows, and queued again shows its new subject; the rows
    // added after it leave the fields.
    EXPECT_EQ(outbox.emailSubject, "second");
    EXPECT_TRUE(program.Messages().shown.empty());

    outbox.AddSMS(22, 2201, "a");
    outbox.AddSMS(22, 2201, "b");
    ASSERT_EQ(outbox.Sms().size(), 1U);
    EXPECT_EQ(outbox.Sms()[0].message, "b");
    EXPECT_EQ(outbox.Sms()[0].number, "0498765432");
}

// With redirection on and no test address the run refuses to start and keeps the row; it does not
// fall back on the grower's own address.
TEST_F(OutboxTest, EmailRedirectionGoesOnlyToTheTestAddress) {
    outbox.AddEmail(21, 2101, "s", "b");
    outbox.settings.ChangeTo = 1;
    outbox.settings.ChangeToEmail = "";
    EXPECT_FALSE(outbox.DoEmail(0));
    EXPECT_TRUE(mails.empty());  // never to the grower in a test run
    EXPECT_TRUE(program.Shown("need 'change email address'"));
    EXPECT_EQ(outbox.Emails().size(), 1U);

    outbox.settings.ChangeToEmail = "t@test.example";
    EXPECT_TRUE(outbox.DoEmail(0));
    EXPECT_EQ(mails, (std::vector<std::string>{"\"JO PARK\" <t@test.example>|s"}));
    // The redirected address carries the grower's name in quotes, and the space in that name must
    // not split it into two recipients.
    ASSERT_EQ(SplitRecipients("\"JO PARK\" <t@test.example>").size(), 1U);
}

// The second row has no number of its own and goes all the same, since the test number replaces
// whatever the row holds.
TEST_F(OutboxTest, SmsRedirectionSendsEveryRowToTheTestNumber) {
    outbox.Sms().push_back({"A", "", "one", "0411111111", "1", "1"});
    outbox.Sms().push_back({"", "", "two", "", "", ""});
    outbox.settings.ChangeSMSTo = 1;
    outbox.settings.ChangeToSMS = "0400000000";
    EXPECT_TRUE(outbox.DoSMSCommand(0));
    EXPECT_EQ(texts, (std::vector<std::string>{"0400000000|one", "0400000000|two"}));
    EXPECT_TRUE(outbox.Sms().empty());
}

TEST_F(OutboxTest, SmsRunSeesACancelBetweenMessages) {
    for (int i = 0; i < 3; ++i) outbox.Sms().push_back({"A", "", "t" + std::to_string(i), "0411111111", "1", "1"});
    std::map<std::string, OutboxControlState> during;
    outbox.pumpEvents = [&] {
        // The states are read before the second click, because the click changes them. Filling
        // during also makes the condition false, so the click happens once even if events are
        // pumped again.
        if (outbox.CommandState() == InternetOutbox::SendingAllSms && during.empty()) {
            during = outbox.Controls();
            outbox.DoSMSCommand(0);  // the second click on the running button
        }
    };
    EXPECT_FALSE(outbox.DoEverything());
    // The stop takes effect between messages: the first text had gone, and the other two stay
    // queued.
    EXPECT_EQ(texts.size(), 1U);
    EXPECT_EQ(outbox.Sms().size(), 2U);
    EXPECT_EQ(outbox.CommandState(), 0);
    ASSERT_FALSE(during.empty());
    // The button that started the run stays enabled, since a second click on it is how the run is
    // stopped. It shares its caption with the SMS button, while the commands that would start
    // something else are off.
    EXPECT_TRUE(during["Cmd_DoIt(1)"].enabled);
    EXPECT_EQ(during["Cmd_DoIt(1)"].caption, GetLanguageText(108));
    EXPECT_EQ(during["Cmd_DoSMS(0)"].caption, GetLanguageText(108));
    EXPECT_FALSE(during["Cmd_DoIt(0)"].enabled);
    EXPECT_FALSE(during["Cmd_DoEmail(3)"].enabled);
}

// A remove pressed while the selected rows go had taken the rest of them
// out of the run unsent: the button is off and the command does nothing.
TEST_F(OutboxTest, RemoveSelectedDuringRunsOfTheirOwnQueue) {
    // The closing true marks a row as selected, and both the run of selected rows and the remove
    // command work on that mark.
    outbox.Emails().push_back({"G", "", "a@x.test", "s", "b", "", "", true});
    outbox.Emails().push_back({"H", "", "b@x.test", "s", "b", "", "", true});
    outbox.Sms().push_back({"A", "", "t", "0411111111", "1", "1", true});
    outbox.Sms().push_back({"B", "", "u", "0422222222", "1", "1", true});
    std::map<std::string, bool> enabled;
    outbox.sendMail = [&](CSendEmail& mail) {
        mails.push_back(mail.EmailTo);
        outbox.EnableControls();
        // The || keeps a true once it is seen, so the button being enabled during either send is
        // enough to fail the check at the end.
        enabled["email remove"] = enabled["email remove"] || outbox.Control("Cmd_DoEmail(2)").enabled;
        outbox.DoEmail(2);
        return true;
    };
    onSms = [&] {
        outbox.EnableControls();
        enabled["sms remove"] = enabled["sms remove"] || outbox.Control("Cmd_DoSMS(2)").enabled;
        outbox.DoSMSCommand(2);
    };
    outbox.DoEmail(1);
    outbox.DoSMSCommand(1);
    EXPECT_FALSE(enabled["email remove"]);
    EXPECT_FALSE(enabled["sms remove"]);
    // A remove that worked during the first send would have taken the second row out before its
    // turn, and this count would be 1.
    EXPECT_EQ(mails.size(), 2u);
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_TRUE(outbox.Emails().empty());
    EXPECT_TRUE(outbox.Sms().empty());
}

TEST_F(OutboxTest, EnablingFollowsTheSendModeAndSettings) {
    outbox.Emails().push_back({"G", "", "a@x.test", "s", "b"});
    const struct {
        std::int16_t mode;
        const char* server;
        bool serverBox;
        // Mode 2 turns the server fields off and sends without them. Mode 4 needs a server name.
        // Mode 1 leaves the fields on, but an empty name does not block sending.
        bool sendAll;
    } cases[] = {{2, "smtp.x", false, true}, {4, "smtp.x", true, true}, {4, "", true, false}, {1, "", true, true}};
    for (const auto& c : cases) {
        outbox.settings.SMTPSendMode = c.mode;
        outbox.settings.SMTPServer = c.server;
        outbox.EnableControls();
        EXPECT_EQ(outbox.Control("Txt_SMTPServer").enabled, c.serverBox) << c.mode;
        EXPECT_EQ(outbox.Control("Cmb_SMTPPort").enabled, c.serverBox) << c.mode;
        EXPECT_EQ(outbox.Control("Cmb_UseSSL").enabled, c.serverBox) << c.mode;
        EXPECT_EQ(outbox.Control("Cmd_DoEmail(0)").enabled, c.sendAll) << c.mode << c.server;
    }
    // The last case left sending enabled, so the missing sender address alone turns it off here.
    outbox.settings.EmailFrom = "";
    outbox.EnableControls();
    EXPECT_FALSE(outbox.Control("Cmd_DoEmail(0)").enabled);
}

// The count is of UTF-8 characters, not bytes; a byte count would already be over the limit here.
// Exactly 160 is still within it, and 161 is over.
TEST_F(OutboxTest, SmsCounterTurnsRedAbove160Characters) {
    outbox.smsMessage = std::string(159, 'a') + "\xc3\xa9";  // 160 characters, 161 bytes
    EXPECT_EQ(outbox.SmsCharacterCount(), 160);
    EXPECT_FALSE(InternetOutbox::OverSmsLength(outbox.SmsCharacterCount()));
    outbox.smsMessage += "b";
    EXPECT_TRUE(InternetOutbox::OverSmsLength(outbox.SmsCharacterCount()));
}

TEST_F(OutboxTest, AutomaticRunSendsEverythingAndUnloads) {
    WebFile("north7/a.htm", 3);
    outbox.AddFile("north7/a.htm");
    outbox.AddEmail(21, 2101, "s", "b");
    outbox.AddSMS(21, 2101, "t");
    // DoSendFiles only arms the automatic run; the next Activate carries it out, and a run with
    // nothing left behind unloads the window.
    outbox.DoSendFiles();
    outbox.Activate();
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(outbox.FileCount(), 0);
    EXPECT_EQ(mails.size(), 1U);
    EXPECT_EQ(texts.size(), 1U);
}

TEST_F(OutboxTest, FailedAutomaticRunKeepsTheWindowAndShowsNoBox) {
    WebFile("north7/a.htm", 3);
    // The missing file comes first, so the upload of the second one shows that the run passes over
    // it without asking.
    for (const char* name : {"gone.htm", "north7/a.htm"}) outbox.AddFile(name);
    outbox.AddEmail(21, 2101, "s", "b");
    outbox.AddSMS(21, 2101, "t");
    mailWorks = false;
    outbox.DoSendFiles();
    outbox.Activate();
    EXPECT_FALSE(unloaded);
    EXPECT_TRUE(program.Messages().shown.empty());  // nobody is there to answer
    EXPECT_NE(outbox.StatusText().find("Cannot find file: "), std::string::npos);
    EXPECT_EQ(Names(outbox.Files()), std::vector<std::string>{"gone.htm"});
    EXPECT_TRUE(fs::exists(server + "/htdocs/www/growers/north7/a.htm"));
    EXPECT_TRUE(mails.empty());  // the file run fell short, so nothing more went
    EXPECT_EQ(outbox.Emails().size(), 1U);
    EXPECT_EQ(outbox.Sms().size(), 1U);
    EXPECT_EQ(outbox.CommandState(), 0);
    // The run disarms itself even when it fails, so activating the window again does not start it
    // once more.
    EXPECT_FALSE(outbox.AutoSendFiles());
}

// "Send all emails" says why a mail did not go, once, and keeps it queued.
TEST_F(OutboxTest, AFailedMailIsToldOnceAndStaysQueued) {
    outbox.Emails().push_back({"G", "", "a@x.test", "s", "b"});
    outbox.Emails().push_back({"G", "", "b@x.test", "s", "b"});
    mailWorks = false;
    outbox.DoEmail(0);
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(program.Messages().shown[0].text.rfind("email not sent", 0), 0U) << program.Messages().shown[0].text;
    // The first failure ends the run, so the second mail is not tried and both rows stay.
    EXPECT_EQ(mails.size(), 1U);
    EXPECT_EQ(outbox.Emails().size(), 2U);
}

// No files are queued, so the file step has nothing to hold it up; the failed mail is what keeps
// the SMS from being tried.
TEST_F(OutboxTest, MailFailureStopsBeforeTheSms) {
    outbox.AddEmail(21, 2101, "s", "b");
    outbox.AddSMS(21, 2101, "t");
    mailWorks = false;
    outbox.DoSendFiles();
    outbox.Activate();
    EXPECT_FALSE(unloaded);
    EXPECT_EQ(mails.size(), 1U);
    EXPECT_TRUE(texts.empty());
    // No file was queued: the 2 is the email and the SMS still waiting, so this count covers those
    // queues too.
    EXPECT_EQ(outbox.FileCount(), 2);
}

TEST_F(OutboxTest, CloseBoxDuringARunCancelsAndKeepsTheWindow) {
    outbox.Emails().push_back({"G", "", "a@x.test", "s", "b"});
    outbox.Emails().push_back({"G", "", "b@x.test", "s", "b"});
    bool allowed = true;
    outbox.sendMail = [&](CSendEmail&) {
        // Closing in the middle of a run is refused and turned into a stop request. The mail in
        // hand still counts as sent, so one of the two rows is left, and closing works once the
        // run is over.
        allowed = outbox.QueryUnload();
        return true;
    };
    EXPECT_FALSE(outbox.DoEmail(0));
    EXPECT_FALSE(allowed);
    EXPECT_TRUE(outbox.Loaded());
    EXPECT_EQ(outbox.Emails().size(), 1U);
    EXPECT_TRUE(outbox.QueryUnload());
    EXPECT_FALSE(outbox.Loaded());
}

TEST_F(OutboxTest, BackFromTheServicesEditorNothingReloadsOrSends) {
    WebFile("a.htm", 3);
    outbox.AddFile("a.htm");
    // The file grows from 3 to 5 bytes after it was queued, so a fresh look at the disk would show
    // as "5".
    WebFile("a.htm", 5);
    outbox.DoSendFiles();
    // The Activate that follows is the window coming back from the editor. It must not set off the
    // armed run, which stays armed for a later one.
    outbox.EditServices();
    outbox.Activate();
    // The row keeps what it was queued with: nothing looked again.
    EXPECT_EQ(outbox.Files()[0].size, "3");
    EXPECT_TRUE(outbox.AutoSendFiles());
    EXPECT_FALSE(unloaded);
}

// With no producer's folders yet, the outbox reads files where the web
// builds write them and sends them below the one web root of the settings.
TEST_F(OutboxTest, ANewOutboxLooksWhereTheWebBuildsWrite) {
    InternetOutbox fresh;
    fresh.Load();
    EXPECT_EQ(fresh.localDataRoot, SharedFullPath("web"));
    EXPECT_EQ(fresh.webDataRoot, "web");
    // A second outbox is needed because the folder is picked up when an outbox is made and loaded.
    // The setting is used as it stands, with no "web" added.
    SaveSharedSetting("Export", "LocalDataRoot", Variant(program.Home() + "site"));
    InternetOutbox moved;
    moved.Load();
    EXPECT_EQ(moved.localDataRoot, program.Home() + "site");
}

// A service made in the editor is the one the outbox goes on with, at once.
TEST_F(OutboxTest, AServiceMadeInTheEditorIsChosenWithoutAWord) {
    outbox.settings.ftpService.clear();
    // The editor makes a service and leaves it current, as Ok does.
    outbox.showFtpServices = [] {
        // A failed ASSERT leaves only this lambda, not the test, so the checks after EditServices
        // still run.
        ASSERT_GT(Ftp().FTPServiceCount(), 0);
        Ftp().AddNew();
        Ftp().ServiceName("New");
        ASSERT_TRUE(Ftp().SaveFTPServices());
    };
    outbox.EditServices();
    EXPECT_EQ(outbox.settings.ftpService, "New");
    EXPECT_FALSE(program.Shown("ftp service not specified"));
    // A name the box still knows stays chosen.
    outbox.settings.ftpService = "Far";
    outbox.EditServices();
    EXPECT_EQ(outbox.settings.ftpService, "Far");
}

// Argument 0 tests email and 1 tests SMS. Each has its own address setting, and without it a
// message is shown and nothing is sent. The test mail goes straight to the sender, with no row
// queued.
TEST_F(OutboxTest, TestSendNeedsAnAddress) {
    outbox.SendTest(0);
    EXPECT_TRUE(program.Shown("enter email TO address"));
    outbox.SendTest(1);
    EXPECT_TRUE(program.Shown("enter sms TO address"));
    EXPECT_TRUE(mails.empty());
    outbox.settings.TestEmail = "t@test.example";
    outbox.SendTest(0);
    ASSERT_EQ(mails.size(), 1U);
    EXPECT_EQ(mails[0], "t@test.example|[TERVA] test email");
}

TEST_F(OutboxTest, GrowerAddressFillsAndSaves) {
    std::vector<std::string> saved;
    outbox.saveGrowerField = [&](long id, std::string_view field, std::string_view value) {
        saved.push_back(std::to_string(id) + field.data() + "=" + std::string(value));
        return true;
    };
    // This grower has no email address, so the call only reports that; the next one fills the
    // field and sets the grower that the save writes to.
    outbox.GetEmailMobile(0, 22);
    EXPECT_TRUE(program.Shown("No email"));
    outbox.GetEmailMobile(0, 21);
    EXPECT_EQ(outbox.emailTo, "jo@farm.test");
    outbox.SaveEmailMobile(0);  // asked, and Yes by default
    EXPECT_TRUE(program.Shown("Save jo@farm.test to grower ?"));
    EXPECT_EQ(saved, (std::vector<std::string>{"21email=jo@farm.test"}));
    // -1 means no grower is chosen, so the save asks for one although the address field is still
    // filled.
    outbox.emailGrower = -1;
    outbox.SaveEmailMobile(0);
    EXPECT_TRUE(program.Shown("Choose a grower to save to"));
}

}  // namespace
}  // namespace terva
