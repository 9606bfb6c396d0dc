#pragma once
// A polygon that answers whether it contains a point, over vertices it does not own; triangle is the
// one kind. The vertices start with the x and y of a point.
#include "foundation/ZQ_Point.h"

#include <cstdint>

class facet
{
  public:
    virtual ~facet() = default;
    virtual bool containsPoint(ZQ_Point p) const = 0;
    virtual int32_t getNumVertices() const = 0;
    virtual ZQ_Point* const* getVertices() const = 0;
    // The data behind the vertex pointers.
    virtual void* getAttributes() const = 0;
};

class triangle : public facet
{
  public:
    triangle(ZQ_Point* a, ZQ_Point* b, ZQ_Point* c) : vertices{a, b, c} {}
    // Inside or on the border, whichever way the triangle winds.
    bool containsPoint(ZQ_Point p) const override;
    int32_t getNumVertices() const override { return 3; }
    ZQ_Point* const* getVertices() const override { return vertices; }
    void* getAttributes() const override { return vertices[0]; }

  private:
    ZQ_Point* vertices[3];
};
