/*
 * Holds the graph settings and decides which value of an option counts. Margins, fonts, reports
 * and the like are loaded from the local settings into members, changed there and written back
 * together, while colours and picture options go to the shared settings as soon as they are set.
 * Graph options are texts with one character per option; reading one looks at the report's
 * override, then at the associated, global or site text. SetGraphOptions takes the site's text
 * before it is edited and SaveGraphOptions merges the edits back. Hooks may be empty, so each call
 * tests its hook first.
 */
#include "options/graph_options.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/split_text.h"
#include "base/text/trim_text.h"
#include "base/vb/application.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "options/option_keys.h"
#include "options/system_options.h"
#include "options/web_keys.h"
#include "runtime/controls/controls.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "runtime/units/colours.h"

namespace terva {

namespace {

// A file inside the program folder is kept relative to it, so that a copied
// or moved folder opens its own files; any other stays as it is.
std::string InProgramFolder(const std::string& file) {
    const std::string relative = AppRelativePath(file);
    // A ".." anywhere in the relative text, even inside a file name, keeps the full path.
    if (relative == file || relative.find("..") != std::string::npos) return file;
    return relative;
}

constexpr std::string_view kSection = keys::GraphSection;

// The section's indexed keys: each prefix + its index (a picture option's
// + the output kind and "_" + the option), named once for the read and the
// write. The recent files are in the general section, the colours and the
// pictures' options in the shared file.
namespace graph_key {
// Used with 0 to 3, so the stored keys are "Margin0" to "Margin3".
constexpr const char* Margin = "Margin";
constexpr const char* LineWidth = "LineWidth";
constexpr const char* PrinterShading = "PrinterShading";
// This index runs from 1 to 6, where those of Margin and GraphReport start at 0.
constexpr const char* DateFormat = "DateFormat";
constexpr const char* GraphReport = "GraphReport";
constexpr const char* GraphPosition = "GraphPosition";
constexpr const char* LegendPosition = "LegendPosition";
constexpr const char* RecentFile = "File";
constexpr const char* Colour = "Colour";
constexpr const char* GaugeOption = "GaugeOptionOT";
constexpr const char* GaugeScale = "GaugeScaleOT";
constexpr const char* GaugeHeight = "GaugeHeightOT";
constexpr const char* GaugeWidth = "GaugeWidthOT";
// A profile's options share the prefix of its height.
constexpr const char* ProfileOption = "ProfileHeightOT";
constexpr const char* ProfileScale = "ProfileScaleOT";
// "ProfileHeightOT1" is the height for output 1, and "ProfileHeightOT1_4" is its option 4. Only
// the "_" and the option number keep the two apart, so a height key must not get such an ending.
constexpr const char* ProfileHeight = "ProfileHeightOT";
constexpr const char* ProfileWidth = "ProfileWidthOT";
constexpr const char* BucketOption = "BucketOptionOT";
constexpr const char* BucketHeight = "BucketHeightOT";
constexpr const char* BucketWidth = "BucketWidthOT";
// Each output's font: its name + "Font" and + "FontSize".
constexpr const char* FontOutputs[3] = {"Screen", "Printer", "Web"};
constexpr const char* Font = "Font";
constexpr const char* FontSize = "FontSize";
}  // namespace graph_key
// Options are numbered 1 to 40, while their characters sit at 0 to 39. Padded fills a shorter text
// up to this length but does not cut a longer one.
constexpr int kOptionLength = 40;

std::string SharedFileIn(std::string folder) {
    // A folder that already ends in either kind of separator does not get a second one.
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
    return folder + SharedSettingsFileName;
}

// A stored number, written with "." whatever the locale; nullopt for a text
// that is not wholly a number.
std::optional<double> StoredNumber(std::string_view text) {
    text = TrimView(text, blanks::kSpaceTab);
    // std::from_chars does not accept a leading "+", so it is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be reached, so "12 cm" is no number rather than 12. The finite test turns away
    // "inf" and "nan", which std::from_chars reads as numbers.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string LocalText(std::string_view key, std::string_view defaultValue) {
    return GetLocalSetting(kSection, key, Variant(defaultValue)).ToText();
}

std::string LocalText(const SettingKey& key) { return GetLocalSetting(key).ToText(); }

// A number setting; one that is missing, not a number or beyond 16 bits
// gives the default.
int IntOrDefault(const std::string& text, int defaultValue) {
    const auto value = StoredNumber(text);
    if (!value) return defaultValue;
    // The range is tested after rounding, since 32767.5 becomes 32768 and no longer fits. Halves
    // go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
    const double rounded = RoundHalfEven(*value);
    if (rounded < -32768 || rounded > 32767) return defaultValue;
    return static_cast<int>(rounded);
}
int LocalInt(std::string_view key, int defaultValue) {
    // The default is used twice: as the text for a key that is missing, and as the number for a
    // stored text that cannot be used.
    return IntOrDefault(LocalText(key, std::to_string(defaultValue)), defaultValue);
}
// The key's default must begin with a whole number, because std::stoi throws on a text without
// one, and that would end the caller's whole load.
int LocalInt(const SettingKey& key) { return IntOrDefault(LocalText(key), std::stoi(std::string(key.defaultValue))); }

float LocalSingle(std::string_view key, float defaultValue) {
    const auto value = SettingNumber(LocalText(key, SettingNumberText(defaultValue)));
    // The bound lies just below the largest float; converting a double beyond the float range is
    // undefined behaviour.
    if (!value || std::fabs(*value) > 3.4e38) return defaultValue;
    return static_cast<float>(*value);
}
float LocalSingle(const SettingKey& key) {
    // Here a key whose own default is not a number falls back to 0 instead of throwing, unlike the
    // whole-number readers.
    const auto fallback = static_cast<float>(StoredNumber(key.defaultValue).value_or(0));
    const auto value = SettingNumber(GetLocalSetting(key).ToText());
    if (!value || std::fabs(*value) > 3.4e38) return fallback;
    return static_cast<float>(*value);
}

long LocalLong(const SettingKey& key) {
    const long defaultValue = std::stol(std::string(key.defaultValue));
    const auto value = StoredNumber(LocalText(key));
    // Both bounds are whole numbers, so a value that passes cannot be rounded out of the 32-bit
    // range afterwards.
    if (!value || *value < -2147483648.0 || *value > 2147483647.0) return defaultValue;
    return static_cast<long>(RoundHalfEven(*value));
}

std::string NumberSetting(double v) { return SettingNumberText(v); }

// 16-bit picture option read as NumberOrZero; out of 16 bits gives 0.
int SharedInt(const std::string& key, int defaultValue) {
    const double v =
        RoundHalfEven(NumberOrZero(GetSharedSetting(kSection, key, Variant(std::to_string(defaultValue)))));
    // Unlike LocalInt, a stored number that does not fit gives 0 here and not the default; the
    // default only stands in for a missing key.
    if (v < -32768 || v > 32767) return 0;
    return static_cast<int>(v);
}

double SharedDouble(const std::string& key, double defaultValue) {
    const std::string text = GetSharedSetting(kSection, key, Variant(NumberSetting(defaultValue)));
    // SettingNumber has the first say; NumberOrZero decides for a text it does not accept, so the
    // result is a number in either case.
    return SettingNumber(text).value_or(NumberOrZero(text));
}

std::string Padded(std::string options) {
    if (options.size() < static_cast<std::size_t>(kOptionLength)) options.resize(kOptionLength, 'G');
    return options;
}

// The positions where changed differs from taken, set over stored; a
// position beyond a text's end reads as "G".
std::string MergedOptions(std::string stored, const std::string& taken, const std::string& changed) {
    const auto at = [](const std::string& text, std::size_t i) { return i < text.size() ? text[i] : 'G'; };
    // Worked example: taken "GGG", changed "GHG" and stored "IGG" give "IHG". Position 0 was not
    // edited here, so the stored "I" survives; position 1 was edited, so "H" replaces the stored
    // "G".
    for (std::size_t i = 0; i < changed.size(); ++i) {
        if (changed[i] == at(taken, i)) continue;
        // The gap up to the new position is filled with "G", which is code 0, so no option in
        // between changes its meaning.
        if (stored.size() <= i) stored.resize(i + 1, 'G');
        stored[i] = changed[i];
    }
    return stored;
}

// Reads option n, counted from 1, as its character minus 71: "G" is 0, "H" is 1 and "F" is -1. An
// option outside the text reads as 0. The unsigned cast keeps characters above 127 positive, so
// codes reach 184.
int CodeAt(const std::string& options, int n) {
    if (n <= 0 || static_cast<std::size_t>(n) > options.size()) return 0;
    return static_cast<unsigned char>(options[static_cast<std::size_t>(n) - 1]) - 71;
}

void SetCodeAt(std::string& options, int n, int value) {
    // Both checks raise before the text is touched, so a refused option leaves it as it was. The
    // callers catch and report.
    if (n <= 0 || n > 32767) Raise(vberr::Subscript);
    // A code beyond a byte's text range cannot be stored.
    if (value < -71 || value > 184) Raise(vberr::InvalidCall);
    // A short text grows to exactly n characters. Setting option 5 in a text of 2 fills options 3
    // and 4 with code 0.
    if (options.size() < static_cast<std::size_t>(n)) options.resize(static_cast<std::size_t>(n), 'G');
    // Value 2 is stored as character 73, "I"; CodeAt takes the same 71 off again, so the two must
    // be changed together.
    options[static_cast<std::size_t>(n) - 1] = static_cast<char>(static_cast<unsigned char>(value + 71));
}

// Output kind 1 with option 3 gives "1_3", the ending of a picture option's key.
std::string Kind(int o, int w) { return fmt::format("{}_{}", o, w); }

// Red is in the lowest byte, then green, then blue: entry 3 is 255 + 256 * 160 = 41215. Entries
// that are not assigned, such as 18 to 20 and 24 to 29, stay 0, which is black.
constexpr std::array<std::int32_t, 30> kDefaultColours = [] {
    auto rgb = [](int r, int g, int b) { return static_cast<std::int32_t>(r + 256 * g + 65536 * b); };
    std::array<std::int32_t, 30> c{};
    // The web pictures' background: white until the user picks another.
    c[0] = rgb(255, 255, 255);
    c[1] = rgb(255, 255, 255);
    c[2] = rgb(0, 160, 255);
    c[3] = rgb(255, 160, 0);
    c[4] = rgb(255, 128, 0);
    c[5] = rgb(96, 96, 255);
    c[6] = rgb(255, 64, 64);
    c[7] = rgb(0, 0, 255);
    c[8] = rgb(128, 128, 128);
    c[9] = rgb(192, 255, 255);
    c[10] = rgb(192, 255, 192);
    c[11] = rgb(255, 192, 192);
    c[12] = rgb(255, 0, 0);
    c[13] = rgb(255, 96, 96);
    c[14] = rgb(96, 255, 96);
    c[15] = rgb(0, 128, 128);
    c[16] = rgb(255, 255, 255);
    c[17] = rgb(255, 255, 192);
    c[21] = rgb(255, 255, 255);
    c[22] = rgb(224, 224, 224);
    c[23] = rgb(255, 255, 0);
    return c;
}();

// The order is fixed by position: the defaults below pair with these keys by index, ResetScaleText
// picks its parts by number, and GraphDays reads entry 6.
const char* const kResetKeys[8] = {"DRYmax", "DRYmin", "DRXmin", "DRXmax", "TRYmax", "TRYmin", "TRXmin", "TRXmax"};
const char* const kResetDefaults[8] = {"0", "120", "10", "40", "400", "100", "CRNTDATE-100", "CRNTDATE+10"};
// Percentages of the picture as left~right~top~bottom. Entries 0 and 1 are for a graph shown
// alone; entries 2 and 3 split the height, from 5 to 45 and from 55 to 95.
const char* const kPositionDefaults[4] = {"5~95~5~95", "5~95~5~95", "5~95~5~45", "5~95~55~95"};
// Percentages as x~y, chosen by the same layout number as the graph positions.
const char* const kLegendDefaults[4] = {"80~10", "80~10", "80~10", "80~60"};

// Also answers for numbers outside 1 to 6, which get the short form without a time.
std::string DateFormatDefault(int i) { return (i == 1 || i == 2) ? "d mmm yyyy HH:NN" : "d mmm"; }

}  // namespace

bool GraphOptionsErrorReport(std::string_view procedure) {
    return ErrorReport("CGraphOptions: " + std::string(procedure), true, true);
}

// Starts from the built-in defaults alone. Stored values come in later, through Initialise,
// LoadGraphSettings and LoadGlobalVariables.
CGraphOptions::CGraphOptions() : localINIFile_(App().Path() + LocalSettingsFileName) { SetDefaults(); }

// Puts the settings back to built-in values in memory and writes nothing to the settings files.
// The printer name, the list ID, the recent files and the graph offsets are not among them and
// keep what they hold.
void CGraphOptions::SetDefaults() {
    // There are 51 colours in memory but only 30 defaults; DefaultColour answers 0 for the rest.
    for (int i = 0; i < 51; ++i) colours_[static_cast<std::size_t>(i)] = DefaultColour(i);
    orientation_ = 2;
    paperSize_ = 9;
    margins_.fill(1.0F);
    fonts_ = {};
    lineWidths_.fill(1.0F);
    symbolSize_ = 4;
    printerShading_ = {};
    for (int i = 1; i <= 6; ++i) dateFormats_[static_cast<std::size_t>(i)] = DateFormatDefault(i);
    graphMode_ = 2;
    graphReports_.fill("None");
    for (int i = 0; i < 8; ++i) graphResets_[static_cast<std::size_t>(i)] = kResetDefaults[i];
    graphDaysList_ = keys::GraphDaysList.defaultValue;
    graphScales_ = {std::string(keys::GraphTimeScales.defaultValue), std::string(keys::GraphDepthScales.defaultValue)};
    timeScaleMode_ = depthScaleMode_ = 1;
    for (int k = 0; k < 4; ++k) {
        graphPositions_[static_cast<std::size_t>(k)] = kPositionDefaults[k];
        legendPositions_[static_cast<std::size_t>(k)] = kLegendDefaults[k];
    }
    autoXOffset_ = 1;
    shadePrevious_ = erasePrevious_ = 0;
    globalOptions_ = DefaultOptions();
    // Both copies start equal, so a merge would find no edited option.
    siteCopy_ = siteTaken_ = DefaultOptions();
    associatedCopy_ = DefaultOptions();
    ClearReportOptions();
}

bool CGraphOptions::Initialise() {
    localINIFile_ = App().Path() + LocalSettingsFileName;
    DoFiles();
    // The defaults must come before LoadColours, or they would overwrite the stored colours. Apart
    // from the colours, the graph settings stay at their defaults until LoadGraphSettings runs.
    SetDefaults();
    LoadColours();
    if (hooks.initialiseReportColours) hooks.initialiseReportColours(1);
    return true;
}

void CGraphOptions::DoFiles() { sharedINIFile_ = SharedFileIn(SystemOptions().FullSharedPath()); }

const std::string& CGraphOptions::SharedINIFile() {
    // Not in the constructor: the shared folder is itself a local setting.
    if (sharedINIFile_.empty()) DoFiles();
    return sharedINIFile_;
}

// --- Settings --------------------------------------------------------------

void CGraphOptions::LoadColours() {
    for (int n = 0; n <= 24; ++n) {
        // The empty default makes a missing colour fail in StoredNumber, so it takes the same path
        // to the built-in colour as an unusable text.
        const auto stored =
            StoredNumber(GetSharedSetting(kSection, graph_key::Colour + std::to_string(n), Variant("")));
        // 16777215 is 255 in all three bytes, the largest colour; a negative or larger number
        // gives the default colour.
        const bool valid = stored && *stored >= 0 && *stored <= 16777215.0;
        colours_[static_cast<std::size_t>(n)] = valid ? static_cast<std::int32_t>(*stored) : DefaultColour(n);
    }
}

// Reads the settings one after another, each with its own default for a missing or unusable text.
// An exception ends the loading there: the settings already read keep their new values and the
// later ones stay as they were.
void CGraphOptions::LoadGraphSettings() {
    try {
        LoadColours();
        orientation_ = LocalInt(keys::GraphOrientation);
        paperSize_ = LocalInt(keys::GraphPaperSize);
        printerName_ = LocalText(keys::GraphPrinterName);
        for (int i = 0; i < 4; ++i) {
            margins_[static_cast<std::size_t>(i)] = LocalSingle(graph_key::Margin + std::to_string(i), 1.0F);
            lineWidths_[static_cast<std::size_t>(i)] = LocalSingle(graph_key::LineWidth + std::to_string(i), 1.0F);
        }
        for (int f = 0; f < 3; ++f) {
            auto& font = fonts_[static_cast<std::size_t>(f)];
            font.family = LocalText(std::string(graph_key::FontOutputs[f]) + graph_key::Font, "Arial");
            font.size = LocalSingle(std::string(graph_key::FontOutputs[f]) + graph_key::FontSize, 8.0F);
        }
        symbolSize_ = LocalSingle(keys::GraphSymbolSize);
        for (int i = 0; i < 2; ++i) {
            printerShading_[static_cast<std::size_t>(i)] = LocalInt(graph_key::PrinterShading + std::to_string(i), 0);
        }
        for (int i = 1; i <= 6; ++i) {
            dateFormats_[static_cast<std::size_t>(i)] =
                LocalText(graph_key::DateFormat + std::to_string(i), DateFormatDefault(i));
        }
        graphMode_ = LocalInt(keys::GraphMode);
        for (int i = 0; i < 6; ++i) {
            graphReports_[static_cast<std::size_t>(i)] = LocalText(graph_key::GraphReport + std::to_string(i), "None");
        }
        // These keys have no index in their names; the position in kResetKeys links each of them
        // to its member and its default.
        for (int i = 0; i < 8; ++i)
            graphResets_[static_cast<std::size_t>(i)] = LocalText(kResetKeys[i], kResetDefaults[i]);
        graphDaysList_ = GetLocalSetting(keys::GraphDaysList).ToText();
        graphScales_[0] = LocalText(keys::GraphTimeScales);
        graphScales_[1] = LocalText(keys::GraphDepthScales);
        timeScaleMode_ = LocalInt(keys::GraphTimeScaleMode);
        depthScaleMode_ = LocalInt(keys::GraphDepthScaleMode);
        for (int k = 0; k < 4; ++k) {
            graphPositions_[static_cast<std::size_t>(k)] =
                LocalText(graph_key::GraphPosition + std::to_string(k), kPositionDefaults[k]);
            legendPositions_[static_cast<std::size_t>(k)] =
                LocalText(graph_key::LegendPosition + std::to_string(k), kLegendDefaults[k]);
        }
        listID_ = LocalLong(keys::GraphListID);
        shadePrevious_ = LocalInt(keys::GraphShadePrevious);
        erasePrevious_ = LocalInt(keys::GraphErasePrevious);
        autoXOffset_ = LocalInt(keys::GraphAutoXOffset);
        // The default is handed over here because DefaultOptions builds it in code. Padding brings
        // a short stored text up to 40 options.
        globalOptions_ = Padded(GetLocalSetting(keys::GraphGlobalOptions, Variant(DefaultOptions())).ToText());
    } catch (...) {
        GraphOptionsErrorReport("LoadGraphSettings");
    }
}

// Writes under the keys that LoadGraphSettings reads, so a setting added to one belongs in the
// other as well. The colours are left out, since SetColour stores each one when it is set. An
// exception skips the settings that follow.
void CGraphOptions::SaveGraphSettings() {
    try {
        auto save = [](std::string_view key, const Variant& value) { SaveLocalSetting(kSection, key, value); };
        SaveLocalSetting(keys::GraphOrientation, orientation_);
        SaveLocalSetting(keys::GraphPaperSize, paperSize_);
        SaveLocalSetting(keys::GraphPrinterName, printerName_);
        for (int i = 0; i < 4; ++i) {
            // Fractions go through SettingNumberText, whose form LocalSingle reads back with
            // SettingNumber.
            save(graph_key::Margin + std::to_string(i), SettingNumberText(margins_[static_cast<std::size_t>(i)]));
            save(graph_key::LineWidth + std::to_string(i), SettingNumberText(lineWidths_[static_cast<std::size_t>(i)]));
        }
        for (int f = 0; f < 3; ++f) {
            const auto& font = fonts_[static_cast<std::size_t>(f)];
            save(std::string(graph_key::FontOutputs[f]) + graph_key::Font, font.family);
            save(std::string(graph_key::FontOutputs[f]) + graph_key::FontSize, SettingNumberText(font.size));
        }
        SaveLocalSetting(keys::GraphSymbolSize, SettingNumberText(symbolSize_));
        for (int i = 0; i < 2; ++i)
            save(graph_key::PrinterShading + std::to_string(i), printerShading_[static_cast<std::size_t>(i)]);
        for (int i = 1; i <= 6; ++i)
            save(graph_key::DateFormat + std::to_string(i), dateFormats_[static_cast<std::size_t>(i)]);
        SaveLocalSetting(keys::GraphMode, graphMode_);
        for (int i = 0; i < 6; ++i)
            save(graph_key::GraphReport + std::to_string(i), graphReports_[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 8; ++i) save(kResetKeys[i], graphResets_[static_cast<std::size_t>(i)]);
        SaveLocalSetting(keys::GraphDaysList, graphDaysList_);
        SaveLocalSetting(keys::GraphTimeScales, graphScales_[0]);
        SaveLocalSetting(keys::GraphDepthScales, graphScales_[1]);
        SaveLocalSetting(keys::GraphTimeScaleMode, timeScaleMode_);
        SaveLocalSetting(keys::GraphDepthScaleMode, depthScaleMode_);
        for (int k = 0; k < 4; ++k) {
            save(graph_key::GraphPosition + std::to_string(k), graphPositions_[static_cast<std::size_t>(k)]);
            save(graph_key::LegendPosition + std::to_string(k), legendPositions_[static_cast<std::size_t>(k)]);
        }
        SaveLocalSetting(keys::GraphListID, listID_);
        SaveLocalSetting(keys::GraphShadePrevious, shadePrevious_);
        SaveLocalSetting(keys::GraphErasePrevious, erasePrevious_);
        SaveLocalSetting(keys::GraphAutoXOffset, autoXOffset_);
        SaveLocalSetting(keys::GraphGlobalOptions, globalOptions_);
    } catch (...) {
        GraphOptionsErrorReport("SaveGraphSettings");
    }
}

void CGraphOptions::LoadGlobalVariables(std::string_view commandLine) {
    try {
        std::string file1;
        for (const auto& word : Split(commandLine, ' ')) {
            // The first word that contains ".MDB", in capitals or not, becomes the current file
            // and takes precedence over the stored one.
            if (UpperAscii(word).find(".MDB") != std::string::npos) {
                file1 = word;
                break;
            }
        }
        // A stored name may be relative to the program folder, as SaveGlobalVariables writes it,
        // so it is made a full path again. A name from the command line is taken as it stands.
        if (file1.empty()) file1 = AppFullPath(GetLocalSetting(keys::File1).ToText());
        recentFiles_[1] = file1;
        for (int i = 2; i <= RecentFilesCount(); ++i) {
            recentFiles_[static_cast<std::size_t>(i)] = AppFullPath(
                GetLocalSetting(keys::GeneralSection, graph_key::RecentFile + std::to_string(i), Variant("")).ToText());
        }
        invalid_ = GetLocalSetting(keys::Invalid).ToText();
        notAvailable_ = GetLocalSetting(keys::NotAvailable).ToText();
        gdwuFormula_ = GetLocalSetting(keys::GDWUFormula).ToText();
        if (hooks.setGlobalDWUFormula) hooks.setGlobalDWUFormula(gdwuFormula_);
        const auto mode = StoredNumber(GetLocalSetting(keys::DisplayMode).ToText());
        // A mode that is missing, not a number or beyond 16 bits becomes 0; a fraction is cut off,
        // not rounded.
        displayMode_ = (mode && *mode >= -32768 && *mode <= 32767) ? static_cast<int>(*mode) : 0;
    } catch (...) {
        GraphOptionsErrorReport("LoadGlobalVariables");
    }
}

void CGraphOptions::SaveGlobalVariables() {
    try {
        for (int i = 1; i <= RecentFilesCount(); ++i) {
            const auto& name = recentFiles_[static_cast<std::size_t>(i)];
            // An empty entry is skipped, not written as blank, so whatever is stored under its key
            // stays there.
            if (!name.empty())
                SaveLocalSetting(keys::GeneralSection, graph_key::RecentFile + std::to_string(i),
                                 InProgramFolder(name));
        }
        SaveLocalSetting(keys::VersionNumber, App().VersionNumber());
        SaveLocalSetting(keys::Invalid, invalid_);
        SaveLocalSetting(keys::NotAvailable, notAvailable_);
        SaveLocalSetting(keys::DisplayMode, displayMode_);
    } catch (...) {
        GraphOptionsErrorReport("SaveGlobalVariables");
    }
}

std::string CGraphOptions::RecentFiles(int i) const {
    try {
        // The list counts from 1. A number outside it is reported, and the caller gets an empty
        // name.
        if (i < 1 || i > RecentFilesCount()) Raise(vberr::Subscript);
        return recentFiles_[static_cast<std::size_t>(i)];
    } catch (...) {
        GraphOptionsErrorReport("RecentFiles:" + std::to_string(i));
        return {};
    }
}

void CGraphOptions::SetRecentFiles(int i, std::string_view name) {
    try {
        if (i < 1 || i > RecentFilesCount()) Raise(vberr::Subscript);
        recentFiles_[static_cast<std::size_t>(i)] = name;
    } catch (...) {
        GraphOptionsErrorReport("RecentFiles:" + std::to_string(i));
    }
}

std::string CGraphOptions::NotifyName() const {
    const std::string name = GetLocalSetting(keys::NotifyName).ToText();
    // The stored default is a placeholder: a notice signed "UserName" tells
    // nobody who made it.
    if (!name.empty() && name != keys::NotifyName.defaultValue) return name;
    // getpwuid can return null and may reuse its storage at the next call; the return copies the
    // name into a string at once.
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_name && *user->pw_name)
        return user->pw_name;
    if (const char* login = std::getenv("LOGNAME"); login != nullptr && *login) return login;
    // Reached when neither the user database nor LOGNAME gives a name: the answer is then the
    // placeholder or an empty text.
    return name;
}

// --- Colours ---------------------------------------------------------------

std::int32_t CGraphOptions::Colour(int n) {
    try {
        if (n < 0 || n > 50) Raise(vberr::Subscript);
        // Colours 2, 3 and 5 belong to a style of their own; 0 means that the colour has none.
        const int style = n == 2 ? 67 : n == 3 ? 68 : n == 5 ? 70 : 0;
        std::int32_t fromStyle = 0;
        // While the hook answers for a style, its colour is returned and a value given to
        // SetColour for that number does not show. Without a hook, or when it answers false, the
        // colour in memory counts.
        if (style != 0 && hooks.styleFillColour && hooks.styleFillColour(style, fromStyle)) return fromStyle;
        return colours_[static_cast<std::size_t>(n)];
    } catch (...) {
        GraphOptionsErrorReport("Get_Colour():index=" + std::to_string(n));
        return 0;
    }
}

void CGraphOptions::SetColour(int n, std::int32_t colour) {
    try {
        if (n < 0 || n > 50) Raise(vberr::Subscript);
        colours_[static_cast<std::size_t>(n)] = colour;
        // Colours 25 to 50 live only in memory. The limit of 24 must match the range that
        // LoadColours reads.
        if (n <= 24) SaveSharedSetting(kSection, graph_key::Colour + std::to_string(n), colour);
    } catch (...) {
        GraphOptionsErrorReport("Let_Colour():index=" + std::to_string(n));
    }
}

std::string CGraphOptions::ColourUse(int n) {
    switch (n) {
        case 1: return "Background";
        case 2: return "Wetting";
        case 3: return "Drying";
        case 4: return "Soil";
        case 5: return "Water";
        case 6: return "Low Water";
        case 7: return "Latest";
        case 8: return "Previous";
        case 9: return "Above Full";
        case 10: return "Full-Refill";
        case 11: return "Stress";
        case 12: return "Negative";
        case 13: return "Stress!";
        case 14: return "Upper-Lower";
        case 15: return "E-mail Header";
        case 16: return "E-mail Text";
        case 17: return "Set by Hand";
        case 21: return "Web Background";
        case 22: return "Calculated";
        case 23: return "Warning";
        default: return {};
    }
}

std::int32_t CGraphOptions::DefaultColour(int i) {
    // Numbers outside the table give 0, black, without a report; SetDefaults relies on this for
    // colours 30 to 50.
    if (i < 0 || i >= static_cast<int>(kDefaultColours.size())) return 0;
    return kDefaultColours[static_cast<std::size_t>(i)];
}

void CGraphOptions::DebugColours(bool force) {
    if (!debugSwitch && !force) return;
    // Lists the built-in colours, not the ones in use. The low byte is printed first because it is
    // red: entry 3, 41215, comes out as "#FFA000; Drying".
    for (int i = 0; i < 30; ++i) {
        const std::int32_t c = DefaultColour(i);
        const std::string line = fmt::format("background-color: #{:02X}{:02X}{:02X}; {}", c & 0xFF, (c >> 8) & 0xFF,
                                             (c >> 16) & 0xFF, ColourUse(i));
        if (debugOutput) {
            debugOutput(line);
        } else {
            std::cerr << line << '\n';
        }
    }
}

// --- Printer, fonts, lines ---------------------------------------------------

float CGraphOptions::Margin(int i) const {
    if (i < 0 || i > 3) {
        // The error is raised and caught on the spot, so a wrong number is reported like other
        // failures and the caller still gets 0.
        try {
            Raise(vberr::Subscript);
        } catch (...) {
            GraphOptionsErrorReport("Margin:" + std::to_string(i));
        }
        return 0;
    }
    return margins_[static_cast<std::size_t>(i)];
}

// A text that is not a number gives a margin of 0, not the default of 1. The new margin stays in
// memory until SaveGraphSettings writes it.
void CGraphOptions::SetMargin(int i, std::string_view cm) {
    if (i < 0 || i > 3) {
        try {
            Raise(vberr::Subscript);
        } catch (...) {
            GraphOptionsErrorReport("Margin:" + std::to_string(i));
        }
        return;
    }
    // The options window shows a margin with the user's decimal mark: "1,5"
    // is 1.5 cm, where a point-only read made it 0.
    margins_[static_cast<std::size_t>(i)] = static_cast<float>(SettingNumber(cm).value_or(0));
}

// Unlike Margin, a wrong number is not reported here: reading gives 0 and setting does nothing.
float CGraphOptions::LineWidth(int i) const {
    return (i < 0 || i > 3) ? 0.0F : lineWidths_[static_cast<std::size_t>(i)];
}
void CGraphOptions::SetLineWidth(int i, float points) {
    if (i >= 0 && i <= 3) lineWidths_[static_cast<std::size_t>(i)] = points;
}

void CGraphOptions::LoadLineWidths(IListControl& control) {
    struct Width {
        const char* text;
        std::int32_t data;
    };
    // The data is the width in thousandths of a point, so that it fits a whole number: 0.25 pt is
    // 250 and 4.5 pt is 4500. The hairline is 0.
    static constexpr Width widths[] = {{"Hairline", 0}, {"0.25 pt", 250}, {"0.5 pt", 500}, {"0.75 pt", 750},
                                       {"1 pt", 1000},  {"1.5 pt", 1500}, {"2 pt", 2000},  {"2.5 pt", 2500},
                                       {"3 pt", 3000},  {"4.5 pt", 4500}};
    control.Clear();
    for (const auto& w : widths) {
        // The data goes to the index that AddItem answers, so text and width stay together
        // wherever the list puts the item.
        const int index = control.AddItem(w.text);
        control.SetItemData(index, w.data);
    }
}

void CGraphOptions::SetSymbolSize(float size) {
    symbolSize_ = size;
    // Stored at once, where most setters here change only the member and leave the writing to
    // SaveGraphSettings.
    SaveLocalSetting(keys::GraphSymbolSize, SettingNumberText(size));
}

int CGraphOptions::PrinterShading(int i) const {
    return (i < 0 || i > 1) ? 0 : printerShading_[static_cast<std::size_t>(i)];
}
void CGraphOptions::SetPrinterShading(int i, int off) {
    if (i >= 0 && i <= 1) printerShading_[static_cast<std::size_t>(i)] = off;
}

// --- Graph settings ----------------------------------------------------------

std::string CGraphOptions::DateFormat(int i) const {
    // A number outside 1 to 6 gets a usable format rather than an empty text.
    if (i < 1 || i > 6) return DateFormatDefault(i);
    return dateFormats_[static_cast<std::size_t>(i)];
}

void CGraphOptions::SetDateFormat(int i, std::string_view format) {
    if (i >= 1 && i <= 6) dateFormats_[static_cast<std::size_t>(i)] = format;
}

void CGraphOptions::SaveDateFormat(int i, std::string_view format) {
    // SetDateFormat changes the member, and the next line stores the format without waiting for
    // SaveGraphSettings.
    SetDateFormat(i, format);
    SaveLocalSetting(kSection, graph_key::DateFormat + std::to_string(i), Variant(format));
}

std::string CGraphOptions::GraphReport(int i) const {
    return (i < 0 || i > 5) ? std::string() : graphReports_[static_cast<std::size_t>(i)];
}

void CGraphOptions::SetGraphReport(int i, std::string_view name) {
    if (i >= 0 && i <= 5) graphReports_[static_cast<std::size_t>(i)] = name;
}

std::string CGraphOptions::GraphReportQuick() const {
    if (graphMode_ < 0 || graphMode_ > 2) return {};
    // Modes 0, 1 and 2 use reports 1, 3 and 5; the even entries are reached through GraphReport by
    // their number.
    return graphReports_[static_cast<std::size_t>(graphMode_ * 2 + 1)];
}

void CGraphOptions::SetGraphReportQuick(std::string_view name) {
    if (graphMode_ < 0 || graphMode_ > 2) return;
    graphReports_[static_cast<std::size_t>(graphMode_ * 2 + 1)] = name;
}

std::string CGraphOptions::GraphReset(int i) const {
    return (i < 0 || i > 7) ? std::string() : graphResets_[static_cast<std::size_t>(i)];
}

void CGraphOptions::SetGraphReset(int i, std::string_view text) {
    if (i >= 0 && i <= 7) graphResets_[static_cast<std::size_t>(i)] = text;
}

std::string CGraphOptions::GraphResetKey(int i) { return (i < 0 || i > 7) ? std::string() : kResetKeys[i]; }

std::string CGraphOptions::ResetScaleText(bool time) const {
    // Copies entry i without a range check; the calls below use the fixed numbers 0 to 7.
    const auto r = [&](int i) { return graphResets_[static_cast<std::size_t>(i)]; };
    // Vertical limits come first, then the dates. With the defaults the text is
    // "~400~100~CRNTDATE-100~CRNTDATE+10~DATE".
    if (time) return "~" + r(4) + "~" + r(5) + "~" + r(6) + "~" + r(7) + "~DATE";
    // The depth text has the horizontal limits first, the other way round from the time text: the
    // defaults give "~10~40~0~120".
    return "~" + r(2) + "~" + r(3) + "~" + r(0) + "~" + r(1);
}

bool CGraphOptions::BlankScaleText(std::string_view text) {
    // An empty text counts as blank, and so does "~~ ~"; any other character makes it a real
    // scale.
    return text.find_first_not_of("~ ") == std::string_view::npos;
}

int CGraphOptions::GraphDays() const {
    // Entry 6 is the left end of the time axis, for example "CRNTDATE-100", which gives 100 days.
    const std::string& text = graphResets_[6];
    const auto dash = text.find('-');
    // Without a "-" the text holds no count of days back from a date, so 200 is assumed.
    if (dash == std::string::npos) return 200;
    // The number that follows, as Val reads it: up to the next non-digit.
    const double days = Val(std::string_view(text).substr(dash + 1));
    // The test comes before the cast, because converting a double that an int cannot hold is
    // undefined behaviour.
    if (days < -32768 || days > 32767) return 200;
    return static_cast<int>(days);
}

void CGraphOptions::LoadDaysCombo(IListControl& combo) {
    combo.Clear();
    graphDaysList_ = GetLocalSetting(keys::GraphDaysList).ToText();
    // Writing the list straight back means that a list which came from the default is now stored
    // as well.
    SaveLocalSetting(keys::GraphDaysList, graphDaysList_);
    for (const auto& field : Split(graphDaysList_, ',')) {
        const auto n = StoredNumber(field);
        // A field that is not a number or does not fit 32 bits is left out, and the rest of the
        // list still loads.
        if (!n || *n < -2147483648.0 || *n > 2147483647.0) continue;
        // A fraction is cut off here, so the text shown and the item data carry the same whole
        // number.
        const auto days = static_cast<std::int32_t>(*n);
        const int index = combo.AddItem(std::to_string(days) + " days");
        combo.SetItemData(index, days);
    }
    struct Choice {
        const char* text;
        std::int32_t data;
    };
    // These numbers are codes, not counts of days, and follow the counts in the same list. An
    // entry of 9999 in the days list could not be told from the first choice by its data.
    static constexpr Choice choices[] = {{"Season Start - 10 days", 9999},
                                         {"Season Start", 9998},
                                         {"Planting Date", 9997},
                                         {"Season End", 9996},
                                         {"Season End + 10 days", 9995}};
    for (const auto& c : choices) {
        const int index = combo.AddItem(c.text);
        combo.SetItemData(index, c.data);
    }
}

std::string CGraphOptions::GraphSettingsScales(int i) const {
    return (i < 0 || i > 1) ? std::string() : graphScales_[static_cast<std::size_t>(i)];
}

void CGraphOptions::SetGraphSettingsScales(int i, std::string_view text) {
    if (i >= 0 && i <= 1) graphScales_[static_cast<std::size_t>(i)] = text;
}

std::string CGraphOptions::GraphPosition(int k) const {
    return (k < 0 || k > 3) ? std::string() : graphPositions_[static_cast<std::size_t>(k)];
}
void CGraphOptions::SetGraphPosition(int k, std::string_view text) {
    if (k >= 0 && k <= 3) graphPositions_[static_cast<std::size_t>(k)] = text;
}
std::string CGraphOptions::LegendPosition(int k) const {
    return (k < 0 || k > 3) ? std::string() : legendPositions_[static_cast<std::size_t>(k)];
}
void CGraphOptions::SetLegendPosition(int k, std::string_view text) {
    if (k >= 0 && k <= 3) legendPositions_[static_cast<std::size_t>(k)] = text;
}

namespace {

// The layout of a graph: the mode's own when one graph shows, else time (2)
// or depth (3) of the two-graph layout.
int LayoutOf(int mode, int kind) {
    // For any mode and kind the result is 0 to 3, so callers index the position texts without a
    // check. Modes other than 0 and 1 use the two-graph layout.
    if (mode == 0) return 0;
    if (mode == 1) return 1;
    return kind == 1 ? 2 : 3;
}

// Field i (0-based) of a "~" text as a number; 0 when missing or not a number.
double Field(const std::string& text, std::size_t i) {
    // Field 3 of "5~95~5~45" is 45. A text with too few fields gives 0 for the missing ones, which
    // places that edge at the start of the picture.
    const auto fields = Split(text, '~');
    return i < fields.size() ? NumberOrZero(fields[i]) : 0.0;
}

long RoundedLong(double v) {
    const double r = RoundHalfEven(v);
    // A position that does not fit 32 bits becomes 0 instead of an undefined conversion.
    if (r < -2147483648.0 || r > 2147483647.0) return 0;
    return static_cast<long>(r);
}

}  // namespace

long CGraphOptions::GraphXMinDev(const ScaleRect& p, int kind) const {
    const auto& pos = graphPositions_[static_cast<std::size_t>(LayoutOf(graphMode_, kind))];
    // The field is a percentage of the width, counted from the left edge: with left 0, width 2000
    // and field 5 the result is 100.
    return RoundedLong(p.left + p.width * Field(pos, 0) / 100.0);
}
long CGraphOptions::GraphXMaxDev(const ScaleRect& p, int kind) const {
    const auto& pos = graphPositions_[static_cast<std::size_t>(LayoutOf(graphMode_, kind))];
    return RoundedLong(p.left + p.width * Field(pos, 1) / 100.0);
}
// The lowest value is drawn at the bottom, so this takes field 3 and GraphYMaxDev takes field 2.
// With top 0, height 1000 and "5~95~5~45", the minimum is at 450 and the maximum at 50.
long CGraphOptions::GraphYMinDev(const ScaleRect& p, int kind) const {
    const auto& pos = graphPositions_[static_cast<std::size_t>(LayoutOf(graphMode_, kind))];
    return RoundedLong(p.top + p.height * Field(pos, 3) / 100.0);
}
long CGraphOptions::GraphYMaxDev(const ScaleRect& p, int kind) const {
    const auto& pos = graphPositions_[static_cast<std::size_t>(LayoutOf(graphMode_, kind))];
    return RoundedLong(p.top + p.height * Field(pos, 2) / 100.0);
}

void CGraphOptions::SetDefaultGraphPosition(int graphType) {
    if (!hooks.setFormulaVariable) return;
    const std::string code = graphType == 1 ? "T" : "D";
    const auto& pos = graphPositions_[static_cast<std::size_t>(LayoutOf(graphMode_, graphType))];
    const char* const names[4] = {"LEFT", "RIGHT", "TOP", "BOTTOM"};
    // The names follow the field order of the position text. For a time graph in the default
    // two-graph layout, TLEFT is 5, TRIGHT 95, TTOP 5 and TBOTTOM 45: percentages, not device
    // units.
    for (std::size_t i = 0; i < 4; ++i) hooks.setFormulaVariable(code + names[i], Variant(Field(pos, i)));
}

void CGraphOptions::SetDefaultLegendPosition(int graphType) {
    if (!hooks.setFormulaVariable) return;
    const std::string code = graphType == 1 ? "T" : "D";
    // Uses the same layout as the graph itself, so legend and graph change together with the mode.
    // By default TXLEG is 80 and TYLEG is 10.
    const auto& pos = legendPositions_[static_cast<std::size_t>(LayoutOf(graphMode_, graphType))];
    hooks.setFormulaVariable(code + "XLEG", Variant(Field(pos, 0)));
    hooks.setFormulaVariable(code + "YLEG", Variant(Field(pos, 1)));
}

// Index 0 or 1 selects the graph; another number reads as 0, and the setters ignore it without a
// report.
double CGraphOptions::Xoffset(int g) const { return (g < 0 || g > 1) ? 0.0 : xOffset_[static_cast<std::size_t>(g)]; }
double CGraphOptions::Yoffset(int g) const { return (g < 0 || g > 1) ? 0.0 : yOffset_[static_cast<std::size_t>(g)]; }
void CGraphOptions::SetXoffset(int g, double v) {
    if (g >= 0 && g <= 1) xOffset_[static_cast<std::size_t>(g)] = v;
}
void CGraphOptions::SetYoffset(int g, double v) {
    if (g >= 0 && g <= 1) yOffset_[static_cast<std::size_t>(g)] = v;
}

void CGraphOptions::CalculateAutomaticxXOffset(double left, double right, double firstDate, double lastDate) {
    // With the automatic offset switched off, an offset that was set before stays as it is.
    if (!AutoXOffset()) return;
    try {
        // The number of whole years that brings the middle of the dates
        // nearest to the middle of the shown range.
        const double years = RoundHalfEven(((left + right) / 2 - (firstDate + lastDate) / 2) / 365.25);
        // A shift this large is refused before the date arithmetic; the report follows and the old
        // offset is kept.
        if (std::fabs(years) > 9000) Raise(vberr::Overflow);
        // The offset is in days but made from calendar years, so leap days are counted. Middles
        // 730 days apart give 730 / 365.25, rounded to 2 years, and an offset of 730 or 731 days
        // depending on the first date.
        xOffset_[1] = DateAdd("yyyy", years, firstDate) - firstDate;
    } catch (...) {
        GraphOptionsErrorReport("CalculateAutomaticxXOffset");
    }
}

// --- Graph options -------------------------------------------------------------

std::string CGraphOptions::DefaultOptions() {
    std::string options(kOptionLength, 'G');
    // Position 28 is option 29, and "I" is code 2; the other 39 options start at 0.
    options[28] = 'I';
    return options;
}

// Which string option n is read from.
const std::string& CGraphOptions::OptionSourceConst(int n) const {
    // While an associated site is plotted, its text answers for every option and the local and
    // global choice below does not apply.
    if (plottingAssociated_) return associatedCopy_;
    // Option 12 is in neither group, and nor are those from 33 on, so they come from the site's
    // own text.
    const bool timeGroup = (n >= 1 && n <= 11) || (n >= 13 && n <= 18);
    const bool depthGroup = n >= 19 && n <= 32;
    // A group follows the global text until the site's own switch for it is exactly 1. The
    // switches are read from siteCopy_, so editing one takes effect at once.
    if (timeGroup && CodeAt(siteCopy_, SiteOptUseTimeLocal) != 1) return globalOptions_;
    if (depthGroup && CodeAt(siteCopy_, SiteOptUseDepthLocal) != 1) return globalOptions_;
    return siteCopy_;
}

// The cast is valid because this method is not const, so the texts it reaches can be changed.
// Sharing the choice makes a write go to the text that a read uses.
std::string& CGraphOptions::OptionSource(int n) { return const_cast<std::string&>(OptionSourceConst(n)); }

int CGraphOptions::GraphOption(int n) {
    if (reportActive_ && n >= 1 && n <= kOptionLength) {
        // "A" marks an option that the report has not set, and the usual source then answers. As
        // "A" is also code -6, a report cannot set that value.
        const char c = reportOptions_[static_cast<std::size_t>(n) - 1];
        if (c != 'A') return static_cast<unsigned char>(c) - 71;
    }
    return CodeAt(OptionSourceConst(n), n);
}

void CGraphOptions::SetGraphOption(int n, int value) {
    try {
        std::string& source = OptionSource(n);
        // The change goes to the text below the report's override, so GraphOption keeps answering
        // with the report's value until that is cleared.
        SetCodeAt(source, n, value);
        // Compares addresses, not contents: a change to the global or the associated text must not
        // mark the site for saving.
        if (&source == &siteCopy_) siteChanged_ = true;
    } catch (...) {
        GraphOptionsErrorReport("Let_GraphOption:" + std::to_string(n));
    }
}

void CGraphOptions::SetGlobalOptions(std::string_view options) {
    // An empty text means the defaults, not 40 options of code 0: option 29 would otherwise lose
    // its 2.
    globalOptions_ = Padded(std::string(options.empty() ? DefaultOptions() : std::string(options)));
}

int CGraphOptions::GlobalOption(int n) const { return CodeAt(globalOptions_, n); }

void CGraphOptions::SetGlobalOption(int n, int value) {
    try {
        SetCodeAt(globalOptions_, n, value);
    } catch (...) {
        GraphOptionsErrorReport("Let_GlobalOption:" + std::to_string(n));
    }
}

int CGraphOptions::SiteOption(int n) const { return CodeAt(siteCopy_, n); }

void CGraphOptions::SetSiteOption(int n, int value) {
    try {
        SetCodeAt(siteCopy_, n, value);
        // Set after SetCodeAt, so an option that was refused does not mark the site as changed.
        siteChanged_ = true;
    } catch (...) {
        GraphOptionsErrorReport("Let_SiteOption:" + std::to_string(n));
    }
}

// -1 means that the report names no list, so a report that only sets options still uses the stored
// list ID.
long CGraphOptions::ListID() const { return (reportActive_ && reportListID_ != -1) ? reportListID_ : listID_; }

void CGraphOptions::SetSelectedRows() {
    // Rebuilds the list from the "~" text. SetGraphOptions replaces that text but not this list,
    // so this has to be called after it.
    selectedRowList_.clear();
    for (const auto& row : Split(selectedRows_, '~')) {
        if (!row.empty()) selectedRowList_.push_back(UpperAscii(row));
    }
}

bool CGraphOptions::IsSelectedRow(std::string_view name) const {
    // The list is in capitals and the comparison is exact, so the name must be passed in capitals
    // to be found.
    return std::find(selectedRowList_.begin(), selectedRowList_.end(), name) != selectedRowList_.end();
}

void CGraphOptions::SetGraphOptions() {
    try {
        if (!plottingAssociated_) {
            std::string site = hooks.siteOptions ? hooks.siteOptions() : std::string();
            // Two equal copies are made: siteCopy_ takes the edits and siteTaken_ remembers the
            // start, so that SaveGraphOptions can tell which options were changed.
            siteCopy_ = siteTaken_ = Padded(site.empty() ? DefaultOptions() : site);
            // Edits that have not been saved are dropped here, so SaveGraphOptions must run first
            // if they are to stay.
            siteChanged_ = false;
            // "Selected rows" plots the rows this site has chosen, not the
            // last site's or an associated site's.
            selectedRows_ = hooks.siteSelectedRows ? hooks.siteSelectedRows() : std::string();
            return;
        }
        const auto fields = Split(associated_, ':');
        // The text needs six fields between ":" marks. With fewer, the default options are used,
        // and the offsets and selected rows stay as they were.
        if (fields.size() < 6) {
            associatedCopy_ = DefaultOptions();
            return;
        }
        // Type 2 fills offset 0 and other types fill offset 1, the one that the automatic offset
        // sets as well.
        const int graph = associatedType_ == 2 ? 0 : 1;
        xOffset_[static_cast<std::size_t>(graph)] = NumberOrZero(fields[3]);
        yOffset_[static_cast<std::size_t>(graph)] = NumberOrZero(fields[4]);
        // Field 2 replaces the selected rows only when it is a text; an empty field or a number
        // leaves them alone.
        if (associatedType_ != 2 && !fields[2].empty() && !StoredNumber(fields[2])) selectedRows_ = fields[2];
        associatedCopy_ = Padded(fields[5].empty() ? DefaultOptions() : fields[5]);
    } catch (...) {
        GraphOptionsErrorReport("SetGraphOptions");
    }
}

void CGraphOptions::SaveGraphOptions() {
    if (!siteChanged_) return;
    Guarded("CGraphOptions: SaveGraphOptions", [&] {
        // Other windows write the site's own options (schedule source,
        // hand-set dates, keydata rows) while the copy is held: the whole
        // copy written back would undo them.
        const std::string stored = hooks.siteOptions ? hooks.siteOptions() : siteTaken_;
        // Without a hook the stored text is siteTaken_ itself, and the merge then gives the edited
        // copy.
        const std::string merged = MergedOptions(stored.empty() ? DefaultOptions() : stored, siteTaken_, siteCopy_);
        if (hooks.saveSiteOptions) hooks.saveSiteOptions(merged);
        // The merged text becomes the new starting point, with options changed elsewhere included.
        // This comes after the saving, so a save that throws leaves the edits marked as unsaved.
        siteCopy_ = siteTaken_ = Padded(merged);
        siteChanged_ = false;
    });
}

void CGraphOptions::SetAssociated(std::string_view text) { associated_ = UpperAscii(text); }

void CGraphOptions::SetPlottingAssociated(bool on) {
    plottingAssociated_ = on;
    // Going back to the site takes its options afresh. Switching on changes only the flag, so
    // SetGraphOptions must follow SetAssociated for the associated text to be read.
    if (!on) SetGraphOptions();
}

// --- Report options --------------------------------------------------------------

void CGraphOptions::ClearReportOptions() {
    // Every option goes back to "A", not set. Until a report sets something again, GraphOption and
    // ListID ignore the report values.
    reportOptions_.assign(kOptionLength, 'A');
    reportListID_ = -1;
    reportActive_ = false;
}

void CGraphOptions::ReportOption(int n, int value) {
    try {
        if (n < 1 || n > kOptionLength) Raise(vberr::Subscript);
        // The limits are those of SetCodeAt: value + 71 must lie between 0 and 255 to fit one
        // character.
        if (value < -71 || value > 184) Raise(vberr::InvalidCall);
        reportOptions_[static_cast<std::size_t>(n) - 1] = static_cast<char>(static_cast<unsigned char>(value + 71));
        // One option is enough to switch the report values on; the others still hold "A" and fall
        // through to the usual source.
        reportActive_ = true;
    } catch (...) {
        GraphOptionsErrorReport("ReportOption:" + std::to_string(n));
    }
}

void CGraphOptions::SetReportListID(long id) {
    reportListID_ = id;
    reportActive_ = true;
}

// --- Picture options -------------------------------------------------------------

int CGraphOptions::GaugeOption(int o, int w) const {
    int def = 0;
    // The default depends on the option and for some also on the output: option 7 is 0 for output
    // 2 and otherwise 1, and option 3 is 1 for output 1 and otherwise 0.
    switch (w) {
        case 0:
        case 6: def = 1; break;
        case 1:
        case 2: def = 0; break;
        case 7: def = o == 2 ? 0 : 1; break;
        default: def = o == 1 ? 1 : 0; break;
    }
    return SharedInt(graph_key::GaugeOption + Kind(o, w), def);
}

void CGraphOptions::SetGaugeOption(int o, int w, int value) {
    SaveSharedSetting(kSection, graph_key::GaugeOption + Kind(o, w), value);
}

double CGraphOptions::GaugeScale(int o, int w) const {
    // The defaults are 350 for scale 0, 100 for scale 1 and 0 for any other. Nothing is kept in a
    // member, so each call reads the shared setting.
    return SharedDouble(graph_key::GaugeScale + Kind(o, w), w == 0 ? 350 : w == 1 ? 100 : 0);
}

void CGraphOptions::SetGaugeScale(int o, int w, double value) {
    SaveSharedSetting(kSection, graph_key::GaugeScale + Kind(o, w), NumberSetting(value));
}

std::string CGraphOptions::GaugeHeight(int o) const {
    // Sizes are passed on as texts and not converted, because outputs other than 1 have the text
    // "null" as their default.
    return GetSharedSetting(kSection, graph_key::GaugeHeight + std::to_string(o), Variant(o == 1 ? "2.0" : "null"));
}
std::string CGraphOptions::GaugeWidth(int o) const {
    return GetSharedSetting(kSection, graph_key::GaugeWidth + std::to_string(o), Variant(o == 1 ? "1.0" : "null"));
}
void CGraphOptions::SetGaugeHeight(int o, std::string_view cm) {
    SaveSharedSetting(kSection, graph_key::GaugeHeight + std::to_string(o), Variant(cm));
}
void CGraphOptions::SetGaugeWidth(int o, std::string_view cm) {
    SaveSharedSetting(kSection, graph_key::GaugeWidth + std::to_string(o), Variant(cm));
}

int CGraphOptions::ProfileOption(int o, int w) const {
    int def = 0;
    // Options not named here default to 0. Option 4 is 1 for output 1 alone.
    if (w == 1) def = 2;
    if (w == 3) def = 1;
    if (w == 4) def = o == 1 ? 1 : 0;
    return SharedInt(graph_key::ProfileOption + Kind(o, w), def);
}

void CGraphOptions::SetProfileOption(int o, int w, int value) {
    SaveSharedSetting(kSection, graph_key::ProfileOption + Kind(o, w), value);
}

double CGraphOptions::ProfileScale(int o, int w) const {
    static constexpr double defaults[4] = {10, 50, -5, 5};
    // The range test protects the table of four; a scale number outside it still reads its key,
    // with 0 as the default.
    return SharedDouble(graph_key::ProfileScale + Kind(o, w), (w >= 0 && w <= 3) ? defaults[w] : 0);
}

void CGraphOptions::SetProfileScale(int o, int w, double value) {
    SaveSharedSetting(kSection, graph_key::ProfileScale + Kind(o, w), NumberSetting(value));
}

std::string CGraphOptions::ProfileHeight(int o) const {
    return GetSharedSetting(kSection, graph_key::ProfileHeight + std::to_string(o), Variant(o == 1 ? "0.6" : "null"));
}
std::string CGraphOptions::ProfileWidth(int o) const {
    return GetSharedSetting(kSection, graph_key::ProfileWidth + std::to_string(o), Variant(o == 1 ? "0.6" : "null"));
}
void CGraphOptions::SetProfileHeight(int o, std::string_view cm) {
    SaveSharedSetting(kSection, graph_key::ProfileHeight + std::to_string(o), Variant(cm));
}
void CGraphOptions::SetProfileWidth(int o, std::string_view cm) {
    SaveSharedSetting(kSection, graph_key::ProfileWidth + std::to_string(o), Variant(cm));
}

// One default of 1 serves every option and output, so there is no choice by number as in
// GaugeOption.
int CGraphOptions::BucketOption(int o, int w) const { return SharedInt(graph_key::BucketOption + Kind(o, w), 1); }
void CGraphOptions::SetBucketOption(int o, int w, int value) {
    SaveSharedSetting(kSection, graph_key::BucketOption + Kind(o, w), value);
}
std::string CGraphOptions::BucketHeight(int o) const {
    return GetSharedSetting(kSection, graph_key::BucketHeight + std::to_string(o), Variant(o == 1 ? "2.0" : "null"));
}
std::string CGraphOptions::BucketWidth(int o) const {
    return GetSharedSetting(kSection, graph_key::BucketWidth + std::to_string(o), Variant(o == 1 ? "0.6" : "null"));
}
void CGraphOptions::SetBucketHeight(int o, std::string_view cm) {
    SaveSharedSetting(kSection, graph_key::BucketHeight + std::to_string(o), Variant(cm));
}
void CGraphOptions::SetBucketWidth(int o, std::string_view cm) {
    SaveSharedSetting(kSection, graph_key::BucketWidth + std::to_string(o), Variant(cm));
}

// --- Web folder --------------------------------------------------------------------

std::string CGraphOptions::LocalWebPath() const {
    const std::string stored = GetSharedSetting(keys::ExportLocalDataRoot);
    // With no folder stored, "web" inside the shared folder is used. This gives the name only;
    // whether the folder exists is tested in ChDirGrower.
    if (stored.empty()) return WithTrailingSlash(SystemOptions().FullSharedPath()) + "web";
    return SharedFullPath(stored);
}

bool CGraphOptions::ChDirGrower(long growerID) {
    try {
        std::error_code ec;
        // The current folder belongs to the whole process, so each change should be paired with
        // ChDirRestore. A second call before that would save the web folder as the one to return
        // to.
        savedFolder_ = std::filesystem::current_path(ec).string();
        const std::string web = LocalWebPath();
        // A missing web folder is an ordinary answer, false without a report, and the current
        // folder stays unchanged.
        if (!PathExists(web)) return false;
        std::filesystem::current_path(ToForwardSlashes(web), ec);
        // The error code is turned into an exception here so that a failed change takes the same
        // reporting path as other errors.
        if (ec) Raise(vberr::PathNotFound, ec.message());
        return true;
    } catch (...) {
        // The grower's number serves only this message; the folder is the same for every grower.
        GraphOptionsErrorReport("ChDirGrower:" + std::to_string(growerID));
        return false;
    }
}

void CGraphOptions::ChDirRestore() {
    // Nothing has been saved yet, or the current folder could not be read, so there is nowhere to
    // return to.
    if (savedFolder_.empty()) return;
    std::error_code ec;
    // The error code keeps this from throwing when the saved folder is gone; the process then
    // stays where it is.
    std::filesystem::current_path(savedFolder_, ec);
}

CGraphOptions& GOptions() {
    return Program().Object<CGraphOptions>([] {
        // The hook is set before the object is handed out, so an Initialise called through
        // GOptions finds it in place. The other hooks are still empty at this point.
        auto options = std::make_unique<CGraphOptions>();
        // The report colours are part of the runtime from the start.
        options->hooks.initialiseReportColours = [](int set) {
            InitialiseReportColours(static_cast<std::int16_t>(set));
        };
        return options;
    });
}

}  // namespace terva
