#include "foundation/ZQ_FileReplace.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <iterator>
#include <string>

namespace ZQ_STD
{
namespace
{
bool holdsExactly(const boost::filesystem::path& file, std::string_view bytes)
{
    boost::system::error_code error;
    if (!boost::filesystem::is_regular_file(file, error) ||
        boost::filesystem::file_size(file, error) != bytes.size())
        return false;
    boost::filesystem::ifstream in(file, std::ios::binary);
    const std::string held{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return !in.bad() && held == bytes;
}
} // namespace

ReplaceResult replaceFileContent(const boost::filesystem::path& file, std::string_view bytes)
{
    // A file that holds the bytes already is left alone: no write into an install folder at every close.
    if (holdsExactly(file, bytes)) return ReplaceResult::Written;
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
