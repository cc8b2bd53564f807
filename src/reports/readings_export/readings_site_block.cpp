// One site of the printed readings report: its readings loaded and one
// block measured, then the site line and as many blocks of reading columns
// as the site needs, each below the last, moving whole to a new page when
// it does not fit. The row and column filters serve the text runs too.
#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_format.h"
#include "draw/device.h"
#include "reports/readings_export/readings_export.h"
#include "runtime/units/value_formats.h"

namespace terva {

bool ReadingsExportLogic::LoadReadingsData() {
    Trace("LoadReadingsData():START", 1);
    bool ok = false;
    Guarded("FReadingsExport:LoadReadingsData", [&] {
        store_ = &seasons_.Readings();
        if (!store_->RefreshReadings()) return;
        rows_ = store_->Rows();
        // The count was checked once when the run started.
        store_->SetLatest(whichColumns_ == 1 ? latestCount_ : 0);
        if (outputMode_ == 0 || outputMode_ == 1 || outputMode_ == 3) {
            FitLabelColumn();
            blockHeight_ = 0;
            const int fields = store_->FieldCount();
            for (int row = 1; row <= fields; ++row) {
                if (!IsRowPrinted(row)) continue;
                blockHeight_ += rowHeight_;
                if (row == rows_.date || row == rows_.lastProbe || row == rows_.sn ||
                    (rows_.rz1 > 0 && row == rows_.rz1 + 2) || row == rows_.edwu) {
                    blockHeight_ += PointsToCmY(2);
                }
            }
        }
        Trace("BlockHeight=" + std::to_string(blockHeight_), 4);
        ok = true;
    });
    Trace(std::string("/LoadReadingsData():ok=") + TrueFalse(ok), 2);
    return ok;
}

// The row labels' column holds the site's widest label ("EstimatedDWU",
// "COMMENT:") in its bold font, however narrow its width was set.
void ReadingsExportLogic::FitLabelColumn() {
    if (dev_ == nullptr || columns_.empty()) return;
    const bool bold = dev_->FontBold();
    dev_->SetFontBold(true);
    double widest = 0;
    for (int row = 1; row <= store_->FieldCount(); ++row) {
        if (IsRowPrinted(row)) widest = std::max(widest, dev_->TextWidth(store_->Text(row, -3)));
    }
    dev_->SetFontBold(bold);
    // The label's inset on each side, and a point to spare.
    const double insets =
        dev_->ScaleX(static_cast<float>(9 * pixelsPerPointX_), draw::ScalePixels, draw::ScaleCentimetres);
    const double wanted = std::max(colWidths_[0].ValueD(), widest + insets);
    if (std::abs(wanted - Column(-3).width) < 1e-6) return;
    const int kept = columnsPerLine_;
    BuildColumns(wanted, colWidths_[1].ValueD());
    // A label wider than the page leaves it as it was set.
    if (columnsPerLine_ < 1 && kept >= 1) BuildColumns(colWidths_[0].ValueD(), colWidths_[1].ValueD());
}

bool ReadingsExportLogic::OutputSite() {
    return Guarded("FReadingsExport:OutputSite", false, [&] {
        columnOffset_ = whichColumns_ == 1 ? std::max(store_->LatestProbeCol() - 1, 0) : 0;
        if (choices_.sitePerPage && !PrintNewPage()) return false;
        const int records = store_->RecordCount();
        const int fields = store_->FieldCount();
        for (int block = 1;; ++block) {
            const double needed = blockHeight_ + (block == 1 ? PointsToCmY(16) : 0);
            continuedSite_ = block == 1 ? std::string() : seasons_.SiteName();
            const bool room = CheckPageRoom(needed);
            continuedSite_.clear();
            if (!room) break;
            if (block == 1) {
                AdvancePoints(4);
                dev_->SetFontBold(true);
                PrintTextLine(seasons_.SiteName(), 0, 10);
                if (records > 0) PrintTextLine(FormatPeriod(store_->ColumnDate(1), store_->ColumnDate(records)), 1, 10);
                AdvancePoints(12);
            }
            AdvancePoints(4);
            tableTop_ = posY_;
            SetBlockColumns();
            RuleAcrossBlock(1);
            for (int row = 1; row <= fields; ++row) {
                if (!IsRowPrinted(row)) continue;
                for (int column = -3; column <= lastFixedColumn_; ++column) OutputTextItem(row, column);
                for (int column = 1; column <= blockColumns_; ++column) {
                    if (IsColumnPrinted(DataColumn(column))) OutputTextItem(row, column);
                }
                posY_ += rowHeight_;
                if (row == rows_.date || row == rows_.lastProbe || row == rows_.sn || row == rows_.deficit ||
                    row == rows_.edwu) {
                    RuleAcrossBlock(0.6);
                }
            }
            RuleUnderBlock(posY_, 1);
            VerticalRule(Column(-3).left, tableTop_, posY_, 1);
            if (choices_.printOption[kLinesAfterFixed])
                VerticalRule(Column(lastFixedColumn_).right, tableTop_, posY_, 1);
            if (choices_.printOption[kLineEachColumn]) {
                for (int column = -3; column <= blockColumns_; ++column) {
                    VerticalRule(Column(column).right, tableTop_, posY_, 0.2);
                }
            }
            VerticalRule(Column(blockColumns_).right, tableTop_, posY_, 1);
            columnOffset_ += columnsPerLine_;
            siteEnded_ = lastBlock_;
            if (IsStopped() || lastBlock_) break;
        }
        if (running_ == 1 && choices_.sitePerPage && pageOpen_) PrintEndPage();
        return true;
    });
}

void ReadingsExportLogic::SetBlockColumns() {
    const int records = store_->RecordCount();
    blockColumns_ = columnsPerLine_;
    if (DataColumn(blockColumns_) < records) {
        lastBlock_ = false;
    } else {
        // A latest column past the last reading leaves the label and fixed
        // columns alone, not a block of negative width.
        blockColumns_ = std::max(records - columnOffset_, 0);
        lastBlock_ = true;
    }
}

int ReadingsExportLogic::DataColumn(int column) const { return column > 0 ? column + columnOffset_ : column; }

bool ReadingsExportLogic::IsColumnPrinted(int column) {
    if (column > 0) return whichColumns_ != 1 || column >= store_->LatestProbeCol();
    if (column == 0) return choices_.showPWP;
    return true;
}

bool ReadingsExportLogic::IsRowPrinted(int row) {
    rowHeight_ = lineHeight_;
    const bool keydataPasses = choices_.keydata || rows_.key <= 0 || row < rows_.key;
    if (row == rows_.selected || row == rows_.id) return false;
    if (row == rows_.sn) return keydataPasses && choices_.printSN;
    return keydataPasses && !store_->Alias(row).empty();
}

void ReadingsExportLogic::SetCellStyle(int row, int column) {
    cellInset_ = pixelsPerPointX_;
    if (column == -3) {
        cellAlign_ = 0;
        cellInset_ = 4 * pixelsPerPointX_;
    } else if (row == rows_.type) {
        cellAlign_ = 2;
    } else {
        cellAlign_ = 1;
        // A date keeps a point from the ink of its column's rule, not from
        // the rule's middle: a 1-point rule reaches half its width into the
        // cell, and "4 Nov" would end on it.
        const int ruleReach = std::max(1, (pixelsPerPointX_ + 1) / 2) + 1;
        cellInset_ = row != rows_.date ? 4 * pixelsPerPointX_ : pixelsPerPointX_ + ruleReach;
    }
    dev_->SetFontBold(row == rows_.rz1 || row == rows_.type || column == -3);
}

void ReadingsExportLogic::OutputTextItem(int row, int column) {
    Guarded("FReadingsExport:OutputTextItem", [&] {
        const int readings = DataColumn(column);
        std::string text;
        if (row == rows_.date && column != -3) {
            const double v = NumberOrZero(store_->Value(row, readings));
            if (v > 100) text = FormatDateTime(v, "d mmm");
        } else if (row == rows_.sn && column != -3) {
            // A probe's serial is a name, not a measure: whole as typed,
            // without the places a row format would give it.
            const Variant v = store_->Value(row, readings);
            text = v.IsNull() || v.IsEmpty() ? std::string() : v.IsNumber() ? Format(v, "0") : v.ToText();
        } else {
            text = store_->Text(row, readings);
        }
        const ReportColumn& col = Column(column);
        if (col.width <= 0) return;
        SetCellStyle(row, column);
        if (row == rows_.type) {
            text = std::to_string(column) + "/" + std::to_string(readings);
            dev_->SetFontBold(false);
        }
        const draw::RectI rect{
            DeviceX(leftMargin_ + col.left) + cellInset_, DeviceY(topMargin_ + posY_) + pixelsPerPointY_,
            DeviceX(leftMargin_ + col.right) - cellInset_, DeviceY(topMargin_ + posY_ + rowHeight_) - pixelsPerPointY_};
        if (guides_[kGuideTextBoxes]) {
            const std::int16_t width = dev_->DrawWidth();
            const std::int16_t style = dev_->DrawStyle();
            const draw::Rgb fore = dev_->ForeColor();
            SetGuideStyle();
            dev_->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
            dev_->SetDrawWidth(width);
            dev_->SetDrawStyle(style);
            dev_->SetForeColor(fore);
        }
        const int align = cellAlign_ == 0 ? draw::DtLeft : cellAlign_ == 1 ? draw::DtRight : draw::DtCenter;
        // A serial or a date wider than its cell takes a smaller font
        // rather than lose its first digits to the cell's edge or wrap.
        const float keptSize = dev_->FontSize();
        const bool oneLine = (row == rows_.sn || row == rows_.date) && column != -3;
        if (oneLine) {
            for (float size = keptSize; size > 4 && dev_->TextExtent(text).x > rect.right - rect.left;) {
                size = std::max(4.0F, size - 0.5F);
                dev_->SetFontSize(size);
            }
        }
        // Shrunk to its cell by the page's measure, a date the printer lays
        // out a hair wider still stays on its line: wrapped, it kept its day
        // and lost its month ("13" for "13 sept.").
        int flags = (oneLine ? draw::DtSingleLine : draw::DtWordBreak) | draw::DtExpandTabs | align;
        // A comment wider than its cell starts at the cell's left on one line
        // and is cut at its right: aligned right and wrapped, the cell showed
        // the end of its first word only ("meters" for "Tensiometers checked").
        if (column != -3 && store_->FieldName(row) == "COMMENT3" && dev_->TextExtent(text).x > rect.right - rect.left)
            flags = draw::DtSingleLine | draw::DtLeft;
        dev_->DrawText(rect, text, flags);
        dev_->SetFontSize(keptSize);
    });
}

void ReadingsExportLogic::RuleAcrossBlock(double points) {
    RuleAndAdvance(Column(-3).left, Column(blockColumns_).right, points);
}

void ReadingsExportLogic::RuleAndAdvance(double x1, double x2, double points) {
    HorizontalRule(x1, x2, posY_, points);
    AdvancePoints(points);
}

void ReadingsExportLogic::RuleUnderBlock(double y, double points) {
    HorizontalRule(Column(-3).left, Column(blockColumns_).right, y, points);
}

}  // namespace terva
