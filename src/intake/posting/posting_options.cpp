#include "intake/posting/posting_options.h"

#include "intake/intake_keys.h"
#include "intake/posting/post_file_names.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <variant>

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "options/option_keys.h"
#include "runtime/settings/settings.h"

namespace terva {
namespace {

using Member = std::variant<std::string PostingOptions::*, bool PostingOptions::*, int PostingOptions::*,
                            double PostingOptions::*>;

struct OptionKey {
    std::string_view section;
    std::string_view key;
    Member member;
};

constexpr const char* kPost = "PostReadings";
constexpr const char* kComms = "DRCommunications";
constexpr const char* kDiviner = "Diviner";

const std::array kKeys = {
    OptionKey{kPost, "Lookup", &PostingOptions::lookup},
    OptionKey{kPost, "Reject", &PostingOptions::reject},
    OptionKey{kPost, "OutputFile", &PostingOptions::outputFile},
    OptionKey{kPost, "AuditFile", &PostingOptions::auditFile},
    OptionKey{keys::TraceFile.section, keys::TraceFile.key, &PostingOptions::traceFile},
    OptionKey{kPost, "Average", &PostingOptions::average},
    OptionKey{kPost, "KeyDataTotal", &PostingOptions::keyDataTotal},
    OptionKey{kPost, "BottomToTop", &PostingOptions::bottomToTop},
    OptionKey{kPost, "TubeAtK1", &PostingOptions::tubeAtK1},
    OptionKey{kPost, "Pause", &PostingOptions::pause},
    OptionKey{kPost, "CloseAfterPosting", &PostingOptions::closeAfterPosting},
    OptionKey{kPost, "StripLineNumbers", &PostingOptions::stripLineNumbers},
    OptionKey{kPost, "ReformatDate", &PostingOptions::reformatDate},
    OptionKey{kPost, "PostStandardCount", &PostingOptions::postStandardCount},
    OptionKey{kPost, "ChangeID", &PostingOptions::changeId},
    OptionKey{kPost, "Outer", &PostingOptions::outer},
    OptionKey{kPost, "Sort", &PostingOptions::sort},
    OptionKey{kPost, "PostNumberOfTubes", &PostingOptions::postNumberOfTubes},
    OptionKey{kPost, "PostNumberOfTubesKey", &PostingOptions::postNumberOfTubesKey},
    OptionKey{kComms, "PostFileFormat", &PostingOptions::postFileFormat},
    OptionKey{kComms, "NewFileName", &PostingOptions::newFileName},
    OptionKey{kPost, "File", &PostingOptions::file},
    OptionKey{kPost, "AutomaticPostGain", &PostingOptions::automaticPostGain},
    OptionKey{kPost, "AutomaticPause", &PostingOptions::automaticPause},
    OptionKey{kPost, "AutomaticDWU", &PostingOptions::automaticDwu},
    OptionKey{kPost, "IBISTube2K1", &PostingOptions::ibisTube2K1},
    OptionKey{kPost, "IrriType", &PostingOptions::irriType},
    OptionKey{kPost, "Units", &PostingOptions::units},
    OptionKey{kPost, "RainAmount", &PostingOptions::rainAmount},
    OptionKey{kPost, "IrriAmount", &PostingOptions::irriAmount},
    OptionKey{kPost, "RainGap", &PostingOptions::rainGap},
    OptionKey{kPost, "IrriGap", &PostingOptions::irriGap},
    OptionKey{kPost, "DefaultTime", &PostingOptions::defaultTime},
    OptionKey{kPost, "TimeIncrement", &PostingOptions::timeIncrement},
    OptionKey{kPost, "IncrementPostTime", &PostingOptions::incrementPostTime},
    OptionKey{kPost, "DateFormat", &PostingOptions::dateFormat},
    OptionKey{kPost, "AuditFileName", &PostingOptions::auditFileName},
    OptionKey{kPost, "Audit", &PostingOptions::audit},
    OptionKey{kPost, "SameColumn", &PostingOptions::sameColumn},
    OptionKey{kDiviner, "SerialNumber", &PostingOptions::divinerSerialNumber},
    OptionKey{kDiviner, "Directory", &PostingOptions::divinerDirectory},
    OptionKey{kDiviner, "Lookup", &PostingOptions::divinerLookup},
    OptionKey{kDiviner, "LookupSortBy", &PostingOptions::divinerLookupSortBy},
    OptionKey{kDiviner, "LastPostDate", &PostingOptions::divinerLastPostDate},
    OptionKey{kDiviner, "Upload", &PostingOptions::divinerUpload},
    OptionKey{keys::PostFileFolder.section, keys::PostFileFolder.key, &PostingOptions::postFileFolder},
    OptionKey{keys::CurrentPostFolder.section, keys::CurrentPostFolder.key, &PostingOptions::currentPostFolder},
    OptionKey{kPost, "PostRain", &PostingOptions::postRain},
    OptionKey{kPost, "PostIrri", &PostingOptions::postIrri},
};

// Keys in the order the window loads them (the folders and the "Also post"
// boxes are read elsewhere or not at all).
constexpr const char* kLoadOrder[] = {"Lookup",
                                      "Reject",
                                      "OutputFile",
                                      "AuditFile",
                                      "Trace",
                                      "Average",
                                      "KeyDataTotal",
                                      "BottomToTop",
                                      "TubeAtK1",
                                      "Pause",
                                      "CloseAfterPosting",
                                      "StripLineNumbers",
                                      "ReformatDate",
                                      "PostStandardCount",
                                      "ChangeID",
                                      "Outer",
                                      "Sort",
                                      "PostNumberOfTubes",
                                      "PostNumberOfTubesKey",
                                      "PostFileFormat",
                                      "NewFileName",
                                      "File",
                                      "AutomaticPostGain",
                                      "AutomaticPause",
                                      "AutomaticDWU",
                                      "IBISTube2K1",
                                      "IrriType",
                                      "Units",
                                      "RainAmount",
                                      "IrriAmount",
                                      "RainGap",
                                      "IrriGap",
                                      "DefaultTime",
                                      "TimeIncrement",
                                      "IncrementPostTime",
                                      "DateFormat",
                                      "AuditFileName",
                                      "Audit",
                                      "SameColumn",
                                      "Diviner/SerialNumber",
                                      "Diviner/Directory",
                                      "Diviner/Lookup",
                                      "Diviner/LookupSortBy",
                                      "Diviner/LastPostDate",
                                      "Diviner/Upload"};

constexpr const char* kSaveOrder[] = {"PostFileFolder",
                                      "CurrentPostFolder",
                                      "Lookup",
                                      "Reject",
                                      "OutputFile",
                                      "AuditFile",
                                      "Trace",
                                      "PostFileFormat",
                                      "NewFileName",
                                      "File",
                                      "DefaultTime",
                                      "TimeIncrement",
                                      "IncrementPostTime",
                                      "DateFormat",
                                      "Average",
                                      "KeyDataTotal",
                                      "TubeAtK1",
                                      "IBISTube2K1",
                                      "BottomToTop",
                                      "PostStandardCount",
                                      "Pause",
                                      "CloseAfterPosting",
                                      "StripLineNumbers",
                                      "ReformatDate",
                                      "ChangeID",
                                      "Outer",
                                      "Sort",
                                      "PostNumberOfTubes",
                                      "PostNumberOfTubesKey",
                                      "AutomaticPostGain",
                                      "AutomaticPause",
                                      "AutomaticDWU",
                                      "IrriType",
                                      "Units",
                                      "RainAmount",
                                      "IrriAmount",
                                      "RainGap",
                                      "IrriGap",
                                      "PostRain",
                                      "PostIrri",
                                      "AuditFileName",
                                      "Audit",
                                      "Diviner/Directory",
                                      "Diviner/Lookup",
                                      "Diviner/LookupSortBy",
                                      "Diviner/SerialNumber",
                                      "Diviner/LastPostDate",
                                      "Diviner/Upload",
                                      "SameColumn"};

const OptionKey& Find(std::string_view name) {
    std::string_view section;
    std::string_view key = name;
    if (const auto slash = name.find('/'); slash != std::string_view::npos) {
        section = name.substr(0, slash);
        key = name.substr(slash + 1);
    }
    for (const OptionKey& entry : kKeys) {
        if (key == entry.key &&
            (section.empty() ? std::string_view(entry.section) != kDiviner : section == entry.section)) {
            return entry;
        }
    }
    throw std::logic_error("no posting option " + std::string(name));
}

// A number as stored: "." as decimal mark whatever the locale.
std::string StoredNumber(double value) {
    std::string text = StrText(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

bool IsNonZeroText(const std::string& text) {
    if (text.empty()) return false;
    if (EqualNoCase(text, "True")) return true;
    return NumberOrZero(text) != 0;
}

std::string StoredText(const PostingOptions& options, const Member& member) {
    return std::visit(
        [&](auto pointer) -> std::string {
            const auto& value = options.*pointer;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<T, bool>) {
                return value ? "1" : "0";
            } else if constexpr (std::is_same_v<T, int>) {
                return std::to_string(value);
            } else {
                return StoredNumber(value);
            }
        },
        member);
}

void SetFromText(PostingOptions& options, const Member& member, const std::string& text) {
    std::visit(
        [&](auto pointer) {
            auto& value = options.*pointer;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                value = text;
            } else if constexpr (std::is_same_v<T, bool>) {
                value = IsNonZeroText(text);
            } else if constexpr (std::is_same_v<T, int>) {
                const double number = std::nearbyint(NumberOrZero(text));
                value = std::abs(number) < 1e9 ? static_cast<int>(number) : 0;
            } else {
                const double number = NumberOrZero(text);
                value = std::isfinite(number) ? number : 0.0;
            }
        },
        member);
}

std::string GroupKey(int index) { return "CreateGroup" + std::to_string(index); }

}  // namespace

std::string DefaultPostFileFolder() { return WithTrailingSlash(AppFullPath("")) + "PostFile"; }

std::string NewPostFilesFolder() {
    PostingOptions options;
    LoadPostingOptions(options);
    const std::string all = options.postFileFolder.empty() ? DefaultPostFileFolder() : options.postFileFolder;
    const std::string folder = PostFileFolder(all, options.currentPostFolder);
    // A stored folder may be relative: to the program folder, never to
    // wherever the program was started.
    return !folder.empty() && folder.front() == '/' ? folder : AppFullPath(folder);
}

bool LoadPostingOptions(PostingOptions& options) {
    const PostingOptions defaults;
    std::string step;
    try {
        for (const char* name : kLoadOrder) {
            step = name;
            const OptionKey& entry = Find(name);
            const std::string stored =
                GetLocalSetting(entry.section, entry.key, Variant(StoredText(defaults, entry.member))).ToText();
            SetFromText(options, entry.member, stored);
        }
        for (int i = 0; i < 4; ++i) options.createGroup[i] = CreateGroup(i);
        return true;
    } catch (...) {
        ErrorReport("FPostReadings:Controls_Load:" + step);
        return false;
    }
}

bool SavePostingOptions(const PostingOptions& options) {
    std::string step;
    try {
        for (const char* name : kSaveOrder) {
            step = name;
            const OptionKey& entry = Find(name);
            if (!SaveLocalSetting(entry.section, entry.key, Variant(StoredText(options, entry.member)))) return false;
        }
        for (int i = 0; i < 4; ++i) SetCreateGroup(i, options.createGroup[i]);
        return true;
    } catch (...) {
        ErrorReport("FPostReadings:ControlsSave:" + step);
        return false;
    }
}

bool CreateGroup(int index) {
    return IsNonZeroText(GetLocalSetting(kPost, GroupKey(index), Variant(index == 1 ? "0" : "1")).ToText());
}

void SetCreateGroup(int index, bool value) { SaveLocalSetting(kPost, GroupKey(index), Variant(value ? "1" : "0")); }

}  // namespace terva
