#include "presets/database/ZQ_SearchQuery.h"

#include "presets/database/ZQ_PathGlobClause.h"
#include "presets/database/ZQ_PresetTagCount.h"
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

std::string anyTagClause(const std::vector<int64_t>& tagIDs)
{
    return "p.presetID IN (SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE tm.tagID IN (" +
           joinTagList(tagIDs, ",") + "))";
}

std::string allTagsClause(const std::vector<int64_t>& tagIDs)
{
    return "p.presetID IN (SELECT tm.presetID FROM main.tagMap tm WHERE tm.tagID IN (" +
           joinTagList(tagIDs, ",") +
           ") GROUP BY tm.presetID HAVING COUNT(tm.presetID)=" + std::to_string(tagIDs.size()) + ")";
}

// The number of the preset's tagMap rows that give it one of the tags.
std::string tagRowCount(const std::string& presetColumn, const std::vector<int64_t>& tagIDs)
{
    if (tagIDs.size() <= presetTagCountMaxTags)
        return "presetTagCount(" + presetColumn + ", " + joinTagList(tagIDs, ", ") + ")";
    // The unary plus keeps SQLite from seeking every tag of a long list: it reads the preset's few rows.
    return "(SELECT COUNT(*) FROM main.tagMap tm WHERE tm.presetID = " + presetColumn +
           " AND +tm.tagID IN (" + joinTagList(tagIDs, ",") + "))";
}

// Presets with none of the marks.
std::string noMarkClause(const std::vector<int64_t>& marks, bool select)
{
    const std::string list = marks.size() == 1 ? "=" + std::to_string(marks.front())
                                               : " IN (" + joinTagList(marks, ",") + ")";
    if (select)
        return "p.presetID NOT IN (SELECT tm.presetID FROM main.tagMap tm WHERE tm.tagID" + list +
               " GROUP BY tm.presetID)";
    return "p.presetID NOT IN (SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE tm.tagID" + list + ")";
}

// The candidates of the text index that hold every term, carry the tags and none of the marks, found
// before any preset row is read: each list's tags counted for the candidate as the plain statements
// count them, along the tag index (see ZQ_PresetTagCount.h).
ZQ_Sqlite::BoundQuery indexCandidates(const std::vector<TextIndexTerm>& terms, const SearchTagLists& lists,
                                      const std::vector<int64_t>& marks)
{
    std::string sql = "p.presetID IN (SELECT t.rowid FROM main.presetText t";
    std::vector<std::string> values;
    for (const TextIndexTerm& term : terms)
    {
        sql += values.empty() ? " WHERE " : " AND ";
        sql += "presetText MATCH presetTextQuery(?";
        values.push_back(term.column);
        for (const std::string& form : term.forms)
        {
            sql += ", ?";
            values.push_back(form);
        }
        sql += ")";
    }
    for (const std::vector<int64_t>* anyOf : {&lists.favourites, &lists.anyOf})
        if (!anyOf->empty()) sql += " AND " + tagRowCount("t.rowid", *anyOf) + " > 0";
    if (!lists.allOf.empty())
        sql += " AND " + tagRowCount("t.rowid", lists.allOf) + " = " + std::to_string(lists.allOf.size());
    if (!marks.empty()) sql += " AND " + tagRowCount("t.rowid", marks) + " = 0";
    return {sql + ")", values};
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

SearchTagLists SearchQuery::buildTagLists(const ZQ_Tags::Description& tagModel,
                                          std::optional<int64_t> displayRootTag) const
{
    const ZQ_Tags::TagGroup* favourites = tagModel.findGroupByName("Favourites", std::strcmp);
    const ZQ_Tags::TagGroup* features = tagModel.findGroupByName("Features", std::strcmp);
    const int64_t lastFavourite = favourites ? favourites->maxTagID : -1;
    const int64_t firstFeature = features ? features->minTagID : 0;
    SearchTagLists lists;
    for (int64_t tagID : tagsIncluded)
    {
        if (tagID <= lastFavourite)
            lists.favourites.push_back(tagID);
        else if (tagID < firstFeature)
            lists.anyOf.push_back(tagID);
        else
            appendOnce(lists.allOf, tagID);
    }
    for (int64_t tagGroupID : allInGroup)
        if (const ZQ_Tags::TagGroup* group = tagModel.findGroupByID(tagGroupID))
            for (int64_t tagID = group->minTagID; tagID <= group->maxTagID; ++tagID)
                lists.anyOf.push_back(tagID);
    if (displayRootTag) appendOnce(lists.allOf, *displayRootTag);
    return lists;
}

std::vector<std::string> SearchQuery::buildTagConditions(const ZQ_Tags::Description& tagModel,
                                                         std::optional<int64_t> displayRootTag) const
{
    const SearchTagLists lists = buildTagLists(tagModel, displayRootTag);
    std::vector<std::string> clauses;
    if (!lists.favourites.empty()) clauses.push_back(anyTagClause(lists.favourites));
    if (!lists.anyOf.empty()) clauses.push_back(anyTagClause(lists.anyOf));
    if (!lists.allOf.empty()) clauses.push_back(allTagsClause(lists.allOf));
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
    const std::vector<TextIndexTerm> indexTerms =
        form == kIndexedForm ? buildTextIndexTerms(tokens) : std::vector<TextIndexTerm>();
    if (indexTerms.empty()) form = kPlainForm;

    ZQ_Sqlite::BoundQuery statement{select ? selectHead : countHead, {}};
    bool first = true;
    const auto addClause = [&](const ZQ_Sqlite::BoundQuery& clause)
    {
        statement += first ? " WHERE " : " AND ";
        statement += clause;
        first = false;
    };
    const bool tags = !tagsIncluded.empty() || !allInGroup.empty() || displayRootTag;
    std::vector<int64_t> marks = tagsExcluded;
    if (!showJunk) marks.insert(marks.begin(), 0);
    // First, so that SQLite starts from the candidates.
    if (form == kIndexedForm)
        addClause(indexCandidates(indexTerms, tags ? buildTagLists(tagModel, displayRootTag) : SearchTagLists{},
                                  marks));
    if (restrictPath) addClause(buildPathGlobClause(*restrictPath, "path"));
    if (form == kPlainForm)
    {
        if (tags)
            for (const std::string& clause : buildTagConditions(tagModel, displayRootTag))
                addClause({clause, {}});
        if (!marks.empty()) addClause({noMarkClause(marks, select), {}});
    }
    // The row of p itself: a second pass over the table would find the same rows.
    if (!tokens.empty())
    {
        ZQ_Sqlite::BoundQuery text{"(", {}};
        text += buildTermsCondition(tokens);
        text += ")";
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
