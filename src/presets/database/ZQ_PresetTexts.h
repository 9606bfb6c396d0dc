#pragma once
// The texts of the preset library that several of its parts share: folder names, meta block keys and
// tag group names, and the keys of the favourites exchange file.
namespace ZQ_Presets
{
inline constexpr const char* kNoAuthor = "[no Author]";
inline constexpr const char* kNoBank = "[no Bank]";
inline constexpr const char* kNoTags = "[no Tags]";
inline constexpr const char* kCategoriesKey = "Categories";
inline constexpr const char* kCategoriesHiddenKey = "CategoriesHidden";
inline constexpr const char* kFeaturesGroup = "Features";
inline constexpr const char* kApplicationGroup = "Application";
inline constexpr const char* kCharacterGroup = "Character";
inline constexpr const char* kFavouritesKey = "Favourites";

inline constexpr const char* kFavouritesFileExtension = ".qvo-fav";
inline constexpr const char* kFileTypeKey = "file_type";
inline constexpr const char* kFavouritesFileType = "favourites";
inline constexpr const char* kDbPathKey = "db_path";
inline constexpr const char* kNameKey = "name";
inline constexpr const char* kExtensionKey = "extension";
inline constexpr const char* kTagCategoryFavKey = "tag-category-fav";
} // namespace ZQ_Presets
