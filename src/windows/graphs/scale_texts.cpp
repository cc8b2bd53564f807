// The site's two scale texts and the graph window's scale boxes.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/date_words.h"
#include "runtime/units/text_conversions.h"
#include "runtime/units/units.h"
#include "windows/graphs/graphs_window.h"

namespace terva {

namespace {

// Fields 1..count of a "~"-joined text, as Parse gives them (trimmed, the
// quotes taken off); missing ones empty, later ones ignored.
std::vector<std::string> ScaleFields(const std::string& text, std::size_t count) {
    FieldArray fields(count + 1);
    int found = 0;
    Parse(text, '~', fields, found);
    fields.resize(count + 1);
    return {fields.begin() + 1, fields.end()};
}

// The time graph's From and To boxes (3 and 4) may hold dates. The season
// file goes between computers of other languages, so a date is stored with
// English month names and shown with the user's; formulas and numbers are
// kept as they are.
constexpr std::size_t kDateBoxes[] = {3, 4};

template <class Rewrite>
void RewriteDates(std::array<std::string, 11>& box, Rewrite rewrite) {
    for (const std::size_t i : kDateBoxes) {
        if (ReadDateTimeInAnyLanguage(box[i])) box[i] = rewrite(box[i]);
    }
}

// The boxes whose plain numbers are figures of a unit, and the unit.
std::int16_t UnitOfBox(int box) {
    switch (box) {
        case 1:
        case 2: return FormatCodeAmount;
        case 7:
        case 8: return FormatCodeDepth;
        case 9:
        case 10: return FormatCodeVsw;
        default: return 0;
    }
}

}  // namespace

std::string ShownScaleText(int box, const std::string& stored) { return ShownFigureText(UnitOfBox(box), stored); }

std::string StoredScaleText(int box, const std::string& shown, const std::string& storedBefore) {
    return StoredFigureText(UnitOfBox(box), shown, storedBefore);
}

ScaleBoxes ReadScaleTexts(const std::string& timeText, const std::string& depthText) {
    ScaleBoxes b;
    const auto t = ScaleFields(timeText, 6);
    const auto d = ScaleFields(depthText, 5);
    for (std::size_t i = 0; i < 5; ++i) b.box[i] = t[i];
    b.xAxis = UpperAscii(t[5]);
    b.box[6] = d[0];
    b.box[9] = d[1];
    b.box[10] = d[2];
    b.box[7] = d[3];
    b.box[8] = d[4];
    RewriteDates(b.box, [](const std::string& text) { return MonthNamesInUserLanguage(text); });
    return b;
}

std::pair<std::string, std::string> WriteScaleTexts(const ScaleBoxes& shown) {
    ScaleBoxes boxes = shown;
    RewriteDates(boxes.box, [](const std::string& text) { return MonthNamesInEnglish(text); });
    // "~" joins the fields: one typed into a box would shift every later
    // field of the site's scales.
    auto f = [&](int i) {
        std::string text = boxes.box[static_cast<std::size_t>(i)];
        std::erase(text, '~');
        return text;
    };
    std::string x = boxes.xAxis;
    std::erase(x, '~');
    return {f(0) + "~" + f(1) + "~" + f(2) + "~" + f(3) + "~" + f(4) + "~" + x,
            f(6) + "~" + f(9) + "~" + f(10) + "~" + f(7) + "~" + f(8)};
}

}  // namespace terva
