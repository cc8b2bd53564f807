// Reads arbitrary bytes as a new data file in the import window: the guess
// of its delimiter and first data line, then the preview grid read and drawn
// with the guess (or the delimiter the first byte picks). A bad file must
// give a blank or bounded grid, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "draw/recording_device.h"
#include "fuzz_support.h"
#include "intake/import/import_preview.h"
#include "options/system_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string& home = terva::fuzz::StartQuietProgram("import-preview");
    const std::string input = home + "preview.csv";
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    try {
        const std::vector<std::string> lines = terva::ReadFirstLines(input, 20);
        const terva::FormatGuess guess = terva::GuessFormatFromLines(lines);
        static const char* const codes[] = {",", "{tab}", ";", "{space(s)}"};
        const std::string code = guess.found ? guess.delimiter : codes[data[0] & 3];
        terva::ImportPreview preview;
        preview.KeepLines(lines);
        const int first = guess.found ? guess.firstDataLine : (data[0] >> 2);
        if (!preview.ReadFile(input, terva::frm_SystemOptions::ExpandControl(code), first)) return 0;
        terva::draw::RecordingDevice dev("Pic_Preview", 200, 100);
        terva::PreviewMarks marks;
        marks.tab = (data[0] >> 4) & 3;
        marks.sourceColumn = data[0] % 9;
        marks.arrayIdColumn = data[0] % 5;
        for (int k = 1; k <= 6; ++k) {
            marks.dateShown[k] = true;
            marks.dateColumn[k] = k;
        }
        terva::PreviewSwatches swatches;
        preview.Draw(dev, marks, swatches);
        (void)preview.ScrollToColumn(marks.sourceColumn, 0, 1500);
    } catch (const terva::VbError&) {
        // A line too long for the reader is refused with an error: the window reports it.
    }
    return 0;
}
