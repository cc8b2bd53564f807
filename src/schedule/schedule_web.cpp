// The schedule as web pages for the growers' site: per chosen farm and
// report style a page in the farm's folder under the local web folder,
// with pictures of each site's diagram and gauge and of the totals, every
// file queued in the outbox as it is written.
//
// Texts from sites, farms and layouts are escaped on the way in: a name
// holding "<" or "&" must neither break a page nor reach a grower's
// browser as markup.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "draw/canvas/picture_files.h"
#include "formulas/evaluate.h"
#include "graphs/reports/graph_reports.h"
#include "platform/ini/safe_file.h"
#include "runtime/language/language.h"
#include "runtime/units/units.h"
#include "schedule/outbox.h"
#include "schedule/schedule_keep_site.h"
#include "schedule/schedule_web_files.h"
#include "schedule/schedule_window.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr const char* kCRLF = "\r\n";
// Web pages are per farm: the words asking for one.
constexpr std::int32_t kChooseAFarmText = 12653;
// Columns with this code or the next get a picture drawn, saved and shown by WebRecord;
// WebColumnHeaders also gives the diagram column a picture in its heading.
constexpr int kGaugeOpCode = 36;
constexpr int kDiagramOpCode = 38;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Escape a text once, where it enters the page. A second pass would turn the escaped form of "&"
// into visible characters, and escaping after tags are added would show the tags as text.
std::string Html(std::string_view text) { return XMLEscape(text); }

// A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int32_t Nearest(double value) { return static_cast<std::int32_t>(RoundHalfEven(value)); }

// The farms whose folder is refused, the first few by name: a long list
// of boxes or names would only be clicked or scrolled through.
std::string RefusedFarmsText(const std::vector<ScheduleWindowLogic::WebFarm>& farms) {
    if (farms.size() == 1) {
        const ScheduleWindowLogic::WebFarm& farm = farms.front();
        return GetLanguageText(12640) + " " + Quoted(farm.Folder) + " " + GetLanguageText(12641) + " " +
               Quoted(farm.FarmName) + " " + GetLanguageText(12642) + kCRLF + GetLanguageText(12643);
    }
    // With 8 refused farms the text gives the count 8, names the first 5 with their folders and
    // ends with the 3 left over. With 5 or fewer the closing line is left out.
    constexpr std::size_t kNamed = 5;
    std::string text = std::to_string(farms.size()) + " " + GetLanguageText(12644) + kCRLF + GetLanguageText(12645);
    for (std::size_t i = 0; i < farms.size() && i < kNamed; ++i) {
        text += kCRLF + farms[i].FarmName + " (" + Quoted(farms[i].Folder) + ")";
    }
    if (farms.size() > kNamed) {
        text +=
            kCRLF + GetLanguageText(12646) + " " + std::to_string(farms.size() - kNamed) + " " + GetLanguageText(12647);
    }
    return text;
}

}  // namespace

// --- One run of a style over the chosen farms -----------------------------------

