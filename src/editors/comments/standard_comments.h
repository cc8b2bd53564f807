#pragma once
// The standard comments file "comments.txt" of the shared folder: one comment
// a line, a tab stored as "@" and a line break as "|". Lines end with CR LF;
// a lone CR also ends one, a lone LF does not. Several computers add to the
// same file, so an addition reads the file afresh and appends to what it
// holds, through a replacing write that never leaves it half written.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terva::comments {

inline constexpr const char* kStandardCommentsFile = "comments.txt";
// Far beyond any list of comments a person keeps; a larger file is refused.
inline constexpr std::size_t kMaxCommentsFileBytes = 4 * 1024 * 1024;
// A longer line stays in the file but is left out of the list.
inline constexpr std::size_t kMaxCommentLine = 32000;

// Tabs become "@", then CR LF pairs "|"; a lone CR or LF stays.
std::string EncodeStandardComment(std::string_view text);
// "@" becomes a tab, then "|" CR LF.
std::string DecodeStandardComment(std::string_view line);
// The lines of a file's text: CR LF and a lone CR end a line, a lone LF does
// not; a break at the very end starts no further line.
std::vector<std::string> SplitCommentLines(std::string_view text);

struct StandardCommentsRead {
    enum Status { Loaded, Missing, Failed };
    Status status = Missing;
    // In file order, those longer than kMaxCommentLine left out.
    std::vector<std::string> lines;
    // Line numbers (from 1) of the lines left out.
    std::vector<std::size_t> tooLong;
    // Why the file could not be read.
    std::string why;
};

StandardCommentsRead ReadStandardComments(const std::string& path);

// Appends one stored line to the file as it is now (made when missing):
// every line already there stays, another computer's too. False, with the
// reason, when the file could not be read or written; it is then unchanged.
bool AppendStandardComment(const std::string& path, std::string_view storedLine, std::string& why);

}  // namespace terva::comments
