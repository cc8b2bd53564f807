/*
 * Reads the shared list of standard comments and adds lines to it. Reading and adding both take
 * the whole file through ReadText and cut it with SplitCommentLines, so they agree on what a line
 * is. An addition builds the complete new text in memory and hands it to one replacing write. The
 * encode and decode functions work on text alone and touch no file.
 */
#include "editors/comments/standard_comments.h"

#include "base/text/replace_text.h"
#include "runtime/files/whole_files.h"

namespace terva::comments {

namespace {

// The whole file's text, decoded; Missing leaves text empty.
StandardCommentsRead::Status ReadText(const std::string& path, std::string& text, std::string& why) {
    std::string bytes;
    switch (whole_file::ReadRegularFile(path, kMaxCommentsFileBytes, bytes, why)) {
        case whole_file::ReadStatus::Ok: text = whole_file::DecodeFileText(bytes); return StandardCommentsRead::Loaded;
        case whole_file::ReadStatus::Missing: text.clear(); return StandardCommentsRead::Missing;
        default: return StandardCommentsRead::Failed;
    }
}

}  // namespace

// A tab between a and b, then CR LF and c, is stored as "a@b|c".
std::string EncodeStandardComment(std::string_view text) {
    return ReplaceAll(ReplaceAll(text, "\t", "@"), "\r\n", "|");
}

std::string DecodeStandardComment(std::string_view line) {
    return ReplaceAll(ReplaceAll(line, "@", "\t"), "|", "\r\n");
}

std::vector<std::string> SplitCommentLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        // The next line starts after the whole break: "a", CR LF, "b", CR, "c" gives three lines,
        // and two breaks in a row give an empty one.
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

StandardCommentsRead ReadStandardComments(const std::string& path) {
    StandardCommentsRead read;
    std::string text;
    read.status = ReadText(path, text, read.why);
    if (read.status != StandardCommentsRead::Loaded) return read;
    // Counts the lines left out too, so a reported number matches the line in the file.
    std::size_t number = 0;
    for (std::string& line : SplitCommentLines(text)) {
        ++number;
        if (line.size() > kMaxCommentLine) {
            read.tooLong.push_back(number);
            continue;
        }
        read.lines.push_back(std::move(line));
    }
    return read;
}

bool AppendStandardComment(const std::string& path, std::string_view storedLine, std::string& why) {
    std::string text;
    if (ReadText(path, text, why) == StandardCommentsRead::Failed) return false;
    // A comment saved before stays one line: saving it again writes nothing.
    for (const std::string& line : SplitCommentLines(text)) {
        if (line == storedLine) return true;
    }
    // A last line without its break gets one, so the new line stays apart.
    if (!text.empty() && text.back() != '\r' && !(text.size() >= 2 && text.ends_with("\r\n"))) text += "\r\n";
    text.append(storedLine);
    text += "\r\n";
    // Reading applies the same limit, so a file written here can still be read back.
    if (text.size() > kMaxCommentsFileBytes) {
        why = path + " would grow beyond " + std::to_string(kMaxCommentsFileBytes) + " bytes";
        return false;
    }
    return whole_file::ReplaceTextFile(path, text, why);
}

}  // namespace terva::comments
