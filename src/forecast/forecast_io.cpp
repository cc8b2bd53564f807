#include "forecast/forecast_io.h"

#include "platform/ini/safe_file.h"

namespace terva::forecast_io {

bool ReplaceFileSafely(const std::string& path, std::string_view bytes, std::string& why, bool secret, bool swept) {
    const ini::ReplaceResult replaced =
        ini::ReplaceFileContents(path, bytes, 0600, secret ? ini::FileMode::Always : ini::FileMode::KeepExisting,
                                 swept ? ini::StaleTemporaries::AlreadyRemoved : ini::StaleTemporaries::Remove);
    if (!replaced) why = ini::WriteErrorText(replaced.error);
    return static_cast<bool>(replaced);
}

void RemoveStaleTemporaries(const std::vector<std::string>& paths) { ini::RemoveStaleTemporaries(paths); }

}  // namespace terva::forecast_io
