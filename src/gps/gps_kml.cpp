#include "gps/gps_kml.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "gps/gps_text.h"
#include "platform/zip/zip_archive.h"
#include "runtime/language/language.h"

namespace terva::gps {

namespace {

// The boxes of a KMZ archive that cannot be read.
constexpr std::int32_t kCouldNotOpenText = 49202;
constexpr std::int32_t kNoFilesInZipText = 49203;

// Markup only: character references and the five named entities are read,
// a document type is skipped, never expanded.
constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_doctype;

long LineOfOffset(std::string_view text, std::ptrdiff_t offset) {
    const auto end =
        static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size())));
    return 1 + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

void Trace(const std::string& text) { ProcedureTraceL(0, "FGPS", 4, text); }

}  // namespace

bool LoadXmlText(std::string_view text, pugi::xml_document& document, ParseFailure& failure) {
    failure = {};
    // The parser would take a NUL for the document's end, and read a file cut there as whole.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        failure.code = pugi::status_bad_pcdata;
        failure.reason = "a NUL byte, which no XML document holds";
        failure.line = LineOfOffset(text, static_cast<std::ptrdiff_t>(nul));
        return false;
    }
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size(), kParseOptions);
    if (result) return true;
    failure.code = static_cast<int>(result.status);
    failure.reason = result.description();
    failure.line = LineOfOffset(text, result.offset);
    return false;
}

bool LoadXmlFile(const std::string& path, pugi::xml_document& document, ParseFailure& failure) {
    failure = {};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        failure.code = pugi::status_file_not_found;
        failure.reason = "File was not found";
        return false;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxKmlBytes) {
        failure.code = pugi::status_out_of_memory;
        failure.reason = "File is larger than " + std::to_string(kMaxKmlBytes) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        failure.code = pugi::status_io_error;
        failure.reason = "Error reading from file";
        return false;
    }
    return LoadXmlText(text, document, failure);
}

bool ReadKML(const std::string& path, const std::string& extensionWanted, pugi::xml_document& document,
             ParseFailure& failure) {
    failure = {};
    if (FileExtensionUpper(path) != "KMZ") return LoadXmlFile(path, document, failure);
    zip::ZipReader archive;
    if (!archive.Open(path)) {
        MyMsgBox(GetLanguageText(kCouldNotOpenText) + path + "\r\n" + archive.LastError());
        failure.reason = archive.LastError();
        failure.shown = true;
        return false;
    }
    const std::int64_t count = archive.Count();
    if (count <= 0) {
        MyMsgBox(GetLanguageText(kNoFilesInZipText) + " " + path);
        failure.reason = "No files in zip";
        failure.shown = true;
        return false;
    }
    for (std::int64_t i = 0; i < count; ++i) {
        const zip::EntryInfo entry = archive.Entry(i);
        Trace("entry=" + entry.name);
        if (entry.folder || FileExtensionUpper(entry.name) != extensionWanted) continue;
        std::string text;
        if (!archive.ReadEntry(i, kMaxKmlBytes, text)) {
            failure.code = pugi::status_io_error;
            failure.reason = archive.LastError();
            return false;
        }
        Trace("Unzipped contents:" + text.substr(0, 4096));
        return LoadXmlText(text, document, failure);
    }
    failure.reason = "No " + extensionWanted + " file in zip";
    return false;
}

double KmlNumber(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    std::size_t end = 0;
    while (end < text.size() && !blank(text[end])) ++end;
    return ReadCoordinate(text.substr(0, end)).value_or(0);
}

std::string ElementText(const pugi::xml_node& element) {
    std::string text;
    ForEachNode(element, [&](const pugi::xml_node& node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
        return true;
    });
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

}  // namespace terva::gps
