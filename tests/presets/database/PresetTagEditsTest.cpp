#include "PresetEditsFixture.h"

using namespace database_fixture;

namespace
{
class PresetTagEdits : public PresetEditsFixture
{
  protected:
    void SetUp() override
    {
        PresetEditsFixture::SetUp();
        insert(1, "Lead", "\\Local\\Leads");
        insert(2, "Pad", "\\Local\\Pads");
    }
    // The counter's change over a call.
    template <typename Call> int64_t changeOf(Call call)
    {
        const int64_t before = changes();
        call();
        return changes() - before;
    }
};
} // namespace

TEST_F(PresetTagEdits, AddingTagsKeepsTheCategoryLimit)
{
    const int64_t tape = tag("Echo:Tape");
    EXPECT_TRUE(impl->addTag(1, tape));
    EXPECT_TRUE(impl->hasTag(1, tape));
    EXPECT_EQ(changeOf([&] { EXPECT_TRUE(impl->addTag(1, tape)); }), 0) << "a tag it has is no change";
    EXPECT_EQ(tagsOf(1).size(), 1u);
    EXPECT_FALSE(impl->addTag(1, -1));

    // Ten sub-category tags of "Categories" in three groups; a top-level group's tag is not counted.
    for (const char* name :
         {"Echo:Analog", "Echo:Digital", "Echo:Slapback", "Rhythmic:Dotted", "Rhythmic:Triplet",
          "Rhythmic:Stutter", "Ambient:Wash", "Ambient:Swell", "Ambient:Shimmer"})
        ASSERT_TRUE(impl->addTag(1, tag(name))) << name;
    EXPECT_EQ(impl->countCategoryTags(1), 10);
    EXPECT_EQ(changeOf([&] { EXPECT_FALSE(impl->addTag(1, tag("Texture:Lo-Fi"))); }), 0);
    EXPECT_FALSE(impl->hasTag(1, tag("Texture:Lo-Fi")));
    EXPECT_TRUE(impl->addTag(1, tag("Character:Dark")));
    EXPECT_TRUE(impl->addTag(1, tag("Features:Guitar")));
    EXPECT_EQ(impl->countCategoryTags(1), 12);
    // Removing one frees a place.
    EXPECT_TRUE(impl->removeTag(1, tape));
    EXPECT_TRUE(impl->addTag(1, tag("Texture:Lo-Fi")));
    EXPECT_FALSE(impl->addTag(1, tag("Texture:Pitched")));
    // The other preset is not limited by this one.
    EXPECT_TRUE(impl->addTag(2, tag("Texture:Pitched")));
}

TEST_F(PresetTagEdits, TagsWithoutChecksAndRemovingRanges)
{
    const int64_t dark = tag("Character:Dark");
    const int64_t bright = tag("Character:Bright");
    EXPECT_EQ(changeOf([&] { EXPECT_TRUE(impl->tagsNoCheck(2, {dark, dark, bright, 3})); }), 0);
    std::vector<int64_t> written{3, dark, dark, bright};
    std::sort(written.begin(), written.end());
    EXPECT_EQ(tagsOf(2), written);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tagMap WHERE presetID=2 AND tagID=" + std::to_string(dark)), 2);
    EXPECT_EQ(impl->countCategoryTags(2), 3);

    EXPECT_EQ(changeOf([&] { EXPECT_TRUE(impl->removeTagRange(2, 10000, 10000 * 100)); }), 1);
    EXPECT_EQ(tagsOf(2), std::vector<int64_t>{3});
    EXPECT_EQ(impl->countCategoryTags(2), 0);
    EXPECT_EQ(impl->countCategoryTags(99), 0);
}

TEST_F(PresetTagEdits, JunkAndFavouriteMarksExcludeEachOther)
{
    EXPECT_EQ(impl->getFavourite(1), (std::pair<int32_t, bool>{-1, false}));
    impl->setFavourite(1, 3);
    EXPECT_EQ(impl->getFavourite(1), (std::pair<int32_t, bool>{3, true}));

    // Favourite 3 becomes junk in place: one row, one change.
    EXPECT_EQ(changeOf([&] { impl->setFavourite(1, 0); }), 1);
    EXPECT_EQ(tagsOf(1), std::vector<int64_t>{0});
    EXPECT_EQ(impl->getFavourite(1), (std::pair<int32_t, bool>{0, true}));
    impl->setFavourite(1, 5);
    EXPECT_EQ(tagsOf(1), std::vector<int64_t>{5});
    EXPECT_EQ(changeOf([&] { impl->setFavourite(1, -1); }), 1);
    EXPECT_TRUE(tagsOf(1).empty());
    EXPECT_EQ(changeOf([&] { impl->setFavourite(1, -1); }), 0) << "no mark to remove";

    // Category tags stay beside a mark; a mark the favourites group does not have changes nothing.
    impl->addTag(2, tag("Character:Dark"));
    impl->setFavourite(2, 2);
    impl->setFavourite(2, 9);
    impl->setFavourite(2, 100);
    EXPECT_EQ(tagsOf(2), (std::vector<int64_t>{2, tag("Character:Dark")}));
}

TEST_F(PresetTagEdits, ClearingFavouriteMarksKeepsJunk)
{
    insert(3, "Bass", "\\Local");
    impl->setFavourite(1, 0);
    impl->setFavourite(2, 4);
    impl->setFavourite(3, 8);
    impl->addTag(3, tag("Character:Dark"));
    EXPECT_EQ(changeOf([&] { impl->clearFavouriteMarks(); }), 1);
    EXPECT_EQ(tagsOf(1), std::vector<int64_t>{0});
    EXPECT_TRUE(tagsOf(2).empty());
    EXPECT_EQ(tagsOf(3), std::vector<int64_t>{tag("Character:Dark")});

    impl->setFavourite(2, 4);
    impl->clearFavouriteMarks(std::vector<int32_t>{0});
    EXPECT_TRUE(tagsOf(1).empty());
    EXPECT_EQ(tagsOf(2), std::vector<int64_t>{4});
}
