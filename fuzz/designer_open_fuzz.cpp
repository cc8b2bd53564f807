// Opens arbitrary bytes as a report definition in the designer over one
// already shown. A file that opens replaces it; one that does not leaves the
// shown definition exactly as it was, so that a save cannot write a half
// read file over the old one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "reports/designer/export_logic.h"
#include "runtime/units/code_tables.h"

namespace {

void Check(bool same) {
    if (!same) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    static const std::string& home = []() -> const std::string& {
        const std::string& file = terva::fuzz::StartWithFile("designer-open", "Reports/in.rpt");
        static const std::string folder = file.substr(0, file.size() - std::string("Reports/in.rpt").size());
        std::filesystem::create_directories(folder + "Reports");
        std::ofstream(folder + "OPCODES2.TXT") << "Code,Name,GraphReports,Reports,Layouts\r\n20,VariableText,1,1,1\r\n"
                                                  "21,Text,1,1,1\r\n22,Value,1,1,1\r\n";
        std::ofstream(folder + "Reports/shown.rpt", std::ios::binary)
            << "DELIMIT~;\r\nCOL~VariableText~SITE~0~0~1~1~~10~Site~~Left~~~~~~1\r\n";
        terva::LoadAlignCodes();
        return folder;
    }();
    {
        std::ofstream out(home + "Reports/in.rpt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    terva::ExportLogic logic;
    logic.Load();
    if (!logic.LoadRPTFile("shown")) std::abort();
    const std::string before = logic.Writer().DefinitionText();
    const std::string shown = logic.DefinitionFile();
    if (logic.LoadRPTFile("in")) {
        const std::string& name = logic.DefinitionFile();
        Check(name.size() >= 6 && name.compare(name.size() - 6, 6, "in.rpt") == 0);
        Check(!logic.IsDirty());
    } else {
        Check(logic.DefinitionFile() == shown);
        Check(logic.Writer().DefinitionText() == before);
    }
    Check(!logic.SettingUp());
    return 0;
}
