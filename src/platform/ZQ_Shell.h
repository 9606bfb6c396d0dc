#pragma once
// Shell actions: opening a folder in the user's file manager, and an address (a web page or a folder)
// with the desktop's opener.
#include <filesystem>
#include <string>

namespace ZQ_Platform
{
// Opens the folder with the installed opener, else "xdg-open" started with an argument vector (never through a shell) and detached:
// the call returns once the opener runs, never waiting for it. 0 when it started, 127 when it cannot.
int openFolder(const std::filesystem::path& folder);

// Where openFolder and openAddress send their targets; tests install one that records them.
class AddressOpener
{
  public:
    virtual ~AddressOpener() = default;
    // 0 when the opener started.
    virtual int open(const std::string& address) = 0;
};

// Opens the address as openFolder opens a folder. The caller checks what it passes: the address is one
// argument of "xdg-open", so one that starts with "-" would be taken for an option and is refused (127).
int openAddress(const std::string& address);
// Installs an opener (not owned); null restores "xdg-open".
void setAddressOpener(AddressOpener* opener);
} // namespace ZQ_Platform
