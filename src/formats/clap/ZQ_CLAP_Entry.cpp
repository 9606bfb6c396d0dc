/*
 * Builds the plug-in descriptors on the first `init`, serves them through the factory and drops
 * them on the last `deinit`. The factory's callbacks forward to the namespace's public functions,
 * which share one registry guarded by its mutex. A descriptor's index is also its definition's
 * index in the definition table, and creation relies on that. While not initialised the count is
 * 0, so no descriptor is found and no plug-in is created.
 */
#include "formats/clap/ZQ_CLAP_Entry.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "formats/clap/ZQ_CLAP_Plugin.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace ZQ_CLAP_Entry
{
namespace
{
constexpr char productURL[] = "https://www.q-vo.com/zof2";
constexpr char manualURL[] = "https://www.q-vo.com/zof2/manual";
constexpr char supportURL[] = "https://www.q-vo.com/support";
constexpr char slogan[] = "Four delay lines, one feedback matrix, endless echoes";
// The descriptor's keywords "delay;echo;stereo;modulation;feedback", as far as they are CLAP features.
constexpr const char* effectFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_DELAY,
                                          CLAP_PLUGIN_FEATURE_STEREO, nullptr};
// The closing null marks the end of the list for the host, so it must stay last.
constexpr const char* instrumentFeatures[] = {CLAP_PLUGIN_FEATURE_INSTRUMENT, CLAP_PLUGIN_FEATURE_DELAY,
                                              CLAP_PLUGIN_FEATURE_STEREO, nullptr};

struct Descriptor
{
    // Storage for the text `record.id` points to; a copied or moved Descriptor would still point
    // into the old one.
    char id[128];
    clap_plugin_descriptor record;
};

struct Registry
{
    std::mutex lock;
    int32_t initCount = 0;
    std::vector<Descriptor> descriptors; // never resized while initialised, so records stay put
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

void buildDescriptors(std::vector<Descriptor>& list)
{
    const ZQ_PluginDefinition* table = ZQ_PluginDefinition::table();
    // Sized before any record is filled, because a later reallocation would leave the `id`
    // pointers dangling.
    list.resize(size_t(ZQ_PluginDefinition::count()));
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ZQ_PluginDefinition& definition = table[i];
        Descriptor& d = list[i];
        std::snprintf(d.id, sizeof d.id, "%s%s", idPrefix, definition.name);
        d.record = {clapVersionOfThisLayer,
                    d.id,
                    definition.name,
                    definition.maker,
                    productURL,
                    manualURL,
                    supportURL,
                    ZOF2_AudioMan::versionText(),
                    slogan,
                    definition.kind != 0 ? effectFeatures : instrumentFeatures};
    }
}

uint32_t factoryCount(const clap_plugin_factory*)
{
    return pluginCount();
}

const clap_plugin_descriptor* factoryDescriptor(const clap_plugin_factory*, uint32_t index)
{
    return descriptor(index);
}

const clap_plugin* factoryCreate(const clap_plugin_factory*, const clap_host* host, const char* pluginID)
{
    return createPlugin(host, pluginID);
}

constexpr clap_plugin_factory factory = {factoryCount, factoryDescriptor, factoryCreate};
} // namespace

bool init(const char*)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    // Tests the count before the increment, so nested calls build nothing and leave pointers
    // already handed out intact.
    if (r.initCount++ == 0) buildDescriptors(r.descriptors);
    return true;
}

void deinit()
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    // A call without a matching `init` is ignored, which keeps the count from going negative.
    if (r.initCount == 0) return;
    if (--r.initCount == 0) r.descriptors.clear();
}

const void* getFactory(const char* factoryID)
{
    if (factoryID && std::strcmp(factoryID, CLAP_PLUGIN_FACTORY_ID) == 0) return &factory;
    return nullptr;
}

uint32_t pluginCount()
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return uint32_t(r.descriptors.size());
}

const clap_plugin_descriptor* descriptor(uint32_t index)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    // The pointer is used after the lock is released; it holds until the `deinit` that brings the
    // count to 0.
    return index < r.descriptors.size() ? &r.descriptors[index].record : nullptr;
}

const clap_plugin* createPlugin(const clap_host* host, const char* pluginID)
{
    if (!host || !pluginID || !clap_version_is_compatible(host->clap_version)) return nullptr;
    // `sizeof` includes the terminating zero, hence the minus 1: nine characters are compared, and
    // the name starts right after them.
    const size_t prefixLength = sizeof idPrefix - 1;
    if (std::strncmp(pluginID, idPrefix, prefixLength) != 0) return nullptr;
    const char* name = pluginID + prefixLength;
    // `pluginCount` and `descriptor` each take the registry's lock, which is not recursive, so
    // this function must not hold it when calling them.
    for (uint32_t index = 0, count = pluginCount(); index < count; ++index)
    {
        if (std::strcmp(ZQ_PluginDefinition::table()[index].name, name) != 0) continue;
        // If memory for the object runs out, `new` gives null here instead of throwing, and the
        // host gets null.
        auto* plugin = new (std::nothrow) ZQ_CLAP_Plugin(host, int32_t(index), descriptor(index));
        return plugin ? plugin->clapPlugin() : nullptr;
    }
    return nullptr;
}
} // namespace ZQ_CLAP_Entry
