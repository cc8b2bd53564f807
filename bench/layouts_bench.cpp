// The screen layouts: the cell texts of a sites grid of 500 sites by 40
// layout columns (20,000 OutputText calls: numbers of variables formatted by
// unit, places and patterns, text variables, expanded texts and formulas),
// beside the same values formatted plainly by their places, dates and unit
// factors; and reading 20 layout files of 60 layouts by 50 columns, beside
// getline and a split at commas.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/vb/variant.h"
#include "bench_support.h"
#include "formulas/evaluate.h"
#include "layouts/op_codes.h"
#include "layouts/screens.h"
#include "options/system_options.h"
#include "plain_text.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace {

// Two pairs of timings, each setting the program's layout code beside a plain floor. All four
// benchmarks start the program in a fresh folder, do their setup before the timed loop and delete
// the folder at the end. The grid pair rests on a shared numbering: ColumnLine picks a column's
// kind by column % 6 and its variable by column % 20, AssignVariables gives those variables their
// values, and the floor derives its cells from the same two remainders. The loading pair reads
// identical generated files, so a change to WriteLayoutFiles moves both sides together.
constexpr int kSites = 500;
constexpr int kColumns = 40;
constexpr int kFiles = 20;
constexpr int kLayoutsPerFile = 3;
constexpr int kLayoutColumns = 50;

// Returns the home folder with its trailing slash, since callers append file names to it directly.
// The order matters: the op code table has to be on disk before LoadConfigureFiles runs, and
// Reports has to exist before WriteLayoutFiles opens files in it, because an ofstream does not
// create folders.
std::string StartFolder() {
    const std::string folder = terva::bench::FreshFolder();
    const std::string home = std::string(folder) + "/";
    terva::ProgramContext& program = terva::StartProgram(home);
    program.SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
    std::filesystem::create_directories(home + "Reports");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the configuration is loaded. The names in it are the kinds that ColumnLine writes.
    std::ofstream(home + "OPCODES2.TXT") << "Code,Name,GraphReports,Reports,Layouts\r\n20,VariableText,1,1,1\r\n"
                                            "21,Text,1,1,1\r\n22,Value,1,1,1\r\n25,VariableFormula,1,1,1\r\n";
    terva::LoadConfigureFiles();
    terva::InitialiseUnits();
    return home;
}

// One column of the grid: its line in a layout file.
std::string ColumnLine(int layout, int column) {
    // Each pattern takes exactly two integers in this order: the variable's index, then the
    // column. A doubled percent sign prints one, so column 4 gives "Text,%T4% site". Adding a kind
    // means changing the % 6 below and the switch in the grid's floor.
    static const char* const kKinds[] = {
        "Value,V%d, 1.5 ,AMT,Right,HGGGGGGGGGGGGGGGGGGG,Amount %d",  // a unit with its label
        "Value,V%d, 1.5 ,2,Right,GHGGGGGGGGGGGGGGGGGG,Places %d",    // two places, red when negative
        "Value,V%d, 2 ,d mmm yyyy,Right,GGGGGGGGGGGGGGGGGGGG,Date %d",
        "VariableText,T%d, 3 ,,Left,GGGGGGGGGGGGGGGGGGGG,Name %d",
        "Text,%%T%d%% site, 3 ,,Left,GGGGGGGGGGGGGGGGGGGG,Label %d",
        "VariableFormula,%%V%d%%*2, 1.5 ,DWU,Right,GGGGGGGGGGGGGGGGGGGG,Twice %d",
    };
    char buffer[160];
    // Column 24, for example, has 24 % 6 = 0 and 24 % 20 = 4, so it is an AMT value of V4 labelled
    // "Amount 24". The longest pattern stays far below the 160 characters of the buffer.
    std::snprintf(buffer, sizeof buffer, kKinds[column % 6], column % 20, column);
    return " " + std::to_string(layout) + " ," + std::to_string(column) + "," + buffer + " 'Help of column " +
           std::to_string(column) + "\r\n";
}

