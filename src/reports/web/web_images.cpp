// Web pictures: their names and addresses, the off-screen picture they are
// drawn on, saving and queueing them (the KML icons kept for their grower's
// KMZ), the list of a picture's earlier dated files, and the separate page
// that shows one picture with date navigation.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_date.h"
#include "draw/canvas/picture_files.h"
#include "formulas/evaluate.h"
#include "graphs/reports/graph_reports.h"
#include "reports/web/web_build.h"
#include "schedule/outbox.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// The KML icon item has no box of its own: it is drawn this size.
constexpr float kIconWidthCm = 1.0F;
// Also the fallback for any item whose box has no positive width or height: InitialiseTempPicture
// then replaces both measures together, never just one.
constexpr float kIconHeightCm = 2.0F;

}  // namespace

// The prefix keeps pictures of different kinds apart for one site, since the rest of a name is
// only the site's record number and perhaps a date. An empty result means that no name can be
// made, and the callers then answer an empty name too.
std::string WebBuild::PicturePrefix(int item) {
    const ReportItem& it = Def().Item(item);
    // Tested before the OpCode, because the icon item is told by its number alone and takes "i"
    // whatever its OpCode is.
    if (item == Run().IconItem) return "i";
    switch (it.OpCode) {
        case 36: return EqualNoCase(it.Source, "PREVAMT") ? "gp" : "g";
        case 41: return "pg";
        case 52: return "b";
        case 45: {
            // One look-up per item and run: a report not found is told once.
            auto found = reportNumbers_.find(item);
            if (found == reportNumbers_.end()) {
                std::int16_t number = 0;
                // The source is expanded before the look-up. A failed look-up is stored as -1, so
                // later pictures of the item get the empty prefix without asking again.
                const bool known = GReports().GetReportNumber(VQ().Expand(it.Source), number);
                found = reportNumbers_.emplace(item, known ? number : -1).first;
            }
            // The closing underscore parts the report number from the record number that follows:
            // report 1 with record 23 gives "gr1_23", while report 12 with record 3 gives
            // "gr12_3".
            return found->second < 0 ? std::string() : "gr" + std::to_string(found->second) + "_";
        }
        default: return {};
    }
}

// Answers "_" and eight digits, the form IsPictureOf accepts after a base name, or nothing when
// the item's pictures are not dated or the site has no usable date.
std::string WebBuild::DateSuffix(int item) {
    const int code = Def().Item(item).OpCode;
    const bool gauges = code == 36 || code == 41 || code == 52 || item == Run().IconItem;
    // Two switches apply: FileDateSuffix[1] for codes 36, 41, 52 and the icon, FileDateSuffix[0]
    // for code 45. Other codes are never dated.
    const bool dated = gauges ? Def().FileDateSuffix[1] != 0 : code == 45 && Def().FileDateSuffix[0] != 0;
    if (!dated) return {};
    const double date = Seasons().Sites().GetFieldD("LPRBDATE");
    // Written as a negated test so that a NaN date is refused along with zero and negative ones.
    if (!(date > 0) || date > MaxDateSerial) return {};
    char text[16];
    // 5 March 2024 gives "_20240305". Year first and fixed widths make the order of names the
    // order of dates, on which the sort in GetGraphFiles relies.
    std::snprintf(text, sizeof text, "_%04d%02d%02d", Year(date), Month(date), Day(date));
    return text;
}

// The name follows the current site, so Sites must stand on the record being reported. Prefix "g",
// record 12 and the date above give "g12_20240305.png".
std::string WebBuild::PictureName(int item) {
    const std::string prefix = PicturePrefix(item);
    if (prefix.empty()) {
        writer_.FormAssert("ObjectFileName:" + Def().Item(item).Title + " - NOprefix");
        return {};
    }
    return prefix + std::to_string(Seasons().Sites().CurrentRID()) + DateSuffix(item) + ".png";
}

