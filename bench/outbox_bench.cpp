// The outbox's file queue: 2,000 files queued one by one (each name checked
// against the rows already there), and the sizes and dates of 2,000 queued
// files read; each beside its floor, a plain vector of names with the same
// check and a plain loop of file status calls.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "comms/outbox/internet_outbox.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;

// Number 1234 gives grower123\page4.htm, so the 2,000 names are all different and fall into 200
// folders of ten pages. The backslash has to become a slash before a name is used on disk.
std::string Name(int i) { return "grower" + std::to_string(i / 10) + "\\page" + std::to_string(i % 10) + ".htm"; }

struct Folder {
    std::string home;
    std::string web;
    Folder() {
        const std::string folder = terva::bench::FreshFolder();
        home = std::string(folder) + "/";
        web = home + "web/";
        for (int i = 0; i < kFiles; ++i) {
            std::string name = Name(i);
            std::replace(name.begin(), name.end(), '\\', '/');
            fs::create_directories(fs::path(web + name).parent_path());
            // File i holds 100 + i bytes, from 100 to 2,099, which makes 2,199,000 bytes in all.
            std::ofstream(web + name) << std::string(static_cast<std::size_t>(100 + i), 'x');
        }
        terva::StartProgram(home).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    }
    // The program is ended before its home folder is removed from under it.
    ~Folder() {
        terva::EndProgram();
        fs::remove_all(home);
    }
};

// Created by the first benchmark that needs it and removed at normal exit.
Folder& TheFolder() {
    static Folder folder;
    return folder;
}

void BM_AddFile2000(benchmark::State& state) {
    Folder& folder = TheFolder();
    for (auto _ : state) {
        // A new outbox in each iteration: in a reused one each name would already be queued from
        // the second pass on.
        terva::InternetOutbox outbox;
        // As a producer queues them: files it has just written.
        outbox.localDataRoot = folder.web;
        for (int i = 0; i < kFiles; ++i) outbox.AddFile(Name(i));
        benchmark::DoNotOptimize(outbox.FileCount());
        benchmark::DoNotOptimize(outbox.TotalLine());
    }
}

void BM_AddFile2000Floor(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> names;
        for (int i = 0; i < kFiles; ++i) {
            std::string name = Name(i);
            std::replace(name.begin(), name.end(), '\\', '/');
            // No name repeats, so each search runs to the end: 0 + 1 + ... + 1,999, or 1,999,000
            // comparisons per pass.
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
        }
        benchmark::DoNotOptimize(names.size());
    }
}

void BM_FixFilesSizes2000(benchmark::State& state) {
    Folder& folder = TheFolder();
    terva::InternetOutbox outbox;
    outbox.localDataRoot = folder.web;
    // Queued once, outside the loop, so that only reading the sizes and dates is timed.
    for (int i = 0; i < kFiles; ++i) outbox.AddFile(Name(i));
    for (auto _ : state) {
        outbox.FixFilesSizes();
        benchmark::DoNotOptimize(outbox.Files().back().size);
    }
}

void BM_FixFilesSizes2000Floor(benchmark::State& state) {
    Folder& folder = TheFolder();
    // The paths are prepared beforehand, which leaves just the two status calls per file in the
    // loop.
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i) {
        std::string name = Name(i);
        std::replace(name.begin(), name.end(), '\\', '/');
        paths.push_back(folder.web + name);
    }
    for (auto _ : state) {
        std::uintmax_t total = 0;
        for (const std::string& p : paths) {
            std::error_code ec;
            // With an error_code a missing file doesn't throw and end the run.
            total += fs::file_size(p, ec);
            benchmark::DoNotOptimize(fs::last_write_time(p, ec));
        }
        benchmark::DoNotOptimize(total);
    }
}

// Each benchmark is registered next to its floor, so the two times appear one after the other.
BENCHMARK(BM_AddFile2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFile2000Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixFilesSizes2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixFilesSizes2000Floor)->Unit(benchmark::kMillisecond);

}  // namespace
