#pragma once
// Integer values with a text label each, registered process-wide under a list name and an owner (a
// product or module name; empty for a list that serves every owner). Controls show values by label
// and find the entry that best matches what the user types.
#include <cstdint>
#include <string>
#include <vector>

struct NamedValueListEntry
{
    int32_t value;
    std::string label;
};

class NamedValueList
{
  public:
    NamedValueList(std::string owner, std::string name) : owner(std::move(owner)), name(std::move(name)) {}

    const std::string& getOwner() const { return owner; }
    const std::string& getName() const { return name; }
    std::vector<NamedValueListEntry>& getEntries() { return entries; }

    // Entries whose label starts with the first typed character; the others typed in order further
    // along the label; the earliest end of the match (below 64) wins. A to Z compare without case.
    const NamedValueListEntry* findEntryByTyping(const char* typed) const;

  private:
    std::string owner;
    std::string name;
    std::vector<NamedValueListEntry> entries;
};

// The list of that name for the owner, else the one without owner; null when neither is registered.
NamedValueList* findNamedValueList(std::string listName, std::string owner);
// The process-wide registry, in registration order.
std::vector<NamedValueList>& namedValueLists();
