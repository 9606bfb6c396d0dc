#include "formats/vst2/ZQ_VST_Entry.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "formats/vst2/ZQ_VST_Edit.h"
#include "formats/vst2/ZQ_VST_Editor.h"
#include "foundation/ZQ_Log.h"

#include <exception>

namespace ZQ_VST_Entry
{
AEffect* createEffect(audioMasterCallback hostCallback)
{
    if (!hostCallback || hostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    try
    {
        auto* effect = new ZQ_VST_Edit(hostCallback, ZQ_FourCC("ZOF2"));
        // top, left, bottom, right
        effect->setEditor(new ZQ_VST_Editor(
            effect, ERect{0, 0, VstInt16(effect->getEditorHeight()), VstInt16(effect->getEditorWidth())}));
        return effect->getAeffect();
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("VSTPluginMain failed: %s", error.what());
    }
    catch (...)
    {
        ZQ_STD::logPrintf("VSTPluginMain failed");
    }
    return nullptr;
}
} // namespace ZQ_VST_Entry