void WriteLayoutFiles(const std::string& home, int files, int layoutsPerFile, int columns) {
    for (int f = 0; f < files; ++f) {
        // Binary mode keeps the written \r\n as it is on every platform.
        std::ofstream out(home + "Reports/L" + std::to_string(f) + ".SPT", std::ios::binary);
        for (int l = 1; l <= layoutsPerFile; ++l) {
            // Lines with column 0 carry the settings of the whole layout; the cells' columns count
            // from 1. The title joins file and layout number, so the first layout of the first
            // file is Layout0_1, the name the grid benchmark asks for.
            out << " " << l << " ,0,REPORTTITLE,Layout" << f << "_" << l << ", 0 \r\n";
            out << " " << l << " ,0,FIXEDCOLUMN, 1 \r\n " << l << " ,0,ROWHEIGHT, 2 \r\n";
            out << " " << l << " ,0,OPTIONS,1,1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
            for (int c = 1; c <= columns; ++c) out << ColumnLine(l, c);
        }
    }
}

// Twenty of each, matching the column % 20 in ColumnLine. The values run from 45000 to 45137.75,
// which also read as day numbers: V2 is 45014.5, noon on 29 March 2023, so the same variables
// serve the date columns.
void AssignVariables() {
    terva::VQ().SetScope(terva::scope::Dictionary);
    for (int i = 0; i < 20; ++i) {
        terva::VQ().AssignValue("V" + std::to_string(i), 45000.0 + i * 7.25);
        terva::VQ().AssignText("T" + std::to_string(i), "Grower " + std::to_string(i));
    }
}

void BM_OutputTextOfASitesGrid(benchmark::State& state) {
    const std::string home = StartFolder();
    WriteLayoutFiles(home, 1, 1, kColumns);
    AssignVariables();
    terva::CScreens& screens = terva::Screens();
    // Stops the whole run when the layout is not found, so that no time is reported for empty
    // cells.
    if (!screens.Initialise("Layout0_1")) std::abort();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The site only repeats the row: all 500 rows show the same 40 values, and nothing is
        // assigned between them.
        for (int site = 0; site < kSites; ++site) {
            for (int column = 1; column <= kColumns; ++column) {
                // OutputText takes no column, so the current item has to be set before each call.
                screens.SetCurrentItem(static_cast<std::int16_t>(column));
                double value = 0;
                const std::string text = screens.OutputText(value);
                bytes += text.size();
            }
        }
    }
    // The summed lengths are handed over here so that the compiler cannot drop the work on the
    // texts.
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * kSites * kColumns);
    terva::EndProgram();
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_OutputTextOfASitesGrid)->Unit(benchmark::kMillisecond);

