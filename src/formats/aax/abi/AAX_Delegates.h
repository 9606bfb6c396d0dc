#pragma once
// Tapers map a parameter's real value to the host's normalised 0..1 and back; displays turn the real
// value into text. Each parameter owns clones of the ones it was made with.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

template <typename T> class AAX_ITaperDelegate
{
  public:
    virtual ~AAX_ITaperDelegate() = default;
    virtual AAX_ITaperDelegate* Clone() const = 0;
    virtual T ConstrainRealValue(T value) const = 0;
    virtual T NormalizedToReal(double normalized) const = 0;
    virtual double RealToNormalized(T value) const = 0;
};

template <typename T> class AAX_IDisplayDelegate
{
  public:
    virtual ~AAX_IDisplayDelegate() = default;
    virtual AAX_IDisplayDelegate* Clone() const = 0;
    virtual std::string ValueToString(T value) const = 0;
};

// false below one half, true from it.
template <typename T> class AAX_CBinaryTaperDelegate final : public AAX_ITaperDelegate<T>
{
  public:
    AAX_CBinaryTaperDelegate* Clone() const override { return new AAX_CBinaryTaperDelegate(*this); }
    T ConstrainRealValue(T value) const override { return value; }
    T NormalizedToReal(double normalized) const override { return T(normalized >= 0.5); }
    double RealToNormalized(T value) const override { return value ? 1.0 : 0.0; }
};

// Straight from minimum to maximum; a RealPrecision above 0 rounds the real value to that many steps
// per unit (1: integers), 0 keeps it as it is.
template <typename T, int RealPrecision> class AAX_CLinearTaperDelegate final : public AAX_ITaperDelegate<T>
{
  public:
    AAX_CLinearTaperDelegate(T minimum, T maximum) : minimum(minimum), maximum(maximum) {}
    AAX_CLinearTaperDelegate* Clone() const override { return new AAX_CLinearTaperDelegate(*this); }
    T ConstrainRealValue(T value) const override
    {
        const T low = std::min(minimum, maximum), high = std::max(minimum, maximum);
        if constexpr (RealPrecision > 0) value = T(std::round(double(value) * RealPrecision) / RealPrecision);
        return std::clamp(value, low, high);
    }
    T NormalizedToReal(double normalized) const override
    {
        normalized = std::clamp(normalized, 0.0, 1.0);
        return ConstrainRealValue(T(double(minimum) + normalized * (double(maximum) - double(minimum))));
    }
    double RealToNormalized(T value) const override
    {
        if (maximum == minimum) return 0.0;
        return std::clamp((double(value) - double(minimum)) / (double(maximum) - double(minimum)), 0.0, 1.0);
    }

  private:
    T minimum, maximum;
};

template <typename T> class AAX_CBinaryDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
  public:
    AAX_CBinaryDisplayDelegate(const char* falseText, const char* trueText) : texts{falseText, trueText} {}
    AAX_CBinaryDisplayDelegate* Clone() const override { return new AAX_CBinaryDisplayDelegate(*this); }
    std::string ValueToString(T value) const override { return texts[value ? 1 : 0]; }

  private:
    std::string texts[2];
};

// The number with Precision decimals, then SpaceAfter spaces.
template <typename T, int Precision, int SpaceAfter>
class AAX_CNumberDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
  public:
    AAX_CNumberDisplayDelegate* Clone() const override { return new AAX_CNumberDisplayDelegate(*this); }
    std::string ValueToString(T value) const override
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f%*s", Precision, double(value), SpaceAfter, "");
        return text;
    }
};
