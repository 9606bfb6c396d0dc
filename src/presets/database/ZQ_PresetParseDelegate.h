#pragma once
// Turns the meta block of one preset file into the text fields and category tags of its scan record.
// Every key other than the four text keys names a tag group of the tag model; each value is a tag of it.
#include "presets/database/ZQ_Parser.h"

#include <cstdint>
#include <map>
#include <string>

namespace ZQ_Tags
{
class Description;
}

namespace ZQ_Presets
{
struct PresetScanRecord;

// Process-wide counts of the tags the tag model lacks, by "Category:Sub:Value"; one scan at a time.
std::map<std::string, int>& droppedTagCounts();

class PresetParseDelegate : public ZQ_Parser::Delegate
{
  public:
    // The tag model holds the rows of the attached tags database, so its lookups need no SQL per value.
    PresetParseDelegate(const ZQ_Tags::Description& tags, PresetScanRecord& record);

    // A preset cannot carry favourite marks in its block: throws.
    void favourites(int count) override;
    void category(std::string_view name) override;
    void subCategory(std::string_view category, std::string_view subCategory,
                     std::optional<std::string_view> altNames) override;
    void tag(std::string_view category, std::string_view subCategory, std::string_view text,
             std::optional<std::string_view> altNames, int encoding) override;
    bool finished() override { return true; }
    bool acceptsSubCategory() override { return false; }
    bool requiresMetaBlock() override { return true; }
    void setDisplaysGroups(bool) override {}

  private:
    enum KeyKind
    {
        kNoKey = 0,
        kAuthor = 1,
        kUsage = 2,
        kDescription = 3,
        kBank = 4,
        kTagCategory = 5,
    };
    struct CurrentGroup
    {
        int64_t tagGroupID = 0;
        bool found = false;
    };

    void addTag(std::string_view category, std::string_view subCategory, std::string_view value);
    void storeText(std::string_view text, int encoding);

    const ZQ_Tags::Description& tags;
    PresetScanRecord& record;
    CurrentGroup currentCategory;
    CurrentGroup currentSubCategory;
    KeyKind keyKind = kNoKey;
};
} // namespace ZQ_Presets
