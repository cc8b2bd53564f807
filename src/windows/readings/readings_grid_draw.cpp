// Drawing the readings grid: one cell at a time, the margin strips and the
// lines, each on the picture of its rows.
#include <algorithm>
#include <cmath>

#include "base/vb/rgb_colours.h"
#include "draw/surface.h"
#include "windows/readings/readings_grid.h"

namespace terva {

namespace {
constexpr draw::Rgb kButtonFace = RGB(240, 240, 240);
constexpr draw::Rgb kGreyText = RGB(128, 128, 128);
constexpr draw::Rgb kBlack = 0;
}  // namespace

// Turns the current cell (fi_CellRow, fl_DataColumn) into the state a print needs: picture,
// alignment, colour, and the font and fill set on that picture's device. PrintAligned calls it
// first and relies on all of these. It needs a store in f_Readings.
void Frm_ReadingsLogic::SetCellStyle() {
    fi_Grid = fi_CellRow > fi_FixedRows ? 1 : 0;
    if (fl_DataColumn == -3)
        fi_Alignment = 1;
    else if (fi_CellRow == 1 || fi_CellRow == fi_DateRow)
        fi_Alignment = 2;
    else
        fi_Alignment = 3;
    std::size_t colour = 6;
    // The RZ1 row is tested before the column, so it keeps one colour right across the grid.
    // Column -3 is settled next, so that ColType is asked only about the other columns.
    if (fi_CellRow == fi_RZ1Row) {
        colour = 7;
    } else if (fl_DataColumn == -3) {
        colour = 0;
    } else {
        switch (f_Readings->ColType(fl_DataColumn)) {
            case -6: colour = 1; break;
            case -5: colour = 2; break;
            case -7: colour = 9; break;
            case 14: colour = 3; break;
            case 3: colour = 4; break;
            case 2:
            case 26: colour = 5; break;
            default: colour = 6; break;
        }
    }
    if (fb_GainColours) {
        // Compared with the store row the cell shows; a later match wins.
        const int storeRow = StoreRow(fi_CellRow);
        const std::pair<IReadingsGridStore::Role, std::size_t> gains[] = {{IReadingsGridStore::kDI, 5},
                                                                          {IReadingsGridStore::kEI, 5},
                                                                          {IReadingsGridStore::kDR, 4},
                                                                          {IReadingsGridStore::kER, 4}};
        // This runs after the choice above and so overrides it, the RZ1 row and column -3
        // included. If kDI and kDR both answered the row shown, the index would go to 5 and then
        // end at 4. A role answering 0 or less colours nothing.
        for (const auto& [role, index] : gains) {
            const int row = f_Readings->RoleRow(role);
            if (row > 0 && row == storeRow) colour = index;
        }
    }
    cellColour_ = fl_Colour[colour];
    draw::Device& d = Pic(fi_Grid).Dev();
    // Set for every cell, false included, because the device keeps its font: otherwise bold would
    // carry over to the next cell. It must also come before PrintAligned measures the text.
    d.SetFontBold(fi_CellRow == fi_RZ1Row);
    d.SetFillColor(cellColour_);
    d.SetFillStyle(0);
    d.SetForeColor(cellColour_);
}

// Draws the current cell only; a caller moves fi_CellRow and fl_DataColumn to choose another. An
// exception ends in Trap, which reports it under this name, and the cell is left as far as it got.
void Frm_ReadingsLogic::PrintAligned() {
    Trap("PrintAligned()", [&] {
        const int s = DisplayColumn(fl_DataColumn);
        // A reading whose screen column comes out at 4 or less would land on the fixed columns,
        // and one beyond fi_Cols has no span, so neither is drawn.
        if (fl_DataColumn > 0 && (s <= FixedCols || s > fi_Cols)) return;
        // Spans count from 1 and are indexed without a check below, so this test has to come
        // first.
        if (s < 1 || s > fi_Cols || fi_CellRow < 1 || fi_CellRow > fi_Rows) return;
        SetCellStyle();
        const std::string text = f_Readings->Text(StoreRow(fi_CellRow), fl_DataColumn);
        const GridSpan& c = colSpan_[static_cast<std::size_t>(s)];
        const GridSpan& r = rowSpan_[static_cast<std::size_t>(fi_CellRow)];
        // A hidden column or row has no room: its text would spill over its
        // neighbours (a centred one over the cell before it).
        if (c.Size < 1 || r.Size < 1) return;
        draw::Device& d = Pic(fi_Grid).Dev();
        const draw::RectI rect{c.InnerStart, r.InnerStart, c.InnerEnd, r.InnerEnd};
        int flags = draw::DtWordBreak | draw::DtLeft;
        // Alignment 1 keeps the left flag, 2 centres and 3 goes right if the text fits. In a
        // column of size 57, text 60 wide starts at the left, while text 57 wide still goes right.
        if (fi_Alignment == 2) {
            flags = draw::DtWordBreak | draw::DtCenter;
        } else if (fi_Alignment == 3) {
            // A text wider than its column reads better from its start.
            flags =
                d.TextExtent(text).x > c.Size ? draw::DtWordBreak | draw::DtLeft : draw::DtWordBreak | draw::DtRight;
        }
        // The fill covers the whole span and the text only the inner one, which leaves a coloured
        // border around the text.
        d.LineBox(static_cast<float>(c.Start), static_cast<float>(r.Start), static_cast<float>(c.End),
                  static_cast<float>(r.End), cellColour_);
        // SetCellStyle left the pen in the cell's own colour, in which the text would not show.
        d.SetForeColor(kBlack);
        d.SetFontTransparent(true);
        d.DrawText(rect, text, flags);
    });
}

// Draws the strips fi_Margin wide: one down the left of both pictures, and one along the top of
// the fixed picture only.
void Frm_ReadingsLogic::PrintSelectionBoxes() {
    Trap("PrintSelectionBoxes", [&] {
        if (fi_Cols < 1) return;
        const float w = static_cast<float>(colSpan_[static_cast<std::size_t>(fi_Cols)].End);
        const float m = fi_Margin;
        for (int g = 0; g < 2; ++g) {
            draw::Device& d = Pic(g).Dev();
            const float h = static_cast<float>(Pic(g).HeightPx());
            d.SetDrawWidth(1);
            d.SetForeColor(kButtonFace);
            d.SetFillColor(kButtonFace);
            d.SetFillStyle(0);
            // The grey boxes go first, since they would cover the black edges and ticks drawn
            // after them.
            if (g == 0) d.LineBox(0, 0, w, m, kButtonFace);
            d.LineBox(0, 0, m, h, kButtonFace);
            d.SetForeColor(kBlack);
            d.Line(0, 0, 0, h);
            d.Line(m, 0, m, h);
            if (g == 0) {
                d.Line(0, 0, w, 0);
                d.Line(0, m, w, m);
            }
            // The fixed picture has rows 1 to 4 and the scrolled one starts at 5; the minimum
            // keeps the index within a grid of fewer rows.
            const int first = g == 0 ? 1 : fi_FirstScrollRow;
            const int last = g == 0 ? std::min(fi_FixedRows, fi_Rows) : fi_Rows;
            for (int r = first; r <= last; ++r) {
                const GridSpan& span = rowSpan_[static_cast<std::size_t>(r)];
                if (span.Size >= 1) d.Line(0, static_cast<float>(span.End), m, static_cast<float>(span.End));
            }
            if (g == 0) {
                for (int i = 1; i <= fi_Cols; ++i) {
                    const GridSpan& span = colSpan_[static_cast<std::size_t>(i)];
                    if (span.Size >= 1) d.Line(static_cast<float>(span.End), 0, static_cast<float>(span.End), m);
                }
            }
        }
    });
}

bool Frm_ReadingsLogic::CurrentCellBox(draw::RectI& box) const {
    const int s = DisplayColumn(fl_DataColumn);
    if (fl_DataColumn > 0 && (s <= FixedCols || s > fi_Cols)) return false;
    if (s < 1 || s > fi_Cols || fi_CellRow < 1 || fi_CellRow > fi_Rows) return false;
    const GridSpan& c = colSpan_[static_cast<std::size_t>(s)];
    const GridSpan& r = rowSpan_[static_cast<std::size_t>(fi_CellRow)];
    // Wide enough for the fill's pen and the frame of a cell that cannot be
    // typed in, both at most 2 pixels wide.
    constexpr int kReach = 3;
    // The right and bottom edges are exclusive, hence the extra 1. A column from 100 to 157 gives
    // 97 to 161, so pixel 160 is the last inside.
    box = {c.Start - kReach, r.Start - kReach, c.End + 1 + kReach, r.End + 1 + kReach};
    return true;
}

// Grid -1 means both pictures unclipped; the empty rectangle is then never read.
void Frm_ReadingsLogic::PlotSpecials() { PlotSpecialsOver(-1, {}); }

void Frm_ReadingsLogic::PlotSpecialsOver(int grid, const draw::RectI& cell) {
    Trap("PlotSpecials", [&] {
        if (fi_Cols < 1) return;
        const float w = static_cast<float>(colSpan_[static_cast<std::size_t>(fi_Cols)].End);
        const float m = fi_Margin;
        draw::Device& up = Pic(0).Dev();
        draw::Device& low = Pic(1).Dev();
        const float h0 = static_cast<float>(Pic(0).HeightPx());
        const float h1 = static_cast<float>(Pic(1).HeightPx());
        // Over one cell: the same lines in the same order, those that cannot
        // reach it left out and the rest clipped to it, so that the pixels
        // come out as the whole grid's would. The pens are set as always, for
        // what is drawn next.
        draw::Device* only = grid < 0 ? nullptr : &Pic(grid).Dev();
        const auto line = [&](draw::Device& d, float x1, float y1, float x2, float y2) {
            if (only) {
                constexpr float kPen = 2;
                // With a cell from 97 to 161, a vertical line at 94 is dropped (96 is below 97)
                // and one at 95 is kept; on the right, 162 is kept and 163 dropped.
                if (&d != only || std::max(x1, x2) + kPen < cell.left || std::min(x1, x2) - kPen >= cell.right ||
                    std::max(y1, y2) + kPen < cell.top || std::min(y1, y2) - kPen >= cell.bottom) {
                    return;
                }
            }
            d.Line(x1, y1, x2, y2);
        };
        // The destructor lifts the clip even when a drawing call throws into Trap; otherwise later
        // drawing on that picture would stay cut to one cell.
        struct Unclip {
            draw::Device* d;
            ~Unclip() {
                if (d) d->ClearClip();
            }
        } unclip{only};
        if (only) only->SetClipRect(cell.left, cell.top, cell.right, cell.bottom);
        for (draw::Device* d : {&up, &low}) {
            d->SetDrawWidth(1);
            d->SetForeColor(kGreyText);
        }
        for (int r = 1; r <= fi_Rows; ++r) {
            const GridSpan& span = rowSpan_[static_cast<std::size_t>(r)];
            if (span.Size < 1) continue;
            draw::Device& d = r <= fi_FixedRows ? up : low;
            line(d, m, static_cast<float>(span.End), w, static_cast<float>(span.End));
        }
        // Column lines in the scrolled picture stop at the last row's end, not at the picture's
        // bottom; with no rows the end is 0.
        const float lastRowEnd = fi_Rows >= 1 ? static_cast<float>(rowSpan_[static_cast<std::size_t>(fi_Rows)].End) : 0;
        for (int i = 1; i <= fi_Cols; ++i) {
            const GridSpan& span = colSpan_[static_cast<std::size_t>(i)];
            if (span.Size >= 1) line(up, static_cast<float>(span.End), m, static_cast<float>(span.End), h0);
        }
        for (int i = 1; i <= fi_Cols; ++i) {
            const GridSpan& span = colSpan_[static_cast<std::size_t>(i)];
            if (span.Size >= 1) line(low, static_cast<float>(span.End), 0, static_cast<float>(span.End), lastRowEnd);
        }
        for (int u = 1; u <= 2; ++u) {
            const int row = fi_SectionRow[static_cast<std::size_t>(u)];
            // A section row still at 0, or one among the fixed rows, gets no line.
            if (row < fi_FirstScrollRow || row > fi_Rows) continue;
            const float y = static_cast<float>(rowSpan_[static_cast<std::size_t>(row)].End);
            low.SetForeColor(fl_Colour[8]);
            line(low, m, y, w, y);
        }
        // The heavy line stands one pixel past the last fixed column, or past the last column when
        // there are fewer than four.
        const float x = static_cast<float>(colSpan_[static_cast<std::size_t>(std::min(FixedCols, fi_Cols))].End + 1);
        for (auto [d, h] : {std::pair{&up, h0}, std::pair{&low, h1}}) {
            d->SetDrawWidth(2);
            d->SetForeColor(kBlack);
            line(*d, x, 0, x, h);
        }
        const float y0 = static_cast<float>(std::nearbyint(h0 - 1));
        // Still drawn with the pen of width 2, so the fixed picture's lower edge is heavy; the
        // width goes back to 1 only after it.
        line(up, 0, y0, w, y0);
        // Leaves both devices with a black pen of width 1, whichever lines were left out.
        for (auto [d, h] : {std::pair{&up, h0}, std::pair{&low, h1}}) {
            d->SetDrawWidth(1);
            d->SetForeColor(kBlack);
            line(*d, w, 0, w, h);
        }
        const float y1 = static_cast<float>(std::nearbyint(h1 - 1));
        line(low, 0, y1, w, y1);
    });
}

}  // namespace terva
