#include "gui/core/NamedValueList.h"

namespace
{
char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameCharacter(char a, char b)
{
    return folded(a) == folded(b);
}

constexpr int32_t scoreLimit = 64;
} // namespace

std::vector<NamedValueList>& namedValueLists()
{
    static std::vector<NamedValueList> registry;
    return registry;
}

NamedValueList* findNamedValueList(std::string listName, std::string owner)
{
    std::vector<NamedValueList>& registry = namedValueLists();
    if (!owner.empty())
        for (NamedValueList& list : registry)
            if (list.getName() == listName && list.getOwner() == owner) return &list;
    for (NamedValueList& list : registry)
        if (list.getName() == listName && list.getOwner().empty()) return &list;
    return nullptr;
}

const NamedValueListEntry* NamedValueList::findEntryByTyping(const char* typed) const
{
    if (!typed || !typed[0]) return nullptr;
    const NamedValueListEntry* best = nullptr;
    int32_t bestScore = scoreLimit;
    for (const NamedValueListEntry& entry : entries)
    {
        const std::string& label = entry.label;
        if (label.empty() || !sameCharacter(label[0], typed[0])) continue;
        if (!typed[1]) return &entry;
        const char* wanted = typed + 1;
        int32_t position = 0;
        for (size_t i = 1; i < label.size() && *wanted; ++i)
            if (sameCharacter(label[i], *wanted))
            {
                ++wanted;
                position = int32_t(i);
            }
        if (*wanted) continue; // not every typed character found
        if (position < bestScore)
        {
            best = &entry;
            bestScore = position;
        }
    }
    return best;
}
