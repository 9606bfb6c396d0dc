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

// Presets with none of the marks; marks is a condition on tm.tagID. The indexed form looks the marks up
// for the row of p; a single mark is one seek in presetTags, several are read as the preset's few rows
// (the unary plus keeps SQLite from seeking each of them).
std::string noMarkClause(const std::string& marks, bool select, SearchStatementForm form)
{
    if (form == kIndexedForm)
        return "NOT EXISTS (SELECT 1 FROM main.tagMap tm WHERE tm.presetID = p.presetID AND " +
               std::string(marks.find(" IN ") == std::string::npos ? "" : "+") + marks + ")";
    if (select)
        return "p.presetID NOT IN (SELECT tm.presetID FROM main.tagMap tm WHERE " + marks +
               " GROUP BY tm.presetID)";
    return "p.presetID NOT IN (SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE " + marks + ")";
}

// The candidates of the text index that hold every term and carry the tags, found before any preset
// row is read: the all-of tags as a join on presetTags counted per candidate, the any-of lists as one
// lookup of the candidate's tags each (the unary plus keeps SQLite from seeking every tag of a long
// list).
ZQ_Sqlite::BoundQuery indexCandidates(const std::vector<TextIndexTerm>& terms, const SearchTagLists& lists)
{
    std::string sql = "p.presetID IN (SELECT t.rowid FROM main.presetText t";
    if (!lists.allOf.empty())
        sql += " JOIN main.tagMap tm ON tm.presetID = t.rowid AND tm.tagID IN (" +
               joinTagList(lists.allOf, ",") + ")";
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
        if (!anyOf->empty())
            sql +=
                " AND EXISTS (SELECT 1 FROM main.tagMap ta WHERE ta.presetID = t.rowid AND +ta.tagID IN (" +
                joinTagList(*anyOf, ",") + "))";
    if (!lists.allOf.empty())
        sql += " GROUP BY t.rowid HAVING COUNT(*)=" + std::to_string(lists.allOf.size());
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
    // First, so that SQLite starts from the candidates.
    if (form == kIndexedForm)
        addClause(
            indexCandidates(indexTerms, tags ? buildTagLists(tagModel, displayRootTag) : SearchTagLists{}));
    if (restrictPath) addClause(buildPathGlobClause(*restrictPath, "path"));
    if (tags && form == kPlainForm)
        for (const std::string& clause : buildTagConditions(tagModel, displayRootTag))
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
