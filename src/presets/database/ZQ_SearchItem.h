#pragma once
// A stored search: the text as the user typed it and the query parsed from it. Typed input is free
// text followed by "#" commands; each command adds a tag filter ("#Bass", "#tag=Keys:Piano",
// "#Character:any").
#include "presets/database/ZQ_SearchQuery.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ZQ_Tags
{
class Description;
}

namespace ZQ_Presets
{
struct SearchItem
{
    int64_t ID = 0;      // key within its list
    int64_t created = 0; // seconds since 1970
    std::string name;    // empty for history entries
    SearchQuery query;
    std::string userInput; // stored as typed

    // Rebuilds the query from typed text and the tag lists chosen in the tag filter (a run of equal
    // neighbouring IDs counts once). Excluded tags and the path are cleared.
    void setFromUserInput(const std::string& userInput, const std::vector<int64_t>& tagsIncluded,
                          const std::vector<int64_t>& allInGroup, const ZQ_Tags::Description& tagModel);
};

// The free text before the first command and each command's text, all trimmed; empty commands are
// dropped. A "#" starts a command at the start or after a blank, control or non-ASCII byte, outside
// double quotes, and unless it is the last byte.
struct SplitUserInput
{
    std::string freeText;
    std::vector<std::string> commands;
};
SplitUserInput splitUserInput(const std::string& userInput);

// Sets the query's search string and runs the commands; false when one of them failed (the others run
// all the same).
bool parseUserInput(const std::string& userInput, SearchQuery& query, const ZQ_Tags::Description& tagModel);

// A command split at "=" into pieces; the first piece names the handler.
using SearchCommandHandler = bool (*)(const std::vector<std::string>& pieces, SearchQuery& query,
                                      const ZQ_Tags::Description& tagModel);
extern const std::map<std::string, SearchCommandHandler> searchCommandHandlers;

// Runs the handler the first piece names (lower case), or the "tag" handler for any other name.
bool dispatchSearchCommand(const std::vector<std::string>& pieces, SearchQuery& query,
                           const ZQ_Tags::Description& tagModel);

// Includes the tag that the last piece names ("Tag", "Group:Tag", "Category:Group:Tag"); "Group:any",
// "Group:all" or "Group:*" require any tag of the group instead and report false, as does a name that
// finds no single tag.
bool tagCommand(const std::vector<std::string>& pieces, SearchQuery& query,
                const ZQ_Tags::Description& tagModel);
} // namespace ZQ_Presets
