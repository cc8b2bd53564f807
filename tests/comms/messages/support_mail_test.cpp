/*
 * Follows a support mail from the owner check through the question to the address handed to the
 * mail program, which a recording opener replaces here. SendEmailToSupport needs the owner entries
 * 1 and 16 first, then asks, and only after a yes closes the trace file and opens the mail. The
 * tests read the result from the program's boxes and pointer and from the list of opened
 * addresses.
 */
#include "comms/messages/support_mail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "comms/messages/send_email.h"
#include "options/system_options.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/trace/trace_file.h"
#include "support/test_program.h"

namespace terva {
namespace {

class SupportMailTest : public test::ProgramTest {
protected:
    void SetUp() override {
        SetMailOpener([this](const std::string& address) {
            opened.push_back(address);
            // The pointer is noted while the opener runs, since by the time SendEmailToSupport
            // returns it is back to the default.
            pointerWhileOpening = program.Messages().pointer;
            return true;
        });
        SaveLocalSetting("GENERAL", "ContactEmail", "help@veldamo.example");
        // The owner lines live in the shared settings file.
        std::filesystem::create_directories(program.Home() + "Shared");
    }
    // The opener holds a pointer to this fixture, so it is removed before the fixture goes; a
    // later call would otherwise reach a destroyed object.
    void TearDown() override { SetMailOpener(nullptr); }

    std::vector<std::string> opened;
    // Starts at a value that is no pointer shape, so an opener that never ran cannot pass for one
    // that saw the hourglass.
    int pointerWhileOpening = -1;
};

TEST_F(SupportMailTest, SendsTraceAndSettingsFileToTheContactAfterAsking) {
    Owner(1, "Ann Grower");
    Owner(16, "ann@farm.example");
    // A real trace file is opened, because the test has to see that the send closes it.
    Program().SetTraceSink(std::make_unique<TraceFile>());
    TraceLine("something happened");
    ASSERT_TRUE(Program().TraceSink().IsOpen());

    SendEmailToSupport(nullptr);
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(program.Messages().shown[0].text, "Send trace file to support ?");  // AskYesNo adds the " ?"
    EXPECT_FALSE(Program().TraceSink().IsOpen());  // closed before the mail program reads it
    ASSERT_EQ(opened.size(), 1U);
    // The mail lists the files separated by commas: the trace file first, then the two settings
    // files from the support folder.
    const std::string files = SystemOptions().TraceFile() + "," + program.Home() + "support/local_settings.ini," +
                              program.Home() + "support/shared_settings.ini";
    EXPECT_EQ(opened[0], MailToAddress("help@veldamo.example", "[TERVA3] trace file from: Ann Grower",
                                       "Attach file(s): " + files + "\r\nTrace file and settings attached."));
    EXPECT_EQ(pointerWhileOpening, vbHourglass);
    EXPECT_EQ(program.Messages().pointer, vbDefault);
}

TEST_F(SupportMailTest, NothingIsSentWithoutOwnerDetailsOrWhenTheUserSaysNo) {
    // The name alone is not enough: without entry 16 the only box is the one about owner details,
    // and the question is never asked.
    Owner(1, "Ann Grower");
    SendEmailToSupport(nullptr);
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_NE(program.Messages().shown[0].text.find("owner details"), std::string::npos);

    Owner(16, "ann@farm.example");
    // An answer has to be queued for a No; the first test queues none and its mail goes out.
    program.Messages().answers.push_back(vbNo);
    SendEmailToSupport(nullptr);
    EXPECT_TRUE(opened.empty());
}

// The box of missing owner details and the question are the language file's.
TEST_F(SupportMailTest, TheBoxAndTheQuestionReadTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n2066~0~Votre nom et adresse d'abord.\r\n2067~0~Envoyer la trace\r\n");
    // The order matters: the first case needs the owner entries still empty, and the second fills
    // them in. Its answer is No, so the question is shown but nothing is opened.
    const test::SaysCase cases[] = {
        {"no owner details", [] { SendEmailToSupport(nullptr); }, "Votre nom et adresse d'abord."},
        {"the question",
         [this] {
             program.Messages().answers = {vbNo};
             Owner(1, "Ann Grower");
             Owner(16, "ann@farm.example");
             SendEmailToSupport(nullptr);
         },
         "Envoyer la trace ?"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
    EXPECT_TRUE(opened.empty());
}

TEST_F(SupportMailTest, TheSystemSettingsWindowSendsThroughTheSameRoutine) {
    Owner(1, "Ann Grower");
    Owner(16, "ann@farm.example");
    // The window reaches the routine through this hook, so the hook must be set before it is
    // called.
    ASSERT_TRUE(SystemOptions().hooks.sendEmailToSupport);
    SystemOptions().hooks.sendEmailToSupport();
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(program.Messages().shown[0].text, "Send trace file to support ?");
    EXPECT_EQ(opened.size(), 1U);
}

}  // namespace
}  // namespace terva
