#pragma once
// Writes a whole file so that a crash or a full disk never leaves it half-written: the bytes go to a
// temporary file beside it, which then replaces the file in one rename. A file that holds the bytes already
// is not touched.
#include <boost/filesystem/path.hpp>

#include <string_view>

namespace ZQ_STD
{
enum class ReplaceResult
{
    Written,     // the file holds the bytes
    CannotOpen,  // the temporary file could not be created; the file is untouched
    WriteFailed, // writing or renaming failed; the file is untouched
};

ReplaceResult replaceFileContent(const boost::filesystem::path& file, std::string_view bytes);
} // namespace ZQ_STD
