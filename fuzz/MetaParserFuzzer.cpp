// Parses arbitrary bytes as a preset's meta block and as a ".tags" text, as the scan and the tags
// database hand them over. Every view the parser reports must lie inside the text.
#include "presets/database/PresetMetaData.h"
#include "presets/database/ZQ_Parser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{
class CheckingDelegate : public ZQ_Parser::Delegate
{
  public:
    CheckingDelegate(std::string_view text, bool accepts, bool needsHeader)
        : text(text), accepts(accepts), needsHeader(needsHeader)
    {
    }

    void favourites(int count) override
    {
        if (count < 0) __builtin_trap();
    }
    void category(std::string_view name) override { check(name); }
    void subCategory(std::string_view category, std::string_view subCategory,
                     std::optional<std::string_view> altNames) override
    {
        check(category), check(subCategory);
        if (altNames) check(*altNames);
    }
    void tag(std::string_view category, std::string_view subCategory, std::string_view value,
             std::optional<std::string_view> altNames, int encoding) override
    {
        check(category), check(subCategory), check(value);
        if (altNames) check(*altNames);
        if (encoding != 0 && encoding != 2 && encoding != 3) __builtin_trap();
    }
    bool finished() override { return true; }
    bool acceptsSubCategory() override { return accepts; }
    bool requiresMetaBlock() override { return needsHeader; }
    void setDisplaysGroups(bool) override {}

  private:
    // An empty view may point anywhere; any other must point into the text.
    void check(std::string_view view) const
    {
        if (view.empty()) return;
        if (view.data() < text.data() || view.data() + view.size() > text.data() + text.size())
            __builtin_trap();
    }

    std::string_view text;
    bool accepts, needsHeader;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool accepts : {true, false})
        for (const bool needsHeader : {true, false})
        {
            CheckingDelegate delegate(text, accepts, needsHeader);
            ZQ_Parser::parse(text, delegate);
        }
    ZQ_Parser::parseMetaData(text.data(), text.size());
    return 0;
}
