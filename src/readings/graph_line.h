#pragma once
// One row of a readings store: what the row is called, how its values are
// obtained and shown, and its graph attributes (kept in the style records of
// the readings table). The cells live in the store's grid, at DataRow.
#include <cstdint>
#include <map>
#include <string>

#include "base/vb/variant.h"

namespace terva {

class CGraphLine {
public:
    CGraphLine();

    // --- Fields read and written directly ---------------------------------
    std::string Name;  // field name, upper case ("R1", "K2", "G3")
    // What an update pass reads of nearly every row comes first, together:
    // a pass over many sites finds each row record cold, and one or two
    // cache lines of it are then enough.
    // -1: a depth row whose counts are calibrated.
    std::int16_t CalType = 0;
    // 0 stored, 1 constant, 2 formula, 3 text variable, 4 text.
    std::int16_t DataType = 0;
    // Depth index 1.. of a depth row; 0 for other rows.
    std::int16_t DepthRow = 0;
    // Row of the value grid and position of the field in a record.
    std::int16_t DataRow = 0;

private:
    std::string formula_;

public:
    std::string Alias;  // label; a constant, formula or variable name by DataType
    Variant NewData;
    std::int16_t DrawWidth = 0;
    std::int16_t DrawStyle = 0;
    // The codes of the two formats (ValueFormatText): a name shown by its code
    // alone ("LONGTIME", "IRRVOLUME") has it with an empty pattern.
    std::int16_t fi_Format = 0;
    std::int16_t fi_gFormat = 0;
    Variant Maximum;
    Variant Minimum;
    Variant Depth;
    // Graph scale limits; Null is automatic.
    Variant ScaleMax = Variant::Null();
    Variant ScaleMin = Variant::Null();
    Variant gType;
    std::int16_t fi_SoilType = 0;
    Variant SoilType = Variant::Null();
    std::int16_t PlotLabel = 0, PlotSymbol = 0, PlotLine = 0, PlotValue = 0, PlotMaximum = 0, PlotMinimum = 0,
                 PlotPWP = 0, PlotUpper = 0, PlotLower = 0, PlotBar = 0, PlotDeltaTime = 0, PlotDWUonRZ1 = 0,
                 WhichAxis = 0;
    std::int32_t Colour = 0;

    // --- Properties -------------------------------------------------------
    double Data(int column) const;
    void SetData(int column, double value);

    const std::string& Formula() const { return formula_; }
    void SetFormula(std::string_view formula) { formula_ = formula; }
    std::int16_t IsUserFormula() const { return userFormula_; }

    // Prepares the row for display: soil type, formats, DataType.
    void InitialiseField(std::int16_t units);

    bool Selected() const { return selected_; }
    void SetSelected(bool selected) { selected_ = selected; }

    const std::string& MSFormat() const { return msFormat_; }
    void SetMSFormat(std::string_view format) { msFormat_ = format; }
    const std::string& VOMAFormat() const { return vomaFormat_; }
    void SetVOMAFormat(std::string_view code);
    const std::string& gVOMAFormat() const { return gVomaFormat_; }
    void SetgVOMAFormat(std::string_view code);
    Variant gFormat() const { return Variant(gFormat_); }
    const std::string& gFormatText() const { return gFormat_; }
    void SetgFormat(const Variant& format) { gFormat_ = format.ToText(); }
    std::int16_t gUnits() const { return gUnits_; }
    void SetgUnits(std::int16_t units) { gUnits_ = units; }
    std::int16_t Units() const { return units_; }
    void SetUnits(std::int16_t units);

    std::int16_t StyleNumber() const { return styleNumber_; }
    // Null gives 1; a number outside 1 to the plot-style count gives 1.
    void SetStyleNumber(const Variant& style);

    const std::string& label() const { return Alias; }

private:
    std::int16_t userFormula_ = 0;
    std::string vomaFormat_;
    std::string gVomaFormat_;
    std::int16_t gUnits_ = 0;
    std::string msFormat_;
    std::string gFormat_;
    std::int16_t units_ = 0;
    bool selected_ = false;
    std::int16_t styleNumber_ = 1;
    std::map<int, double> data_;
};

}  // namespace terva
