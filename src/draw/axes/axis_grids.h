#pragma once
// How graph axes show their ticks, grid lines and tick labels, kept in the
// graph settings file. Eleven grid kinds: six calendar grids of a time axis
// (1 Hour ... 6 Decade), one record per time period, and five value axes
// (7 RHVertical ... 11 LHVertical), one record each, kept in period 0.
//
// One table a run (AxisGrids()); made on first use, it reads the file and,
// when the file did not exist, writes every default at once.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/settings/settings.h"

namespace terva {

class IListControl;

struct GridRecord {
    // Stored, in the order of the grid text.
    std::int16_t Increment = 0;
    std::int16_t TickType = 0;
    std::int16_t LineStyle = 0;
    std::int32_t Colour = 0;
    float TickWidth = 0;
    std::string Format;
    std::int16_t TickLabelPosition = 0;
    std::int16_t TickLabelBlack = 0;
    // Working values of the drawing under way; never saved.
    std::int16_t TickTextAlign = 0;
    bool DoDivider = false;
    double start = 0;
    double TickTop = 0;
    std::int32_t TickTextTopY = 0;
    std::int32_t TickTextBottomY = 0;
};

struct PeriodRecord {
    double Range = 0;
    std::array<GridRecord, 7> Grids{};
};

struct GridKind {
    std::string Name;
    std::string Prefix;
    std::int16_t AdjustDate = 0;
    std::int16_t AdjustOrigin = 0;
};

class CAxisGrids {
public:
    // Bound to the system options' graph settings file; a missing file is
    // told by AxisGrids(), once the table is kept.
    CAxisGrids();
    // Bound to that file (tests, tools).
    explicit CAxisGrids(const std::string& file);

    // More periods than this are not read from a file: a damaged count must
    // not build a giant table.
    static constexpr std::int16_t MaxPeriods = 100;

    void DeleteCurrent();
    void AddNew();
    std::int16_t NumPeriods() const { return fi_NumPeriods; }
    static constexpr std::int16_t NumGrids() { return 11; }
    void SaveCurrentPeriod() { fi_SavedPeriod = fi_CurrentPeriod; }
    void RestoreCurrentPeriod() { fi_CurrentPeriod = fi_SavedPeriod; }
    std::int16_t CurrentPeriod() const { return fi_CurrentPeriod; }
    void SetCurrentPeriod(std::int16_t period) { fi_CurrentPeriod = period; }
    static bool IsTimeGrid(std::int16_t kind) { return kind >= 1 && kind <= 6; }
    void LoadPlotLabels(IListControl& control);
    // A value axis (kind 7 and above) lives in period 0, place kind - 6.
    void SetCurrentGrid(std::int16_t period, std::int16_t kind);
    std::int16_t CurrentGrid() const { return fi_CurrentGrid; }
    // The tick or its label shows.
    bool Active() const;

    // Fields of the current record; a period beyond the table, a place
    // outside 0-6 or a kind outside 0-11 is VbError 9 to the caller.
    GridRecord& Current();
    const GridRecord& Current() const;
    std::int16_t LineStyle() const { return Current().LineStyle; }
    void SetLineStyle(std::int16_t v) { Current().LineStyle = v; }
    float TickWidth() const { return Current().TickWidth; }
    void SetTickWidth(float v) { Current().TickWidth = v; }
    std::int32_t Colour() const { return Current().Colour; }
    void SetColour(std::int32_t v) { Current().Colour = v; }
    std::int16_t TickLabelPosition() const { return Current().TickLabelPosition; }
    void SetTickLabelPosition(std::int16_t v) { Current().TickLabelPosition = v; }
    std::int16_t TickLabelBlack() const { return Current().TickLabelBlack; }
    void SetTickLabelBlack(std::int16_t v) { Current().TickLabelBlack = v; }
    // Black when the labels are black, else the grid's colour.
    std::int32_t TickLabelColour() const;
    std::int16_t TickTextAlign() const { return Current().TickTextAlign; }
    void SetTickTextAlign(std::int16_t v) { Current().TickTextAlign = v; }
    bool DoDivider() const { return Current().DoDivider; }
    void SetDoDivider(bool v) { Current().DoDivider = v; }
    std::int16_t TickType() const { return Current().TickType; }
    void SetTickType(std::int16_t v) { Current().TickType = v; }
    double start() const { return Current().start; }
    void Setstart(double v) { Current().start = v; }
    double TickTop() const { return Current().TickTop; }
    void SetTickTop(double v) { Current().TickTop = v; }
    // Stored as whole numbers, halves to even.
    double TickTextTopY() const { return Current().TickTextTopY; }
    void SetTickTextTopY(double v);
    double TickTextBottomY() const { return Current().TickTextBottomY; }
    void SetTickTextBottomY(double v);
    const std::string& Format() const { return Current().Format; }
    void SetFormat(std::string v) { Current().Format = std::move(v); }
    // The date-step unit of a calendar grid; empty in period 0 and place 0.
    std::string Interval() const;
    std::int16_t Increment() const { return Current().Increment; }
    void SetIncrement(std::int16_t v) { Current().Increment = v; }
    // Label options of the kind of the current place (the Week kind for the
    // Week grid of every period).
    std::int16_t AdjustDate() const { return Kind().AdjustDate; }
    void SetAdjustDate(std::int16_t v) { Kind().AdjustDate = v; }
    std::int16_t AdjustOrigin() const { return Kind().AdjustOrigin; }
    void SetAdjustOrigin(std::int16_t v) { Kind().AdjustOrigin = v; }
    const std::string& Prefix() const { return Kind().Prefix; }
    void SetPrefix(std::string v) { Kind().Prefix = std::move(v); }
    double PeriodRange() const;
    void SetPeriodRange(double days);
    std::int16_t AxisTitlePosition(std::int16_t kind) const;
    void SetAxisTitlePosition(std::int16_t kind, std::int16_t position);
    // The period for a drawn span of that many days.
    void FindPeriod(double span);

    void Save();
    void Load();

    // The default grid text of a kind in a period.
    static std::string DefaultGridRecord(std::int16_t period, std::int16_t kind);
    // A record's eight stored fields as grid text.
    std::string GridRecordString(std::int16_t period, std::int16_t place) const;
    const std::string& File() const { return file_; }
    // The file was missing when the table was bound, and was made for it.
    bool MadeNewFile() const { return f_Registry.INIFileNotExist(); }

private:
    void Bind(const std::string& file, bool announce);
    void LoadGridRecord(std::int16_t period, std::int16_t place, const std::string& text);
    GridKind& Kind();
    const GridKind& Kind() const;
    bool ErrorReport(std::string_view procedure) const;

    std::string file_;
    CRegistry f_Registry;
    std::int16_t fi_NumPeriods = 0;
    std::vector<PeriodRecord> ft_Periods;
    std::array<GridKind, 12> ft_GridKinds{};
    std::array<std::int16_t, 12> fi_AxisTitles{};
    std::int16_t fi_CurrentPeriod = 0;
    std::int16_t fi_CurrentGrid = 0;
    std::int16_t fi_SavedPeriod = 0;
};

// The table of the run, made on first use.
CAxisGrids& AxisGrids();

}  // namespace terva
