#pragma once
// An invisible control that is a point light for the lit primitives: placed relative to its own
// centre, with a brightness, a colour, a specular strength and hard or soft shadows from the other
// primitives of the context.
#include "gui/core/ZQ_Vector3.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_ContextLight.h"

#include <cstdint>

class ZQ_ViewPrimitive;

class ZQ_ViewLight : public ZQ_ViewControl, public ZQ_ContextLight
{
  public:
    static constexpr int32_t slotLight = 0;

    ZQ_ViewLight(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_ViewLight() override;
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override;
    ZQ_Rect getDrawBounds() const override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

    // Whether the point is lit past the context's other primitives; the direction runs from the light
    // to the point.
    virtual bool illuminate(ZQ_Context* context, const ZQ_ViewPrimitive* lit, const ZQ_Vector3& point,
                            ZQ_Vector3& direction, float& intensity) const;
    virtual bool illuminateHard(ZQ_Context* context, const ZQ_ViewPrimitive* lit, const ZQ_Vector3& point,
                                ZQ_Vector3& direction, float& intensity) const;
    // Four hard samples around the light.
    virtual bool illuminateArea(ZQ_Context* context, const ZQ_ViewPrimitive* lit, const ZQ_Vector3& point,
                                ZQ_Vector3& direction, float& intensity) const;
    virtual float getSpecularFactor() const { return specularFactor; }
    virtual float getSpecularity() const { return specularity; }
    virtual const ZQ_Colour& getLightColour() const { return workingColour; }
    void prepare() override;

    // Where the light is now, from the control's bounds.
    ZQ_Vector3 getPosition() const;
    // The x, y and z properties as they are.
    ZQ_Vector3 getPlacement() const { return {x, y, z}; }
    float getBrightness() const { return brightness; }
    // The "Light" slot's colour, else the view manager's "white".
    const ZQ_Colour* getSlotColour() const;

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    // Whether no other primitive hits the ray from `from` towards the point before it.
    bool unshadowed(ZQ_Context* context, const ZQ_ViewPrimitive* lit, const ZQ_Vector3& from,
                    const ZQ_Vector3& point, ZQ_Vector3& direction) const;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float brightness = 1.0f;
    float fallOff = 1.0f;
    float specularity = 1.0f;
    float softness = 1.0f;
    float size = 1.0f;
    ZQ_Colour workingColour;
    float specularFactor = 0.5f;
};
