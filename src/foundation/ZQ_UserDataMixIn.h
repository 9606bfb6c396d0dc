#pragma once
// Values of any type under text keys, carried by archive readers and writers, clipboard items and
// controls (a package's configuration travels this way).
#include <boost/any.hpp>

#include <map>
#include <string>

class ZQ_UserDataMixIn
{
  public:
    virtual ~ZQ_UserDataMixIn() = default;

    // Stores a copy, replacing an earlier value under the key.
    void setUserData(const std::string& key, boost::any value) { userData[key] = std::move(value); }
    bool hasUserData(const std::string& key) const { return userData.count(key) != 0; }
    // Empty when absent.
    boost::any getUserData(const std::string& key) const
    {
        auto found = userData.find(key);
        return found == userData.end() ? boost::any() : found->second;
    }

  private:
    std::map<std::string, boost::any> userData;
};
