// Reads arbitrary bytes as a site's two scale texts (TGRAPH, a NUL, DGRAPH),
// as the graph window loads them into its boxes and stores them back. The
// texts come from the site record, which any copy of the season may hold:
// reading must never crash, and what is written must always hold six and
// five fields, so that reading it again gives back the same boxes.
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
    // Written once, the texts read and write back to themselves.
    const terva::ScaleBoxes again = terva::ReadScaleTexts(t, d);
    const auto [t2, d2] = terva::WriteScaleTexts(again);
    const auto [t3, d3] = terva::WriteScaleTexts(terva::ReadScaleTexts(t2, d2));
    if (t2 != t3 || d2 != d3) std::abort();
    return 0;
}
