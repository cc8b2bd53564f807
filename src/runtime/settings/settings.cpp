/*
 * Reads and writes settings, by section and key, in INI files along two routes. The free functions
 * go through SaveINI and ReadINI, which encode line breaks and empty values, and take the local or
 * shared file from the option hooks; numbers, flags, dates and combo box histories build on them.
 * CRegistry keeps a file name of its own and stores text without that encoding, apart from the
 * word null for an empty value. Failed writes of both routes meet in ReportFailedSave, which
 * remembers the files already shown. The flag readers raise a type mismatch to their caller for
 * text that is neither a truth word nor a number.
 */
#include "runtime/settings/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <mutex>
#include <set>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/application.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_number.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/controls.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/system/monitors.h"

namespace terva {

namespace {

bool MMessagesErrorReport(std::string_view procedure) {
    return ErrorReport("MMessages:" + std::string(procedure), true, true);
}

// Values of password keys never reach a box or the trace.
std::string Shown(std::string_view key, std::string_view value) {
    const std::string_view word = "PASSWORD";
    // Adding on the left, not subtracting on the right, keeps a key shorter than the word from
    // wrapping the unsigned size round.
    for (std::size_t i = 0; i + word.size() <= key.size(); ++i) {
        if (EqualNoCase(key.substr(i, word.size()), word)) return "***";
    }
    return std::string(value);
}

// The value's text as stored: numbers always with "." as decimal mark, so
// that GetLocalSettingNumber reads them back whatever the locale.
std::string StoredText(const Variant& value) {
    if (value.IsNumber()) {
        std::string text = StrText(value.Number());
        // StrText may put a blank where a minus sign would stand; it is not part of the stored
        // value.
        if (!text.empty() && text.front() == ' ') text.erase(0, 1);
        return text;
    }
    return value.ToText();
}

// An INI value is a single line, so line breaks become marks: "a", CR, LF, "b" is stored as
// a{CRLF}b. An empty value is stored as the word null, which Decode turns back into an empty text.
std::string Encode(std::string_view value) {
    if (value.empty()) return "null";
    std::string out;
    out.reserve(value.size() + 8);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
            out += "{CRLF}";
            // Steps over the LF of the pair, which would otherwise be written a second time as
            // {LF}.
            ++i;
        } else if (c == '\r') {
            out += "{CR}";
        } else if (c == '\n') {
            out += "{LF}";
        } else {
            out += c;
        }
    }
    return out;
}

// Reverses Encode. The marks and the word null are known in upper or lower case, and a brace that
// starts no mark is kept as it stands.
std::string Decode(std::string_view stored) {
    if (stored.empty() || EqualNoCase(stored, "null")) return {};
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '{') {
            const std::string_view rest = stored.substr(i);
            if (StartsWithNoCase(rest, "{CRLF}")) {
                out += "\r\n";
                // The mark has six characters: five are skipped here and the sixth by the loop's
                // own step. The four-character marks below skip three for the same reason.
                i += 5;
                continue;
            }
            if (StartsWithNoCase(rest, "{LF}")) {
                out += '\n';
                i += 3;
                continue;
            }
            if (StartsWithNoCase(rest, "{CR}")) {
                out += '\r';
                i += 3;
                continue;
            }
        }
        out += stored[i];
    }
    return out;
}

// The files whose failed writes were shown in this run: one box per file,
// the rest to the trace, so that a read-only file does not give a box per key.
struct FailedFiles {
    std::set<std::string> files;
};

void ReportFailedSave(const std::string& text, const std::string& file) {
    // The insertion succeeds only for a name not yet in the set, so the first failure of a file
    // gives the box. The set belongs to the program context and is shared by single saves, batches
    // and CRegistry.
    const bool first = Program().Object<FailedFiles>().files.insert(file).second;
    if (first) {
        MyMsgBox(text);
    } else {
        TraceLine(text);
    }
}

// EINVAL is worded apart because it concerns the setting's text, not the disk. An error of 0 is
// shown as EIO, so the message still gives a reason.
std::string CannotWriteText(const std::string& file, int error) {
    if (error == EINVAL)
        return file + " cannot be written: the section, key or value cannot be kept in a settings file";
    return file + " cannot be written: " + ini::WriteErrorText(error != 0 ? error : EIO);
}

// A held batch of writes is lost for the whole file, not for its first key.
std::string BatchFailureText(const ini::HeldWriteFailure& failed) {
    return "SaveINI:fail:file=" + failed.file + " :settings=" + std::to_string(failed.writes) +
           " (the first Section=" + failed.section + " :key=" + failed.key + ")\r\n" +
           CannotWriteText(failed.file, failed.error);
}

