#pragma once
// A data folder for the product "ZOF2" beside the stand-in plug-in and the user's library that content
// goes to, soundset configurations, and a reader whose entries a test lists one by one (paths no real
// package would hold among them).
#include "ArchiveFixture.h"
#include "content/ZQ_ThreadContext.h"

#include <boost/filesystem/operations.hpp>
#include <zlib.h>

#include <map>

class ListedReader : public ZQ_FileArchive::Reader
{
  public:
    // A file whose content is listed; without content its entry cannot be read.
    void addFile(const std::string& entryPath, std::optional<std::string> content)
    {
        const std::string bytes = content.value_or("unreadable");
        const auto crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
        entries.push_back({entryPath, bytes.size(), bytes.size(), crc, true});
        if (content) files[entryPath] = *content;
    }
    void addFolder(const std::string& entryPath) { entries.push_back({entryPath, 0, 0, 0, false}); }

    bool open(const boost::filesystem::path&, int, const ZQ_FileArchive::SkipPredicate&) override
    {
        return true;
    }
    bool openConfigOnly(const boost::filesystem::path&) override { return true; }
    bool close() override { return true; }
    std::optional<ZQ_FileView> readEntry(const boost::filesystem::path& entryPath) override
    {
        const auto found = files.find(entryPath.string());
        if (found == files.end()) return std::nullopt;
        return ZQ_FileView::Buffered(std::vector<uint8_t>(found->second.begin(), found->second.end()));
    }

  private:
    std::map<std::string, std::string> files;
};

class InstallFixture : public ArchiveFixture
{
  protected:
    boost::filesystem::path library; // the user's library, where installed content lives

    void SetUp() override
    {
        ArchiveFixture::SetUp();
        makeDataFolder(lib);
        library = userLibrary();
    }

    static ZQ_FileArchive::ProductIdentity product() { return {"q-vo", "ZOF2", "ZOF2", 0}; }

    // A soundset "config.json" for ZOF2 with the sub-products given as JSON.
    static std::string soundsetConfig(const std::string& title,
                                      const std::string& subProducts = R"(["ZOF2"])")
    {
        return R"({"type": "qvo-soundset", "manufacturer": "q-vo", "main_product": "ZOF2", "sub_product": )" +
               subProducts + R"(, "title": ")" + title +
               R"(", "revision": 2, "min_product_version": "2.5.0"})";
    }

    // Every file below the folder, as paths relative to it.
    static std::vector<std::string> filesBelow(const boost::filesystem::path& folder)
    {
        std::vector<std::string> found;
        for (boost::filesystem::recursive_directory_iterator item(folder), end; item != end; ++item)
            if (boost::filesystem::is_regular_file(item->path()))
                found.push_back(boost::filesystem::relative(item->path(), folder).string());
        std::sort(found.begin(), found.end());
        return found;
    }
};
