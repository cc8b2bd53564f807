// Splits arbitrary lines into fields as the program's file readers do: the
// count must stay within the array, and without quotes the fields joined by
// their separator must give the line back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program_objects.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "fuzz_support.h"

namespace {

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    const auto home = terva::fuzz::FuzzHome("line");
    std::filesystem::create_directories(home);
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(false));
}

void CheckCount(const terva::FieldArray& fields, int count) {
    if (count < 0 || static_cast<std::size_t>(count) >= fields.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    if (size < 2) return 0;
    // The first byte picks the separators and the array's starting size.
    const char separators[][3] = {"~", ",", "\t", "~\t", ";,", "aB"};
    const std::string_view chosen = separators[data[0] % 6];
    const std::size_t room = 1 + (data[0] >> 4);
    const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);

    // Blank-separated lines go into the array as it is: more fields than it
    // holds raise Subscript out of range to the caller.
    const auto expectSubscript = [](const terva::VbError& e) {
        if (e.Number() != terva::vberr::Subscript) std::abort();
    };
    terva::FieldArray fields(room);
    int count = 0;
    try {
        terva::ParseLine(line, fields, count);
        CheckCount(fields, count);
    } catch (const terva::VbError& e) {
        expectSubscript(e);
    }

    terva::FieldArray any(room);
    terva::ParseAny(line, chosen, any, count);
    CheckCount(any, count);
    // Without quotes and with one plain separator, splitting loses nothing.
    if (chosen.size() == 1 && line.find('"') == std::string::npos && count > 0) {
        std::string joined;
        for (int i = 1; i <= count; ++i) joined += (i > 1 ? std::string(chosen) : std::string()) + any[i];
        if (joined != line) std::abort();
    }

    terva::FieldArray plain(room);
    terva::Parse(line, chosen[0], plain, count);
    CheckCount(plain, count);

    terva::FieldArray blanks(room);
    try {
        terva::SplitOnBlanks(line, blanks, count);
        CheckCount(blanks, count);
    } catch (const terva::VbError& e) {
        expectSubscript(e);
    }
    std::string copy = line;
    (void)terva::TrimQuotes(copy);
    terva::RemoveQuotes(copy);
    return 0;
}
