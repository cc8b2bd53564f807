/*
 * Passes the display units' calls on to the program-wide parser with their arguments unchanged,
 * looking up VQ() afresh each time so that no reference to a parser is kept between calls.
 */
#include "formulas/parser_units.h"

#include "base/kernel/program_context.h"
#include "formulas/evaluate.h"

namespace terva {

namespace {

class ProgramParserUnits final : public IParserUnitsHook {
public:
    bool InitialiseParser() override { return VQ().InitialiseParser(); }
    void AssignText(std::string_view name, std::string_view text) override { VQ().AssignText(name, text); }
    void AssignValue(std::string_view name, double value, std::string_view format) override {
        VQ().AssignValue(name, value, format);
    }
};

}  // namespace

IParserUnitsHook& ParserUnitsHook() {
    // Holds nothing, so one instance serves every program run.
    static ProgramParserUnits hook;
    return hook;
}

}  // namespace terva
