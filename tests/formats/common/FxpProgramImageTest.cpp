#include "TestBridge.h"
#include "formats/common/RecordingViews.h"

#include "formats/common/FxpProgramImage.h"
#include "formats/common/ZQ_IPresetList.h"
#include "presets/browser/ZQ_PresetManager.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>

namespace
{
uint32_t bigEndianAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
           uint32_t(bytes[at + 3]);
}

std::string nameField(const FxpProgramImage& image)
{
    return std::string(reinterpret_cast<const char*>(image.bytes().data() + 28),
                       FxpProgramImage::programNameSize);
}
} // namespace

TEST(FxpProgramImageTest, HeaderCountsTheStateBigEndian)
{
    std::string state(1000, 'x');
    FxpProgramImage image =
        FxpProgramImage::build(ZQ_FourCC("ZOF2"), 123, "Name", state.data(), state.size());
    const std::vector<uint8_t>& bytes = image.bytes();
    ASSERT_EQ(bytes.size(), 1060u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CcnK");
    EXPECT_EQ(bigEndianAt(bytes, 4), 1052u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "FPCh");
    EXPECT_EQ(bigEndianAt(bytes, 12), 1u);
    EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 20), "ZOF2");
    EXPECT_EQ(bigEndianAt(bytes, 20), 1u);
    EXPECT_EQ(bigEndianAt(bytes, 24), 123u);
    EXPECT_EQ(bigEndianAt(bytes, 56), 1000u);
    EXPECT_EQ(std::string(bytes.begin() + 60, bytes.end()), state);
}

TEST(FxpProgramImageTest, ProgramNameIsInitOrCutTo27Characters)
{
    struct Case
    {
        const char* name;
        std::string field;
    } cases[] = {
        {"", std::string("init") + std::string(24, '\0')},
        {nullptr, std::string("init") + std::string(24, '\0')},
        {"Short", std::string("Short") + std::string(23, '\0')},
        {"0123456789012345678901234567890123456789", std::string("012345678901234567890123456") + '\0'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameField(FxpProgramImage::build(1, 0, c.name, "s", 1)), c.field)
            << (c.name ? c.name : "null");
}

TEST(FxpProgramImageTest, ExportedFileRestoresEveryValue)
{
    ZQ_PresetManager::install();
    TestBridge bridge;
    RecordingViewMan viewMan(&bridge);
    bridge.createPresetList("Presets", "main", 0, 0)->setCurrentPreset("Exported", "qmp", 0);
    ZOF2_AudioMan& audioMan = bridge.audioMan;
    int32_t count = audioMan.getNumParameters(true);
    for (int32_t i = 0; i < count; ++i)
        audioMan.setParameterValueScaled(i, 0.25f, true);
    std::vector<float> saved;
    for (int32_t i = 0; i < count; ++i)
        saved.push_back(audioMan.getParameterValue(i, true));

    FxpProgramImage image = bridge.exportFxpPreset();
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(nameField(image).substr(0, 9), std::string("Exported\0", 9));
    EXPECT_EQ(int32_t(bigEndianAt(image.bytes(), 24)), count);

    boost::filesystem::path file =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zq-fxp-%%%%%%%%.fxp");
    {
        std::ofstream out(file.string(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.bytes().data()), std::streamsize(image.size()));
    }
    for (int32_t i = 0; i < count; ++i)
        audioMan.setParameterValueScaled(i, 0.75f, true);
    EXPECT_TRUE(audioMan.loadPreset(file));
    boost::filesystem::remove(file);
    for (int32_t i = 0; i < count; ++i)
    {
        // Hidden triggers (the panic button) are not part of a state, and a preset leaves the instance's
        // own settings (page, clipper threshold) as they are.
        const ZQ_ParameterInfo* info = audioMan.getParamInfo(i, true);
        if (!(info->flags & (ZQ_PF_HIDDEN | ZQ_PF_INSTANCE_SETTING)))
        {
            EXPECT_EQ(audioMan.getParameterValue(i, true), saved[size_t(i)]) << info->key;
        }
    }
    // As an editor closes: the lists go before their view manager.
    bridge.deletePresetLists();
}
