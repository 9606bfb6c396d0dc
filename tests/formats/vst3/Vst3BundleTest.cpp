// The built bundle, loaded and driven the way a Linux host does.
#include "Vst3HostObjects.h"
#include "Vst3Module.h"
#include "Vst3TestInstance.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
class Vst3Bundle : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        module = std::make_unique<Vst3Module>(zqBuiltVst3Bundle());
        classInfo = module->audioClass();
    }
    std::unique_ptr<Vst3TestInstance> instance(const std::string& host = "zof2 tests")
    {
        return std::make_unique<Vst3TestInstance>(module->factory(), classInfo.cid, host);
    }
    std::unique_ptr<Vst3Module> module;
    vst3::PClassInfo classInfo{};
};

std::string field(const char* text, size_t width)
{
    return std::string(text, strnlen(text, width));
}

int32_t publishedCount(vst3::IEditController* controller)
{
    int32_t n = 0;
    vst3::ParameterInfo info{};
    while (controller->getParameterInfo(n, info) == vst3::kResultOk && info.id < 200000)
        ++n;
    return n;
}
} // namespace

TEST_F(Vst3Bundle, TheFactoryDescribesOneEffectClass)
{
    vst3::IPluginFactory* factory = module->factory();
    vst3::PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), vst3::kResultOk);
    EXPECT_EQ(field(info.vendor, sizeof info.vendor), "q-vo");
    EXPECT_EQ(info.flags, vst3::PFactoryInfo::kUnicode);
    ASSERT_EQ(factory->countClasses(), 1);

    vst3::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ(factory->queryInterface(vst3::IPluginFactory2::iid.data(), reinterpret_cast<void**>(&factory2)),
              vst3::kResultOk);
    vst3::PClassInfo2 info2{};
    ASSERT_EQ(factory2->getClassInfo2(0, &info2), vst3::kResultOk);
    EXPECT_EQ(field(info2.category, sizeof info2.category), "Audio Module Class");
    EXPECT_EQ(field(info2.name, sizeof info2.name), "ZOF2");
    EXPECT_EQ(field(info2.subCategories, sizeof info2.subCategories), "Fx|Delay");
    EXPECT_EQ(field(info2.vendor, sizeof info2.vendor), "q-vo");
    EXPECT_EQ(field(info2.version, sizeof info2.version), "2.5.0");
    EXPECT_EQ(field(info2.sdkVersion, sizeof info2.sdkVersion), "VST 3.7.0");
    EXPECT_EQ(info2.cardinality, vst3::kManyInstances);
    EXPECT_EQ(info2.classFlags, vst3::kSimpleModeSupported);
    const uint8_t tail[8] = {0x12, 0x34, 0x56, 0x78, 0x5A, 0x4F, 0x46, 0x32};
    EXPECT_EQ(std::memcmp(info2.cid + 8, tail, 8), 0);
    EXPECT_EQ(std::memcmp(info2.cid, classInfo.cid, 16), 0);
    EXPECT_EQ(factory2->getClassInfo2(1, &info2), vst3::kInvalidArgument);

    vst3::IPluginFactory3* factory3 = nullptr;
    ASSERT_EQ(factory->queryInterface(vst3::IPluginFactory3::iid.data(), reinterpret_cast<void**>(&factory3)),
              vst3::kResultOk);
    vst3::PClassInfoW wide{};
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), vst3::kResultOk);
    EXPECT_EQ(vst3host::narrow(wide.name), "ZOF2");
    EXPECT_EQ(vst3host::narrow(wide.version), "2.5.0");
    EXPECT_EQ(vst3host::narrow(wide.vendor), "q-vo");
    EXPECT_EQ(field(wide.subCategories, sizeof wide.subCategories), "Fx|Delay");
    EXPECT_EQ(std::memcmp(wide.cid, info2.cid, 16), 0);
    factory3->release();
    factory2->release();
}