// The section, key, file and reason, never the value: it may be a password,
// or tens of thousands of characters.
std::string SaveFailureText(std::string_view section, std::string_view key, const std::string& file, int error) {
    return "SaveINI:fail:Section=" + std::string(section) + " :key=" + std::string(key) + " :file=" + file + "\r\n" +
           CannotWriteText(file, error);
}

}  // namespace

// Returns true when the INI layer accepts the write. No failure leaves as an exception: a refused
// write goes to ReportFailedSave, anything thrown goes to the error report, and both give false.
bool SaveINI(std::string_view as_Section, std::string_view as_Key, const Variant& av_Value,
             const std::string& as_File) {
    std::string value;
    try {
        value = Encode(StoredText(av_Value));
        if (ini::WritePrivateProfileString(as_Section, as_Key, value, as_File)) return true;
        ReportFailedSave(SaveFailureText(as_Section, as_Key, as_File, ini::LastWriteError()), as_File);
    } catch (...) {
        MMessagesErrorReport("SaveSetting():Section=" + std::string(as_Section) + " :Key=" + std::string(as_Key) +
                             " :INIFile=" + as_File);
    }
    return false;
}

// Holds back the writes made while this object lives. Their failures are known only when it is
// destroyed, so a save inside the batch can't report them itself.
SettingsWriteBatch::SettingsWriteBatch() { ini::BeginDeferredWrites(); }

SettingsWriteBatch::~SettingsWriteBatch() {
    // An exception that left a destructor would end the program, so everything is caught here.
    try {
        for (const auto& failed : ini::EndDeferredWrites()) {
            ReportFailedSave(BatchFailureText(failed), failed.file);
        }
    } catch (...) {
        MMessagesErrorReport("SaveSettings");
    }
}

Variant ReadINI(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default,
                const std::string& as_File) {
    // Declared outside the try so that the error report can still show it.
    std::string defaultText;
    try {
        defaultText = av_Default.ToText();
        // The default passes through Decode as well, so a default of null reads as empty.
        return Variant(Decode(ini::GetPrivateProfileString(as_Section, as_Key, defaultText, as_File)));
    } catch (...) {
        MMessagesErrorReport("GetSetting():Section=" + std::string(as_Section) + " :Key=" + std::string(as_Key) +
                             " :Default=" + Shown(as_Key, defaultText) + " :INIFile=" + as_File);
    }
    // After an error the answer is an empty text, not the default.
    return Variant(std::string());
}

// The file name is asked for at each call, so the local and shared functions follow a change of
// hook at once.
bool SaveLocalSetting(std::string_view as_Section, std::string_view as_Key, const Variant& av_Value) {
    return SaveINI(as_Section, as_Key, av_Value, LocalSettingsFile());
}

bool SaveSharedSetting(std::string_view as_Section, std::string_view as_Key, const Variant& av_Value) {
    return SaveINI(as_Section, as_Key, av_Value, SharedSettingsFile());
}

Variant GetLocalSetting(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default) {
    return ReadINI(as_Section, as_Key, av_Default, LocalSettingsFile());
}

std::string GetSharedSetting(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default) {
    return ReadINI(as_Section, as_Key, av_Default, SharedSettingsFile()).ToText();
}

std::string SettingNumberText(double value) {
    char buffer[64];
    return std::string(PlainNumberText(value, buffer));
}

// Reads a whole text as one finite number, with a point or a single comma as decimal mark: " +2,5"
// gives 2.5. A lone comma is never a thousands mark, so "1,234" gives 1.234. Nothing is returned
// for blank text or for text left over after the number.
std::optional<double> SettingNumber(std::string_view text) {
    text = TrimView(text, blanks::kSpaceTab);
    // std::from_chars takes no leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::string plain(text);
    const std::size_t comma = plain.find(',');
    if (comma != std::string::npos) {
        // A second comma, or a comma beside a point, leaves the decimal mark in doubt, so
        // "1,234.5" is refused rather than guessed.
        if (plain.find(',', comma + 1) != std::string::npos || plain.find('.') != std::string::npos)
            return std::nullopt;
        plain[comma] = '.';
    }
    double value = 0;
    const char* end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, value);
    // std::from_chars also reads words such as "inf" and "nan", which the finite test turns away.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

double GetLocalSettingNumber(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default) {
    const Variant value = GetLocalSetting(as_Section, as_Key, av_Default);
    // Kept with a point under every language; a text no figure reads as one
    // as it always did.
    if (const std::optional<double> number = SettingNumber(value.ToText())) return *number;
    return NumberOrZero(value);
}

// Gives 1 or 0. Blank text is 0, the words True and False count in any case, and a number is 1
// unless it is zero, so "-1" gives 1. Other text raises a type mismatch, which is not caught here.
std::int16_t GetLocalSettingFlag(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default) {
    const std::string text = GetLocalSetting(as_Section, as_Key, av_Default).ToText();
    const std::string_view trimmed = TrimView(text, blanks::kSpaceTab);
    if (trimmed.empty()) return 0;
    if (EqualNoCase(trimmed, "True")) return 1;
    if (EqualNoCase(trimmed, "False")) return 0;
    if (!IsNumericText(text)) Raise(vberr::TypeMismatch);
    return CDbl(Variant(text)) != 0 ? 1 : 0;
}

