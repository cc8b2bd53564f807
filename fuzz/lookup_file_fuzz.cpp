// Reads arbitrary bytes as a numeric lookup file (in a style and with
// columns taken from the first bytes), as a text lookup file and as an ID
// mapping file, and looks keys up in them: a bad file must be reported or
// give nothing, never crash, hang or read out of bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "formulas/evaluate.h"
#include "fuzz_support.h"
#include "lookups/idmap.h"
#include "lookups/lookup.h"
#include "lookups/lookup_text.h"

namespace {

std::string& FilePath() {
    static std::string path;
    return path;
}

// Sets the path last, because a non-empty path is what makes later calls return at once.
void StartOnce() {
    if (!FilePath().empty()) return;
    const auto home = terva::fuzz::FuzzHome("lookup");
    // The stream that writes the input creates no folders, so "Shared" must exist first.
    std::filesystem::create_directories(home / "Shared");
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
    // A fixed time keeps the real clock out of the run, so an input that fails can be repeated.
    p.SetClock([] { return 45000.5; });
    FilePath() = (home / "Shared" / "fuzz.txt").string();
}

}  // namespace

// Puts one file through three readers in turn. The numeric table is queried whatever Initialise
// made of the bytes; the text lookup and the ID map are queried only when they report a successful
// load.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    // Four bytes are settings and the rest is the file, so exactly four bytes test an empty file.
    if (size < 4) return 0;
    const int style = static_cast<int>(data[0] % 11) - 1;  // -1 to 9
    // One byte packs four settings: 0xB6 gives colIn 2, colOut 5, headers 1 and adjust 1.
    const int colIn = data[1] & 3;                         // 0 to 3
    const int colOut = (data[1] >> 2) & 7;                 // 0 to 7
    const int headers = (data[1] >> 5) & 3;
    const int adjust = data[1] >> 7;
    // Quarter steps from -16 to 47.75; a byte of 64 gives zero and 70 gives 1.5.
    const double period = static_cast<double>(static_cast<int>(data[2]) - 64) / 4;
    const uint8_t keySeed = data[3];
    {
        // The block ends before the first reader starts, so the stream is flushed and closed by
        // then.
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 4), static_cast<std::streamsize>(size - 4));
    }

    terva::CLookup table;
    table.Initialise(FilePath(), colIn, colOut, std::to_string(style), headers, period, adjust);
    double out = 0;
    // Ascending, then falling, then odd keys.
    for (int i = 0; i < 64; ++i) table.LookupNumeric(-5 + i * 0.5 + keySeed, out);
    // Keys fall from 45500 to 45143.5 on the same table, so any place kept from the ascending
    // lookups is met from the other direction.
    for (int i = 0; i < 32; ++i) table.LookupNumeric(45500 - i * 11.5, out);
    // NaN compares false with everything, so a search by order cannot place it.
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          1e30,
                          -1e30,
                          0,
                          2958466,
                          -657435};
    for (double key : odd) table.LookupNumeric(key, out);

    terva::CLookupText text;
    if (text.Create("fuzz.txt", colIn, colOut, keySeed & 1, headers)) {
        terva::Variant value;
        std::int32_t id = 0;
        text.SetDouble(colIn, colOut);
        text.LookUp(terva::Variant("1"), value, true);
        text.LookupDouble(terva::Variant("1"), terva::Variant("2"), value, true);
        text.GetValueL(terva::Variant("a"), id, true);
        text.GetValue2L(terva::Variant("a"), terva::Variant("b"), id, true);
        (void)text.LookupAlso(colOut);
        // FUZZKEY gets its text before LoadJoin names it in the column list.
        terva::VQ().AssignText("FUZZKEY", "1");
        terva::VQ().SetScope(terva::scope::Dictionary);
        if (text.LoadJoin("fuzz.txt", "FUZZKEY,L1", headers)) {
            std::string description;
            // At most eight records are fetched, which bounds the loop however many lines join.
            text.TopOfLookup();
            for (int i = 0; i < 8 && text.FindJoinRecord(description); ++i) {
            }
        }
    }

    terva::CLookupSimple map;
    if (map.InitialiseLookup(FilePath(), "A,B", 0)) {
        std::int32_t id = 0;
        // keySeed gives IDs 0 to 255 only, so the negative ID is tried separately.
        map.DoLookup(keySeed, id);
        map.DoLookup(-1, id);
    }
    return 0;
}
