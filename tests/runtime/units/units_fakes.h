#pragma once
// The formula parser and the current site as the display units see them.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "runtime/units/parser_units_hook.h"
#include "runtime/units/units.h"

namespace terva::test {

class FakeUnitsParser : public IParserUnitsHook {
public:
    bool InitialiseParser() override {
        ++initialised;
        return initialiseAnswer;
    }
    void AssignText(std::string_view name, std::string_view text) override { texts[std::string(name)] = text; }
    void AssignValue(std::string_view name, double value, std::string_view format) override {
        values[std::string(name)] = value;
        formats[std::string(name)] = format;
    }

    bool initialiseAnswer = true;
    int initialised = 0;
    std::map<std::string, std::string> texts;
    std::map<std::string, double> values;
    std::map<std::string, std::string> formats;
};

// A site with its own display choice and a factor for each irrigation-units
// choice 1 to 3 (volume, time in days, volume per emitter).
class FakeSite : public ISiteIrrigation {
public:
    std::int16_t IrrigationFormatCode(std::int16_t units) override {
        if (units < 0 || units > 3) {
            if (ownCodeOverride) return ownCode;
            units = ownUnits;
        }
        switch (units) {
            case 0: return 11;
            case 1: return 13;
            case 2: return 23;
            case 3: return 16;
            default: return 1;
        }
    }
    double IrrigationQuantity(double amount, std::int16_t units) override {
        lastUnits = units;
        return amount * Factor(units);
    }
    double IrrigationDepth(double quantity, std::int16_t units) override {
        lastUnits = units;
        return quantity / Factor(units);
    }

    double Factor(int units) const {
        if (units < 0 || units > 3) units = ownUnits;
        return units == 0 ? 1 : factors[units];
    }

    std::int16_t ownUnits = 1;
    double factors[4] = {1, 10, 0.0625 / 12, 2};
    // Makes the site answer this code for its own choice.
    bool ownCodeOverride = false;
    std::int16_t ownCode = 0;
    int lastUnits = -100;
};

}  // namespace terva::test
