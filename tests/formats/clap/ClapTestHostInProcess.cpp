// The plug-in made from the adapter linked into the test program, for the tests that must reach its
// window back end; only programs that link zq_clap build this file.
#include "ClapTestHost.h"
#include "formats/clap/ZQ_CLAP_Entry.h"

const clap_plugin* ClapTestHost::createInProcess()
{
    static const bool initialised = ZQ_CLAP_Entry::init(nullptr);
    if (!initialised) return nullptr;
    const clap_plugin* plugin = ZQ_CLAP_Entry::createPlugin(&record, "com.q-vo.ZOF2");
    if (plugin && !plugin->init(plugin))
    {
        plugin->destroy(plugin);
        return nullptr;
    }
    return plugin;
}
