// Reads arbitrary bytes as a data file: the scan of the whole file, then an
// import run into a site held in memory. The first byte picks the date style,
// the delimiter and whether lines are aggregated. A bad file must give
// nothing or a message, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/line_parsing.h"
#include "fuzz_support.h"
#include "intake/import/import_engine.h"
#include "intake/import/import_site.h"

namespace {

class HeldSite : public terva::IImportSite {
public:
    long SeasonRID() override { return 1; }
    long SiteRID() override { return 1; }
    std::string FieldText(std::string_view) override { return "2"; }
    double FieldNumber(std::string_view) override { return 2; }
    int SiteOption(int) override { return 0; }
    double SchedulingDwu(double) override { return 3; }
    int ReadingsRow(std::string_view) override { return 0; }
    bool AppendRecord(const terva::ReadingRecord& record, bool) override {
        if (records.size() < 100000) records.push_back(record);
        return true;
    }
    bool UpdateReadings() override { return true; }
    bool SaveReadings() override { return true; }
    bool InitialiseGainPosting(int, int, int, std::string_view) override { return true; }
    bool PostGain(double) override { return false; }
    std::vector<terva::ReadingRecord> records;
};

std::string Definition(std::uint8_t flags) {
    const int style = flags & 7;
    static const char* const delimiters[] = {",", "{tab}", ";", "{space(s)}"};
    std::string text = std::string("DELIMIT~0~") + delimiters[(flags >> 3) & 3] + "\r\n";
    text += "DATATYPE~1~" + std::to_string(style) + "~Col1~Col2~Col3~Col4~Col5~Col6\r\n";
    text += (flags & 32) ? "FREQ1~1~01:00~FreqUnits~00:30\r\n" : "FREQ1~0\r\n";
    text += (flags & 64) ? "LATEST~1~1\r\n" : "LATEST~0~1\r\n";
    if (flags & 128) text += "WHERE~R1 >= 0\r\n";
    text +=
        "O1~1~Date~DATE\r\nO2~1~1~TYPE\r\nO3~1~Col7~R1~0~2~H~0.5~1\r\nO4~1~Col8~R2~0~~G~0~4\r\n"
        "O5~1~Col9~K1~0~~G~0~2\r\nO6~1~R1*2~EDWU\r\nO7~1~Col3~SN~0~~G~0~5\r\n";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string& home = terva::fuzz::StartQuietProgram("import-data");
    const std::string definition = home + "fuzz.ipt";
    const std::string input = home + "fuzz.csv";
    std::ofstream(definition, std::ios::binary | std::ios::trunc) << Definition(data[0]);
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    HeldSite site;
    terva::CImport engine;
    engine.SetSite(&site);
    engine.SetImportDefinitionFile(definition);
    engine.SetInputFile(input);
    engine.SetLastDateInReadings(36000);
    engine.Import();
    (void)engine.LastDateInCSV();
    return 0;
}
