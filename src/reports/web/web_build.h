#pragma once
// The web build of a report: its pages (one for all growers, or one per
// grower in the grower's folder) with their pictures and graph pages, then
// the RSS feeds, the KML documents packed as KMZ, the map pages and the
// growers' e-mails and SMS messages, all queued in the internet outbox.
//
// A WebBuild attaches itself to a report writer for its lifetime, so the
// writer's run set-up and record loop reach the web procedures. The designer
// calls BuildWeb; the steps are public for it and for tests.
#include <array>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "draw/device.h"
#include "reports/report_writer.h"

namespace terva {

// The archive a KML document is packed into with its icons (a KMZ).
class IKmzArchive {
public:
    virtual ~IKmzArchive() = default;
    // Queues a file; one already queued or missing is refused. Answers the
    // number of files queued.
    virtual int AddFilesToZip(const std::string& file, bool recurse) = 0;
    virtual void SetZipFileName(const std::string& path) = 0;
    // Writes the archive from the queue, entries with their folders only
    // when asked, and empties the queue; false when it cannot be written.
    virtual bool Add(bool savePaths) = 0;
};

struct WebBuildHooks {
    // The archive writer of the transfer layer; until it registers, a KML
    // output is not packed and the build says so.
    std::function<std::unique_ptr<IKmzArchive>()> makeKmzArchive;
};
WebBuildHooks& WebBuildHooksOf();

// What the designer window shows of a build while it runs.
class IWebBuildView {
public:
    virtual ~IWebBuildView() = default;
    // The output box of the kind is being produced (or no longer).
    virtual void MarkOutput(int /*kind*/, bool /*producing*/) {}
    // The build has ticked or cleared the kind's output itself ("PNG files").
    virtual void ShowOutputTicked(int /*kind*/, bool /*ticked*/) {}
};

// The window's settings a build reads beside the definition.
struct WebBuildOptions {
    // "RSS: HTML format" and "Emails in HTML format".
    bool rssAllowHTML = false;
    bool emailHTML = false;
    // "Google map key:".
    std::string googleMapKey;
    // The background of graphs and diagrams on the web.
    draw::Rgb graphBackColour = 0xFFFFFF;
    // Addresses of the outside services the pages link to.
    std::string mapServiceURL = "https://maps.google.com";
    std::string mapScriptURL = "https://maps.googleapis.com";
    // The time the build's texts carry; none is the clock's.
    std::optional<std::time_t> fixedTime;
};

// The number of output kinds (check boxes 0 to 12).
inline constexpr int kWebOutputKinds = 13;

class WebBuild : public IWebRun {
public:
    explicit WebBuild(ReportWriter& writer);
    ~WebBuild() override;
    WebBuild(const WebBuild&) = delete;
    WebBuild& operator=(const WebBuild&) = delete;

    WebBuildOptions& Options() { return options_; }
    void SetView(IWebBuildView* view) { view_ = view ? view : &noView_; }

    // The whole build; false when it could not start or failed.
    bool BuildWeb();
    // Set by the build when it ends, whether it completed or not.
    bool WebBuilt() const { return webBuilt_; }
    // What the build passed over (refused folders, missing include files,
    // unpacked KMZ files), each once; told to the user at the build's end.
    const std::vector<std::string>& Problems() const { return problems_; }
    // A page, picture or feed of the build could not be written (a full
    // disk, a folder or link at its name): the build is not whole, and what
    // it did write is not offered for sending.
    bool WriteFailed() const { return writeFailed_; }
    // The problems in one box, which tells the user of their trace lines;
    // nothing when there are none.
    void ShowProblems(const std::string& heading);
    // The problems' trace lines are told: their caller shows them.
    void ProblemsTold();

    // --- Page run
    bool InitialiseHTML() override;
    void DoImagesRequired();
    void DoHTMLOutput();
    bool DoOpenHTMLFile();
    void DoCloseHTMLFile();
    static int ItemOptionForKind(int kind);
    std::string OutputURL(int kind, bool full) const;
    std::string OutputFolderURL(bool full) const;
    std::string WebURL(std::string_view name, bool full) const;
    std::string RelativeToWebRoot(std::string_view name) const;
    std::string FooterDateText() const;
    // The map centre of a slot (0, 0 when there is none).
    double MapLongitude(int slot) const;
    double MapLatitude(int slot) const;
    const std::vector<std::string>& GraphPageNames() const { return graphPageNames_; }

    // --- Sections
    bool DoHTMLSection(int section) override;
    // The section's opening markup; a non-empty id goes on its element.
    void StartCrossHeader(int section, std::string_view id = {});
    void EndCrossHeader(int section);
    void XMLReportFooter(int kind);

    // --- Items
    void OutputHTMLObject(int item);
    std::string FormatHTML(int item);
    static std::string ClassAttribute(std::string_view classText);
    static std::string AlignAttribute(int code);
    static std::string VAlignAttribute(int code);
    static std::string BoldText(int flag, std::string_view text);

    // --- Pictures and graph pages
    std::string ObjectFileName(int item, int kind);
    bool InitialiseTempPicture(int item) override;
    bool HandleWebImage(int item) override;
    void GetGraphFiles(std::string_view baseName);
    void OutputGraphReportHTML(int item);
    const std::vector<std::string>& GraphFiles() const { return graphFiles_; }
    const std::string& GraphFileList() const { return graphFileList_; }