// The kind chooses the form of the name: 0 is the local path to save to, 1 the path below the web
// root used for the outbox, 2 the address a page puts in its image, and 3 the undated name a graph
// page is based on. Items that are not graphics get an empty name.
std::string WebBuild::ObjectFileName(int item, int kind) {
    if (!writer_.ObjectIsGraphic(item)) return {};
    const ReportItem& it = Def().Item(item);
    const std::string folder = PageFolder();
    // Such an item shows a picture file that already exists, named by its source, so no name is
    // composed for it. The icon item is left out because it is drawn by the run.
    if (item != Run().IconItem && it.OpCode == 24) {
        const std::string source = VQ().Expand(it.Source);
        const std::string relative = ToForwardSlashes(RelativePath(source, Def().LocalDataRoot));
        switch (kind) {
            case 1:
            case 3: return relative;
            case 2:
                if (!PerGrower()) return WebURL("", Run().AbsoluteLinks) + relative;
                // A grower's page lies one folder below the web root, so "pics/map.png" has to be
                // reached as "../pics/map.png".
                return Run().AbsoluteLinks ? WebURL("", true) + relative : "../" + relative;
            default: return source;
        }
    }
    // Leaving the date out gives the graph page the same name on each run, and gives GetGraphFiles
    // a base that matches the pictures of all dates.
    if (kind == 3) {
        const std::string prefix = PicturePrefix(item);
        return prefix.empty() ? std::string() : prefix + std::to_string(Seasons().Sites().CurrentRID()) + ".png";
    }
    const std::string name = PictureName(item);
    if (name.empty()) return {};
    switch (kind) {
        case 0: return WithTrailingSlash(Def().LocalDataRoot) + WithTrailingSlash(folder) + name;
        case 1: return ToForwardSlashes(WithTrailingSlash(folder) + name);
        case 2:
            if (Run().AbsoluteLinks) return ToForwardSlashes(WebURL("", true) + WithTrailingSlash(folder) + name);
            if (!PerGrower()) return ToForwardSlashes(WithTrailingSlash(folder) + name);
            // The page and its picture share the grower's folder, so the bare file name is enough.
            return name;
        default: return {};
    }
}

// Prepares the scratch picture for one item. It must run before the item is drawn, and
// HandleWebImage must save the result before the next item is prepared, because the next call
// clears it.
bool WebBuild::InitialiseTempPicture(int item) {
    try {
        draw::Surface* picture = writer_.ScratchPicture();
        if (picture == nullptr) {
            NoteProblem("No picture is available to draw web pictures on.");
            return false;
        }
        CMiniCanvas& canvas = Run().MiniCanvas;
        canvas.SetCanvas(picture);
        draw::Device& dev = picture->Dev();
        const double cmToTwip = dev.ScaleX(1, draw::ScaleCentimetres, draw::ScaleTwips);
        canvas.SetCmToTwip(cmToTwip);
        // The cast drops any fraction. A twip is 1/1440 inch, so at 96 dots an inch a pixel is 15
        // twips.
        canvas.SetPixToTwip(static_cast<std::int32_t>(dev.ScaleX(1, draw::ScalePixels, draw::ScaleTwips)));
        const ReportItem& it = Def().Item(item);
        const bool separate = it.OptionValue[item_option::SeparateImage] != 0;
        // An item with its own page is sized by its defined box, one within the report page by its
        // box in this run.
        float width = separate ? it.X2 - it.X1 : it.RunX2 - it.RunX1;
        float height = separate ? it.Y2 - it.Y1 : it.RunY2 - it.RunY1;
        if (!(width > 0) || !(height > 0)) {
            width = kIconWidthCm;
            height = kIconHeightCm;
        }
        dev.SetScaleMode(draw::ScaleCentimetres);
        // A centimetre is about 567 twips, so the 1 by 2 cm icon becomes about 567 by 1134 twips.
        dev.ResizeTwips(width * cmToTwip, height * cmToTwip);
        dev.SetPersistent(true);
        // A new colour starts a blank picture: nothing of the last one shows through.
        dev.SetBackColor(options_.graphBackColour);
        dev.Clear();
        return true;
    } catch (...) {
        writer_.FormErrorReport("InitialiseTempPicture");
        return false;
    }
}

