#pragma once
// A control that paints a solid seen from above, a ball, a disc-topped cylinder or a bevelled slab,
// by casting one ray straight down per pixel and shading the hit by the lights of the context. The
// same intersections answer the lights' shadow rays, so primitives shade each other.
#include "gui/core/ZQ_Vector3.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_ContextPrimitive.h"

#include <cstdint>

class ZQ_ViewPrimitive : public ZQ_ViewControl, public ZQ_ContextPrimitive
{
  public:
    enum BaseShape : int32_t
    {
        shapeBall = 0,
        shapeCylinder = 1,
        shapeSlab = 2,
    };
    enum CapStyle : int32_t
    {
        capDish = 0,
        capRipples = 1,
        capFlat = 2,
    };
    enum ColourSlot : int32_t
    {
        slotDiffuse = 0,
        slotSpecular = 1,
        slotAmbient = 2,
        slotReflection = 3,
    };
    // What a miss of the cylinder reports as its distance.
    static constexpr float farAway = 10000.0f;

    ZQ_ViewPrimitive(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_ViewPrimitive() override;
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override;
    ZQ_Rect getDrawBounds() const override;
    void draw(ZQ_Context* context) override { render(context); }
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

    // The top surface's normal at the hit, by the cap style.
    virtual ZQ_Vector3& capNormal(ZQ_Vector3& normal, const ZQ_Vector3& centre, const ZQ_Vector3& hit) const;
    // Each answers whether the ray hits; the point is the hit or the ray's point nearest the solid, the
    // distance how far the ray passes outside it (below 0 through it). The normal may be null.
    virtual bool intersectCylinder(const ZQ_Vector3& origin, const ZQ_Vector3& direction, ZQ_Vector3* normal,
                                   ZQ_Vector3& point, float& distance) const;
    virtual bool intersectSlab(const ZQ_Vector3& origin, const ZQ_Vector3& direction, ZQ_Vector3* normal,
                               ZQ_Vector3& point, float& distance) const;
    virtual bool intersect(const ZQ_Vector3& origin, const ZQ_Vector3& direction, ZQ_Vector3* normal,
                           ZQ_Vector3& point, float& distance) const;
    // The ambient term plus each light's diffuse and specular terms; not clamped.
    virtual ZQ_Vector3& shade(ZQ_Vector3& rgb, ZQ_Context* context, const ZQ_Vector3& view,
                              const ZQ_Vector3& hit, const ZQ_Vector3& normal) const;
    // Every pixel of the context the solid covers becomes its shaded, opaque colour.
    virtual void render(ZQ_Context* context);
    // A supersampled ball of radius pixels around the centre (device pixels), lit by the context's lights.
    virtual void renderBall(ZQ_Context* context, float centreX, float centreY, float radius);
    void prepare() override;

    bool isPrepared() const { return prepared; }
    // The edit menu's control-specific command, and the control menu's from index 50, belong to the
    // primitives and lights themselves.
    static bool takesOwnMenuCommand(int32_t menuType, const ZQ_MenuEntry& entry);

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    bool intersectBall(const ZQ_Vector3& origin, const ZQ_Vector3& direction, ZQ_Vector3* normal,
                       ZQ_Vector3& point, float& distance) const;
    bool intersectSlabSegment(const ZQ_Vector3& origin, const ZQ_Vector3& direction, ZQ_Vector3* normal,
                              ZQ_Vector3& point) const;
    ZQ_Vector3 slabTopNormal(const ZQ_Vector3& origin, const ZQ_Vector3& hit) const;
    const ZQ_Colour& workingColour(int32_t slot) const { return working[slot]; }

    float specular = 5.0f;
    float specDepth = 0.3f;
    float ambient = 0.1f;
    float diffuse = 0.6f;
    float reflection = 0.1f;
    int32_t baseShape = shapeCylinder;
    int32_t capStyle = capFlat;
    float radius = 0.5f;
    float bevel = 0.0f;
    float extrusion = 10.0f;
    float extent1 = 0.5f;
    float extent2 = 0.4f;
    bool parentBounds = false;
    float anisotropyDensity = 0.01f;
    float anisotropyHeight = 2.0f;

    // Worked out by prepare from the bounds and the properties.
    bool prepared = false;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float top = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float topEdge = 0.0f;
    float bottomEdge = 0.0f;
    float band = 0.0f;
    float specularExponent = 0.0f;
    ZQ_Colour working[4];
};
