#pragma once
// What the drawing context asks of a light it registers for the lit primitives: to work out its
// values for the coming lighting pass.
class ZQ_ViewLight
{
  public:
    virtual ~ZQ_ViewLight() = default;
    virtual void prepare() = 0;
};
