#pragma once
// A small parameter object in the shape the SDK's helper has: its description, its normalised value
// and the conversions between normalised values, plain values and display text.
#include "formats/vst3/abi/Vst3Controller.h"

namespace vst3
{
class Parameter
{
  public:
    Parameter() = default;
    explicit Parameter(const ParameterInfo& description) : info(description) {}
    virtual ~Parameter() = default;

    virtual const ParameterInfo& getInfo() const { return info; }
    virtual void setUnitID(UnitID id) { info.unitId = id; }
    virtual UnitID getUnitID() const { return info.unitId; }
    // Clamps to 0..1; true when the value changed.
    virtual bool setNormalized(ParamValue value);
    virtual void toString(ParamValue valueNormalized, String128 string) const = 0;
    virtual bool fromString(const TChar* string, ParamValue& valueNormalized) const = 0;
    virtual ParamValue toPlain(ParamValue valueNormalized) const { return valueNormalized; }
    virtual ParamValue toNormalized(ParamValue plainValue) const { return plainValue; }

    ParamValue getNormalized() const { return valueNormalized; }
    bool canAutomate() const { return (info.flags & ParameterInfo::kCanAutomate) != 0; }
    int32 getPrecision() const { return precision; }

  protected:
    ParameterInfo info{};
    ParamValue valueNormalized = 0.0;
    int32 precision = 4;
};

inline bool Parameter::setNormalized(ParamValue value)
{
    value = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
    if (value == valueNormalized) return false;
    valueNormalized = value;
    return true;
}
} // namespace vst3
