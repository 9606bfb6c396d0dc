#include "effect/ZQ_MultiStageMethod.h"

#include "effect/ZQ_MultiStage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

ZQ_MultiStageMethod* ZQ_MultiStageMethod::create(const char* name)
{
    if (!name) return nullptr;
    if (std::strcmp(name, "setSegment") == 0)
    {
        std::printf("okay, let's do MultiStageSetSegment()\n");
        return new ZQ_MultiStageMethod(kSetSegment);
    }
    if (std::strcmp(name, "setMarks") == 0)
    {
        std::printf("okay, let's do MultiStageSetMarks()\n");
        return new ZQ_MultiStageMethod(kSetMarks);
    }
    return nullptr;
}

ZQ_MultiStageMethod::ZQ_MultiStageMethod(Kind kind) : kind(kind) {}

const char* ZQ_MultiStageMethod::getSignature() const
{
    return kind == kSetSegment ? "IIFFFI" : "IIII";
}

bool ZQ_MultiStageMethod::bind(ZQ_MultiStage* module)
{
    if (!module || boundCount >= maxModules) return false;
    modules[boundCount++] = module;
    return true;
}

int32_t ZQ_MultiStageMethod::callInt(int32_t moduleIndex)
{
    if (boundCount == 0) return 1;
    ZQ_MultiStage* module = modules[std::clamp(moduleIndex, 1, boundCount) - 1];
    if (kind == kSetSegment)
        module->setSegment(arguments[0].i, arguments[1].f, arguments[2].f, arguments[3].f, arguments[4].i);
    else
        module->setMarks(arguments[0].i, arguments[1].i, arguments[2].i);
    return 1;
}

float ZQ_MultiStageMethod::callFloat()
{
    std::printf(kind == kSetSegment ? "MultiStageSetSegment::callFloat\n"
                                    : "MultiStageSetMarks::callFloat\n");
    return 0.0f;
}
