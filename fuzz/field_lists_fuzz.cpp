// Reads arbitrary bytes as the field-list names file and as the items file:
// what was read is written out, and that text must read back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "layouts/field_lists.h"
#include "runtime/files/whole_files.h"

namespace {

// Reads, writes, reads the writing: the second writing is the first.
void RoundTrip(const std::string& text, void (*read)(std::string_view), std::string (*write)()) {
    try {
        read(text);
    } catch (...) {
        // What was read before the bad record is kept: it still writes.
    }
    const std::string written = write();
    const std::string bytes = terva::whole_file::EncodeFileText(written);
    read(terva::whole_file::DecodeFileText(bytes));
    if (write() != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    terva::fuzz::StartQuietProgram("flists-fuzz");
    const std::string text = terva::fuzz::FileText(data, size);
    RoundTrip(text, terva::ReadFieldListNames, terva::FieldListNamesText);
    RoundTrip(text, terva::ReadFieldListItems, terva::FieldListItemsText);
    return 0;
}
