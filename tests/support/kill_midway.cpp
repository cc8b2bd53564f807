#include "support/kill_midway.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace terva::test {

bool KillMidway(const std::function<bool(int round)>& work, std::chrono::milliseconds after) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(ready[0]);
        for (int round = 1;; ++round) {
            if (!work(round)) _exit(3);
            const char c = 'x';
            if (round == 1 && write(ready[1], &c, 1) != 1) _exit(4);
        }
    }
    close(ready[1]);
    // A child that never finishes its first round (stuck on a lock it took
    // over from another thread at the fork) fails the test instead of
    // holding it up.
    pollfd first{ready[0], POLLIN, 0};
    char c = 0;
    const bool started = poll(&first, 1, 60000) == 1 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
    if (started) std::this_thread::sleep_for(after);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace terva::test
