#pragma once
// An owner of editor preferences: it lists its descriptions, says which keys it follows, and is told
// when a preference it registered for is set with notification.
#include <vector>

struct ZQ_PreferenceDescription;

class ZQ_View_IPreferenceListener
{
  public:
    using Descriptions = std::vector<const ZQ_PreferenceDescription*>;

    virtual ~ZQ_View_IPreferenceListener() = default;
    // Appends the owner's descriptions; the owner keeps the records.
    virtual void getPreferenceDescriptions(Descriptions&) {}
    virtual void notifyPreferenceChanged(const char*, const char*) {}
    virtual bool handlesPreference(const char*) { return false; }
};
