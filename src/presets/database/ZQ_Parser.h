#pragma once
// What the meta-block parser reports, and what it asks, while it walks a preset's meta block or a
// ".tags" definition text. Every view points into the parsed text and is valid only during the call.
#include <optional>
#include <string_view>

namespace ZQ_Parser
{
class Delegate
{
  public:
    virtual ~Delegate() = default;

    // The number after a "Favourites" key.
    virtual void favourites(int count) = 0;
    // Every key, the text-value keys "Author", "Description", "Usage" and "Bank" included.
    virtual void category(std::string_view name) = 0;
    // A new sub-category inside the "Categories" list.
    virtual void subCategory(std::string_view category, std::string_view subCategory,
                             std::optional<std::string_view> altNames) = 0;
    // Every value: a quoted text (with an empty sub-category) or one entry of a list. The encoding is 2
    // (Windows-1252) after "/*@meta", 3 (UTF-8) after "/*@Meta", 0 without a header.
    virtual void tag(std::string_view category, std::string_view subCategory, std::string_view text,
                     std::optional<std::string_view> altNames, int encoding) = 0;
    // The text ended normally; the result is not used.
    virtual bool finished() = 0;
    // True: every list entry stands alone, "Reese" becoming the sub-category Reese with the tag Reese.
    // False: a sub-category holds until the next entry written with a colon.
    virtual bool acceptsSubCategory() = 0;
    virtual bool requiresMetaBlock() = 0;
    // The key "CategoriesHidden" was read (always with false).
    virtual void setDisplaysGroups(bool displays) = 0;
    virtual std::optional<int> favouritesCount() { return std::nullopt; }
};

// Parses the text in one forward pass, copying nothing. False when the delegate requires a meta
// header and the text has none, or when "*/" ends a text without a header; true otherwise.
bool parse(std::string_view text, Delegate& delegate);
} // namespace ZQ_Parser
