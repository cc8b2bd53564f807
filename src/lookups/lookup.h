#pragma once
// A numeric lookup table: which value belongs to a number or a date, from a
// small text table in a file. The table reads its file once per set of
// parameters, turns date texts into numbers, sorts its rows by key (except
// for Exact), computes one value per row for the computed styles, and
// answers each lookup with a short search from where the last one ended.
//
// Tables are created and shared by the set of lookup tables (CLookups).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

// Style codes: a style text names one of these words or gives the code.
namespace lookup_style {
enum : int {
    Interpolate = 0,
    Previous = 1,
    Next = 2,
    Exact = 3,
    Rate = 4,
    Count = 5,
    Total = 6,
    Average = 7,
    Integrate = 8,
};
}

class CLookup {
public:
    // The most rows a table holds.
    static constexpr int kMaxRecords = 32749;

    // The code of a style text: a number taken to the nearest integer
    // (halves to even; beyond 16 bits VbError 6), else the position of the
    // style name equal to the trimmed text without regard to case, else 0.
    static int StyleCode(std::string_view styleText);

    // 1. The file of the last Initialise ("" after Clear).
    const std::string& File() const { return file_; }
    void SetFile(std::string_view file) { file_.assign(file); }
    // 2. Sets the style code only; the table is not rebuilt.
    void SetStyle(int style) { style_ = style; }
    int Style() const { return style_; }
    // 3. Forgets the load so that the next Initialise reads the file again.
    void Clear();
    // 4. Stores the parameters and loads the table when they differ from
    // the last load or it was cleared. False when it ends in the error report.
    bool Initialise(std::string_view as_file, int ai_ColIn, int ai_ColOut, std::string_view as_Style, int ai_NumHeaders,
                    double ad_Period, int ai_AdjustDates);
    // 5. True when a value was found, which is then in ad_Out.
    bool LookupNumeric(double ad_IN, double& ad_Out);
    // 6. Fills the row values for a style.
    bool InitialiseValues(int ai_style);
    // 7. Development diagnostic: changes and writes nothing.
    void DebugValues(std::string_view) const {}
    // 8. Turns date cells into numbers.
    void ConvertDates();
    // 9. Reads the file into the cells and the factors.
    bool LoadLookup(std::string_view as_file);
    // 10. Development diagnostic: changes and writes nothing.
    void DebugLookup(std::string_view, bool) const {}

    bool LoadAttempted() const { return loadAttempted_; }
    bool CreatedOK() const { return createdOK_; }
    int NumRecords() const { return static_cast<int>(rows_.size()); }
    int NumFields() const { return numFields_; }
    int UseStyle() const { return useStyle_; }
    int CurrentRow() const { return currentRow_; }
    // How many times the file has been read (for the set and its tests).
    int LoadCount() const { return loadCount_; }
    // Key and value of a row (1 to NumRecords) as lookups see them.
    double Key(int row) const;
    double RowValue(int row) const;

    // The set passes false for a file that it already knows cannot be
    // opened, so that one missing file is told to the user once.
    void SetReportOpenFailure(bool report) { reportOpenFailure_ = report; }
    // True when the last load could not open the file.
    bool OpenFailed() const { return openFailed_; }

private:
    // What the locale makes of a cell's text, found once when the dates are
    // converted: a number (kept in textNumber) or not.
    enum class TextKind : unsigned char { Unknown, Numeric, Other };
    struct Cell {
        std::string text;
        double number = 0;
        bool isNumber = false;  // a date turned into its number, or a moved key
        TextKind kind = TextKind::Unknown;
        double textNumber = 0;  // NumberOrZero of a Numeric text
    };
    using Row = std::vector<Cell>;

    static double CellNumber(const Cell& cell);
    const Cell* CellAt(int column, std::size_t row) const;
    void AdjustDates(double ad_Date);
    void SortLookup();
    void PrepareKeys();
    bool Search(double in, double& out);

    bool ErrorRoutine(std::string_view procedure);
    void ReportOnce(std::string_view procedure);
    void Trace(int lineType, std::string_view text) const;
    static bool Tracing(int lineType);

    std::string file_;
    int style_ = 0;
    int useStyle_ = 0;
    int colIn_ = 0;
    int colOut_ = 0;
    int numHeaders_ = 0;
    double period_ = 0;
    int adjustDates_ = 0;
    int doAdjustDates_ = 0;
    bool loadAttempted_ = false;
    bool createdOK_ = false;
    int numFields_ = 2;
    std::vector<Row> rows_;
    std::vector<double> values_;
    std::vector<double> factors_;  // factors_[j - 1] multiplies value column j
    int currentRow_ = 0;

    // The keys as numbers, and whether a key is a text that cannot be
    // compared with a number (the search then finds nothing).
    std::vector<double> keys_;
    bool textKey_ = false;
    int textKeyRow_ = 0;
    // A lookup failure is shown once per load; later ones find nothing quietly.
    bool lookupFailureShown_ = false;
    bool reportOpenFailure_ = true;
    bool openFailed_ = false;
    int loadCount_ = 0;
};

}  // namespace terva
