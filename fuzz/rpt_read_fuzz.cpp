// Reads arbitrary bytes as a report definition file; a definition that
// loads is saved and loaded again, and saving that gives the same file.
// Nothing may crash or hang, and a save never loses what it wrote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "layouts/op_codes.h"
#include "reports/report_writer.h"
#include "runtime/units/code_tables.h"

namespace {

void Check(bool same) {
    if (!same) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    static const std::string& path = []() -> const std::string& {
        const std::string& file = terva::fuzz::StartWithFile("rpt-read", "Reports/in.rpt");
        const std::string home = file.substr(0, file.size() - std::string("Reports/in.rpt").size());
        std::filesystem::create_directories(home + "Reports");
        std::ofstream(home + "OPCODES2.TXT") << "Code,Name,GraphReports,Reports,Layouts\r\n20,VariableText,1,1,1\r\n"
                                                "21,Text,1,1,1\r\n22,Value,1,1,1\r\n36,Gauge,1,1,1\r\n"
                                                "45,GraphReport,0,1,1\r\n";
        terva::LoadAlignCodes();
        return file;
    }();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    terva::ReportWriter first;
    first.Definition().SeasonSiteRPT = (size % 2) == 1;
    if (!first.LoadReportDefinition(path)) return 0;
    first.Definition().FileName = path + ".saved";
    if (!first.SaveReportDefinition()) return 0;
    terva::ReportWriter second;
    second.Definition().SeasonSiteRPT = first.Definition().SeasonSiteRPT;
    Check(second.LoadReportDefinition(path + ".saved"));
    Check(second.DefinitionText() == first.DefinitionText());
    Check(second.Definition().ItemCount == first.Definition().ItemCount);
    return 0;
}
