// Reads arbitrary bytes as what the schedule's web pages take from outside:
// line 1 the farm IDs the output dialog hands on, line 2 a farm's folder,
// line 3 a farm's name. The IDs must reach the query as whole numbers only,
// an accepted folder must stay one folder below the web root, and a name
// must not open or close any element of the page head.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "schedule/schedule_web_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = terva::fuzz::FileText(data, size);
    std::size_t at = 0;
    const std::string ids = terva::fuzz::NextLine(text, at);
    const std::string folder = terva::fuzz::NextLine(text, at);
    const std::string name = terva::fuzz::NextLine(text, at);

    for (const std::int32_t id : terva::ParseFarmIDs(ids)) {
        const std::string digits = std::to_string(id);
        if (ids.find(digits.substr(digits[0] == '-' ? 1 : 0)) == std::string::npos) std::abort();
    }

    if (terva::IsPlainFolderName(folder) && !folder.empty()) {
        const std::filesystem::path root("/web");
        if (!terva::fuzz::StaysInWebFolder(root / folder / "sch.htm", root, folder)) std::abort();
    }

    const std::string title = terva::WebHeadLines(name).at(4);
    const std::string inner = title.substr(7, title.size() - 7 - 8);
    if (title.rfind("<title>", 0) != 0 || title.substr(title.size() - 8) != "</title>") std::abort();
    if (inner.find_first_of("<>\"") != std::string::npos) std::abort();
    return 0;
}
