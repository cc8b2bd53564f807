// The window tests measure text: they draw with the fonts the tests name,
// never with what else the machine has installed (Noto Mono, which comes
// with cups, made a preview's columns wider and a test fail).
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(TestFontsTest, OnlyTheNamedFacesAreThere) {
    std::set<std::string> families;
    for (const QString& family : QFontDatabase::families()) families.insert(family.toStdString());
    // Besides the faces, Qt lists the generic names it resolves through them.
    const std::set<std::string> named = {"DejaVu Sans",     "DejaVu Sans Mono", "DejaVu Serif",
                                         "Liberation Mono", "Liberation Sans",  "Liberation Serif",
                                         "Monospace",       "Sans Serif",       "Serif"};
    EXPECT_EQ(families, named);
}

TEST(TestFontsTest, EachFamilyTheProgramAsksForResolvesToItsFace) {
    struct Case {
        const char* asked;
        const char* drawn;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans"},     {"Courier New", "Liberation Mono"},      {"Courier", "Liberation Mono"},
        {"Helvetica", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Verdana", "DejaVu Sans"},
        {"MS Sans Serif", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(c.asked))).family().toStdString(), c.drawn) << c.asked;
    }
    EXPECT_EQ(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family().toStdString(),
              "DejaVu Sans Mono");
    EXPECT_EQ(QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family().toStdString(), "DejaVu Sans");
}

}  // namespace
