#pragma once
// Fills a PresetMetaData from the text values of a meta block; lists are not its business.
#include "presets/database/PresetMetaData.h"
#include "presets/database/ZQ_Parser.h"

namespace ZQ_Parser
{
class MetaDelegate : public Delegate
{
  public:
    explicit MetaDelegate(PresetMetaData& record) : record(&record) {}

    void favourites(int) override {}
    void category(std::string_view) override {}
    void subCategory(std::string_view, std::string_view, std::optional<std::string_view>) override {}
    // "Author", "Usage", "Description" and "Bank" (exactly) store their text; a key twice keeps the last.
    void tag(std::string_view category, std::string_view subCategory, std::string_view text,
             std::optional<std::string_view> altNames, int encoding) override;
    bool finished() override { return true; }
    bool acceptsSubCategory() override { return true; }
    bool requiresMetaBlock() override { return true; }
    void setDisplaysGroups(bool) override {}

  private:
    PresetMetaData* record;
};
} // namespace ZQ_Parser
