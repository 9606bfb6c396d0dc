#pragma once
// A named value that knows the other values of its enumeration. One object of a subclass stands for
// the enumeration: registerValues fills its list on the first search, and find looks names up there.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SmartEnum
{
  public:
    explicit SmartEnum(std::string name) : name(std::move(name)) {}
    // Copies the name, the value pointers and whether they were registered.
    SmartEnum(const SmartEnum&) = default;
    SmartEnum& operator=(const SmartEnum&) = default;
    virtual ~SmartEnum() = default;

    // The first value whose name equals text exactly (same length, same bytes), or null.
    virtual SmartEnum* find(std::string_view text);
    // The values in registration order.
    const std::vector<SmartEnum*>& getValues();
    std::string getNameString() const { return name; }
    const std::string& getName() const { return name; }

  protected:
    virtual void registerValues() = 0;

    std::string name;
    std::vector<SmartEnum*> values;
    bool registered = false;
};

std::string getNameString(const SmartEnum& value);