// Saves the drawn picture, queues it and writes its separate page if it has one. The answer is
// false on every path, so it says nothing about success: a failed save shows in RunError and the
// noted write failure.
bool WebBuild::HandleWebImage(int item) {
    Trace("HandleWebImage():START:object=" + std::to_string(item), TraceDetail2);
    try {
        const bool icon = item == Run().IconItem;
        if ((!icon && Def().Item(item).OpCode == 24) || !writer_.ObjectIsGraphic(item)) return false;
        const bool separate = Def().Item(item).OptionValue[item_option::SeparateImage] == 1;
        // An undrawn picture is blank: it never replaces a picture saved
        // before.
        if (!icon && !Ticked(web_output::PngFiles)) {
            // The page is still renewed, and shows whatever picture was saved under that name
            // earlier.
            if (separate) OutputGraphReportHTML(item);
            return false;
        }
        const std::string file = ObjectFileName(item, 0);
        Trace("ObjectIsGraphic:file=" + file, TraceDetail2);
        draw::Surface* picture = writer_.ScratchPicture();
        // The order matters: the null test has to come before the picture is dereferenced.
        if (file.empty() || picture == nullptr || !SavePNGFile(*picture, NativePath(file))) {
            Run().RunError = true;
            NoteWriteFailure("The picture \"" + file + "\" cannot be saved, so the build stops.");
            return false;
        }
        // Only the icon can get here with PNG output unticked. It is then saved to disk but not
        // queued for sending.
        if (Ticked(web_output::PngFiles)) {
            const std::string name = ObjectFileName(item, 1);
            Trace("AddToFTP(" + name, TraceDetail2);
            if (IOutbox* outbox = Outbox()) outbox->AddFile(name);
        }
        // Comes after the save, so that the folder listing behind the page's date navigation
        // includes the new picture.
        if (separate) OutputGraphReportHTML(item);
    } catch (...) {
        writer_.FormErrorReport("HandleWebImage");
    }
    Trace("/HandleWebImage():EXIT", TraceDetail2);
    return false;
}

