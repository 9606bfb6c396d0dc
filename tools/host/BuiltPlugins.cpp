#include "BuiltPlugins.h"

const char* builtClapBundle()
{
    return ZOF2_CLAP_BUNDLE;
}

const char* builtVst3Bundle()
{
    return ZOF2_VST3_BUNDLE;
}

const char* builtVst2Plugin()
{
    return ZOF2_VST2_PLUGIN;
}
