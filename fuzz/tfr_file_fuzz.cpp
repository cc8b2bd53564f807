// A transfer list file comes from the shared folder or from the transfer
// service, as any person or program left it. What reads without error must
// save and read back to the same records, and a second save must give the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "transfer/lists/transfer_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    terva::fuzz::StartQuietProgram("tfr_file");
    const std::string text = terva::fuzz::FileText(data, size);
    std::string service;
    std::vector<terva::TransferRecord> records;
    std::string why;
    if (!terva::ParseTransferList(text, service, records, why)) return 0;
    const std::string once = terva::FormatTransferList(service, records);
    std::string service2;
    std::vector<terva::TransferRecord> again;
    if (!terva::ParseTransferList(once, service2, again, why)) std::abort();
    if (service2 != service || again.size() != records.size()) std::abort();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& a = records[i];
        const auto& b = again[i];
        if (a.FileName != b.FileName || a.Note != b.Note || a.GetFlag != b.GetFlag || a.SendFlag != b.SendFlag ||
            a.ZipFlag != b.ZipFlag) {
            std::abort();
        }
    }
    if (terva::FormatTransferList(service2, again) != once) std::abort();
    return 0;
}
