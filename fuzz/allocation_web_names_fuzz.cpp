// Reads arbitrary bytes as what the allocation report's web pages take from
// the season and its farms: line 1 the season's number, line 2 a farm's web
// folder, line 3 a margin box's text. The page's base name must hold no
// separator, a usable folder must keep every picture one folder below the
// web root, and a margin must read as a finite length.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "reports/allocation/allocation_report.h"
#include "reports/allocation/allocation_state.h"
#include "runtime/units/units.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string& home = terva::fuzz::StartQuietProgram("allocation_web_names");
    (void)home;
    const std::string text = terva::fuzz::FileText(data, size);
    std::size_t at = 0;
    const std::string season = terva::fuzz::NextLine(text, at);
    const std::string folder = terva::fuzz::NextLine(text, at);
    const std::string margin = terva::fuzz::NextLine(text, at);
    using namespace terva::allocation;

    const std::string base = AllocationPageBase(Historical, season);
    if (base.find_first_of("/\\%") != std::string::npos || base.rfind("AH", 0) != 0) std::abort();

    if (AllocationFolderUsable(folder)) {
        const std::filesystem::path root("/web");
        const std::filesystem::path file = root / AllocationPictureName(Historical, 1, 0, folder, "");
        if (!terva::fuzz::StaysInWebFolder(file, root, folder) || file.lexically_normal().filename() != "AH.PNG")
            std::abort();
        const std::string link = AllocationPictureName(Historical, 0, 1, folder, "");
        if (link != "AH.PNG") std::abort();
    }

    if (!std::isfinite(MarginCm(margin))) std::abort();
    return 0;
}
