#pragma once
// The extra rows of a readings store or schedule row: the limits, the two
// water-use rows, the crop factor, the target and rows callers add, each a
// formula turned into dated points over the current site's season.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readings/readings_services.h"

namespace terva {

class IExtraSite;

enum ExtraRowIndex : int {
    ExtraRow_Upper = 0,
    ExtraRow_Lower = 1,
    ExtraRow_HistoricalDWU = 2,
    ExtraRow_ScheduleDWU = 3,
    ExtraRow_CropFactor = 4,
    ExtraRow_Target = 5,
};

enum ExtraFormulaStyle : int {
    ExtraStyle_None = 0,
    ExtraStyle_Simple,
    ExtraStyle_RDI,
    ExtraStyle_Complex,
    ExtraStyle_Forecast
};

struct ExtraPoint {
    double Value = 0;
    double Date = 0;
    int DWUPoint = 0;
};

struct ExtraRow {
    std::string Name;
    std::string SiteField;
    bool CalculateRequired = true;
    std::string Formula;
    std::string Source;
    int FormulaStyle = ExtraStyle_None;
    // A simple formula's name (none for a number).
    std::string SimpleField;
    bool Draggable = false;
    int VOMAFormatCode = 0;
    std::string VOMAFormat;
    int DWUIndex = 0;
    int PointCount = 0;
    // Element 0 is scratch for the aggregate; the points are 1..PointCount.
    std::vector<ExtraPoint> PointData = std::vector<ExtraPoint>(21);
    int CurrentPoint = 0;
};

class CReadingsExtra : public IReadingsCompanion {
public:
    CReadingsExtra();

    int NumExtras() const { return fi_NumExtras; }
    void Clear() override { fb_CalculateRequired = true; }
    bool CalculateAll(std::string_view calledBy);
    bool CalculateExtra(int row, std::string_view calledBy);
    int VOMAFormatCode(int row) const;
    std::string ExtraName(int row) const { return At(row).Name; }
    std::string ExtraInfo(int row);
    std::string PointInfo(int row, int point);
    void SetReadings(CVCRData* store) override { fo_Readings = store; }
    int AddRow(std::string_view formula, std::string_view format);
    bool Draggable(int row) const { return At(row).Draggable; }
    int FormulaStyle(int row) const { return At(row).FormulaStyle; }
    std::string Formula(int row) const { return At(row).Formula; }
    bool ConfigureMenu(int row, int, void*) const { return (void)At(row), false; }
    bool SetDate(int row, int, double) const { return (void)At(row), false; }
    int RDIStyle(int row, int point);
    void SetRDIStyle(int row, int point, int style);

    bool GetPoint(int row, int point, std::string& dateText, std::string& valueText, std::string& caption);
    bool GetNewPoint(int row, int point, double date, double value, std::string& newDateText, std::string& newValueText,
                     std::string& caption);
    std::string GetAdjustedFormula(int row, int point, double date, double value);
    bool SavePoint(int row, int point, double date, double value);

    int Points(int row) const { return At(row).PointCount; }
    double XData(int row, int point) const;
    std::string XDataText(int row, int point) const;
    double YData2(int row, int point) const;
    std::string YDataText(int row, int point, bool withUnits) const;
    double YValueByDate_gop(std::string_view row, double date);
    double YValueByDate(int row, double date);
    double YValueAggregateByDate(int row, double start, double days, int method);
    int DWUIndex(int row) const { return IsValidExtra(row) ? At(row).DWUIndex : 0; }
    // Whether what the rows hold was read from the site's record alone:
    // each row empty, a number or a field of the site (no variable of the
    // formulas', no file, no weather scenario).
    bool ReadsOnlyTheSite() const;
    // The formula language's read of a row by name or number.
    double ValueByDate(std::string_view row, double date) override;

    // One file per row in the program folder; false when any file failed.
    bool OutputExtras();
    bool OutputExtra(int row);
    // The file a row is written to.
    std::string OutputFileName(int row);

    long SeasonID() const { return fl_SeasonID; }
    long SiteID() const { return fl_SiteID; }
    const ExtraRow& Row(int row) const { return At(row); }

private:
    bool Initialise();
    bool InitialiseExtra(int row);
    bool IsRDIFile(int row);
    bool CalculatePoints(int row);
    void FillTarget();
    double LookUp(int row, double date);
    bool IsValidExtra(int row) const { return row >= 0 && row <= fi_NumExtras; }
    bool IsValidPoint(int row, int point) const {
        return IsValidExtra(row) && point >= 1 && point <= Extras[static_cast<std::size_t>(row)].PointCount;
    }
    const ExtraRow& At(int row) const;
    ExtraRow& At(int row);
    static void Grow(ExtraRow& row, int count);
    bool Report(const std::string& procedure);
    void Trace(std::string_view text, int lineType);
    bool Tracing(int lineType) const;
    // The line is made only when the trace takes it: a schedule's rows work
    // their extra rows out a few times each.
    template <class Text>
    void TraceIf(int lineType, Text&& text) {
        if (Tracing(lineType)) Trace(text(), lineType);
    }

    std::vector<ExtraRow> Extras;
    int fi_NumExtras = 5;
    long fl_SeasonID = 0;
    long fl_SiteID = 0;
    CVCRData* fo_Readings = nullptr;
    double fd_StartDate = 0;
    double fd_CurrentDate = 0;
    double fd_EndDate = 0;
    double fd_DateIncrement = 0;
    double fd_Full = 0;
    double fd_Refill = 0;
    double fd_PWP = 0;
    bool fb_CalculateRequired = true;
    // Failures that a formula loop would repeat are reported once per object.
    bool reportedBadRow_ = false;
    bool reportedMissingDay_ = false;
};

}  // namespace terva
