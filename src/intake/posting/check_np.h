#pragma once
// The header-check dialog's rules: the serial number and standard count the
// user may correct, and the "Always change" values kept under PostNP that
// replace a header's value in every later post file.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

class CheckNPLogic {
public:
    // Boxes 2 (serial number) and 4 (standard count).
    struct Field {
        std::string text;
        bool always = false;
        std::string warning;
        bool changed = false;
    };

    // At activation: a ticked "Always change" puts its kept value in the box
    // and says what it replaced.
    void LoadAlways(int i);
    // At Post: a box the user changed asks whether the value is always to
    // replace the header's; the box and its tick are kept.
    void SaveAlways(int i, std::string_view labelCaption);
    void Post(std::string_view serialCaption, std::string_view standardCaption);
    void TextChanged(int i) { field(i).changed = true; }

    Field& field(int i) { return fields_.at(static_cast<std::size_t>(i)); }
    const Field& field(int i) const { return fields_.at(static_cast<std::size_t>(i)); }
    // The box's number: its leading number, 0 when there is none.
    std::int32_t Number(int i) const;

private:
    std::array<Field, 5> fields_{};
};

}  // namespace terva
