#pragma once
// The program-wide plot-style table (MPlotStyles): numbered records that say
// how each kind of plotted thing looks (pen, symbol, fill, texts) and where a
// series with a scale of its own sits. Every drawer reads records by number;
// records change only through the operations here and the style editor.
// Style 0 is the graph background; numbers from 100 are the user's range.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/canvas/scale.h"
#include "draw/styles/plot_style_table.h"

namespace terva {

struct PlotStyle {
    std::string Name;
    std::string Label;
    std::int16_t Type = 0;
    std::int32_t Colour = 0;
    std::int32_t ColourSTD = 0;
    std::int16_t Symbol = 0;
    float Width = 0;
    std::int16_t DrawStyle = 0;
    std::int16_t FillStyle = 0;
    std::int32_t FillColour = 0;
    std::int32_t FillColorSTD = 0;
    // The options as the file holds them; the decoded fields below are what
    // counts in memory and what is written back.
    std::string Options;
    std::int16_t StartLabel = 0;
    std::int16_t EndLabel = 0;
    std::int16_t Legend = 0;
    std::int16_t PlotSymbols = 0;
    std::int16_t SkipZero = 0;
    std::int16_t PlotLines = 0;
    std::int16_t DataLabels = 0;
    std::int16_t ShowUnits = 0;
    std::int16_t ValueOnLast = 0;
    std::int16_t ValueOnLegend = 0;
    std::int16_t PlotMaximum = 0;
    std::int16_t PlotMinimum = 0;
    std::int16_t PlotPWP = 0;
    std::int16_t HideAxis = 0;
    std::int16_t PlotUpper = 0;
    std::int16_t PlotLower = 0;
    std::int16_t ShadeLimits = 0;
    std::int16_t PlotDeltaTime = 0;
    std::int16_t PlotAs = 0;
    std::int16_t PlotDWUonRZ1 = 0;
    std::int16_t WhichAxis = 0;
    std::int16_t Nudge = 0;
    std::int16_t MarkToAxis = 0;
    std::string Format;
    std::string GraphFormat;
    std::string ScaleMax;
    std::string ScaleMin;
    std::string AxisTitle;
    std::string RelativeMax;
    std::string RelativeMin;
    std::int16_t AxisID = 0;
    // Made by the first GStyleY that uses the style.
    std::optional<CScale> Scale;
    // 0 the user file or made in memory, 1 read while the standard file itself
    // is edited, 2 taken whole from the standard file.
    std::int16_t Source = 0;
    // A standard line set ColourSTD and FillColorSTD; without one there are no
    // standard colours to put back.
    bool HasStandardColours = false;

    // Option n (1 to 23) as its field holds it; 0 for any other n.
    std::int16_t Option(int n) const;
    void SetOption(int n, std::int16_t value);
};

// The style types.
enum StyleType : std::int16_t {
    StyleAxis = 0,
    StyleTime = 1,
    StyleDepth = 2,
    StyleGains = 3,
    StylePredictions = 4,
    StyleMiscellaneous = 5,
    StyleUser = 6,
    StyleRootZone = 7,
};

// Highest style number a file line may carry; lines beyond it are skipped.
inline constexpr int kMaxStyleNumber = 2000;
// The first slot of the user's range.
inline constexpr int kFirstUserStyle = 100;
// Slots of a fresh table (0 to 120).
inline constexpr int kInitialStyleSlots = 121;
// The options a style keeps.
inline constexpr int kStyleOptionCount = 23;

class MPlotStyles : public draw::IPlotStyleTable {
public:
    MPlotStyles();

    // --- Table-wide state, read directly by the drawers ------------------
    std::vector<PlotStyle> StyleTable;
    std::int16_t NumStyles = 0;
    bool Dirty = false;
    bool EditingSTDFile = false;
    std::int16_t UpgradeCount = 0;
    std::string UpgradeIDs;
    // The file the table was read from and that saving writes.
    const std::string& CurrentStylesFile() const { return currentFile_; }
    // True once a start-up has filled the table.
    bool Loaded() const { return loaded_; }

