#include "layouts/op_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "support/test_program.h"

namespace terva {
namespace {

class ConfigureFilesTest : public test::ProgramTest {
protected:
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& m : program.Messages().shown) texts.push_back(m.text);
        return texts;
    }
};

TEST_F(ConfigureFilesTest, NeedTheOperationCodes) {
    EXPECT_FALSE(LoadConfigureFiles());
    // The built-in tables are there all the same.
    EXPECT_EQ(FormatCodeFormatText(10), "DWU");
    EXPECT_EQ(AlignCodeName(2), "Centre");

    program.WriteFile("OPCODES2.TXT", "1,Add\n");
    EXPECT_TRUE(LoadConfigureFiles());
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace terva
