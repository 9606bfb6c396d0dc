/*
 * Splits a parameter into an interface free of the value's type and one template that holds the
 * value. Host calls work with normalised numbers, which the taper converts on the way in and out,
 * while typed getters and setters reach the value only when their type matches it exactly. Only
 * the real value is stored, so the normalised one is worked out anew on each read.
 */
#pragma once
// One host parameter: identifier, name, a real value of bool, int32_t or float behind the host's
// normalised 0..1, its taper and display, step count and type. AAX_IParameter is what the parameter
// manager and the host-facing calls of AAX_CEffectParameters see.
#include "formats/aax/abi/AAX.h"
#include "formats/aax/abi/AAX_Delegates.h"

#include <memory>
#include <string>
#include <type_traits>

class AAX_IParameter
{
  public:
    // Needed because AAX_CParameterManager owns its parameters through this interface and deletes
    // them by it.
    virtual ~AAX_IParameter() = default;
    virtual AAX_CParamID Identifier() const = 0;
    virtual const char* Name() const = 0;
    virtual bool Automatable() const = 0;
    virtual void SetNormalizedValue(double normalized) = 0;
    virtual double GetNormalizedValue() const = 0;
    virtual void SetNumberOfSteps(uint32_t steps) = 0;
    virtual uint32_t GetNumberOfSteps() const = 0;
    virtual void SetType(AAX_EParameterType type) = 0;
    virtual AAX_EParameterType GetType() const = 0;
    // Each false when the value is of another type.
    virtual bool GetValueAsBool(bool* value) const = 0;
    virtual bool GetValueAsInt32(int32_t* value) const = 0;
    virtual bool GetValueAsFloat(float* value) const = 0;
    virtual bool SetValueWithBool(bool value) = 0;
    virtual bool SetValueWithInt32(int32_t value) = 0;
    virtual bool SetValueWithFloat(float value) = 0;
    virtual std::string GetValueString() const = 0;
};

template <typename T> class AAX_CParameter final : public AAX_IParameter
{
  public:
    // The delegates are cloned, so the caller may pass temporaries. The default goes through the
    // taper too, so a linear taper clamps one that lies outside its range.
    AAX_CParameter(AAX_CParamID identifier, const char* name, T defaultValue,
                   const AAX_ITaperDelegate<T>& taper, const AAX_IDisplayDelegate<T>& display,
                   bool automatable)
        : identifier(identifier), name(name), taper(taper.Clone()), display(display.Clone()),
          automatable(automatable), value(this->taper->ConstrainRealValue(defaultValue))
    {
    }

    // Points into this object's own string, so it is valid only while the parameter lives.
    AAX_CParamID Identifier() const override { return identifier.c_str(); }
    const char* Name() const override { return name.c_str(); }
    bool Automatable() const override { return automatable; }
    // What is read back may differ from what was set: with an int32_t linear taper from 0 to 10,
    // 0.34 is stored as 3 and reads back as 0.3.
    void SetNormalizedValue(double normalized) override { value = taper->NormalizedToReal(normalized); }
    double GetNormalizedValue() const override { return taper->RealToNormalized(value); }
    void SetNumberOfSteps(uint32_t count) override { steps = count; }
    uint32_t GetNumberOfSteps() const override { return steps; }
    void SetType(AAX_EParameterType kind) override { type = kind; }
    AAX_EParameterType GetType() const override { return type; }
    bool GetValueAsBool(bool* out) const override { return get(out); }
    bool GetValueAsInt32(int32_t* out) const override { return get(out); }
    bool GetValueAsFloat(float* out) const override { return get(out); }
    bool SetValueWithBool(bool in) override { return set(in); }
    bool SetValueWithInt32(int32_t in) override { return set(in); }
    bool SetValueWithFloat(float in) override { return set(in); }
    std::string GetValueString() const override { return display->ValueToString(value); }
    T GetValue() const { return value; }

  private:
    template <typename U> bool get(U* out) const
    {
        // Nothing is converted: an int32_t parameter asked for a float returns false and leaves
        // `*out` untouched.
        if constexpr (std::is_same_v<T, U>)
        {
            *out = value;
            return true;
        }
        return false;
    }
    template <typename U> bool set(U in)
    {
        if constexpr (std::is_same_v<T, U>)
        {
            // With a linear taper, a value out of range is stored as the nearest limit and the
            // call still returns true.
            value = taper->ConstrainRealValue(in);
            return true;
        }
        return false;
    }

    std::string identifier, name;
    std::unique_ptr<AAX_ITaperDelegate<T>> taper;
    std::unique_ptr<AAX_IDisplayDelegate<T>> display;
    bool automatable;
    // Must stay declared after `taper`: members are initialised in declaration order, and the
    // constructor calls the taper to constrain the default.
    T value;
    uint32_t steps = 128;
    AAX_EParameterType type = AAX_eParameterType_Continuous;
};
