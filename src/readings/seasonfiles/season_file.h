#pragma once
// One season file in memory: values that vary with the day of the year
// (water use, crop factors, limits), read as a yearly curve. The file has up
// to five header lines ending with a start line (start day and the style
// word of each value column), then data rows of a date and up to twenty
// values, each a number or a formula. Values of the output column are
// adjusted by its style against the current site's FULL, REFILL and PWP.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class IListControl;

// The value columns a file may hold.
inline constexpr int kSeasonFileColumns = 20;
// The rows a file may hold (row numbers are 16-bit).
inline constexpr int kSeasonFileRows = 32767;
// The value of a text that is neither a number nor a formula.
inline constexpr double kSeasonFileNoValue = -99;

// How a row's date text was read.
enum SeasonFileDateKind : std::int16_t {
    DayNumber = 0,        // days from the file's day 0
    DateWithoutYear = 1,  // "15 Mar"
    DateWithYear = 2,     // "15 Mar 2024"
    DateFormula = 3,      // a formula giving a date
};

// Column styles: how a stored value becomes an amount.
enum SeasonFileStyle : std::int16_t {
    StyleNumeric = 0,
    StyleFormula = 1,
    StyleFull = 2,
    StyleRefill = 3,
    StylePWP = 4,
    StyleRelative = 5,
    StyleRelativePWP = 6,
};

struct SeasonFilePoint {
    std::string DateText;
    double DOY = 0;
    double Date = 0;
    std::int16_t DateKind = DayNumber;
    std::array<bool, kSeasonFileColumns + 1> IsFormula{};
    std::array<std::string, kSeasonFileColumns + 1> ValueText{};
    std::array<double, kSeasonFileColumns + 1> Value{};
    std::array<double, kSeasonFileColumns + 1> Slope{};
    std::array<double, kSeasonFileColumns + 1> Intercept{};
    std::string Line;
    std::string Comment;
    // Where the row stands in the file (1 = first line), 0 for a row the
    // file does not hold; whether its line carried a comment mark; whether
    // Line was changed since the load.
    int FileLine = 0;
    bool HasComment = false;
    bool Changed = false;
};

class CDWU {
public:
    CDWU();

    // --- Lookup by date ------------------------------------------------------
    // For an undated file, moves the rows into the year that suits the date;
    // false (nothing moved) for a file with dates or date formulas.
    bool SetPointDates(double date);
    double PointDate(int row) const;
    // The output column's value of the row, adjusted by its style; the
    // column argument is traced only.
    double PointValue(int row, int column);
    // The output column's value on a date (0 is now), adjusted by its style.
    double LookupValue(double date);

    // --- Properties ------------------------------------------------------------
    const std::string& File() const { return fs_File; }
    void SetFile(std::string_view file) { fs_File.assign(file); }
    void SetStyle(int style) { fi_Style = static_cast<std::int16_t>(style); }
    int Style() const { return fi_Style; }
    int OutColumn() const { return fi_OutColumn; }
    void SetOutColumn(int column) { fi_OutColumn = static_cast<std::int16_t>(column); }
    int PointCount() const { return fi_NumPoints; }
    int Rows() const { return fi_NumPoints; }
    // The style code of the output column.
    int RDIStyle() const;
    // Sets it and writes its word into the start line (saved by SaveFile).
    void SetRDIStyle(int code);
    void SetLoaded(bool loaded) { fb_loaded = loaded; }
    bool Loaded() const { return fb_loaded; }
    void SetVOMAFormatCode(int code) { fi_VOMAFormatCode = static_cast<std::int16_t>(code); }

    // --- Loading and evaluation ------------------------------------------------
    // Reads the file when its name changed or it is not loaded, and evaluates
    // the rows when the site or its amounts require it; true when loaded. A
    // positive legacy style replaces the style of column 1.
    bool Initialise(std::string_view file, int legacyStyle);
    bool LoadFileIfRequired(std::string_view file, int legacyStyle);
    bool LoadFile(std::string_view file, int legacyStyle);
    // Whether the rows must be evaluated again; notes the current site.
    bool CalculateRequired();
    void EvaluatePoints();
    void SortDWUData();
    void CalculateEquations();
    double RDIAdjustValue(double value);
    static int RDIStyleCode(std::string_view word);
    static const char* StyleName(int code);
    // Writes the file back: every line as it was read, the changed header
    // line and rows rewritten. False when it cannot be written or the last
    // load failed.
    bool SaveFile();
    // Empties the name and leaves one row.
    void Clear();

