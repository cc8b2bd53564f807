#pragma once
// What the runtime services need from the options above them: the settings
// files, the folders and a few system options. The options layer registers
// these at start-up; until it does (and in tests of the runtime alone) each
// answers the options' own default.
#include <cstdint>
#include <functional>
#include <string>

namespace terva {

// Defaults of the options, in one place for both layers.
inline constexpr const char* LocalSettingsFileName = "TERVA2.INI";
inline constexpr const char* SharedSettingsFileName = "ZUDADORUZUV.INI";
inline constexpr const char* DefaultLanguageFile = "ENG.LNG";
inline constexpr const char* DefaultTraceFile = "TRACE.TXT";
inline constexpr const char* DefaultTextEditor = "NOTEPAD";
inline constexpr const char* DefaultHelpAddress = "https://help.terva.example/";

struct OptionHooks {
    // Full names of the local and shared settings files.
    std::function<std::string()> localSettingsFile;
    std::function<std::string()> sharedSettingsFile;
    // The trace file's full name.
    std::function<std::string()> traceFile;
    std::function<std::string()> textEditor;
    std::function<std::string()> languageFile;
    std::function<int()> languageTrace;
    std::function<std::string()> helpAddress;
    // ReadingsSave: 1 asks, 2 never saves, anything else saves without asking.
    std::function<int()> readingsSave;
    // A colour of the global options (0 when there is none).
    std::function<std::int32_t(int index)> optionColour;
};

OptionHooks& RuntimeOptionHooks();

std::string LocalSettingsFile();
std::string SharedSettingsFile();
std::string TraceFileOption();
std::string TextEditorOption();
std::string LanguageFileOption();
int LanguageTraceOption();
std::string HelpAddressOption();
int ReadingsSaveOption();
std::int32_t OptionColour(int index);

}  // namespace terva
