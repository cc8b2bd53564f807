// Browsing a remote folder of 5,000 entries over the local FTP server
// (pyftpdlib): GetDirectory lists, reads and sorts it, beside a bare libcurl
// LIST of the same folder with its lines ordered by std::sort. And the
// listing's own shell sort of 5,000 entries beside std::sort of the same.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "bench_peers.h"
#include "bench_support.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/remote_listing.h"

namespace {

namespace fs = std::filesystem;

// An upper bound on the entries: MakeFolder makes kEntries - 1 of them in its loop and zz_done is
// the last. A name drawn twice lands on the same file or folder and adds nothing.
constexpr int kEntries = 5000;
const char* kFolder = "listing5000";

// The folder on the server, made once: 4,500 files and 500 folders.
void MakeFolder(const std::string& root) {
    const std::string folder = root + "/" + kFolder;
    // The marker is written after everything else, so a folder left half made by a stopped run has
    // no zz_done and is filled again. The fixed seed draws the same names again, so that second
    // pass rewrites entries instead of adding others.
    if (fs::exists(folder + "/zz_done")) return;
    fs::create_directories(folder);
    std::mt19937 random(7);
    for (int i = 0; i < kEntries - 1; ++i) {
        const std::string name = folder + "/" + (random() % 2 ? "Site" : "site") + std::to_string(random() % 1000000);
        // With i from 0 to 4998 this makes 500 folders (0, 10, ... 4990) and 4,499 files; zz_done
        // is the 4,500th file.
        if (i % 10 == 0) {
            fs::create_directories(name + "_dir");
        } else {
            std::ofstream(name + ".csv") << i;
        }
    }
    std::ofstream(folder + "/zz_done") << "";
}

// Folders first, then by name with ASCII letters folded, byte by byte.
bool Less(const terva::RemoteEntry& a, const terva::RemoteEntry& b) {
    // Relies on IsFolder being the same non-zero number for every folder, as Entries sets it: 1 >
    // 0 puts a folder before a file, and equal flags leave the order to the names.
    if (a.IsFolder != b.IsFolder) return a.IsFolder > b.IsFolder;
    // Folding to capitals, not small letters, decides where the characters between 'Z' and 'a'
    // fall: '_' (95) comes after 'A' (65) here, but would come before 'a' (97). "Site12" and
    // "site12" compare as equal.
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return std::lexicographical_compare(a.Name.begin(), a.Name.end(), b.Name.begin(), b.Name.end(),
                                        [&](char x, char y) { return fold(x) < fold(y); });
}

void BM_ListFolderFtp(benchmark::State& state) {
    terva::bench::PeerServers& peers = terva::bench::ThePeerServers();
    MakeFolder(peers.dir + "/ftp/root");
    const std::string home = terva::bench::FreshFolder();
    terva::StartProgram(std::string(home) + "/").SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    // An ofstream creates no folders, so the parent must exist before the services file is written
    // below.
    fs::create_directories(fs::path(terva::SharedFullPath("x")).parent_path());
    terva::FTPService s;
    s.Name = "Bench";
    s.ServerName = "127.0.0.1";
    s.UserName = peers.File("ftp", "user");
    s.Password = peers.File("ftp", "password");
    s.Port = peers.File("ftp", "port");
    s.InitialFolder = kFolder;
    std::ofstream(terva::SharedFullPath(terva::kServicesFileName)) << terva::ServiceLine(s) << "\r\n";
    terva::CFtp ftp;
    ftp.Unattended = true;
    // Done once before the loop, so its cost stays out of the timed listings.
    if (!ftp.ConfigureService("Bench", true)) {
        state.SkipWithError("cannot connect to the server");
    } else {
        for (auto _ : state) {
            if (!ftp.GetDirectory("")) std::abort();
            benchmark::DoNotOptimize(ftp.EntryCount());
        }
        state.counters["entries"] = ftp.EntryCount();
    }
    // Reached after a failed connection too, as SkipWithError does not leave the function. The
    // home folder goes last, once the program has ended; the listed folder lies under peers.dir
    // and stays for the next benchmark.
    ftp.PublicDisconnect();
    terva::EndProgram();
    fs::remove_all(home);
}

// libcurl's write callback, called once for each piece received. Returning a number other than
// size * count would make libcurl end the transfer with an error.
std::size_t Keep(char* data, std::size_t size, std::size_t count, void* text) {
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

void BM_ListFolderFtpFloor(benchmark::State& state) {
    terva::bench::PeerServers& peers = terva::bench::ThePeerServers();
    MakeFolder(peers.dir + "/ftp/root");
    // The closing slash makes libcurl list the folder; without it the name would be fetched as a
    // file.
    const std::string url = "ftp://127.0.0.1:" + peers.File("ftp", "port") + "/" + kFolder + "/";
    const std::string user = peers.File("ftp", "user"), password = peers.File("ftp", "password");
    CURL* h = curl_easy_init();
    for (auto _ : state) {
        std::string text;
        // The reset clears the options but keeps the open connection, so later rounds need no new
        // logon. Every option is therefore set again, among them the address of this round's text.
        curl_easy_reset(h);
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Keep);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &text);
        if (curl_easy_perform(h) != CURLE_OK) {
            state.SkipWithError("cannot list the folder");
            break;
        }
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Text after the last '\n' still becomes a line, and a closing '\n' adds no empty one:
        // "a\r\nb" gives "a\r" and "b".
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            start = end == std::string::npos ? text.size() : end + 1;
        }
        // Whole LIST lines are compared, so whatever stands before the name decides first.
        std::sort(lines.begin(), lines.end());
        benchmark::DoNotOptimize(lines.size());
    }
    curl_easy_cleanup(h);
}

// The fixed seed gives both sort benchmarks the same entries, about one in ten a folder.
std::vector<terva::RemoteEntry> Entries() {
    std::vector<terva::RemoteEntry> entries(kEntries);
    std::mt19937 random(11);
    for (terva::RemoteEntry& e : entries) {
        e.Name = (random() % 2 ? "Site" : "site") + std::to_string(random() % 1000000);
        e.IsFolder = random() % 10 == 0 ? 1 : 0;
    }
    return entries;
}

void BM_SortEntries(benchmark::State& state) {
    const std::vector<terva::RemoteEntry> unsorted = Entries();
    for (auto _ : state) {
        // A fresh copy each round, or later rounds would sort what is already in order. The copy
        // is timed here and in the floor alike.
        std::vector<terva::RemoteEntry> entries = unsorted;
        terva::SortRemoteEntries(entries, kEntries);
        benchmark::DoNotOptimize(entries.data());
    }
}

void BM_SortEntriesFloor(benchmark::State& state) {
    const std::vector<terva::RemoteEntry> unsorted = Entries();
    for (auto _ : state) {
        std::vector<terva::RemoteEntry> entries = unsorted;
        std::sort(entries.begin(), entries.end(), Less);
        benchmark::DoNotOptimize(entries.data());
    }
}

BENCHMARK(BM_ListFolderFtp)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListFolderFtpFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SortEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEntriesFloor)->Unit(benchmark::kMillisecond);

}  // namespace
