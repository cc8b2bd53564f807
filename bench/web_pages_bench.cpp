// Writing a report run's web pages: 500 pages of a 200-row table through
// CHTML, beside the same text written synced with plain calls; and the
// selectors of a 50 KB style sheet, beside a bare scan that splits the same
// text at its braces.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/program_objects.h"
#include "bench_support.h"
#include "comms/outbox/chtml.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 500;
constexpr int kRows = 200;

struct Folder {
    std::string path;
    Folder() {
        const std::string name = terva::bench::FreshFolder();
        path = std::string(name) + "/";
        terva::StartProgram(path).SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    }
    ~Folder() {
        terva::EndProgram();
        fs::remove_all(path);
    }
};

void BM_WritePages(benchmark::State& state) {
    Folder folder;
    for (auto _ : state) {
        terva::CHTML html;
        html.CanDoTables(true);
        html.CSSFile("terva.css");
        html.LocalWebDataRoot(folder.path + "web");
        html.HTMLFileMode(1);
        for (int p = 0; p < kPages; ++p) {
            html.Folder("grower" + std::to_string(p % 50));
            html.BaseName("site" + std::to_string(p));
            html.HTMLReportTitle("Site " + std::to_string(p));
            if (!html.OpenHTMLFile()) std::abort();
            html.StartTable();
            for (int r = 0; r < kRows; ++r) {
                html.StartTableRecord(r == 0 ? 1 : 0);
                html.OutputItem(std::to_string(r), "td", ".num");
                html.OutputItem("12 Mar 2026", "td", "");
                html.EndTableRecord();
            }
            html.EndTable();
            html.CloseHTMLFile();
        }
    }
}

// The same text a page, written as the program writes every file (a fresh
// temporary synced, renamed over the name, the folder synced): the sync is
// the disk's cost, not the page's, and beside a floor without it the program
// read anywhere from 3.6 to 8.8 times it as the disk's load went.
void BM_WritePagesFloor(benchmark::State& state) {
    Folder folder;
    std::string out;
    for (auto _ : state) {
        for (int p = 0; p < kPages; ++p) {
            const std::string dir = folder.path + "web/grower" + std::to_string(p % 50) + "/";
            fs::create_directories(dir);
            out.clear();
            out += "<!DOCTYPE html>\r\n\r\n<html>\r\n\r\n <head>\r\n\r\n  <title>Site " + std::to_string(p) +
                   "</title>\r\n\r\n";
            out += "<table class=\"report\"  > \r\n\r\n";
            for (int r = 0; r < kRows; ++r) {
                out += r % 2 ? "<tr class=\"evenrow\"  > " : "<tr class=\"oddrow\"  > ";
                out += "\r\n\r\n<td class=\"num\">" + std::to_string(r) +
                       "</td>\r\n\r\n<td>12 Mar 2026</td>\r\n\r\n</tr>\r\n\r\n";
            }
            out += "</table> <!-- report -->\r\n\r\n </body>\r\n\r\n</html>\r\n\r\n";
            terva::bench::WriteSynced(dir, "site" + std::to_string(p) + ".htm", out);
        }
    }
}

std::string Sheet() {
    std::string sheet = "/* the site's sheet */\r\n";
    for (int i = 0; sheet.size() < 50 * 1024; ++i) {
        sheet +=
            ".class" + std::to_string(i % 400) + ", div.c" + std::to_string(i) + " p {color:#123456; margin:0}\r\n";
    }
    return sheet;
}

void BM_SheetClasses(benchmark::State& state) {
    Folder folder;
    std::ofstream(folder.path + "site.css", std::ios::binary) << Sheet();
    terva::CHTML html;
    for (auto _ : state) {
        if (!html.GetAllClasses(folder.path + "site.css")) std::abort();
        benchmark::DoNotOptimize(html.ClassNames().size());
    }
}

void BM_SheetClassesFloor(benchmark::State& state) {
    Folder folder;
    std::ofstream(folder.path + "site.css", std::ios::binary) << Sheet();
    for (auto _ : state) {
        std::ifstream in(folder.path + "site.css", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t selectors = 0;
        bool inRule = false;
        for (const char c : text) {
            if (c == '{') inRule = true;
            if (c == '}') inRule = false;
            if (!inRule && c == ',') ++selectors;
        }
        benchmark::DoNotOptimize(selectors);
    }
}

BENCHMARK(BM_WritePages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WritePagesFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SheetClasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetClassesFloor)->Unit(benchmark::kMillisecond);

}  // namespace