int ScheduleWindowLogic::WebReport(int style, const std::string& farmIDs) {
    // One run writes one page per farm in a single style and returns how many files it put in the
    // outbox. FarmsInitialise picks the farms and selects the first, WebOpenFile starts a page in
    // memory, the header, rows and footer append to it, and WebCloseFile writes and queues it. The
    // farms take turns as the window's own listing, so the user's choice is kept here and put back
    // at the end.
    FormTrace("WebReport():style=" + std::to_string(style) + ":FarmIDs=" + farmIDs, TraceStart);
    WebUploadCount = 0;
    // The pages are queued by their names below this window's web folder.
    if (Outbox()) Outbox()->SetLocalDataRoot(fs_LocalDataRoot);
    const std::int16_t keptType = fi_WhereType;
    const std::int32_t keptID = fl_WhereID;
    const std::int32_t keptRecord = fi_CurrentRecord;
    const std::int16_t keptDestination = canvas_.fi_Destination;
    canvas_.fi_Destination = kOutputWeb;
    // In a run of several styles the flag outlives the single style, so the box about refused
    // folders comes up once and not again for each style.
    if (!webRunOfStyles_) webFarmsTold_ = false;
    webSetUpFailed_ = false;
    {
        // The inner block sets the lifetime of this object: it still exists while the user's own
        // listing is refreshed below, and is gone before the destination is put back.
        KeepCurrentSite keep;
        RunStep(canvas_.errorReport, "WebReport:style=" + std::to_string(style), [&] {
            if (!OutputInitialise(style, kOutputWeb)) return;
            // Taken as failed until the farms and the style sheet are ready, so either early
            // return below leaves the flag set. A refusal by OutputInitialise comes before this
            // and leaves it false.
            webSetUpFailed_ = true;
            if (!FarmsInitialise(farmIDs)) return;
            if (!WebStyleSheet()) return;
            webSetUpFailed_ = false;
            // The test stands at the end because FarmsInitialise has already selected the first
            // farm; testing first would skip it. A page that cannot be opened or closed ends the
            // run for the farms after it too.
            do {
                // Done again for each farm, since SelectFarm has replaced the records. The detail
                // page needs no such step here: its totals are calculated in WebTotalsFooter.
                if (style == 1 || style == 2) PrepareSummaryTotals();
                if (!WebOpenFile(style)) break;
                WebPageHeader();
                WebColumnHeaders(style);
                switch (style) {
                    case 0:
                        // Records count from 1 and are read as Records_[r], while column c is read
                        // as Columns_[c - 1]. Mixing the two shifts a page by one site or column.
                        for (std::int32_t r = 1; r <= fi_RecordCount; ++r) WebRecord(r);
                        WebTotalsFooter(0);
                        break;
                    case 1:
                        for (std::int32_t r = 1; r <= fi_RecordCount; ++r) WebTotalsRecord(1, r);
                        WebTotalsFooter(1);
                        break;
                    case 2:
                        for (std::int16_t p = 1; p <= gains_.PeriodsCount(); ++p) WebTotalsRecord(2, p);
                        WebTotalsFooter(2);
                        break;
                    default: break;
                }
                WebPageFooter(style);
                if (!WebCloseFile(style)) break;
            } while (FarmsNext());
        });
        // A break out of the loop can leave a page half made. Its text is dropped here, and with
        // the page closed WebOutput ignores later lines.
        webOpen_ = false;
        webPage_.clear();
        // The window lists what the user chose before the run.
        if (fi_WhereType != keptType || fl_WhereID != keptID) {
            fi_WhereType = keptType;
            fl_WhereID = keptID;
            fb_RefreshDataRequired = true;
            RefreshData();
            // The refreshed list may be shorter than before, so the old record number is taken
            // back only if it still lies within it.
            if (keptRecord <= fi_RecordCount) fi_CurrentRecord = keptRecord;
        }
    }
    canvas_.fi_Destination = keptDestination;
    // Set after each run, even one that wrote nothing, because the web output has used the
    // window's own layout and canvas.
    fb_LayoutReloadRequired = true;
    fb_ConfigureRequired = true;
    FormTrace("/WebReport():WebUploadCount=" + std::to_string(WebUploadCount), TraceExit);
    return WebUploadCount;
}

// Fills Farms with the usable farms, selects the first and returns true, or returns false when
// none is left. The caller can therefore start its first page at once.
bool ScheduleWindowLogic::FarmsInitialise(const std::string& farmIDs) {
    FormTrace("FarmsInitialise():START:FarmIDs=" + farmIDs, TraceStart);
    Farms.clear();
    FarmCount = 0;
    FarmCurrent = 0;
    RunStep(canvas_.errorReport, "FarmsInitialise:IDs=" + farmIDs, [&] {
        Farms.clear();
        std::vector<std::string> refused;
        const std::vector<std::int32_t> ids = ParseFarmIDs(farmIDs, &refused);
        for (const std::string& r : refused) FormTrace("--not a farm ID:" + r, TraceError);
        // An empty list would make a query that cannot run: the user is told
        // what to do instead.
        if (ids.empty()) {
            MyMsgBox(GetLanguageText(kChooseAFarmText), vbOKOnly);
            return;
        }
        // The list is built from parsed integers, so no part of the typed text reaches the query.
        // IDs 3 and 7 give "3,7" and the condition FARMS.ID IN (3,7). An ID given twice still
        // matches its farm once, and with no sort order in the query the farms come as the
        // database returns them.
        std::string list;
        for (const std::int32_t id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
        const std::string sql = std::string("SELECT FARMS.ID, Farms.FarmName, Farms.Folder") + kCRLF + " FROM FARMS" +
                                kCRLF + " WHERE (FARMS.ID IN (" + list + "))";
        // Without a current season the name stays empty, and the test below then returns before a
        // database is opened.
        const std::string file = Seasons().RID() > 0 ? Seasons().RDatabaseNameFull() : std::string();
        long count = 0;
        RecordsetPtr rs;
        if (file.empty() || !OpenRecordset(file, sql, db::dbOpenSnapshot, count, rs)) return;
        std::vector<WebFarm> refusedFarms;
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            WebFarm farm;
            farm.ID = static_cast<std::int32_t>(NumberOrZero(rs->Value(0)));
            const Variant name = rs->Value(1);
            const Variant folder = rs->Value(2);
            // A farm without a name or folder still has its pages, in the web root.
            farm.FarmName = name.IsNull() ? std::string() : name.ToText();
            farm.Folder = folder.IsNull() ? std::string() : folder.ToText();
            // The folder becomes part of file paths and queue names, so it is checked before the
            // farm joins the list. A refused farm is traced and set aside, and the others still
            // get their pages. The trace has to come before the move, which takes the farm's texts
            // away.
            if (!IsPlainFolderName(farm.Folder)) {
                FormTrace("--not a plain folder name:" + farm.Folder + ":farm=" + std::to_string(farm.ID), TraceError);
                refusedFarms.push_back(std::move(farm));
                continue;
            }
            Farms.push_back(std::move(farm));
        }
        // Many farms may carry folders of an older layout: one box for all.
        if (!refusedFarms.empty() && !webFarmsTold_) {
            webFarmsTold_ = true;
            MyMsgBox(RefusedFarmsText(refusedFarms), vbOKOnly);
        }
    });
    // Counted outside the step from what Farms really holds, so a step that returned early gives 0
    // and the run ends there.
    FarmCount = static_cast<int>(Farms.size());
    if (FarmCount > 0) {
        FarmCurrent = 1;
        SelectFarm();
    }
    FormTrace("/FarmsInitialise():FarmCount=" + std::to_string(FarmCount), TraceExit);
    return FarmCount > 0;
}

