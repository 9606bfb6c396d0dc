#pragma once
// The tag model the search tests use: "Favourites" 0 to 8, "Categories" with the sub-categories Bass and
// Keys, "Features" and the paired "Character" tags.
#include "TagModelFixture.h"

namespace search_fixture
{
inline std::unique_ptr<ZQ_Tags::Description> makeModel()
{
    using tag_fixture::addGroup;
    using tag_fixture::addTag;
    auto model = std::make_unique<ZQ_Tags::Description>();
    ZQ_Tags::TagGroup& favourites = addGroup(*model, 0, "Favourites");
    favourites.mode = 2;
    addTag(favourites, 0, "Junk");
    for (int i = 1; i <= 8; ++i)
        addTag(favourites, i, "Favourite " + std::to_string(i), {std::to_string(i)});
    addGroup(*model, 1, "Categories");
    ZQ_Tags::TagGroup& bass = addGroup(*model, 2, "Bass", 1);
    addTag(bass, 20000, "Bass");
    addTag(bass, 20001, "Sub");
    addTag(bass, 20002, "Reese");
    ZQ_Tags::TagGroup& keys = addGroup(*model, 3, "Keys", 1);
    addTag(keys, 30000, "Keys");
    addTag(keys, 30001, "Piano");
    ZQ_Tags::TagGroup& features = addGroup(*model, 4, "Features");
    addTag(features, 40000, "Mono");
    addTag(features, 40001, "Tempo Sync");
    addTag(features, 40002, "Keys");
    addTag(features, 40003, "Bass Lead");
    ZQ_Tags::TagGroup& character = addGroup(*model, 5, "Character");
    character.mode = 1;
    addTag(character, 50000, "Dark");
    addTag(character, 50001, "Bright");
    addTag(character, 50002, "Clean");
    addTag(character, 50003, "Dirty");
    return model;
}
} // namespace search_fixture
