// Loads arbitrary bytes as the shared standard comments file, then adds a
// comment made of the same bytes: the file must load without a crash, keep
// every line it had, and give the added comment back as one equal entry.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editors/comments/standard_comments.h"
#include "runtime/files/whole_files.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// The file of this run, in a folder of its own; nothing else of the
// program is needed.
const std::string& CommentsFile() {
    static const std::string path = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "terva-comments-fuzz-XXXXXX").string();
        if (!::mkdtemp(folder.data())) std::abort();
        static const std::string kept = folder;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(kept, ec);
        });
        return folder + "/" + terva::comments::kStandardCommentsFile;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace terva::comments;
    const std::string& path = CommentsFile();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const StandardCommentsRead before = ReadStandardComments(path);
    if (before.status != StandardCommentsRead::Loaded) return 0;

    // A comment typed in the window: CR LF line breaks, no lone CR.
    std::string typed;
    for (const char c :
         terva::whole_file::DecodeFileText(std::string_view(reinterpret_cast<const char*>(data), size))) {
        if (c == '\n')
            typed += "\r\n";
        else if (c != '\r')
            typed += c;
    }
    const std::string stored = EncodeStandardComment(typed);
    if (stored.size() > kMaxCommentLine) return 0;
    std::string why;
    if (!AppendStandardComment(path, stored, why)) return 0;

    const StandardCommentsRead after = ReadStandardComments(path);
    Check(after.status == StandardCommentsRead::Loaded);
    Check(after.lines.size() == before.lines.size() + 1);
    for (std::size_t i = 0; i < before.lines.size(); ++i) Check(after.lines[i] == before.lines[i]);
    Check(after.lines.back() == stored);
    if (typed.find_first_of("@|") == std::string::npos) Check(DecodeStandardComment(stored) == typed);
    return 0;
}
