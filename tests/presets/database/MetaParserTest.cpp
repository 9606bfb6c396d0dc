#include "presets/database/PresetMetaData.h"
#include "presets/database/ZQ_Parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Writes every call down as one line.
class RecordingDelegate : public ZQ_Parser::Delegate
{
  public:
    RecordingDelegate(bool accepts, bool needsHeader) : accepts(accepts), needsHeader(needsHeader) {}

    void favourites(int count) override { calls.push_back("favourites(" + std::to_string(count) + ")"); }
    void category(std::string_view name) override { calls.push_back("category(" + std::string(name) + ")"); }
    void subCategory(std::string_view category, std::string_view subCategory,
                     std::optional<std::string_view> altNames) override
    {
        calls.push_back("sub(" + std::string(category) + "," + std::string(subCategory) + alt(altNames) +
                        ")");
    }
    void tag(std::string_view category, std::string_view subCategory, std::string_view text,
             std::optional<std::string_view> altNames, int encoding) override
    {
        calls.push_back("tag(" + std::string(category) + "," + std::string(subCategory) + "," +
                        std::string(text) + alt(altNames) + "," + std::to_string(encoding) + ")");
    }
    bool finished() override
    {
        calls.push_back("finished");
        return true;
    }
    bool acceptsSubCategory() override { return accepts; }
    bool requiresMetaBlock() override { return needsHeader; }
    void setDisplaysGroups(bool displays) override
    {
        calls.push_back(std::string("displays(") + (displays ? "true" : "false") + ")");
    }

    std::vector<std::string> calls;

  private:
    static std::string alt(std::optional<std::string_view> names)
    {
        return names ? "/" + std::string(*names) : std::string();
    }
    bool accepts, needsHeader;
};

struct Case
{
    std::string text;
    bool accepts, needsHeader;
    bool result;
    std::vector<std::string> calls;
};

void check(const Case& c)
{
    RecordingDelegate delegate(c.accepts, c.needsHeader);
    EXPECT_EQ(ZQ_Parser::parse(c.text, delegate), c.result) << c.text;
    EXPECT_EQ(delegate.calls, c.calls) << c.text;
}
} // namespace

TEST(MetaParser, HeadersAndTextValues)
{
    const Case cases[] = {
        {"/*@met", true, true, false, {}},
        {"Bank:\n'x'\n", true, true, false, {}},
        {"/*@meta\nBank:\n'Factory'\n*/",
         true,
         true,
         true,
         {"category(Bank)", "tag(Bank,,Factory,2)", "finished"}},
        {"/*@Meta\nBank:\n'Factory'\n*/",
         true,
         true,
         true,
         {"category(Bank)", "tag(Bank,,Factory,3)", "finished"}},
        {"Bank:\n'Factory'\n", false, false, true, {"category(Bank)", "tag(Bank,,Factory,0)", "finished"}},
        // A quote inside a line is text; everything between the delimiting quotes is the value.
        {"/*@Meta\nDescription:\n'It's a // dub, yes'\n*/",
         true,
         true,
         true,
         {"category(Description)", "tag(Description,,It's a // dub, yes,3)", "finished"}},
        // An escaped quote at a line end does not close; after two backslashes it does.
        {"/*@Meta\nUsage:\n'one \\'\nline'\nBank:\n'b\\\\'\n*/",
         true,
         true,
         true,
         {"category(Usage)", "tag(Usage,,one \\'\nline,3)", "category(Bank)", "tag(Bank,,b\\\\,3)",
          "finished"}},
        // "*/" ends a quoted text; one character and empty values are values.
        {"/*@Meta\nAuthor:\n'x'\nBank:\n''\nDescription:\n'cut */ here'\n",
         true,
         true,
         true,
         {"category(Author)", "tag(Author,,x,3)", "category(Bank)", "tag(Bank,,,3)", "category(Description)",
          "finished"}},
        // No header: "*/" gives false and no finished.
        {"Bank:\n'a'\n*/", false, false, false, {"category(Bank)", "tag(Bank,,a,0)"}},
        // A block need not be closed.
        {"/*@Meta\nAuthor:\n'open", true, true, true, {"category(Author)", "finished"}},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(MetaParser, KeysListsAndComments)
{
    const Case cases[] = {
        {"Favourites:  \n\n12\nNext:\n'a'\n",
         false,
         false,
         true,
         {"category(Favourites)", "favourites(12)", "category(Next)", "tag(Next,,a,0)", "finished"}},
        {"Favourites:x", false, false, true, {"category(Favourites)", "favourites(0)", "finished"}},
        {"CategoriesHidden:\n'Keys:Piano'\n",
         false,
         false,
         true,
         {"displays(false)", "category(Categories)", "sub(Categories,Keys)", "tag(Categories,Keys,Piano,0)",
          "finished"}},
        // A sub-category holds until the next colon entry.
        {"Categories:\n'Bass:Sub, Reese, Keys:Piano'\n",
         false,
         false,
         true,
         {"category(Categories)", "sub(Categories,Bass)", "tag(Categories,Bass,Sub,0)",
          "tag(Categories,Bass,Reese,0)", "sub(Categories,Keys)", "tag(Categories,Keys,Piano,0)",
          "finished"}},
        // Accepting sub-categories, every entry stands alone.
        {"/*@Meta\nCategories:\n'Bass:Sub, Reese, Keys:Piano'\n*/",
         true,
         true,
         true,
         {"category(Categories)", "sub(Categories,Bass)", "tag(Categories,Bass,Sub,3)",
          "sub(Categories,Reese)", "tag(Categories,Reese,Reese,3)", "sub(Categories,Keys)",
          "tag(Categories,Keys,Piano,3)", "finished"}},
        // Alternative names after a slash; "//" is a comment outside text values.
        {"Features:\n'Pad / Soft/Warm, Mono'\n// not / read\nX:\n'y'\n",
         false,
         false,
         true,
         {"category(Features)", "tag(Features,,Pad / Soft/Warm,0)", "tag(Features,,Mono,0)", "category(X)",
          "tag(X,,y,0)", "finished"}},
        {"// A:\nB: 'c'\n", false, false, true, {"category(B)", "finished"}},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(MetaParser, MetaDataTakesTheFourTexts)
{
    const std::string text =
        "/*@Meta\nBank:\n'Factory'\nAuthor:\n'A'\nAuthor:\n'Someone'\nDescription:\n'd \\'q\\''\n"
        "Usage:\n'u'\nCategories:\n'Bass:Sub'\n*/\n#ZQ=ZOF2\n";
    const PresetMetaData record = ZQ_Parser::parseMetaData(text.data(), text.size());
    EXPECT_EQ(record.bank, "Factory");
    EXPECT_EQ(record.author, "Someone");
    EXPECT_EQ(record.description, "d \\'q\\'");
    EXPECT_EQ(record.usage, "u");
    EXPECT_TRUE(record.tags.empty());
    const PresetMetaData none = ZQ_Parser::parseMetaData("#ZQ=ZOF2", 8);
    EXPECT_EQ(none.bank, "");
}
