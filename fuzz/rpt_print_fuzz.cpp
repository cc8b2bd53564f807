// Reads arbitrary bytes as a report definition file and, when it loads,
// prints it page after page into a preview over three records: whatever the
// sections, heights, positions, options and items say, nothing may crash,
// hang or leave a run open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "db/table_procedures.h"
#include "draw/printer_keeper.h"
#include "draw/recording_device.h"
#include "fuzz_support.h"
#include "options/system_options.h"
#include "reports/report_writer.h"
#include "runtime/units/code_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    static const std::string& path = []() -> const std::string& {
        const std::string& file = terva::fuzz::StartWithFile("rpt-print", "in.rpt");
        const std::string home = file.substr(0, file.size() - std::string("in.rpt").size());
        std::ofstream(home + "OPCODES2.TXT") << "Code,Name,GraphReports,Reports,Layouts\r\n20,VariableText,1,1,1\r\n"
                                                "21,Text,1,1,1\r\n22,Value,1,1,1\r\n24,Picture,1,1,1\r\n"
                                                "30,Line,1,1,1\r\n31,Box,1,1,1\r\n52,Bucket,1,1,1\r\n";
        terva::LoadAlignCodes();
        terva::SystemOptions().dataFolder = home;
        if (!terva::CheckTableAndDatabase("SITES", "SITES2.DEF", home + "T.MDB")) std::abort();
        for (const char* row : {"(1, 'One', 8, 340)", "(2, 'Two', 8, -32000)", "(3, 'Three', 9, NULL)"}) {
            if (!terva::DoActionQuery(std::string("INSERT INTO SITES (SITE, NAME, FARM, CRNTAMT) VALUES ") + row,
                                      home + "T.MDB")) {
                std::abort();
            }
        }
        return file;
    }();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    terva::ReportWriter writer;
    if (!writer.LoadReportDefinition(path)) return 0;
    terva::ReportDefinition& d = writer.Definition();
    // The records are always the three sites; no lookup file is read.
    d.RecordSourceType = 0;
    d.SQL = "SELECT * FROM SITES ORDER BY SITE";
    d.DatabaseName = "T.MDB";
    d.JoinLookup = 0;
    for (bool& guide : writer.Output().ShowGuides) guide = (size & 1) != 0;
    terva::draw::RecordingSurface page("Pic_HiddenPicture", 100, 100);
    writer.Run().PageWanted = 1 + static_cast<int>(size % 4);
    writer.PrintReport(page, 0, 3);
    writer.PrintReport(page, 3, 3);
    if (writer.Run().ActiveRun != 0) std::abort();
    return 0;
}
