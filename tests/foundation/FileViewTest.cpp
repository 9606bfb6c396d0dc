/*
 * Checks the read-only view of a file's bytes, backed either by a mapped file or by a buffer in
 * memory. Both kinds answer through the same data() and size(), and an empty view gives null and
 * 0.
 */
#include "TestFolder.h"
#include "foundation/ZQ_FileView.h"

#include <cstring>

class FileViewTest : public TestFolder
{
};

TEST_F(FileViewTest, MapsAWholeFile)
{
    touch(tmp / "prefs.txt", "key=value\n");
    ZQ_FileView view = ZQ_FileView::FileMap(tmp / "prefs.txt");
    ASSERT_NE(view.data(), nullptr);
    ASSERT_EQ(view.size(), 10u);
    EXPECT_EQ(std::memcmp(view.data(), "key=value\n", 10), 0);

    // The view can be moved into another handle, which then reports the full size.
    ZQ_FileView moved = std::move(view);
    EXPECT_EQ(moved.size(), 10u);
}

TEST_F(FileViewTest, MissingFileGivesAnEmptyHandle)
{
    testing::internal::CaptureStderr();
    ZQ_FileView::FileMap view(tmp / "missing.txt");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(view.data(), nullptr);
    EXPECT_EQ(view.size(), 0u);
    EXPECT_NE(log.find("ERROR: FileMap::Impl::load " + (tmp / "missing.txt").string() + " failed - "),
              std::string::npos);
}

TEST(FileViewBuffered, TakesTheBytesOver)
{
    EXPECT_EQ(ZQ_FileView().data(), nullptr);
    EXPECT_EQ(ZQ_FileView().size(), 0u);

    std::vector<std::uint8_t> bytes{1, 2, 3};
    // The address is kept from before the move: finding it again proves that the buffer was taken
    // over, not copied.
    const std::uint8_t* first = bytes.data();
    ZQ_FileView::Buffered view(std::move(bytes));
    EXPECT_EQ(view.data(), first);
    EXPECT_EQ(view.size(), 3u);
    EXPECT_EQ(ZQ_FileView::Buffered({}).size(), 0u);
}