// Moves on by one and selects that farm. With two farms the first call goes from 1 to 2 and
// returns true; the second goes to 3 and returns false, after which CurrentFarm gives null.
bool ScheduleWindowLogic::FarmsNext() {
    ++FarmCurrent;
    if (FarmCurrent > FarmCount) return false;
    SelectFarm();
    return true;
}

// FarmCurrent counts from 1, and 0 means that none is selected. The pointer leads into Farms, so
// it holds only until that list is changed.
const ScheduleWindowLogic::WebFarm* ScheduleWindowLogic::CurrentFarm() const {
    if (FarmCurrent < 1 || FarmCurrent > static_cast<int>(Farms.size())) return nullptr;
    return &Farms[static_cast<std::size_t>(FarmCurrent - 1)];
}

// Makes the current farm the window's listing, so that the record loops and totals of the page
// work on its sites. Type and ID must both be set before RefreshData reads the list, and the
// control is set up after it from the new records.
void ScheduleWindowLogic::SelectFarm() {
    const WebFarm* farm = CurrentFarm();
    if (!farm) return;
    // The farm's own sites, listed without drawing them on the screen.
    fi_WhereType = kWhereFarm;
    fl_WhereID = farm->ID;
    fb_RefreshDataRequired = true;
    RefreshData();
    ScheduleControlInitialise();
}

// --- The page's parts ----------------------------------------------------------

void ScheduleWindowLogic::WebPageHeader() {
    // Leaves the report table open: the column headers, records and totals go inside it, and
    // WebPageFooter closes it.
    RunStep(canvas_.errorReport, "WebPageHeader", [&] {
        const WebFarm* farm = CurrentFarm();
        WebElement("div", Html(farm ? farm->FarmName : std::string()), "grower");
        WebElement("p", FormatDateTime(fd_ScheduleStartDate, "ddd, d mmm") + " to " +
                            FormatDateTime(fd_ScheduleEndDate, "ddd, d mmm yyyy"));
        WebOutput("<table class=\"report\">");
    });
}

