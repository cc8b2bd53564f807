/*
 * Turns the first lines of a delimited text file into fields, guesses from them where the data
 * begins, and draws them as a grid. SplitPreviewLine() does the splitting for the guess, for the
 * reading and for the drawing, so all three agree on what a column is. ReadFile() collects the
 * lines and the widest field of each column; Draw() then calls Layout() to turn those widths into
 * column edges, and the size, the marks and the scrolling all work from these edges. Lines and
 * columns count from 1, and column 0 is the strip of line numbers.
 */
#include "intake/import/import_preview.h"

#include <algorithm>
#include <cmath>

#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"
#include "draw/device.h"
#include "intake/import/import_engine.h"
#include "intake/import/import_text.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"

namespace terva {

namespace {

// A grid wider than this would be a picture of no use and of runaway size
// (a binary file has few line breaks and many odd delimiters).
constexpr int kMaxColumns = 60;
// ReadFile() caps a column's width at this and Draw() cuts the text to the same length, so the two
// must use one limit or text would run into the next column.
constexpr int kMaxColumnChars = 30;
// Lines are cut to this before they are split, so a field starting beyond it adds no column.
constexpr std::size_t kMaxPreviewLine = 4096;

constexpr std::int32_t kBlack = RGB(0, 0, 0);
constexpr std::int32_t kWhite = RGB(255, 255, 255);

// A logger writes its figures with a decimal point whatever the user's
// language: "45352.5" is a number under a decimal comma too.
bool PointNumber(std::string_view field) {
    const std::string_view core = TrimView(field);
    // A sign is skipped only when something follows it, so a lone "-" reaches the loop and fails
    // there.
    std::size_t i = core.size() > 1 && (core[0] == '-' || core[0] == '+') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < core.size(); ++i) {
        if (core[i] >= '0' && core[i] <= '9') {
            digits = true;
        } else if (core[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // At least one digit is needed: "-.5" passes, while "." and an empty field do not. "1.2.3" has
    // already failed at its second point.
    return digits;
}

bool NumberOrDate(std::string_view field) { return IsNumericText(field) || PointNumber(field) || IsDate(field); }

}  // namespace

// The green part falls by 32 for each column so that the six shades differ: k = 1 gives 256, held
// to 255, k = 2 gives 224 and k = 6 gives 96.
std::int32_t preview_colours::DateColumn(int k) { return RGB(160, std::min(255, 288 - 32 * k), 255); }

FormatGuess GuessFormatFromLines(const std::vector<std::string>& lines) {
    FormatGuess guess;
    const int count = std::min<int>(20, static_cast<int>(lines.size()));
    for (int i = 0; i < count; ++i) {
        for (const char* delimiter : {",", "\t"}) {
            const std::vector<std::string> fields = SplitPreviewLine(lines[static_cast<std::size_t>(i)], delimiter);
            const int upper = static_cast<int>(fields.size()) - 1;
            if (upper > 3 && NumberOrDate(fields.front())) {
                guess.found = true;
                guess.firstDataLine = i + 1;
                guess.delimiter = delimiter[0] == ',' ? "," : "{tab}";
                guess.upperBound = upper;
                return guess;
            }
        }
    }
    return guess;
}

std::vector<std::string> ReadFirstLines(const std::string& path, int count) {
    std::vector<std::string> lines;
    int file = 0;
    if (!OpenFile(path, file, OpenInput)) return lines;
    try {
        std::string line;
        // The count is tested before the read, so no line beyond the wanted ones is fetched.
        while (static_cast<int>(lines.size()) < count && LineInput(file, line, CImport::kMaxDataLine)) {
            if (line.size() > kMaxPreviewLine) line.resize(kMaxPreviewLine);
            lines.push_back(std::move(line));
        }
    } catch (...) {
        // The file number has to be given back before the exception goes on to the caller.
        CloseFileNumber(file);
        throw;
    }
    CloseFileNumber(file);
    return lines;
}

int PreviewColumnNumber(std::string_view name) {
    // "col12" gives 12. "Colour" also starts with the prefix, but Val("our") is 0, which callers
    // read as no column.
    if (name.size() <= 3 || !StartsWithNoCase(name, "COL")) return 0;
    return static_cast<int>(Val(name.substr(3)));
}

std::vector<std::string> SplitPreviewLine(std::string_view line, std::string_view delimiter) {
    std::vector<std::string> fields;
    // An empty delimiter would be found at every position without moving start on, so it is dealt
    // with before the loop.
    if (delimiter.empty()) {
        fields.emplace_back(line);
        return fields;
    }
    std::size_t start = 0;
    for (;;) {
        // A quoted field is one field, as the import reads it.
        const std::size_t from =
            import_text::QuotedFieldEnd(line, start, delimiter.find(' ') == std::string_view::npos);
        // The search begins at from, past a quoted part, but the field is cut from start, so the
        // text keeps its quotes.
        const std::size_t at = FindNoCase(line, delimiter, from);
        if (at == std::string::npos) break;
        fields.emplace_back(line.substr(start, at - start));
        start = at + delimiter.size();
    }
    // What follows the last delimiter is a field even when empty: "a,b," gives three fields, and
    // an empty line gives one.
    fields.emplace_back(line.substr(start));
    return fields;
}

// --- The grid ---------------------------------------------------------------

ImportPreview::ImportPreview() : lines_(21), widths_(51, 0), columnRight_(51, 0) {}

int ImportPreview::PreviewLineCount(int firstDataLine) {
    const int first = firstDataLine == 0 ? 1 : firstDataLine;
    return first <= 10 ? 20 : first + 10;
}

const std::string& ImportPreview::Line(int n) const {
    // The result is a reference, so an unknown number needs a string that outlives the call. The
    // limit is the size of the store, not lineCount_, which lets lines put there by KeepLines() be
    // fetched too.
    static const std::string none;
    return n >= 1 && n < static_cast<int>(lines_.size()) ? lines_[static_cast<std::size_t>(n)] : none;
}

double ImportPreview::ColumnRight(int k) const {
    return k >= 0 && k < static_cast<int>(columnRight_.size()) ? columnRight_[static_cast<std::size_t>(k)] : 0;
}

// Stores line i of the list at i + 1 and leaves lineCount_ alone, so the lines can be looked up by
// number but are not drawn.
void ImportPreview::KeepLines(const std::vector<std::string>& lines) {
    if (lines.size() + 1 > lines_.size()) lines_.resize(lines.size() + 21);
    for (std::size_t i = 0; i < lines.size(); ++i) lines_[i + 1] = lines[i];
}

// The old line count and widths go before the file is opened, so a failed open leaves no lines to
// draw. columns_ is not reset: it can grow with a wider file but does not shrink with a narrower
// one.
bool ImportPreview::ReadFile(const std::string& path, std::string_view delimiter, int firstDataLine) {
    delimiter_ = std::string(delimiter);
    first_ = firstDataLine == 0 ? 1 : firstDataLine;
    lineCount_ = 0;
    std::fill(widths_.begin(), widths_.end(), 0);
    int file = 0;
    if (!OpenFile(path, file, OpenInput)) return false;
    const int wanted = PreviewLineCount(firstDataLine);
    try {
        std::string line;
        for (int i = 1; i <= wanted && LineInput(file, line, CImport::kMaxDataLine); ++i) {
            // Slot 0 is unused, so line i needs at least i + 1 slots; the store grows ahead of the
            // write below.
            if (i + 1 >= static_cast<int>(lines_.size())) lines_.resize(static_cast<std::size_t>(i) + 21);
            if (line.size() > kMaxPreviewLine) line.resize(kMaxPreviewLine);
            const std::vector<std::string> fields = SplitPreviewLine(line, delimiter_);
            const int count = std::min<int>(kMaxColumns, static_cast<int>(fields.size()));
            // columnRight_ and widths_ both need columns_ + 1 entries because entry 0 is the
            // line-number strip. Column 51 is the first to outgrow the 51 entries made by the
            // constructor.
            if (count > columns_) {
                columns_ = count;
                if (columns_ + 1 > static_cast<int>(columnRight_.size())) {
                    columnRight_.resize(static_cast<std::size_t>(columns_) + 11, 0);
                }
            }
            if (columns_ + 1 > static_cast<int>(widths_.size()))
                widths_.resize(static_cast<std::size_t>(columns_) + 11, 0);
            for (int j = 0; j < count; ++j) {
                const int length =
                    std::min<int>(kMaxColumnChars, static_cast<int>(fields[static_cast<std::size_t>(j)].size()));
                int& width = widths_[static_cast<std::size_t>(j) + 1];
                width = std::max(width, length);
            }
            // The line is moved away only after its fields are split and measured, and lineCount_
            // follows, so it counts only lines already stored.
            lines_[static_cast<std::size_t>(i)] = std::move(line);
            lineCount_ = i;
        }
    } catch (...) {
        CloseFileNumber(file);
        throw;
    }
    CloseFileNumber(file);
    return true;
}

void ImportPreview::Layout(double charWidth, double rowHeight) {
    charWidth_ = charWidth;
    rowHeight_ = rowHeight;
    if (widths_.size() < static_cast<std::size_t>(columns_) + 1)
        widths_.resize(static_cast<std::size_t>(columns_) + 1, 0);
    // Three characters for the line-number strip. ReadFile() sets every width to 0, so this is put
    // back at each layout.
    widths_[0] = 3;
    columnRight_[0] = 3 * charWidth;
    for (int k = 1; k <= columns_; ++k) {
        const auto at = static_cast<std::size_t>(k);
        // Each edge builds on the one before, with one spare character per column. At 120 twips a
        // character, the strip ends at 360 and a first column of 5 characters at 360 + 6 * 120 =
        // 1080.
        columnRight_[at] = columnRight_[at - 1] + (widths_[at] + 1) * charWidth;
    }
}

// Fills the column from rowTop_ to the bottom of the picture, then draws a black border with the
// fill off. Draw() must have set rowTop_ and pictureHeight_ for the current row first.
void ImportPreview::ShowColumn(draw::Device& dev, int column, std::int32_t colour) {
    const double x1 = ColumnRight(column - 1), x2 = ColumnRight(column);
    dev.SetFillStyle(0);
    dev.SetFillColor(colour);
    dev.LineBox(static_cast<float>(x1), static_cast<float>(rowTop_), static_cast<float>(x2),
                static_cast<float>(pictureHeight_), colour);
    dev.SetFillStyle(1);
    dev.LineBox(static_cast<float>(x1), static_cast<float>(rowTop_), static_cast<float>(x2),
                static_cast<float>(pictureHeight_), kBlack);
}

void ImportPreview::Draw(draw::Device& dev, const PreviewMarks& marks, PreviewSwatches& swatches) {
    swatches = PreviewSwatches{};
    dev.SetScaleMode(draw::ScaleTwips);
    // Text is measured in twips, so the scale mode is set before this. Width() and Height() below
    // read what Layout() stores.
    Layout(std::round(dev.TextWidth("W")), std::round(dev.TextHeight("X") * 1.1));
    const double width = Width();
    pictureHeight_ = Height();
    dev.ResizeTwips(width, pictureHeight_);
    dev.SetScaleMode(draw::ScaleTwips);
    dev.SetBackColor(StandardBackColour);
    dev.Clear();
    dev.SetFontTransparent(true);
    const auto f = [](double v) { return static_cast<float>(v); };

    // The frame: header row and line-number column.
    dev.SetDrawStyle(0);
    dev.SetFillStyle(0);
    dev.SetFillColor(preview_colours::Frame);
    dev.LineBox(0, 0, f(width), f(rowHeight_), preview_colours::Frame);
    dev.LineBox(0, 0, f(ColumnRight(0)), f(pictureHeight_), preview_colours::Frame);
    dev.SetFillStyle(1);
    dev.SetForeColor(kBlack);
    dev.Line(0, f(rowHeight_), f(width), f(rowHeight_));
    dev.Line(f(ColumnRight(0)), 0, f(ColumnRight(0)), f(pictureHeight_));
    dev.SetDrawStyle(2);
    for (int k = 1; k <= columns_; ++k) {
        dev.SetForeColor(preview_colours::Separator);
        dev.Line(f(ColumnRight(k)), 0, f(ColumnRight(k)), f(pictureHeight_));
        dev.SetForeColor(kWhite);
        dev.SetCurrentX(f(ColumnRight(k - 1)));
        dev.SetCurrentY(0);
        dev.Print("Col" + std::to_string(k));
    }
    dev.SetDrawStyle(0);

    for (int i = 1; i <= lineCount_; ++i) {
        const std::vector<std::string> fields = SplitPreviewLine(Line(i), delimiter_);
        // ShowColumn() takes its top edge from this member, so it is set before any column is
        // marked.
        rowTop_ = i * rowHeight_;
        const double rowBottom = rowTop_ + rowHeight_;
        if (i == first_) {
            dev.SetForeColor(preview_colours::FirstLine);
            dev.Line(0, f(rowTop_), f(width), f(rowTop_));
            dev.Line(0, f(rowBottom), f(width), f(rowBottom));
            const auto mark = [&](int column, std::int32_t colour, int swatch) {
                // A column outside the grid, including 0 for none, gets neither a fill nor a
                // swatch here.
                if (column < 1 || column > columns_) return;
                ShowColumn(dev, column, colour);
                swatches.shown[swatch] = true;
                swatches.colour[swatch] = colour;
            };
            if (marks.tab == 2) mark(marks.sourceColumn, preview_colours::Source, 0);
            if (marks.tab == 3) mark(marks.arrayIdColumn, preview_colours::ArrayId, 7);
            if (marks.tab == 1) {
                for (int k = 1; k <= 6; ++k) {
                    if (marks.dateShown[k]) mark(marks.dateColumn[k], preview_colours::DateColumn(k), k);
                }
            }
        }
        // Text comes after the fills. A mark made at the first data line covers the rows below it
        // as well, and those rows are printed over it on later turns of the loop.
        dev.SetForeColor(kWhite);
        dev.SetCurrentX(0);
        dev.SetCurrentY(f(rowTop_));
        dev.Print(std::to_string(i));
        dev.SetForeColor(kBlack);
        const int count = std::min<int>(columns_, static_cast<int>(fields.size()));
        for (int j = 0; j < count; ++j) {
            std::string text(TrimView(fields[static_cast<std::size_t>(j)]));
            if (text.size() > static_cast<std::size_t>(kMaxColumnChars)) text.resize(kMaxColumnChars);
            dev.SetCurrentX(f(ColumnRight(j)));
            dev.SetCurrentY(f(rowTop_));
            dev.Print(text);
        }
    }
    // The source swatch depends on a column being chosen, not on the tab or on the column lying
    // inside the grid.
    if (marks.sourceColumn >= 1) {
        swatches.shown[0] = true;
        swatches.colour[0] = preview_colours::Source;
    }
    dev.Refresh();
}

int ImportPreview::ScrollToColumn(int column, int value, double viewportWidth) const {
    if (column < 1 || column > columns_) return value;
    const double left = ColumnRight(column - 1), right = ColumnRight(column);
    // A column starting left of the view is brought to the left edge, and one ending beyond the
    // right edge is moved just into view. With value 0 and a viewport of 3000, a column from 2880
    // to 3600 gives 600.
    if (left - value < 0) return static_cast<int>(left);
    if (right - value > viewportWidth) return static_cast<int>(right - viewportWidth);
    return value;
}

ScrollSteps ScrollStepsFor(double picture, double viewport) {
    ScrollSteps steps;
    if (picture <= viewport) return steps;
    steps.enabled = true;
    steps.max = static_cast<int>(picture - viewport);
    // A picture of 5000 in a viewport of 3000 gives max 2000, large 200 and small 20. For a short
    // overlap the division gives 0, and a step of 0 would not move the bar.
    steps.large = std::max(1, steps.max / 10);
    steps.small = std::max(1, steps.large / 10);
    return steps;
}

}  // namespace terva
