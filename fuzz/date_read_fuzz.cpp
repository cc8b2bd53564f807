// Reads arbitrary texts as dates and times under each date order: every
// reader must answer or raise its own error (13, 94), never crash or loop.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program_objects.h"
#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/vb/date_words.h"
#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date_read.h"
#include "fuzz_support.h"

namespace {

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    const auto home = terva::fuzz::FuzzHome("date");
    std::filesystem::create_directories(home);
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(false));
    p.SetClock([] { return 45000.5; });
}

// Only the runtime's own errors may leave a reader.
template <class Fn>
void Expect(Fn fn) {
    try {
        fn();
    } catch (const terva::VbError& e) {
        if (e.Number() != terva::vberr::TypeMismatch && e.Number() != terva::vberr::InvalidUseOfNull &&
            e.Number() != terva::vberr::Overflow) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    if (size == 0) return 0;
    terva::LocaleProfile profile;
    profile.dateOrder = static_cast<terva::DateOrder>(data[0] % 3);
    profile.dateSeparator = (data[0] & 4) ? '-' : '/';
    terva::SetLocale(profile);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto date = terva::ReadDatePart(text);
    const auto time = terva::ReadTimePart(text);
    const auto both = terva::ReadDateTime(text);
    // A text reads whole or not at all, the same for each reader.
    if (date.has_value() != both.has_value() || time.has_value() != both.has_value()) std::abort();
    if (both && (!std::isfinite(*both) || *date != std::trunc(*date) || *time < 0 || *time >= 1)) std::abort();
    if (terva::IsDate(std::string_view(text)) != both.has_value()) std::abort();

    Expect([&] { (void)terva::DateValueText(text); });
    Expect([&] { (void)terva::TimeValueText(text); });
    Expect([&] { (void)terva::CDate(terva::Variant(text)); });
    Expect([&] { (void)terva::DateValue(terva::Variant(text)); });
    Expect([&] { (void)terva::DateTimeValue(terva::Variant(text)); });
    std::string copy = text;
    Expect([&] { (void)terva::GetDateTimeValue(copy); });

    // Settings dates: read in any language's month names, written in English.
    const auto any = terva::ReadDateTimeInAnyLanguage(text);
    if (any && !std::isfinite(*any)) std::abort();
    if (any) Expect([&] { (void)terva::EnglishDateText(*any); });
    Expect([&] { (void)terva::MonthNamesInEnglish(text); });
    Expect([&] { (void)terva::MonthNamesInUserLanguage(text); });
    return 0;
}
