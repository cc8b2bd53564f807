/*
 * Writes quoted texts and reads comma-separated fields back through one cursor over a text the
 * reader does not own, so that text must outlive it. NextRecord puts the cursor on a record's
 * first field. Text takes one field with its separator, and Integer and WholeNumber convert what
 * Text returns. EndRecord relies on the flag the last separator left, so it comes after the last
 * field read.
 */
#include "runtime/files/record_fields.h"

#include "base/kernel/errors.h"
#include "base/vb/vb_number.h"

namespace terva {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

void AppendQuoted(std::string& line, std::string_view text) {
    line += '"';
    for (char c : text) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

bool RecordFieldReader::NextRecord() {
    while (at_ < text_.size() && (IsBlank(text_[at_]) || IsLineEnd(text_[at_]))) ++at_;
    return at_ < text_.size();
}

std::string RecordFieldReader::Text() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    // Only blanks were skipped, not line ends, so a record ending in "5," still yields an empty
    // last field.
    if (at_ >= text_.size()) Raise(vberr::InputPastEnd, "Input past end of file: a record is cut short");
    std::string field;
    if (text_[at_] == '"') {
        ++at_;
        for (;;) {
            if (at_ >= text_.size()) Raise(vberr::InputPastEnd, "Input past end of file: a quoted text is not closed");
            const char c = text_[at_++];
            if (c != '"') {
                // With "a""b" between the separators, the doubled quote adds one quote and the
                // field is a"b.
                field += c;
            } else if (at_ < text_.size() && text_[at_] == '"') {
                field += '"';
                ++at_;
            } else {
                break;
            }
        }
        // Anything between the closing quote and the separator is dropped.
        while (at_ < text_.size() && text_[at_] != ',' && !IsLineEnd(text_[at_])) ++at_;
    } else {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] != ',' && !IsLineEnd(text_[at_])) ++at_;
        std::size_t end = at_;
        while (end > start && IsBlank(text_[end - 1])) --end;
        field.assign(text_.substr(start, end - start));
    }
    SkipSeparator();
    return field;
}

std::int16_t RecordFieldReader::Integer() {
    const std::string field = Text();
    return IsNumericText(field) ? CInt(Val(field)) : std::int16_t{0};
}

std::int32_t RecordFieldReader::WholeNumber(std::int32_t lowest, std::int32_t highest) {
    const std::string field = Text();
    if (field.empty()) return 0;
    if (!IsNumericText(field)) Raise(vberr::TypeMismatch, "Type mismatch: '" + field + "' is not a number");
    const double value = RoundHalfEven(Val(field));
    // Compared while still a double, because converting a value beyond 32 bits would be undefined.
    if (value < lowest || value > highest) Raise(vberr::Overflow, "Overflow: " + field);
    return static_cast<std::int32_t>(value);
}

void RecordFieldReader::EndRecord() {
    // After a line end the cursor already stands on the next record, which skipping would lose.
    if (!midLine_) return;
    while (at_ < text_.size() && !IsLineEnd(text_[at_])) ++at_;
}

void RecordFieldReader::SkipSeparator() {
    midLine_ = false;
    if (at_ >= text_.size()) return;
    if (text_[at_] == ',') {
        ++at_;
        midLine_ = true;
    } else if (text_[at_] == '\r') {
        ++at_;
        // An LF left behind would be read as an empty field.
        if (at_ < text_.size() && text_[at_] == '\n') ++at_;
    } else if (text_[at_] == '\n') {
        ++at_;
    }
}

}  // namespace terva