void ScheduleWindowLogic::WebColumnHeaders(int style) {
    RunStep(canvas_.errorReport, "WebColumnHeaders", [&] {
        WebOutput("<tr>", "column headers:reportstyle=" + std::to_string(style));
        if (style == 0) {
            for (std::int32_t c = 1; c <= fi_ColumnCount; ++c) {
                const LayoutColumn& column = Columns_[static_cast<std::size_t>(c - 1)];
                // A column without width is passed over. WebRecord and the counts in
                // WebTotalsFooter make the same test, and all three must agree or cells would
                // stand under the wrong headings.
                if (!(column.Left < column.Right)) continue;
                // The caption is escaped first; the line break and the picture's tag are added
                // afterwards and so stay markup.
                std::string header = TextToHTML(Html(column.Caption));
                if (column.OpCode == kDiagramOpCode) {
                    // This picture serves twice: here in the heading and again in the last footer
                    // row, which only refers to it by the same name. It is saved at once because
                    // the next picture is drawn on the same pane.
                    PlotScheduleDates(0);
                    WebSaveToPNG(0, 0, "periods");
                    header += "<br>" + WebImage(0, 0, "periods");
                }
                WebElement("th", header);
            }
        } else if (style == 1) {
            // Site and Total reach down over both header rows, so the second row holds only the
            // Start and Qty pairs. With 7 periods that makes 1 + 14 + 1 = 16 columns, the second
            // row supplying the 14.
            WebOutput("<th rowspan=\"2\">Site</th>");
            for (std::int16_t p = 1; p <= gains_.PeriodsCount(); ++p) {
                WebOutput("<td colspan=\"2\">" + FormatDateTime(gains_.PeriodDate(p), "d mmm") + "</td>");
            }
            WebOutput("<th rowspan=\"2\">Total</th>");
            WebOutput("</tr>", "header columns, row 1");
            WebOutput("<tr>", "header columns row 2");
            for (std::int16_t p = 1; p <= gains_.PeriodsCount(); ++p) {
                WebElement("td", "Start");
                WebElement("td", "Qty");
            }
        } else if (style == 2) {
            // The same shape as the other summary turned round: the pairs belong to sites and each
            // row below is a period.
            WebOutput("<th rowspan=\"2\">Date</th>");
            for (std::int32_t r = 1; r <= fi_RecordCount; ++r) {
                WebOutput("<td colspan=\"2\">" + Html(Records_[static_cast<std::size_t>(r)].Name) + "</td>");
            }
            WebOutput("<th rowspan=\"2\" align=\"right\">Total</th>");
            WebOutput("</tr>", "header row 1");
            WebOutput("<tr>", "header row 2");
            for (std::int32_t r = 1; r <= fi_RecordCount; ++r) {
                WebElement("td", "Start");
                WebElement("td", "Qty");
            }
        }
        WebOutput("</tr>", "column headers");
    });
}

void ScheduleWindowLogic::WebRecord(std::int32_t r) {
    RunStep(canvas_.errorReport, "WebRecord", [&] {
        const ScheduleRecord& rec = Records_.at(static_cast<std::size_t>(r));
        // The site is looked up before anything is written, so a missing one leaves no half row.
        // Picture names depend on it as well: WebImageFilename takes the site from
        // Sites().CurrentRID() and not from r.
        if (Seasons().RID() <= 0 || !Seasons().Sites().FindRID(rec.SiteID, true)) return;
        VQ().SetScope(scope::Dictionary | scope::Site, "-");
        // Pane 6 is the one that WebSaveToPNG saves, so the canvas must point there before a gauge
        // or diagram is drawn.
        canvas_.fi_Canvas = 6;
        InitialiseRecord(r);
        WebOutput("<tr class=" + Quoted(WebRowClass(r)) + " >");
        for (std::int32_t c = 1; c <= fi_ColumnCount; ++c) {
            LayoutColumn& column = Columns_[static_cast<std::size_t>(c - 1)];
            if (!(column.Left < column.Right)) continue;
            switch (column.OpCode) {
                case kGaugeOpCode:
                    // Plot, save, then refer, in this order: the pictures share one pane, and the
                    // next drawing would replace an unsaved one. The save and the tag must get the
                    // same record, column and extra text, as the file name is made from them each
                    // time.
                    PlotGauge(0, r, c);
                    WebSaveToPNG(r, c, "");
                    WebElement("td", WebImage(r, c, ""));
                    break;
                case kDiagramOpCode:
                    PlotSchedule(r, c);
                    WebSaveToPNG(r, c, "");
                    WebElement("td", WebImage(r, c, ""));
                    break;
                case 41:
                // Only the tag is written for these two; this method neither draws nor saves their
                // picture.
                case 45: WebElement("td", WebImage(r, c, "")); break;
                // Every column with a heading has its cell.
                case 49: WebElement("td", Records_[static_cast<std::size_t>(r)].Drip ? "Drip" : "Non-Drip"); break;
                case 999: WebElement("td", ""); break;
                default: {
                    const std::string text = CellText(r, c);
                    WebElement("td", Html(text), column.CssClass);
                    break;
                }
            }
        }
        WebOutput("</tr>", "/record=" + std::to_string(r));
    });
}

