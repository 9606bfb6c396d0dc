#pragma once
// The preferences the editor's components offer: one static description each, with its section, key,
// default, scope and options. The view manager registers its own; the preset library, the wire views
// and the slider look theirs up here.
#include "params/ZQ_PreferenceDescription.h"

#include <vector>

namespace ZQ_PreferenceDescriptions
{
// Every description, in a fixed order, built on first use (the controller defaults come from the MIDI
// controller names).
const std::vector<ZQ_PreferenceDescription>& all();
// The description of that section and key, or null.
const ZQ_PreferenceDescription* find(const char* section, const char* key);
} // namespace ZQ_PreferenceDescriptions