// One monitor gives no suffix; any other count is added after an underscore, so two give "_2".
std::string MonitorSuffix() {
    const int count = MonitorCount();
    return count == 1 ? std::string() : "_" + std::to_string(count);
}

// Items are read from the key with 1 to ai_Count added: key "Path" and a count of 3 read Path1,
// Path2 and Path3. Gaps are passed over, so an emptied key does not end the list.
void Combo_LoadSetting(IListControl& a_Combo, std::string_view as_Section, std::string_view as_Key,
                       const Variant& av_Default, int ai_Count) {
    try {
        const std::string text = GetLocalSetting(as_Section, as_Key, av_Default).ToText();
        a_Combo.Clear();
        for (int i = 1; i <= ai_Count; ++i) {
            const std::string item = GetLocalSetting(as_Section, std::string(as_Key) + std::to_string(i), "").ToText();
            // The current text is not repeated in the list; the scan below drops other repeats,
            // also without regard to case.
            if (item.empty() || EqualNoCase(item, text)) continue;
            bool listed = false;
            for (int j = 0; j < a_Combo.ListCount() && !listed; ++j) listed = EqualNoCase(a_Combo.List(j), item);
            if (!listed) a_Combo.AddItem(item);
        }
        a_Combo.SetText(text);
    } catch (...) {
        MMessagesErrorReport("Combo_LoadSetting");
    }
}

// Writes every item of the list, even beyond ai_Count; that number only sets how far old keys are
// emptied.
void Combo_SaveSetting(IListControl& a_Combo, std::string_view as_Section, std::string_view as_Key, int ai_Count) {
    try {
        SaveLocalSetting(as_Section, as_Key, a_Combo.Text());
        const int count = a_Combo.ListCount();
        for (int i = 1; i <= count; ++i) {
            // Keys count from 1 but the list counts from 0.
            SaveLocalSetting(as_Section, std::string(as_Key) + std::to_string(i), a_Combo.List(i - 1));
        }
        // Without this, items of an earlier, longer history would return at the next load. With
        // two items and an ai_Count of 5, keys 3 to 5 are emptied.
        for (int i = count + 1; i <= ai_Count; ++i) {
            SaveLocalSetting(as_Section, std::string(as_Key) + std::to_string(i), "");
        }
    } catch (...) {
        MMessagesErrorReport("Combo_SaveSetting");
    }
}

// Moves the text now in the box to the top of its list, then shows the new text. With A, B, C
// listed and C in the box, the list becomes C, A, B.
void Combo_LetText(IListControl& a_Combo, std::string_view as_Text) {
    try {
        const std::string current = a_Combo.Text();
        int found = -1;
        for (int j = 0; j < a_Combo.ListCount() && found < 0; ++j) {
            if (EqualNoCase(a_Combo.List(j), current)) found = j;
        }
        // Position 0 needs no move, and -1 means the text is not listed, so it is only added.
        if (found != 0) {
            if (found > 0) a_Combo.RemoveItem(found);
            a_Combo.AddItem(current, 0);
        }
        a_Combo.SetText(as_Text);
    } catch (...) {
        MMessagesErrorReport(std::string(as_Text) + "Combo_LetText");
    }
}

// Starts with an INI file named after the product in the program folder; SetINIFile can replace
// it.
CRegistry::CRegistry() {
    try {
        iniFile_ = App().Path() + App().ProductName() + ".ini";
    } catch (...) {
        MyMsgBox(CurrentError().description + "\r\nCRegistry: Initialize");
    }
}

// Follows the rules of GetLocalSettingFlag, except that blank text has no answer of its own and
// goes on to the number test.
bool CRegistry::GetSettingCheck(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default) {
    const std::string text = GetSetting(as_Section, as_Key, av_Default);
    const std::string_view trimmed = TrimView(text, blanks::kSpaceTab);
    if (EqualNoCase(trimmed, "True")) return true;
    if (EqualNoCase(trimmed, "False")) return false;
    if (!IsNumericText(text)) Raise(vberr::TypeMismatch);
    return CDbl(Variant(text)) != 0;
}

std::int32_t CRegistry::GetSettingL(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default) {
    return CLng(Val(GetSetting(as_Section, as_Key, av_Default)));
}

