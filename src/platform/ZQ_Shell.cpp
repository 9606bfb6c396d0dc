#include "platform/ZQ_Shell.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ZQ_Platform
{
namespace
{
// Starts the program in a session of its own with no blocked signals; 0 or the spawn error.
int spawnDetached(char* const argv[])
{
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return -1;
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int result = posix_spawnp(&child, argv[0], nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    return result;
}

// Starts "xdg-open" with the target as its one argument. A short-lived middle process starts the opener
// and ends at once, so the opener is reaped by init and the caller waits only for the start, however
// long the file manager or browser takes.
int startOpener(const std::string& target)
{
    char program[] = "xdg-open";
    std::string argument = target;
    char* argv[] = {program, argument.data(), nullptr};

    const pid_t middle = ::fork();
    if (middle < 0) return 127;
    if (middle == 0) ::_exit(spawnDetached(argv) == 0 ? 0 : 127);
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(middle, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited < 0)
        return 0; // the host reaps its children itself (SIGCHLD ignored): the start is all we know
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

class DesktopOpener final : public AddressOpener
{
  public:
    int open(const std::string& address) override { return startOpener(address); }
};

std::atomic<AddressOpener*> installedOpener{nullptr};

int openWithOpener(const std::string& target)
{
    static DesktopOpener desktop;
    AddressOpener* opener = installedOpener.load();
    return (opener ? *opener : static_cast<AddressOpener&>(desktop)).open(target);
}
} // namespace

int openFolder(const std::filesystem::path& folder)
{
    // An absolute path never starts with "-", so xdg-open cannot take it for an option.
    std::error_code error;
    const std::string target = std::filesystem::absolute(folder, error).string();
    if (error) return 127;
    return openWithOpener(target);
}

int openAddress(const std::string& address)
{
    if (address.empty() || address.front() == '-') return 127;
    return openWithOpener(address);
}

void setAddressOpener(AddressOpener* opener)
{
    installedOpener.store(opener);
}
} // namespace ZQ_Platform
