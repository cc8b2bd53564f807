#pragma once
// A banded report definition in memory: its header settings (the fields the
// designer's controls bind), the eleven sections and the items of all
// sections in one array numbered from 1. The run-time fields of sections and
// items are written by each run and never stored.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"
#include "formulas/rpn_level.h"

namespace terva {

inline constexpr int kReportSections = 11;
inline constexpr int kOptionLetters = 30;
// Printer and web on, everything else off.
inline constexpr const char* kDefaultItemOptions = "GGGGGGGHHGGGGGGGGGGGGGGGGGGGGG";

namespace report_section {
enum : int {
    PageHeader = 1,
    ReportHeader = 2,
    Group1Header = 3,
    Group2Header = 4,
    Detail = 5,
    ColumnHeaders = 6,
    Columns = 7,
    Group2Footer = 8,
    Group1Footer = 9,
    ReportFooter = 10,
    PageFooter = 11,
};
}

// The web outputs by the index of their check box.
namespace web_output {
enum : int {
    PngFiles = 0,
    WebPages = 1,
    SendEmail = 2,
    SendSms = 3,
    PublishData = 4,
    Rss = 5,
    Wap = 6,
    GoogleMap = 7,
    EmailToGrower = 8,
    EmailEachSite = 9,
    SmsToGrower = 10,
    SmsEachSite = 11,
    Map = 12,
};
}

// Item option positions.
namespace item_option {
enum : int {
    HighlightNegative = 1,
    HideDuplicates = 2,
    Bold = 3,
    Units = 4,
    BreakAfter = 5,
    Border = 7,
    Printer = 8,
    Web = 9,
    Rss = 10,
    Wap = 11,
    Kml = 12,
    Email = 13,
    Sms = 14,
    VerticalAlign = 21,
    SeparateImage = 22,
};
}

struct ReportSection {
    bool Active = true;
    std::string Caption;
    std::string SectionID;
    std::string Name;
    float Height = 1.0F;
    std::string CSSClass;
    std::string Options = std::string(kOptionLetters, 'G');

    // Run-time fields.
    int FirstItem = 0;
    int LastItem = 0;
    float ActualHeight = 0;
    std::array<int, 6> OptionValue{};  // 1 to 5
    bool PrintedOnce = false;
    bool ColumnHeadersAfter = false;
};

struct ReportItem {
    bool Active = false;
    int Section = 0;
    int OpCode = 0;
    std::string Source;
    float X1 = 0;
    float Y1 = 0;
    float X2 = 0;
    float Y2 = 0;
    std::string Font;
    float Size = 0;
    std::string Title;
    std::string Format;
    int Align = 0;
    std::int32_t Colour = 0;
    std::string LinkText;
    std::string Options;
    std::string CSSClass;
    float Width = 0;
    std::string Comment;

    // Run-time fields.
    float RunX1 = 0;
    float RunY1 = 0;
    float RunX2 = 0;
    float RunY2 = 0;
    std::string DisplayFormat;
    std::int16_t FormatCode = 0;
    bool IsDateFormat = false;
    VarRef Slot;
    bool HasSlot = false;
    std::array<int, 23> OptionValue{};  // 1 to 22
    float AspectRatio = 0;
    int Column = 0;
    Variant Value;
};

// The header settings, named as the designer's controls hold them, and the
// window settings a run reads beside them.
struct ReportDefinition {
    std::string FileName;

    std::string OutputFile;
    int HTMLFileMode = 0;
    int RecordSourceType = 1;
    int JoinLookup = 0;
    std::string LookupFile;
    std::array<std::string, 4> JoinField;
    std::string LookupHeaderLines = "1";
    int FirstLineHasNames = 0;
    int OuterJoin = 0;
    // Levels 1 and 2; slot 0 is not used.
    std::array<std::string, 3> SortField;
    std::array<int, 3> SortOrder{};
    std::array<int, 3> BreakOnChange{};
    std::array<std::string, 3> BreakFormat;
    std::string Where;
    std::string SQL;
    std::string DatabaseName;
    std::string Delimiter;
    std::string SiteGroup;
    std::string SiteFarm;
    std::string SiteCrop;
    int WhichSeason = 0;
    int WhichSite = 0;
    int PrinterChoice = 0;
    std::string PrinterName;
    std::string PaperSize = "9";
    int Orientation = 1;
    std::string FontName;
    std::string FontSize;
    // Left, right, top, bottom; an empty box is no value.
    std::array<std::optional<float>, 4> Margin{2.5F, 2.5F, 2.5F, 2.5F};
    // The item data of the chosen entry; -1 when none is chosen.
    int ColumnHeadersPosition = 0;
    std::string EmailSubject;
    std::string EmailMessage;
    std::string SMSMessage;
    std::array<int, 13> WebOutput{};
    // "MAP" follows "Google Map" and its box is hidden after a reset.
    bool MapBoxVisible = true;
    std::string WebBase;
    std::string CSSFile;
    // Real tables unless asked otherwise, as the settings' default.
    int CanDoTables = 1;
    int HandHeld = 0;
    std::array<int, 2> FileDateSuffix{};

    // Window settings (section "Export" of the settings files).
    bool SeasonSiteRPT = false;
    int RequireLogin = 0;
    std::string LocalDataRoot;
    std::string WebAddress;
    std::string WebDataRoot;
    int AutomaticColumnWidths = 0;

    std::array<ReportSection, kReportSections + 1> Sections;  // 1 to 11
    // Items 1 to ItemCount are in use; element 0 is not used.
    std::vector<ReportItem> Items;
    int ItemCount = 0;

    // The highest item number the array holds now.
    int ItemCapacity() const { return static_cast<int>(Items.size()) - 1; }
    ReportItem& Item(int n) { return Items.at(static_cast<std::size_t>(n)); }
    const ReportItem& Item(int n) const { return Items.at(static_cast<std::size_t>(n)); }
    ReportSection& Section(int n) { return Sections.at(static_cast<std::size_t>(n)); }
    const ReportSection& Section(int n) const { return Sections.at(static_cast<std::size_t>(n)); }
};

// Option letters: the value of a position is its letter's code minus "G";
// a missing position reads as "G" (0).
int GetItemOption(std::string_view options, int position);
// Pads the text to 30 letters with "G" and writes the value's letter.
void SetItemOption(std::string& options, int position, int value);

// The fixed captions, names, descriptions and default classes of the eleven
// sections, with heights of 1 cm, as the window sets them when it loads.
void InitialiseSections(ReportDefinition& definition);
// The class a section (1 to 11) has in web output until a definition names another.
const char* DefaultSectionClass(int section);

// The address of the web data folder on the site, ending in "/": one "/"
// between the address and the folder however either was typed.
std::string WebFolderURL(std::string_view address, std::string_view dataRoot);

}  // namespace terva
