#include "SearchModelFixture.h"

#include "presets/database/ZQ_PathGlobClause.h"
#include "presets/database/ZQ_PresetTextIndex.h"
#include "presets/database/ZQ_SearchItem.h"
#include "presets/database/ZQ_SearchQuery.h"
#include "presets/database/ZQ_SearchTerms.h"
#include "presets/database/ZQ_SearchText.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_SqliteExceptions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

using ZQ_Presets::SearchQuery;
using Values = std::vector<std::string>;

namespace
{
const std::string anyField =
    "(name LIKE ? ESCAPE '\\' OR author LIKE ? ESCAPE '\\' OR desc LIKE ? ESCAPE '\\' OR "
    "use LIKE ? ESCAPE '\\' OR bank LIKE ? ESCAPE '\\')";

Values times(int count, const std::string& value)
{
    return Values(size_t(count), value);
}

Values operator+(Values a, const Values& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

ZQ_Sqlite::BoundQuery textCondition(const std::string& text)
{
    return ZQ_Presets::buildTermsCondition(ZQ_Presets::tokenizeSearchText(text));
}

struct TextCase
{
    const char* input;
    std::string sql;
    Values values;
};

TEST(SearchText, GrammarGivesFragmentsAndBoundPatterns)
{
    const std::string nameLike = "name LIKE ? ESCAPE '\\'";
    const TextCase cases[] = {
        {"pad lead", anyField + " AND " + anyField, times(5, "%pad%") + times(5, "%lead%")},
        {"name:pad", nameLike, {"%pad%"}},
        {"NAME:pad", nameLike, {"%pad%"}},
        {"name: pad", anyField, times(5, "%pad%")},
        {"name:", "", {}},
        {"name:  ", "", {}},
        {"(pad OR lead", "", {}},
        {"pad)", "", {}},
        {"name::pad", "", {}},
        {"name:(pad)", "", {}},
        {"author=J?e*", "author LIKE ? ESCAPE '\\'", {"J_e%"}},
        {"bank=*", "bank LIKE ? ESCAPE '\\'", {"%"}},
        {"desc:x usage:y", "desc LIKE ? ESCAPE '\\' AND use LIKE ? ESCAPE '\\'", {"%x%", "%y%"}},
        {"NOT pad", " NOT " + anyField, times(5, "%pad%")},
        {"pad NOT lead", anyField + " AND  NOT " + anyField, times(5, "%pad%") + times(5, "%lead%")},
        {"(pad) NOT lead", " ( " + anyField + " )  AND  NOT " + anyField,
         times(5, "%pad%") + times(5, "%lead%")},
        {"pad OR lead", anyField + " OR " + anyField, times(5, "%pad%") + times(5, "%lead%")},
        {"pad and lead", anyField + " AND " + anyField + " AND " + anyField,
         times(5, "%pad%") + times(5, "%and%") + times(5, "%lead%")},
        {"50%", anyField, times(5, "%50\\%%")},
        {"O'Neil", anyField, times(5, "%O'Neil%")},
        {"a_b\\", anyField, times(5, "%a\\_b\\\\%")},
        {"name:\"pad lead\"", nameLike, {"%pad lead%"}},
        {"\"pad lead", anyField, times(5, "%pad lead%")},
        {"pad\"lead\"", anyField + " AND " + anyField, times(5, "%pad%") + times(5, "%lead%")},
        {"foo:bar", anyField, times(5, "%foo:bar%")},
        {"foo=ba?", anyField, times(5, "foo=ba_")},
        {"name:\xff", nameLike, {"%\xff%"}}, // not UTF-8: the single form with the pattern itself
    };
    for (const TextCase& c : cases)
    {
        const ZQ_Sqlite::BoundQuery condition = textCondition(c.input);
        EXPECT_EQ(condition.sql, c.sql) << c.input;
        EXPECT_EQ(condition.values, c.values) << c.input;
    }
}

TEST(SearchText, AccentedTermsAreSearchedInBothNormalForms)
{
    const std::string composed = "%caf\xC3\xA9%", decomposed = "%cafe\xCC\x81%";
    for (const char* input : {"name:caf\xC3\xA9", "name:cafe\xCC\x81"})
    {
        const ZQ_Sqlite::BoundQuery condition = textCondition(input);
        EXPECT_EQ(condition.sql, "(name LIKE ? ESCAPE '\\' OR name LIKE ? ESCAPE '\\')");
        EXPECT_EQ(condition.values, (Values{composed, decomposed}));
    }
    const ZQ_Sqlite::BoundQuery everywhere = textCondition("caf\xC3\xA9");
    EXPECT_EQ(everywhere.values.size(), 10u);
    EXPECT_EQ(everywhere.values[2], composed); // author, first form
    EXPECT_EQ(everywhere.values[3], decomposed);
    EXPECT_EQ(ZQ_Presets::escapeLikePattern("it's 5%_\\"), "it's 5\\%\\_\\\\");
}

class SearchInput : public testing::Test
{
  protected:
    std::unique_ptr<ZQ_Tags::Description> model = search_fixture::makeModel();

    ZQ_Presets::SearchItem item(const std::string& input, std::vector<int64_t> included = {},
                                std::vector<int64_t> groups = {})
    {
        ZQ_Presets::SearchItem result;
        result.query.tagsExcluded = {50002};
        result.query.searchPath = "\\Old";
        result.setFromUserInput(input, included, groups, *model);
        return result;
    }
};

struct InputCase
{
    const char* input;
    const char* searchString;
    std::vector<int64_t> tagsIncluded;
    std::vector<int64_t> allInGroup;
    bool handled;
};

TEST_F(SearchInput, CommandsAddTagsAndTheRestIsText)
{
    const InputCase cases[] = {
        {"pad #Bass", "pad", {20000}, {}, true},
        {"  pad   #tag=Keys:Piano  ", "pad", {30001}, {}, true},
        {"#foo=Bass:Sub", "", {20001}, {}, true},
        {"#Keys", "", {40002}, {}, true}, // several matches, the last one from 12000 on
        {"pad #Bass lead", "pad", {40003}, {}, true},
        {"pad #Bass Reese", "pad", {}, {}, false},
        {"#Character:any", "", {}, {5}, false},
        {"#character : ALL #Keys:*", "", {}, {5, 3}, false},
        {"#Nothing:any", "", {}, {}, false},
        {"#a=b=Bass", "", {}, {}, false},
        {"#a=b=c=Bass", "", {}, {}, false},
        {"#Sub #nonsense #Piano", "", {20001, 30001}, {}, false},
        {"Pad#Bass", "Pad#Bass", {}, {}, true},
        {"\"a #Bass\" b", "\"a #Bass\" b", {}, {}, true},
        {"pad #", "pad #", {}, {}, true},
        {"#", "#", {}, {}, true},
        {"# #Sub", "", {20001}, {}, true},
        {"caf\xC3\xA9#Sub", "caf\xC3\xA9", {20001}, {}, true},
    };
    for (const InputCase& c : cases)
    {
        ZQ_Presets::SearchQuery query;
        EXPECT_EQ(ZQ_Presets::parseUserInput(c.input, query, *model), c.handled) << c.input;
        EXPECT_EQ(query.searchString, c.searchString) << c.input;
        EXPECT_EQ(query.tagsIncluded, c.tagsIncluded) << c.input;
        EXPECT_EQ(query.allInGroup, c.allInGroup) << c.input;
    }
}

TEST_F(SearchInput, ItemKeepsTheTextAndCollapsesRepeatedTagsOfTheFilter)
{
    const ZQ_Presets::SearchItem empty = item("", {20001, 20001, 30001, 20001}, {3, 3});
    EXPECT_EQ(empty.userInput, "");
    EXPECT_EQ(empty.query.searchString, "");
    EXPECT_EQ(empty.query.tagsIncluded, (std::vector<int64_t>{20001, 30001, 20001}));
    EXPECT_EQ(empty.query.allInGroup, (std::vector<int64_t>{3}));
    EXPECT_TRUE(empty.query.tagsExcluded.empty());
    EXPECT_TRUE(empty.query.searchPath.empty());

    const ZQ_Presets::SearchItem group = item(" Pad  #Character:any", {50000, 20001});
    EXPECT_EQ(group.userInput, " Pad  #Character:any");
    EXPECT_EQ(group.query.searchString, "Pad");
    EXPECT_EQ(group.query.tagsIncluded, (std::vector<int64_t>{20001}));
    EXPECT_EQ(group.query.allInGroup, (std::vector<int64_t>{5}));
}

TEST_F(SearchInput, AddingATagFollowsTheGroupRules)
{
    struct Case
    {
        std::vector<int64_t> included, excluded, groups;
        int64_t tag;
        std::vector<int64_t> includedAfter, excludedAfter, groupsAfter;
    } cases[] = {
        {{50000}, {}, {}, 50001, {50001}, {}, {}},                           // partner replaced
        {{}, {50003}, {}, 50002, {50002}, {}, {}},                           // partner excluded before
        {{50001}, {50000}, {}, 50000, {50001}, {50000}, {}},                 // in a list already
        {{20001, 30001, 20002}, {20002}, {}, 20000, {30001, 20000}, {}, {}}, // whole sub-category
        {{20000, 30000}, {20000}, {2}, 20001, {30000, 20001}, {}, {}},       // instead of the sub-category
        {{}, {}, {4, 2, 4}, 40001, {40001}, {}, {2, 4}},
        {{1}, {}, {}, 99999, {1, 99999}, {}, {}}, // of no group
    };
    for (const Case& c : cases)
    {
        SearchQuery query;
        query.tagsIncluded = c.included;
        query.tagsExcluded = c.excluded;
        query.allInGroup = c.groups;
        query.addTag(c.tag, *model);
        EXPECT_EQ(query.tagsIncluded, c.includedAfter) << c.tag;
        EXPECT_EQ(query.tagsExcluded, c.excludedAfter) << c.tag;
        EXPECT_EQ(query.allInGroup, c.groupsAfter) << c.tag;
    }
}

TEST_F(SearchInput, TagConditionsCombineFavouritesAndCategoriesWithOrFeaturesWithAnd)
{
    SearchQuery query;
    query.tagsIncluded = {1, 20001, 40000, 3, 30001, 50000, 40000};
    query.allInGroup = {3, 77};
    EXPECT_EQ(
        query.buildTagConditions(*model, 50000),
        (std::vector<std::string>{
            "p.presetID IN (SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE tm.tagID IN (1,3))",
            "p.presetID IN (SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE tm.tagID IN "
            "(20001,30001,30000,30001))",
            "p.presetID IN (SELECT tm.presetID FROM main.tagMap tm WHERE tm.tagID IN (40000,50000) GROUP BY "
            "tm.presetID HAVING COUNT(tm.presetID)=2)"}));
    query = {};
    EXPECT_EQ(
        query.buildTagConditions(*model, 2),
        (std::vector<std::string>{"p.presetID IN (SELECT tm.presetID FROM main.tagMap tm WHERE tm.tagID IN "
                                  "(2) GROUP BY tm.presetID HAVING COUNT(tm.presetID)=1)"}));
}

TEST_F(SearchInput, StatementsHoldTheClausesInOrder)
{
    SearchQuery plain;
    const ZQ_Sqlite::BoundQuery head = plain.buildCountSql(*model, std::nullopt, std::string("\\"), true);
    EXPECT_EQ(head.sql, "SELECT COUNT(p.presetID) FROM main.presets p WHERE path GLOB ?;");
    EXPECT_EQ(head.values, (Values{"\\*"}));
    EXPECT_EQ(plain.buildCountSql(*model, std::nullopt, std::nullopt, true).sql,
              "SELECT COUNT(p.presetID) FROM main.presets p;");
    EXPECT_EQ(
        plain.buildCountSql(*model, std::nullopt, std::nullopt, false).sql,
        "SELECT COUNT(p.presetID) FROM main.presets p WHERE p.presetID NOT IN (SELECT DISTINCT(tm.presetID) "
        "FROM main.tagMap tm WHERE tm.tagID=0);");

    SearchQuery query;
    query.searchString = "name:pad";
    query.searchPath = "\\User\\it's [x]";
    query.tagsIncluded = {40000};
    query.tagsExcluded = {40001, 50000};
    const ZQ_Sqlite::BoundQuery select =
        query.buildSelectSql(*model, std::nullopt, std::string("\\User"), false, ZQ_Presets::kPlainForm);
    EXPECT_EQ(
        select.sql,
        "SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p LEFT JOIN main.tagMap m ON "
        "m.presetID = p.presetID AND m.tagID < 10000 WHERE (path GLOB ? OR path = ?) AND p.presetID IN "
        "(SELECT tm.presetID FROM main.tagMap tm WHERE tm.tagID IN (40000) GROUP BY tm.presetID HAVING "
        "COUNT(tm.presetID)=1) AND p.presetID NOT IN (SELECT tm.presetID FROM main.tagMap tm WHERE tm.tagID "
        "IN (0,40001,50000) GROUP BY tm.presetID) AND (name LIKE ? ESCAPE '\\') AND (p.path GLOB ? OR p.path "
        "= ?) ORDER BY p.name COLLATE NOCASE;");
    EXPECT_EQ(select.values,
              (Values{"\\User\\*", "\\User", "%pad%", "\\User\\it's [[]x[]]\\*", "\\User\\it's [x]"}));
    EXPECT_EQ(
        query.buildCountSql(*model, std::nullopt, std::nullopt, true, ZQ_Presets::kPlainForm).sql,
        "SELECT COUNT(p.presetID) FROM main.presets p WHERE p.presetID IN (SELECT tm.presetID FROM "
        "main.tagMap "
        "tm WHERE tm.tagID IN (40000) GROUP BY tm.presetID HAVING COUNT(tm.presetID)=1) AND p.presetID NOT "
        "IN "
        "(SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE tm.tagID IN (40001,50000)) AND (name LIKE ? "
        "ESCAPE '\\') AND (p.path GLOB ? OR p.path = ?);");
}

TEST_F(SearchInput, IndexedStatementsStartFromTheTextIndexAndCountTheCandidatesTags)
{
    SearchQuery query;
    query.searchString = "name:pad";
    query.searchPath = "\\User\\it's [x]";
    query.tagsIncluded = {1, 40000};
    query.tagsExcluded = {40001};
    const ZQ_Sqlite::BoundQuery select =
        query.buildSelectSql(*model, std::nullopt, std::string("\\User"), false);
    EXPECT_EQ(
        select.sql,
        "SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p LEFT JOIN main.tagMap m "
        "ON m.presetID = p.presetID AND m.tagID < 10000 WHERE p.presetID IN (SELECT t.rowid FROM "
        "main.presetText t WHERE presetText MATCH presetTextQuery(?, ?) AND presetTagCount(t.rowid, 1) > 0 AND "
        "presetTagCount(t.rowid, 40000) = 1 AND presetTagCount(t.rowid, 0, 40001) = 0) AND (path GLOB ? OR "
        "path = ?) AND (name LIKE ? ESCAPE '\\') AND (p.path GLOB ? OR p.path = ?) ORDER BY p.name COLLATE "
        "NOCASE;");
    EXPECT_EQ(select.values, (Values{"name", "pad", "\\User\\*", "\\User", "%pad%", "\\User\\it's [[]x[]]\\*",
                                     "\\User\\it's [x]"}));

    // Without a term that every match contains, the indexed form is the plain one.
    for (const char* text : {"", "ab", "pad OR lead", "NOT pad", "(pad)", "name=pad*"})
    {
        query.searchString = text;
        for (bool select : {false, true})
        {
            const auto build = select ? &SearchQuery::buildSelectSql : &SearchQuery::buildCountSql;
            const ZQ_Sqlite::BoundQuery indexed =
                (query.*build)(*model, 7, std::nullopt, true, ZQ_Presets::kIndexedForm);
            const ZQ_Sqlite::BoundQuery plain =
                (query.*build)(*model, 7, std::nullopt, true, ZQ_Presets::kPlainForm);
            EXPECT_EQ(indexed.sql, plain.sql) << text;
            EXPECT_EQ(indexed.values, plain.values) << text;
        }
    }
}

TEST(SearchText, TextIndexTermsAreTheTermsEveryMatchContains)
{
    using Terms = std::vector<ZQ_Presets::TextIndexTerm>;
    const std::vector<std::string> cafe = {"caf\xC3\xA9", "cafe\xCC\x81"};
    const struct
    {
        const char* input;
        Terms terms;
    } cases[] = {
        {"pad lead", {{"", {"pad"}}, {"", {"lead"}}}},
        {"name:pad", {{"name", {"pad"}}}},
        {"desc:x usage:yyy bank:\"b b\"", {{"use", {"yyy"}}, {"bank", {"b b"}}}},
        {"foo:bar", {{"", {"foo:bar"}}}},
        {"pad OR lead", {}},
        {"(pad OR lead) bass", {{"", {"bass"}}}},
        {"NOT pad lead", {{"", {"lead"}}}},
        {"pad NOT lead", {{"", {"pad"}}}},
        {"pad (lead)", {{"", {"pad"}}}},
        {"ab \"ab\" a\xC3\xA9", {}},  // under three characters
        {"author=J?e* name=pad", {}}, // wildcards
        {"50% a_b\\ \"it's\"", {{"", {"50%"}}, {"", {"a_b\\"}}, {"", {"it's"}}}},
        {"caf\xC3\xA9", {{"", cafe}}},
        {"name:cafe\xCC\x81", {{"name", cafe}}},
        {"\xff\xfe\xfd pad", {{"", {"pad"}}}}, // not UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZQ_Presets::buildTextIndexTerms(ZQ_Presets::tokenizeSearchText(c.input)), c.terms)
            << c.input;
    EXPECT_EQ(ZQ_Presets::presetTextPhrase("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(ZQ_Presets::presetTextQuery("", {"it's"}), "\"it's\"");
    EXPECT_EQ(ZQ_Presets::presetTextQuery("name", cafe), "name : (\"caf\xC3\xA9\" OR \"cafe\xCC\x81\")");
}

TEST_F(SearchInput, DescribeGivesTheSearchBackAsTyped)
{
    SearchQuery query;
    query.searchString = "pad* * name=Bass* \"a *\" x=y *z";
    EXPECT_EQ(query.describe(*model, true), "pad  name=Bass* \"a *\" x=y z");
    query.searchPath = "\\User";
    query.allInGroup = {5, 77};
    query.tagsIncluded = {30001, 40000};
    query.tagsExcluded = {20001};
    EXPECT_EQ(query.describe(*model, false), "pad  name=Bass* \"a *\" x=y z @\\User");
    EXPECT_EQ(query.describe(*model, true),
              "pad  name=Bass* \"a *\" x=y z @\\User #Character:* #Keys:Piano #Mono");
    query.searchString.clear();
    query.searchPath.clear();
    EXPECT_EQ(query.describe(*model, true), "#Character:* #Keys:Piano #Mono");
}

TEST_F(SearchInput, EqualQueriesAndEmptyQueries)
{
    SearchQuery a, b;
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a, b);
    a.tagsIncluded = {1, 2};
    b.tagsIncluded = {2, 1};
    EXPECT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    b.tagsIncluded = {1, 2};
    EXPECT_EQ(a, b);
    b.searchPath = "\\";
    EXPECT_NE(a, b);
}
} // namespace

namespace
{
TEST(SearchText, CommandPiecesAndStoredIDLists)
{
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(ZQ_Presets::splitTrimmed("", "[=]"), Pieces{});
    EXPECT_EQ(ZQ_Presets::splitTrimmed(" tag = Bass\t", "[=]"), (Pieces{"tag", "Bass"}));
    EXPECT_EQ(ZQ_Presets::splitTrimmed("=Bass=", "[=]"), (Pieces{"", "Bass"}));
    EXPECT_EQ(ZQ_Presets::splitTrimmed("a==b", "[=]"), (Pieces{"a", "", "b"}));
    EXPECT_EQ(ZQ_Presets::splitTrimmed("a= \v", "[=]"), (Pieces{"a", ""}));
    EXPECT_EQ(ZQ_Presets::splitTrimmed("Keys : Piano", "[:]"), (Pieces{"Keys", "Piano"}));

    EXPECT_EQ(ZQ_Presets::parseTagList("10001,10020"), (std::vector<int64_t>{10001, 10020}));
    EXPECT_EQ(ZQ_Presets::parseTagList(""), std::vector<int64_t>{});
    EXPECT_EQ(ZQ_Presets::parseTagList(" -5,7x,"), (std::vector<int64_t>{-5, 7}));
    EXPECT_THROW(ZQ_Presets::parseTagList("1,,2"), std::invalid_argument);
    EXPECT_THROW(ZQ_Presets::parseTagList("x"), std::invalid_argument);
    EXPECT_THROW(ZQ_Presets::parseTagList("99999999999999999999"), std::out_of_range);
    EXPECT_EQ(ZQ_Presets::joinTagList({10001, 10020, 3}, ","), "10001,10020,3");
    EXPECT_EQ(ZQ_Presets::joinTagList({}, ","), "");
}

TEST(SearchText, FolderClausesMatchFolderNamesLiterally)
{
    const ZQ_Sqlite::BoundQuery root = ZQ_Presets::buildPathGlobClause("\\", "p.path");
    EXPECT_EQ(root.sql, "p.path GLOB ?");
    EXPECT_EQ(root.values, Values{"\\*"});
    const ZQ_Sqlite::BoundQuery folder = ZQ_Presets::buildPathGlobClause("\\User\\it's *a?[b]", "path");
    EXPECT_EQ(folder.sql, "(path GLOB ? OR path = ?)");
    EXPECT_EQ(folder.values, (Values{"\\User\\it's [*]a[?][[]b[]]\\*", "\\User\\it's *a?[b]"}));
}
} // namespace
