#pragma once
// What the drawing context asks of a lit primitive it registers for the lighting passes: to work out
// its shape and colours from its bounds. The primitive controls of the editor implement it.
class ZQ_ContextPrimitive
{
  public:
    virtual ~ZQ_ContextPrimitive() = default;
    virtual void prepare() = 0;
};
