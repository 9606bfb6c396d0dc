#include "support/BuildPaths.h"

const char* zqTestDataDir()
{
    return ZQ_TEST_DATA_PATH;
}

const char* zqSourceDataDir()
{
    return ZQ_SOURCE_DATA_PATH;
}

const char* zqFactoryBanksDir()
{
    return ZQ_FACTORY_BANKS_PATH;
}

const char* zqBuildDataDir()
{
    return ZQ_BUILD_DATA_PATH;
}

const char* zqBuiltPluginLibrary()
{
    return ZQ_PLUGIN_LIBRARY_PATH;
}

const char* zqBuiltClapBundle()
{
    return ZQ_CLAP_BUNDLE_PATH;
}

const char* zqBuiltVst3Bundle()
{
    return ZQ_VST3_BUNDLE_PATH;
}

const char* zqBuiltVst2Plugin()
{
    return ZQ_VST2_PLUGIN_PATH;
}

const char* zqBuiltHost()
{
    return ZQ_HOST_PATH;
}

const char* zqBuiltDatabasePeer()
{
    return ZQ_DATABASE_PEER_PATH;
}
