#include "HostFiles.h"

#include "HostError.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

void replaceFile(const std::string& path, const std::function<void(const std::string& temporary)>& write)
{
    // Beside the target, so that the rename stays on one file system; the process id keeps two runs
    // writing the same name apart.
    const std::string temporary = path + ".partial-" + std::to_string(::getpid());
    std::error_code ignored;
    try
    {
        write(temporary);
    }
    catch (...)
    {
        std::filesystem::remove(temporary, ignored);
        throw;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (!error) return;
    std::filesystem::remove(temporary, ignored);
    throw HostError("cannot write '" + path + "': " + error.message());
}

void writeWholeFile(const std::string& path, const std::string& bytes)
{
    replaceFile(path,
                [&](const std::string& temporary)
                {
                    std::ofstream out(temporary, std::ios::binary);
                    if (out) out.write(bytes.data(), std::streamsize(bytes.size()));
                    if (out) out.close(); // the last bytes reach the disk here
                    if (!out) throw HostError("cannot write '" + path + "'");
                });
}
