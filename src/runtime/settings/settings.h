#pragma once
// The local and shared settings files: one (section, key, default) at a time,
// read and written at the moment of use (the file layer keeps each file parsed
// and sees another program's change at the next read).
//
// Values are stored encoded so that every value stays one line:
//   empty value        -> "null"  ("null" in any case reads as empty)
//   CR LF              -> "{CRLF}" (any case on reading)
//   a lone LF / CR     -> "{LF}" / "{CR}" (any case on reading)
// The default of a read goes through the same decoding, so a default "null"
// gives the empty text. Values are not cut to any length.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/vb/variant.h"

namespace terva {

class IListControl;

// Writes one value into a settings file. A write the file system refuses is
// answered false and shown in a plain box "SaveINI:fail:..." with the
// system's reason (e.g. "No space left on device") the first time in a run
// for that file; later failures of the file go to the trace.
bool SaveINI(std::string_view as_Section, std::string_view as_Key, const Variant& av_Value, const std::string& as_File);
// Reads one value as a text variant.
Variant ReadINI(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default,
                const std::string& as_File);

// Holds back the settings writes made while it lives (a start-up step's
// defaults, a window's state): each file is rewritten once, when the
// outermost batch ends, with the bytes the writes one by one would have left.
// Reads meanwhile see the writes. A file that cannot be written at the end is
// reported as a failed save.
class SettingsWriteBatch {
public:
    SettingsWriteBatch();
    ~SettingsWriteBatch();
    SettingsWriteBatch(const SettingsWriteBatch&) = delete;
    SettingsWriteBatch& operator=(const SettingsWriteBatch&) = delete;
};

// The local file (GOptions().LocalINIFile()) and the shared file
// (GOptions().SharedINIFile()).
bool SaveLocalSetting(std::string_view as_Section, std::string_view as_Key, const Variant& av_Value);
bool SaveSharedSetting(std::string_view as_Section, std::string_view as_Key, const Variant& av_Value);
Variant GetLocalSetting(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default);
std::string GetSharedSetting(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default);

// A figure or day number kept as text in a settings file: always written
// with "." so users of two languages sharing the file read the same value.
std::string SettingNumberText(double value);
// Such a text read whole, blanks around; a lone "," with no "." is the
// decimal mark an earlier build wrote under a decimal comma ("45123,5").
// Nullopt for a text that is not wholly one number.
std::optional<double> SettingNumber(std::string_view text);

// The local value as a number: 0 when it is empty or not a number.
double GetLocalSettingNumber(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default);
// The local value as a check-box flag: 1 for "True" or a non-zero number, 0
// for empty, "False" or 0; any other text raises Type mismatch (VbError 13)
// to the caller.
std::int16_t GetLocalSettingFlag(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default);

// "" with exactly one monitor, else "_" + the monitor count ("_2"; "_0"
// before the monitors are enumerated). Goes on keys, never on sections.
std::string MonitorSuffix();

// A combo box's history in the local file: key K holds its text, K1..Kn its
// items in order, unused item keys hold "null".
void Combo_LoadSetting(IListControl& a_Combo, std::string_view as_Section, std::string_view as_Key,
                       const Variant& av_Default, int ai_Count);
void Combo_SaveSetting(IListControl& a_Combo, std::string_view as_Section, std::string_view as_Key, int ai_Count);
// Sets the combo box's text, first moving its old text to the top of the list.
void Combo_LetText(IListControl& a_Combo, std::string_view as_Text);

// A settings file of its own (the axis-grid settings). Its values are stored
// as they are, except the empty value ("null"; only lower-case "null" reads
// as empty); a key present but empty reads as the default.
// Tells the user that a settings file was missing and is made anew.
void AnnounceNewINIFile(std::string_view name);

// Dates are stored in the settings files with English month names
// (base/vb/date_words.h), whatever the user's language. A stored date that
// reads in no language is told in one box naming the file (the shared or
// the local one), the section, the key and the text, then what the program
// does instead; the caller keeps the stored text rather than writing a date
// over it.
void ReportUnreadSettingDate(bool shared, std::string_view section, std::string_view key, std::string_view text,
                             std::string_view instead);
// A local date kept as the text of its box (it may lack the year or hold a
// time): read with its month names in the user's language, the default when
// the key is missing; a text that reads as no date is told and given as stored,
// so that saving the box keeps it. Saved with English month names.
std::string GetLocalSettingDateText(std::string_view as_Section, std::string_view as_Key,
                                    const std::string& as_Default);
bool SaveLocalSettingDateText(std::string_view as_Section, std::string_view as_Key, std::string_view as_Text);

class CRegistry {
public:
    // The file is the program folder + the product name + ".ini".
    CRegistry();

    // "True", "False" (any case) or a number, non-zero meaning true; any other
    // text raises Type mismatch to the caller.
    bool GetSettingCheck(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default);
    // The value's leading number rounded half to even; out of range raises
    // Overflow to the caller.
    std::int32_t GetSettingL(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default);
    std::string GetSetting(std::string_view as_Section, std::string_view as_Key, const Variant& av_Default);
    // Always answers false, as callers have always been given; a failed write
    // is shown in a box (the first for the file in a run; later ones traced).
    bool SaveSetting(std::string_view as_Section, std::string_view as_Key, const Variant& av_Value);

    // True when the file did not exist when it was named.
    bool INIFileNotExist() const { return iniFileNotExist_; }
    // Names the file; a missing file is announced (unless told not to, for
    // an owner that announces it itself) and created by the first save.
    void SetINIFile(std::string_view as_Name, bool announce = true);

private:
    std::string iniFile_;
    bool iniFileNotExist_ = false;
};

}  // namespace terva
