// The web site's style sheet as the HTML e-mails read it: one rule's
// properties for a selector, with the built-in defaults it lacks appended.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/text/trim_text.h"
#include "comms/messages/send_email.h"
#include "runtime/files/file_ops.h"

namespace terva {

namespace {

void CssTrace(int lineType, std::string_view text) { ProcedureTraceL(TraceWeb, "CSendEmail", lineType, text); }
// The style lookups run eleven times a mail: their lines are built only
// when they will be written.
bool CssTraced(int lineType) { return TraceAdmits(TraceWeb, lineType); }

// Works byte by byte, so the result is as long as the input and a position in one is the same
// position in the other; StyleIn relies on this. The cast to unsigned char is needed because
// tolower is undefined for negative values other than EOF.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The pieces before each ";" of the trimmed list; the text after the last
// ";" is no property.
std::vector<std::string> Properties(std::string_view list) {
    // Only the list as a whole is trimmed. The pieces keep their inner blanks, and ";;" yields an
    // empty piece, so the caller trims names and skips pieces without a colon.
    const std::string trimmed = Trim(list);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (auto semi = trimmed.find(';'); semi != std::string::npos; semi = trimmed.find(';', start)) {
        pieces.push_back(trimmed.substr(start, semi - start));
        start = semi + 1;
    }
    return pieces;
}

}  // namespace

void CSSStripComments(std::string& as_Text) {
    for (auto open = as_Text.find("/*"); open != std::string::npos; open = as_Text.find("/*")) {
        const auto close = as_Text.find("*/", open + 2);
        // An unterminated comment runs to the end of the sheet.
        if (close == std::string::npos) {
            as_Text.erase(open);
            break;
        }
        as_Text.erase(open, close + 2 - open);
    }
    CssTrace(TraceExit, "/CSSStripComments()");
}

// Comments go first, then CR LF pairs and tabs, with nothing put in their place: a selector "h1"
// with its brace on the next line becomes "h1{". A CR or LF on its own stays.
std::string CSSClean(std::string_view text) {
    std::string out(text);
    CSSStripComments(out);
    std::string cleaned;
    cleaned.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') {
            ++i;
            continue;
        }
        cleaned += out[i];
    }
    std::erase(cleaned, '\t');
    return cleaned;
}

// Properties the rule already has win over the defaults, and names are compared without regard to
// case. With "color: red;" and the defaults "COLOR: blue; margin: 0;" only "margin: 0; " is added
// at the end.
void CSSAppendMissingProperties(std::string& as_Properties, std::string_view as_Defaults) {
    if (CssTraced(TraceStart)) {
        CssTrace(TraceStart,
                 "CSSAppendMissingProperties():as_style" + as_Properties + " :as_default" + std::string(as_Defaults));
    }
    // Taken once, before anything is appended, so defaults are checked against the rule's own
    // properties and not against each other.
    const auto rule = Properties(as_Properties);
    std::string appended;
    for (const auto& piece : Properties(as_Defaults)) {
        const auto colon = piece.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = Trim(piece.substr(0, colon));
        const auto second = piece.find(':', colon + 1);
        const std::string value =
            Trim(piece.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1));
        const bool present = std::any_of(rule.begin(), rule.end(), [&](const std::string& own) {
            const auto at = own.find(':');
            return at != std::string::npos && own.find(':', at + 1) == std::string::npos &&
                   Lower(Trim(own.substr(0, at))) == Lower(name);
        });
        if (!present) appended += name + ": " + value + "; ";
    }
    as_Properties += appended;
    if (CssTraced(TraceExit)) CssTrace(TraceExit, "/CSSAppendMissingProperties():as_style" + as_Properties);
}

namespace {

// The lookup over the sheet and its lower-case copy.
std::string StyleIn(std::string_view contents, std::string_view text, std::string_view as_StyleName,
                    std::string_view as_DefaultProperties) {
    std::string answer(as_DefaultProperties);
    // Without a sheet or a name the defaults are the answer, the same as for a selector that is
    // not found.
    if (contents.empty() || as_StyleName.empty()) return answer;
    const std::string name = Lower(as_StyleName);
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const auto open = text.find('{', at);
        // Later matches lie further on, so they would find no brace either.
        if (open == std::string::npos) break;
        // The name must fill the whole stretch from the match to the brace. Looking for "td"
        // passes over "td.head {" and stops at "td {".
        if (Trim(std::string_view(text).substr(at, open - at)) != name) continue;
        const auto close = text.find('}', open + 2);
        if (close == std::string::npos) continue;
        // The position comes from the lower-case text, but the rule is cut from the original, so
        // its values keep their case. Both texts must therefore have the same length. The first
        // matching rule is used and later ones are not read.
        answer = std::string(contents.substr(open + 1, close - open - 1));
        CSSAppendMissingProperties(answer, as_DefaultProperties);
        return answer;
    }
    return answer;
}

// The last sheet read, kept while its file keeps its identity, size and
// time: a run of mails reads and cleans it once, and a changed sheet is read
// again by the next mail.
struct KeptSheet {
    // Guards the fields below, which are shared by all mails of the program.
    std::mutex lock;
    std::string native;
    struct stat identity {};
    std::string contents, lowered;
};

