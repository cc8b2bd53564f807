/*
 * Runs a private cupsd out of a temporary folder, so that tests can print through real queues and
 * read what arrives. The first Get starts it; the daemon or the reason for failure stays in
 * file-level state, which later calls answer from. Start lays out the folders, writes the backend
 * and the two configuration files, spawns the server, waits until its port accepts, and sets
 * CUPS_SERVER last. A test then adds a queue, prints, and waits for the output file. StopAll,
 * called once the tests are over, destroys the daemon, which ends the process and deletes its
 * folder.
 */
#include "support/ui/cups_daemon.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

extern char** environ;

namespace terva::test {

// Goes through the shell, so pipes and quoting work in the command. Only standard output is
// collected, and the exit status is dropped.
std::string CommandOutput(const std::string& command) {
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) text += buffer;
        pclose(p);
    }
    return text;
}

namespace fs = std::filesystem;

namespace {

// Sole owner of the daemon: null until a start has succeeded, and null again after StopAll.
std::unique_ptr<CupsDaemon>& Instance() {
    static std::unique_ptr<CupsDaemon> daemon;
    return daemon;
}

// Set before the first attempt and never cleared, so a failed start is not repeated for each test,
// and Get starts nothing new after StopAll.
bool tried = false;
std::string failure;

// The port in addr stays 0, which makes bind pick an unused one; getsockname then reads which. The
// socket is closed so that cupsd can listen there. -1 when no port was bound.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = -1;
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    close(s);
    return port;
}

bool Accepts(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(s);
    return ok;
}

void Write(const fs::path& path, const std::string& text, fs::perms perms = fs::perms(0644)) {
    std::ofstream(path) << text;
    // The stream above is a temporary, closed at the end of its statement, so the text is written
    // out before the permissions change.
    fs::permissions(path, perms);
}

