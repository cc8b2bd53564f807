/*
 * Answers each runtime option from the hook registered for it, or from a default worked out here
 * while that hook is empty. The hooks are looked up at each call, so one registered later counts
 * from the next call on.
 */
#include "runtime/settings/option_hooks.h"

#include "base/paths/file_paths.h"
#include "base/paths/program_folders.h"
#include "base/vb/application.h"

namespace terva {

namespace {

// The fallback runs only when the hook is empty, so a registered hook spares the lookup of program
// folders.
template <class T, class F>
T Ask(const std::function<T()>& hook, F fallback) {
    return hook ? hook() : fallback();
}

}  // namespace

// A function-local static, made at the first call, so every caller shares one set whatever the
// start-up order.
OptionHooks& RuntimeOptionHooks() {
    static OptionHooks hooks;
    return hooks;
}

std::string LocalSettingsFile() {
    return Ask(RuntimeOptionHooks().localSettingsFile, [] { return App().Path() + LocalSettingsFileName; });
}

std::string SharedSettingsFile() {
    return Ask(RuntimeOptionHooks().sharedSettingsFile,
               [] { return WithTrailingSlash(SharedFolder()) + SharedSettingsFileName; });
}

std::string TraceFileOption() {
    return Ask(RuntimeOptionHooks().traceFile, [] { return ToForwardSlashes(AppFullPath(DefaultTraceFile)); });
}

std::string TextEditorOption() {
    return Ask(RuntimeOptionHooks().textEditor, [] { return std::string(DefaultTextEditor); });
}

std::string LanguageFileOption() {
    return Ask(RuntimeOptionHooks().languageFile, [] { return AppFullPath(DefaultLanguageFile); });
}

int LanguageTraceOption() {
    return Ask(RuntimeOptionHooks().languageTrace, [] { return 0; });
}

std::string HelpAddressOption() {
    return Ask(RuntimeOptionHooks().helpAddress, [] { return std::string(DefaultHelpAddress); });
}

int ReadingsSaveOption() {
    return Ask(RuntimeOptionHooks().readingsSave, [] { return 0; });
}

// The index goes to the hook unchecked, since the range is the hook's own matter.
std::int32_t OptionColour(int index) {
    const auto& hook = RuntimeOptionHooks().optionColour;
    return hook ? hook(index) : 0;
}

}  // namespace terva
