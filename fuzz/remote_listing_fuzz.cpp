// Reads arbitrary bytes as a server's folder listing: FTP LIST lines in the
// Unix or DOS form, or SFTP long names. Any reply must read without a crash;
// every entry kept has a name without a line break, a size that is not
// negative and the size's text; the order puts folders first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "comms/transfer/remote_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<terva::RemoteEntry> entries = terva::ParseListing(text, terva::ListingClock{2025, 12});
    for (const terva::RemoteEntry& e : entries) {
        if (e.Name.empty() || e.Name.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            __builtin_trap();
        if (e.Size < 0 || e.SizeText != terva::SizeWithSeparators(e.Size)) __builtin_trap();
        if (e.IsFolder != 0 && e.IsFolder != 1) __builtin_trap();
    }
    terva::SortRemoteEntries(entries, static_cast<int>(entries.size()));
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i - 1].IsFolder < entries[i].IsFolder) __builtin_trap();
    }
    return 0;
}