// Stops the daemon when the run ends.
class Environment : public ::testing::Environment {
public:
    void TearDown() override { CupsDaemon::StopAll(); }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object, so nothing here may delete it.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

// Output goes to a temporary file and not a pipe, so a talkative command cannot block while this
// process sits in waitpid. -1 means no temporary file, no spawn, or a command ended by a signal.
int RunCommand(const std::vector<std::string>& args, std::string* out) {
    char pattern[] = "/tmp/terva-cmd-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return -1;
    close(fd);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    // The pointers lead into copy, which must not grow or go away before the spawn.
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, pattern, O_WRONLY | O_TRUNC, 0600);
    // Must follow the opening of descriptor 1, since it sends errors wherever that points by then.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // A command that asks for input meets end of file here and does not wait on the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc == 0) waitpid(pid, &status, 0);
    if (out != nullptr) {
        std::ifstream in(pattern);
        std::stringstream s;
        s << in.rdbuf();
        *out = s.str();
    }
    unlink(pattern);
    if (rc != 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CupsDaemon* CupsDaemon::Get(std::string* whyNot) {
    if (!tried) {
        tried = true;
        auto daemon = std::unique_ptr<CupsDaemon>(new CupsDaemon);
        // When Start fails, the local owner destroys the half-started daemon at the end of this
        // block, and its folder and process with it.
        if (daemon->Start(failure)) {
            Instance() = std::move(daemon);
        }
    }
    if (whyNot != nullptr) *whyNot = failure;
    return Instance().get();
}

void CupsDaemon::StopAll() { Instance().reset(); }

bool CupsDaemon::Start(std::string& whyNot) {
    // The lpadmin call only probes that the tool can be run: any exit code passes, including the
    // one for finding no server on port 1.
    if (access("/usr/sbin/cupsd", X_OK) != 0 || RunCommand({"lpadmin", "-h", "127.0.0.1:1", "-p", "x"}) == -1) {
        whyNot = "cupsd or lpadmin is not installed";
        return false;
    }
    char pattern[] = "/tmp/terva-cups-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        whyNot = "no temporary folder";
        return false;
    }
    // Kept as soon as the folder exists, so the destructor removes it after any later failure.
    folder_ = pattern;
    const fs::path root(folder_);
    // Jobs run as another user, who needs to reach the output folder.
    fs::permissions(root, fs::perms(0755));
    for (const char* sub : {"etc", "spool", "tmp", "cache", "state", "log", "bin", "bin/backend", "out"}) {
        fs::create_directories(root / sub);
    }
    fs::permissions(root / "out", fs::perms(0777));
    // ServerBin points at this private bin, so the installed helpers are linked in, while backend
    // stays a real folder holding just the one written below.
    for (const char* sub : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"}) {
        std::error_code ignored;
        fs::create_directory_symlink(fs::path("/usr/lib/cups") / sub, root / "bin" / sub, ignored);
    }
    // A backend that writes the job's document, byte for byte, to the file
    // its device URI names (a raw queue on a plain file: URI prints nothing).
    Write(root / "bin/backend/tervafile",
          "#!/bin/sh\n"
          "if [ $# -eq 0 ]; then echo 'file tervafile \"Unknown\" \"Test file\"'; exit 0; fi\n"
          "out=\"${DEVICE_URI#tervafile:}\"\n"
          "printf '%s\\n' \"$5\" > \"$out.options\"\n"
          "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
          "chmod 644 \"$out.part\"\n"
          "mv \"$out.part\" \"$out\"\n",
          fs::perms(0700));
    const int port = FreePort();
    server_ = "127.0.0.1:" + std::to_string(port);
    Write(root / "etc/cupsd.conf", "Listen " + server_ +
                                       "\nBrowsing No\nDefaultAuthType None\nLogLevel warn\nWebInterface No\n"
                                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                       "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                                       "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                                       "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    // Everything cupsd writes is directed under root; only DataDir names the installed files.
    Write(root / "etc/cups-files.conf",
          "ServerRoot " + (root / "etc").string() + "\nRequestRoot " + (root / "spool").string() + "\nTempDir " +
              (root / "tmp").string() + "\nCacheDir " + (root / "cache").string() + "\nStateDir " +
              (root / "state").string() + "\nServerBin " + (root / "bin").string() +
              "\nDataDir /usr/share/cups\nAccessLog " + (root / "log/access_log").string() + "\nErrorLog " +
              (root / "log/error_log").string() + "\nPageLog " + (root / "log/page_log").string() + "\n");
    std::string conf = (root / "etc/cupsd.conf").string();
    std::string files = (root / "etc/cups-files.conf").string();
    std::string log = (root / "log/cupsd.out").string();
    // With -f cupsd stays in the foreground, so the spawned pid is the server that waitpid and
    // kill must reach.
    std::vector<std::string> args = {"/usr/sbin/cupsd", "-f", "-c", conf, "-s", files};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        whyNot = "cupsd cannot be started";
        return false;
    }
    pid_ = pid;
    // Up to 100 tries 100 ms apart, about ten seconds, cut short when the process has already
    // ended.
    for (int i = 0; i < 100 && !Accepts(port); ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is reaped, so its number must not be signalled by the destructor.
            pid_ = -1;
            std::ifstream in(log);
            std::stringstream s;
            s << in.rdbuf();
            whyNot = "cupsd stopped at once: " + s.str();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!Accepts(port)) {
        whyNot = "cupsd does not answer on " + server_;
        return false;
    }
    // Before anything in this process asks CUPS for printers.
    setenv("CUPS_SERVER", server_.c_str(), 1);
    return true;
}

// Polls 50 times, 100 ms apart. SIGKILL follows at i == 30, after about 3.1 seconds, leaving the
// last turns to reap the process. The folder goes last, once the server has stopped using it.
CupsDaemon::~CupsDaemon() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) != pid_; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (i == 30) kill(pid_, SIGKILL);
        }
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

// The scheme in the device URI selects the backend of that name, and the rest is the path it
// writes to. No driver is given, so the document is not converted.
bool CupsDaemon::AddQueue(const std::string& name) {
    return RunCommand({"lpadmin", "-h", server_, "-p", name, "-E", "-v", "tervafile:" + Output(name)}) == 0;
}

std::string CupsDaemon::Output(const std::string& name) const { return folder_ + "/out/" + name + ".pdf"; }

// The default 30 seconds make 300 polls, plus the time lpstat takes. Jobs of all queues count as
// pending, and so does an error text from lpstat. The backend renames its finished .part file, so
// a file found here is complete.
bool CupsDaemon::WaitForOutput(const std::string& name, int seconds) const {
    for (int i = 0; i < seconds * 10; ++i) {
        std::string pending;
        RunCommand({"lpstat", "-h", server_, "-o"}, &pending);
        if (pending.empty() && fs::exists(Output(name))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace terva::test
