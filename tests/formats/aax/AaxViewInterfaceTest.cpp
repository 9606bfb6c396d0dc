// The data model's side of the editor: the view interface the editor registers through custom data
// receives the changes of unpublished parameters and preset changes, until the editor detaches.
#include "AaxTestHost.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/aax/ZQ_AAX_Parameters.h"
#include "formats/common/ZQ_View_Interface.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
// An editor bridge that only records what the data model pushes to it.
class RecordingView : public ZQ_View_Interface
{
  public:
    void extern_setParameter(int32_t index, const void* value, bool published) override
    {
        float number = 0;
        if (value) std::memcpy(&number, value, sizeof number);
        pushed.emplace_back(published ? -1 - index : index, number);
    }
    void presentPresetChanged() override { ++presetChanges; }
    uintptr_t getWindowHandle() override { return 0; }
    void nativePresetChanged() override {}
    bool setStateInfo(const uint8_t*, size_t, const char*, int32_t) override { return false; }
    FxpProgramImage exportFxpPreset() override { return {}; }

    std::vector<std::pair<int32_t, float>> pushed;
    int32_t presetChanges = 0;
};
} // namespace

TEST(AaxViewInterface, TheRegisteredEditorHearsOfUnpublishedChangesAndPresets)
{
    AaxLibrary library(zqBuiltPluginLibrary());
    TestCollection collection;
    ASSERT_EQ(library.scan(collection), AAX_SUCCESS);
    AaxInstance instance(onlyEffect(collection), true);
    ZOF2_AudioMan* audioMan = instance.audioMan();
    int32_t unpublished = -1;
    for (int32_t i = 0; i < audioMan->getNumParameters(false) && unpublished < 0; ++i)
        if (const ZQ_ParameterInfo* info = audioMan->getParamInfo(i, false);
            info && info->publishedIndex < 0 && info->kind() == ZQ_PARAM_FLOAT)
            unpublished = i;
    ASSERT_GE(unpublished, 0);
    const int32_t published = audioMan->getInternalIndex(10);

    RecordingView view;
    ASSERT_EQ(instance.model().DoCustomData(ZQ_AAX_Parameters::k_ViewInterface, 0, &view), AAX_SUCCESS);
    audioMan->callHostCallback(1, unpublished);
    audioMan->callHostCallback(1, published);
    audioMan->callHostCallback(2, 0);
    ASSERT_EQ(view.pushed.size(), 1u) << "published values reach the editor through the host";
    EXPECT_EQ(view.pushed[0].first, unpublished);
    EXPECT_EQ(view.pushed[0].second, audioMan->getParameterValue(unpublished, false));
    EXPECT_EQ(view.presetChanges, 1);

    ASSERT_EQ(instance.model().DoCustomData(ZQ_AAX_Parameters::k_ViewInterface, 0, nullptr), AAX_SUCCESS);
    audioMan->callHostCallback(1, unpublished);
    audioMan->callHostCallback(2, 0);
    EXPECT_EQ(view.pushed.size(), 1u);
    EXPECT_EQ(view.presetChanges, 1);
}
