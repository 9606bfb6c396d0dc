// What every test program sets up before its first test.
//
// The debug log goes to standard error, as a developer sees it with ZOF2_DEBUG_LOG set; the tests of the
// quiet default unset it themselves.
//
// The user's configuration folder ($XDG_CONFIG_HOME, which holds the product's user library) is a new
// folder of the process's own, removed at its end, so that no test reads or writes the library of
// whoever runs it; a test that needs a library of its own sets the variable itself.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace
{
[[maybe_unused]] const bool debugLogOn = [] { return setenv("ZOF2_DEBUG_LOG", "1", 0) == 0; }();

class PrivateConfiguration
{
  public:
    PrivateConfiguration()
    {
        std::error_code error;
        folder =
            std::filesystem::temp_directory_path(error) / ("zq-test-config-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder, error);
        std::filesystem::create_directories(folder, error);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~PrivateConfiguration()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

  private:
    std::filesystem::path folder;
};
const PrivateConfiguration privateConfiguration;
} // namespace