// The index is a record in style 1 and a period in style 2. The row's opening and closing tags lie
// outside both branches, so they stay paired even when the site is not found.
void ScheduleWindowLogic::WebTotalsRecord(int style, std::int32_t index) {
    RunStep(canvas_.errorReport, "WebTotalsRecord", [&] {
        WebOutput("<tr class=" + Quoted(WebRowClass(index)) + " >",
                  "WebTotalsRecord:Style=" + std::to_string(style) + "/" + std::to_string(index));
        CSites& sites = Seasons().Sites();
        // The order of the two tests matters: without a current season the site is not looked for.
        const auto found = [&](std::int32_t r) {
            return Seasons().RID() > 0 && sites.FindRID(Records_.at(static_cast<std::size_t>(r)).SiteID, true);
        };
        // Period numbers are 16-bit in the gains' methods, while the index is wide enough for
        // records; style 2 narrows it explicitly.
        const auto s16 = [](std::int32_t v) { return static_cast<std::int16_t>(v); };
        // Both summaries show quantities as the user reads them: in the
        // site's irrigation units with their places.
        if (style == 1 && found(index)) {
            WebElement("td", Html(Records_[static_cast<std::size_t>(index)].Name));
            for (std::int16_t p = 1; p <= gains_.PeriodsCount(); ++p) {
                WebElement("td", Html(gains_.SiteStartTime(index, p)));
                WebElement("td", Html(FormatQuantity(gains_, index, p)));
            }
            WebElement("td", Html(FormatVolume(gains_.SiteVolume(index), false)));
        } else if (style == 2) {
            WebElement("td", FormatDateTime(gains_.PeriodDate(s16(index)), "ddd, d mmm"));
            for (std::int32_t r = 1; r <= fi_RecordCount; ++r) {
                if (!found(r)) continue;
                WebElement("td", Html(gains_.SiteStartTime(r, s16(index))));
                WebElement("td", Html(FormatQuantity(gains_, r, s16(index))));
            }
            WebElement("td", Html(FormatVolume(gains_.PeriodVolume(s16(index)), false)));
        }
        WebOutput("</tr>");
    });
}

void ScheduleWindowLogic::WebTotalsFooter(int style) {
    RunStep(canvas_.errorReport, "WebTotalsFooter", [&] {
        if (style == 0) {
            if (fi_ScheduleColumn <= 0) return;
            // The totals come first, because PlotScheduleTotals prints the total volume with them.
            // Each plot is then followed by its own save: the rates and the period totals both
            // resize and clear pane 6, which would wipe a picture not yet saved.
            gains_.CalculateGrandTotals();
            PlotScheduleRates();
            WebSaveToPNG(0, 0, "rates");
            PlotScheduleTotals(0);
            WebSaveToPNG(0, 0, "periodtotals");
            PlotLegend();
            WebSaveToPNG(0, 0, "legend");
            // Visible columns on each side of the diagram, for the spans of the footer rows. With
            // six visible columns and the diagram third, before is 2 and after is 3, and 2 + 1 + 3
            // fills the row. A side with no columns gets no cell, as a span of 0 does not stand
            // for an absent one.
            int before = 0;
            int after = 0;
            for (std::int32_t c = 1; c <= fi_ColumnCount; ++c) {
                const LayoutColumn& column = Columns_[static_cast<std::size_t>(c - 1)];
                if (!(column.Left < column.Right)) continue;
                if (c < fi_ScheduleColumn) ++before;
                if (c > fi_ScheduleColumn) ++after;
            }
            const std::string b = Quoted(std::to_string(before));
            const std::string a = Quoted(std::to_string(after));
            WebOutput("<tr class=\"groupfooter\" >", "groupfooter row 1");
            if (before > 0) WebOutput("<td colspan=" + b + " align=\"right\" >Period totals:</td>");
            WebElement("td", WebImage(0, 0, "periodtotals"));
            if (after > 0) WebOutput(" <td colspan=" + a + " ></td>");
            WebOutput("</tr>", "groupfooter row 1");
            WebOutput("<tr class=\"groupfooter\" >", "groupfooter row 2");
            if (before > 0) {
                WebOutput("<td colspan=" + b + " align=\"right\" >Delivery rate " + Html(UnitLabelCompound(17)) +
                          "</td>");
            }
            WebOutput("<td colspan=" + Quoted("1") + " >" + WebImage(0, 0, "rates") + "</td>");
            // The legend takes the place of the empty cell that the other two footer rows have
            // here, so it appears only when a visible column follows the diagram.
            if (after > 0) WebOutput("<td colspan=" + a + " align=\"left\" >" + WebImage(0, 0, "legend") + "</td>");
            WebOutput("</tr>", "rates groupfooter");
            WebOutput("<tr class=\"groupfooter\" >", "groupfooter");
            if (before > 0) WebOutput(" <td colspan=" + b + " align=\"right\" >Periods:</td>");
            WebOutput(" <td colspan=" + Quoted("1") + " >" + WebImage(0, 0, "periods") + "</td>");
            if (after > 0) WebOutput(" <td colspan=" + a + " ></td>");
            WebOutput("</tr>", "periods groupfooter");
            return;
        }
        if (style != 1 && style != 2) return;
        WebOutput("<tr class=\"groupfooter\" >", "groupfooter");
        WebOutput("<td align=\"right\" >Totals:</td>");
        if (style == 1) {
            // One cell per period, spanning its Start and Qty columns; the other summary does the
            // same for each site below. The total after the branches then falls under the Total
            // heading.
            for (std::int16_t p = 1; p <= gains_.PeriodsCount(); ++p) {
                WebOutput("<td colspan=\"2\" >" + Html(FormatVolume(gains_.PeriodVolume(p), false)) + "</td>");
            }
        } else {
            for (std::int32_t r = 1; r <= fi_RecordCount; ++r) {
                WebOutput("<td colspan=\"2\" align=\"right\">" + Html(FormatVolume(gains_.SiteVolume(r), false)) +
                          "</td>");
            }
        }
        WebElement("td", Html(FormatVolume(gains_.TotalVolume(), false)));
        WebOutput("</tr>", "groupfooter");
    });
}

