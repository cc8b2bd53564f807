#pragma once
// The servers of the peers (pyftpdlib, aiosmtpd, sshd and the HTTP stub on
// 127.0.0.1), started by tests/peers/peers.sh under ctest; TERVA_PEERS_DIR
// names the folder with their ports, users, passwords and logs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "comms/outbox/web_settings.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva::test {

// The peers' folder ending in "/", or empty outside ctest's fixture.
inline std::string PeersDir() {
    const char* dir = std::getenv("TERVA_PEERS_DIR");
    return dir ? std::string(dir) + "/" : std::string();
}

// A word of a file the peers wrote, blanks separating words.
inline std::string PeerWord(const std::string& file, int index = 0) {
    std::istringstream words(ReadFile(PeersDir() + file));
    std::string word;
    for (int i = 0; i <= index; ++i) words >> word;
    return word;
}

// The messages the SMTP peer has received.
inline std::size_t MailCount() {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PeersDir() + "smtp/mail"))
        if (entry.path().extension() == ".eml") ++n;
    return n;
}

// Their texts, as the SMTP peer saved them.
inline std::vector<std::string> Mails() {
    std::vector<std::string> mails;
    for (const auto& entry : std::filesystem::directory_iterator(PeersDir() + "smtp/mail")) {
        if (entry.path().extension() == ".eml") mails.push_back(ReadFile(entry.path().string()));
    }
    return mails;
}

// The program's mail settings pointed at the SMTP peer with its login (the
// port and TLS left to the test), the peers' CA trusted.
inline void UsePeerMailSettings() {
    SaveLocalSetting("Web", "HTTPCAFile", Variant(PeersDir() + "http/ca.pem"));
    SaveLocalSetting("Web", "TransferTimeout", Variant("5"));
    SaveSharedSetting("Web", "SMTPSendMode", Variant("4"));
    SaveSharedSetting("Web", "SMTPServer", Variant("127.0.0.1"));
    SaveSharedSetting("Web", "SMTPAuthentication", Variant("1"));
    SaveSharedSetting("Web", "SMTPUserID", Variant(PeerWord("smtp/user")));
    SaveSharedSetting("Web", "SMTPPassword", Variant(ScrambledPassword(PeerWord("smtp/password"))));
}

// A test that mails through the SMTP peer: skipped outside ctest's fixture.
// A fixture built on it returns from its SetUp when IsSkipped().
class PeerMailTest : public ProgramTest {
protected:
    void SetUp() override {
        if (PeersDir().empty()) GTEST_SKIP() << "the servers run under ctest (fixture transfer_peers)";
        // The shared settings live there.
        std::filesystem::create_directories(std::filesystem::path(SharedFullPath("x")).parent_path());
        UsePeerMailSettings();
    }
};

}  // namespace terva::test
