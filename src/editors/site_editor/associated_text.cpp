/*
 * Converts the associated-site text to and from the chooser's state and tells whether that state
 * is complete enough to accept. ConvertFromText splits the text at ":" and fills the state;
 * ConvertToText first brings the state into the ranges the controls can show, writes the corrected
 * values back, and then joins six fields. Both pad the option string before they read positions
 * from it. The kind decides which offset pair is used and what the third field means, so it has to
 * be set before either conversion runs.
 */
#include "editors/site_editor/associated_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/text/line_parsing.h"

#include "base/text/split_text.h"
namespace terva::site_editor {

namespace {

// A field's whole number; texts that are no number, and numbers no long
// can hold, read as 0.
long WholeNumber(std::string_view text) {
    const double value = NumberOrZero(text);
    if (!std::isfinite(value) || std::fabs(value) > 2.0e9) return 0;
    return std::lround(value);
}

// An optional sign and then digits: "-5" passes, while "", "-" and "1.5" do not. This is how the
// third field is told to be a field-list number rather than row names.
bool IsNumberText(std::string_view text) {
    if (text.empty()) return false;
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void PadOptions(std::string& options) {
    if (options.size() < static_cast<std::size_t>(kAssociatedOptionLength))
        options.append(kAssociatedOptionLength - options.size(), 'G');
}

int Choice(int value) { return value >= 0 && value <= 3 ? value : 0; }

}  // namespace

// The character "G" has code 71 and reads as 0, "H" as 1, "I" as 2.
int SeasonSiteChoice::Option(int n) const {
    if (n < 1 || n > kAssociatedOptionLength || static_cast<std::size_t>(n) > options.size()) return 0;
    return static_cast<unsigned char>(options[n - 1]) - 71;
}

void SeasonSiteChoice::SetOption(int n, int value) {
    if (n < 1 || n > kAssociatedOptionLength) return;
    PadOptions(options);
    options[n - 1] = static_cast<char>(value + 71);
}

void ConvertFromText(std::string_view text, SeasonSiteChoice& c) {
    const std::vector<std::string> fields = Split(text, ':');
    const int offset = c.OffsetIndex();
    c.rows.clear();
    c.fieldList = -1;
    if (fields.size() >= 2) {
        c.season = WholeNumber(fields[0]);
        c.site = WholeNumber(fields[1]);
        if (fields.size() >= 6) {
            c.xOffset[offset] = fields[3];
            c.yOffset[offset] = fields[4];
            c.options = fields[5];
        } else {
            c.xOffset[offset] = "0";
            c.yOffset[offset] = "0";
            c.options.clear();
        }
    } else {
        c.season = -1;
        c.site = -1;
    }
    PadOptions(c.options);
    c.numLatest = std::to_string(std::clamp(c.Option(kOptLatestCount), 0, kMaxLatest));
    // For profiles the third field is not read back: the options hold the choice, and
    // ConvertToText makes the word from them again.
    if (c.Profiles() || fields.size() < 3 || fields[2].empty()) return;
    if (IsNumberText(fields[2])) {
        c.fieldList = WholeNumber(fields[2]);
        return;
    }
    for (const std::string& row : Split(fields[2], '~')) c.rows.push_back(Upper(row));
}

std::string ConvertToText(SeasonSiteChoice& c) {
    PadOptions(c.options);
    // The controls hold only what they can show: choices 0 to 3, ticks 0 or 1.
    const int latest = std::clamp<long>(WholeNumber(c.numLatest), 0, kMaxLatest);
    c.numLatest = std::to_string(latest);
    c.SetOption(kOptProfileChoice, Choice(c.Option(kOptProfileChoice)));
    // The largest count, 25, is stored as character 96, the last one before "a" (97), so upper
    // case leaves it unchanged.
    c.SetOption(kOptLatestCount, latest);
    c.SetOption(kOptRowChoice, Choice(c.Option(kOptRowChoice)));
    for (int n : kAssociatedChecks) c.SetOption(n, c.Option(n) != 0 ? 1 : 0);

    std::string field3;
    if (c.Profiles()) {
        static constexpr const char* kProfiles[] = {"All", "Selected", "Latest", "None"};
        const int profile = c.Option(kOptProfileChoice);
        field3 = kProfiles[profile];
        // Profile choice 2 with a count of 5 gives "Latest5".
        if (profile == 2) field3 += c.numLatest;
    } else if (c.Option(kOptRowChoice) == 1) {
        for (std::size_t i = 0; i < c.rows.size(); ++i) field3 += (i ? "~" : "") + Upper(c.rows[i]);
    } else if (c.Option(kOptRowChoice) == 2) {
        field3 = std::to_string(c.fieldList);
    }
    // A ":" typed into an offset would shift every later field.
    const int offset = c.OffsetIndex();
    auto clean = [](std::string& text) { text.erase(std::remove(text.begin(), text.end(), ':'), text.end()); };
    clean(c.xOffset[offset]);
    clean(c.yOffset[offset]);
    clean(field3);
    return std::to_string(c.season) + ":" + std::to_string(c.site) + ":" + field3 + ":" + c.xOffset[offset] + ":" +
           c.yOffset[offset] + ":" + c.options;
}

// A row choice of 1 needs a current row in the list and 2 needs a field list of 0 or above; all
// rows and none need nothing more.
bool CanTakeChoice(const SeasonSiteChoice& c, bool rowListHasCurrent) {
    if (c.season <= 0 || c.site <= 0) return false;
    if (c.Profiles()) {
        const int profile = c.Option(kOptProfileChoice);
        return profile != 2 || WholeNumber(c.numLatest) > 0;
    }
    switch (c.Option(kOptRowChoice)) {
        case 1: return rowListHasCurrent;
        case 2: return c.fieldList >= 0;
        default: return true;
    }
}

}  // namespace terva::site_editor