std::string CRegistry::GetSetting(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default) {
    std::string defaultText;
    try {
        defaultText = av_Default.ToText();
        const auto stored = ini::ReadValue(as_Section, as_Key, iniFile_);
        // An empty stored value counts as missing and gives the default. A setting saved as empty
        // is stored as null, so it reads back as empty instead. Only the lower-case word is taken
        // here, unlike in Decode.
        const std::string text = stored && !stored->empty() ? *stored : defaultText;
        return text == "null" ? std::string() : text;
    } catch (...) {
        MyMsgBox(CurrentError().description + "\r\nCRegistry: GetSetting - Key: " + std::string(as_Section) +
                 " Setting: " + Shown(as_Key, defaultText));
    }
    // Reached after an error: the caller gets the default, or an empty text if the default itself
    // could not be turned into text.
    return defaultText;
}

bool CRegistry::SaveSetting(std::string_view as_Section, std::string_view as_Key, const Variant& av_Value) {
    std::string text;
    bool writing = false;
    try {
        text = StoredText(av_Value);
        if (text.empty()) text = "null";
        // Values are stored as they are here, so a line break cannot be stored.
        if (text.find_first_of("\r\n") != std::string::npos) Raise(vberr::InvalidCall);
        // From here on a failure concerns the file and is shown once per file. Before this point
        // it concerns the value, and each one gets its own box.
        writing = true;
        if (!ini::WritePrivateProfileString(as_Section, as_Key, text, iniFile_)) {
            // Raised into the catch below, so that both kinds of failure get their message in one
            // place.
            Raise(vberr::PathFileAccess, CannotWriteText(iniFile_, errno));
        }
    } catch (...) {
        const std::string shown = CurrentError().description +
                                  "\r\nCRegistry: SaveSetting - Section: " + std::string(as_Section) +
                                  " Key: " + std::string(as_Key) + " File: " + iniFile_;
        if (writing) {
            ReportFailedSave(shown, iniFile_);
        } else {
            MyMsgBox(shown);
        }
    }
    return false;
}

void AnnounceNewINIFile(std::string_view name) {
    MyMsgBox(std::string(name) + " does not exist, so created a new file");
}

// Only tells the user; the stored text is not touched. The caller passes in instead a full
// sentence on what happens in place of the date.
void ReportUnreadSettingDate(bool shared, std::string_view section, std::string_view key, std::string_view text,
                             std::string_view instead) {
    const std::string file = shared ? SharedSettingsFile() : LocalSettingsFile();
    ShowAndTrace(file + ": the date of " + std::string(key) + " in [" + std::string(section) + "] cannot be read: \"" +
                     std::string(text) + "\". " + std::string(instead) +
                     " The stored text is kept until another date is saved.",
                 true, true);
}

// Returns the date with month names in the user's language, while SaveLocalSettingDateText stores
// them in English, so a stored date survives a change of language. Blank text comes back without a
// report, and text that is no date comes back unchanged after one.
std::string GetLocalSettingDateText(std::string_view as_Section, std::string_view as_Key,
                                    const std::string& as_Default) {
    const std::string text = GetLocalSetting(as_Section, as_Key, Variant(as_Default)).ToText();
    if (TrimView(text, blanks::kSpaceTab).empty()) return text;
    if (!ReadDateTimeInAnyLanguage(text)) {
        ReportUnreadSettingDate(false, as_Section, as_Key, text, "Its box shows it as it is stored.");
        return text;
    }
    return MonthNamesInUserLanguage(text);
}

bool SaveLocalSettingDateText(std::string_view as_Section, std::string_view as_Key, std::string_view as_Text) {
    return SaveLocalSetting(as_Section, as_Key, Variant(MonthNamesInEnglish(as_Text)));
}

// Switches to another file and checks whether it can be used. The name is taken over first, so it
// stays in force even when a check fails.
void CRegistry::SetINIFile(std::string_view as_Name, bool announce) {
    const std::string name(as_Name);
    iniFile_ = name;
    struct stat st {};
    // stat follows links, so a link to a regular file is accepted too.
    if (::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return;
    // lstat looks at the name itself and so finds a dangling link, which stat reports as missing.
    if (::lstat(name.c_str(), &st) == 0) {
        // A folder, FIFO or dangling link at the name: nothing is read from
        // it or written to it, and the user hears of it once.
        const int refused = ini::RefusedWriteTarget(name);
        ReportFailedSave(CannotWriteText(name, refused != 0 ? refused : ENODEV) + "; its settings are not kept", name);
        return;
    }
    // Set only when nothing at all stands at the name, before it is known whether the folder
    // allows a new file.
    iniFileNotExist_ = true;
    const auto slash = name.find_last_of('/');
    // The slash is kept, so "/a.ini" gives the root folder and not an empty name; a bare name
    // means the current folder.
    const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    // Making a file in a folder needs both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        ReportFailedSave(
            name + " does not exist and cannot be made: " + ini::WriteErrorText(errno) + "; its settings are not kept",
            name);
        return;
    }
    if (announce) AnnounceNewINIFile(name);
}

}  // namespace terva
