// Publishing a web site: 600 files of 30 KB in 200 folders, each folder made
// with CheckDirectory and each file sent with PutFile, one log-in per run,
// over a local FTP server (pyftpdlib) and a local sshd; each beside a bare
// libcurl loop sending the same files on one handle. The servers are those of
// the transfer tests: TERVA_PEERS_DIR names running ones, else
// tests/peers/peers.sh starts them for the run (as root, for the SSH user).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "bench_peers.h"
#include "bench_support.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"

namespace {

namespace fs = std::filesystem;

// 200 folders of 3 files make 600 uploads, and at 30,720 bytes each a run sends 18,432,000 bytes.
constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 3;
constexpr std::size_t kFileBytes = 30 * 1024;

struct Peers {
    // Must stay above dir, which is initialised from it; members are initialised in the order they
    // are declared.
    terva::bench::PeerServers& servers = terva::bench::ThePeerServers();
    std::string dir = servers.dir;
    std::string local;  // the files to send
    Peers() {
        local = terva::bench::FreshFolder() + "/";
        const std::string bytes(kFileBytes, 'w');
        // Only three local files are made, 0.htm to 2.htm, and the same three go into each remote
        // folder. The temporary stream closes at the end of the statement, so the files are
        // complete before a transfer opens them.
        for (int f = 0; f < kFilesPerFolder; ++f) std::ofstream(local + std::to_string(f) + ".htm") << bytes;
    }
    std::string File(const std::string& peer, const char* name) const { return servers.File(peer, name); }
};

Peers& ThePeers() {
    static Peers peers;
    return peers;
}

// A remote folder new to each run.
std::string RunFolder() {
    // The process number keeps the names of separate processes apart and the counter those within
    // one: process 4321 gets bench4321_1, then bench4321_2.
    static int run = 0;
    return "bench" + std::to_string(::getpid()) + "_" + std::to_string(++run);
}

// Sets up a program home holding one service named Bench, then times log-in, folders, uploads and
// disconnecting together. Peer picks the server's settings; protocol must belong to the same
// server.
void Publish(benchmark::State& state, const std::string& peer, std::int16_t protocol) {
    Peers& peers = ThePeers();
    const std::string folder = terva::bench::FreshFolder();
    // The slash is needed because known_hosts is appended to this string directly below.
    const std::string home = std::string(folder) + "/";
    terva::StartProgram(home).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    // Only the parent of the path is used: the shared folder has to exist before the services file
    // is written into it, and no file x is made.
    fs::create_directories(fs::path(terva::SharedFullPath("x")).parent_path());
    terva::FTPService s;
    s.Name = "Bench";
    s.ServerName = "127.0.0.1";
    s.UserName = peers.File(peer, "user");
    s.Password = peers.File(peer, "password");
    s.InitialFolder = protocol == terva::ProtocolSftp ? peers.File(peer, "root") : "";
    s.Protocol = protocol;
    s.Port = peers.File(peer, "port");
    s.Lowercase = 0;
    s.LogFilesSent = 0;
    std::ofstream(terva::SharedFullPath(terva::kServicesFileName)) << terva::ServiceLine(s) << "\r\n";
    // Without an error code argument copy_file throws if the peer has no known_hosts file, so the
    // run stops before the timing starts.
    if (protocol == terva::ProtocolSftp) fs::copy_file(peers.dir + "/sftp/known_hosts", home + "known_hosts");
    for (auto _ : state) {
        // A new object for each iteration, so each one pays for its own log-in.
        terva::CFtp ftp;
        ftp.Unattended = true;
        if (!ftp.ConfigureService("Bench", true)) {
            state.SkipWithError("cannot connect to the server");
            break;
        }
        const std::string top = RunFolder();
        for (int d = 0; d < kFolders; ++d) {
            const std::string remote = top + "/f" + std::to_string(d) + "/";
            // Called once per folder with the path of a file in it, before the three uploads
            // there: 200 checks for 600 files.
            if (!ftp.CheckDirectory(remote + "0.htm")) std::abort();
            for (int f = 0; f < kFilesPerFolder; ++f) {
                if (!ftp.PutFile(peers.local + std::to_string(f) + ".htm", remote + std::to_string(f) + ".htm"))
                    std::abort();
            }
        }
        ftp.PublicDisconnect();
    }
    terva::EndProgram();
    fs::remove_all(home);
}

// Read callback for libcurl: the count from fread goes straight back, and 0 tells libcurl that the
// upload has ended.
std::size_t ReadFileChunk(char* buffer, std::size_t size, std::size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<FILE*>(file));
}

// The floor: one handle, each file sent with the folders made on the way.
void PublishFloor(benchmark::State& state, const std::string& peer, const char* scheme) {
    Peers& peers = ThePeers();
    const std::string base = std::string(scheme) + "://127.0.0.1:" + peers.File(peer, "port") +
                             (peer == "sftp" ? peers.File(peer, "root") + "/" : std::string("/"));
    const std::string knownHosts = peers.dir + "/sftp/known_hosts";
    const std::string user = peers.File(peer, "user"), password = peers.File(peer, "password");
    for (auto _ : state) {
        CURL* h = curl_easy_init();
        const std::string top = RunFolder();
        for (int d = 0; d < kFolders; ++d) {
            for (int f = 0; f < kFilesPerFolder; ++f) {
                FILE* file = std::fopen((peers.local + std::to_string(f) + ".htm").c_str(), "rb");
                const std::string url = base + top + "/f" + std::to_string(d) + "/" + std::to_string(f) + ".htm";
                // Reset clears the options but keeps the open connection, so later files reuse the
                // log-in of the first. That is why the options are set again for each file.
                curl_easy_reset(h);
                curl_easy_setopt(h, CURLOPT_URL, url.c_str());
                curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
                curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
                curl_easy_setopt(h, CURLOPT_SSH_KNOWNHOSTS, knownHosts.c_str());
                // Takes the place of CheckDirectory: libcurl makes the missing folders during the
                // upload itself. The cast matters because curl_easy_setopt is variadic and reads a
                // long here.
                curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
                curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
                curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadFileChunk);
                curl_easy_setopt(h, CURLOPT_READDATA, file);
                // Has to match the size of the local files, since libcurl expects exactly this
                // many bytes from the callback.
                curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(kFileBytes));
                const CURLcode rc = curl_easy_perform(h);
                // Closed before the result is looked at, so the error path below has only the
                // handle left to free.
                std::fclose(file);
                if (rc != CURLE_OK) {
                    state.SkipWithError(curl_easy_strerror(rc));
                    curl_easy_cleanup(h);
                    return;
                }
            }
        }
        // Ends the connection too, so the next iteration logs in again, as Publish does.
        curl_easy_cleanup(h);
    }
}

void BM_PublishFtp(benchmark::State& state) { Publish(state, "ftp", terva::ProtocolFtp); }
void BM_PublishFtpFloor(benchmark::State& state) { PublishFloor(state, "ftp", "ftp"); }
void BM_PublishSftp(benchmark::State& state) { Publish(state, "sftp", terva::ProtocolSftp); }
void BM_PublishSftpFloor(benchmark::State& state) { PublishFloor(state, "sftp", "sftp"); }

// One iteration is fixed here and below, so each benchmark publishes the site once per run instead
// of repeating it to fill a minimum time.
BENCHMARK(BM_PublishFtp)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PublishFtpFloor)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PublishSftp)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PublishSftpFloor)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
