#include "support/ui/artefacts.h"

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>

namespace terva::test {

std::string ArtefactFolder() {
    namespace fs = std::filesystem;
    const char* dir = std::getenv("TERVA_SCREENSHOT_DIR");
    const fs::path folder = (dir != nullptr && *dir != 0)
                                ? fs::path(dir)
                                : fs::path(QCoreApplication::applicationDirPath().toStdString()) / "artefacts";
    fs::create_directories(folder);
    return folder.string();
}

}  // namespace terva::test