TEST_F(Vst3Bundle, GetPluginFactoryCountsReferencesAndBuildsAFreshFactoryAfterTheLastRelease)
{
    using GetFactory = vst3::IPluginFactory* (*)();
    auto get = reinterpret_cast<GetFactory>(module->symbol("GetPluginFactory"));
    ASSERT_NE(get, nullptr);
    vst3::IPluginFactory* held = module->factory();
    vst3::IPluginFactory* again = get();
    EXPECT_EQ(again, held);
    const vst3::uint32 count = again->addRef();
    EXPECT_EQ(again->release(), count - 1);
    again->release();

    // A second, independent factory life: the module's reference is the only one left.
    EXPECT_EQ(held->addRef(), 2u);
    held->release();
    for (const char* name : {"InitDll", "ExitDll", "ModuleEntry", "ModuleExit"})
        EXPECT_NE(module->symbol(name), nullptr) << name;
}

TEST_F(Vst3Bundle, FactoryRefusesUnknownClassesAndInterfaces)
{
    vst3::IPluginFactory* factory = module->factory();
    void* object = reinterpret_cast<void*>(1);
    vst3::TUID other = {};
    EXPECT_EQ(factory->createInstance(other, vst3::IComponent::iid.data(), &object), vst3::kNoInterface);
    EXPECT_EQ(object, nullptr);
    // The identifier in the COM byte order is a different interface on Linux.
    const vst3::Uid comOrder = vst3::Uid::fromComWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    EXPECT_EQ(factory->createInstance(classInfo.cid, comOrder.data(), &object), vst3::kNoInterface);
    EXPECT_EQ(object, nullptr);
}

TEST_F(Vst3Bundle, OneObjectAnswersEveryInterfaceOfProcessorAndController)
{
    auto plugin = instance();
    ASSERT_NE(plugin->component, nullptr);
    ASSERT_NE(plugin->processor, nullptr);
    ASSERT_NE(plugin->controller, nullptr);
    vst3::TUID controllerClass = {};
    EXPECT_EQ(plugin->component->getControllerClassId(controllerClass), vst3::kResultFalse);

    void* identity = nullptr;
    ASSERT_EQ(plugin->component->queryInterface(vst3::FUnknown::iid.data(), &identity), vst3::kResultOk);
    for (const vst3::Uid* iid :
         {&vst3::IMidiMapping::iid, &vst3::IUnitInfo::iid, &vst3::IConnectionPoint::iid,
          &vst3::IProcessContextRequirements::iid, &vst3::IPluginBase::iid})
    {
        vst3::FUnknown* found = nullptr;
        ASSERT_EQ(plugin->controller->queryInterface(iid->data(), reinterpret_cast<void**>(&found)),
                  vst3::kResultOk);
        void* sameIdentity = nullptr;
        found->queryInterface(vst3::FUnknown::iid.data(), &sameIdentity);
        EXPECT_EQ(sameIdentity, identity);
        static_cast<vst3::FUnknown*>(sameIdentity)->release();
        found->release();
    }
    static_cast<vst3::FUnknown*>(identity)->release();
    void* none = nullptr;
    EXPECT_EQ(plugin->component->queryInterface(vst3::IBStream::iid.data(), &none), vst3::kNoInterface);
    EXPECT_EQ(plugin->component->initialize(&plugin->application), vst3::kResultFalse);
}

