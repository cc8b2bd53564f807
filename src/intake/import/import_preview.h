#pragma once
// The import window's view of a data file: its first lines as a grid of
// numbered lines and columns, the first data line framed and the columns the
// shown tab is about filled with colour; and the guess of a new file's
// delimiter and first data line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/rgb_colours.h"

namespace terva {

namespace draw {
class Device;
}

// --- Format guess --------------------------------------------------------

struct FormatGuess {
    bool found = false;
    int firstDataLine = 0;
    // "," or the code "{tab}", as the delimiter box holds it.
    std::string delimiter;
    // The upper bound of the split (fields - 1).
    int upperBound = 0;
};

// The first of the lines (numbered from 1) with more than four fields split
// at "," or else at a tab whose first field is a number or a date.
FormatGuess GuessFormatFromLines(const std::vector<std::string>& lines);

// The first lines of a file (at most count); a file that cannot be read
// gives none. A line longer than the preview ever shows is cut.
std::vector<std::string> ReadFirstLines(const std::string& path, int count);

// "Col" + n (any case) gives n; anything else 0.
int PreviewColumnNumber(std::string_view name);

// The fields of a line split at every delimiter, letters matched in either
// case, but for the delimiters inside a quoted field, which is one field as
// the import reads it; an empty delimiter gives the whole line.
std::vector<std::string> SplitPreviewLine(std::string_view line, std::string_view delimiter);

// --- Colours ----------------------------------------------------------------

namespace preview_colours {
inline constexpr std::int32_t Frame = RGB(160, 160, 160);
inline constexpr std::int32_t Separator = RGB(128, 128, 128);
inline constexpr std::int32_t FirstLine = RGB(0, 128, 128);
inline constexpr std::int32_t Source = RGB(208, 255, 160);
inline constexpr std::int32_t ArrayId = RGB(255, 192, 128);
// Date column k (1 to 6).
std::int32_t DateColumn(int k);
}  // namespace preview_colours

// --- The grid ---------------------------------------------------------------

// What the grid colours for the tab showing.
struct PreviewMarks {
    int tab = 0;
    // Tab 2: the item's source column (0 none).
    int sourceColumn = 0;
    // Tab 1: the column chosen in each date combo 1 to 6 (0 none), and
    // whether the date style shows that combo.
    int dateColumn[7] = {0, 0, 0, 0, 0, 0, 0};
    bool dateShown[7] = {false, false, false, false, false, false, false};
    // Tab 3: the array-ID column.
    int arrayIdColumn = 0;
};

// The swatches beside the combos: Shape_Column(0 to 7).
struct PreviewSwatches {
    bool shown[8] = {false, false, false, false, false, false, false, false};
    std::int32_t colour[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

class ImportPreview {
public:
    ImportPreview();

    // The lines to read for a first data line (0 counts as 1).
    static int PreviewLineCount(int firstDataLine);

    // Reads the preview's lines of the file with the delimiter (as the file
    // holds it); false when the file cannot be opened.
    bool ReadFile(const std::string& path, std::string_view delimiter, int firstDataLine);
    // No file to show: the lines read go, the column count stays.
    void ClearLines() { lineCount_ = 0; }
    // Remembers lines read elsewhere (by the guess) at their numbers.
    void KeepLines(const std::vector<std::string>& lines);

    // Column edges for the character width (twips), the picture's size.
    void Layout(double charWidth, double rowHeight);
    // Draws the grid on the device; the device is sized to the grid first.
    void Draw(draw::Device& dev, const PreviewMarks& marks, PreviewSwatches& swatches);

    int Columns() const { return columns_; }
    int LinesRead() const { return lineCount_; }
    int FirstLine() const { return first_; }
    const std::string& Line(int n) const;
    double ColumnRight(int k) const;
    double Width() const { return columns_ > 0 ? ColumnRight(columns_) : ColumnRight(0); }
    double Height() const { return (lineCount_ + 1) * rowHeight_; }
    double RowHeight() const { return rowHeight_; }
    const std::string& Delimiter() const { return delimiter_; }

    // The scroll value that brings the column into a viewport of the width
    // from the current value.
    int ScrollToColumn(int column, int value, double viewportWidth) const;

private:
    void ShowColumn(draw::Device& dev, int column, std::int32_t colour);

    std::vector<std::string> lines_;  // from 1
    int lineCount_ = 0;
    int columns_ = 0;
    int first_ = 1;
    std::string delimiter_;
    std::vector<int> widths_;          // characters, from 0
    std::vector<double> columnRight_;  // twips, from 0
    double charWidth_ = 120;
    double rowHeight_ = 240;
    double rowTop_ = 0;
    double pictureHeight_ = 0;
};

// Scroll-bar steps over a picture larger than its viewport: max the
// difference, large a tenth of it, small a tenth of that, each at least 1.
struct ScrollSteps {
    bool enabled = false;
    int max = 0;
    int large = 1;
    int small = 1;
};
ScrollSteps ScrollStepsFor(double picture, double viewport);

}  // namespace terva
