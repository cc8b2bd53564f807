// The site and crop editors on the shipped language file, as a new user
// opens them: every caption carries its language ID and reads from the file;
// only the texts the windows write at run time have none.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "editors/crops/ui/frm_crops_editor.h"
#include "editors/crops/ui/frm_save_site_as_crop.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "editors/site_editor/ui/frm_get_season_site.h"
#include "support/test_program.h"
#include "support/ui/demo_season.h"
#include "support/ui/shipped_captions.h"

namespace terva {
namespace {

struct EditorWindow {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

const EditorWindow kWindows[] = {
    {"Frm_EditSite", [] { return std::make_unique<Frm_EditSite>(); }},
    {"Frm_Crops", [] { return std::make_unique<Frm_CropsEditor>(); }},
    {"frm_SaveSiteAsCrop", [] { return std::make_unique<frm_SaveSiteAsCrop>(); }},
    {"Frm_GetSeasonSite", [] { return std::make_unique<Frm_GetSeasonSite>(); }},
};

// Controls whose captions the windows write from data or state: numbered
// rows, critical-date names from the crop, the edit state, the mode's
// option names, and the "..." of the choosers.
bool WrittenAtRunTime(const QObject& o, const QString& text) {
    static const std::set<QString> names = {"lbl_Depth", "lbl_Key", "lbl_CriticalDate", "Lbl_Editstatus", "Opt_SaveAs"};
    return names.count(o.objectName()) > 0 || text == QStringLiteral("...");
}

class EditorCaptions : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::StartAsNewUser(program)) GTEST_SKIP() << "no demonstration season in this build";
    }
    void TearDown() override { UnregisterSeasonSiteChooser(); }
};

TEST_F(EditorCaptions, EveryCaptionComesFromTheShippedFile) {
    for (const EditorWindow& w : kWindows) {
        std::unique_ptr<QWidget> window = w.make();
        ASSERT_EQ(window->objectName().toStdString(), w.name);
        for (const std::string& fault : test::ShippedCaptionFaults(*window, program)) ADD_FAILURE() << fault;
        for (const std::string& fault : test::UntaggedCaptions(*window, WrittenAtRunTime)) ADD_FAILURE() << fault;
    }
}

}  // namespace
}  // namespace terva
