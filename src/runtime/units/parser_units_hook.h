#pragma once
// What the display units hand to the formula parser: every unit read from
// the settings becomes two variables, its key + "U" (the label, a text) and
// its key + "F" (the factor, a number with no format): DWUU and DWUF,
// PAPERU and PAPERF. The parser implements this and is installed with
// SetUnitsParser (runtime/units.h); with none installed nothing is handed.
#include <string_view>

namespace terva {

class IParserUnitsHook {
public:
    virtual ~IParserUnitsHook() = default;
    // Creates the parser's predefined variables; false only after a failure
    // that was not retried.
    virtual bool InitialiseParser() = 0;
    // Both create the variable when it is missing.
    virtual void AssignText(std::string_view name, std::string_view text) = 0;
    virtual void AssignValue(std::string_view name, double value, std::string_view format) = 0;
};

}  // namespace terva
