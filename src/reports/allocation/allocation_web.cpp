// The allocation report as web pages: one page for the run or one per
// grower, each farm's or group's block as a PNG picture in its web folder,
// all queued in the internet outbox.
#include <filesystem>
#include <system_error>

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_format.h"
#include "draw/canvas/picture_files.h"
#include "draw/device.h"
#include "draw/styles/plot_styles.h"
#include "reports/allocation/allocation_report.h"
#include "reports/page_writer.h"
#include "reports/web/web_build.h"
#include "runtime/language/language.h"
#include "runtime/units/colours.h"
#include "schedule/outbox.h"

namespace terva::allocation {

namespace {

// Used in both the header and the footer of a page, so the two links stay the same.
constexpr const char* kMenuLink = "<a href=\"schedule.htm\" class=\"menu\">Schedule</a>";
// Colours keep red in the low byte and blue in the high one, the reverse of HTML's order.
constexpr draw::Rgb kRed = 255;
constexpr draw::Rgb kBlue = 0xFF0000;
// The refusals of a page and its heading.
constexpr std::int32_t kNoPageWriterText = 50300;
constexpr std::int32_t kGrowerText = 50301;
constexpr std::int32_t kGrowerLeftOutText = 50302;
constexpr std::int32_t kNotOneFolderText = 50303;
constexpr std::int32_t kThePageText = 50304;
constexpr std::int32_t kNotWrittenBelowText = 50305;
constexpr std::int32_t kSummaryHeadingText = 50306;
constexpr std::int32_t kNotWrittenWholeText = 50307;
constexpr std::int32_t kNoWebFolderText = 50308;
constexpr std::int32_t kPictureOfText = 50309;
constexpr std::int32_t kPictureNotSavedText = 50310;

// The season's number as a file name part: no separators, "%" spelled out.
std::string SeasonPart(std::string_view season) {
    std::string out;
    for (char c : season) {
        // Separators are dropped, not replaced: "2023/24" becomes "202324" and cannot point into
        // another folder.
        if (c == '/' || c == '\\') continue;
        if (c == '%') {
            out += "EFFICIENCY";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Gathers what the run had to leave out, for the window to show in one message afterwards. A text
// already in the list is traced again but not added, so a cause that returns for several blocks
// appears once.
void AllocationReport::WebProblem(const std::string& text) {
    Trace("WebProblem:" + text, 3);
    for (const std::string& known : webProblems_)
        if (known == text) return;
    webProblems_.push_back(text);
}

// Season "2023/24" gives "AH202324_" for a historical page. A prediction page is "AP" in every
// season.
std::string AllocationPageBase(int reportType, std::string_view seasonNumber) {
    return reportType == Historical ? "AH" + SeasonPart(seasonNumber) + "_" : "AP";
}

// One picture seen from three places. Kind 0 is the link inside the page, kind 1 the path below
// the web root for the outbox, and the rest the full path for saving. The name holds no season, so
// a later run of the same type writes to the same file.
std::string AllocationPictureName(int reportType, int kind, int htmlFileMode, std::string_view folder,
                                  std::string_view root) {
    const std::string withSlash = WithTrailingSlash(folder);
    const std::string name = std::string(reportType == Historical ? "AH" : "AP") + ".PNG";
    switch (kind) {
        // A single page for the run lies outside the growers' folders and needs "North/AP.PNG". A
        // grower's own page lies beside its picture and needs just "AP.PNG".
        case 0: return htmlFileMode == 0 ? ToForwardSlashes(withSlash + name) : name;
        case 1: return ToForwardSlashes(withSlash + name);
        default: return WithTrailingSlash(root) + withSlash + name;
    }
}

// An empty folder is accepted and means the web root itself.
bool AllocationFolderUsable(std::string_view folder) { return folder.empty() || web_text::IsSingleFolderName(folder); }

std::string AllocationReport::HTMLFileName(bool picture, int kind) {
    return Guarded("FAllocation:HTMLFileName", std::string(), [&] {
        // kind has no effect on a page's name, only on a picture's.
        if (!picture) return AllocationPageBase(s_.ReportType, src_.SeasonField("SEASONNUMBER"));
        return AllocationPictureName(s_.ReportType, kind, s_.HTMLFileMode, src_.WebFolder(), w_.RootFolder);
    });
}

// Opens the one page of a run in file mode 0. In the other modes there is nothing to open here,
// and true lets the report go on.
bool AllocationReport::DoReportHeader() {
    if (s_.OutputMode != OutputWeb || s_.HTMLFileMode != 0) return true;
    return HTMLOutputOpen();
}

bool AllocationReport::DoReportFooter() {
    // The counterpart of DoReportHeader, under the same condition. A failed close is kept as a web
    // problem and does not change the result.
    if (s_.OutputMode == OutputWeb && s_.HTMLFileMode == 0) HTMLOutputClose();
    return true;
}

// Configures the page writer, sets its folder, opens the page and writes the style block and
// heading, in that order. In file mode 1 a refusal also sets farmSkipped_, which stops
// HTMLSaveCanvas from saving that grower's picture.
bool AllocationReport::HTMLOutputOpen() {
    return Guarded("FAllocation:HTMLOutputOpen", false, [&] {
        if (!html_) {
            WebProblem(GetLanguageText(kNoPageWriterText));
            return false;
        }
        PageWriterSettings settings;
        settings.canDoTables = true;
        settings.cssFile = "terva.css";
        settings.localWebDataRoot = w_.RootFolder;
        settings.htmlFileMode = s_.HTMLFileMode;
        settings.baseName = HTMLFileName(false, 3);
        html_->Configure(settings);
        const std::string folder = src_.WebFolder();
        // A grower's page goes into its own folder only; a folder that
        // names anything else leaves that grower out.
        if (s_.HTMLFileMode == 1 && !AllocationFolderUsable(folder)) {
            WebProblem(GetLanguageText(kGrowerText) + " " + FarmName() + " " + GetLanguageText(kGrowerLeftOutText) +
                       " \"" + folder + "\" " + GetLanguageText(kNotOneFolderText));
            farmSkipped_ = true;
            return false;
        }
        // The folder is set for every page, and emptied in mode 0, so that one page stays in the
        // root.
        html_->SetFolder(s_.HTMLFileMode == 1 ? folder : std::string());
        if (!html_->OpenHTMLFile()) {
            WebProblem(GetLanguageText(kThePageText) + " " + settings.baseName + " " +
                       GetLanguageText(kNotWrittenBelowText) + " " + w_.RootFolder + ".");
            // In mode 0 a page that would not open does not skip the farm: its picture can still
            // be saved and queued.
            farmSkipped_ = s_.HTMLFileMode == 1;
            return false;
        }
        HTMLOutputCSS();
        html_->DoPrint("<h2>" + XMLEscape(GetLanguageText(kSummaryHeadingText)) + "</h2>");
        html_->DoPrint(std::string("<div class=\"header\">") + kMenuLink + "</div>");
        return true;
    });
}

void AllocationReport::HTMLOutputCSS() {
    Guarded("FAllocation:HTMLOutputCSS", [&] {
        // Pairs a CSS class with a plot style number. The colours are looked up as the page is
        // written, so they follow the current styles.
        static const std::array<std::pair<const char*, int>, 6> kClasses{{{"deliverirri", 13},
                                                                          {"effectiveirri", 12},
                                                                          {"deliverrain", 11},
                                                                          {"effectiverain", 10},
                                                                          {"deliverdrip", 78},
                                                                          {"effectivedrip", 77}}};
        html_->DoPrint("<style>");
        for (const auto& [name, style] : kClasses)
            html_->DoPrint(std::string(".") + name +
                           " {background-color: " + ColourToHexText(PlotStyles().GetStyleColour(style)) + ";}");
        html_->DoPrint(".efficiency {background-color: yellow;}");
        html_->DoPrint("td {text-align: right;}");
        html_->DoPrint("</style>");
    });
}

void AllocationReport::HTMLOutputClose() {
    Guarded("FAllocation:HTMLOutputClose", [&] {
        // With no page open there is nothing to finish, so a run whose page was refused can still
        // call this.
        if (!html_ || !html_->HTMLFileOpen()) return;
        html_->DoPrint(std::string("<div class=\"footer\">") + kMenuLink + "</div>");
        if (!html_->CloseHTMLFile()) {
            WebProblem(GetLanguageText(kThePageText) + " " + html_->RemoteRelativeFileName() + " " +
                       GetLanguageText(kNotWrittenWholeText));
            return;
        }
        // Queued only after a successful close, so a page known to be incomplete is not sent.
        if (IOutbox* outbox = Outbox()) outbox->AddFile(html_->RemoteRelativeFileName());
    });
}

// Saves the drawn block as the farm's picture, queues it and, when a page is open, links it there.
// The order matters: a picture that was not saved is neither queued nor linked.
bool AllocationReport::HTMLSaveCanvas() {
    return Guarded("FAllocation:HTMLSaveCanvas", false, [&] {
        Trace("HTMLSaveCanvas():START", 4);
        // Only traced, never a reason to stop. Between 0 and 0.5 nothing is noted: 12.4 drawn on
        // 12 passes silently, 13 on 12 is traced as 1.
        const double d = blockY_ - netHeight_;
        if (d < 0) Trace("HTMLSaveCanvas:difference=" + Format(Variant(d)), 4);
        if (d > 0.5) Trace("HTMLSaveCanvas:reduce by=" + Format(Variant(d)), 4);
        // HTMLOutputOpen has already recorded the reason, so none is added here.
        if (farmSkipped_) return false;
        if (w_.RootFolder.empty()) {
            WebProblem(GetLanguageText(kNoWebFolderText));
            return false;
        }
        const std::string folder = src_.WebFolder();
        // Checked here as well because in file mode 0 HTMLOutputOpen does not look at the folder,
        // yet the picture goes into it.
        if (!AllocationFolderUsable(folder)) {
            WebProblem(GetLanguageText(kGrowerText) + " " + FarmName() + " " + GetLanguageText(kGrowerLeftOutText) +
                       " \"" + folder + "\" " + GetLanguageText(kNotOneFolderText));
            return false;
        }
        const std::string file = HTMLFileName(true, 2);
        // The farm's folder is made when it is missing: a first run on a
        // fresh web root saves every farm's picture.
        std::error_code error;
        // The error code form does not throw. If the folder could not be made, the save below
        // fails and is reported there.
        std::filesystem::create_directories(
            std::filesystem::path(NativePath(WithTrailingSlash(w_.RootFolder) + folder)), error);
        if (webSurface_ == nullptr || !SavePNGFile(*webSurface_, NativePath(file), 1)) {
            WebProblem(GetLanguageText(kPictureOfText) + " " + FarmName() + " " +
                       GetLanguageText(kPictureNotSavedText) + " " + file + ".");
            return false;
        }
        if (IOutbox* outbox = Outbox()) outbox->AddFile(HTMLFileName(true, 1));
        if (html_ && html_->HTMLFileOpen()) {
            const std::string link = HTMLFileName(true, 0);
            html_->DoPrint("<h2 class=\"grower\">" + XMLEscape(FarmName()) + "</h2>");
            html_->DoPrint(" <p align=\"center\" class=\"graph\">");
            html_->DoPrint("    <img src=" + web_text::Attribute(link) + " alt=" + web_text::Attribute(link) + " >");
            html_->DoPrint(" </p>");
        }
        return true;
    });
}

// Draws layout aids over the block: guide 1 a centimetre grid, guide 2 the heights reserved for
// header, sites and totals. The labels hold true only when the device's scale is in centimetres.
// The drawing state is saved and restored around it all.
void AllocationReport::WebBlockGuides(long sites) {
    const auto& g = s_.ShowGuides;
    if (!g[1] && !g[2]) return;
    SaveDrawState();
    SetGuideStyle();
    const float width = dev_->ScaleWidth(), height = dev_->ScaleHeight();
    if (g[1]) {
        dev_->LineBox(0, 0, width, height, kRed);
        dev_->Line(0, 0, width, height);
        dev_->Line(0, height, width, 0);
        for (int cm = 1; cm <= height; ++cm) {
            dev_->Line(0, static_cast<float>(cm), width, static_cast<float>(cm));
            dev_->SetCurrentX(1);
            dev_->SetCurrentY(static_cast<float>(cm));
            dev_->Print(std::to_string(cm) + "cm");
        }
    }
    if (g[2]) {
        dev_->SetForeColor(kBlue);
        const auto mark = [&](float y, const std::string& label) {
            dev_->Line(0.5F, y, 2, y);
            dev_->SetCurrentX(0.5F);
            dev_->SetCurrentY(y);
            dev_->Print(label + Format(Variant(static_cast<double>(y))));
        };
        // Each mark stands at the lower edge of its part, as heights are added up. Header 3, two
        // sites of 4 and totals of 2 give marks at 3, 7, 11 and 13.
        float y = growerHeaderHeight_;
        mark(y, "Header");
        for (long i = 1; i <= sites; ++i) {
            y += detailBlockHeight_;
            mark(y, "Site" + std::to_string(i));
        }
        y += totalsBlockHeight_;
        mark(y, "Totals");
    }
    RestoreDrawState();
}

}  // namespace terva::allocation
