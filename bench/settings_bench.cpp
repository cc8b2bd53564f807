// Reading settings as windows do: 10,000 reads of random keys per iteration
// from a file of 2,000 keys in 20 sections, last written an hour before, as
// the program finds its settings. Each read makes sure the file is unchanged
// and answers from the parsed file; the floor beside it parses the file once
// before its timing and answers from an unordered_map, in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/program_objects.h"
#include "bench_support.h"
#include "runtime/settings/settings.h"

namespace {

constexpr int kSections = 20;
constexpr int kKeysPerSection = 100;
constexpr int kReads = 10000;

struct Fixture {
    std::string folder;
    std::string file;
    std::vector<std::pair<std::string, std::string>> keys;

    Fixture() {
        const std::string name = terva::bench::FreshFolder();
        folder = name;
        file = folder + "/TERVA2.INI";
        std::ofstream out(file, std::ios::binary);
        for (int s = 0; s < kSections; ++s) {
            out << "[Section" << s << "]\r\n";
            for (int k = 0; k < kKeysPerSection; ++k) {
                out << "WindowLeft_" << k << "=" << (s * 1000 + k) << " some text of a setting\r\n";
            }
        }
        out.close();
        const std::time_t hourAgo = std::time(nullptr) - 3600;
        const timespec times[2] = {{hourAgo, 0}, {hourAgo, 0}};
        if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0) std::abort();
        unsigned seed = 12345;
        for (int i = 0; i < kReads; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned r = seed >> 8;
            keys.emplace_back("SECTION" + std::to_string(r % kSections),
                              "windowleft_" + std::to_string((r / 7) % kKeysPerSection));
        }
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void BM_ReadRandomSettings(benchmark::State& state) {
    Fixture& data = Data();
    terva::StartProgram(data.folder);
    for (auto _ : state) {
        for (const auto& [section, key] : data.keys) {
            benchmark::DoNotOptimize(terva::ReadINI(section, key, "", data.file));
        }
    }
    state.SetItemsProcessed(state.iterations() * kReads);
    terva::EndProgram();
}
BENCHMARK(BM_ReadRandomSettings)->Unit(benchmark::kMillisecond);

// What the one stat per read costs by itself on this machine.
void BM_StatPerRead(benchmark::State& state) {
    Fixture& data = Data();
    for (auto _ : state) {
        for (int i = 0; i < kReads; ++i) {
            struct stat st {};
            benchmark::DoNotOptimize(::stat(data.file.c_str(), &st));
        }
    }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_StatPerRead)->Unit(benchmark::kMillisecond);

void Fold(std::string& out, std::string_view s) {
    for (char c : s) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The plainest code doing the same: one parse, as the program parses the
// file once, then hash look-ups.
void BM_ReadRandomSettingsFloor(benchmark::State& state) {
    Fixture& data = Data();
    std::unordered_map<std::string, std::string> values;
    std::string key;
    {
        std::ifstream in(data.file, std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        const std::string text = whole.str();
        std::string section;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t nl = text.find('\n', pos);
            if (nl == std::string::npos) nl = text.size();
            const std::string_view line = Trim(std::string_view(text).substr(pos, nl - pos));
            pos = nl + 1;
            if (line.empty()) continue;
            if (line.front() == '[') {
                section.clear();
                Fold(section, Trim(line.substr(1, line.find(']') - 1)));
                continue;
            }
            const auto eq = line.find('=');
            if (eq == std::string_view::npos) continue;
            key = section;
            key += ']';
            Fold(key, Trim(line.substr(0, eq)));
            values.try_emplace(key, Trim(line.substr(eq + 1)));
        }
    }
    for (auto _ : state) {
        for (const auto& [s, k] : data.keys) {
            key.clear();
            Fold(key, s);
            key += ']';
            Fold(key, k);
            const auto found = values.find(key);
            benchmark::DoNotOptimize(found == values.end() ? std::string() : found->second);
        }
    }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_ReadRandomSettingsFloor)->Unit(benchmark::kMillisecond);

}  // namespace