void ScheduleWindowLogic::WebPageFooter(int style) {
    RunStep(canvas_.errorReport, "WebPageFooter:ReportStyle=" + std::to_string(style), [&] {
        WebOutput("</table>");
        WebOutput("<div class=\"footer\">");
        WebElement("span", "Printed: " + FormatDateTime(Program().Now(), "d mmm yyyy HH:MM"), "right");
        // Only pages this run writes beside this one: a link to a page that
        // is never made (or sent) leads the grower nowhere.
        const auto built = [&](int other) {
            return other != style && std::find(WebRunStyles.begin(), WebRunStyles.end(), other) != WebRunStyles.end();
        };
        // Kind 1 gives a bare file name, which is enough because a farm's pages lie in one folder.
        if (built(0)) WebMenuLink(WebFilename(0, 1), "Main", "Details");
        if (built(1)) WebMenuLink(WebFilename(1, 1), "Summary by Day", "Summary with Days horizontal, Sites vertical");
        if (built(2)) WebMenuLink(WebFilename(2, 1), "Summary by Site", "Summary with Sites horizontal, Days vertical");
        WebOutput("</div>", "footer");
    });
}

void ScheduleWindowLogic::WebMenuLink(const std::string& href, const std::string& text, const std::string& alt) {
    // The address, title and text are escaped one by one before the tag is put round them.
    // WebElement is also handed ready markup such as this, so escaping is left to its callers.
    WebElement("span", "<a href=" + Quoted(Html(href)) + " title=" + Quoted(Html(alt)) + " >" + Html(text) + "</a>",
               "menu");
}

// --- Files ---------------------------------------------------------------------------

std::string ScheduleWindowLogic::WebFilePath(int kind) {
    // Three views of the farm's folder. With root "web/" and folder "north", kind 0 gives
    // "web/north/" for writing, kind 2 gives "north/" for the outbox and kind 1 gives nothing, for
    // links between files lying side by side. The root is joined without a separator, so it has to
    // end in one.
    std::string path;
    RunStep(canvas_.errorReport,
            "WebFilePath:FarmIndex=" + std::to_string(FarmCurrent) + ":relative=" + std::to_string(kind), [&] {
                const WebFarm* farm = CurrentFarm();
                const std::string folder = farm ? farm->Folder : std::string();
                switch (kind) {
                    case 0: path = fs_LocalDataRoot + (folder.empty() ? "" : folder + "/"); break;
                    case 2: {
                        std::string name = folder;
                        // Queue names use forward slashes, so "east\north" is queued as
                        // "east/north/". The local path above keeps the folder as it was stored.
                        for (char& c : name) {
                            if (c == '\\') c = '/';
                        }
                        path = name.empty() ? "" : name + "/";
                        break;
                    }
                    default: path.clear(); break;
                }
            });
    return path;
}

std::string ScheduleWindowLogic::WebFilename(int style, int kind) {
    return WebFilePath(kind) + WebPageBase(style) + ".htm";
}

