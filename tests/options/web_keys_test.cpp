// The "Export" and "Web" keys that windows below the outbox read too: one
// default for every reader, and the stored value whatever the letter case
// of the section it was written under.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "options/graph_options.h"
#include "options/web_keys.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class WebKeysTest : public test::ProgramTest {
protected:
    void SetUp() override {
        fs::create_directories(program.Home() + "Shared");
        GOptions().Initialise();
    }
};

TEST_F(WebKeysTest, UnsetTheyGiveTheSharedDefaultsAndSetWhatIsStored) {
    struct Case {
        const char* what;
        std::function<std::string()> read;
        std::string unset;
        const char* section;
        const char* key;
    };
    const std::string shared = program.Home() + "Shared/";
    const Case cases[] = {
        {"local web root", [] { return GetLocalDataRoot(); }, shared + "web", "export", "LocalDataRoot"},
        {"style sheet", [] { return GetCSSFile(); }, shared + "web/terva.css", "Export", "CSSFile"},
        {"web data root", [] { return GetWebDataRoot(); }, "web", "EXPORT", "WebDataRoot"},
        {"web address", [] { return GetWebAddress(); }, "https://www.example.com/", "Export", "WebAddress"},
        {"SMTP server", [] { return GetSharedSetting(keys::WebSMTPServer); }, "", "web", "SMTPServer"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.read(), c.unset) << c.what;
        SaveSharedSetting(c.section, c.key, Variant("D:/stored"));
        EXPECT_EQ(c.read(), "D:/stored") << c.what;
    }
}

}  // namespace
}  // namespace terva
