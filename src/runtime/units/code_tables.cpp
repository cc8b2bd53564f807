/*
 * Translates between small whole-number codes and the words that people and files use for them.
 * Alignment, orientation and column-type names sit in one program-wide set of tables, which the
 * load functions fill and the lookups and choosers then read. Until a table is loaded its slots
 * hold empty names, so its chooser stays empty, though alignment words can still be looked up.
 * Vertical alignment and site selection need no loading, as their words are fixed here.
 */
#include "runtime/units/code_tables.h"

#include <cmath>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/text/case_text.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/controls.h"
#include "runtime/language/language.h"
#include "runtime/units/units.h"

namespace terva {

namespace {

CodeTables& Tables() { return Program().Object<CodeTables>(); }

// The whole number nearest a number (halves to even) in 16 bits; beyond
// them VbError 6.
std::int16_t WholeCode(double number) { return CInt(number); }

// The number at the start of a value's text; numbers as they are.
double LeadingNumber(const Variant& value) {
    if (value.IsNumber()) return value.Number();
    return Val(value.ToText());
}

// Both lists are indexed by the alignment code, 0 to 5, so they must keep the same order and
// length; the bound is also written out in LoadAlignCodes, FindAlignCode and AlignCodeKeyword.
constexpr const char* kAlignNames[] = {"Left", "Right", "Centre", "LeftWrap", "CentreWrap", "RightWrap"};
constexpr const char* kAlignKeywords[] = {"LEFT", "RIGHT", "CENTRE", "LEFTWRAP", "CENTREWRAP", "RIGHTWRAP"};
// The index is the code + 8: "AbovePlus" is -8, "Centre" at index 8 is 0 and "Above" at index 16
// is 8.
constexpr const char* kOrientationNames[] = {
    "AbovePlus", "AboveLeftPlus",  "LeftPlus", "BelowLeftPlus", "BelowPlus", "BelowRightPlus",
    "RightPlus", "AboveRightPlus", "Centre",   "AboveRight",    "Right",     "BelowRight",
    "Below",     "BelowLeft",      "Left",     "AboveLeft",     "Above",
};

}  // namespace

bool LoadAlignCodes() {
    try {
        CodeNameTable& table = Tables().alignment;
        for (int code = 0; code < 6; ++code) table.Name(code) = kAlignNames[code];
        return true;
    } catch (...) {
        MChecksErrorReport("LoadAlignCodes");
        return false;
    }
}

bool LoadOrientationCodes() {
    try {
        CodeNameTable& table = Tables().orientation;
        for (int code = -8; code <= 8; ++code) table.Name(code) = kOrientationNames[code + 8];
        return true;
    } catch (...) {
        MChecksErrorReport("LoadOrientationCodes");
        return false;
    }
}

// The table as loaded: a text the language lacks is "".
bool LoadColumnTypes() {
    return LoadColumnTypes([](long id) {
        std::string caption;
        std::string help;
        return GetLanguageTextAndHelp(static_cast<std::int32_t>(id), caption, help) ? caption : std::string();
    });
}

bool LoadColumnTypes(const std::function<std::string(long)>& languageText) {
    // The loop header has no step, because the code moves on only after its text was fetched and
    // stored. After an error the same code is tried again if the report returns true; if it
    // returns false, loading ends and the names set so far remain.
    for (int code = -10; code <= 26;) {
        try {
            std::string caption = languageText(code + 300);
            if (!caption.empty()) Tables().columnTypes.Name(code) = std::move(caption);
            ++code;
        } catch (...) {
            if (!MChecksErrorReport("LoadColumnTypes()")) return false;
        }
    }
    return true;
}

std::string AlignCodeName(int code) {
    const CodeNameTable& table = Tables().alignment;
    return table.Has(code) ? table.Name(code) : std::to_string(code);
}

std::string AlignCodeKeyword(int code) { return code >= 0 && code <= 5 ? kAlignKeywords[code] : "LEFT"; }

// A number is taken before any name is compared and is not checked against the table, so "99"
// gives 99. Names are searched from the lowest code up, which settles one-letter texts: "L" is
// Left (0), not LeftWrap (3). A result of 0 can mean Left, an unknown word or a reported error.
std::int16_t FindAlignCode(std::string_view text) {
    try {
        const std::string upper = UpperAscii(text);
        if (upper.empty()) return 0;
        if (IsNumericText(upper)) {
            if (auto number = ParseLocaleNumber(upper)) return WholeCode(*number);
        }
        const CodeNameTable& table = Tables().alignment;
        for (int code = table.low; code <= table.High(); ++code) {
            // The six names are fixed, so a file read before the tables are
            // loaded (or by a caller that never loads them) still aligns.
            const std::string name = !table.Name(code).empty() ? table.Name(code)
                                     : code >= 0 && code < 6   ? std::string(kAlignNames[code])
                                                               : std::string();
            if (name.empty()) continue;
            if (upper.size() == 1 ? UpperAscii(name.substr(0, 1)) == upper : UpperAscii(name) == upper) {
                return static_cast<std::int16_t>(code);
            }
        }
        return 0;
    } catch (...) {
        MChecksErrorReport("FindAlignCode():" + std::string(text));
        return 0;
    }
}

std::string OrientationCodeName(int code) {
    const CodeNameTable& table = Tables().orientation;
    return table.Has(code) ? table.Name(code) : std::to_string(code);
}

std::int16_t FindOrientationCode(std::string_view text) { return GetCode(text, Tables().orientation); }

// Zero is both a possible code and the answer for no match: with the orientation table loaded,
// "Centre" and an unknown word give the same result.
std::int16_t GetCode(std::string_view text, const CodeNameTable& table) {
    try {
        if (IsNumericText(text)) {
            if (auto number = ParseLocaleNumber(text)) return WholeCode(*number);
        }
        for (int code = table.low; code <= table.High(); ++code) {
            if (EqualNoCase(table.Name(code), text)) return static_cast<std::int16_t>(code);
        }
        return 0;
    } catch (...) {
        MChecksErrorReport("GetCode():" + std::string(text));
        return 0;
    }
}

std::string ColumnTypeName(const Variant& value) {
    if (value.IsNull()) return "?null?";
    // The rounded code stays a double until it is known to lie in the table, since a huge number
    // would not fit an int. The text "2.5" rounds to the even 2, "3.5" to 4.
    const double code = RoundHalfEven(LeadingNumber(value));
    const CodeNameTable& table = Tables().columnTypes;
    if (code >= table.low && code <= table.High()) return table.Name(static_cast<int>(code));
    return NumberText(code);
}

std::int16_t ColumnTypeFromName(std::string_view text) {
    const CodeNameTable& table = Tables().columnTypes;
    for (int code = table.low; code <= table.High(); ++code) {
        if (EqualNoCase(table.Name(code), text)) return static_cast<std::int16_t>(code);
    }
    return -1;
}

std::int16_t SiteSelectionCode(std::string_view text) {
    static const char* const kKeywords[] = {"ALL", "SELECTED", "CURRENT", "GROUP", "FARM"};
    const std::string upper = UpperAscii(text);
    for (int code = 0; code < 5; ++code) {
        if (upper == kKeywords[code]) return static_cast<std::int16_t>(code);
    }
    try {
        // A text that does not start with a number gives 0 here, the same code as "ALL", and a
        // number is not held to 0 to 4: "7" gives 7.
        return WholeCode(Val(upper));
    } catch (...) {
        MChecksErrorReport("SiteSelectionCode():" + std::string(text));
        return 0;
    }
}

namespace {

// Every chooser starts empty in the lists' usual colour.
void Restart(IListControl& control) {
    control.Clear();
    control.SetBackColor(StandardBackColour);
}

}  // namespace

void AlignmentsLoadList(IListControl& control) {
    Restart(control);
    const CodeNameTable& table = Tables().alignment;
    for (int code = table.low; code <= table.High(); ++code) {
        if (table.Name(code).empty()) continue;
        control.SetItemData(control.AddItem(table.Name(code)), code);
    }
}

void VerticalAlignLoadCombo(IListControl& control) {
    Restart(control);
    static const char* const kNames[] = {"Top", "Middle", "Bottom"};
    for (int code = 0; code < 3; ++code) control.SetItemData(control.AddItem(kNames[code]), code);
}

void ColumnTypesLoadCombo(IListControl& combo) {
    try {
        Restart(combo);
        const CodeNameTable& table = Tables().columnTypes;
        // Starts at 1 rather than at the table's low end, so names of 0 and the negative codes are
        // not offered even when the language has them.
        for (int code = 1; code <= table.High(); ++code) {
            if (table.Name(code).empty()) continue;
            // The code is stored on the index AddItem returned, because skipped slots make list
            // position and code differ: with type 1 unnamed, type 2 is the first one added.
            combo.SetItemData(combo.AddItem(table.Name(code)), code);
        }
    } catch (...) {
        MChecksErrorReport("ColumnTypesLoadCombo()");
    }
}

// Despite its name this lists the orientation table; AlignmentsLoadList offers the text
// alignments.
void AlignCodesLoadCombo(IListControl& combo) {
    try {
        Restart(combo);
        const CodeNameTable& table = Tables().orientation;
        for (int code = table.low; code <= table.High(); ++code) {
            if (table.Name(code).empty()) continue;
            combo.SetItemData(combo.AddItem(table.Name(code)), code);
        }
    } catch (...) {
        MChecksErrorReport("AlignCodesLoadCombo()");
    }
}

}  // namespace terva
