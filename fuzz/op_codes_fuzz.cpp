// Reads arbitrary bytes as "OPCODES2.TXT" and as "OPTIONS.TXT": a table read
// whole must answer every name it holds with a code of that name, and every
// code with a name that answers it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text/case_text.h"
#include "base/vb/vb_number.h"
#include "fuzz_support.h"
#include "layouts/op_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    terva::fuzz::StartQuietProgram("opcodes-fuzz");
    const std::string text = terva::fuzz::FileText(data, size);
    terva::COpCodes codes;
    if (codes.LoadOpCodesText(text)) {
        for (int code = 1; code <= terva::COpCodes::kMaxOpCode; ++code) {
            const std::string name = codes.PublicOpCode(code);
            if (name.empty()) continue;
            const int found = codes.GetOpCode(name, "fuzz");
            if (terva::IsNumericText(name)) continue;  // a number stands for itself
            if (terva::EqualNoCase(name, "TYPE") && found == 0) continue;
            if (found < 1 || found > code || !terva::EqualNoCase(codes.PublicOpCode(found), name)) std::abort();
        }
        if (codes.PublicOpCode(0) != "No-Op:0" || codes.PublicOpCode(101) != "No-Op:101") std::abort();
    } else {
        // A failed table holds nothing.
        for (int code = 0; code <= terva::COpCodes::kMaxOpCode; ++code) {
            if (!codes.Entry(code).Name.empty()) std::abort();
        }
    }
    terva::COpCodes options;
    if (options.LoadOptionCodesText(text)) {
        for (int code = 0; code <= terva::COpCodes::kMaxOptionCode; ++code) (void)options.OptionName(code);
    }
    return 0;
}
