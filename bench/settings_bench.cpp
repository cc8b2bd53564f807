// Reading settings as windows do, each read opening and scanning the file:
// 10,000 reads of random keys per iteration from a file of 2,000 keys in 20
// sections.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "runtime/settings/settings.h"

namespace {

constexpr int kSections = 20;
constexpr int kKeysPerSection = 100;
constexpr int kReads = 10000;

void BM_ReadRandomSettings(benchmark::State& state) {
    char folder[] = "/tmp/terva-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    terva::StartProgram(folder);
    const std::string file = std::string(folder) + "/TERVA2.INI";
    {
        std::ofstream out(file, std::ios::binary);
        for (int s = 0; s < kSections; ++s) {
            out << "[Section" << s << "]\r\n";
            for (int k = 0; k < kKeysPerSection; ++k) {
                out << "WindowLeft_" << k << "=" << (s * 1000 + k) << " some text of a setting\r\n";
            }
        }
    }
    std::vector<std::pair<std::string, std::string>> keys;
    unsigned seed = 12345;
    for (int i = 0; i < kReads; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned r = seed >> 8;
        keys.emplace_back("SECTION" + std::to_string(r % kSections), "windowleft_" + std::to_string((r / 7) % kKeysPerSection));
    }
    for (auto _ : state) {
        for (const auto& [section, key] : keys) {
            benchmark::DoNotOptimize(terva::ReadINI(section, key, "", file));
        }
    }
    state.SetItemsProcessed(state.iterations() * kReads);
    terva::EndProgram();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadRandomSettings)->Unit(benchmark::kMillisecond);

}  // namespace
