#pragma once
// A named value that knows the other values of its enumeration; the values register themselves on
// the first search.
#include <string>
#include <vector>

class SmartEnum
{
  public:
    explicit SmartEnum(const char* name);
    SmartEnum(const SmartEnum& other) = default;
    SmartEnum& operator=(const SmartEnum&) = delete;
    virtual ~SmartEnum() = default;

    // The first value whose name equals the text exactly, or null.
    virtual SmartEnum* find(const char* wanted);
    virtual void registerValues() = 0;

    std::string getNameString() const { return name; }
    const std::string& getName() const { return name; }

  protected:
    std::string name;
    std::vector<SmartEnum*> values;
    bool registered = false;
};
