#pragma once
// One engaged instance of the product for the targets that need its modules and parameters, made
// once per process, as a host loads the plug-in once and feeds it many files.
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"

inline ZOF2_AudioMan& fuzzProduct()
{
    static ZOF2_AudioMan* product = []
    {
        auto* made = new ZOF2_AudioMan(ZQ_FourCC("ZOF2"));
        made->engage();
        return made;
    }();
    return *product;
}
