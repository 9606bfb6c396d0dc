#include "presets/database/ZQ_SearchItem.h"

#include "presets/database/ZQ_SearchTerms.h"
#include "presets/database/ZQ_SearchText.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <strings.h>

#include <algorithm>

namespace ZQ_Presets
{
namespace
{
// A name that several groups hold is taken when its last match lies from here on.
constexpr int64_t firstPreferredTagID = 12000;

bool separatesCommand(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 33 || byte >= 128;
}

std::vector<int64_t> withoutRepeats(std::vector<int64_t> list)
{
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

bool namesWholeGroup(const std::string& selector)
{
    return strcasecmp(selector.c_str(), "any") == 0 || strcasecmp(selector.c_str(), "all") == 0 ||
           (!selector.empty() && selector.front() == '*');
}

void requireAnyOfGroup(const std::string& value, SearchQuery& query, const ZQ_Tags::Description& tagModel)
{
    const std::vector<std::string> pieces = splitTrimmed(value, "[:]");
    if (pieces.size() != 2 || !namesWholeGroup(pieces[1])) return;
    const ZQ_Tags::TagGroup* group = tagModel.findGroupByName(pieces[0], strcasecmp);
    if (!group) return;
    query.allInGroup.push_back(group->tagGroupID);
    const auto inGroup = [group](int64_t tagID) { return group->holdsInRange(tagID); };
    std::erase_if(query.tagsIncluded, inGroup);
    std::erase_if(query.tagsExcluded, inGroup);
}
} // namespace

const std::map<std::string, SearchCommandHandler> searchCommandHandlers = {{"tag", tagCommand}};

void SearchItem::setFromUserInput(const std::string& input, const std::vector<int64_t>& includedTags,
                                  const std::vector<int64_t>& groups, const ZQ_Tags::Description& tagModel)
{
    userInput = input;
    query.tagsExcluded.clear();
    query.searchPath.clear();
    query.tagsIncluded = withoutRepeats(includedTags);
    query.allInGroup = withoutRepeats(groups);
    if (userInput.empty())
        query.searchString.clear();
    else
        parseUserInput(userInput, query, tagModel);
}

SplitUserInput splitUserInput(const std::string& userInput)
{
    std::vector<size_t> commandStarts;
    bool inQuotes = false;
    for (size_t i = 0; i < userInput.size(); ++i)
    {
        if (userInput[i] == '"') inQuotes = !inQuotes;
        if (userInput[i] == '#' && !inQuotes && i + 1 < userInput.size() &&
            (i == 0 || separatesCommand(userInput[i - 1])))
            commandStarts.push_back(i);
    }
    SplitUserInput split;
    split.freeText =
        trimWhiteSpace(userInput.substr(0, commandStarts.empty() ? userInput.size() : commandStarts[0]));
    for (size_t n = 0; n < commandStarts.size(); ++n)
    {
        const size_t start = commandStarts[n] + 1;
        const size_t end = n + 1 < commandStarts.size() ? commandStarts[n + 1] : userInput.size();
        if (std::string command = trimWhiteSpace(userInput.substr(start, end - start)); !command.empty())
            split.commands.push_back(std::move(command));
    }
    return split;
}

bool parseUserInput(const std::string& userInput, SearchQuery& query, const ZQ_Tags::Description& tagModel)
{
    const SplitUserInput split = splitUserInput(userInput);
    query.searchString = split.freeText;
    bool handled = true;
    for (const std::string& command : split.commands)
    {
        const std::vector<std::string> pieces = splitTrimmed(command, "[=]");
        if (pieces.empty() || pieces.size() > 3)
            handled = false;
        else if (!dispatchSearchCommand(pieces, query, tagModel))
            handled = false;
    }
    return handled;
}

bool dispatchSearchCommand(const std::vector<std::string>& pieces, SearchQuery& query,
                           const ZQ_Tags::Description& tagModel)
{
    const auto handler = searchCommandHandlers.find(lowerAscii(pieces.front()));
    if (handler != searchCommandHandlers.end()) return handler->second(pieces, query, tagModel);
    return tagCommand(pieces, query, tagModel);
}

bool tagCommand(const std::vector<std::string>& pieces, SearchQuery& query,
                const ZQ_Tags::Description& tagModel)
{
    if (pieces.empty() || pieces.size() > 2) return false;
    const std::string& value = pieces.back();
    const std::vector<int64_t> found = tagModel.findTagIDs(value);
    if (found.size() == 1 || (found.size() > 1 && found.back() >= firstPreferredTagID))
    {
        query.addTag(found.back(), tagModel);
        return true;
    }
    requireAnyOfGroup(value, query, tagModel);
    return false;
}
} // namespace ZQ_Presets
