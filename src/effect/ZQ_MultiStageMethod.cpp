/*
 * Lets scripts call two envelope methods: create() maps a name to a kind, the constructor turns
 * the kind into a signature, and callInt() reads the argument slots to match. The envelope is
 * looked up again at each call; the owner only gives access to the module tree.
 */
#include "effect/ZQ_MultiStageMethod.h"

#include "effect/ZQ_MultiStage.h"
#include "script/ZQ_ScriptModule.h"

#include <cstdio>
#include <cstring>

ZQ_MultiStageMethod* ZQ_MultiStageMethod::create(const char* name, ZQ_MultiStage* owner)
{
    if (!name || !owner) return nullptr;
    if (std::strcmp(name, "setSegment") == 0)
    {
        std::printf("okay, let's do MultiStageSetSegment()\n");
        return new ZQ_MultiStageMethod(kSetSegment, owner);
    }
    if (std::strcmp(name, "setMarks") == 0)
    {
        std::printf("okay, let's do MultiStageSetMarks()\n");
        return new ZQ_MultiStageMethod(kSetMarks, owner);
    }
    return nullptr;
}

// After the leading I, the letters must match the slots callInt() reads: "IFFFI" stands for .i,
// .f, .f, .f, .i.
ZQ_MultiStageMethod::ZQ_MultiStageMethod(Kind kind, ZQ_MultiStage* owner)
    : ZQ_AudioObjectMethod(kind == kSetSegment ? "IIFFFI" : "IIII"), kind(kind), owner(owner)
{
}

ZQ_MultiStage* ZQ_MultiStageMethod::chosenEnvelope() const
{
    const ZQ_ScriptModule* target = chooseTarget();
    if (!target) return nullptr;
    // Searching from the topmost parent reaches targets outside the owner's own branch; a module
    // of another type fails the cast and gives null.
    ZQ_AudioObject* root = owner;
    while (root->parentModule())
        root = root->parentModule();
    return dynamic_cast<ZQ_MultiStage*>(root->findModuleByID(target->getModuleID()));
}

int ZQ_MultiStageMethod::callInt(ZQ_MachineCompiler&)
{
    ZQ_MultiStage* module = chosenEnvelope();
    if (!module) return 1;
    if (kind == kSetSegment)
        module->setSegment(arguments[0].i, arguments[1].f, arguments[2].f, arguments[3].f, arguments[4].i);
    else
        module->setMarks(arguments[0].i, arguments[1].i, arguments[2].i);
    return 1;
}

float ZQ_MultiStageMethod::callFloat(ZQ_MachineCompiler&)
{
    std::printf(kind == kSetSegment ? "MultiStageSetSegment::callFloat\n"
                                    : "MultiStageSetMarks::callFloat\n");
    return 0.0f;
}
