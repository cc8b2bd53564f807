// Item preparation before the first record: run heights and decoded
// options, formats, slots and run boxes; the columns laid side by side and
// fitted to the page, with their generated header items; the KML icon item;
// and the page-fit check of printed runs.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_number.h"
#include "draw/image_codec.h"
#include "formulas/evaluate.h"
#include "reports/report_writer.h"
#include "runtime/units/text_conversions.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

constexpr const char* kCrLf = "\r\n";

// Column headers: centred and right-aligned columns keep their side, the
// others are left; all wrap.
int HeaderAlign(int align) {
    // For example, a column aligned 2 gets a header aligned 4, one aligned 1 gets 5, and one
    // aligned 0 or 3 gets 3.
    if (align == 2 || align == 4) return 4;
    if (align == 1 || align == 5) return 5;
    return 3;
}

// The host section of the column headers by the position chosen; 0 for none.
// "First page only" prints them once, after the report header.
int ColumnHeaderHost(int position) {
    switch (position) {
        case 1: return report_section::PageHeader;
        case 2: return report_section::ReportHeader;
        case 3: return report_section::Group1Header;
        case 4: return report_section::Group2Header;
        default: return 0;
    }
}

}  // namespace

// This reads Options directly and not the OptionValue copies. An inactive section hides its items
// even when they are active themselves, so switching off the Columns section leaves
// ConfigureColumns with no columns.
bool ReportWriter::ItemOptionActive(int section, int item, int option) const {
    const ReportItem& it = def_.Item(item);
    if (!it.Active || it.Section != section) return false;
    if (!def_.Section(section).Active) return false;
    return GetItemOption(it.Options, option) != 0;
}

// Only operation codes 20 and 22 look up their Source as a slot. For the others the slot is reset,
// so that a reference from an earlier run or an earlier code does not linger.
void ReportWriter::FindItemSlot(ReportItem& it) {
    if (it.OpCode == 20 || it.OpCode == 22) {
        it.Slot = VQ().GetSlot(it.Source);
        it.HasSlot = it.Slot.Found();
    } else {
        it.Slot = VarRef{};
        it.HasSlot = false;
    }
}

