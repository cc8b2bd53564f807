/*
 * Keeps a table that translates external IDs into our own, read from a text file with a header
 * line and one comma-separated entry per line. InitialiseLookup must succeed first; DoLookup then
 * searches the entries and adds a placeholder for an ID it does not find. InvalidValuesPresent,
 * called after the lookups, saves the table and tells the user if placeholders remain to be filled
 * in. dirty_ records that there is something to write and loaded_ that the entries stand for the
 * file, and SaveLookup checks both. Errors are caught in these methods and reported through
 * ErrorRoutine.
 */
#include "lookups/idmap.h"

#include <cstring>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/text/split_text.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "lookups/lookup_lines.h"
#include "platform/ini/safe_file.h"
#include "runtime/files/file_lines.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"

namespace terva {

using lookup_detail::FileNumberGuard;

namespace {

// Both ways of adding an entry, AddEntry for the file and DoLookup for unknown IDs, keep to this
// limit.
constexpr int kMaxEntries = 32767;

constexpr std::int32_t kNoFileNameText = 183;
constexpr std::int32_t kAddedText = 184;
constexpr std::int32_t kUnassignedText = 185;
constexpr std::int32_t kLookupFileText = 186;
constexpr std::int32_t kMustBeEditedText = 187;
constexpr std::int32_t kTooManyText = 188;
constexpr std::int32_t kExternalIDText = 189;
constexpr std::int32_t kOfEntryText = 190;
constexpr std::int32_t kNotNumberText = 191;
constexpr std::int32_t kNotLoadedText = 192;
constexpr std::int32_t kNotWrittenText = 193;

// The text before the first "'" (the whole text when there is none).
std::string_view BeforeQuote(std::string_view text) { return text.substr(0, text.find('\'')); }

}  // namespace

bool CLookupSimple::InitialiseLookup(std::string_view file, std::string_view header, int sortBy) {
    Trace(TraceStart, "InitialiseLookup():file=" + std::string(file) + ":Header=" + std::string(header) +
                          ":ai_SortBy=" + std::to_string(sortBy));
    bool answer = false;
    int fileNumber = 0;
    try {
        // Kept as text because it is compared with the own field as it stands in the file. It must
        // agree with the number 999999 that DoLookup hands out for an unknown ID.
        invalidValue_ = "999999";
        newAdded_ = 0;
        entries_.clear();
        dirty_ = false;
        loaded_ = false;
        badIdShown_ = false;
        // The given header matters when the file has yet to be made; an existing file's first line
        // replaces it below. An empty header leaves the names from an earlier call in place.
        if (!header.empty()) {
            header_.assign(header);
            ParseHeader();
        }
        file_.assign(file);
        sortBy_ = sortBy;
        if (file_.empty()) {
            MyMsgBox(GetLanguageText(kNoFileNameText));
        } else if (!FileExistsAPI(AppFullPath(file_))) {
            // A missing file is created with just the header. Both flags are set because
            // SaveLookup does nothing when dirty_ is false and raises an error when loaded_ is
            // false.
            loaded_ = true;
            dirty_ = true;
            answer = SaveLookup();
        } else if (OpenFile(file_, fileNumber, OpenInput)) {
            FileNumberGuard guard(fileNumber);
            std::string line;
            // A file without even a header line is an error, not an empty table.
            if (!GetLine(fileNumber, line)) Raise(vberr::InputPastEnd);
            header_ = line;
            ParseHeader();
            while (GetLine(fileNumber, line)) AddEntry(line);
            CloseFileNumber(fileNumber);
            // Set after the last line has been read. If reading fails, loaded_ stays false and a
            // later SaveLookup refuses to write the emptied table over the file.
            loaded_ = true;
            answer = true;
        }
    } catch (...) {
        CloseFileNumber(fileNumber);
        entries_.clear();
        ErrorRoutine("InitialiseLookup():file=" + file_);
        answer = false;
    }
    Trace(TraceExit, "InitialiseLookup()");
    return answer;
}

// Takes the two names from the text before the first apostrophe: "Device,Site 'note" gives Device
// and Site. With fewer than two fields the names stay as they were.
void CLookupSimple::ParseHeader() {
    const std::vector<std::string_view> fields = SplitView(TrimView(BeforeQuote(header_)), ',');
    if (fields.size() >= 2) {
        externalName_.assign(fields[0]);
        ourName_.assign(fields[1]);
    }
}

// "12, 345 'North" becomes external 12, own 345 and comment North. Blank lines and lines with a
// comment alone have fewer than two fields and are skipped, so they are not in the file after the
// next save.
void CLookupSimple::AddEntry(std::string_view line) {
    const std::size_t quote = line.find('\'');
    std::string comment;
    if (quote != std::string_view::npos) comment.assign(TrimView(line.substr(quote + 1)));
    const std::vector<std::string_view> fields = SplitView(TrimView(BeforeQuote(line)), ',');
    if (fields.size() < 2) return;
    if (static_cast<int>(entries_.size()) >= kMaxEntries) Raise(vberr::Overflow, GetLanguageText(kTooManyText));
    Entry entry{Trim(fields[0]), Trim(fields[1]), std::move(comment)};
    // A third field takes precedence over the text after the apostrophe: "12,345,Spare 'North"
    // keeps Spare. SaveLookup writes it back after an apostrophe.
    if (fields.size() >= 3) entry.comment.assign(fields[2]);
    entries_.push_back(std::move(entry));
}

// Searches from the front, so the first of several equal external IDs wins. If an error is raised,
// it is reported and ourId keeps the value the caller passed in.
void CLookupSimple::DoLookup(std::int32_t externalId, std::int32_t& ourId) {
    Trace(TraceStart, "DoLookup():ExternalID=" + std::to_string(externalId) + ":al_OurID=" + std::to_string(ourId));
    bool found = false;
    try {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            if (!IsNumericText(e.external)) {
                // Such an entry can never match a device ID: it is told
                // once and passed over, so every ID gets the same answer.
                if (!badIdShown_) {
                    badIdShown_ = true;
                    try {
                        // Raised and caught on the spot, so that ErrorRoutine reports it as an
                        // error while the search goes on with the next entry. The entry number in
                        // the text counts from 1.
                        Raise(vberr::TypeMismatch, GetLanguageText(kExternalIDText) + " '" + e.external + "' " +
                                                       GetLanguageText(kOfEntryText) + " " + std::to_string(i + 1) +
                                                       " " + GetLanguageText(kNotNumberText));
                    } catch (...) {
                        ErrorRoutine("DoLookup:" + std::to_string(externalId));
                    }
                }
                continue;
            }
            // Compared as numbers, so an entry written 007 matches the ID 7. A double holds each
            // 32-bit integer exactly, so no two IDs run together.
            if (CDbl(e.external) == static_cast<double>(externalId)) {
                // Converted before found and ourId are set; if the conversion fails, the caller's
                // value is untouched.
                const std::int32_t id = CLng(NumberOrZero(std::string_view(e.own)));
                found = true;
                ourId = id;
                Trace(TraceLog, "ID=" + std::to_string(ourId) + " :found=True");
                break;
            }
        }
        if (!found) {
            if (static_cast<int>(entries_.size()) >= kMaxEntries) Raise(vberr::Overflow, GetLanguageText(kTooManyText));
            const std::string id = std::to_string(externalId);
            entries_.push_back({id, invalidValue_, externalName_ + "=" + id + "/" + ourName_ + "= ???"});
            ourId = 999999;
            dirty_ = true;
            ++newAdded_;
            Trace(TraceLog, "ID=" + std::to_string(ourId) + " added:NewAdded=" + std::to_string(newAdded_));
        }
    } catch (...) {
        ErrorRoutine("DoLookup:" + std::to_string(externalId));
    }
    Trace(TraceExit, std::string("/DoLookup():found=") + TrueFalse(found) + ":NewAdded=" + std::to_string(newAdded_));
}