    // --- The table ---------------------------------------------------------
    // A number, the nearest style number; else the first style 1 to NumStyles
    // of that name (any case); else 0.
    std::int16_t StyleID(std::string_view text);
    bool IsValidStyle(int style) const override;
    bool IsUserStyle(int style) const;
    std::string StyleDisplayName(int style) const;
    static std::string StyleTypeName(int type);
    std::string GetStyleFormat(int style) const;
    // The colour of the style's bars and blocks; an automatic one gives red.
    std::int32_t GetStyleColour(int style) const;
    // A new placeholder after the last style, with the template's Type and
    // AxisID; its number, or 0 when the table is full.
    std::int16_t AddStyle(int templateStyle);
    // Grows the table by 10 slots at a time until it holds NumStyles.
    void MakeMoreStyles();
    void InitialiseStyle(int style);
    void DecodeStyleOptions(int style);
    // The record's Options text with the 23 option fields written into it.
    std::string StyleOptionCode(int style);
    std::string CodedOptions(int style) const;
    void SetStylesDirty() { Dirty = true; }
    void SetStyleRelativeMax(int style, std::string_view text);
    void SetStyleRelativeMin(int style, std::string_view text);
    void SetStyleRelativeLimit(int style, bool minimum, double value);
    // The style of the limit line that option 9, 10, 13, 14 or 16 switches on.
    static std::int16_t LimitLineStyle(int option);

    // A record; outside the table VbError 9.
    PlotStyle& Style(int style);
    const PlotStyle& Style(int style) const;

    // --- Files ---------------------------------------------------------------
    // The start-up: the user file, the standard file merged over it, the
    // repairs, the user file written back when anything changed.
    bool Initialise();
    // mode "" the user file, "standard" the standard file.
    bool LoadStyles(std::string_view mode);
    // 0 nothing of the line, 1 its Name and Type, 2 all of it; sets the
    // current number.
    int ProcessLine(std::string_view mode, int lineType, std::string lineName);
    void CleanStyles();
    void PlotStyleUpgrade(int style, std::string_view text);
    bool SaveStylesToFile();
    bool SaveStylesIfDirty();
    // The table differs from what the styles file held when it was last read
    // or written, so reading it again would lose something. A value changed
    // and changed back is no difference.
    bool ChangedSinceFile() const { return StylesFileText() != fileText_; }
    // "all" or a style number; false when the user answers No.
    bool SetDefaultValues(std::string_view which);
    // Field n of the line being read, or the default.
    std::string StyleField(int n, std::string_view defaultText) const;

    // --- What drawing reads --------------------------------------------------
    draw::Rgb Colour(int style) const override;
    draw::Rgb FillColour(int style) const override { return Style(style).FillColour; }
    float Width(int style) const override;
    int DrawStyle(int style) const override;
    std::string Label(int style) const override;
    std::string AxisTitle(int style) const override;
    std::string ScaleMax(int style) const override;
    std::string ScaleMin(int style) const override;
    std::string RelativeMax(int style) const override;
    std::string RelativeMin(int style) const override;
    int Option(int style, int n) const override;

private:
    void CreateTable(bool placeholders);
    // Reads the line's Name and Type (result 1) or all its fields (2) into
    // the slot.
    void TakeLine(int slot, int result, std::string_view mode, std::int16_t lineType);
    // Notes a line that could not be read as it stands.
    void LineProblem(const std::string& text);
    // The size of the texts of the line being read, as a rewrite keeps them.
    std::size_t StyleTextSize() const;
    // The styles file's text as the table would be written now.
    std::string StylesFileText() const;

    std::string currentFile_;
    std::string fileText_;
    // The user's file is there but could not be read: it is not written over.
    bool userFileUnread_ = false;
    bool loaded_ = false;
    int currentNumber_ = 0;
    // The line being read: its fields, its number in the file and the file.
    std::vector<std::string> fields_;
    int lineNumber_ = 0;
    std::string readingFile_;
    bool problemShown_ = false;
};

// The table of the run.
MPlotStyles& PlotStyles();
// The table when a start-up has filled it, else nullptr.
MPlotStyles* LoadedPlotStyles();

// Writes the detail and trace lines of the style module.
void MStylesTrace(std::string_view text, int lineType);
bool MStylesErrorReport(std::string_view procedure);

}  // namespace terva
