// A ZOF2 state saved as an NKS preset, the way the preset library's export writes one, and loaded
// back through the audio manager.
#include "effect/ZOF2_AudioMan.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "content/NKS_Data.h"
#include "content/NKS_File.h"
#include "content/ParameterAssignmetChunkProperty.h"
#include "content/PluginInfoChunkProperty.h"
#include "content/SoundInfoChunkProperty.h"
#include "engine/ZQ_ParameterInfo.h"
#include "presets/database/NKS_DefaultMapping.h"
#include "presets/database/NKS_PresetConverter.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <RIFF.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{
// The first letter sits in the lowest byte, so the bytes read NIKS in little-endian order.
constexpr uint32_t formNIKS = 'N' | 'I' << 8 | 'K' << 16 | uint32_t('S') << 24;

// Builds the file from three parts taken from the product: its ID, its state text and its
// controller pages. A failed conversion is reported but does not stop the write.
void saveNks(ZOF2_AudioMan& product, const std::string& name, const std::filesystem::path& path)
{
    int32_t length = 0;
    const char* text = product.getStateInfo(&length, nullptr);
    // Copied by length, so the text no longer depends on the buffer behind the pointer during the
    // later calls to the product.
    const std::string state(text, size_t(length));

    RIFF::File riff(formNIKS);
    NKS_File::prepare(&riff);
    NKS_Data data;
    data.pluginInfo.setIntValue(&PluginInfoChunkProperty::VSTmagic, product.getPluginID());
    ZQ_Tags::Description tags;
    NKS_DefaultMapping mapping;
    EXPECT_TRUE(NKS_PresetConverter::convert(&data, {name, "q-vo", "FX", {"ZOF2"}}, mapping, state.data(),
                                             state.size(), tags));
    std::vector<ZQ_ControllerLayoutPage> pages;
    product.reserved105(5, 8, pages);
    data.controllerAssignments = ControllerAssignmentChunk(pages);
    // The program name goes on a line of its own ahead of the state, and loading has to cope with
    // it.
    const std::string chunk = "#pgm=" + name + "\n" + state;
    data.setPluginState(chunk.data(), uint32_t(chunk.size()));
    NKS_File(&riff, data).write(path.string());
}
} // namespace

TEST(NksExport, AStateSavedAsNksLoadsBackWithEveryParameter)
{
    ZOF2_AudioMan saved(ZQ_FourCC("ZOF2"));
    saved.engage();
    const int32_t published = saved.getNumParameters(true);
    // More than 8 parameters are needed for the page check below to cross a page boundary.
    ASSERT_GT(published, 8);
    for (int32_t i = 0; i < published; ++i)
        saved.setParameterValueScaled(i, float((i * 37) % 101) / 100.0f, true);
    const auto path = std::filesystem::temp_directory_path() / "zq_nks_export.nksfx";
    saveNks(saved, "Echoes", path);

    ZOF2_AudioMan loaded(ZQ_FourCC("ZOF2"));
    loaded.engage();
    ASSERT_TRUE(loaded.loadPreset(path.string()));
    int32_t differing = 0;
    // Unpublished parameters are compared as well, although only published ones were changed.
    for (int32_t i = 0; i < saved.getNumParameters(false); ++i)
    {
        const ZQ_ParameterInfo* info = saved.getParamInfo(i, false);
        // Meters and hidden switches (such as the panic button) are no part of a state.
        if (info->kind() == ZQ_PARAM_METER || (info->flags & ZQ_PF_HIDDEN)) continue;
        // The comparison is exact, so the state text must bring back the same float.
        if (saved.getParameterValue(i, false) == loaded.getParameterValue(i, false)) continue;
        ++differing;
        // This does not end the test, so one run names every parameter that differs.
        ADD_FAILURE() << info->key << " of module " << info->moduleID;
    }
    EXPECT_EQ(differing, 0);

    // The controller pages hold every published parameter once, in order, 8 to a page.
    NKS_Data data;
    NKS_File::load(path.string(), ZQ_FourCC("ZOF2"), data);
    const auto& pages = data.controllerAssignments.pages;
    // Rounds up: 9 parameters need (9 + 7) / 8 = 2 pages.
    EXPECT_EQ(pages.size(), size_t(published + 7) / 8);
    int32_t next = 0;
    for (const auto& page : pages)
        for (const auto& slot : page)
        {
            const MsgPackKeyValuePair* id = slot.findPair(&ParameterAssignmetChunkProperty::id);
            // Slots without an id hold no parameter and do not advance the count.
            if (!id) continue;
            EXPECT_EQ(id->intValue, next++);
        }
    // The loop alone would pass if parameters were missing at the end; this catches that.
    EXPECT_EQ(next, published);
    EXPECT_EQ(data.soundInfo.getStringValue(&SoundInfoChunkProperty::deviceType), "FX");
    // The name line takes 12 characters, so the 13th is the first of the state itself.
    EXPECT_EQ(std::string(data.getPluginState(), 13), "#pgm=Echoes\n#");
}
