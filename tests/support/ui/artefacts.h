#pragma once
#include <string>

namespace terva::test {

// Where pictures made by tests are saved for looking at: TERVA_SCREENSHOT_DIR
// when set, else "artefacts" beside the test program.
std::string ArtefactFolder();

}  // namespace terva::test
