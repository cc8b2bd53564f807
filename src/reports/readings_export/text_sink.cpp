/*
 * Gathers a run's text in memory and writes the file in one replace on closing. Open empties the
 * buffer, and Write adds to it only while the sink is open.
 */
#include "reports/readings_export/text_sink.h"

#include <filesystem>

#include "base/paths/path_resolver.h"
#include "runtime/files/whole_files.h"

namespace terva {

bool FileTextSink::Open(const std::string& path, std::string& why) {
    path_ = path;
    text_.clear();
    open_ = false;
    // A folder or a device at the name is refused now, not after the run.
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(NativePath(path), ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        why = "it is not a plain file";
        return false;
    }
    open_ = true;
    return true;
}

void FileTextSink::Write(std::string_view text) {
    if (open_) text_ += text;
}

bool FileTextSink::Close(std::string& why) {
    if (!open_) return true;
    // Cleared before the write, so that a failed replace is not tried again by a second Close,
    // which returns true.
    open_ = false;
    const bool ok = whole_file::ReplaceTextFile(NativePath(path_), text_, why);
    text_.clear();
    return ok;
}

}  // namespace terva