TEST_F(Vst3Bundle, BusesFollowTheDefinition)
{
    auto plugin = instance();
    struct Row
    {
        vst3::MediaType type;
        vst3::BusDirection direction;
        const char* name;
        int32_t channels;
    };
    for (const Row& row : {Row{vst3::kAudio, vst3::kInput, "Audio Input", 2},
                           Row{vst3::kAudio, vst3::kOutput, "Audio Output", 2},
                           Row{vst3::kEvent, vst3::kInput, "Midi In", 16}})
    {
        ASSERT_EQ(plugin->component->getBusCount(row.type, row.direction), 1) << row.name;
        vst3::BusInfo bus{};
        ASSERT_EQ(plugin->component->getBusInfo(row.type, row.direction, 0, bus), vst3::kResultTrue);
        EXPECT_EQ(vst3host::narrow(bus.name), row.name);
        EXPECT_EQ(bus.channelCount, row.channels);
        EXPECT_EQ(bus.flags, vst3::BusInfo::kDefaultActive);
        EXPECT_EQ(plugin->component->getBusInfo(row.type, row.direction, 1, bus), vst3::kInvalidArgument);
    }
    EXPECT_EQ(plugin->component->getBusCount(vst3::kEvent, vst3::kOutput), 0);
    vst3::SpeakerArrangement arrangement = 0;
    EXPECT_EQ(plugin->processor->getBusArrangement(vst3::kOutput, 0, arrangement), vst3::kResultTrue);
    EXPECT_EQ(arrangement, vst3::SpeakerArr::kStereo);
    EXPECT_EQ(plugin->processor->canProcessSampleSize(vst3::kSample64), vst3::kResultFalse);
    vst3::ProcessSetup doubles{vst3::kRealtime, vst3::kSample64, 512, 48000.0};
    EXPECT_EQ(plugin->processor->setupProcessing(doubles), vst3::kResultFalse);

    struct Arrangement
    {
        std::vector<vst3::SpeakerArrangement> inputs, outputs;
        vst3::tresult expected;
    };
    const vst3::SpeakerArrangement stereo = vst3::SpeakerArr::kStereo;
    for (const Arrangement& row : {Arrangement{{stereo}, {stereo}, vst3::kResultOk},
                                   Arrangement{{stereo, stereo}, {stereo}, vst3::kResultOk},
                                   Arrangement{{stereo, stereo, stereo}, {stereo}, vst3::kResultFalse},
                                   Arrangement{{stereo}, {}, vst3::kResultFalse}})
    {
        auto inputs = row.inputs, outputs = row.outputs;
        EXPECT_EQ(plugin->processor->setBusArrangements(inputs.data(), int32_t(inputs.size()), outputs.data(),
                                                        int32_t(outputs.size())),
                  row.expected)
            << inputs.size() << " in, " << outputs.size() << " out";
    }
}

TEST_F(Vst3Bundle, StateIsALittleEndianLengthThenTheProgramLineAndTheStateText)
{
    auto plugin = instance();
    const std::string bytes = plugin->state();
    ASSERT_GT(bytes.size(), 4u);
    const uint32_t length = uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8 | uint8_t(bytes[2]) << 16 |
                            uint32_t(uint8_t(bytes[3])) << 24;
    EXPECT_EQ(length, bytes.size() - 4);
    const std::string text = bytes.substr(4);
    EXPECT_EQ(text.compare(0, 5, "#pgm="), 0) << text.substr(0, 40);
    const size_t secondLine = text.find('\n') + 1;
    EXPECT_EQ(text.compare(secondLine, 4, "#ZQ="), 0) << text.substr(0, 80);
}

TEST_F(Vst3Bundle, SetStateRestoresEveryPublishedValue)
{
    auto plugin = instance();
    vst3::IEditController* controller = plugin->controller;
    const int32_t n = publishedCount(controller);
    ASSERT_GT(n, 10);
    const std::string saved = plugin->state();
    std::vector<double> before(static_cast<size_t>(n));
    std::vector<bool> kept(static_cast<size_t>(n), true);
    for (int32_t i = 0; i < n; ++i)
    {
        vst3::ParameterInfo info{};
        controller->getParameterInfo(i, info);
        kept[size_t(i)] = vst3host::narrow(info.shortTitle) != "Pnc"; // a momentary trigger, never stored
        before[size_t(i)] = controller->getParamNormalized(vst3::ParamID(i));
        controller->setParamNormalized(vst3::ParamID(i), before[size_t(i)] > 0.5 ? 0.0 : 1.0);
    }
    ASSERT_NE(plugin->state(), saved);

    vst3host::MemoryStream stream(saved);
    ASSERT_EQ(plugin->component->setState(&stream), vst3::kResultOk);
    for (int32_t i = 0; i < n; ++i)
    {
        if (!kept[size_t(i)]) continue;
        EXPECT_NEAR(controller->getParamNormalized(vst3::ParamID(i)), before[size_t(i)], 1e-6)
            << "parameter " << i;
    }
    EXPECT_EQ(plugin->state().substr(4), saved.substr(4));
}