// Refills graphFiles_ and graphFileList_ for one base name. Base "gr7_12" finds "gr7_12.png" and
// "gr7_12_20240305.png". Both stay empty when graph files are not dated.
void WebBuild::GetGraphFiles(std::string_view baseName) {
    Trace("GetGraphFiles():START:basename=" + std::string(baseName), TraceDetail1);
    graphFiles_.clear();
    graphFileList_.clear();
    try {
        if (Def().FileDateSuffix[0] != 0) {
            const std::string folder =
                NativePath(WithTrailingSlash(Def().LocalDataRoot) + WithTrailingSlash(PageFolder()));
            std::error_code ec;
            // With the error code, a missing folder gives an empty list instead of an exception,
            // and an error midway ends the loop but keeps the names found so far.
            for (std::filesystem::directory_iterator at(folder, ec), end; !ec && at != end; at.increment(ec)) {
                const std::string name = at->path().filename().string();
                if (name.compare(0, 3, "gr0") == 0) continue;
                if (web_text::IsPictureOf(name, baseName)) graphFiles_.push_back(name);
            }
            // A directory listing has no promised order. Sorting puts the latest date last, where
            // OutputGraphReportHTML takes it as the current picture.
            std::stable_sort(graphFiles_.begin(), graphFiles_.end(),
                             [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
            for (const std::string& name : graphFiles_) {
                if (!graphFileList_.empty()) graphFileList_ += ",";
                graphFileList_ += name;
            }
        }
    } catch (...) {
        writer_.FormErrorReport("GetGraphFiles");
    }
    Trace("/GetGraphFiles():EXIT:GraphReportFilesCount=" + std::to_string(graphFiles_.size()), TraceDetail1);
}

// Writes the page for one picture of the current site. It replaces the lists GetGraphFiles filled
// before, and without a registered page writer it does nothing.
void WebBuild::OutputGraphReportHTML(int item) {
    Trace("OutputGraphReportHTML:object=" + std::to_string(item), TraceDetail2);
    try {
        const auto& make = ReportsHooksOf().makePageWriter;
        if (!make) return;
        std::unique_ptr<IPageWriter> page = make();
        const std::string base = FileNameWithoutExtension(ObjectFileName(item, 3));
        Trace("ls_BaseName=" + base, TraceDetail2);
        CSites& sites = Seasons().Sites();
        // A copy, so the base name and file mode set for this page do not reach the run's own
        // settings.
        PageWriterSettings settings = Run().PageSettings;
        settings.baseName = base;
        settings.htmlFileMode = 1;
        page->Configure(settings);
        const std::string farm = sites.GetFieldS("FarmName");
        const std::string title = VQ().Expand(Def().Item(item).Title);
        page->SetHTMLReportTitle(farm.empty() ? title : farm + ":" + title);
        page->SetFolder(PageFolder());
        GetGraphFiles(base);
        if (!HeldPageStep(*page, [&page] { return page->OpenHTMLFile(); })) return;
        const std::size_t count = graphFiles_.size();
        const std::string last = count > 0 ? graphFiles_.back() : std::string();
        const CSeasons& seasons = Seasons();
        const auto position = static_cast<std::size_t>(seasons.BigLoopPosition());
        // Out of range gives an empty text, which also covers position - 1 at position 0, where
        // the unsigned value wraps to a huge one.
        auto pageName = [this](std::size_t p) {
            return p < graphPageNames_.size() ? graphPageNames_[p] : std::string();
        };
        auto pageTitle = [this](std::size_t p) {
            return p < graphPageTitles_.size() ? graphPageTitles_[p] : std::string();
        };
        page->DoPrint("<h2 class=\"grower\">" + XMLEscape(sites.RFullName().ToText()) + "</h2>");
        page->DoPrint(" <input type=\"hidden\" name=\"graphfiles\" id=\"graphfiles\" value=" +
                      web_text::Attribute(graphFileList_) + " size=\"50\">");
        // The index starts at the number of files: with three dated pictures it is 3, the last and
        // latest of the list.
        page->DoPrint(" <input type=\"hidden\" name=\"graphindex\" id=\"graphindex\" value=" +
                      Quote(std::to_string(count)) + " size=\"1\">");
        page->DoPrint(" <p align=\"center\">");
        page->DoPrint("  <img align=" + Quote("center") + " id=\"graph\" src=" +
                      web_text::Attribute(ObjectFileName(item, 2)) + " alt=" + web_text::Attribute(last) + " >");
        page->DoPrint("  <br><code><span id=\"graphname\" style=\"visibility:hidden\">" + XMLEscape(last) +
                      "</span></code>");
        page->DoPrint(" </p> <!-- center -->");
        page->DoPrint(" <p class=\"footer\" style=\"text-align:center;\">");
        page->DoPrint("  <span class=\"right\">" + FooterDateText() + "</span>");
        page->DoPrint("  <span class=\"centreZ\">");
        // A grower's first record has no previous page, and its last no next one, so navigation
        // stays within the grower. The hidden word still takes up its space, which keeps the other
        // links in place.
        if (seasons.BigLoopDoGrowerHeader()) {
            page->DoPrint("<span class=\"menuitem\" style=\"visibility:hidden\">Previous</span> <!-- no previous -->");
        } else {
            page->DoPrint("<span class=\"menuitem\"><a href=" + web_text::Attribute(pageName(position - 1)) +
                          " title=" + web_text::Attribute(pageTitle(position - 1)) + ">Previous</a></span>");
        }
        if (count > 1) {
            page->DoPrint(
                "<span class=\"menuitem\"> | <a href=\"#\" id=\"previous\" onClick=\"showgraph(-1);\">Previous&nbsp;Date</a></span>");
        }
        // The link leads to the report's main page, so the extension comes from the run's page
        // writer, and from this page's writer only when the run has none.
        const std::string extension = Run().PageWriter ? Run().PageWriter->HTMExtension() : page->HTMExtension();
        page->DoPrint("<span class=\"menuitem\"> | <a href=" + web_text::Attribute(Def().WebBase + extension) +
                      " title=" + web_text::Attribute(Def().WebBase) + ">All Sites</a></span>");
        if (count > 1) {
            // Hidden at first because the page opens on the latest picture, which has no later
            // date to go to.
            page->DoPrint(
                "<span class=\"menuitem\"> | <a href=\"#\" id=\"next\" onClick=\"showgraph(1);\" "
                "style=\"visibility:hidden\">Next&nbsp;Date</a></span>");
        }
        if (seasons.BigLoopDoGrowerFooter()) {
            page->DoPrint(
                "   <span class=\"menuitem\"> | <span style=\"visibility:hidden\">Next</span></span> <!-- no next -->");
        } else {
            page->DoPrint("   <span class=\"menuitem\"> | <a href=" + web_text::Attribute(pageName(position + 1)) +
                          " title=" + web_text::Attribute(pageTitle(position + 1)) + ">Next</a></span>");
        }
        page->DoPrint("  </span> <!-- centre navigation -->");
        page->DoPrint("</p> <!-- footer -->");
        const bool written = HeldPageStep(*page, [&page] { return page->CloseHTMLFile(); });
        // Queued only once the page has been closed successfully, so an incomplete page is not
        // sent.
        if (written && Ticked(web_output::PngFiles)) {
            if (IOutbox* outbox = Outbox()) {
                outbox->AddFile(ToForwardSlashes(WithTrailingSlash(PageFolder()) + base + page->HTMExtension()));
            }
        }
    } catch (...) {
        writer_.FormErrorReport("OutputGraphReportHTML:" + std::to_string(item));
    }
    Trace("/OutputGraphReportHTML():EXIT", TraceDetail2);
}

}  // namespace terva
