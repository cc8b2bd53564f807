#include "support/ui/artefacts.h"

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>

namespace terva::test {

std::string ArtefactFolder() {
    namespace fs = std::filesystem;
    const char* dir = std::getenv("TERVA_SCREENSHOT_DIR");
    fs::path folder = (dir != nullptr && *dir != 0) ? fs::path(dir)
                                                    : fs::path(QCoreApplication::applicationDirPath().toStdString()) / "artefacts";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder.string();
}

}  // namespace terva::test
