#include "forecast/forecast_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text/text_codec.h"
#include "platform/ini/safe_file.h"

namespace terva::forecast_io {

bool ReplaceFileSafely(const std::string& path, std::string_view bytes, std::string& why) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = "not a file";
        return false;
    }
    // A new file holds keys: its owner alone reads it.
    const ini::ReplaceResult replaced = ini::ReplaceFileContents(path, bytes, 0600);
    if (!replaced) why = std::strerror(replaced.error);
    return static_cast<bool>(replaced);
}

}  // namespace terva::forecast_io
