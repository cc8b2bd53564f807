// The definition in memory: option letters, the item array, the kind tests,
// item descriptions and the reset of the header settings.
#include "reports/report_definition.h"

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/text_helpers.h"
#include "layouts/op_codes.h"
#include "reports/report_writer.h"
#include "runtime/units/text_conversions.h"

namespace terva {

namespace {

// Keeps a report definition usable in memory: it encodes per-item options as letters in a string,
// fills the eleven sections from a fixed table, grows the item array and resets the header
// settings. A ReportWriter fills its sections and allocates items when constructed, and its kind
// tests and descriptions then read that same definition. Sections, items and option positions are
// numbered from 1, so table and string lookups subtract one. Caught failures go through
// FormErrorReport, which also ends the run state.
constexpr const char* kTag = "FExport";

void CheckPosition(int position) {
    if (position < 1 || position > kOptionLetters) Raise(vberr::Subscript);
}

// The id member holds the descriptive sentence that ends up in SectionID; the short code goes to
// Name.
struct SectionText {
    const char* caption;
    const char* name;
    const char* id;
    const char* cssClass;
};

// Row order must match the report_section numbers, since lookups use section - 1: Detail is 5 and
// sits in the fifth row. A missing row would leave null pointers that InitialiseSections assigns
// to strings.
constexpr std::array<SectionText, kReportSections> kSectionTexts{{
    {"Page Header", "PH", "Printed at top of each page", "pageheader"},
    {"Report Header", "RH", "Printed on the first page", "reportheader"},
    {"Group1 Header", "GH1", "Printed before the first group break", "group1header"},
    {"Group2 Header", "GH2", "Printed before the second group break", "group2header"},
    {"Detail", "D", "Items printed for each site", "detail"},
    {"Column Headers", "CH", "Headings printed at the top of columns", "columnheaders"},
    {"Columns", "COL", "Printed in columns, with title at top of column", "columns"},
    {"Group2 Footer", "GF2", "Printed under the second group break", "group2footer"},
    {"Group1 Footer", "GF1", "Printed at end of first group break", "group1footer"},
    {"Report Footer", "RF", "Printed at the end of the report", "reportfooter"},
    {"Page Footer", "PF", "Printed at the bottom of each page", "pagefooter"},
}};

}  // namespace

int GetItemOption(std::string_view options, int position) {
    CheckPosition(position);
    // Read in place, unpadded: every item's options are read at each set-up.
    const auto at = static_cast<std::size_t>(position - 1);
    // A string shorter than the position reads as 0, the same as a stored "G". With the default
    // options, position 8 holds "H", giving 72 - 71 = 1.
    return at < options.size() ? static_cast<unsigned char>(options[at]) - 'G' : 0;
}

void SetItemOption(std::string& options, int position, int value) {
    CheckPosition(position);
    const int code = 'G' + value;
    // "G" is 71, so values from -70 to 56 fit. The check comes before the padding, so a rejected
    // value leaves the string unchanged.
    if (code < 1 || code > 127) Raise(vberr::InvalidCall);
    PadRightInPlace(options, kOptionLetters, "G");
    options[static_cast<std::size_t>(position - 1)] = static_cast<char>(code);
}

const char* DefaultSectionClass(int section) {
    // An out-of-range section gives an empty class here, whereas Section(n) throws.
    if (section < 1 || section > kReportSections) return "";
    return kSectionTexts[static_cast<std::size_t>(section - 1)].cssClass;
}

void InitialiseSections(ReportDefinition& definition) {
    for (int n = 1; n <= kReportSections; ++n) {
        const SectionText& text = kSectionTexts[static_cast<std::size_t>(n - 1)];
        ReportSection& section = definition.Section(n);
        section.Caption = text.caption;
        section.Name = text.name;
        section.SectionID = text.id;
        section.CSSClass = text.cssClass;
        section.Height = 1.0F;
    }
}

// Returns a reference to the one shared pointer, so callers can assign through it as well as read
// it.
ReportWriter*& ActiveReportWriter() {
    static ReportWriter* writer = nullptr;
    return writer;
}

ReportWriter::ReportWriter() {
    InitialiseSections(def_);
    // Element 0 is unused, so 101 elements hold items 1 to 100.
    def_.Items.resize(101);
}

ReportWriter::~ReportWriter() {
    // Clears the shared pointer only if it still names this writer; another active writer stays
    // registered.
    if (ActiveReportWriter() == this) ActiveReportWriter() = nullptr;
}

bool ReportWriter::FormErrorReport(std::string_view procedure) {
    run_.RunError = true;
    run_.ActiveRun = 0;
    return ErrorReport(std::string(kTag) + ": " + std::string(procedure));
}

void ReportWriter::FormTrace(std::string_view text, int level) const {
    ProcedureTraceL(TraceExport, kTag, level, text);
}

void ReportWriter::FormAssert(std::string_view text) const { TraceAssert(std::string(kTag) + ":" + std::string(text)); }

void ReportWriter::SetDirty() {
    // Values filled in during set-up do not count as edits by the user.
    if (designer_.SettingUp || designer_.Dirty) return;
    designer_.Dirty = true;
}

void ReportWriter::EnsureItemRoom(int last) {
    // Leaves 20 spare items: needing item 101 resizes to 122 elements, a capacity of 121. Growing
    // can move the array, so references to items taken earlier must not be used afterwards.
    if (last > def_.ItemCapacity()) def_.Items.resize(static_cast<std::size_t>(last) + 21);
}

void ReportWriter::AddPrintObject() {
    ++def_.ItemCount;
    try {
        EnsureItemRoom(def_.ItemCount);
    } catch (...) {
        FormErrorReport("AddPrintObject");
        // Rethrown after the report, so the caller does not go on to fill an item that has no
        // room.
        throw;
    }
}

bool ReportWriter::ObjectIsText(int item) const {
    if (item < 1 || item > def_.ItemCount) return false;
    const int code = def_.Item(item).OpCode;
    return code >= 20 && code <= 22;
}

bool ReportWriter::ObjectIsLine(int item) const {
    if (item < 1 || item > def_.ItemCount) return false;
    const int code = def_.Item(item).OpCode;
    return code >= 30 && code <= 32;
}

bool ReportWriter::ObjectIsGraphic(int item) const {
    // Tested before the range check, so the icon item counts as graphic even when its number is
    // above ItemCount. The lower bound keeps an IconItem of 0 from matching.
    if (item >= 1 && item == run_.IconItem) return true;
    if (item < 1 || item > def_.ItemCount) return false;
    switch (def_.Item(item).OpCode) {
        case 24:
        case 36:
        case 38:
        case 41:
        case 45:
        case 47:
        case 48:
        case 52: return true;
        default: return false;
    }
}

bool ReportWriter::ObjectIsGraphicAndSeparate(int item) const {
    if (!ObjectIsGraphic(item)) return false;
    // The icon item can pass the graphic test with a number beyond the array, where Item() would
    // throw.
    if (item > def_.ItemCapacity()) return false;
    return GetItemOption(def_.Item(item).Options, item_option::SeparateImage) == 1;
}

std::string ReportWriter::ItemDescription(int item) const {
    if (item < 0) return {};
    const ReportItem& it = def_.Item(item);
    // The title wins, then the source; an item with neither is described by its op code.
    if (!it.Title.empty()) return CRLFToBar(it.Title);
    if (!it.Source.empty()) return CRLFToBar(it.Source);
    return OpCodes().PublicOpCode(it.OpCode);
}

void ReportWriter::ClearAllControls() {
    try {
        def_.WebBase.clear();
        for (int n = 1; n <= kReportSections; ++n) def_.Section(n).Height = 1.0F;
        using namespace web_output;
        def_.WebOutput[WebPages] = 1;
        for (int n : {SendEmail, PublishData, Rss, Wap, GoogleMap}) def_.WebOutput[static_cast<std::size_t>(n)] = 0;
        // Must follow the loop above, which has just set GoogleMap to 0, so that Map takes the
        // reset value.
        def_.WebOutput[Map] = def_.WebOutput[GoogleMap];
        def_.MapBoxVisible = false;
        for (int n : {SmsToGrower, SmsEachSite, EmailToGrower, EmailEachSite})
            def_.WebOutput[static_cast<std::size_t>(n)] = 0;
        def_.OutputFile.clear();
        def_.JoinLookup = 0;
        def_.LookupFile.clear();
        for (auto& field : def_.JoinField) field.clear();
        def_.LookupHeaderLines = "1";
        def_.FirstLineHasNames = 0;
        def_.OuterJoin = 0;
        def_.RecordSourceType = 1;
        def_.Where.clear();
        def_.SQL.clear();
        def_.DatabaseName.clear();
        for (int level = 1; level <= 2; ++level) {
            def_.BreakOnChange[static_cast<std::size_t>(level)] = 0;
            def_.BreakFormat[static_cast<std::size_t>(level)].clear();
        }
        def_.SortField[1] = "FARM";
    } catch (...) {
        // The error is reported but not rethrown, so settings reset before the failure stay reset
        // and the rest keep their old values.
        FormErrorReport("ClearAllControls");
    }
}

std::string WebFolderURL(std::string_view address, std::string_view dataRoot) {
    std::string url = WithHttpPrefix(address);
    while (!url.empty() && url.back() == '/') url.pop_back();
    // Slashes are stripped from both sides of the join, so one can be added: a root of "\data\web"
    // becomes "data\web" here and ends the result as "/data/web/". An empty root leaves just the
    // address and its single slash.
    std::string_view root = dataRoot;
    while (!root.empty() && (root.front() == '/' || root.front() == '\\')) root.remove_prefix(1);
    url += "/";
    if (!root.empty()) url = WithTrailingSlash(url + std::string(root));
    return ToForwardSlashes(url);
}

}  // namespace terva
