// The mouse on the readings grid: what lies under it, choosing a cell, and
// dragging a column's or row's edge to a new size.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/vb/vb_number.h"
#include "draw/surface.h"
#include "windows/readings/readings_grid.h"

namespace terva {

namespace {
// Pointer shapes: default, arrow, I-beam, north-south, west-east sizing.
constexpr int kPointerDefault = 0;
constexpr int kPointerArrow = 1;
constexpr int kPointerText = 3;
constexpr int kPointerSizeNS = 7;
constexpr int kPointerSizeWE = 9;
constexpr int kNotXorPen = 10;
constexpr int kCopyPen = 13;

// Halves go to the even neighbour, so a pointer at 2.5 counts as 2 and one at 3.5 as 4.
int Whole(double value) { return static_cast<int>(RoundHalfEven(value)); }
}  // namespace

void Frm_ReadingsLogic::SetGridMousePointer(int shape) { view_.SetPointer(shape); }

// Returns what lies under the point and sets the pointer to match: 0 nothing, 1 a cell that can be
// edited, 2 a cell that cannot, 3 a column's edge, 4 a row's edge. The row and column found stay
// in fi_NearRow and fi_NearColumn, -1 where none applies. The caller must set fi_Grid first,
// because it decides which rows are searched and whether column edges count.
int Frm_ReadingsLogic::HitTest(int x, int y) {
    fi_NearRow = -1;
    fi_NearColumn = -1;
    // Grid 0 holds the fixed rows and the other grid the rows from fi_FirstScrollRow on. The
    // smaller of the two counts keeps the search inside rowSpan_ when there are fewer rows than
    // fixed ones.
    const int first = fi_Grid == 0 ? 1 : fi_FirstScrollRow;
    const int last = fi_Grid == 0 ? std::min(fi_FixedRows, fi_Rows) : fi_Rows;
    int code = 0;
    if (fi_Grid == 0 && y < fi_Margin) {
        for (int i = 1; i <= fi_Cols; ++i) {
            const GridSpan& c = colSpan_[static_cast<std::size_t>(i)];
            // An edge at 100 is caught from 98 to 102. Columns of no size are passed over, or a
            // hidden one could be taken for its neighbour's edge.
            if (c.Size > 0 && std::abs(c.End - x) < 3) {
                fi_NearColumn = i;
                code = 3;
                break;
            }
        }
    } else if (x >= fi_Margin) {
        for (int i = 1; i <= fi_Cols && code == 0; ++i) {
            const GridSpan& c = colSpan_[static_cast<std::size_t>(i)];
            // Both ends are excluded, so a point exactly on a border belongs to no cell.
            if (!(c.Size > 0 && c.Start < x && x < c.End)) continue;
            for (int r = first; r <= last; ++r) {
                const GridSpan& s = rowSpan_[static_cast<std::size_t>(r)];
                if (s.Size > 0 && s.Start < y && y < s.End) {
                    fi_NearRow = r;
                    fi_NearColumn = i;
                    code = IsCellEditable(r, DataColumnOf(i)) ? 1 : 2;
                    break;
                }
            }
            // The column is settled here; if no row matched, the code stays 0 and the other
            // columns need no look.
            break;
        }
    } else {
        for (int r = first; r <= last; ++r) {
            const GridSpan& s = rowSpan_[static_cast<std::size_t>(r)];
            if (s.Size > 0 && std::abs(s.End - y) < 3) {
                fi_NearRow = r;
                code = 4;
                break;
            }
        }
    }
    // Indexed by the code above, so the order here must follow the codes 0 to 4.
    static constexpr int kPointers[] = {kPointerDefault, kPointerText, kPointerArrow, kPointerSizeWE, kPointerSizeNS};
    SetGridMousePointer(kPointers[code]);
    return code;
}

// Gives the grid and the pixel at the middle of the current cell. On false the three results are
// left untouched: no store, no current row, or a column or row that is not shown.
bool Frm_ReadingsLogic::CurrentCellMiddle(int& grid, int& x, int& y) const {
    if (!f_Readings || fi_Cols < 1 || fi_CellRow < 1 || fi_CellRow > fi_Rows || !CurrentColumnShown()) return false;
    // fl_DataColumn counts the store's columns while colSpan_ goes by place on the screen, hence
    // the translation.
    const int s = DisplayColumn(fl_DataColumn);
    if (s < 1 || s > fi_Cols) return false;
    const GridSpan& c = colSpan_[static_cast<std::size_t>(s)];
    const GridSpan& r = rowSpan_[static_cast<std::size_t>(fi_CellRow)];
    if (c.Size <= 0 || r.Size <= 0) return false;
    grid = fi_CellRow > fi_FixedRows ? 1 : 0;
    // Whole-number halves: a column starting at 40 and 57 wide gives 40 + 28 = 68.
    x = c.Start + c.Size / 2;
    y = r.Start + r.Size / 2;
    return true;
}

void Frm_ReadingsLogic::MouseDown(int grid, int button, int /*shift*/, double xIn, double yIn) {
    if (!f_Readings || fi_Cols < 1) return;
    const int x = Whole(xIn);
    const int y = Whole(yIn);
    TraceFR("Canvas(" + std::to_string(grid) + ").MouseDown():x=" + std::to_string(x) + ":y=" + std::to_string(y), 8);
    // Set before HitTest, which reads it to choose the rows.
    fi_Grid = grid;
    popUpOnPress_ = false;
    const int code = HitTest(x, y);
    if (code == 3) {
        fi_DragColumn = fi_NearColumn;
        SetGridMousePointer(kPointerSizeWE);
        fi_DragMode = 1;
    } else if (code == 4) {
        fi_DragRow = fi_NearRow;
        SetGridMousePointer(kPointerSizeNS);
        fi_DragMode = 2;
    } else if ((code == 1 || code == 2) && StoreOnOwnSite()) {
        // Comes before the two assignments below, while fi_CellRow and fl_DataColumn still name
        // the cell being left.
        SaveCurrentCell();
        fi_CellRow = fi_NearRow;
        fl_DataColumn = DataColumnOf(fi_NearColumn);
        ApplyCurrentCell();
        ShowCurrentCell();
        // The menu state follows the new cell before the menu can pop up below.
        RefreshReadingsMenu();
        if (button & 2) {
            SetGridMousePointer(kPointerDefault);
            view_.PopUpMenu();
            popUpOnPress_ = true;
        }
    }
    if (fi_DragMode != 0) {
        fi_DragX = x;
        fi_DragY = y;
        // No line is on the picture yet, so the first move must not try to erase one.
        dragLineShown_ = false;
        // Both pictures are prepared, since a column's line runs through the two of them. With
        // black in not-XOR the line inverts what it crosses.
        for (int g = 0; g < 2; ++g) {
            draw::Device& d = Pic(g).Dev();
            d.SetDrawStyle(0);
            d.SetForeColor(0);
            d.SetDrawMode(kNotXorPen);
        }
    }
}

void Frm_ReadingsLogic::DragLine(int grid) {
    // Drawn twice at one place in not-XOR, a line leaves the picture as it was.
    if (fi_DragMode == 1) {
        for (int g = 0; g < 2; ++g) {
            const float h = static_cast<float>(Pic(g).HeightPx());
            Pic(g).Dev().Line(static_cast<float>(fi_DragX), 0, static_cast<float>(fi_DragX), h);
        }
    } else if (fi_DragMode == 2) {
        // A row belongs to one grid, so its line is drawn on that picture alone.
        const float w = static_cast<float>(Pic(grid).WidthPx());
        Pic(grid).Dev().Line(0, static_cast<float>(fi_DragY), w, static_cast<float>(fi_DragY));
    }
}

void Frm_ReadingsLogic::MouseMove(int grid, int /*button*/, int /*shift*/, double xIn, double yIn) {
    if (!f_Readings || fi_Cols < 1) return;
    const int x = Whole(xIn);
    const int y = Whole(yIn);
    Trap("MouseMove", [&] {
        // Without a drag a move only refreshes the pointer shape and the near cell. During one
        // fi_Grid is left as the press set it, so a row's line is erased on the picture it was
        // drawn on even if the pointer strays.
        if (fi_DragMode == 0) {
            fi_Grid = grid;
            HitTest(x, y);
            return;
        }
        // The old line goes while fi_DragX and fi_DragY still hold its place; after they change it
        // could not be erased.
        if (dragLineShown_) DragLine(fi_Grid);
        if (fi_DragMode == 1) {
            const int start = colSpan_[static_cast<std::size_t>(fi_DragColumn)].Start;
            int width = x - start;
            // The line follows the clamped size, not the pointer, so it stops where the release
            // would stop too.
            ClampColumnWidth(width);
            fi_DragX = start + width;
        } else {
            const int start = rowSpan_[static_cast<std::size_t>(fi_DragRow)].Start;
            int height = y - start;
            ClampRowHeight(height);
            fi_DragY = start + height;
        }
        DragLine(fi_Grid);
        dragLineShown_ = true;
    });
}

void Frm_ReadingsLogic::MouseUp(int grid, int button, int /*shift*/, double xIn, double yIn) {
    if (!f_Readings || fi_Cols < 1) return;
    const int x = Whole(xIn);
    const int y = Whole(yIn);
    fi_Grid = grid;
    // Kept aside because fi_DragMode is cleared before the size is worked out.
    const int mode = fi_DragMode;
    // The pointer and the drag end first, whatever happens below.
    SetGridMousePointer(kPointerDefault);
    fi_DragMode = 0;
    dragLineShown_ = false;
    Trap("MouseUp", [&] {
        if (mode == 1) {
            // Column 1 sets the heading's width, another column the one width the data columns
            // share. A column starting at 72 and released at 150 asks for 78, before clamping.
            int width = x - colSpan_[static_cast<std::size_t>(fi_DragColumn)].Start;
            ClampColumnWidth(width);
            (fi_DragColumn == 1 ? fi_HeadingWidth : fi_ColumnWidth) = width;
            if (Initialise()) PopulateGrid();
            Controls_Save();
        } else if (mode == 2) {
            int height = y - rowSpan_[static_cast<std::size_t>(fi_DragRow)].Start;
            ClampRowHeight(height);
            (fi_DragRow == fi_DateRow ? fi_DateRowHeight : fi_RowHeight) = height;
            if (Initialise()) PopulateGrid();
            // New heights shift the scrolled rows, so the scroll bar and the picture go back to
            // the top together.
            SetVScrollValue(0);
            view_.MovePicture1(0);
            Controls_Save();
        } else if ((button & 2) && !(button & 1) && !popUpOnPress_) {
            // One menu per right click: a press on a cell has shown it already.
            view_.PopUpMenu();
        }
        popUpOnPress_ = false;
    });
    if (mode != 0)
        for (int g = 0; g < 2; ++g) Pic(g).Dev().SetDrawMode(kCopyPen);
}

}  // namespace terva
