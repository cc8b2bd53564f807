// Reads arbitrary bytes as a site's two scale texts (TGRAPH, a NUL, DGRAPH),
// as the graph window loads them into its boxes and stores them back. The
// texts come from the site record, which any copy of the season may hold:
// reading must never crash, and what is written must always hold six and
// five fields, so that no box's text can shift into another's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "windows/graphs/graphs_window.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string timeText = input.substr(0, cut);
    const std::string depthText = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    const terva::ScaleBoxes read = terva::ReadScaleTexts(timeText, depthText);
    const auto [t, d] = terva::WriteScaleTexts(read);
    if (std::count(t.begin(), t.end(), '~') != 5 || std::count(d.begin(), d.end(), '~') != 4) std::abort();
    // A box holding no quotes or edge blanks reads back as it was written.
    const terva::ScaleBoxes again = terva::ReadScaleTexts(t, d);
    for (std::size_t i = 0; i < read.box.size(); ++i) {
        const std::string& b = read.box[i];
        const bool plain =
            b.find('"') == std::string::npos && b.find('~') == std::string::npos &&
            (b.empty() || (static_cast<unsigned char>(b.front()) > ' ' && static_cast<unsigned char>(b.back()) > ' '));
        if (i != 5 && plain && again.box[i] != b) std::abort();
    }
    return 0;
}
