#pragma once
// Told when a preference it registered for is set with notification.
class ZQ_View_IPreferenceListener
{
  public:
    virtual ~ZQ_View_IPreferenceListener() = default;
    virtual void notifyPreferenceChanged(const char* key, const char* value) = 0;
};
