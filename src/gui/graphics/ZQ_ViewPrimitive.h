#pragma once
// What the drawing context asks of a lit primitive it registers for the lighting passes: to work out
// its shape and colours from its bounds.
class ZQ_ViewPrimitive
{
  public:
    virtual ~ZQ_ViewPrimitive() = default;
    virtual void prepare() = 0;
};