TEST_F(Vst3Bundle, BadStateStreamsAreRefusedAndTheCurrentStateStays)
{
    auto plugin = instance();
    const std::string good = plugin->state();
    const std::string text = good.substr(4);
    auto withLength = [](int32_t length, const std::string& body)
    { return std::string(reinterpret_cast<const char*>(&length), 4) + body; };
    struct Row
    {
        const char* what;
        std::string bytes;
        vst3::tresult expected;
    };
    const std::vector<Row> rows = {
        {"no length", "", vst3::kResultFalse},
        {"half a length", std::string("\x10\x00", 2), vst3::kResultFalse},
        {"length 0", withLength(0, text), vst3::kInvalidArgument},
        {"length 8", withLength(8, "#pgm=abc"), vst3::kInvalidArgument},
        {"negative length", withLength(-5, text), vst3::kInvalidArgument},
        {"text shorter than its length", withLength(int32_t(text.size()) + 100, text), vst3::kResultFalse},
        {"length far beyond the stream", withLength(0x7FFFFFF0, "#pgm=x\n#ZQ=ZOF2\n"), vst3::kResultFalse},
    };
    for (const Row& row : rows)
    {
        vst3host::MemoryStream stream(row.bytes);
        EXPECT_EQ(plugin->component->setState(&stream), row.expected) << row.what;
        EXPECT_EQ(plugin->state(), good) << row.what;
    }
    EXPECT_EQ(plugin->component->setState(nullptr), vst3::kInvalidArgument);
}

TEST_F(Vst3Bundle, AFailedStateWriteIsReported)
{
    auto plugin = instance();
    for (int64_t capacity : {0, 3, 100})
    {
        vst3host::MemoryStream stream;
        stream.limitTo(capacity);
        EXPECT_NE(plugin->component->getState(&stream), vst3::kResultOk) << capacity;
    }
    EXPECT_EQ(plugin->component->getState(nullptr), vst3::kInvalidArgument);
}

TEST_F(Vst3Bundle, StreamAttributesNameThePreset)
{
    auto plugin = instance();
    vst3host::MemoryStream stream(plugin->state());
    stream.offerAttributes(true);
    stream.attributeList().set("FilePathString", "/home/user/presets/Wide Echo.vstpreset");
    stream.attributeList().set("StateType", "Project");
    ASSERT_EQ(plugin->component->setState(&stream), vst3::kResultOk);
    const std::string text = plugin->state().substr(4);
    EXPECT_EQ(text.compare(0, text.find('\n'), "#pgm=Wide Echo"), 0) << text.substr(0, 40);
}

