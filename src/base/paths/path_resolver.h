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
#include <string>
#include <string_view>

namespace terva {

std::string NativePath(std::string_view stored);

// True for a name that begins with a drive ("C:") or a network prefix
// ("\\server"): a place that does not exist on this system.
bool HasWindowsRoot(std::string_view stored);

}  // namespace terva