bool CLookupSimple::InvalidValuesPresent() {
    try {
        int placeholders = 0;
        for (const Entry& e : entries_) placeholders += e.own == invalidValue_ ? 1 : 0;
        if (sortBy_ > 0 || placeholders > 0 || dirty_) {
            // Forces the write when just a sort order or old placeholders call for it, since
            // SaveLookup returns at once when dirty_ is false.
            dirty_ = true;
            SaveLookup();
        }
        if (placeholders == 0) return false;
        // The first number counts IDs added since InitialiseLookup, the second all placeholders:
        // with three already in the file and two new ones the message gives 2 and 5.
        MyMsgBox(std::to_string(newAdded_) + " " + GetLanguageText(kAddedText) + "\r\n" + std::to_string(placeholders) +
                 " " + GetLanguageText(kUnassignedText) + invalidValue_ + "\r\n" + GetLanguageText(kLookupFileText) +
                 " " + file_ + "\r\n" + GetLanguageText(kMustBeEditedText));
        return true;
    } catch (...) {
        ErrorRoutine("InvalidValuesPresent");
        return false;
    }
}

bool CLookupSimple::SaveLookup() {
    if (!dirty_) return true;
    try {
        if (!loaded_) Raise(vberr::PathFileAccess, GetLanguageText(kNotLoadedText));
        // Sorts entries_ itself, so later lookups go through the table in the saved order.
        SortLookup();
        const std::string target = NativePath(AppFullPath(file_));
        std::string text = header_ + "\r\n";
        for (const Entry& e : entries_) text += e.external + "," + e.own + " '" + e.comment + "\r\n";
        // A crash leaves the old file or the new one.
        if (const auto replaced = ini::ReplaceFileContents(target, text); !replaced) {
            Raise(vberr::PathFileAccess,
                  target + " " + GetLanguageText(kNotWrittenText) + " " + ini::WriteErrorText(replaced.error));
        }
        // Cleared after the file has been replaced, so a failed save can be tried again.
        dirty_ = false;
        return true;
    } catch (...) {
        ErrorRoutine("SaveLookup File: " + file_);
        return false;
    }
}