TEST_F(Vst3Bundle, ParameterListEndsWithTheMidiMappingsAndTheProgram)
{
    auto plugin = instance();
    vst3::IEditController* controller = plugin->controller;
    const int32_t n = publishedCount(controller);
    EXPECT_EQ(controller->getParameterCount(), n + 2081);

    struct Row
    {
        int32_t index;
        vst3::ParamID id;
        const char* title;
        const char* shortTitle;
        int32_t steps;
        int32_t flags;
    };
    for (const Row& row :
         {Row{n, 200000, "CC 0, CH 1", "CC 0, CH 1", 127, vst3::ParameterInfo::kIsHidden},
          Row{n + 17, 200017, "CC 1, CH 2", "CC 1, CH 2", 127, vst3::ParameterInfo::kIsHidden},
          Row{n + 2079, 200000 + 2079, "CC 129, CH 16", "CC 129, CH 16", 127, vst3::ParameterInfo::kIsHidden},
          Row{n + 2080, 400001, "Program", "PRG", 127,
              vst3::ParameterInfo::kIsProgramChange | vst3::ParameterInfo::kIsList}})
    {
        vst3::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(row.index, info), vst3::kResultOk) << row.title;
        EXPECT_EQ(info.id, row.id);
        EXPECT_EQ(vst3host::narrow(info.title), row.title);
        EXPECT_EQ(vst3host::narrow(info.shortTitle), row.shortTitle);
        EXPECT_EQ(info.stepCount, row.steps);
        EXPECT_EQ(info.flags, row.flags);
    }
    vst3::ParameterInfo info{};
    EXPECT_EQ(controller->getParameterInfo(n + 2081, info), vst3::kInvalidArgument);
    EXPECT_EQ(controller->getParameterInfo(-1, info), vst3::kInvalidArgument);

    vst3::IMidiMapping* mapping = nullptr;
    ASSERT_EQ(
        plugin->component->queryInterface(vst3::IMidiMapping::iid.data(), reinterpret_cast<void**>(&mapping)),
        vst3::kResultOk);
    vst3::ParamID id = 0;
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 15, 7, id), vst3::kResultTrue);
    EXPECT_EQ(id, 200000u + 16 * 7 + 15);
    mapping->release();
}

TEST_F(Vst3Bundle, MidiMappingAnswersOnlyTheFirstEventBusChannelsAndMappedControllers)
{
    auto plugin = instance();
    vst3::IMidiMapping* mapping = nullptr;
    ASSERT_EQ(
        plugin->component->queryInterface(vst3::IMidiMapping::iid.data(), reinterpret_cast<void**>(&mapping)),
        vst3::kResultOk);
    struct Row
    {
        vst3::int32 bus;
        vst3::int16 channel;
        vst3::CtrlNumber controller;
        vst3::tresult expected;
    };
    for (const Row& row :
         {Row{0, 0, 0, vst3::kResultTrue}, Row{0, 15, 127, vst3::kResultTrue},
          Row{0, 3, vst3::kAfterTouch, vst3::kResultTrue}, Row{0, 15, vst3::kPitchBend, vst3::kResultTrue},
          Row{0, 0, 130, vst3::kResultFalse}, Row{0, 0, 255, vst3::kResultFalse},
          Row{0, 0, -1, vst3::kResultFalse}, Row{0, 16, 7, vst3::kResultFalse},
          Row{0, -1, 7, vst3::kResultFalse}, Row{1, 0, 7, vst3::kResultFalse},
          Row{-1, 0, 7, vst3::kResultFalse}})
    {
        vst3::ParamID id = 12345;
        EXPECT_EQ(mapping->getMidiControllerAssignment(row.bus, row.channel, row.controller, id),
                  row.expected)
            << "bus " << row.bus << " channel " << row.channel << " controller " << row.controller;
        if (row.expected == vst3::kResultTrue)
        {
            EXPECT_EQ(id, 200000u + 16 * vst3::ParamID(row.controller) + vst3::ParamID(row.channel));
        }
    }
    mapping->release();
}

TEST_F(Vst3Bundle, ACubaseHostSeesNoProgramParameterOrList)
{
    auto plugin = instance("Cubase 13");
    vst3::IEditController* controller = plugin->controller;
    const int32_t n = publishedCount(controller);
    EXPECT_EQ(controller->getParameterCount(), n + 2080);
    vst3::ParameterInfo info{};
    EXPECT_EQ(controller->getParameterInfo(n + 2080, info), vst3::kInvalidArgument);
    vst3::IUnitInfo* units = nullptr;
    ASSERT_EQ(
        plugin->component->queryInterface(vst3::IUnitInfo::iid.data(), reinterpret_cast<void**>(&units)),
        vst3::kResultOk);
    EXPECT_EQ(units->getProgramListCount(), 0);
    vst3::String128 name = {};
    EXPECT_EQ(units->getProgramName(0, 5, name), vst3::kNotImplemented);
    units->release();
}

