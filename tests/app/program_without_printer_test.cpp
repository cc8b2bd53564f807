// The real program starts and ends with no print server to talk to.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Spawns the built program once in a scratch home folder, with CUPS pointed at a closed loopback
// port, and judges the run from outside. The child's environment, arguments and error file are
// prepared first, then its exit is polled for. The verdict comes from the exit code, the captured
// standard error and the trace in the home folder, so that folder must outlast the checks.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A loopback port nobody listens on.
int ClosedPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port is still zero here, so the system picks a free one; getsockname then reads back
    // which. Without a listen call, connections to it are refused.
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ProgramWithoutPrinter, StartsAndEndsQuietlyWhenThePrintServerIsDown) {
    const fs::path home = fs::temp_directory_path() / ("terva-noprint-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                    "CUPS_SERVER=127.0.0.1:" + std::to_string(ClosedPort())};
    // The inherited environment follows, less the two variables set above, so the child sees one
    // value for each.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("CUPS_SERVER=", 0) != 0) env.push_back(entry);
    }
    std::vector<char*> envp;
    // These pointers reach into the strings of env, which must not grow or change before the
    // spawn.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string binary = TERVA_BINARY;
    std::vector<std::string> args = {binary, "--home", home.string(), "/X"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string err = (home / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    int code = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // A normal exit with 3 gives 3; death by signal 11 gives 139. If the deadline passes,
            // code stays -1 and the check for 0 fails.
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(code, 0) << ReadAll(err);
    EXPECT_EQ(ReadAll(err).find("Veldamo:"), std::string::npos) << ReadAll(err);
    const std::string trace = ReadAll(home / "TRACE.TXT");
    EXPECT_EQ(trace.find("Error="), std::string::npos) << trace;
    fs::remove_all(home);
}

}  // namespace