// Run this before ConfigureColumns, which builds on the section heights, cached options, fonts and
// formats set here. An exception is reported and turned into false, but items handled before it
// keep their new values.
bool ReportWriter::ConfigureObjects() {
    try {
        // Both options are cleared before the loop below copies Options into OptionValue, so the
        // cached values are 0 as well.
        SetItemOption(def_.Section(report_section::ReportHeader).Options, 1, 0);
        SetItemOption(def_.Section(report_section::ReportFooter).Options, 3, 0);
        for (int n = 1; n <= kReportSections; ++n) {
            ReportSection& s = def_.Section(n);
            // Starting again from the designed height keeps growth from an earlier run from adding
            // up.
            s.ActualHeight = s.Height;
            s.PrintedOnce = false;
            s.ColumnHeadersAfter = false;
            for (int k = 1; k <= 5; ++k) s.OptionValue[static_cast<std::size_t>(k)] = GetItemOption(s.Options, k);
        }
        for (int n = 1; n <= def_.ItemCount; ++n) {
            ReportItem& it = def_.Item(n);
            it.Column = 0;
            if (it.OpCode == 21) it.Source = BarToCRLF(it.Source);
            for (int k = 1; k <= 22; ++k) it.OptionValue[static_cast<std::size_t>(k)] = GetItemOption(it.Options, k);
            // The order matters: the format text needs the Units option cached just above, and the
            // date test needs the finished text.
            it.DisplayFormat = ValueFormatText(it.Format, it.OptionValue[item_option::Units] != 0, it.FormatCode);
            it.IsDateFormat = IsMSFormat(it.DisplayFormat);
            FindItemSlot(it);
            if (ObjectIsGraphicAndSeparate(n)) {
                // A separate graphic without a positive width or height gets a default of 20 by
                // 16. This changes the definition itself, hence SetDirty. With X1 = 5 and X2 = 5,
                // X2 becomes 25.
                if (it.X2 - it.X1 <= 0) {
                    it.X2 = it.X1 + 20;
                    SetDirty();
                }
                if (it.Y2 - it.Y1 <= 0) {
                    it.Y2 = it.Y1 + 16;
                    SetDirty();
                }
            }
            // Layout from here on works on the run box, so fitting columns or clamping edges
            // leaves the designed X and Y values alone.
            it.RunX1 = it.X1;
            it.RunY1 = it.Y1;
            it.RunX2 = it.X2;
            it.RunY2 = it.Y2;
            // A picture with only one of X2 and Y2 given gets the other from its proportions; with
            // both at 0 it is left alone. A picture of 400 by 200 pixels has a ratio of 0.5, so X1
            // = 0, X2 = 8 and Y1 = 1 give RunY2 = 8 * 0.5 + 1 = 5.
            if (it.OpCode == 24 && (it.Y2 <= 0 || it.X2 <= 0) && (it.Y2 != 0 || it.X2 != 0)) {
                const draw::Picture picture = draw::ImageCodec().Decode(ReportsFullPath(it.Source));
                // A picture without pixels keeps its designed box, which also avoids dividing by
                // zero.
                if (picture.pixels.width > 0 && picture.pixels.height > 0) {
                    it.AspectRatio =
                        static_cast<float>(picture.pixels.height) / static_cast<float>(picture.pixels.width);
                    if (it.X2 != 0) {
                        it.RunY2 = (it.X2 - it.X1) * it.AspectRatio + it.RunY1;
                    } else {
                        it.RunX2 = it.X1 + (it.Y2 - it.Y1) / it.AspectRatio;
                    }
                }
            }
            // The section grows to hold its lowest item, including a picture height worked out
            // just above. Separate images do not count, and neither do column items, whose heights
            // ConfigureColumns handles.
            if ((!ObjectIsGraphic(n) || it.OptionValue[item_option::SeparateImage] != 1) &&
                it.Section != report_section::ColumnHeaders && it.Section != report_section::Columns) {
                ReportSection& s = def_.Section(it.Section);
                if (it.RunY2 > s.ActualHeight) s.ActualHeight = it.RunY2;
            }
            // The report's font name and size only fill gaps: an item's own name or nonzero size
            // wins. Codes 30 and 31 are left as they are.
            if (it.OpCode != 30 && it.OpCode != 31) {
                if (it.Font.empty()) it.Font = def_.FontName;
                // No report font size leaves the size to the device; a size
                // that is not a number stops the run.
                if (it.Size == 0 && !def_.FontSize.empty()) {
                    const double size = CDbl(Variant(def_.FontSize));
                    // The negated comparison also catches a NaN, which a plain "greater than" test
                    // would let through to the cast.
                    if (!(std::fabs(size) <= FLT_MAX)) Raise(vberr::Overflow);
                    it.Size = static_cast<float>(size);
                }
            }
        }
        return true;
    } catch (...) {
        FormErrorReport("ConfigureObjects");
        return false;
    }
}

// The scratch surface goes before the canvas, and 0.5 stands in when there is neither. The device
// is left in centimetre mode afterwards.
float ReportWriter::ColumnHeaderTextHeight() {
    draw::Surface* surface = scratch_ ? scratch_ : run_.MiniCanvas.CanvasReference();
    if (!surface) return 0.5F;
    draw::Device& device = surface->Dev();
    device.SetScaleMode(draw::ScaleCentimetres);
    return static_cast<float>(device.TextHeight("X"));
}

// TotalObjects must be set first, so that generated header items are covered. FirstItem and
// LastItem only bracket a section's printed items: with items 3 and 7 in a section and 5 in
// another, the range is 3 to 7 and still contains 5. Zero in both means there is nothing to print.
void ReportWriter::MarkPrintedItems() {
    for (int n = 1; n <= kReportSections; ++n) {
        def_.Section(n).FirstItem = 0;
        def_.Section(n).LastItem = 0;
    }
    for (int n = 1; n <= run_.TotalObjects; ++n) {
        const int section = def_.Item(n).Section;
        if (section < 1 || section > kReportSections) continue;
        if (!ItemOptionActive(section, n, item_option::Printer)) continue;
        ReportSection& s = def_.Section(section);
        if (s.FirstItem == 0) s.FirstItem = n;
        s.LastItem = n;
    }
}

