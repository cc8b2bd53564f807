// Reads arbitrary texts as numbers under a locale taken from the first byte:
// the readers that never fail must answer, the others raise only their own
// errors, and a text that reads as a number reads the same by every path.
#include <cmath>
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
#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "fuzz_support.h"

namespace {

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    const auto home = terva::fuzz::FuzzHome("number");
    std::filesystem::create_directories(home);
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(false));
    p.SetClock([] { return 45000.5; });
}

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    if (size == 0) return 0;
    terva::LocaleProfile profile;
    if (data[0] & 1) {
        profile.decimal = ',';
        profile.thousands = (data[0] & 2) ? '.' : ' ';
    }
    terva::SetLocale(profile);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    // Val raises Overflow for a number past the double range, as it always did.
    try {
        (void)terva::Val(text);
    } catch (const terva::VbError& e) {
        if (e.Number() != terva::vberr::Overflow) std::abort();
    }
    // Never fail.
    const double zero = terva::NumberOrZero(text);
    if (!Same(zero, terva::NumberOrZero(terva::Variant(text)))) std::abort();
    (void)terva::ParseUserValue(terva::Variant(text));
    (void)terva::StripThousandsSeparator(text);

    const bool numeric = terva::IsNumericText(text);
    const auto parsed = terva::ParseLocaleNumber(text);
    if (numeric != parsed.has_value()) std::abort();
    try {
        const double converted = terva::CDbl(terva::Variant(text));
        if (!parsed || !Same(converted, *parsed)) std::abort();
    } catch (const terva::VbError& e) {
        if (e.Number() != terva::vberr::TypeMismatch && e.Number() != terva::vberr::Overflow) std::abort();
    }
    try {
        (void)terva::ValueOrZero(terva::Variant(text));
        (void)terva::BooleanOrFalse(terva::Variant(text));
    } catch (const terva::VbError& e) {
        if (e.Number() != terva::vberr::TypeMismatch && e.Number() != terva::vberr::Overflow) std::abort();
    }
    return 0;
}
