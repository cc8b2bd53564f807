/*
 * Holds the table of plot styles and converts between a style's options text and its separate
 * option fields. NumStyles is the highest style in use, and MakeMoreStyles adds slots when it
 * reaches the table's size. DecodeStyleOptions unpacks the text after a line is loaded and
 * CodedOptions packs it again, both using the same order and field list. The setters only mark the
 * table Dirty; saving happens elsewhere. Drawing reads single fields through getters that share
 * the range check in Style.
 */
#include "draw/styles/plot_styles.h"

#include <charconv>
#include <cstdlib>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_number.h"

namespace terva {

namespace {

// How a decoded number is stored: Flag turns any nonzero value into -1, Absolute drops the sign,
// Value keeps the number as it is.
enum class OptionKind { Flag, Absolute, Value };

struct OptionField {
    std::int16_t PlotStyle::*field;
    OptionKind kind;
};

// Option n of the options text lives in field kOptionFields[n - 1].
const OptionField kOptionFields[kStyleOptionCount] = {
    {&PlotStyle::StartLabel, OptionKind::Flag},    {&PlotStyle::Legend, OptionKind::Flag},
    {&PlotStyle::PlotSymbols, OptionKind::Flag},   {&PlotStyle::PlotLines, OptionKind::Flag},
    {&PlotStyle::DataLabels, OptionKind::Flag},    {&PlotStyle::PlotAs, OptionKind::Absolute},
    {&PlotStyle::PlotDeltaTime, OptionKind::Flag}, {&PlotStyle::PlotDWUonRZ1, OptionKind::Flag},
    {&PlotStyle::PlotMaximum, OptionKind::Flag},   {&PlotStyle::PlotMinimum, OptionKind::Flag},
    {&PlotStyle::ShowUnits, OptionKind::Flag},     {&PlotStyle::WhichAxis, OptionKind::Value},
    {&PlotStyle::PlotUpper, OptionKind::Flag},     {&PlotStyle::PlotLower, OptionKind::Flag},
    {&PlotStyle::EndLabel, OptionKind::Flag},      {&PlotStyle::PlotPWP, OptionKind::Flag},
    {&PlotStyle::HideAxis, OptionKind::Flag},      {&PlotStyle::ShadeLimits, OptionKind::Value},
    {&PlotStyle::ValueOnLast, OptionKind::Flag},   {&PlotStyle::ValueOnLegend, OptionKind::Flag},
    {&PlotStyle::Nudge, OptionKind::Absolute},     {&PlotStyle::MarkToAxis, OptionKind::Value},
    {&PlotStyle::SkipZero, OptionKind::Flag},
};

// The options in the order of the record's fields, the order in which they
// are read from and written into the text (which decides how far a short
// text is lengthened).
const int kRecordOrder[kStyleOptionCount] = {1,  15, 2,  3,  23, 4, 5, 11, 19, 20, 9, 10,
                                             16, 17, 13, 14, 18, 7, 6, 8,  12, 21, 22};

// Gives the fewest digits that read back as the same double, so 100.0 becomes 100 and 12.5 stays
// 12.5.
std::string ShortestNumber(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

}  // namespace

// Options count from 1. An unknown number reads as 0, the same as an option that is not set, and
// SetOption ignores it.
std::int16_t PlotStyle::Option(int n) const {
    if (n < 1 || n > kStyleOptionCount) return 0;
    return this->*kOptionFields[n - 1].field;
}

void PlotStyle::SetOption(int n, std::int16_t value) {
    if (n < 1 || n > kStyleOptionCount) return;
    this->*kOptionFields[n - 1].field = value;
}

MPlotStyles::MPlotStyles() { CreateTable(true); }

MPlotStyles& PlotStyles() { return Program().Object<MPlotStyles>(); }

// Gives nullptr before the program has started, before the styles object exists and before its
// Initialise has run, so callers must test the result.
MPlotStyles* LoadedPlotStyles() {
    if (!ProgramStarted()) return nullptr;
    MPlotStyles* styles = Program().Existing<MPlotStyles>();
    return styles && styles->Loaded() ? styles : nullptr;
}

void MStylesTrace(std::string_view text, int lineType) { ProcedureTraceL(TraceGeneral, "MStyles", lineType, text); }

bool MStylesErrorReport(std::string_view procedure) { return ErrorReport("MStyles:" + std::string(procedure)); }

// Replaces all records, so references obtained from Style earlier are no longer valid. Without
// placeholders the slots keep the defaults of PlotStyle.
void MPlotStyles::CreateTable(bool placeholders) {
    StyleTable.clear();
    StyleTable.resize(kInitialStyleSlots);
    if (placeholders) {
        for (int n = 0; n < kInitialStyleSlots; ++n) InitialiseStyle(n);
    }
}

// Checks against the slots that exist, not against NumStyles. The reference lasts only until the
// table is resized.
PlotStyle& MPlotStyles::Style(int style) {
    if (style < 0 || style >= static_cast<int>(StyleTable.size())) Raise(vberr::Subscript);
    return StyleTable[static_cast<std::size_t>(style)];
}

const PlotStyle& MPlotStyles::Style(int style) const {
    if (style < 0 || style >= static_cast<int>(StyleTable.size())) Raise(vberr::Subscript);
    return StyleTable[static_cast<std::size_t>(style)];
}

std::int16_t MPlotStyles::StyleID(std::string_view text) {
    try {
        if (text.empty()) return 0;
        // A numeric text is taken as the number itself and not checked against the table, so a
        // style whose name is a number cannot be found by that name. Other texts match without
        // regard to case, the lowest number winning; 0 means none.
        if (IsNumericText(text)) return CInt(*ParseLocaleNumber(text));
        for (int n = 1; n <= NumStyles; ++n) {
            if (EqualNoCase(Style(n).Name, text)) return static_cast<std::int16_t>(n);
        }
        return 0;
    } catch (...) {
        MStylesErrorReport("StyleID()|" + std::string(text) + "|");
        return 0;
    }
}

// Stricter than Style: with 130 slots and NumStyles at 123, slot 125 can be reached but is not a
// valid style.
bool MPlotStyles::IsValidStyle(int style) const {
    return style >= 0 && style <= NumStyles && style < static_cast<int>(StyleTable.size());
}

// Time styles from kFirstUserStyle upward count as the user's own too, so the type alone does not
// decide.
bool MPlotStyles::IsUserStyle(int style) const {
    const PlotStyle& s = Style(style);
    return s.Type == StyleUser || (style >= kFirstUserStyle && s.Type == StyleTime);
}

std::string MPlotStyles::StyleDisplayName(int style) const {
    const PlotStyle& s = Style(style);
    return IsUserStyle(style) && !s.Label.empty() ? s.Label : s.Name;
}

std::string MPlotStyles::StyleTypeName(int type) {
    switch (type) {
        case StyleTime: return "Time";
        case StyleDepth: return "Depth";
        case StyleGains: return "Gains";
        case StylePredictions: return "Predictions";
        case StyleMiscellaneous: return "Miscellaneous";
        case StyleUser: return "User";
        case StyleRootZone: return "RootZone";
        default: return "Unknown" + std::to_string(type);
    }
}

std::string MPlotStyles::GetStyleFormat(int style) const {
    return IsValidStyle(style) ? Style(style).Format : std::string();
}

std::int32_t MPlotStyles::GetStyleColour(int style) const {
    const PlotStyle& s = Style(style);
    // Styles 10 to 13 and 79 to 82 answer with their line colour, the others with their fill
    // colour. A negative colour is replaced by 255.
    const bool barColour = (style >= 10 && style <= 13) || (style >= 79 && style <= 82);
    const std::int32_t colour = barColour ? s.Colour : s.FillColour;
    return colour < 0 ? 255 : colour;
}

// Failures are reported and give 0, which is free for that use because new styles come after the
// existing ones. Only type and axis are copied from the template; the other fields keep what the
// slot held.
std::int16_t MPlotStyles::AddStyle(int templateStyle) {
    try {
        if (NumStyles >= kMaxStyleNumber) Raise(vberr::Subscript, "The style table holds no more styles");
        ++NumStyles;
        MakeMoreStyles();
        if (templateStyle > 0) {
            // Both references are taken after MakeMoreStyles, whose resize could otherwise leave
            // them dangling.
            const PlotStyle& from = Style(templateStyle);
            PlotStyle& made = Style(NumStyles);
            made.Type = from.Type;
            made.AxisID = from.AxisID;
        }
        return NumStyles;
    } catch (...) {
        MStylesErrorReport("AddStyle");
        return 0;
    }
}

void MPlotStyles::MakeMoreStyles() {
    const int oldSize = static_cast<int>(StyleTable.size());
    // NumStyles is itself an index in use, so a table of exactly that size is already too small.
    // From 100 slots and NumStyles at 123, the size goes through 110 and 120 to 130.
    if (NumStyles < oldSize) return;
    int size = oldSize;
    while (size <= NumStyles) size += 10;
    StyleTable.resize(static_cast<std::size_t>(size));
    for (int n = oldSize; n < size; ++n) InitialiseStyle(n);
    Dirty = true;
}

void MPlotStyles::InitialiseStyle(int style) {
    PlotStyle& s = Style(style);
    const std::string number = std::to_string(style);
    // ProcessLine recognises unfilled slots by these two beginnings, so a change here would stop
    // standard lines from taking such slots whole.
    s.Name = (style < kFirstUserStyle ? "Reserved" : "User") + number;
    s.Label = s.Name;
    s.Type = style < kFirstUserStyle ? StyleTime : StyleUser;
    s.Colour = style == 0 ? 16777215 : 0;
    s.Symbol = 1;
    s.Width = 0;
    s.DrawStyle = 0;
    s.FillStyle = 0;
    s.FillColour = 65535;
    s.Options = "HHHGHGGGGGGGGGGGG";
    s.Format = "0.0";
    s.ScaleMax = "10";
    s.ScaleMin = "0";
    s.AxisTitle.clear();
    s.RelativeMax = "100";
    s.RelativeMin = "0";
    s.AxisID = 0;
    s.Source = 0;
}

// Must run whenever Options is replaced, because CodedOptions writes the fields back over the
// text. A coded -3 becomes -1 for a Flag, 3 for an Absolute and stays -3 for a Value.
void MPlotStyles::DecodeStyleOptions(int style) {
    PlotStyle& s = Style(style);
    for (int n : kRecordOrder) {
        const int value = GetCodedNumber(s.Options, n);
        std::int16_t decoded = 0;
        switch (kOptionFields[n - 1].kind) {
            case OptionKind::Flag: decoded = value != 0 ? -1 : 0; break;
            case OptionKind::Absolute: decoded = static_cast<std::int16_t>(std::abs(value)); break;
            case OptionKind::Value: decoded = static_cast<std::int16_t>(value); break;
        }
        s.SetOption(n, decoded);
    }
}

// Works on a copy of the text, so it can be called for a const table; StyleOptionCode is the one
// that stores the result.
std::string MPlotStyles::CodedOptions(int style) const {
    const PlotStyle& s = Style(style);
    std::string options = s.Options;
    for (int n : kRecordOrder) SetCodedNumber(options, n, s.Option(n));
    return options;
}

std::string MPlotStyles::StyleOptionCode(int style) {
    PlotStyle& s = Style(style);
    s.Options = CodedOptions(style);
    return s.Options;
}

// An unknown style is ignored without an error. The text is not checked here; CleanStyles resets a
// non-numeric one to 100 at the next merge.
void MPlotStyles::SetStyleRelativeMax(int style, std::string_view text) {
    if (!IsValidStyle(style)) return;
    Style(style).RelativeMax = text;
    Dirty = true;
}

void MPlotStyles::SetStyleRelativeMin(int style, std::string_view text) {
    if (!IsValidStyle(style)) return;
    Style(style).RelativeMin = text;
    Dirty = true;
}

void MPlotStyles::SetStyleRelativeLimit(int style, bool minimum, double value) {
    const std::string text = ShortestNumber(value);
    if (minimum) {
        SetStyleRelativeMin(style, text);
    } else {
        SetStyleRelativeMax(style, text);
    }
}

// Maps the options PlotMaximum, PlotMinimum, PlotUpper, PlotLower and PlotPWP to the styles 62 to
// 66 of their lines; 0 means the option has no such line.
std::int16_t MPlotStyles::LimitLineStyle(int option) {
    switch (option) {
        case 9: return 62;
        case 10: return 63;
        case 13: return 64;
        case 14: return 65;
        case 16: return 66;
        default: return 0;
    }
}

// --- What drawing reads ------------------------------------------------------

draw::Rgb MPlotStyles::Colour(int style) const { return Style(style).Colour; }
// Like the other getters here, this checks the number against the slots only, so an unused slot
// above NumStyles gives its placeholder values and no error.
float MPlotStyles::Width(int style) const { return Style(style).Width; }
int MPlotStyles::DrawStyle(int style) const { return Style(style).DrawStyle; }
std::string MPlotStyles::Label(int style) const { return Style(style).Label; }
std::string MPlotStyles::AxisTitle(int style) const { return Style(style).AxisTitle; }
std::string MPlotStyles::ScaleMax(int style) const { return Style(style).ScaleMax; }
std::string MPlotStyles::ScaleMin(int style) const { return Style(style).ScaleMin; }
std::string MPlotStyles::RelativeMax(int style) const { return Style(style).RelativeMax; }
std::string MPlotStyles::RelativeMin(int style) const { return Style(style).RelativeMin; }
int MPlotStyles::Option(int style, int n) const { return Style(style).Option(n); }

}  // namespace terva