    // --- Points ------------------------------------------------------------------
    void Delete(int row);
    // Adds an empty row at the end.
    void Add();
    bool SavePoint(int index, double date, double value);
    bool GetPoint(int index, std::string& dateText, std::string& valueText, std::string& toolTip);
    bool GetNewPoint(int index, double date, double value, std::string& newDateText, std::string& newValueText,
                     std::string& caption);
    void ShowValues(IListControl& list);
    void DebugSummary(bool) {}
    void DebugArray2(bool) {}

    // --- What the file holds ---------------------------------------------------
    int NumColumns() const { return fi_NumColumns; }
    int NumHeaders() const { return fi_NumHeaders; }
    const std::string& HeaderLine(int i) const { return fs_HeaderLines.at(static_cast<std::size_t>(i)); }
    const std::string& HeaderComment(int i) const { return fs_HeaderComments.at(static_cast<std::size_t>(i)); }
    double StartDay() const { return fd_StartDay; }
    int ColumnStyle(int column) const { return fi_RDIStyle.at(static_cast<std::size_t>(column)); }
    bool DateFormulas() const { return fb_DateFormulas; }
    bool ValueFormulas() const { return fb_ValueFormulas; }
    int CurrentRecord() const { return fi_CurrentRecord; }
    const SeasonFilePoint& Point(int row) const { return f_Points.at(static_cast<std::size_t>(row)); }

private:
    void RedimArrays();
    bool EvaluateDay(int row);
    double EvaluateValue(const std::string& text);
    bool PointIndexOK(int index);
    std::string RelationText(const std::string& valueText) const;
    double StoredNumber(double amount) const;
    bool UndatedMoveAllowed(int index, double date);
    // Reports once per object and failure text; again only to the trace.
    bool Report(const std::string& procedure);
    void Trace(std::string_view text, int lineType);
    bool Tracing(int lineType) const;

    std::int16_t fi_Style = 0;
    std::int16_t fi_CurrentRecord = 0;
    std::int16_t fi_OutColumn = 0;
    std::int16_t fi_NumColumns = 0;
    bool fb_DateFormulas = false;
    bool fb_ValueFormulas = false;
    long fl_LastSiteID = 0;
    long fl_LastSeasonID = 0;
    double fd_StartDay = 0;
    double fd_StartDate = 0;
    bool fb_Recalculate = false;
    bool fb_loaded = false;
    std::int16_t fi_VOMAFormatCode = 0;
    std::array<std::int16_t, kSeasonFileColumns + 1> fi_RDIStyle{};
    double fd_Full = 0;
    double fd_Refill = 0;
    double fd_PWP = 0;
    std::vector<SeasonFilePoint> f_Points;
    int fi_NumPoints = 0;
    std::array<std::string, 6> fs_HeaderLines{};
    std::array<std::string, 6> fs_HeaderComments{};
    std::int16_t fi_NumHeaders = 0;
    std::string fs_File;

    // The name the file was loaded under, used to reach the disk (fs_File is
    // upper case).
    std::string path_;
    // The file's lines as read, for writing back what the rows do not hold.
    std::vector<std::string> fileLines_;
    std::vector<bool> droppedLines_;
    bool fileUtf8_ = false;
    // Header lines: their places in the file, comment marks, and changes.
    std::array<int, 6> headerFileLine_{};
    std::array<bool, 6> headerHasComment_{};
    std::array<bool, 6> headerChanged_{};
    int startHeader_ = 0;
    // The last load stopped early: its rows must not be saved over the file.
    bool loadFailed_ = false;
    // CalculateRequired has noted a site (or none) once.
    bool siteChecked_ = false;
    // Set while the rows' formulas run, which may name this very file.
    bool evaluating_ = false;
    // Values read as -99 during an evaluation: how many and the first line.
    int unreadable_ = 0;
    int unreadableLine_ = 0;
    std::string unreadableText_;
    int evaluatingRow_ = 0;
    std::string lastReported_;
    // The formulas of one evaluation that failed: how many, and the first.
    struct FailedFormulas {
        int count = 0;
        int firstLine = 0;
        std::string firstText;
        std::string reason;
        void Note(long failuresBefore, int line, const std::string& text);
    };
    void ReportFailedFormulas(const FailedFormulas& failed);
};

}  // namespace terva
