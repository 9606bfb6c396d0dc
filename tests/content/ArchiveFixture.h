#pragma once
// A temporary folder with helpers to write packages into it, and a reader opened on one.
#include "ZipFixture.h"
#include "content/ZQ_FileArchive.h"
#include "content/ZQ_FileArchiveWriter.h"
#include "foundation/TestFolder.h"

#include <boost/filesystem/fstream.hpp>

#include <iterator>
#include <memory>
#include <string>

class ArchiveFixture : public TestFolder
{
  protected:
    static bool keepAll(const boost::filesystem::path&) { return false; }

    static std::string readFile(const boost::filesystem::path& file)
    {
        boost::filesystem::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    boost::filesystem::path writeZip(const std::string& name, const std::vector<zip_fixture::Member>& members,
                                     const zip_fixture::ZipEnd& end = {})
    {
        return writeBytes(name, zip_fixture::makeZip(members, end));
    }

    // A soundset archive written by libzip, its members deflated (in the order given).
    boost::filesystem::path writeDeflatedZip(const std::string& name,
                                             const std::vector<std::pair<std::string, std::string>>& members)
    {
        const auto file = tmp / name;
        auto writer = ZQ_FileArchive::createWriter(ZQ_FileArchive::ArchiveType::Soundset);
        writer->open(file);
        for (const auto& [member, bytes] : members)
            writer->addData(member, bytes.data(), bytes.size(), false);
        writer->close(); // libzip reads the members' bytes here
        return file;
    }

    boost::filesystem::path writeBytes(const std::string& name, const std::string& bytes)
    {
        const auto file = tmp / name;
        boost::filesystem::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // A reader of the right kind, opened on the path, keeping every entry.
    static std::unique_ptr<ZQ_FileArchive::Reader> openReader(const boost::filesystem::path& path,
                                                              int includeFolder = 0)
    {
        auto reader = ZQ_FileArchive::createReader(path);
        if (reader == nullptr || !reader->open(path, includeFolder, keepAll)) return nullptr;
        return reader;
    }

    static std::string text(const ZQ_FileView& view)
    {
        return std::string(reinterpret_cast<const char*>(view.data()), view.size());
    }
};
