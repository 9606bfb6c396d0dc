// The host's scan through ACFRegisterPlugin: the effect, its two components with their fields,
// properties and render procedures, the meters, and the ACF entries around it.
#include "AaxTestHost.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

namespace
{
// GoogleTest builds a new fixture for each test, so each one works on its own AaxLibrary of the
// built plug-in. The tests scan it into a TestCollection of their own and read the descriptors by
// reference, so the collection has to stay in scope as long as they are used.
class AaxDescription : public ::testing::Test
{
  protected:
    AaxLibrary library{zqBuiltPluginLibrary()};
};
} // namespace

TEST_F(AaxDescription, TheSevenAcfEntriesAreExportedAndNothingOfTheAdapter)
{
    // These are expectations, not assertions, so one run names each entry that is absent instead
    // of stopping at the first.
    for (const char* name : {"ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory",
                             "ACFCanUnloadNow", "ACFStartup", "ACFShutdown", "ACFGetSDKVersion"})
        EXPECT_NE(library.symbol(name), nullptr) << name;
    // The second name is the Itanium C++ mangling of GetEffectDescriptions taking an
    // AAX_ICollection pointer, so the function is looked up with C linkage and with C++ linkage.
    for (const char* hidden : {"GetEffectDescriptions", "_Z21GetEffectDescriptionsP15AAX_ICollection"})
        EXPECT_EQ(library.symbol(hidden), nullptr) << hidden;

    EXPECT_EQ(library.entry<ACFStartupProc>("ACFStartup")(), AAX_SUCCESS);
    uint64_t version = 0;
    EXPECT_EQ(library.entry<ACFGetSDKVersionProc>("ACFGetSDKVersion")(&version), AAX_SUCCESS);
    EXPECT_EQ(version, AAX_DeclarationsVersion);
    EXPECT_EQ(library.entry<ACFRegisterComponentProc>("ACFRegisterComponent")(), AAX_SUCCESS);
    // Starts as some non-null address, so the null check below shows that the entry clears the
    // output even while it returns an error.
    void* factory = &version;
    EXPECT_EQ(library.entry<ACFGetClassFactoryProc>("ACFGetClassFactory")(nullptr, &factory),
              AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(factory, nullptr);

    // The library may go while no instance lives.
    auto canUnload = library.entry<ACFCanUnloadNowProc>("ACFCanUnloadNow");
    // The answer 0 means that the library may go, 1 that it has to stay.
    EXPECT_EQ(canUnload(), 0);
    TestCollection collection;
    ASSERT_EQ(library.scan(collection), AAX_SUCCESS);
    {
        // The inner block bounds the instance's life, so its destructor has run before the next
        // query. The collection is still alive then, so the 0 that follows also shows that scanned
        // descriptors do not hold the library by themselves.
        AaxInstance instance(onlyEffect(collection), true);
        EXPECT_EQ(canUnload(), 1);
    }
    EXPECT_EQ(canUnload(), 0);
    // Shutdown comes last, when no instance is left.
    EXPECT_EQ(library.entry<ACFShutdownProc>("ACFShutdown")(), AAX_SUCCESS);
}

TEST_F(AaxDescription, TheScanAddsOneDelayEffectOfQvo)
{
    TestCollection collection;
    ASSERT_EQ(library.scan(collection), AAX_SUCCESS);
    // Fatal, because the next line reads effects[0].
    ASSERT_EQ(collection.effects.size(), 1u);
    EXPECT_EQ(collection.effects[0].first, "com.q-vo.ZOF2.aax.effect.id");
    EXPECT_EQ(collection.manufacturer, "q-vo");
    EXPECT_EQ(collection.packages, std::vector<std::string>{"ZOF2"});
    EXPECT_EQ(collection.packageVersion, 1u);

    const TestEffectDescriptor& effect = onlyEffect(collection);
    EXPECT_EQ(effect.names, std::vector<std::string>{"ZOF2"});
    EXPECT_EQ(effect.categories, std::vector<uint32_t>{0x10});
    // The procedures are keyed by their ID, and only their registration is checked here, not which
    // function stands behind them.
    EXPECT_NE(effect.procs.count(AAX_eProcPtrID_Create_EffectParameters), 0u);
    EXPECT_NE(effect.procs.count(AAX_eProcPtrID_Create_EffectGUI), 0u);

    struct Meter
    {
        AAX_CTypeID identifier;
        const char* name;
        int32_t type;
    };
    // The table is compared by index, so it also fixes the order in which the meters are
    // described. The blank in "Min " fills the code up to four characters. Type 0 goes with the
    // input meters and 1 with the output meters.
    const Meter meters[] = {{AAX_FourCC("Min "), "Input", 0},   {AAX_FourCC("MinL"), "LeftIn", 0},
                            {AAX_FourCC("MinR"), "RightIn", 0}, {AAX_FourCC("MdsO"), "Output", 1},
                            {AAX_FourCC("MdsL"), "LeftOut", 1}, {AAX_FourCC("MdsR"), "RightOut", 1}};
    // Fatal, because the loop indexes both lists up to the length of the table.
    ASSERT_EQ(effect.meters.size(), std::size(meters));
    for (size_t i = 0; i < std::size(meters); ++i)
    {
        SCOPED_TRACE(meters[i].name);
        EXPECT_EQ(effect.meters[i].identifier, meters[i].identifier);
        EXPECT_EQ(effect.meters[i].name, meters[i].name);
        // The whole map is compared, so a property too many fails just as a missing one does.
        EXPECT_EQ(effect.meters[i].properties,
                  (std::map<int32_t, AAX_CPropertyValue>{{AAX_eProperty_Meter_Type, meters[i].type},
                                                         {AAX_eProperty_Meter_Orientation, 0}}));
    }
}

TEST_F(AaxDescription, MonoAndStereoComponentsDescribeTheirFieldsAndProperties)
{
    TestCollection collection;
    ASSERT_EQ(library.scan(collection), AAX_SUCCESS);
    const TestEffectDescriptor& effect = onlyEffect(collection);
    ASSERT_EQ(effect.components.size(), 2u);

    // The native IDs below are this code plus an offset, as plain integers: mono adds 8 and stereo
    // 0x80010. They therefore differ from each other by 0x80008, and neither equals the product ID
    // itself.
    const uint32_t product = AAX_FourCC("ZOF2");
    struct Row
    {
        AAX_EStemFormat stem;
        uint32_t nativeID;
        // In the order of the component's meter list: the inputs first, then the outputs.
        std::vector<AAX_CTypeID> meters;
    };
    const Row rows[] = {
        {AAX_eStemFormat_Mono, product + 8, {AAX_FourCC("Min "), AAX_FourCC("MdsO")}},
        {AAX_eStemFormat_Stereo,
         product + 0x80010,
         {AAX_FourCC("MinL"), AAX_FourCC("MinR"), AAX_FourCC("MdsL"), AAX_FourCC("MdsR")}},
    };
    // Components are matched by position, so mono has to be described before stereo.
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(i);
        const ComponentRecord& component = effect.components[i];
        // The indexes 1 to 3 are absent from the map because the MIDI nodes take them; they are
        // checked further down. The indexes are the layout that the host and the render procedure
        // share: the bypass is posted to field 0, and ResetFieldData accepts field 4.
        EXPECT_EQ(component.fields, (std::map<std::string, AAX_CFieldIndex>{{"bypass", 0},
                                                                            {"private", 4},
                                                                            {"audioIn", 5},
                                                                            {"audioOut", 6},
                                                                            {"bufferLength", 7},
                                                                            {"meters", 8}}))
            << "one input bus: no side chain";
        EXPECT_EQ(component.meters, rows[i].meters);
        // Four bytes are one int32_t, the type of the value in the controller's record of posted
        // packets.
        EXPECT_EQ(component.bypassSize, 4u);
        EXPECT_EQ(component.bypassType, AAX_eDataInPortType_Unbuffered);
        // Eight bytes are room for one 64-bit pointer: ResetFieldData fills this field with the
        // address of the audio manager.
        EXPECT_EQ(component.privateSize, 8);
        ASSERT_EQ(component.midiNodes.size(), 3u);
        // The mask 0xffff has one bit set for each of the sixteen MIDI channels.
        const MidiNodeRecord nodes[] = {{1, AAX_eMIDINodeType_LocalInput, "ZOF2 MIDI In", 0xffff},
                                        {2, AAX_eMIDINodeType_LocalOutput, "ZOF2 MIDI Out", 0xffff},
                                        {3, AAX_eMIDINodeType_Transport, "ZOF2 MIDI Transport", 0xffff}};
        for (size_t n = 0; n < 3; ++n)
        {
            EXPECT_EQ(component.midiNodes[n].field, nodes[n].field);
            EXPECT_EQ(component.midiNodes[n].type, nodes[n].type);
            EXPECT_EQ(component.midiNodes[n].name, nodes[n].name);
            EXPECT_EQ(component.midiNodes[n].channelMask, nodes[n].channelMask);
        }
        // Input and output share one stem format, so neither component changes the number of
        // channels. The comparison is again of the whole map.
        EXPECT_EQ(component.properties,
                  (std::map<int32_t, AAX_CPropertyValue>{
                      {AAX_eProperty_ManufacturerID, AAX_CPropertyValue(AAX_FourCC("QVfX"))},
                      {AAX_eProperty_ProductID, AAX_CPropertyValue(product)},
                      {AAX_eProperty_PlugInID_Native, AAX_CPropertyValue(rows[i].nativeID)},
                      {AAX_eProperty_InputStemFormat, rows[i].stem},
                      {AAX_eProperty_OutputStemFormat, rows[i].stem},
                      {AAX_eProperty_CanBypass, 1}}));
        EXPECT_NE(component.process, nullptr);
    }
    // Each stem format has a render procedure of its own; registering the same one twice would
    // pass the null checks above but fail here.
    EXPECT_NE(effect.components[0].process, effect.components[1].process);
}

