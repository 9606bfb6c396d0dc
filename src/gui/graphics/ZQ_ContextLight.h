#pragma once
// What the drawing context asks of a light it registers for the lit primitives: to work out its
// values for the coming lighting pass. The light controls of the editor implement it.
class ZQ_ContextLight
{
  public:
    virtual ~ZQ_ContextLight() = default;
    virtual void prepare() = 0;
};
