#pragma once
// Stored file names come from a Windows past: "\" separators and any letter
// case. The resolver turns such a name, already made full, into a path this
// system can open.
//
// - Every "\" becomes "/".
// - When that exact path exists it is used as it stands. Otherwise each
//   component is looked up in its folder without regard to ASCII letter case;
//   when several entries match, the first in byte order wins, so the answer
//   does not depend on the order the folder lists them in. From the first
//   component that matches nothing on, the rest is kept as written, so a file
//   or folder about to be created keeps the caller's spelling.
// - A name with a drive prefix ("C:...") or a network prefix ("\\server...")
//   cannot exist here: it only has its separators turned and is otherwise left
//   as written, so it is simply not found. It is never matched against the
//   root folder, where "\\Home\u" would otherwise find "/home/u".
#include <cstddef>
#include <string>
#include <string_view>

namespace terva {

std::string NativePath(std::string_view stored);

// True for a name that begins with a drive ("C:") or a network prefix
// ("\\server"): a place that does not exist on this system.
bool HasWindowsRoot(std::string_view stored);

// While one lives on a thread, NativePath lists each folder it looks into
// once and keeps the listing, so a build that makes thousands of new files
// in one folder does not list the folder again for every one. The listing
// stays true to what the work on this thread does meanwhile: a name kept is
// checked to exist before it is given, and a name NativePath handed out as
// not found (about to be created) is found once it exists. Files that others
// make in a listed folder meanwhile are found only by their exact spelling.
class FolderListingScope {
public:
    FolderListingScope();
    ~FolderListingScope();
    FolderListingScope(const FolderListingScope&) = delete;
    FolderListingScope& operator=(const FolderListingScope&) = delete;
};

// How many folder listings NativePath has made on this thread.
std::size_t FolderListingsMade();

}  // namespace terva
