// Files that hold passwords, keys or logins are their owner's alone, on a
// first start and after every save, whatever the umask and whatever mode
// an older copy had; other files keep the usual mode.
#include "base/paths/owner_only.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/paths/program_home.h"
#include "platform/db/connection.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/safe_file.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

class UmaskOf {
public:
    explicit UmaskOf(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskOf() { ::umask(old_); }

private:
    mode_t old_;
};

class OwnerOnlyTest : public test::ProgramTest {};

TEST_F(OwnerOnlyTest, FilesOfLoginsAreTheOwnersOnAFirstStartAndAfterASave) {
    for (const mode_t mask : {mode_t{0}, mode_t{022}}) {
        SCOPED_TRACE(mask);
        UmaskOf umask(mask);
        const std::string home = program.Home() + "h" + std::to_string(mask) + "/";
        const std::string shipped = program.Home() + "shipped" + std::to_string(mask) + "/";
        fs::create_directories(shipped + "Shared");
        std::ofstream(shipped + "TERVA2.INI") << "[General]\r\n";
        std::ofstream(shipped + "Shared/forecasts.txt") << "key=1\r\n";
        std::ofstream(shipped + "OPTIONS.TXT") << "plain\r\n";
        ::chmod((shipped + "TERVA2.INI").c_str(), 0644);
        ::chmod((shipped + "Shared/forecasts.txt").c_str(), 0644);

        // A first start: the shipped files copied in, the register made, the
        // settings and services files written for the first time.
        ASSERT_GE(InstallResources(home, shipped), 3);
        db::Connection::Open(home + "ALLSEAS.MDB", home + "ALLSEAS.MDB", true)
            ->Exec("CREATE TABLE FARMS (Password TEXT)");
        ASSERT_TRUE(ini::ReplaceFileContents(home + "Shared/ZUDADORUZUV.INI", "[Web]\r\n"));
        ASSERT_TRUE(ini::ReplaceFileContents(home + "Shared/ftpServices.ftp", "login~secret\r\n"));
        ASSERT_TRUE(ini::ReplaceFileContents(home + "GRAPH.INI", "[Graph]\r\n"));
        for (const char* file : {"TERVA2.INI", "Shared/forecasts.txt", "ALLSEAS.MDB", "Shared/ZUDADORUZUV.INI",
                                 "Shared/ftpServices.ftp"}) {
            EXPECT_EQ(ModeOf(home + file), 0600u) << file;
        }
        EXPECT_EQ(ModeOf(home + "OPTIONS.TXT"), ModeOf(shipped + "OPTIONS.TXT"));
        EXPECT_EQ(ModeOf(home + "GRAPH.INI"), 0666u & ~mask);
        // Settings files the settings writer makes anew: the graph settings
        // keep the umask, the files of logins stay the owner's alone.
        fs::create_directories(home + "again/Shared");
        for (const char* file : {"again/TERVA2.INI", "again/Shared/ZUDADORUZUV.INI", "again/Shared/GRAPH.INI"})
            ASSERT_TRUE(ini::WritePrivateProfileString("S", "K", "1", home + file)) << file;
        EXPECT_EQ(ModeOf(home + "again/TERVA2.INI"), 0600u);
        EXPECT_EQ(ModeOf(home + "again/Shared/ZUDADORUZUV.INI"), 0600u);
        EXPECT_EQ(ModeOf(home + "again/Shared/GRAPH.INI"), 0666u & ~mask);

        // Older copies readable by all: the next save narrows them.
        for (const char* file : {"TERVA2.INI", "Shared/forecasts.txt", "ALLSEAS.MDB", "Shared/ZUDADORUZUV.INI",
                                 "Shared/ftpServices.ftp", "GRAPH.INI"}) {
            ::chmod((home + file).c_str(), 0644);
        }
        for (const char* file :
             {"TERVA2.INI", "Shared/forecasts.txt", "Shared/ZUDADORUZUV.INI", "Shared/ftpServices.ftp", "GRAPH.INI"}) {
            ASSERT_TRUE(ini::ReplaceFileContents(home + file, "saved\r\n"));
        }
        db::Connection::Open(home + "ALLSEAS.MDB", home + "ALLSEAS.MDB", false)->Exec("INSERT INTO FARMS VALUES ('x')");
        for (const char* file : {"TERVA2.INI", "Shared/forecasts.txt", "ALLSEAS.MDB", "Shared/ZUDADORUZUV.INI",
                                 "Shared/ftpServices.ftp"}) {
            EXPECT_EQ(ModeOf(home + file), 0600u) << file;
        }
        EXPECT_EQ(ModeOf(home + "GRAPH.INI"), 0644u);
    }
}

}  // namespace
}  // namespace terva
