// Backups and transfer lists:
// - the backup archive of a 200 MB data folder (a 50 MB season database,
//   compacted first, and 150 MB of other files), beside the same
//   compaction and packing done in process with SQLite and libzip;
// - a transfer run sending 20 files, one of them the 50 MB database, over a
//   local FTP server, beside the same files sent by one libcurl handle,
//   and the two taking turns;
// - a 2,000-record transfer list loaded, sorted and saved, beside reading
//   the lines, sorting the texts and writing them.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "bench_peers.h"
#include "bench_support.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"
#include "db/quillon.h"
#include "transfer/lists/transfer_list.h"
#include "transfer/run/transfer_window.h"
#include "transfer/zip/czip.h"

namespace {

namespace fs = std::filesystem;

std::string StartBenchProgram() {
    std::string home;
    terva::bench::StartInFreshFolder(home);
    return home;
}

// A season database of about the size asked for, with deleted rows that
// compaction gives back.
void MakeDatabase(const std::string& file, std::size_t bytes) {
    terva::Database db;
    if (!terva::CreateDatabaseFile(file, db)) std::abort();
    db->Exec("CREATE TABLE READINGS (N INTEGER, T TEXT)");
    db->Exec("BEGIN");
    const std::string row(900, 'r');
    for (std::size_t i = 0; i * 1000 < bytes; ++i) {
        db->Exec("INSERT INTO READINGS VALUES (" + std::to_string(i) + ", '" + row + "')");
    }
    db->Exec("COMMIT");
    db->Exec("DELETE FROM READINGS WHERE N % 10 = 0");
    terva::CloseDatabase(file);
}

// Files that do not pack to nothing.
void MakeFiles(const std::string& folder, int count, std::size_t bytes) {
    fs::create_directories(folder);
    std::mt19937 random(7);
    std::string text(bytes, ' ');
    for (int f = 0; f < count; ++f) {
        for (char& c : text) c = static_cast<char>('a' + random() % 20);
        std::ofstream(folder + "/file" + std::to_string(f) + ".csv", std::ios::binary) << text;
    }
}

struct DataFolder {
    std::string home;
    std::string data;
    DataFolder() {
        home = StartBenchProgram();
        data = home + "data";
        fs::create_directories(data);
        MakeDatabase(data + "/S2026.MDB", 50u << 20);
        MakeFiles(data + "/reports", 150, 1u << 20);
        terva::EndProgram();
    }
};

DataFolder& TheDataFolder() {
    static DataFolder folder;
    return folder;
}

void BM_BackupZip200MB(benchmark::State& state) {
    DataFolder& d = TheDataFolder();
    terva::StartProgram(d.home).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    for (auto _ : state) {
        terva::CZip zip;
        zip.CompactMDB(1);
        zip.AddFilesToZip(d.data + "/S2026.MDB", 0);
        zip.AddFilesToZip(d.data + "/reports/*.*", 0);
        zip.ZipFileName(d.home + "backup.zip");
        if (!zip.Add(1)) state.SkipWithError("the archive was not written");
    }
    std::error_code ec;
    const std::uintmax_t packed = fs::file_size(d.home + "backup.zip", ec);
    if (ec || packed == 0) state.SkipWithError("no archive");
    state.counters["archive_bytes"] = static_cast<double>(ec ? 0 : packed);
    terva::EndProgram();
}

// Floor: the same work in this process, where its CPU time is counted: the
// database compacted with VACUUM, then the files packed with libzip's
// defaults and the archive flushed.
void BM_BackupZip200MBFloor(benchmark::State& state) {
    DataFolder& d = TheDataFolder();
    std::vector<std::string> files{d.data + "/S2026.MDB"};
    for (const auto& e : fs::directory_iterator(d.data + "/reports")) files.push_back(e.path().string());
    std::sort(files.begin() + 1, files.end());
    std::uintmax_t packed = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (sqlite3_open(files.front().c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError("VACUUM failed");
        }
        sqlite3_close(db);
        const std::string archive = d.home + "floor.zip";
        int code = 0;
        zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (za == nullptr) {
            state.SkipWithError("zip_open failed");
            break;
        }
        for (const std::string& file : files) {
            zip_source_t* src = zip_source_file(za, file.c_str(), 0, -1);
            if (src == nullptr || zip_file_add(za, fs::relative(file, d.data).c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
                state.SkipWithError("zip_file_add failed");
            }
        }
        if (zip_close(za) != 0) state.SkipWithError("zip_close failed");
        const int fd = ::open(archive.c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("fsync failed");
        if (fd >= 0) ::close(fd);
        packed = fs::file_size(archive);
    }
    // The archive holds what the folder holds, packed.
    if (packed == 0) state.SkipWithError("nothing was packed");
    state.counters["archive_bytes"] = static_cast<double>(packed);
}

// ------------------------------------------------------------ FTP run

struct FtpFiles {
    std::string home;
    std::vector<std::string> files;
    std::int64_t bytes = 0;
    FtpFiles() {
        home = StartBenchProgram();
        // The data folder first: a new program folder has none.
        MakeFiles(home + "data/sites", 19, 200u << 10);
        MakeDatabase(home + "data/S2026.MDB", 50u << 20);
        files.push_back(home + "data/S2026.MDB");
        for (int f = 0; f < 19; ++f) files.push_back(home + "data/sites/file" + std::to_string(f) + ".csv");
        for (const auto& f : files) bytes += static_cast<std::int64_t>(fs::file_size(f));
        terva::EndProgram();
    }
};

FtpFiles& TheFtpFiles() {
    static FtpFiles files;
    return files;
}

void WriteFtpService() {
    terva::bench::PeerServers& peers = terva::bench::ThePeerServers();
    terva::FTPService s;
    s.Name = "Bench";
    s.ServerName = "127.0.0.1";
    s.UserName = peers.File("ftp", "user");
    s.Password = peers.File("ftp", "password");
    s.Protocol = terva::ProtocolFtp;
    s.Port = peers.File("ftp", "port");
    std::ofstream(terva::SharedFullPath(terva::kServicesFileName)) << terva::ServiceLine(s) << "\r\n";
}

// One run of the transfer window's logic sending every file; false unless
// all 20 went.
bool SendByTransferRun(const FtpFiles& f) {
    terva::TransferLogic t;
    t.Cmb_FTPService = "Bench";
    for (const auto& file : f.files) {
        t.AddNew(file);
        t.list.Record(t.list.FileCount()).SendFlag = 1;
    }
    t.FixAllFiles();
    t.Direction = 0;
    return t.DoTransfer() && t.TransferredCount == 20;
}

void StartTransferProgram(const FtpFiles& f) {
    terva::StartProgram(f.home).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    WriteFtpService();
    terva::Ftp().Unattended = true;
}

void BM_TransferRun20Files(benchmark::State& state) {
    FtpFiles& f = TheFtpFiles();
    StartTransferProgram(f);
    for (auto _ : state) {
        if (!SendByTransferRun(f)) state.SkipWithError("the run did not send every file");
    }
    state.counters["bytes_per_second"] = benchmark::Counter(
        static_cast<double>(f.bytes) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    terva::EndProgram();
}

std::size_t ReadFileChunk(char* buffer, std::size_t size, std::size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<FILE*>(file));
}

// The floor: one libcurl handle, each file sent under its path in the
// program's folder, one change of folder a file, made if missing. An
// error's text, or null when every file went.
const char* SendByOneHandle(const FtpFiles& f) {
    terva::bench::PeerServers& peers = terva::bench::ThePeerServers();
    const std::string base = "ftp://127.0.0.1:" + peers.File("ftp", "port") + "/";
    const std::string user = peers.File("ftp", "user"), password = peers.File("ftp", "password");
    const char* error = nullptr;
    CURL* h = curl_easy_init();
    for (const auto& name : f.files) {
        FILE* file = std::fopen(name.c_str(), "rb");
        const std::string url = base + fs::relative(name, f.home).generic_string();
        curl_easy_reset(h);
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
        curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
        curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadFileChunk);
        curl_easy_setopt(h, CURLOPT_READDATA, file);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(fs::file_size(name)));
        const CURLcode rc = file ? curl_easy_perform(h) : CURLE_READ_ERROR;
        if (file) std::fclose(file);
        if (rc != CURLE_OK) error = curl_easy_strerror(rc);
    }
    curl_easy_cleanup(h);
    return error;
}

void BM_TransferRun20FilesFloor(benchmark::State& state) {
    FtpFiles& f = TheFtpFiles();
    for (auto _ : state) {
        if (const char* error = SendByOneHandle(f)) state.SkipWithError(error);
    }
    state.counters["bytes_per_second"] = benchmark::Counter(
        static_cast<double>(f.bytes) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The run and its floor taking turns, four rounds a repetition: one run
// alone a repetition reads its host's moment more than its own work.
void BM_TransferRun20FilesBesideFloor(benchmark::State& state) {
    FtpFiles& f = TheFtpFiles();
    StartTransferProgram(f);
    terva::bench::Turns turns;
    for (auto _ : state) {
        turns.TimedRound(
            [&] {
                if (!SendByTransferRun(f)) state.SkipWithError("the run did not send every file");
            },
            [&] {
                if (const char* error = SendByOneHandle(f)) state.SkipWithError(error);
            });
    }
    state.counters["times_floor"] = turns.Ratio();
    terva::EndProgram();
}

// ------------------------------------------------------------ lists

constexpr int kRecords = 2000;

std::string ListText() {
    std::mt19937 random(11);
    std::string text = "FTPSERVICE~svc\r\n";
    for (int i = 0; i < kRecords; ++i) {
        text += "/srv/terva/data/site" + std::to_string(random() % 100000) + ".csv~note~ 1 ~ 0 ~ " +
                std::to_string(i % 2) + " \r\n";
    }
    return text;
}

void BM_ListLoadSortSave2000(benchmark::State& state) {
    const std::string home = StartBenchProgram();
    std::ofstream(terva::SharedFullPath("bench.tfr"), std::ios::binary) << ListText();
    for (auto _ : state) {
        terva::TransferLogic t;
        if (!t.LoadTFRfile("bench")) state.SkipWithError("load failed");
        t.Sort();
        if (!t.SaveTFRfile()) state.SkipWithError("save failed");
    }
    terva::EndProgram();
    fs::remove_all(home);
}

void BM_ListLoadSortSave2000Floor(benchmark::State& state) {
    const std::string home = StartBenchProgram();
    const std::string path = terva::SharedFullPath("bench.tfr");
    std::ofstream(path, std::ios::binary) << ListText();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::sort(lines.begin() + 1, lines.end());
        std::ofstream out(path + ".floor", std::ios::binary | std::ios::trunc);
        for (const auto& l : lines) out << l << '\n';
    }
    terva::EndProgram();
    fs::remove_all(home);
}

BENCHMARK(BM_BackupZip200MB)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_BackupZip200MBFloor)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_TransferRun20Files)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_TransferRun20FilesFloor)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_TransferRun20FilesBesideFloor)->Unit(benchmark::kSecond)->Iterations(4);
BENCHMARK(BM_ListLoadSortSave2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListLoadSortSave2000Floor)->Unit(benchmark::kMillisecond);

}  // namespace
