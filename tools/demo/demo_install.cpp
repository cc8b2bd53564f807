#include "demo/demo_install.h"

#include <filesystem>
#include <string>

#include "data/db/quillon.h"
#include "demo/demo_description.h"
#include "demo/demo_generator.h"
#include "demo/demo_site_pass.h"
#include "runtime/files/file_ops.h"
#include "runtime/kernel/trace.h"
#include "windows/start_up.h"

namespace terva::demo {

bool InstallDemoSeason() {
    DemoDescription description;
    std::string error;
    if (!ReadDemoDescription(ShippedDemoDescription(), description, error)) {
        TraceLine("The starting set cannot be read: " + error);
        return false;
    }
    const std::vector<std::string> files = DemoFiles(description);
    for (const auto& file : files) {
        // One file of the set is enough to leave the folder as it is: a
        // deleted demo file does not come back.
        if (FileExistsAPI(file)) {
            TraceLine("Starting set not installed: " + file + " exists");
            return false;
        }
    }
    DemoResult result;
    if (GenerateDemo(description, ProgramSitePass(), result, error)) return true;
    CloseAllDatabases();
    std::error_code ec;
    for (const auto& file : files) std::filesystem::remove(file, ec);
    TraceLine("The starting set cannot be made: " + error);
    return false;
}

void RegisterDemoInstall() { StartUpHooksOf().installStartingSet = InstallDemoSeason; }

}  // namespace terva::demo
