/*
 * Starts other programs directly from an argument list and finds out beforehand which ones can
 * start. Both starters share Spawn: MyShell3 leaves the wait to a background thread, while
 * MyShell2 blocks until the program ends. Their errors are caught here and come back as false or
 * -1.
 */
#include "runtime/system/shell.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "runtime/controls/list_routines.h"

extern char** environ;

namespace terva {

namespace {

// Starts the program; answers the error number of the start (0 when started).
int Spawn(const std::vector<std::string>& args, pid_t& pid) {
    // Reported like a program that was not found; this also keeps argv[0] below from being null.
    if (args.empty() || args.front().empty()) return ENOENT;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // The pointers borrow the characters of args, which must therefore outlive the call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
}

}  // namespace

// For reading only: nothing is quoted, so {"a b", "c"} and {"a", "b", "c"} both give "a b c".
std::string CommandLineText(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) {
        if (!text.empty()) text += ' ';
        text += a;
    }
    return text;
}

bool MyShell3(const std::vector<std::string>& args) {
    try {
        pid_t pid = 0;
        const int error = Spawn(args, pid);
        // Raised only to reach the handler below, which reports it with the command line.
        if (error != 0) Raise(vberr::FileNotFound, std::string(std::strerror(error)));
        // Nobody waits for it; a thread of its own collects it when it ends.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return true;
    } catch (...) {
        QuillonListErrorReport("MyShell3: " + CommandLineText(args));
        return false;
    }
}

std::int32_t MyShell2(const std::vector<std::string>& args) {
    try {
        pid_t pid = 0;
        const int error = Spawn(args, pid);
        if (error != 0) {
            // A failed start only leaves a trace here, where MyShell3 reports an error.
            ProcedureTraceL(TraceGeneral, "QUILLON", TraceDetail1,
                            "MyShell2():not started:" + CommandLineText(args) + ":" + std::strerror(error));
            return -1;
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            // A signal merely interrupts the wait, which is then repeated; any other failure ends
            // it with -1.
            if (errno != EINTR) return -1;
        }
        return 0;
    } catch (...) {
        QuillonListErrorReport("MyShell2: " + CommandLineText(args));
        return -1;
    }
}

bool ProgramCanStart(const std::string& program) {
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (true) {
        const std::size_t colon = rest.find(':');
        // With no colon left, substr takes the whole remainder. A PATH of "/usr/bin::/opt" is
        // tried as "/usr/bin", "." and "/opt".
        std::string folder(rest.substr(0, colon));
        // An empty entry is the current folder, as for the program's own start.
        if (folder.empty()) folder = ".";
        if (::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

std::string DesktopBrowser() {
    if (const char* browsers = std::getenv("BROWSER"); browsers && *browsers) {
        std::string_view rest = browsers;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string one(rest.substr(0, colon));
            // Entries that cannot start are passed over, empty ones included, so the order of the
            // list decides.
            if (ProgramCanStart(one)) return one;
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return ProgramCanStart("xdg-open") ? "xdg-open" : std::string();
}

}  // namespace terva
