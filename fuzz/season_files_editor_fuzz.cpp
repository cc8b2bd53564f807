// Reads arbitrary bytes as a file of the season files editor, shows its
// cells, scales and draws its curve, and writes it back: a bad file must
// fail its load with a message or give rows, never crash or hang, and what
// is written must load again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "draw/recording_device.h"
#include "fuzz_support.h"
#include "readings/seasonfiles/season_files_editor.h"

namespace {

bool& Started() {
    static bool started = false;
    return started;
}

void StartOnce() {
    if (Started()) return;
    Started() = true;
    const auto home = terva::fuzz::FuzzHome("season-files-editor", true);
    std::filesystem::create_directories(home / "Shared");
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>(true));
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
    p.SetClock([] { return 45000.5; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    const std::string path = terva::SharedFullPath("FUZZ.DWU");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    terva::SeasonFilesEditor editor;
    editor.Options().file = "FUZZ.DWU";
    editor.Options().xmin = 44927;
    editor.Options().xmax = 45292;
    editor.Options().formatDates = size > 0 && (data[0] & 1);
    if (!editor.LoadAndShow()) return 0;
    for (long r = 0; r < editor.RowCount() && r < 64; ++r)
        for (std::int16_t c = 0; c < 3; ++c) editor.GetUserData(static_cast<std::int32_t>(r), c);
    terva::draw::RecordingDevice picture("Pic_Graph", 300, 200);
    if (editor.RowCount() < 200) editor.PlotCurve(picture);
    editor.SaveDWUFile();
    terva::SeasonFilesEditor again;
    again.Options().file = "FUZZ.DWU";
    if (!again.LoadDWUFile() && editor.RowCount() > 0) __builtin_trap();
    return 0;
}
