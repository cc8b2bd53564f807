#pragma once
// Files that hold passwords, keys or logins: the season register (the
// growers' logins), the settings files, the transfer services and the
// forecasts file. Whoever creates or replaces one makes it readable and
// writable by its owner alone, whatever the umask or its mode before.
#include <string>
#include <string_view>
#include <sys/types.h>

namespace terva {

// Whether the file's own name (letter case ignored) is one of them.
bool IsOwnerOnlyFile(std::string_view path);
// Adds a name to them (a register kept under another name).
void AddOwnerOnlyName(std::string_view name);
// The mode such a file gets.
inline constexpr mode_t kOwnerOnlyMode = 0600;
// Narrows an open file of that kind to its owner; true when it is no such
// file or the mode is set.
bool NarrowIfOwnerOnly(int fd, std::string_view path);

}  // namespace terva
