// Zips made to harm whoever unpacks them: every member stays inside the destination, a false size never
// becomes an allocation, and a damaged archive is refused with its reason.
#include "ArchiveFixture.h"

#include "content/ZQ_FileArchiveZipReader.h"
#include "support/CapturedLog.h"

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;
using namespace ZQ_FileArchive;
using zip_fixture::Member;

class HostileZipTest : public ArchiveFixture
{
  protected:
    // Extracts every listed entry below dest as an unpack would; the paths of what was written.
    std::vector<std::string> extractAll(Reader& reader, const fs::path& dest)
    {
        std::vector<std::string> written;
        for (const Entry& entry : reader.getEntries())
        {
            fs::create_directories((dest / entry.path).parent_path());
            if (entry.size == 0 && !entry.path.has_extension())
                fs::create_directories(dest / entry.path);
            else if (reader.extractEntry(entry.path, dest / entry.path))
                written.push_back(entry.path.string());
        }
        return written;
    }

    // Everything below tmp except the archive and the destination folder's own content.
    std::vector<std::string> strays(const fs::path& archive, const fs::path& dest)
    {
        std::vector<std::string> found;
        for (fs::recursive_directory_iterator item(tmp), end; item != end; ++item)
        {
            const fs::path path = item->path();
            if (path == archive || path == tmp / "lib" || path.string().starts_with((tmp / "lib").string()) ||
                path == dest || path.string().starts_with(dest.string() + "/"))
                continue;
            found.push_back(path.string());
        }
        return found;
    }
};

TEST_F(HostileZipTest, MembersThatWouldLeaveTheDestinationAreRefused)
{
    const struct
    {
        const char* what;
        Member member;
        const char* reason;
    } cases[] = {
        {"parent", {"../escaped.qmp", "evil"}, "parent folder in path"},
        {"deep parent", {"Presets/../../escaped.qmp", "evil"}, "parent folder in path"},
        {"backslash parent", {"Presets\\..\\..\\escaped.qmp", "evil"}, "parent folder in path"},
        {"absolute", {(tmp / "escaped.qmp").string(), "evil"}, "absolute path"},
        {"drive", {"C:\\escaped.qmp", "evil"}, "absolute path"},
        {"symbolic link", {"Presets/link.qmp", (tmp / "escaped.qmp").string(), 0120777}, "symbolic link"},
    };
    for (const auto& c : cases)
    {
        const auto zip = writeZip("hostile.zip", {{"Presets/good.qmp", "good"}, c.member});
        const fs::path dest = tmp / "dest";
        fs::create_directories(dest);
        startLogCapture();
        auto reader = openReader(zip);
        const std::string log = capturedLog();
        ASSERT_NE(reader, nullptr) << c.what;
        EXPECT_EQ(reader->getEntries().size(), 1u) << c.what;
        EXPECT_NE(log.find(std::string("refused - ") + c.reason), std::string::npos) << c.what << ": " << log;
        EXPECT_FALSE(reader->readEntry(c.member.name)) << c.what;
        EXPECT_EQ(extractAll(*reader, dest), std::vector<std::string>{"Presets/good.qmp"}) << c.what;
        EXPECT_EQ(strays(zip, dest), std::vector<std::string>{}) << c.what;
        fs::remove_all(dest);
    }
}

TEST_F(HostileZipTest, FalseSizesAreRefusedWithoutAllocatingThem)
{
    const struct
    {
        const char* what;
        uint32_t claimed;
        const char* logged;
    } cases[] = {
        {"a folder claiming 4 GB", 0xFFFFFFF0u, "claims 4294967280 bytes"},
        {"a member claiming more than it holds", 100000, "10 of 100000 bytes read"},
        {"a member claiming less than it holds", 4, "of 4 bytes read"},
    };
    for (const auto& c : cases)
    {
        const auto zip = writeZip("sizes.zip", {{"Presets/", "0123456789", 040755, c.claimed}});
        auto reader = openReader(zip);
        ASSERT_NE(reader, nullptr) << c.what;
        ASSERT_EQ(reader->getEntries().size(), 1u) << c.what;
        startLogCapture();
        const fs::path member = reader->getEntries()[0].path; // "Presets/": a folder name holding data
        EXPECT_FALSE(reader->readEntry(member)) << c.what;
        EXPECT_FALSE(reader->extractEntry(member, tmp / "out.bin")) << c.what;
        const std::string log = capturedLog();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(reader->lastError, "Could not read file 'Presets/' from archive.");
        EXPECT_FALSE(fs::exists(tmp / "out.bin"));
    }
}

TEST_F(HostileZipTest, ADamagedArchiveDoesNotOpen)
{
    const std::string good = zip_fixture::makeZip({{"a.qmp", "first"}, {"b.qmp", "second"}});
    const size_t directory = good.find("PK\x01\x02");
    ASSERT_NE(directory, std::string::npos);
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a central directory cut short", good.substr(0, directory + 20) + good.substr(good.size() - 22)},
        {"no end record", good.substr(0, good.size() - 10)},
        {"nothing", ""},
        {"text", "just some text, not a zip"},
    };
    for (const auto& c : cases)
    {
        const auto zip = writeBytes("damaged.zip", c.bytes);
        startLogCapture();
        ZIP::Reader reader;
        EXPECT_FALSE(reader.open(zip, 0, keepAll)) << c.what;
        const std::string log = capturedLog();
        EXPECT_NE(log.find("ERROR: Could not open archive " + zip.string() + " - "), std::string::npos)
            << c.what << ": " << log;
        EXPECT_TRUE(reader.getPath().empty());
        EXPECT_TRUE(reader.getEntries().empty());
    }
    startLogCapture();
    ZIP::Reader reader;
    EXPECT_FALSE(reader.open(tmp / "missing.zip", 0, keepAll));
    EXPECT_NE(capturedLog().find("ERROR: Could not open archive"), std::string::npos);
}
