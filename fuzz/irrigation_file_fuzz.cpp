// Reads arbitrary irrigation files in each layout, with and without a lookup
// file: no line may crash the reader, a line read has a site number, its
// texts lose their leading blanks, a controller's line has a date that reads,
// and a plain record written back reads as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/vb/vb_date_read.h"
#include "fuzz_support.h"
#include "lookups/lookup_text.h"
#include "readings/gains/irrigation_file.h"
#include "runtime/files/whole_files.h"

namespace {

std::filesystem::path& Home() {
    static std::filesystem::path home;
    return home;
}

// The reader needs the program's folders and boxes, not its windows or
// services: the program context alone.
void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    Home() = terva::fuzz::FuzzHome("irrigation", true);
    std::filesystem::create_directories(Home());
    terva::ProgramContext& p = terva::StartProgramContext(Home().string());
    terva::fuzz::EndProgramAtExit(Home());
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(false));
}

bool Plain(const std::string& text) {
    if (text.empty() || text.front() == ' ') return false;
    for (char c : text) {
        if (c == '~' || c == '\t' || c == ',' || c == '"' || c == '\r' || c == '\n') return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    if (size < 1) return 0;
    // The first byte: the layout, site translation, both keys, a header line.
    const int layout = data[0] & 3;
    terva::IrrigationLookupOptions options;
    options.changeID = (data[0] & 4) != 0;
    options.both = (data[0] & 8) != 0;
    options.fieldNames = (data[0] & 16) != 0;
    options.columnFactor = (data[0] & 32) ? 3 : 0;
    options.logFailures = false;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // A NUL parts the lookup file from the irrigation file.
    const std::size_t cut = rest.find('\0');
    const std::string irrigation = cut == std::string::npos ? rest : rest.substr(cut + 1);
    terva::CLookupText lookup;
    if (options.changeID) {
        const std::filesystem::path file = Home() / "fuzz.lkp";
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << (cut == std::string::npos ? std::string() : rest.substr(0, cut));
        options.file = file.string();
        if (!terva::InitialiseLookup(lookup, options)) return 0;
    }
    const std::string text = terva::whole_file::DecodeFileText(irrigation);
    for (std::string_view line : terva::whole_file::SplitLines(text)) {
        terva::IrrigationRecord record;
        const terva::LineResult read = terva::InputIrrigationRecord(line, layout, 7, &lookup, options, record);
        if (read.status != terva::LineRead::Read) {
            if (record.site != terva::kSiteNotFound) std::abort();
            continue;
        }
        if ((!record.amount.empty() && record.amount.front() == ' ') ||
            (!record.dateTime.empty() && record.dateTime.front() == ' ')) {
            std::abort();
        }
        if (layout >= terva::LayoutGulf && !terva::ReadDateTime(record.dateTime)) std::abort();
        if (layout <= terva::LayoutSite && !options.changeID && Plain(record.dateTime) && Plain(record.amount)) {
            const std::optional<std::string> written = terva::IrrigationLine(record, layout, ",");
            if (!written) std::abort();
            terva::IrrigationRecord back;
            const std::string again = written->substr(0, written->size() - 2);
            if (terva::InputIrrigationRecord(again, layout, 7, nullptr, options, back).status !=
                    terva::LineRead::Read ||
                !(back == record)) {
                std::abort();
            }
        }
    }
    return 0;
}