// The option decides which column items take part. Each successful path sets TotalObjects before
// MarkPrintedItems reads it, and AddIconObject and CheckSectionHeights rely on it afterwards.
bool ReportWriter::ConfigureColumns(int option) {
    try {
        using namespace report_section;
        run_.ColumnCount = 0;
        int lines = 1;
        std::vector<int> columns;
        for (int n = 1; n <= def_.ItemCount; ++n) {
            if (!ItemOptionActive(Columns, n, option)) continue;
            columns.push_back(n);
            const std::string& title = def_.Item(n).Title;
            lines = std::max({lines, CountCharacter(title, "|"), CountCharacter(title, "\r")});
        }
        run_.ColumnCount = static_cast<int>(columns.size());
        ReportSection& headers = def_.Section(ColumnHeaders);
        // Without columns no header items are generated, and no host section is marked to print
        // them.
        if (columns.empty()) {
            headers.Active = false;
            run_.TotalObjects = def_.ItemCount;
            MarkPrintedItems();
            return true;
        }
        // With a text height of 0.5 and lines at 2, this gives 0.5 * 3.1 + 0.2 = 1.75.
        headers.ActualHeight = ColumnHeaderTextHeight() * (static_cast<float>(lines) + 1.1F) + 0.2F;
        headers.Active = true;

        // Each column starts where the one before it ended, and the sum is returned. Widths 4 and
        // 6 give 0 to 4 and 4 to 10; on a net width of 8 the second pass uses factor 0.8 and gives
        // 0 to 3.2 and 3.2 to 8. Width itself is not changed.
        auto layOut = [&](float factor, bool setHeights) {
            float total = 0;
            int column = 0;
            for (int n : columns) {
                ReportItem& it = def_.Item(n);
                it.RunX1 = total;
                total += it.Width * factor;
                it.RunX2 = total;
                it.Column = ++column;
                if (setHeights) {
                    it.RunY1 = 0;
                    it.RunY2 = def_.Section(Columns).ActualHeight;
                }
            }
            return total;
        };
        const float total = layOut(1.0F, true);
        const float net = run_.MiniCanvas.NetWidth();
        // The user is asked only when the columns are too wide and automatic widths are off. A yes
        // stays set in the definition, so CheckSectionHeights then corrects edges instead of
        // reporting them. A no leaves the columns wider than the page.
        if (total > net && !def_.AutomaticColumnWidths) {
            const std::string question = "Total column width = " + SingleText(total) + " is too wide " +
                                         SingleText(net) + kCrLf + " adjust widths ?";
            if (MyMsgBox(question, vbYesNo + vbQuestion) == vbYes) def_.AutomaticColumnWidths = 1;
        }
        if (total > net && def_.AutomaticColumnWidths) layOut(net / total, false);

        // Header items go after the definition's own items and ItemCount stays as it is, so the
        // next run overwrites them instead of piling up more.
        run_.TotalObjects = def_.ItemCount;
        for (int n : columns) {
            ++run_.TotalObjects;
            // Room is made before the references below are taken, in case growing the storage
            // moves the items.
            EnsureItemRoom(run_.TotalObjects);
            const ReportItem& column = def_.Item(n);
            // Copying the column carries over its font, size, active flag and options, so the
            // header is printed under the same conditions as its column. The lines below replace
            // what must differ.
            ReportItem header = column;
            header.Section = ColumnHeaders;
            header.Colour = 0;
            header.Align = HeaderAlign(column.Align);
            header.OpCode = 21;
            header.Source = BarToCRLF(column.Title);
            header.RunX1 = column.RunX1;
            header.RunX2 = column.RunX2;
            header.RunY1 = 0;
            header.RunY2 = column.RunY1 + headers.ActualHeight;
            header.CSSClass.clear();
            header.Column = 0;
            // A header shows fixed text, so the slot copied from the column must not stay
            // attached.
            header.HasSlot = false;
            header.Slot = VarRef{};
            def_.Item(run_.TotalObjects) = std::move(header);
        }
        // A detail section of 0.4 with a Columns section of 0.6 is raised to 0.6; a higher one is
        // kept.
        ReportSection& detail = def_.Section(Detail);
        if (detail.ActualHeight < def_.Section(Columns).ActualHeight)
            detail.ActualHeight = def_.Section(Columns).ActualHeight;

        const int host = ColumnHeaderHost(def_.ColumnHeadersPosition);
        if (host == 0) {
            MarkPrintedItems();
            return true;
        }
        ReportSection& hostSection = def_.Section(host);
        hostSection.ColumnHeadersAfter = true;
        // Headers need room below the host's lowest item, whether active or not. Taking both Y
        // values covers a line drawn upwards. With a bottom of 2, headers of 1.75 and a host
        // height of 3, the host grows to 3.75.
        float bottom = 0;
        for (int n = 1; n <= def_.ItemCount; ++n) {
            const ReportItem& it = def_.Item(n);
            if (it.Section == host) bottom = std::max({bottom, it.RunY1, it.RunY2});
        }
        if (bottom + headers.ActualHeight > hostSection.ActualHeight)
            hostSection.ActualHeight = bottom + headers.ActualHeight;
        MarkPrintedItems();
        return true;
    } catch (...) {
        FormErrorReport("ConfigureColumns");
        return false;
    }
}

