#include "platform/ZQ_Shell.h"

#include <cerrno>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace ZQ_Platform
{
int openFolder(const std::filesystem::path& folder)
{
    // An absolute path never starts with "-", so xdg-open cannot take it for an option.
    std::error_code error;
    const std::string target = std::filesystem::absolute(folder, error).string();
    if (error) return 127;
    char program[] = "xdg-open";
    std::string argument = target;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return 127;
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited < 0)
        return 0; // the host reaps its children itself (SIGCHLD ignored): the start is all we know
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 127;
}
} // namespace ZQ_Platform
