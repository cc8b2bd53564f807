// The allocation report's page geometry: margins, the column table and its
// narrowing, block heights and row offsets, the date scale, and the end of
// a printed page.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "draw/device.h"
#include "options/graph_options.h"
#include "reports/allocation/allocation_report.h"
#include "reports/page_writer.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"

namespace terva::allocation {

namespace {

// Widths in widths of "X": site, label, date, total and count columns of
// the historical report; due, DWU, %Full and spacer of the prediction.
constexpr int kSiteChars = 7, kLabelChars = 3, kDateChars = 4, kTotalChars = 6, kCountChars = 5;
constexpr int kDueChars = 5, kDWUChars = 4, kFullChars = 5, kSpacerChars = 1;
// The widest the site and date columns grow into room the page leaves.
constexpr int kSiteRoomChars = 22, kDateRoomChars = 6;
// The narrowest date column a narrowed table may have.
constexpr float kNarrowestColumn = 0.2F;
// The refusals of the page's settings.
constexpr std::int32_t kFontSizeRefusedText = 50285;
constexpr std::int32_t kWebWidthRefusedText = 50286;
constexpr std::int32_t kNoRoomText = 50287;
constexpr std::int32_t kColumnsWidthText = 50288;
constexpr std::int32_t kTooNarrowText = 50289;

std::string Number(double value) { return Format(Variant(value)); }

}  // namespace

const AllocationColumn& AllocationReport::Column(int index) const {
    return columns_.at(static_cast<std::size_t>(index - firstColumn_));
}

bool AllocationReport::Initialise() {
    if (!m_.Initialise()) return false;
    return Guarded("FAllocation:Initialise", false, [&] {
        headingsAfterBreak_ = true;
        blockY_ = 0;
        narrowed_ = false;
        maxRateFresh_ = false;
        const bool web = s_.OutputMode == OutputWeb;
        if (web) {
            leftMargin_ = rightMargin_ = topMargin_ = bottomMargin_ = 0;
            pageHeaderHeight_ = pageFooterHeight_ = 0;
            if (!html_ && services_.makePageWriter) html_ = services_.makePageWriter();
            if (html_) {
                PageWriterSettings settings;
                settings.canDoTables = true;
                settings.handHeld = false;
                settings.cssFile = "terva.css";
                settings.localWebDataRoot = w_.RootFolder;
                settings.htmlFileMode = s_.HTMLFileMode;
                html_->Configure(settings);
                html_->SetHTMLFileMode(s_.HTMLFileMode);
            }
            if (!w_.RootFolder.empty()) CreateLocalDirectoriesIfNotExist(w_.RootFolder);
        } else {
            pageFooterHeight_ = static_cast<float>(MarginCm(w_.Margin[5]));
            pageHeaderHeight_ = static_cast<float>(MarginCm(w_.Margin[4]));
            leftMargin_ = static_cast<float>(MarginCm(w_.Margin[0]));
            rightMargin_ = static_cast<float>(MarginCm(w_.Margin[1]));
            topMargin_ = static_cast<float>(MarginCm(w_.Margin[2]));
            bottomMargin_ = static_cast<float>(MarginCm(w_.Margin[3]));
        }
        BuildColumnTable();
        if (s_.OutputMode == OutputPrinter || s_.OutputMode == OutputPreview || web) {
            if (!PageGeometry()) return false;
        }
        // Column i holds the days from FromDate + (i - 1) x DeltaDate on, the
        // last one running past ToDate: the scale spans the columns' own
        // days, so that every date falls in its column (scaled to ToDate the
        // days were squeezed left, 90 of them over 84).
        dateScale_.SetOriginalScale(s_.FromDate, 0, s_.FromDate + s_.NColumns * s_.DeltaDate, 1);
        dateScale_.SetAnswerScale(leftMargin_ + Column(1).Left, 0, leftMargin_ + Column(s_.NColumns).Right, 1);
        return true;
    });
}

void AllocationReport::BuildColumnTable() {
    const bool historical = s_.ReportType == Historical;
    const int n = s_.NColumns;
    firstColumn_ = historical ? -1 : -4;
    lastColumn_ = n + 2;
    columns_.assign(static_cast<std::size_t>(lastColumn_ - firstColumn_ + 1), AllocationColumn{});
    totalColumn_ = n + 1;
    countColumn_ = n + 2;
    const auto chars = [&](int index, int width) {
        columns_[static_cast<std::size_t>(index - firstColumn_)].Chars = width;
    };
    if (historical) {
        siteColumn_ = -1;
        labelColumn_ = 0;
        dueColumn_ = dwuColumn_ = fullColumn_ = spacerColumn_ = -99;
        chars(-1, kSiteChars);
        chars(0, kLabelChars);
    } else {
        siteColumn_ = -4;
        dueColumn_ = -3;
        dwuColumn_ = -2;
        fullColumn_ = -1;
        spacerColumn_ = 0;
        labelColumn_ = -99;
        chars(-4, kSiteChars);
        chars(-3, kDueChars);
        chars(-2, kDWUChars);
        chars(-1, kFullChars);
        chars(0, kSpacerChars);
    }
    for (int i = 1; i <= n; ++i) chars(i, kDateChars);
    chars(totalColumn_, kTotalChars);
    chars(countColumn_, kCountChars);
}

bool AllocationReport::PageGeometry() {
    dev_->SetScaleMode(draw::ScaleCentimetres);
    padX_ = static_cast<int>(std::lround(dev_->ScaleX(1, draw::ScalePoints, draw::ScalePixels)));
    padY_ = static_cast<int>(std::lround(dev_->ScaleY(1, draw::ScalePoints, draw::ScalePixels)));
    const double size = NumberOrZero(w_.FontSize);
    if (!(size >= 1 && size <= 200)) {
        MyMsgBox(GetLanguageText(kFontSizeRefusedText) + " \"" + w_.FontSize + "\"", vbExclamation);
        return false;
    }
    InitialiseGraphics();
    fontSize_ = static_cast<float>(size);
    lineHeight_ = 1.5F * TextHeightX();
    charWidth_ = static_cast<float>(dev_->TextWidth("X"));
    BlockHeights();
    if (s_.OutputMode == OutputWeb) {
        dev_->SetBackColor(GOptions().Colour(21));
        const long count = src_.BigLoopCount();
        netHeight_ =
            static_cast<float>(count) * detailBlockHeight_ + growerHeaderHeight_ + totalsBlockHeight_ + notesHeight_;
        netWidth_ = static_cast<float>(MarginCm(w_.Margin[6]));
        Trace("Initialise:HTML:netwidth=" + Number(netWidth_) + "\r\n:netheight=" + Number(netHeight_) +
                  "\r\n:site(s)=" + std::to_string(count),
              4);
        if (!(netWidth_ > 0) || netWidth_ > 500) {
            MyMsgBox(GetLanguageText(kWebWidthRefusedText) + " \"" + w_.Margin[6] + "\"", vbExclamation);
            return false;
        }
        const double twipsPerCm = 1440 / 2.54;
        dev_->ResizeTwips((netWidth_ + 0.1) * twipsPerCm, (std::max(netHeight_, 1.0F) + 0.1) * twipsPerCm);
        dev_->SetScaleMode(draw::ScaleCentimetres);
    } else {
        netHeight_ = dev_->ScaleHeight() - topMargin_ - bottomMargin_;
        netWidth_ = dev_->ScaleWidth() - leftMargin_ - rightMargin_;
        // Margins that leave no room would put every block on a page of
        // its own, past the paper's edge.
        if (!(netWidth_ > 0) || !(netHeight_ - pageHeaderHeight_ - pageFooterHeight_ > 0)) {
            MyMsgBox(GetLanguageText(kNoRoomText), vbExclamation);
            return false;
        }
    }
    float x = 0;
    for (AllocationColumn& column : columns_) {
        column.Left = x;
        column.Right = static_cast<float>(column.Chars) * charWidth_ + column.Left;
        x = column.Right;
    }
    FitTextColumns();
    narrowed_ = false;
    if (Column(lastColumn_).Right > netWidth_) {
        if (!w_.MakeNarrower) {
            if (!AskYesNo(GetLanguageText(50121))) return false;
            w_.MakeNarrower = true;
        }
        narrowed_ = true;
        const int n = s_.NColumns;
        const float width =
            (Column(1).Right - Column(1).Left) - (Column(lastColumn_).Right - netWidth_) / static_cast<float>(n);
        if (width < kNarrowestColumn - 1e-5F) {
            MyMsgBox(std::to_string(n) + " " + GetLanguageText(kColumnsWidthText) + " " +
                     Format(Variant(static_cast<double>(width)), "0.00") + GetLanguageText(kTooNarrowText));
            return false;
        }
        for (int i = 1; i <= lastColumn_; ++i) {
            AllocationColumn& column = columns_[static_cast<std::size_t>(i - firstColumn_)];
            column.Left = Column(i - 1).Right;
            column.Right = column.Left + (i <= n ? width : static_cast<float>(column.Chars) * charWidth_);
        }
    }
    return true;
}

void AllocationReport::GrowColumn(int index, float by) {
    if (!(by > 0)) return;
    columns_[static_cast<std::size_t>(index - firstColumn_)].Right += by;
    for (int i = index + 1; i <= lastColumn_; ++i) {
        columns_[static_cast<std::size_t>(i - firstColumn_)].Left += by;
        columns_[static_cast<std::size_t>(i - firstColumn_)].Right += by;
    }
}

// Columns whose texts are not numbers take the room those texts need: the
// due date whole ("23 Feb", not "23") and, out of what the page leaves,
// site names on fewer lines in the report's own font.
void AllocationReport::FitTextColumns() {
    const float keptSize = dev_->FontSize();
    const bool keptBold = dev_->FontBold();
    dev_->SetFontSize(fontSize_);
    // The padding each side, and the ink of the rule the text keeps it from.
    const auto [inkFirst, inkLast] = RuleInk(0, lineWidths_[2]);
    const float pads = dev_->ScaleX(static_cast<float>(2 * (padX_ + inkLast - inkFirst + 1)), draw::ScalePixels,
                                    draw::ScaleCentimetres);
    if (dueColumn_ != -99) {
        double widest = 0;
        for (int month = 1; month <= 12; ++month)
            widest = std::max(widest, dev_->TextWidth(FormatDateTime(DateSerial(2000, month, 28), s_.DueDateFormat)));
        const AllocationColumn& due = Column(dueColumn_);
        GrowColumn(dueColumn_, static_cast<float>(widest) + pads + PointsToCmX(1) - (due.Right - due.Left));
    }
    const AllocationColumn& site = Column(siteColumn_);
    GrowColumn(siteColumn_, std::min(netWidth_ - Column(lastColumn_).Right,
                                     static_cast<float>(kSiteRoomChars) * charWidth_ - (site.Right - site.Left)));
    // Then the date columns, for amounts of five figures and their rules.
    const int n = s_.NColumns;
    if (n > 0) {
        const float each = std::min((netWidth_ - Column(lastColumn_).Right) / static_cast<float>(n),
                                    static_cast<float>(kDateRoomChars - kDateChars) * charWidth_);
        for (int i = 1; i <= n; ++i) GrowColumn(i, each);
    }
    dev_->SetFontSize(keptSize);
    dev_->SetFontBold(keptBold);
}

float AllocationReport::RowHeight(int kind) const {
    switch (kind) {
        case 3: return s_.PlotMode == 1 ? lineHeight_ * s_.HeightFactor[0] : 0;
        case 7: return s_.PlotMode == 1 ? lineHeight_ * s_.HeightFactor[1] : 0;
        case 8: return lineHeight_ * s_.HeightFactor[2];
        default: return lineHeight_;
    }
}

// The heights a block takes as its rows draw it: each row and the light
// rule under it, the rules that close the block, the totals' efficiency
// rows and the units note's schedule and rate lines. A page break or a web
// picture planned on less would let a block run into the footer or off the
// picture.
void AllocationReport::BlockHeights() {
    rowOffset_.fill(0);
    const bool rates = Ticked(8);
    const float thin = PointsToCmY(thinLineWidth_);
    const auto rows = [&](std::initializer_list<int> kinds) {
        float height = 0;
        for (int kind : kinds)
            if (Ticked(kind) && RowHeight(kind) > 0) height += RowHeight(kind) + thin;
        return height;
    };
    if (s_.ReportType != Historical) {
        detailBlockHeight_ = lineHeight_ + thin;
        totalsBlockHeight_ = lineHeight_ + thin + rows({8});
    } else {
        detailBlockHeight_ = rows({0, 1, 2, 3, 4, 5, 6, 7}) + PointsToCmY(lineWidths_[1]);
        totalsBlockHeight_ = rows({0, 1, 2, 8, 4, 5, 6}) + PointsToCmY(lineWidths_[4]);
    }
    if (c_.Option2[9]) {
        const bool prediction = s_.ReportType != Historical;
        const bool rateLine = prediction ? rates : Ticked(3);
        notesHeight_ = PointsToCmY(44.0F + (prediction ? 10.0F : 0.0F) + (rateLine ? 10.0F : 0.0F));
    } else {
        notesHeight_ = 0;
    }
    if (s_.ReportType == Historical) {
        for (int i = 0; i <= 7; ++i) {
            if (!Ticked(i)) continue;
            for (int j = i + 1; j <= 7; ++j) rowOffset_[static_cast<std::size_t>(j)] += RowHeight(i);
        }
    }
    growerHeaderHeight_ = PointsToCmY(54);
    Trace("DetailBlockHeight=" + Number(detailBlockHeight_) + "\r\nGrowerHeaderHeight=" + Number(growerHeaderHeight_) +
              "\r\nTotalsBlockHeight=" + Number(totalsBlockHeight_) + "\r\nNotesHeight=" + Number(notesHeight_),
          4);
}

bool AllocationReport::EndPage() {
    if (!PrintPageFooter()) return false;
    return MorePagesWanted();
}

bool AllocationReport::MorePagesWanted() {
    if (s_.OutputMode == OutputPreview && s_.PageNumber == wantedPage_) {
        s_.PreviewDone = true;
        return false;
    }
    return true;
}

}  // namespace terva::allocation
