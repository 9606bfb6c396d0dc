#include "foundation/ZQ_FileReplace.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

namespace ZQ_STD
{
ReplaceResult replaceFileContent(const boost::filesystem::path& file, std::string_view bytes)
{
    boost::system::error_code error;
    boost::filesystem::path temporary = file;
    temporary += boost::filesystem::unique_path(".%%%%-%%%%-%%%%.tmp", error);
    if (error) return ReplaceResult::CannotOpen;
    {
        boost::filesystem::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) return ReplaceResult::CannotOpen;
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.close();
        if (!out)
        {
            boost::filesystem::remove(temporary, error);
            return ReplaceResult::WriteFailed;
        }
    }
    boost::filesystem::rename(temporary, file, error);
    if (!error) return ReplaceResult::Written;
    boost::filesystem::remove(temporary, error);
    return ReplaceResult::WriteFailed;
}
} // namespace ZQ_STD
