// The desktop's link opener: `xdg-open` with the address as its only argument, started with
// posix_spawnp (no shell sees the address) and not waited for. Finished openers are reaped
// without blocking at the next request, so at most a few short-lived zombies wait meanwhile;
// the process-wide SIGCHLD handling is left as it is.
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "host/platform/Links.h"

extern char** environ;

namespace host::detail {

bool PlatformOpenLink(const std::string& url) {
    static std::vector<pid_t>* running = new std::vector<pid_t>();
    for (size_t i = 0; i < running->size();) {
        int status = 0;
        if (waitpid((*running)[i], &status, WNOHANG) != 0) {
            (*running)[i] = running->back();
            running->pop_back();
        } else {
            ++i;
        }
    }
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    running->push_back(pid);
    return true;
}

}  // namespace host::detail
