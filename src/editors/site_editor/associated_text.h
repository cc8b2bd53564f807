#pragma once
// The associated-site text: season ID, site ID, what is plotted, the X and
// Y offsets and the option string, joined by ":" ("3:12::0:0:GGG..."). The
// chooser window edits it through this state; the graph readers take the
// same text in upper case.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace terva::site_editor {

inline constexpr int kAssociatedOptionLength = 40;

// Option positions the chooser shows as controls.
inline constexpr int kOptRowChoice = 10;      // 0 all rows, 1 rows, 2 list, 3 none
inline constexpr int kOptProfileChoice = 28;  // 0 all, 1 selected, 2 latest, 3 none
inline constexpr int kOptLatestCount = 29;
// The check boxes, each at the position it sets.
inline constexpr std::array<int, 13> kAssociatedChecks = {1, 2, 3, 4, 11, 19, 20, 21, 22, 23, 24, 25, 26};
// A number of latest profiles keeps its character through upper case only
// up to this.
inline constexpr int kMaxLatest = 25;

struct SeasonSiteChoice {
    // 0 weather, 1 last year, 2 depth profiles, 3 fourth site.
    int kind = 0;
    long season = -1;
    long site = -1;
    // Rows chosen by name (in upper case) and the chosen field list (-1 none).
    std::vector<std::string> rows;
    long fieldList = -1;
    // Offsets of the row kinds [0] and the profile kind [1].
    std::array<std::string, 2> xOffset{"0", "0"};
    std::array<std::string, 2> yOffset{"0", "0"};
    // Padded with "G" to 40 characters; positions past 40 are kept as they are.
    std::string options = std::string(kAssociatedOptionLength, 'G');
    // The text of the latest-profiles box.
    std::string numLatest = "2";

    bool Profiles() const { return kind == 2; }
    int OffsetIndex() const { return Profiles() ? 1 : 0; }
    // Position n (from 1): character code - 71; 0 past 40 or past the end.
    int Option(int n) const;
    // Writes positions 1 to 40 only.
    void SetOption(int n, int value);
};

// Reads the text into the state as the chooser opens on it: fewer than two
// fields keep the offsets and options as they were and choose no season or
// site; two to five fields give offsets "0" and default options.
void ConvertFromText(std::string_view text, SeasonSiteChoice& choice);
// The text of the state: always six fields.
std::string ConvertToText(SeasonSiteChoice& choice);

// Whether Ok can be used: a season and a site (not a farm header) are
// chosen, and the kind's choice is complete.
bool CanTakeChoice(const SeasonSiteChoice& choice, bool rowListHasCurrent);

}  // namespace terva::site_editor
