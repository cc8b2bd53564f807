/*
 * Fetches the web export settings from the shared file, passing run-time default paths for two of
 * them.
 */
#include "options/web_keys.h"

#include "base/paths/file_paths.h"

namespace terva {

std::string GetWebAddress() { return GetSharedSetting(keys::ExportWebAddress); }
std::string GetWebDataRoot() { return GetSharedSetting(keys::ExportWebDataRoot); }
// This default lies under the shared folder, unlike GetWebDataRoot's bare "web".
std::string GetLocalDataRoot() { return GetSharedSetting(keys::ExportLocalDataRoot, Variant(SharedFullPath("web"))); }
std::string GetCSSFile() { return GetSharedSetting(keys::ExportCSSFile, Variant(SharedFullPath("web/terva.css"))); }

}  // namespace terva
