// Reads arbitrary bytes as a formula file and as a global formulas file, and
// expands them as a text: nothing may crash or hang, and a global formulas
// file that loads must come back field for field after a save and a load.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "formulas/evaluate.h"
#include "formulas/global_formulas.h"
#include "fuzz_support.h"

namespace {

std::filesystem::path Home() {
    static const std::filesystem::path home = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("terva-fuzz-files-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        terva::ProgramContext& p = terva::StartProgram(dir.string());
        terva::fuzz::EndProgramAtExit(dir);
        p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
        p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(false));
        p.SetClock([] { return 45000.5; });
        return dir;
    }();
    return home;
}

std::vector<terva::GlobalFormula> Snapshot(const terva::CGlobalFormulas& g) {
    std::vector<terva::GlobalFormula> list;
    for (int i = 1; i <= g.Count(); ++i) {
        list.push_back(
            {g.Selected(i), g.Number(i), g.Name(i), g.Formula(i), g.VOMAFormat(i), g.StyleNumber(i), g.Spare(i)});
    }
    return list;
}

bool Same(const terva::GlobalFormula& a, const terva::GlobalFormula& b) {
    return a.selected == b.selected && a.number == b.number && a.name == b.name && a.formula == b.formula &&
           a.format == b.format && a.styleNumber == b.styleNumber && a.spare == b.spare;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path home = Home();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path file = home / "input.txt";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << input;
    }

    // A fresh parser each time: a parser reads a file once per run.
    terva::CEvaluate parser;
    parser.SetScope(terva::scope::Dictionary);
    parser.AssignValue("X", 1);
    parser.EvaluateFile(file.string());
    parser.SetAllowTextAssign(size > 0 && (data[0] & 1) != 0);
    (void)parser.Expand(input);

    terva::CGlobalFormulas& g = terva::GlobalFormulas();
    if (g.LoadFormulasFile(file.string())) {
        const std::vector<terva::GlobalFormula> loaded = Snapshot(g);
        g.SetFilename((home / "saved.txt").string());
        g.Add();  // marks the list changed
        g.Delete(g.Count());
        if (!g.SaveFormulas()) std::abort();
        if (!g.LoadFormulasFile((home / "saved.txt").string())) std::abort();
        const std::vector<terva::GlobalFormula> again = Snapshot(g);
        if (again.size() != loaded.size()) std::abort();
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            if (!Same(loaded[i], again[i])) std::abort();
        }
    }
    return 0;
}
