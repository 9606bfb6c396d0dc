#include "foundation/ZQ_FileView.h"

#include "foundation/ZQ_FileLog.h"

#include <boost/iostreams/device/mapped_file.hpp>

ZQ_FileView::FileMap::Impl::Impl() : file(std::make_shared<boost::iostreams::mapped_file_source>()) {}

ZQ_FileView::FileMap::Impl::~Impl() = default;

bool ZQ_FileView::FileMap::Impl::load(const boost::filesystem::path& path)
{
    try
    {
        file->open(path.string(), boost::iostreams::mapped_file_source::max_length, 0);
        if (file->data() != nullptr) return true;
        ZQ_FilesystemSupport::logMessage("ERROR: FileMap::Impl::load {} failed - is_open() returned false.",
                                         path.string());
    }
    catch (const std::exception& error)
    {
        ZQ_FilesystemSupport::logMessage("ERROR: FileMap::Impl::load {} failed - {}.", path.string(),
                                         error.what());
    }
    return false;
}

const std::uint8_t* ZQ_FileView::FileMap::Impl::data() const
{
    return reinterpret_cast<const std::uint8_t*>(file->data());
}

std::uint64_t ZQ_FileView::FileMap::Impl::size() const
{
    return file->size();
}

ZQ_FileView::FileMap::FileMap(const boost::filesystem::path& path)
{
    auto mapped = std::make_unique<Impl>();
    if (mapped->load(path)) impl = std::move(mapped);
}

ZQ_FileView::Buffered::Impl::Impl(std::vector<std::uint8_t> moved)
    : bytes(std::move(moved)), first(bytes.data()), length(bytes.size())
{
}

ZQ_FileView::Buffered::Buffered(std::vector<std::uint8_t> bytes)
    : ZQ_FileView(std::make_unique<Impl>(std::move(bytes)))
{
}
