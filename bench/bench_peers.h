#pragma once
// The servers of the transfer tests for benchmarks: TERVA_PEERS_DIR names
// running ones, else tests/peers/peers.sh starts them for the run (as root,
// for the SSH user) and stops them at its end.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace terva::bench {

inline std::string ReadTrimmed(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

struct PeerServers {
    std::string dir;
    bool ours = false;
    PeerServers() {
        if (const char* given = std::getenv("TERVA_PEERS_DIR")) {
            dir = given;
        } else {
            dir = "/tmp/terva-bench-peers-" + std::to_string(::getpid());
            ours = std::system((Script() + " start " + dir).c_str()) == 0;
        }
    }
    ~PeerServers() {
        if (ours) {
            [[maybe_unused]] const int rc = std::system((Script() + " stop " + dir).c_str());
        }
    }
    // A file the servers left: "ftp", "user" gives the FTP user.
    std::string File(const std::string& peer, const char* name) const {
        return ReadTrimmed(dir + "/" + peer + "/" + name);
    }
    static std::string Script() { return std::string(TERVA_RESOURCES_DIR) + "/../tests/peers/peers.sh"; }
};

inline PeerServers& ThePeerServers() {
    static PeerServers servers;
    return servers;
}

}  // namespace terva::bench
