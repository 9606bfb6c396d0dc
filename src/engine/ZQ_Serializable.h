#pragma once
// Objects that write themselves to and read themselves from a binary stream.
#include <cstdint>
#include <iosfwd>

class ZQ_Serializable
{
  public:
    virtual ~ZQ_Serializable() = default;
    virtual int32_t getSerializedSize() const = 0;
    virtual void serialize(std::ostream& stream) const = 0;
    virtual void deserialize(std::istream& stream) = 0;
};