// The device and inode notice a sheet replaced by another file under the same name, and the
// nanoseconds notice a second change within the same second.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void LoadSheet(std::string_view file, CssSheet& sheet) {
    const std::string native = NativePath(AppFullPath(file));
    struct stat now {};
    // The file is looked at before it is read. If it changes in between, the older identity is
    // kept with the newer text, so the next mail sees a difference and reads again.
    const bool known = ::stat(native.c_str(), &now) == 0 && S_ISREG(now.st_mode);
    KeptSheet& kept = Program().Object<KeptSheet>();
    {
        // The lock covers only the copying, not the file access below. Two threads may thus both
        // read a changed sheet, and the later one's copy is kept.
        std::lock_guard guard(kept.lock);
        if (known && kept.native == native && SameFile(kept.identity, now)) {
            sheet.contents = kept.contents;
            sheet.lowered = kept.lowered;
            return;
        }
    }
    const std::string text = FileContents(file);
    sheet.contents = CSSClean(text);
    // Lowered after the cleaning, so that its positions match those of contents.
    sheet.lowered = Lower(sheet.contents);
    // A file that cannot be looked at or read is read every time, so that
    // its failure is reported every time.
    const bool read = !text.empty() || now.st_size == 0;
    std::lock_guard guard(kept.lock);
    // An empty path marks the kept sheet as not reusable: stat fails on an empty path, so a known
    // file never has one.
    kept.native = known && read ? native : std::string();
    kept.identity = now;
    kept.contents = sheet.contents;
    kept.lowered = sheet.lowered;
}

}  // namespace

std::string CSSGetStyle(std::string_view contents, std::string_view as_StyleName,
                        std::string_view as_DefaultProperties) {
    // Lowers the whole sheet at each call; the member function avoids this by using the copy
    // LoadSheet prepared.
    return StyleIn(contents, Lower(contents), as_StyleName, as_DefaultProperties);
}

bool CSendEmail::CSSLoadFile(std::string_view as_File) {
    try {
        CssTrace(TraceStart, "CSSLoadFile():as_filename=" + std::string(as_File));
        LoadSheet(as_File, fs_Sheet);
        // Set only once LoadSheet has returned, so after a failure there the name is still that of
        // the sheet loaded before.
        fs_Sheet.loadedFile = std::string(as_File);
        CssTrace(TraceExit, "/CSSLoadFile():LoadedCSSfile=" + fs_Sheet.loadedFile +
                                " :Len( fs_CSSContents)=" + std::to_string(fs_Sheet.contents.size()) + " :lb_ok=True");
        return true;
    } catch (...) {
        ErrorReport("CSendEmail:CSSLoadFile()", true, true);
        return false;
    }
}

// Loads the sheet but leaves fi_UseCSSFile as it is. While that is zero, CSSGetStyle goes on
// answering with the defaults, whatever was loaded.
bool CSendEmail::CSSUseFile(std::string_view as_File) {
    CssTrace(TraceStart,
             "CSSUseFile():as_filename=" + std::string(as_File) + " :fi_UseCSSFile=" + std::to_string(fi_UseCSSFile));
    const bool ok = CSSLoadFile(as_File);
    CssTrace(TraceExit, std::string("/CSSUseFile() :lb_ok=") + TrueFalse(ok));
    return ok;
}

std::string CSendEmail::CSSGetStyle(std::string_view as_StyleName, std::string_view as_DefaultProperties) {
    try {
        if (CssTraced(TraceStart)) CssTrace(TraceStart, "CSSGetStyle():fs_LoadedCSSfile=" + fs_Sheet.loadedFile);
        if (CssTraced(TraceDetail1)) {
            CssTrace(TraceDetail1, "as_StyleName=" + std::string(as_StyleName) +
                                       " :as_DefaultProperties=" + std::string(as_DefaultProperties));
        }
        std::string answer(as_DefaultProperties);
        if (fi_UseCSSFile) {
            // The prepared lower-case copy is used only if its length fits the contents; otherwise
            // the free function makes a new one. The terva:: is needed because the member of the
            // same name hides that function.
            answer = fs_Sheet.lowered.size() == fs_Sheet.contents.size()
                         ? StyleIn(fs_Sheet.contents, fs_Sheet.lowered, as_StyleName, as_DefaultProperties)
                         : terva::CSSGetStyle(fs_Sheet.contents, as_StyleName, as_DefaultProperties);
        }
        if (CssTraced(TraceExit)) {
            CssTrace(TraceExit, "/CSSGetStyle():name|" + std::string(as_StyleName) + "| :DefaultProperties|" +
                                    std::string(as_DefaultProperties) + "| Changed=" +
                                    TrueFalse(answer != as_DefaultProperties) + " :Properties|" + answer + "|");
        }
        return answer;
    } catch (...) {
        ErrorReport("CSendEmail:CSSGetStyle()", true, true);
        // A failure gives an empty text, not the defaults.
        return {};
    }
}

}  // namespace terva
