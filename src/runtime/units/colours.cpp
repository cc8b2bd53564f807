/*
 * Turns 32-bit colours into words, hexadecimal texts and red, green and blue figures and back, and
 * keeps the program-wide table of named report colours. InitialiseReportColours fills that table
 * set by set; the combo and ReportColourFromName read it, so they need it filled first. Name
 * lookups try their own list and then fall back on ColourFromText. Numbers hold red in the low
 * byte while texts put red first, so ColourFromText and ColourToHexText both split a colour and
 * put it together in reverse order.
 */
#include "runtime/units/colours.h"

#include <cstdint>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/controls.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/units/text_conversions.h"
#include "runtime/units/units.h"

namespace terva {

namespace {

// The report count: three slots past the last filled one are counted too.
constexpr std::int32_t kReportColourCount = 35;

struct ColourWord {
    const char* word;
    std::int32_t colour;
};
constexpr ColourWord kColourWords[] = {
    {"BLACK", 0},       {"WHITE", 16777215}, {"RED", 255},          {"GREEN", 65280},
    {"BLUE", 16711680}, {"YELLOW", 65535},   {"MAGENTA", 16711935}, {"CYAN", 16776960},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = UpperAscii(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Floor division, so that the parts of a negative colour still add up.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // C++ division cuts towards zero, so the quotient is stepped down when the signs differ and a
    // remainder is left: -1 / 256 gives 0 and becomes -1, while -256 / 256 is already exact.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Blue takes whatever lies above the low 16 bits, sign included, while green and red end in 0 to
// 255: -1 gives red 255, green 255 and blue -1, and 255 + 256 * 255 - 65536 is -1 again.
void RgbParts(std::int32_t colour, std::int64_t& r, std::int64_t& g, std::int64_t& b) {
    b = FloorDivide(colour, 65536);
    g = FloorDivide(colour - 65536 * b, 256);
    r = colour - 65536 * b - 256 * g;
}

// The colour of three parts of any size, as the platform composes it.
std::int32_t ComposeColour(int r, int g, int b) {
    if (r < 0 || g < 0 || b < 0) Raise(vberr::InvalidCall);
    const auto part = [](int v) { return v > 255 ? 255 : v; };
    return RGB(part(r), part(g), part(b));
}

ReportColourTable& Table() { return Program().Object<ReportColourTable>(); }

void SetSlot(int slot, const char* name, std::int32_t colour) {
    ReportColour& entry = Table().entries[static_cast<std::size_t>(slot)];
    entry.Name = name;
    entry.Colour = colour;
}

// Each slot belongs to one set, so a set can be filled again on its own without disturbing the
// others. The option colours are copied when their set is filled; a later change of an option
// shows only after another fill.
void FillSet(int set) {
    switch (set) {
        case 0:
            SetSlot(1, "Black", RGB(0, 0, 0));
            SetSlot(2, "White", RGB(255, 255, 255));
            SetSlot(3, "Red", RGB(255, 0, 0));
            SetSlot(4, "Green", RGB(0, 255, 0));
            SetSlot(5, "Blue", RGB(0, 0, 255));
            SetSlot(6, "Yellow", RGB(255, 255, 0));
            SetSlot(7, "Magenta", RGB(255, 0, 255));
            SetSlot(8, "Cyan", RGB(0, 255, 255));
            SetSlot(9, "PaleRed", RGB(255, 192, 192));
            SetSlot(10, "PaleGreen", RGB(192, 255, 192));
            SetSlot(11, "PaleBlue", RGB(192, 192, 255));
            SetSlot(12, "PaleYellow", RGB(255, 255, 224));
            SetSlot(13, "DarkRed", RGB(139, 0, 0));
            SetSlot(14, "DarkGreen", RGB(0, 100, 0));
            SetSlot(15, "DarkBlue", RGB(0, 0, 139));
            SetSlot(16, "Grey", RGB(192, 192, 192));
            SetSlot(17, "Teal", RGB(0, 128, 128));
            SetSlot(18, "HotPink", RGB(255, 20, 147));
            SetSlot(19, "Orange", RGB(255, 140, 0));
            SetSlot(20, "Help", HelpBackColour);
            break;
        case 1:
            SetSlot(21, "Soil", OptionColour(4));
            SetSlot(22, "LowWater", OptionColour(6));
            SetSlot(23, "AboveFull", OptionColour(9));
            SetSlot(24, "BelowStress", OptionColour(11));
            SetSlot(25, "Ok", OptionColour(10));
            SetSlot(26, "BelowPWP", OptionColour(13));
            SetSlot(27, "NegativeInRed", OptionColour(12));
            SetSlot(28, "Warning", OptionColour(23));
            SetSlot(29, "Farm", AccentColour);
            break;
        case 2:
            SetSlot(30, "Water", OptionColour(5));
            SetSlot(31, "Wetting", OptionColour(2));
            SetSlot(32, "Drying", OptionColour(3));
            break;
        default: break;
    }
}

}  // namespace

void InitialiseReportColours(std::int16_t ai_which) {
    MChecksTrace("InitialiseReportColours():ai_which=" + std::to_string(ai_which), TraceStart);
    try {
        if (ai_which == -1) {
            for (int set = 0; set <= 2; ++set) FillSet(set);
        } else {
            FillSet(ai_which);
        }
        // Set only after the fill has succeeded, so an error leaves the old count, which is 0 if
        // nothing was filled before.
        Table().count = kReportColourCount;
    } catch (...) {
        MChecksErrorReport("InitialiseReportColours()");
        return;
    }
    MChecksTrace("/InitialiseReportColours()", TraceExit);
}

const ReportColour& ReportColourSlot(int slot) {
    if (slot < 0 || slot >= ReportColourSlots) Raise(vberr::Subscript);
    return Table().entries[static_cast<std::size_t>(slot)];
}

std::int32_t ReportColourCount() { return Table().count; }

void ColourLoadCombo(IListControl& a_Combo) {
    try {
        a_Combo.Clear();
        a_Combo.SetBackColor(StandardBackColour);
        const ReportColourTable& table = Table();
        // The count is itself a slot number, hence the <=. At 35 the last three items have empty
        // names and colour 0, as no set writes slots 33 to 35.
        for (int slot = 1; slot <= table.count; ++slot) {
            const ReportColour& entry = ReportColourSlot(slot);
            const int index = a_Combo.AddItem(entry.Name);
            a_Combo.SetItemData(index, entry.Colour);
        }
    } catch (...) {
        MChecksErrorReport("ColourLoadCombo()");
    }
}

std::int32_t ReportColourFromName(std::string_view as_Name) {
    if (as_Name.empty()) return 0;
    const ReportColourTable& table = Table();
    // Entries are indexed directly and outside the try block, so the bound is cut to the last
    // slot, 40, should the count be larger.
    const int last = table.count < ReportColourSlots - 1 ? table.count : ReportColourSlots - 1;
    for (int slot = 1; slot <= last; ++slot) {
        const ReportColour& entry = table.entries[static_cast<std::size_t>(slot)];
        if (EqualNoCase(entry.Name, as_Name)) return entry.Colour;
    }
    try {
        return ColourFromText(as_Name);
    } catch (...) {
        return 0;
    }
}

std::int32_t ColourFromName(std::string_view as_Name) {
    for (const ColourWord& w : kColourWords) {
        if (EqualNoCase(as_Name, w.word)) return w.colour;
    }
    try {
        return ColourFromText(as_Name);
    } catch (...) {
        return 0;
    }
}

std::string ColourName(std::int32_t al_Colour) {
    for (const ColourWord& w : kColourWords) {
        if (al_Colour == w.colour) return w.word;
    }
    try {
        return ColourToHexText(al_Colour);
    } catch (...) {
        return {};
    }
}

std::int32_t ColourFromText(std::string_view as_Text) {
    std::int32_t n = 0;
    if (!as_Text.empty() && as_Text[0] == '#') {
        const std::string_view digits = as_Text.substr(1);
        if (digits.empty()) Raise(vberr::TypeMismatch);
        std::uint32_t value = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0) Raise(vberr::TypeMismatch);
            // Unsigned arithmetic wraps in a defined way on a long text, which is refused after
            // the loop. That order makes a wrong character fail with 13 even in a text that is too
            // long. The later test counts digits, so "#000000001" fails although its value is
            // small.
            value = value * 16 + static_cast<std::uint32_t>(d);
        }
        if (digits.size() > 8) Raise(vberr::Overflow);
        n = static_cast<std::int32_t>(value);
    } else if (IsNumericText(as_Text)) {
        n = CLng(CDbl(Variant(as_Text)));
    } else {
        n = CLng(Val(as_Text));
    }
    std::int16_t high = 0;
    std::int16_t middle = 0;
    std::int16_t low = 0;
    SplitColour(n, high, middle, low);
    // The number was read as 0xRRGGBB, so its high part is the red one: "#FF8000" is 16744448,
    // splits into 255, 128 and 0, and comes out as 255 + 128 * 256 = 33023. Only the high part can
    // lie outside 0 to 255, as the other two are masked.
    return ComposeColour(high, middle, low);
}

std::string ColourToHexText(std::int32_t al_Colour) {
    std::int16_t high = 0;
    std::int16_t middle = 0;
    std::int16_t low = 0;
    SplitColour(al_Colour, high, middle, low);
    // The mirror of ColourFromText: 33023 splits into 0, 128 and 255, and with the low part moved
    // to the top gives 16744448, "#FF8000".
    const double value = static_cast<double>(low) * 65536 + static_cast<double>(middle) * 256 + high;
    return "#" + HexPadded(Variant(value), 6);
}

void SplitColour(std::int32_t al_Colour, std::int16_t& ai_High, std::int16_t& ai_Middle, std::int16_t& ai_Low) {
    // Not masked, so it carries any sign; a 32-bit number divided by 65536 still fits 16 bits.
    // Division cuts towards zero, so negative colours split differently from RgbParts: -1 gives 0,
    // 0 and 255.
    ai_High = static_cast<std::int16_t>(al_Colour / 65536);
    ai_Middle = static_cast<std::int16_t>((al_Colour / 256) & 255);
    ai_Low = static_cast<std::int16_t>(al_Colour & 255);
}

std::string ColourRGBText(std::int32_t al_Colour, std::int16_t ai_Mode) {
    std::int64_t r = 0;
    std::int64_t g = 0;
    std::int64_t b = 0;
    RgbParts(al_Colour, r, g, b);
    std::string text = "RGB(" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + ")";
    if (ai_Mode == 1) text = std::to_string(al_Colour) + "=" + text;
    return text;
}

std::string ColourDescription(std::int32_t al_Colour) {
    return ColourRGBText(al_Colour, 0) + "=" + ColourToHexText(al_Colour) + "(css)=" + std::to_string(al_Colour) +
           "(decimal)";
}

}  // namespace terva
