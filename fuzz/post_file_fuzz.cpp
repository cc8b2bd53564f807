// Reads arbitrary bytes as a post file: the counted lines, the header, the
// calibration lines and every data line (ID 0 lines through their date
// rules), marks them as posted, then rewrites the same bytes by site-number
// change, sort and the IBIS layout. A bad file must give nothing or a message, never crash, hang
// or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "fuzz_support.h"
#include "intake/posting/post_file.h"
#include "intake/posting/post_rewrites.h"
#include "lookups/lookup_text.h"

namespace {

struct Paths {
    std::string input;
    std::string output;
    std::string lookup;
};

Paths& FilePaths() {
    static Paths paths;
    return paths;
}

void StartOnce() {
    if (!FilePaths().input.empty()) return;
    const auto home = std::filesystem::temp_directory_path() / ("terva-post-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "Shared");
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
    p.SetClock([] { return 46084.5; });
    FilePaths() = {(home / "fuzz.pst").string(), (home / "fuzz.psa").string(), (home / "ids.lkp").string()};
    std::ofstream(FilePaths().lookup, std::ios::binary) << "Theirs,Ours\r\n8,31\r\n8,32\r\n5,7\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    if (size < 1) return 0;
    const std::uint8_t flags = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    terva::PostFileLines file;
    file.SetText(bytes);
    const bool strip = flags & 1;
    const bool reformat = flags & 2;
    try {
        if (file.GetNextLine(strip, false)) {
            const terva::PostHeader header = terva::ReadPostHeader(file);
            const bool isPostFile = terva::PostHeaderProblem(file).empty();
            for (int i = 0; i < ((flags & 4) ? 8 : 16) && file.GetNextLine(strip, false); ++i) {
            }
            if (isPostFile) terva::PostDataProblem(file, header, strip, reformat);
            // Counts the lines cannot carry end the reading, as the run ends.
            const bool countsFit = terva::PostHeaderCountProblem(header, file.MostFieldsAfter(strip, reformat)).empty();
            const terva::ProbeLineRules rules{header.numKeys, header.numDepths, (flags & 8) != 0, (flags & 16) != 0,
                                              (flags & 32) != 0};
            terva::ProbeLineReader reader;
            terva::PostDataLine line;
            double date = 0;
            double postDate = 46080.25;
            std::int16_t type = header.readingType;
            std::int32_t standard = header.standardCount;
            while (countsFit && file.GetNextLine(strip, reformat)) {
                reader.Read(file, rules, line, date, type);
                if (!terva::PostSiteFieldProblem(file).empty()) continue;
                if (line.site == 0) {
                    postDate =
                        terva::Id0PostDate(file.Line(), header.numKeys, rules.ibis, postDate, 0.25, 46084.5, standard)
                            .postDate;
                    reader.ResetTubes();
                }
            }
        }
    } catch (...) {
        // A line of more fields than a line holds is refused by an overflow.
        if (terva::CurrentError().number != terva::vberr::Overflow) std::abort();
    }

    // The mark is placed by reading the bytes again for each place tried.
    static_cast<void>(terva::PostFileMarked(bytes));

    std::ofstream(FilePaths().input, std::ios::binary | std::ios::trunc) << bytes;
    const terva::RewriteFiles files{FilePaths().input, FilePaths().output, (flags & 4) ? 8 : 16};
    // The sorted copy's lines are named by the lines of the file sorted.
    std::vector<std::size_t> origins;
    if (terva::SortPostFile(files, flags & 64, &origins)) {
        terva::PostFileLines sorted;
        sorted.ShowAs(FilePaths().input, origins);
        if (sorted.Load(FilePaths().output) == terva::PostFileLines::LoadResult::Ok) {
            while (sorted.GetNextLine(false, false)) static_cast<void>(sorted.Where());
        }
    }
    terva::IbisPostFile(files, flags & 128, 46084.5);
    terva::CLookupText lookup;
    if (lookup.Create(FilePaths().lookup, 1, 2, 1, 1)) terva::AlterPostFile(files, lookup, flags & 8, {});
    return 0;
}