// Nothing is written to the page's file yet. The folder and target are checked first, so a page
// that could not be saved stops here, before its pictures are drawn and its rows made.
bool ScheduleWindowLogic::WebOpenFile(int style) {
    bool result = false;
    RunStep(canvas_.errorReport, "WebOpenFile", [&] {
        const std::string local = WebFilename(style, 0);
        const std::filesystem::path folder = std::filesystem::path(local).parent_path();
        std::error_code ec;
        // The farm's folder is made on first use: a new web folder is empty.
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        // With an error code passed in, create_directories reports a failure there instead of
        // throwing. The second test covers a name that exists but is not a folder.
        if (ec || (!folder.empty() && !std::filesystem::is_directory(folder))) {
            Raise(vberr::PathNotFound, "The web folder " + folder.string() + " cannot be made: " +
                                           (ec ? ec.message() : std::string("a file stands at its name")));
        }
        if (const int refused = ini::RefusedWriteTarget(local); refused != 0) {
            Raise(vberr::PathFileAccess, local + " cannot be written: " + ini::WriteErrorText(refused));
        }
        webPage_.clear();
        // Must come before the head lines, because WebOutput drops whatever arrives while no page
        // is open.
        webOpen_ = true;
        const WebFarm* farm = CurrentFarm();
        // The second argument tells whether the page lies in a farm's folder, one step away from
        // the web root where WebStyleSheet puts the style sheet, or in the root itself.
        for (const std::string& line :
             WebHeadLines(farm ? farm->FarmName : std::string(), farm != nullptr && !farm->Folder.empty())) {
            WebOutput(line);
        }
        result = true;
    });
    return result;
}

// Runs once per style, before the first page. The sheet is queued by its bare name because it lies
// in the root, and it counts as an upload: style 1 for one farm gives 2 with an outbox, the sheet
// and the page.
bool ScheduleWindowLogic::WebStyleSheet() {
    bool result = false;
    RunStep(canvas_.errorReport, "WebStyleSheet", [&] {
        std::string why;
        if (!EnsureWebStyleSheet(fs_LocalDataRoot + kWebStyleSheetName, why)) Raise(vberr::PathFileAccess, why);
        // The pages link it: it goes to the server with them.
        if (Outbox()) {
            Outbox()->AddFile(kWebStyleSheetName);
            ++WebUploadCount;
        }
        result = true;
    });
    return result;
}

// The text goes into the page as it is, so callers escape it first. Without an open page the line
// is dropped silently, which lets the row methods run without testing for one.
void ScheduleWindowLogic::WebOutput(std::string_view value, std::string_view comment) {
    if (!webOpen_) return;
    webPage_ += WebLine(value, comment);
    webPage_ += kCRLF;
}

void ScheduleWindowLogic::WebElement(std::string_view tag, std::string_view text, std::string_view cssClass,
                                     std::string_view comment) {
    WebOutput(WebElementText(tag, text, cssClass), comment);
}

// Writes the finished page and only then queues it, so a page whose write failed is neither queued
// nor counted. False makes WebReport stop before the next farm.
bool ScheduleWindowLogic::WebCloseFile(int style) {
    const std::string queued = WebFilename(style, 2);
    bool result = false;
    RunStep(canvas_.errorReport, "WebCloseFile:" + queued, [&] {
        if (!webOpen_) return;
        WebOutput("</body>");
        WebOutput("</html>");
        // Only after the two closing tags, which WebOutput would drop once the page is closed.
        webOpen_ = false;
        // The page is replaced whole: a reader never meets half a page.
        const std::string local = WebFilename(style, 0);
        const ini::ReplaceResult written = ini::ReplaceFileContents(local, webPage_);
        // Cleared before the result is tested, so a failed page's text is not kept either.
        webPage_.clear();
        if (!written) Raise(vberr::PathFileAccess, local + " cannot be written: " + ini::WriteErrorText(written.error));
        if (Outbox()) {
            Outbox()->AddFile(queued);
            ++WebUploadCount;
        }
        result = true;
    });
    webOpen_ = false;
    return result;
}

