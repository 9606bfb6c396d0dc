/*
 * Holds the wire state of the process in file-level variables and function statics, so all callers
 * share one copy. The two menu choices are atomic; the colour counter, the seed, the shading and
 * the drag state are plain and need a single thread. The lookups for width, alpha and colour index
 * depend on their argument alone.
 */
#include "gui/modulation/WireSettings.h"

#include <optional>

namespace
{
std::atomic<int32_t> weightIndex{WireSettings::slim};
std::atomic<int32_t> transparencyIndex{WireSettings::seeThru};
int32_t colourCounter = 0;
std::optional<int32_t> colourSeed;
} // namespace

namespace WireSettings
{
const char* const weightNames[numWeights] = {"thick", "slim", "line", "hair", "natural"};
const char* const transparencyNames[numTransparencies] = {"solid", "see thru", "x-ray", "ghosted"};

int32_t weight()
{
    return weightIndex.load(std::memory_order_relaxed);
}

void setWeight(int32_t index)
{
    weightIndex.store(index, std::memory_order_relaxed);
}

int32_t transparency()
{
    return transparencyIndex.load(std::memory_order_relaxed);
}

void setTransparency(int32_t index)
{
    transparencyIndex.store(index, std::memory_order_relaxed);
}

float widthOf(int32_t weightIndex)
{
    switch (weightIndex)
    {
    case slim:
        return 7.0f;
    case line:
    case natural:
        return 3.0f;
    case hair:
        return 1.0f;
    default:
        return 9.0f;
    }
}

float alphaOf(int32_t transparencyIndex)
{
    switch (transparencyIndex)
    {
    case seeThru:
        return 0.5f;
    case xRay:
        return 0.35f;
    case ghosted:
        return 0.2f;
    default:
        return 1.0f;
    }
}

Shading& shading()
{
    static Shading values;
    return values;
}

int32_t colourIndexOf(int32_t k)
{
    // In C++ the remainder of a negative number is not positive: -1 gives -1, plus 6 is 5. The
    // last % turns a 6 back into 0.
    return (k % numColours + numColours) % numColours;
}

int32_t nextColourIndex()
{
    // Counts before it answers, so the first call gives 1, and 0 comes after 5.
    colourCounter = (colourCounter + 1) % numColours;
    return colourCounter;
}

int32_t nextSeedColourIndex(const void* socket)
{
    // The address is read only while there is no seed. A seed of 32 then becomes 3, index 3; a
    // seed of -32 becomes -1, index 5.
    if (!colourSeed) colourSeed = int32_t(uint32_t(reinterpret_cast<uintptr_t>(socket)));
    colourSeed = (*colourSeed >> 4) + 1;
    return colourIndexOf(*colourSeed);
}

void setColourSeed(int32_t seed)
{
    colourSeed = seed;
}

DragState& drag()
{
    static DragState state;
    return state;
}
} // namespace WireSettings
