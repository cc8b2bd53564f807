#pragma once
// The season files editor without its window: one season file as a start
// text and rows of a date text and a value text, read and written in the
// editor's reduced form (the first line whole, then "date, value" lines),
// the options of section "SeasonFile", and the yearly curve of the rows
// beside a formula's curve.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/controls/unbound_grid.h"

namespace terva {

namespace draw {
class Device;
}
class IListControl;

struct SeasonFileEditorRow {
    std::string dateText;
    // Where the curve placed the row in its year window.
    double placedDate = 0;
    std::string valueText;
};

// The window's options, as section "SeasonFile" keeps them.
struct SeasonFileEditorOptions {
    std::string file = "COTTON.DWU";
    std::string longDateFormat = "d/m/yyyy";
    std::string shortDateFormat = "d/m";
    std::string valueFormat = "DWU";
    bool formatDates = false;
    bool formatValues = false;
    std::int32_t todayColour = 65280;
    std::int32_t editColour = 255;
    std::int32_t formulaColour = 16711680;
    bool showValues0 = true;
    bool showValues1 = true;
    bool showDates = true;
    bool plotFormula = false;
    std::string formula = "COTTON.DWU * 1.2";
    // The scale boxes: dates across, values in standard units up.
    double xmin = 0;
    double xmax = 0;
    double ymin = 0;
    double ymax = 10;
    std::array<int, 3> columnWidth{750, 1200, 720};
};

// A number typed in the user's form (a lone comma that groups no thousands
// is the decimal mark: "2,5" is 2.5) or as the files and settings keep it
// ("2.5"); nothing for any other text.
std::optional<double> TypedNumber(std::string_view text);

// The grid's columns.
enum SeasonFileColumn : int { ColumnDate = 0, ColumnFormatted = 1, ColumnValue = 2 };

class SeasonFilesEditor : public IUnboundGridOwner {
public:
    SeasonFilesEditor();

    // --- Options -----------------------------------------------------------
    SeasonFileEditorOptions& Options() { return options_; }
    void ControlsLoad();
    void ControlsSave();

    // --- The file ----------------------------------------------------------
    // The file the rows came from (relative to the shared folder).
    const std::string& RowsFile() const { return rowsFile_; }
    const std::string& StartText() const { return startText_; }
    void SetStartText(std::string_view text);
    const std::vector<SeasonFileEditorRow>& Rows() const { return rows_; }
    long RowCount() const { return static_cast<long>(rows_.size()); }
    bool Changed() const { return changed_; }
    // Reads the file named in the options; false (rows empty) with one
    // message when it cannot be read. A missing file is a new one, told in
    // the status line only, when quietWhenMissing.
    bool LoadDWUFile(bool quietWhenMissing = false);
    // Writes the rows to the options' file (asking before an existing file
    // is replaced when saveAs); the season files are read again afterwards.
    bool SaveDWUFile(bool saveAs = false);
    // Load, y scale from the values, grid and plot.
    bool LoadAndShow(bool quietWhenMissing = false);
    // The window became active again: reloads unless rows are unsaved.
    void Activate();
    // True to go on: nothing unsaved, or the user saved or dropped it.
    bool QuerySave();
    // The user picked another file in the list.
    void ChooseFile(std::string_view name);
    // 0 Close ... 8 Copy, as the buttons and the menu.
    void DoCommand(int index);
    // The close: the options are saved, then unsaved rows asked about.
    bool QueryUnload();

    // --- Dates and values ---------------------------------------------------
    double GetDate(std::string_view dateText);
    void ConvertToBaseUnits();
    double StartDate() const { return startDate_; }
    double YearStart() const { return yearStart_; }
    void SetYearStart(double date) { yearStart_ = date; }

    // --- IUnboundGridOwner ----------------------------------------------------
    bool MakeNewRow() override;
    Variant GetUserData(std::int32_t row, std::int16_t column) override;
    void StoreUserData(std::int32_t row, std::int16_t column, const Variant& value) override;
    bool DeleteRow(std::int32_t row) override;

    // --- The curve ----------------------------------------------------------
    void PlotCurve(draw::Device& dev);
    void PlotFormulas(draw::Device& dev);
    void UpdateAllDates();
    void CalculateMaxMins();
    // The grid spacing for the range between a and b; step unchanged for none.
    static void TickInterval(double a, double b, double& step);
    void PlaceText(draw::Device& dev, std::string_view text, double x, double y, int mode);
    std::string FormatPlotDate(double date) const;
    std::string FormatPlotValue(double value, bool units) const;

    // --- What the window does for it ------------------------------------------
    // The rows or their count changed: the grid reads them again.
    std::function<void()> rowsChanged;
    std::function<void()> redraw;
    // The scale boxes changed.
    std::function<void()> scaleChanged;
    // A file chooser over the shared folder; false when cancelled.
    std::function<bool(std::string& name)> browse;
    // The list of the file's evaluated values ("Show").
    IListControl* valuesList = nullptr;
    std::function<void(const std::string& text)> toClipboard;
    std::function<void()> unload;
    std::function<void(std::string_view)> status;
    std::function<void(std::string_view topic)> help;
    // Opens a file in the external editor and returns when it is closed.
    std::function<void(const std::string& path)> shellEdit;

private:
    void Status(std::string_view text) const {
        if (status) status(text);
    }
    void RowsChanged() const {
        if (rowsChanged) rowsChanged();
    }
    void Redraw() const {
        if (redraw) redraw();
    }
    SeasonFileEditorRow* RowAt(std::int32_t row);
    Variant CellText(const SeasonFileEditorRow* row, std::int16_t column);
    void DrawCurve(draw::Device& dev);
    bool Near(double x, double y) const;
    bool SaveAs();

    SeasonFileEditorOptions options_;
    std::vector<SeasonFileEditorRow> rows_;
    std::string rowsFile_;
    std::string startText_;
    double startDate_ = 0;
    double yearStart_ = 0;
    bool changed_ = false;
    // The loaded file held what the reduced form does not keep.
    bool dropsContent_ = false;
    bool loadFailed_ = false;
    double xStep_ = 1;
    double yStep_ = 1;
    double pointRadius_ = 0;
    // Why the formula's curve is not drawn, as the status line last said it.
    std::string formulaTold_;
};

}  // namespace terva
