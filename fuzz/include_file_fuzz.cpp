// Reads arbitrary bytes as an include file of a web page (decoded, split
// into lines, each line's placeholders expanded) and as the names a web
// build takes from outside: a picture in a grower's folder, a grower's
// folder and an include file's name. Nothing may crash, hang or read out of
// bounds, and what the checks let through must keep their promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "formulas/evaluate.h"
#include "fuzz_support.h"
#include "reports/web/web_build.h"

namespace {

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    const auto home = terva::fuzz::FuzzHome("include");
    std::filesystem::create_directories(home);
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
    p.SetClock([] { return 45000.5; });
}

void Check(bool promise) {
    if (!promise) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    using namespace terva;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string text = whole_file::DecodeFileText(bytes);
    for (const std::string_view line : whole_file::SplitLines(text)) {
        Check(line.find_first_of("\r\n") == std::string::npos);
        try {
            VQ().Expand(line);
        } catch (...) {
            // A bad placeholder is the caller's error to report.
        }
        const std::string comment = web_text::CommentText(line);
        Check(comment.find("--") == std::string::npos && (comment.empty() || comment.back() != '-'));
        Check(web_text::LineBreaksToBR(line) == line);
    }

    // The first line names a picture, the rest its base name.
    const std::size_t cut = bytes.find('\n');
    const std::string_view file = bytes.substr(0, cut);
    const std::string_view base = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
    if (web_text::IsPictureOf(file, base)) {
        Check(file.size() >= base.size() + 4);
    }
    if (web_text::IsSingleFolderName(file)) {
        Check(file.find_first_of("/\\:") == std::string_view::npos && file != "." && file != "..");
    }
    if (web_text::IsRelativeBelowRoot(file)) {
        Check(!file.empty() && file.front() != '/' && file.front() != '\\');
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = file.find_first_of("/\\", start);
            Check(file.substr(start, end == std::string_view::npos ? end : end - start) != "..");
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }
    return 0;
}