// Each case sits in its own block with a new collection, so a switch set for one cannot carry over
// to the next. The switches have to be set before the scan that they influence.
TEST_F(AaxDescription, AHostWithoutDescriptorsOrMapsGetsTheNullObjectError)
{
    {
        TestCollection collection;
        collection.prototype.givesComponentDescriptors = false;
        EXPECT_EQ(library.scan(collection), AAX_ERROR_NULL_OBJECT);
        // The error leaves no half-described effect behind in the collection.
        EXPECT_TRUE(collection.effects.empty());
        EXPECT_EQ(collection.manufacturer, "q-vo") << "the package is still described";
    }
    {
        TestCollection collection;
        collection.prototype.givesPropertyMaps = false;
        EXPECT_EQ(library.scan(collection), AAX_ERROR_NULL_OBJECT);
        EXPECT_TRUE(collection.effects.empty());
    }
    {
        // A component without a property map is added, but gets no render procedure.
        TestCollection collection;
        // This switch concerns the components alone. Unlike the two cases above, the scan still
        // succeeds.
        collection.prototype.componentsGivePropertyMaps = false;
        ASSERT_EQ(library.scan(collection), AAX_SUCCESS);
        const TestEffectDescriptor& effect = onlyEffect(collection);
        // Without this check the loop below would pass on an empty list.
        ASSERT_EQ(effect.components.size(), 2u);
        for (const ComponentRecord& component : effect.components)
        {
            EXPECT_EQ(component.process, nullptr);
            EXPECT_TRUE(component.properties.empty());
        }
    }
}