TEST_F(Vst3Bundle, ConversionsOfTheSpecialIdentifiersAndUnknownOnes)
{
    auto plugin = instance();
    vst3::IEditController* controller = plugin->controller;
    const vst3::ParamID bend = 200000 + 16 * 129 + 3;
    vst3::String128 text = {};
    ASSERT_EQ(controller->getParamStringByValue(bend, 0.5, text), vst3::kResultOk);
    EXPECT_EQ(vst3host::narrow(text), "64");
    vst3::ParamValue value = -1.0;
    vst3host::widen(text, 128, "127");
    ASSERT_EQ(controller->getParamValueByString(400001, text, value), vst3::kResultOk);
    EXPECT_DOUBLE_EQ(value, 1.0);
    vst3host::widen(text, 128, "");
    EXPECT_EQ(controller->getParamValueByString(400001, text, value), vst3::kInvalidArgument);
    EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(400001, 0.5), 63.5);
    EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(bend, 0.5), 64.0);

    // Identifiers without a record answer values, never a result code.
    for (vst3::ParamID unknown : {vst3::ParamID(99999), vst3::ParamID(150000), vst3::ParamID(300000)})
    {
        EXPECT_EQ(controller->normalizedParamToPlain(unknown, 0.5), 0.0) << unknown;
        EXPECT_EQ(controller->plainParamToNormalized(unknown, 3.0), 0.0) << unknown;
        EXPECT_EQ(controller->getParamNormalized(unknown), 0.0) << unknown;
        EXPECT_EQ(controller->setParamNormalized(unknown, 0.5), vst3::kInvalidArgument) << unknown;
        EXPECT_EQ(controller->getParamStringByValue(unknown, 0.5, text), vst3::kInvalidArgument) << unknown;
    }

    // A program value of 0.5 selects program 64.
    EXPECT_EQ(controller->setParamNormalized(400001, 0.5), vst3::kResultOk);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(400001), 64.0 / 127.0);
    EXPECT_EQ(controller->setParamNormalized(bend, 0.75), vst3::kResultOk);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(bend), 95.0 / 127.0);
}

TEST_F(Vst3Bundle, UnitsAreTheRootAndOneUnitPerModule)
{
    auto plugin = instance();
    vst3::IUnitInfo* units = nullptr;
    ASSERT_EQ(
        plugin->component->queryInterface(vst3::IUnitInfo::iid.data(), reinterpret_cast<void**>(&units)),
        vst3::kResultOk);
    const int32_t count = units->getUnitCount();
    ASSERT_GT(count, 10);
    vst3::UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(0, unit), vst3::kResultOk);
    EXPECT_EQ(vst3host::narrow(unit.name), "Root");
    EXPECT_EQ(unit.parentUnitId, -1);
    EXPECT_EQ(unit.programListId, 0);
    ASSERT_EQ(units->getUnitInfo(count - 1, unit), vst3::kResultOk);
    EXPECT_EQ(unit.id, count - 1);
    EXPECT_EQ(unit.parentUnitId, 0);
    EXPECT_FALSE(vst3host::narrow(unit.name).empty());
    EXPECT_EQ(units->getUnitInfo(count, unit), vst3::kInvalidArgument);

    vst3::ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), vst3::kResultOk);
    EXPECT_EQ(vst3host::narrow(list.name), "program");
    EXPECT_EQ(list.programCount, 128);
    EXPECT_EQ(units->getProgramListInfo(1, list), vst3::kInvalidArgument);
    vst3::String128 name = {};
    ASSERT_EQ(units->getProgramName(0, 5, name), vst3::kResultOk);
    EXPECT_EQ(vst3host::narrow(name), "Program 5");
    EXPECT_EQ(units->selectUnit(0), vst3::kResultOk);
    EXPECT_EQ(units->selectUnit(3), vst3::kInvalidArgument);
    units->release();
}
