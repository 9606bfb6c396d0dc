#pragma once
// One search of the preset library: free text over the preset columns plus tag filters, and the COUNT
// and SELECT statements it makes over the main preset tables. Typed text and paths reach SQLite only as
// bound values; tag and group IDs, which come from the tag model, are written as numbers.
#include "presets/database/ZQ_SqliteBoundQuery.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZQ_Tags
{
class Description;
}

namespace ZQ_Presets
{
// kPlainForm scans every preset with the LIKE conditions. kIndexedForm finds the same rows faster when
// the text has a term every match contains: candidates come from the text index of main.presetText, and
// each candidate's tags are looked up by preset before its row is read (see ZQ_PresetTextIndex.h); else
// it is the plain form.
enum SearchStatementForm
{
    kPlainForm,
    kIndexedForm,
};

// The included tags as the statements combine them: favourite marks and category tags before the
// "Features" group each as one any-of list, later tags and the display-root tag as one all-of list.
struct SearchTagLists
{
    std::vector<int64_t> favourites, anyOf, allOf;
};

struct SearchQuery
{
    std::string searchString;          // free text, empty for none
    std::string searchPath;            // browser folder; only stored rows bring one
    std::vector<int64_t> tagsIncluded; // see buildTagConditions for how they combine
    std::vector<int64_t> tagsExcluded;
    std::vector<int64_t> allInGroup; // tag groups: any tag of the group matches

    bool operator==(const SearchQuery& other) const = default;
    bool isEmpty() const;

    // Includes the tag unless it is in a list already. A "Character" tag replaces its partner (tags come
    // in pairs 2n, 2n + 1); a sub-category's own tag replaces the sub-category's tags and any of them
    // replaces it; the tag's group leaves allInGroup.
    void addTag(int64_t tagID, const ZQ_Tags::Description& tagModel);

    // displayRootTag: the tag of the browser's display-root folder, required in addition; restrictPath:
    // the browser folder searched (with its sub-folders); showJunk: junk-marked presets are kept.
    ZQ_Sqlite::BoundQuery buildCountSql(const ZQ_Tags::Description& tagModel,
                                        std::optional<int64_t> displayRootTag,
                                        const std::optional<std::string>& restrictPath, bool showJunk,
                                        SearchStatementForm form = kIndexedForm) const;
    // Columns presetID, name, path, format and the junk or favourite mark (several rows for several
    // marks), ordered by name.
    ZQ_Sqlite::BoundQuery buildSelectSql(const ZQ_Tags::Description& tagModel,
                                         std::optional<int64_t> displayRootTag,
                                         const std::optional<std::string>& restrictPath, bool showJunk,
                                         SearchStatementForm form = kIndexedForm) const;

    // The search as the user would type it again: the text without bare wildcards, "@" and the path,
    // with withTags the groups as "#Group:*" and the included tags as "#Name".
    std::string describe(const ZQ_Tags::Description& tagModel, bool withTags) const;

    // The tags of each list combine with OR in the any-of lists and with AND in the all-of list; the
    // lists combine with AND. allInGroup adds every tag of its groups to the any-of list.
    SearchTagLists buildTagLists(const ZQ_Tags::Description& tagModel,
                                 std::optional<int64_t> displayRootTag) const;
    // One clause on p.presetID for each non-empty list.
    std::vector<std::string> buildTagConditions(const ZQ_Tags::Description& tagModel,
                                                std::optional<int64_t> displayRootTag) const;

  private:
    ZQ_Sqlite::BoundQuery buildStatement(bool select, const ZQ_Tags::Description& tagModel,
                                         std::optional<int64_t> displayRootTag,
                                         const std::optional<std::string>& restrictPath, bool showJunk,
                                         SearchStatementForm form) const;
};
} // namespace ZQ_Presets