    // --- Feeds
    void XMLOutput();
    // Whether the KML output is packed as KMZ with its icons: a build run
    // step by step (the designer's) says so before its pictures are made.
    void SetKmzWanted(bool wanted) { kmzWanted_ = wanted; }
    static bool OutputKindWritesFile(int kind);
    bool XMLOpenFile(int kind, std::string_view folder);
    bool XMLCloseFile(int kind);
    void WriteFeedLine(int level, std::string_view text);
    std::string RFC822Date() const;
    std::string XMLText(std::string_view text);
    std::string RSSDescription(std::string_view text) const;
    const std::string& PageLink() const { return pageLink_; }

    // --- Feed entries
    bool XMLGroupHeader(int kind);
    bool XMLDoRecord(int kind);
    bool XMLGroupFooter(int kind);
    void AppendGrowerEmail(std::string_view text);
    std::string OutputLinks();
    static std::string LinkAnchor(std::string_view label, std::string_view address);

private:
    ReportDefinition& Def() { return writer_.Definition(); }
    const ReportDefinition& Def() const { return writer_.Definition(); }
    RunState& Run() { return writer_.Run(); }
    const RunState& Run() const { return writer_.Run(); }
    bool Ticked(int kind) const;
    bool PerGrower() const { return Run().HTMLFileMode != 0; }
    std::string PageFolder() const;
    std::time_t NowTime() const;
    void NoteProblem(const std::string& text);
    // A file the build should have written and did not.
    void NoteWriteFailure(const std::string& text);
    // Runs a page writer's open or close with its own boxes held: what they
    // said goes with the build's other problems, told once at its end.
    bool HeldPageStep(IPageWriter& page, const std::function<bool()>& step);
    void Trace(std::string_view text, int level) const { writer_.FormTrace(text, level); }

    // The record the run stands on.
    bool HasRecord() const;
    bool GrowerHeader() const;
    bool GrowerFooter() const;
    long RecordPosition() const;
    std::string RecordDescription() const;
    // The current grower's folder cannot name a single folder below the
    // web root: its records are passed over (noted once).
    bool GrowerRefused();
    int MapSlot() const;
    bool MapCentreValid() const;
    void CloseGroupFooters();
    std::string LogoutLink() const;

    // Picture names.
    std::string PicturePrefix(int item);
    std::string DateSuffix(int item);
    std::string PictureName(int item);

    // Feed file.
    std::string SiteIcon();
    // Puts an icon the open KML names beside it, from bytes or from a file
    // of the build, and queues it at that path; false when it cannot be written.
    bool PlaceFeedIcon(const std::string& name, std::string_view bytes, bool replace);
    std::string ItemsText(int kind);
    void PackKmz();

    ReportWriter& writer_;
    WebBuildOptions options_;
    IWebBuildView noView_;
    IWebBuildView* view_ = &noView_;

    bool webBuilt_ = false;
    bool kmzWanted_ = false;
    std::vector<std::string> problems_;
    bool writeFailed_ = false;
    // The messages their trace lines wrote, not yet shown in a box.
    int problemMessages_ = 0;
    std::set<std::string> refusedFolders_;

    std::array<int, kReportSections + 1> webItemCount_{};
    // The element ids given on the open page.
    std::set<std::string> pageIds_;
    std::vector<std::string> graphPageNames_;
    std::vector<std::string> graphPageTitles_;
    std::vector<double> mapLongitude_;
    std::vector<double> mapLatitude_;
    std::map<int, int> reportNumbers_;

    std::vector<std::string> graphFiles_;
    std::string graphFileList_;

    // The open feed file, written whole when it is closed.
    bool feedOpen_ = false;
    std::string feedText_;
    std::string feedFileName_;
    std::string feedLocalPath_;
    std::array<std::string, kWebOutputKinds> outputFile_;
    std::string pageLink_;
    // The icons the open KML names, beside it: they go into its KMZ.
    std::vector<std::string> feedIcons_;
    // The same names, to find one among a grower's hundreds of icons.
    std::unordered_set<std::string> feedIconNames_;

    long growerID_ = 0;
    // Growers of the e-mail output being written, with and without an address.
    int growersAddressed_ = 0, growersUnaddressed_ = 0;
    std::string growerEmail_;
    std::string growerSMS_;
};

// Texts of the web outputs that need no run.
namespace web_text {
// "ddd, d mmm yyyy HH:MM:SS +hhmm" with English names and the offset of
// the local time zone at that moment.
std::string RFC822Date(std::time_t when);
// "ddd, d mmm yyyy HH:MM" in local time, English names.
std::string FooterDate(std::time_t when);
// CR LF and CR become LF, then every LF "<br>".
std::string LineBreaksToBR(std::string_view text);
// A number in KML and map pages: "." decimals whatever the locale, the
// shortest form with at most 15 significant digits.
std::string CoordinateText(double value);
// Both values finite, not 0, and on the globe.
bool UsableCoordinate(double longitude, double latitude);
// A grower folder is one name below the web root: no separator, no drive,
// no "." or "..", no control character.
bool IsSingleFolderName(std::string_view folder);
// A file named relative to the local web root that stays below it.
bool IsRelativeBelowRoot(std::string_view name);
// A value in double quotes, escaped for an attribute.
std::string Attribute(std::string_view value);
// Text safe inside a CDATA section ("]]>" split across two sections).
std::string CDataText(std::string_view text);
// Text safe inside an HTML comment.
std::string CommentText(std::string_view text);
// A picture in the folder listing that belongs to the base name: the base
// itself or the base with a date suffix ("_" and eight digits), ".png".
bool IsPictureOf(std::string_view fileName, std::string_view baseName);
}  // namespace web_text

}  // namespace terva
