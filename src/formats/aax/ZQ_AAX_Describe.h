#pragma once
// What a host's scan learns of the library: every plug-in definition as one effect with a mono and
// a stereo component, its creation function and its meters.
#include "formats/aax/abi/AAX_Interfaces.h"

#include <cstdint>

struct ZQ_PluginDefinition;

// Describes every definition into the collection; 0, or the error of the last definition when its
// description failed (a failed definition is left out).
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);
// AAX_ERROR_NULL_OBJECT when the host gives no component descriptor or property map.
AAX_Result ZQ_AAX_describeEffect(AAX_IEffectDescriptor* effect, int32_t definitionIndex);
void ZQ_AAX_describeComponent(AAX_EStemFormat stemFormat, AAX_IComponentDescriptor* component,
                              int32_t definitionIndex);

// One creation function per definition index, each making the data model of that definition.
constexpr int32_t ZQ_AAX_creationFunctionCount = 16;
extern const AAX_CCreateEffectParametersProc ZQ_AAX_createParameters[ZQ_AAX_creationFunctionCount];