// Kind has the same meaning as in WebFilePath, and the three kinds differ only in the path. With
// folder "north", column 0 and extra "rates", kind 2 gives "north/sch_rates.png". A column's
// picture also carries the current site's number and, for some kinds, a date. The record number is
// used only in the step's name.
std::string ScheduleWindowLogic::WebImageFilename(std::int32_t record, std::int32_t column, int kind,
                                                  std::string_view extra) {
    std::string name;
    RunStep(canvas_.errorReport,
            "WebImageFilename:record=" + std::to_string(record) + ":column=" + std::to_string(column) +
                ":relative=" + std::to_string(kind),
            [&] {
                std::string base = "sch";
                // Stays at -1 unless WebPictureBase sets it, and a negative value is never used as
                // an index: the test below comes before the date flags are read.
                int suffixKind = -1;
                if (column > 0) {
                    const LayoutColumn& c = Columns_.at(static_cast<std::size_t>(column - 1));
                    std::int16_t report = -1;
                    // A graph column whose report cannot be found goes on with -1, whatever the
                    // lookup may have left in the variable.
                    if (c.OpCode == 45 && !GReports().GetReportNumber(c.Source, report)) report = -1;
                    base = WebPictureBase(c.OpCode, c.Source, report, suffixKind);
                }
                if (!extra.empty()) base += "_" + std::string(extra);
                if (column <= 0) {
                    name = WebFilePath(kind) + base + ".png";
                    return;
                }
                CSites& sites = Seasons().Sites();
                std::string date;
                if (suffixKind >= 0 && fb_FileDateSuffix[static_cast<std::size_t>(suffixKind)]) {
                    date = WebDateSuffix(sites.GetFieldD("LPRBDATE"));
                }
                name = WebFilePath(kind) + base + std::to_string(sites.CurrentRID()) + date + ".png";
            });
    return name;
}

std::string ScheduleWindowLogic::WebImage(std::int32_t record, std::int32_t column, std::string_view extra,
                                          std::string_view comment) {
    std::string text;
    RunStep(canvas_.errorReport, "WebImage:Record=" + std::to_string(record) + ":column=" + std::to_string(column),
            [&] {
                // Kind 1 leaves the bare name, as the picture lies in the same folder as its page.
                // Both attributes are escaped, since the alternative text holds captions and site
                // names.
                text = "<img src=" + Quoted(Html(WebImageFilename(record, column, 1, extra))) +
                       " alt=" + Quoted(Html(WebImageAlt(record, column, extra))) + " >";
                if (!comment.empty()) text += " <!-- " + std::string(comment) + " -->";
            });
    return text;
}

// What the picture shows, in words, for a reader without pictures; never a
// path of this machine.
std::string ScheduleWindowLogic::WebImageAlt(std::int32_t record, std::int32_t column, std::string_view extra) {
    // Column 0 marks a picture of the whole schedule, told apart by its extra text alone; an extra
    // not listed here is given back as it is.
    if (column <= 0) {
        if (extra == "periods") return "Periods";
        if (extra == "rates") return "Delivery rates";
        if (extra == "periodtotals") return "Period totals";
        if (extra == "legend") return "Legend";
        return std::string(extra);
    }
    // A copy, so the layout's own caption keeps its "|" marks: "Soil|water" is read out as "Soil
    // water".
    std::string caption = Columns_.at(static_cast<std::size_t>(column - 1)).Caption;
    for (char& ch : caption) {
        if (ch == '|') ch = ' ';
    }
    // Checked before the name is read: record 0 or one past the end gives the caption alone.
    if (record < 1 || record >= static_cast<std::int32_t>(Records_.size())) return caption;
    return caption + ": " + Records_[static_cast<std::size_t>(record)].Name;
}

void ScheduleWindowLogic::WebSaveToPNG(std::int32_t record, std::int32_t column, std::string_view extra) {
    RunStep(canvas_.errorReport, "WebSaveToPNG:record=" + std::to_string(record) + ":column=" + std::to_string(column),
            [&] {
                // Both names come from the same arguments, one for writing on this machine and one
                // for the outbox, so the queued name always means the file just saved.
                const std::string local = WebImageFilename(record, column, 0, extra);
                const std::string queued = WebImageFilename(record, column, 2, extra);
                draw::Device& picture = view_.Pane(6);
                // The pane's size is asked for in its own units and turned into whole pixels, so
                // the picture is as large as the last plot made the pane.
                const std::int32_t width =
                    Nearest(picture.ScaleX(picture.ScaleWidth(), picture.ScaleMode(), draw::ScalePixels));
                const std::int32_t height =
                    Nearest(picture.ScaleY(picture.ScaleHeight(), picture.ScaleMode(), draw::ScalePixels));
                // A picture that could not be saved is neither queued nor counted, and the page
                // goes on without it.
                if (!SaveImageAs(local, picture, width, height)) return;
                if (Outbox()) {
                    Outbox()->AddFile(queued);
                    ++WebUploadCount;
                }
            });
}

}  // namespace terva
