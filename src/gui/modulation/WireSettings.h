#pragma once
// What every patch wire of the process shares: the weight and transparency the wire menu chose, the
// shading of "natural" wires, the round robin of wire colours and the state of the running wire drag.
// All of it belongs to the editor thread; the painter thread reads only the copies its jobs carry.
#include <atomic>
#include <cstdint>

class ZQ_View_WireIn;

namespace WireSettings
{
inline constexpr int32_t numWeights = 5;
inline constexpr int32_t numTransparencies = 4;
inline constexpr int32_t numColours = 6;
enum Weight : int32_t
{
    thick,
    slim,
    line,
    hair,
    natural
};
enum Transparency : int32_t
{
    solid,
    seeThru,
    xRay,
    ghosted
};
extern const char* const weightNames[numWeights];
extern const char* const transparencyNames[numTransparencies];

int32_t weight();
void setWeight(int32_t index);
int32_t transparency();
void setTransparency(int32_t index);
// The width of a weight in pixels; an unknown weight paints as "thick".
float widthOf(int32_t weightIndex);
// The alpha factor of a transparency (1 for an unknown one).
float alphaOf(int32_t transparencyIndex);

// The light of the shaded tube: weights of its terms, 0..1.
struct Shading
{
    float ambientLightOffset = 0.05f;
    float roundness = 0.35f;
    float lightNShadow = 0.35f;
    float highLight = 0.18f;
};
Shading& shading();

// The next colour index of the round robin, 0..5.
int32_t nextColourIndex();
// The colour index of a new Wire In: the seed is taken from the first socket's address, each socket
// moves it on. Never negative.
int32_t nextSeedColourIndex(const void* socket);
// Tests start the seed where they like.
void setColourSeed(int32_t seed);
// k modulo 6, never negative.
int32_t colourIndexOf(int32_t k);

// The running wire drag.
struct DragState
{
    // The Wire In whose source menu was built last.
    ZQ_View_WireIn* lastMenuWireIn = nullptr;
    // The drag started on an unplugged Wire In.
    bool newWire = false;
    // The drag clones a wire from its source.
    bool cloning = false;
    bool dragActive = false;
};
DragState& drag();
} // namespace WireSettings