void CLookupSimple::SortLookup() {
    try {
        // The first field found holding a value that is not a number is
        // compared as text.
        bool externalIsText = false;
        bool ownIsText = false;
        // The scan stops at the first such value, so at most one of the flags is set, and within
        // an entry the external ID is tested first.
        for (const Entry& e : entries_) {
            if (!IsNumericText(e.external)) {
                externalIsText = true;
                break;
            }
            if (!IsNumericText(e.own)) {
                ownIsText = true;
                break;
            }
        }
        // Below 1 the entries keep their order; 1 sorts by external ID and 2 by our own. A higher
        // value exchanges nothing, as greater then returns false.
        if (sortBy_ < 1) return;
        const bool asText = sortBy_ == 1 ? externalIsText : ownIsText;
        const auto field = [this](const Entry& e) -> const std::string& { return sortBy_ == 1 ? e.external : e.own; };
        const auto greater = [&](const Entry& a, const Entry& b) {
            if (sortBy_ != 1 && sortBy_ != 2) return false;
            if (asText) return field(a) > field(b);
            return Val(field(a)) > Val(field(b));
        };
        const auto count = static_cast<long>(entries_.size());
        // A Shell sort with bubble passes: entries gap apart are exchanged until none is out of
        // order, then the gap is halved. Five entries give gaps 2 and 1. Entries with equal keys
        // can change places.
        long gap = static_cast<long>(RoundHalfEven(count / 2.0));
        while (gap >= 1) {
            long limit = count - gap;
            for (;;) {
                bool exchanged = false;
                long lastExchange = 0;
                for (long i = 1; i <= limit; ++i) {
                    Entry& a = entries_[static_cast<std::size_t>(i - 1)];
                    Entry& b = entries_[static_cast<std::size_t>(i - 1 + gap)];
                    if (greater(a, b)) {
                        std::swap(a, b);
                        exchanged = true;
                        // Pairs after the last exchange are in order, so the next pass can stop
                        // one gap before it: with gap 1 and the last exchange at 3, it runs to 2.
                        lastExchange = i - gap;
                    }
                }
                if (!exchanged) break;
                limit = lastExchange;
            }
            // Rounding a half to the even number turns 0.5 into 0, which ends the loop; rounding
            // it up would leave the gap at 1 for ever.
            gap = static_cast<long>(RoundHalfEven(gap / 2.0));
        }
    } catch (...) {
        ErrorRoutine("SortLookup");
    }
}

bool CLookupSimple::ErrorRoutine(std::string_view procedure) {
    return ErrorReport("CLookup:" + file_ + ":" + std::string(procedure), true, true);
}

void CLookupSimple::Trace(int lineType, std::string_view text) const {
    ProcedureTraceL(TraceGeneral, "CLookupSimple", lineType, text);
}

}  // namespace terva
