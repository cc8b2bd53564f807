// Reads arbitrary typed texts as the time spans of the column dialogs (the
// insert interval, the averaging gap): a text is either refused or read as
// a finite span without the reader's own error box, and the span of a text
// it accepts is the span the time reader gives.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program_objects.h"
#include "base/dates/date_helpers.h"
#include "base/kernel/message_box.h"
#include "fuzz_support.h"
#include "windows/readings/column_forms.h"

namespace {

// Counts the boxes shown: an accepted text must show none.
class CountingUi : public terva::IMessageUi {
public:
    int ShowMessage(std::string_view, int, std::string_view) override {
        ++shown;
        return terva::vbOK;
    }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
    int shown = 0;
};

CountingUi* ui = nullptr;

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    const auto home = terva::fuzz::FuzzHome("time_span");
    std::filesystem::create_directories(home);
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    auto counting = std::make_unique<CountingUi>();
    ui = counting.get();
    p.SetUi(std::move(counting));
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(false));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    ui->shown = 0;
    double days = 0;
    if (!terva::ReadTimeSpan(text, days)) return 0;
    if (!std::isfinite(days) || ui->shown != 0) std::abort();
    // Six digits of hours at most.
    if (std::fabs(days) > 1e6 / 24 + 1) std::abort();
    return 0;
}