// The same number of cells through MyFormatN alone, with the columns'
// formats and the variables' values already at hand.
void BM_OutputTextOfASitesGridFloor(benchmark::State& state) {
    // The program is started here too because the setup below asks it for unit factors, patterns
    // and labels; the timed loop no longer calls it.
    const std::string home = StartFolder();
    // Each column's value with what its format comes to, found before the
    // loop: a number's places and grouping, a date, or a unit's factor,
    // places and label.
    struct Cell {
        double value;
        int places;
        bool date;
        double factor;
        std::string label;
    };
    // A unit without a pattern shows the shortest text of its number (places -1).
    auto unit = [](double value, std::int16_t code) {
        std::int16_t units = 9;
        const double factor = terva::StandardToUser(code, 1.0, units);
        const std::string pattern = terva::UnitNumberFormat(code);
        const std::size_t point = pattern.find('.');
        // Places are the characters after the point: a pattern of "0.00" has size 4 and its point
        // at 1, giving 4 - 1 - 1 = 2. A pattern without a point gives 0.
        const int places = pattern.empty()              ? -1
                           : point == std::string::npos ? 0
                                                        : static_cast<int>(pattern.size() - point - 1);
        return Cell{value, places, false, factor, " " + terva::UnitLabelCompound(code)};
    };
    std::vector<Cell> cells;
    for (int column = 1; column <= kColumns; ++column) {
        const double value = 45000.0 + (column % 20) * 7.25;
        // The cases follow the order of kKinds in ColumnLine. Case 5 doubles the value as that
        // column's formula does: column 5 holds 45036.25 and shows 90072.5. The default takes
        // kinds 1, 3 and 4 as numbers with two places.
        switch (column % 6) {
            case 0: cells.push_back(unit(value, 11)); break;
            case 2: cells.push_back({value, 0, true, 1, ""}); break;
            case 5: cells.push_back(unit(value * 2, 10)); break;
            default: cells.push_back({value, 2, false, 1, ""}); break;
        }
    }
    std::size_t bytes = 0;
    std::string text;
    for (auto _ : state) {
        for (int site = 0; site < kSites; ++site) {
            for (const Cell& cell : cells) {
                // One string serves all cells, so its storage can be reused instead of allocated
                // for each text.
                text.clear();
                if (cell.date) {
                    bench_plain::AppendDate(text, cell.value);
                } else if (cell.places < 0) {
                    char digits[64];
                    // The shortest form of a double fits easily in 64 characters. to_chars writes
                    // no terminating zero, so the text is appended up to the returned pointer.
                    text.append(digits, std::to_chars(digits, digits + sizeof digits, cell.value * cell.factor).ptr);
                    text += cell.label;
                } else {
                    bench_plain::AppendNumber(text, cell.value * cell.factor, cell.places);
                    text += cell.label;
                }
                bytes += text.size();
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * kSites * kColumns);
    terva::EndProgram();
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_OutputTextOfASitesGridFloor)->Unit(benchmark::kMillisecond);

void BM_LoadAllScreens(benchmark::State& state) {
    const std::string home = StartFolder();
    WriteLayoutFiles(home, kFiles, kLayoutsPerFile, kLayoutColumns);
    terva::CScreens& screens = terva::Screens();
    for (auto _ : state) {
        screens.ReLoadReports();
        // The count must be 20 * 3 = 60 after every pass, so layouts left over from the pass
        // before would stop the run instead of skewing it.
        if (!screens.LoadAllScreens() || screens.LayoutCount() != kFiles * kLayoutsPerFile) std::abort();
    }
    state.SetItemsProcessed(state.iterations() * kFiles * kLayoutsPerFile);
    terva::EndProgram();
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_LoadAllScreens)->Unit(benchmark::kMillisecond);

// Every line of the same files through getline and a split at commas.
void BM_LoadAllScreensFloor(benchmark::State& state) {
    const std::string home = StartFolder();
    WriteLayoutFiles(home, kFiles, kLayoutsPerFile, kLayoutColumns);
    std::vector<std::string> names;
    // The names are collected before the timed loop, so listing the folder is not part of the
    // floor's time.
    for (const auto& entry : std::filesystem::directory_iterator(home + "Reports")) names.push_back(entry.path());
    std::size_t fields = 0;
    for (auto _ : state) {
        std::vector<std::vector<std::string>> lines;
        for (const std::string& name : names) {
            std::ifstream in(name, std::ios::binary);
            std::string line;
            while (std::getline(in, line)) {
                // The reference stays valid because lines does not grow again until this line has
                // been split.
                std::vector<std::string>& split = lines.emplace_back();
                std::size_t start = 0;
                // Empty fields are kept: "a,,b" gives "a", "" and "b". A cell line with 8 commas
                // gives 9 fields, the last taken after the loop and still ending in the \r that
                // getline leaves.
                for (std::size_t at; (at = line.find(',', start)) != std::string::npos; start = at + 1) {
                    split.push_back(line.substr(start, at - start));
                }
                split.push_back(line.substr(start));
                fields += split.size();
            }
        }
        benchmark::DoNotOptimize(lines);
    }
    benchmark::DoNotOptimize(fields);
    state.SetItemsProcessed(state.iterations() * kFiles * kLayoutsPerFile);
    terva::EndProgram();
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_LoadAllScreensFloor)->Unit(benchmark::kMillisecond);

}  // namespace
