#pragma once
// A small ordered dictionary of texts with a fixed maximum size and a one-line text form
// "key>value:key>value", in which ">" and ":" inside keys and values are escaped with a backslash.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ZQ_StringMap
{
  public:
    explicit ZQ_StringMap(int32_t maxEntries);

    // Replaces the value of a present key; adds a new key only while the map is not full.
    void set(const std::string& key, const std::string& value);
    void remove(const std::string& key);
    bool containsKey(const std::string& key) const;
    // The key's value; the empty text for an absent key.
    std::string getValue(const std::string& key) const;
    bool containsValue(const std::string& value) const;
    // All keys in byte-wise order.
    std::vector<std::string> getKeys() const;

    std::string toString() const;
    // Clears the map and reads the text form; entries without ">" are logged and skipped.
    void fromString(const std::string& text);

  private:
    void parseEntry(const std::string& entry);

    std::map<std::string, std::string> entries;
    int32_t maxEntries;
};
