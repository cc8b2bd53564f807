#pragma once
// Where pictures that window tests make are saved for looking at:
// $TERVA_SCREENSHOT_DIR, else "artefacts" beside the test program.
#include <string>

namespace terva::test {

std::string ArtefactFolder();

}  // namespace terva::test
