#include "audioman/ZQ_PresetStateFile.h"

#include "content/NKS_Data.h"
#include "content/NKS_File.h"

#include <boost/filesystem/operations.hpp>

#include <limits>
#include <string_view>
#include <stdexcept>

ZQ_PresetStateFile::ZQ_PresetStateFile() = default;
ZQ_PresetStateFile::ZQ_PresetStateFile(ZQ_PresetStateFile&&) noexcept = default;
ZQ_PresetStateFile& ZQ_PresetStateFile::operator=(ZQ_PresetStateFile&&) noexcept = default;
ZQ_PresetStateFile::~ZQ_PresetStateFile() = default;

void ZQ_PresetStateFile::checkStateSize(uint64_t size)
{
    if (size == 0) throw std::runtime_error("file holds no state");
    // The audio manager takes a state's length as an int32.
    if (size > uint64_t(std::numeric_limits<int32_t>::max())) throw std::runtime_error("file is too large");
}

void ZQ_PresetStateFile::requireProduct() const
{
    const std::string_view text(reinterpret_cast<const char*>(first), length);
    for (const std::string_view key : {std::string_view("#ZQ="), std::string_view("\nM=")})
    {
        const size_t at = text.find(key);
        if (at == std::string_view::npos) continue;
        const size_t from = at + key.size(), end = text.find_first_of("\n\r", from);
        if (end != std::string_view::npos && end > from) return;
        break;
    }
    throw std::runtime_error("the file holds no preset state");
}

ZQ_PresetStateFile ZQ_PresetStateFile::afterHeader(const boost::filesystem::path& path, size_t headerSize)
{
    boost::system::error_code error;
    // An empty file cannot be mapped, yet it is not unreadable.
    if (boost::filesystem::file_size(path, error) == 0 && !error)
        throw std::runtime_error("file holds no state");
    ZQ_PresetStateFile file;
    file.view = ZQ_FileView::FileMap(path);
    if (!file.view.data()) throw std::runtime_error("file could not be read");
    if (file.view.size() < headerSize) throw std::runtime_error("file is shorter than its header");
    checkStateSize(file.view.size() - headerSize);
    file.first = file.view.data() + headerSize;
    file.length = size_t(file.view.size() - headerSize);
    return file;
}

ZQ_PresetStateFile ZQ_PresetStateFile::fromNks(const boost::filesystem::path& path, int32_t pluginID)
{
    ZQ_PresetStateFile file;
    file.nks = std::make_unique<NKS_Data>();
    NKS_File::load(path.string(), pluginID, *file.nks);
    if (file.nks->getPluginStateSize() == 0) throw std::runtime_error("NKS file holds no plug-in state");
    checkStateSize(file.nks->getPluginStateSize());
    file.first = reinterpret_cast<const uint8_t*>(file.nks->getPluginState());
    file.length = file.nks->getPluginStateSize();
    return file;
}
