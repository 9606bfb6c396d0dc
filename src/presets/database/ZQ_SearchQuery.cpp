#include "presets/database/ZQ_SearchQuery.h"

#include "presets/database/ZQ_PathGlobClause.h"
#include "presets/database/ZQ_SearchTerms.h"
#include "presets/database/ZQ_SearchText.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <algorithm>
#include <cstring>

namespace ZQ_Presets
{
namespace
{
const char* const countHead = "SELECT COUNT(p.presetID) FROM main.presets p";
const char* const selectHead =
    "SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p LEFT JOIN "
    "main.tagMap m ON m.presetID = p.presetID AND m.tagID < 10000";

bool removeFirst(std::vector<int64_t>& list, int64_t value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

bool contains(const std::vector<int64_t>& list, int64_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// In the indexed form the tags are looked up for the row of p; the unary plus keeps SQLite from
// reading all presets of a tag through idt instead.
std::string anyTagClause(const std::vector<int64_t>& tagIDs, SearchStatementForm form)
{
    if (form == kIndexedForm)
        return "EXISTS (SELECT 1 FROM main.tagMap tm WHERE tm.presetID = p.presetID AND +tm.tagID IN (" +
               joinTagList(tagIDs, ",") + "))";
    return "p.presetID IN (SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE tm.tagID IN (" +
           joinTagList(tagIDs, ",") + "))";
}

std::string allTagsClause(const std::vector<int64_t>& tagIDs, SearchStatementForm form)
{
    if (form == kIndexedForm)
        return "(SELECT COUNT(tm.presetID) FROM main.tagMap tm WHERE tm.presetID = p.presetID AND +tm.tagID "
               "IN (" +
               joinTagList(tagIDs, ",") + "))=" + std::to_string(tagIDs.size());
    return "p.presetID IN (SELECT tm.presetID FROM main.tagMap tm WHERE tm.tagID IN (" +
           joinTagList(tagIDs, ",") +
           ") GROUP BY tm.presetID HAVING COUNT(tm.presetID)=" + std::to_string(tagIDs.size()) + ")";
}

// Presets with none of the marks; marks is a condition on tm.tagID.
std::string noMarkClause(const std::string& marks, bool select, SearchStatementForm form)
{
    if (form == kIndexedForm)
        return "NOT EXISTS (SELECT 1 FROM main.tagMap tm WHERE tm.presetID = p.presetID AND +" + marks + ")";
    if (select)
        return "p.presetID NOT IN (SELECT tm.presetID FROM main.tagMap tm WHERE " + marks +
               " GROUP BY tm.presetID)";
    return "p.presetID NOT IN (SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE " + marks + ")";
}

void appendOnce(std::vector<int64_t>& list, int64_t value)
{
    if (!contains(list, value)) list.push_back(value);
}

// The mark and the entry, after a blank when the text has something.
void appendEntry(std::string& text, char mark, const std::string& entry)
{
    if (!text.empty()) text += ' ';
    text += mark;
    text += entry;
}
} // namespace

bool SearchQuery::isEmpty() const
{
    return searchString.empty() && searchPath.empty() && tagsIncluded.empty() && tagsExcluded.empty() &&
           allInGroup.empty();
}

void SearchQuery::addTag(int64_t tagID, const ZQ_Tags::Description& tagModel)
{
    if (contains(tagsIncluded, tagID) || contains(tagsExcluded, tagID)) return;
    if (const ZQ_Tags::TagGroup* group = tagModel.owningGroup(tagID))
    {
        if (group->mode == 1)
        {
            const int64_t partner = tagID % 2 == 0 ? tagID + 1 : tagID - 1;
            if (!removeFirst(tagsIncluded, partner)) removeFirst(tagsExcluded, partner);
        }
        else if (group->parentID)
        {
            if (tagID == group->minTagID)
            {
                const auto inGroup = [group](int64_t id) { return group->holdsInRange(id); };
                std::erase_if(tagsIncluded, inGroup);
                std::erase_if(tagsExcluded, inGroup);
            }
            else
            {
                removeFirst(tagsIncluded, group->minTagID);
                removeFirst(tagsExcluded, group->minTagID);
            }
        }
        removeFirst(allInGroup, group->tagGroupID);
    }
    tagsIncluded.push_back(tagID);
}

std::vector<std::string> SearchQuery::buildTagConditions(const ZQ_Tags::Description& tagModel,
                                                         std::optional<int64_t> displayRootTag,
                                                         SearchStatementForm form) const
{
    const ZQ_Tags::TagGroup* favourites = tagModel.findGroupByName("Favourites", std::strcmp);
    const ZQ_Tags::TagGroup* features = tagModel.findGroupByName("Features", std::strcmp);
    const int64_t lastFavourite = favourites ? favourites->maxTagID : -1;
    const int64_t firstFeature = features ? features->minTagID : 0;
    std::vector<int64_t> favouritesList, anyOfList, allOfList;
    for (int64_t tagID : tagsIncluded)
    {
        if (tagID <= lastFavourite)
            favouritesList.push_back(tagID);
        else if (tagID < firstFeature)
            anyOfList.push_back(tagID);
        else
            appendOnce(allOfList, tagID);
    }
    for (int64_t tagGroupID : allInGroup)
        if (const ZQ_Tags::TagGroup* group = tagModel.findGroupByID(tagGroupID))
            for (int64_t tagID = group->minTagID; tagID <= group->maxTagID; ++tagID)
                anyOfList.push_back(tagID);
    if (displayRootTag) appendOnce(allOfList, *displayRootTag);

    std::vector<std::string> clauses;
    if (!favouritesList.empty()) clauses.push_back(anyTagClause(favouritesList, form));
    if (!anyOfList.empty()) clauses.push_back(anyTagClause(anyOfList, form));
    if (!allOfList.empty()) clauses.push_back(allTagsClause(allOfList, form));
    return clauses;
}

ZQ_Sqlite::BoundQuery SearchQuery::buildCountSql(const ZQ_Tags::Description& tagModel,
                                                 std::optional<int64_t> displayRootTag,
                                                 const std::optional<std::string>& restrictPath,
                                                 bool showJunk, SearchStatementForm form) const
{
    return buildStatement(false, tagModel, displayRootTag, restrictPath, showJunk, form);
}

ZQ_Sqlite::BoundQuery SearchQuery::buildSelectSql(const ZQ_Tags::Description& tagModel,
                                                  std::optional<int64_t> displayRootTag,
                                                  const std::optional<std::string>& restrictPath,
                                                  bool showJunk, SearchStatementForm form) const
{
    return buildStatement(true, tagModel, displayRootTag, restrictPath, showJunk, form);
}

ZQ_Sqlite::BoundQuery SearchQuery::buildStatement(bool select, const ZQ_Tags::Description& tagModel,
                                                  std::optional<int64_t> displayRootTag,
                                                  const std::optional<std::string>& restrictPath,
                                                  bool showJunk, SearchStatementForm form) const
{
    const std::vector<std::string> tokens = tokenizeSearchText(searchString);
    const std::string match = form == kIndexedForm ? buildTextIndexMatch(tokens) : std::string();
    if (match.empty()) form = kPlainForm;

    ZQ_Sqlite::BoundQuery statement{select ? selectHead : countHead, {}};
    bool first = true;
    const auto addClause = [&](const ZQ_Sqlite::BoundQuery& clause)
    {
        statement += first ? " WHERE " : " AND ";
        statement += clause;
        first = false;
    };
    // First, so that SQLite starts from the candidates.
    if (form == kIndexedForm)
        addClause({"p.presetID IN (SELECT rowid FROM main.presetText WHERE presetText MATCH ?)", {match}});
    if (restrictPath) addClause(buildPathGlobClause(*restrictPath, "path"));
    if (!tagsIncluded.empty() || !allInGroup.empty() || displayRootTag)
        for (const std::string& clause : buildTagConditions(tagModel, displayRootTag, form))
            addClause({clause, {}});
    if (!tagsExcluded.empty() || !showJunk)
    {
        const std::string marks = tagsExcluded.empty() ? "tm.tagID=0"
                                                       : "tm.tagID IN (" + std::string(showJunk ? "" : "0,") +
                                                             joinTagList(tagsExcluded, ",") + ")";
        addClause({noMarkClause(marks, select, form), {}});
    }
    if (!tokens.empty())
    {
        // The indexed form tests the row of p itself: the same rows, without a second pass over the table.
        ZQ_Sqlite::BoundQuery text{
            form == kIndexedForm ? "(" : "p.presetID IN (SELECT presetID FROM main.presets WHERE ", {}};
        text += buildTermsCondition(tokens);
        text += form == kIndexedForm ? ")" : " )";
        addClause(text);
    }
    if (!searchPath.empty()) addClause(buildPathGlobClause(searchPath, "p.path"));
    statement += select ? " ORDER BY p.name COLLATE NOCASE;" : ";";
    return statement;
}

std::string SearchQuery::describe(const ZQ_Tags::Description& tagModel, bool withTags) const
{
    std::string text;
    bool inQuotes = false;
    bool assignmentInWord = false;
    for (char c : searchString)
    {
        if (c == '"') inQuotes = !inQuotes;
        if (!inQuotes)
        {
            if (c == ' ') assignmentInWord = false;
            if (c == '=') assignmentInWord = true;
            if (c == '*' && !assignmentInWord) continue;
        }
        text += c;
    }
    if (!searchPath.empty()) appendEntry(text, '@', searchPath);
    if (!withTags) return text;
    for (int64_t tagGroupID : allInGroup)
        if (const ZQ_Tags::TagGroup* group = tagModel.findGroupByID(tagGroupID))
            appendEntry(text, '#', group->name + ":*");
    for (int64_t tagID : tagsIncluded)
        appendEntry(text, '#', tagModel.getTagName(tagID, 1));
    return text;
}
} // namespace ZQ_Presets
