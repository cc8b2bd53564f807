#include "lookups/lookup_lines.h"

#include <algorithm>

#include "base/kernel/errors.h"
#include "base/text/trim_text.h"
#include "runtime/files/file_lines.h"
#include "runtime/files/file_numbers.h"

namespace terva::lookup_detail {

namespace {

// Fields of a line split at `separator`, double-quoted stretches protecting
// it, as ParseAny counts them.
std::size_t CountSeparated(std::string_view line, char separator) {
    std::size_t fields = 1;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == separator) {
            ++fields;
        }
    }
    return fields;
}

}  // namespace

void SplitLookupLine(std::string_view line, FieldArray& fields, int& count) {
    count = 0;
    if (fields.empty()) fields.resize(21);
    char separator = 0;
    for (char c : {'~', '\t', ','}) {
        if (line.find(c) != std::string_view::npos) {
            separator = c;
            break;
        }
    }
    std::size_t most = 0;
    if (separator != 0) {
        most = CountSeparated(line, separator);
    } else {
        // Split at runs of blanks: a field ends at a blank or a closing
        // quote, so there are never more fields than both together + 1. The
        // array must hold them all, as the blank splitter does not grow it
        // (past the cap it fails with 6 itself).
        most = 1;
        for (char c : line) most += (c == ' ' || c == '"') ? 1 : 0;
        const std::size_t room = std::min<std::size_t>(most, kMaxLineFields) + 2;
        if (fields.size() < room) fields.resize(room);
    }
    if (separator != 0 && most > static_cast<std::size_t>(kMaxLineFields)) {
        Raise(vberr::Overflow, "A line holds more than " + std::to_string(kMaxLineFields) + " fields");
    }
    ParseLine(line, fields, count);
}

bool SplitPlainLine(std::string_view line, std::vector<std::string_view>& parts) {
    if (line.find('"') != std::string_view::npos) return false;
    char separator = 0;
    for (char c : {'~', '\t', ','}) {
        if (line.find(c) != std::string_view::npos) {
            separator = c;
            break;
        }
    }
    if (separator == 0) return false;
    parts.clear();
    std::size_t from = 0;
    for (;;) {
        if (parts.size() == kMaxPlainFields) return false;
        const std::size_t at = line.find(separator, from);
        parts.push_back(line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return true;
        from = at + 1;
    }
}

bool ReadLookupLine(int fileNumber, std::string& line, FieldArray& fields, int& count) {
    count = 0;
    if (!GetLine(fileNumber, line)) return false;
    SplitLookupLine(line, fields, count);
    return true;
}

bool ReadTaggedLookupLine(int fileNumber, std::string& line, FieldArray& fields, int& count) {
    count = 0;
    std::string tag;
    if (!GetTaggedLine(fileNumber, line, tag)) return false;
    SplitLookupLine(line, fields, count);
    return true;
}

FileNumberGuard::~FileNumberGuard() {
    try {
        CloseFileNumber(number_);
    } catch (...) {
        number_ = 0;
    }
}

}  // namespace terva::lookup_detail
