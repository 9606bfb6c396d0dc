#pragma once
// The sample-wise face of a waveshaper: what an owner that only streams samples needs.

class BaseNL
{
  public:
    virtual ~BaseNL() = default;
    virtual void reset() {}
    virtual float processSample(float) { return 0.0f; }
};