void ReportWriter::AddIconObject() {
    try {
        // The icon sits one past TotalObjects, which is not raised, so loops up to that count pass
        // it by. The position is only right once ConfigureColumns has set the count.
        run_.IconItem = run_.TotalObjects + 1;
        EnsureItemRoom(run_.IconItem);
        ReportItem& icon = def_.Item(run_.IconItem);
        icon.Active = true;
        icon.OpCode = 36;
    } catch (...) {
        FormErrorReport("AddIconObject");
    }
}

// Run this after ConfigureObjects and ConfigureColumns, since it judges their run boxes and
// heights. Problems are gathered into one message, and false means that there was one or that the
// check itself failed. With automatic widths it also moves edges.
bool ReportWriter::CheckSectionHeights(bool check) {
    if (!check) return true;
    try {
        const float netHeight = run_.MiniCanvas.NetHeight();
        const float netWidth = run_.MiniCanvas.NetWidth();
        // A net height of 27 with a page header of 2 and a footer of 1.5 leaves 23.5. Column
        // headers hosted by the page header are already in its height.
        const float available = netHeight - def_.Section(report_section::PageHeader).ActualHeight -
                                def_.Section(report_section::PageFooter).ActualHeight;
        // The margin of 0.01 keeps columns scaled to exactly the net width from failing through
        // float rounding.
        const float limit = netWidth + 0.01F;
        std::string message;
        bool problem = false;
        if (available <= 0) {
            message = "The page has a negative height = " + SingleText(available);
            problem = true;
        } else {
            // This is reached only when some height is left; otherwise each active section with a
            // height would be listed as well.
            for (int n = 2; n <= 10; ++n) {
                const ReportSection& s = def_.Section(n);
                if (s.Active && s.ActualHeight > available) {
                    message += "Section " + s.Caption + " height= " + SingleText(s.ActualHeight) +
                               " > netheight: " + SingleText(available) + kCrLf;
                    problem = true;
                }
            }
        }
        const bool automatic = def_.AutomaticColumnWidths != 0;
        for (int n = 1; n <= run_.TotalObjects; ++n) {
            ReportItem& it = def_.Item(n);
            if (it.Section < 1 || it.Section > kReportSections) continue;
            if (!def_.Section(it.Section).Active || !it.Active) continue;
            if (it.OptionValue[item_option::Printer] == 0 || ObjectIsGraphicAndSeparate(n)) continue;
            std::string note;
            // The first matching case decides, so an item gets at most one correction or note.
            // With a net width of 19 the limit is 19.01: a right edge at 19.5 is pulled back to 19
            // under automatic widths and reported otherwise.
            if (it.RunX2 > limit) {
                if (automatic)
                    it.RunX2 = limit - 0.01F;
                else
                    note = "right= " + SingleText(it.RunX2) + " > " + SingleText(limit);
            } else if (it.RunX2 < 0) {
                if (automatic)
                    it.RunX2 = 0;
                else
                    note = "right= " + SingleText(it.RunX2) + " < 0";
            } else if (it.RunX1 > limit) {
                if (automatic)
                    it.RunX1 = limit - 0.01F;
                else
                    note = "left= " + SingleText(it.RunX1) + " > " + SingleText(limit);
            } else if (it.RunX1 < 0) {
                if (automatic)
                    it.RunX1 = 0;
                else
                    note = "left= " + SingleText(it.RunX1) + " < 0 " + kCrLf;
            }
            if (!note.empty()) {
                message += def_.Section(it.Section).Caption + "/" + ItemDescription(n) + " " + note + kCrLf;
                problem = true;
            }
        }
        if (problem) {
            MyMsgBox(message + kCrLf + "Problem...");
            return false;
        }
        return true;
    } catch (...) {
        FormErrorReport("CheckSectionHeights");
        return false;
    }
}

}  // namespace terva
