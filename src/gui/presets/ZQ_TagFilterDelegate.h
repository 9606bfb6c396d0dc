#pragma once
// What the owner of a tag filter is told after each click that changed the filter: the included tag IDs
// and the sub-category groups chosen as a whole, both ascending.
#include <cstdint>
#include <vector>

class ZQ_TagFilterDelegate
{
  public:
    virtual ~ZQ_TagFilterDelegate() = default;
    virtual void tagFilterChanged(const std::vector<int64_t>& includedTags,
                                  const std::vector<int64_t>& wholeGroups) = 0;
};
