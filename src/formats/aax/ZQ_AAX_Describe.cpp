/*
 * Tells an AAX host what the library contains. A walk over the plug-in table gives each definition
 * an effect descriptor with its name, category, a mono and a stereo component, the functions that
 * create its data model and its editor, and the meters. Only effects described without error join
 * the collection. The definition index ties the parts together: the same number picks the table
 * row and the creation function.
 */
#include "formats/aax/ZQ_AAX_Describe.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "formats/aax/ZQ_AAX_EffectGUI_Win.h"
#include "formats/aax/ZQ_AAX_Fields.h"
#include "formats/aax/ZQ_AAX_Parameters.h"
#include "formats/aax/ZQ_AAX_Render.h"
#include "foundation/ZQ_Log.h"

#include <cstdio>

namespace
{
struct MeterDescription
{
    AAX_CTypeID identifier;
    const char* name;
    AAX_EMeterType type;
};

// An identifier listed in monoMeters or stereoMeters needs an entry here, because components refer
// to meters by identifier only. All six are described for each effect, though a mono component
// uses two and a stereo one four.
constexpr MeterDescription meterDescriptions[] = {
    {AAX_FourCC("Min "), "Input", AAX_eMeterType_Input},
    {AAX_FourCC("MinL"), "LeftIn", AAX_eMeterType_Input},
    {AAX_FourCC("MinR"), "RightIn", AAX_eMeterType_Input},
    {AAX_FourCC("MdsO"), "Output", AAX_eMeterType_Output},
    {AAX_FourCC("MdsL"), "LeftOut", AAX_eMeterType_Output},
    {AAX_FourCC("MdsR"), "RightOut", AAX_eMeterType_Output},
};
constexpr AAX_CTypeID monoMeters[] = {AAX_FourCC("Min "), AAX_FourCC("MdsO")};
constexpr AAX_CTypeID stereoMeters[] = {AAX_FourCC("MinL"), AAX_FourCC("MinR"), AAX_FourCC("MdsL"),
                                        AAX_FourCC("MdsR")};

// Kinds 2 and 7 share Modulation, 4 and 8 share Harmonic, and an unknown kind gets None instead of
// an error.
uint32_t categoryOf(int32_t kind)
{
    switch (kind)
    {
    case 0:
        return AAX_ePlugInCategory_SWGenerators;
    case 1:
        return AAX_ePlugInCategory_Delay;
    case 2:
    case 7:
        return AAX_ePlugInCategory_Modulation;
    case 3:
        return AAX_ePlugInCategory_Reverb;
    case 4:
    case 8:
        return AAX_ePlugInCategory_Harmonic;
    case 5:
        return AAX_ePlugInCategory_EQ;
    case 6:
        return AAX_ePlugInCategory_Dynamics;
    default:
        return AAX_ePlugInCategory_None;
    }
}

// A creation function takes no arguments, so the definition index is fixed at compile time, with
// one instance per index.
template <int32_t k> AAX_CEffectParameters* createParameters()
{
    ZQ_STD::logPrintf("Create %d", k);
    // new releases the memory when the constructor throws, and the exception passes on.
    return new ZQ_AAX_Parameters(ZQ_PluginDefinition::table()[k]);
}

// format holds one %s for the plug-in name; the result is cut at 127 characters.
void addMidiNode(AAX_IComponentDescriptor* component, AAX_CFieldIndex field, AAX_EMIDINodeType type,
                 const char* format, const char* name)
{
    char text[128];
    std::snprintf(text, sizeof text, format, name);
    component->AddMIDINode(field, type, text, 0xffff);
}
} // namespace

// Entry k must be createParameters<k>, because ZQ_AAX_describeEffect looks the function up by
// definition index; a swapped pair would give one plug-in the parameters of another. A definition
// past index 15 needs a longer list and a larger count.
const AAX_CCreateEffectParametersProc ZQ_AAX_createParameters[ZQ_AAX_creationFunctionCount] = {
    createParameters<0>,  createParameters<1>,  createParameters<2>,  createParameters<3>,
    createParameters<4>,  createParameters<5>,  createParameters<6>,  createParameters<7>,
    createParameters<8>,  createParameters<9>,  createParameters<10>, createParameters<11>,
    createParameters<12>, createParameters<13>, createParameters<14>, createParameters<15>,
};

AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    ZQ_STD::logPrintf("GetEffectDescriptions()");
    if (!collection) return AAX_ERROR_NULL_OBJECT;
    AAX_Result result = AAX_SUCCESS;
    const ZQ_PluginDefinition* table = ZQ_PluginDefinition::table();
    // The entry without a name ends the table; there is no separate count.
    for (int32_t i = 0; table[i].name; ++i)
    {
        AAX_IEffectDescriptor* effect = collection->NewDescriptor();
        result = effect ? ZQ_AAX_describeEffect(effect, i) : AAX_ERROR_NULL_OBJECT;
        if (result != AAX_SUCCESS) continue;
        char identifier[128];
        // The identifier is made from the name, so renaming a definition changes it, and two
        // definitions need different names to stay apart.
        std::snprintf(identifier, sizeof identifier, "com.q-vo.%s.aax.effect.id", table[i].name);
        ZQ_STD::logPrintf("%d - %s", i, identifier);
        collection->AddEffect(identifier, effect);
    }
    collection->SetManufacturerName("q-vo");
    collection->AddPackageName("ZOF2");
    collection->SetPackageVersion(1);
    ZQ_STD::logPrintf("GetEffectDescriptions() Done!");
    return result;
}

AAX_Result ZQ_AAX_describeEffect(AAX_IEffectDescriptor* effect, int32_t definitionIndex)
{
    const ZQ_PluginDefinition& definition = ZQ_PluginDefinition::table()[definitionIndex];
    AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
    if (!component) return AAX_ERROR_NULL_OBJECT;
    effect->AddName(definition.name);
    ZQ_STD::logPrintf("AAX processCategory %d", definition.kind);
    effect->AddCategory(categoryOf(definition.kind));

    for (AAX_EStemFormat stem : {AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo})
    {
        // One descriptor serves both stems, so the mono fields must be cleared before the stereo
        // ones are added.
        component->Clear();
        ZQ_AAX_describeComponent(stem, component, definitionIndex);
        effect->AddComponent(component);
    }

    int32_t function = definitionIndex;
    // Keeps the lookup inside the array: index 16 is logged and takes function 0.
    if (function < 0 || function >= ZQ_AAX_creationFunctionCount)
    {
        ZQ_STD::logPrintf("AAX: Invalid indexInPlugDef %d", definitionIndex);
        function = 0;
    }
    void* create = reinterpret_cast<void*>(ZQ_AAX_createParameters[function]);
    ZQ_STD::logPrintf("iProcPtr %X", uint32_t(reinterpret_cast<uintptr_t>(create)));
    effect->AddProcPtr(create, AAX_eProcPtrID_Create_EffectParameters);
    ZQ_STD::logPrintf("Describing ZQ_AAX_EffectGUI_...");
    // All effects share this editor class, which reaches its own plug-in through
    // GetEffectParameters.
    effect->AddProcPtr(reinterpret_cast<void*>(&ZQ_AAX_EffectGUI_Win::create), AAX_eProcPtrID_Create_EffectGUI);

    for (const MeterDescription& meter : meterDescriptions)
    {
        AAX_IPropertyMap* properties = effect->NewPropertyMap();
        if (!properties) return AAX_ERROR_NULL_OBJECT;
        properties->AddProperty(AAX_eProperty_Meter_Type, meter.type);
        properties->AddProperty(AAX_eProperty_Meter_Orientation, 0);
        effect->AddMeterDescription(meter.identifier, meter.name, properties);
    }
    return AAX_SUCCESS;
}

void ZQ_AAX_describeComponent(AAX_EStemFormat stemFormat, AAX_IComponentDescriptor* component,
                              int32_t definitionIndex)
{
    const ZQ_PluginDefinition& definition = ZQ_PluginDefinition::table()[definitionIndex];
    // A second input bus is taken as the side chain. It has to appear both as a field and as the
    // support property further down.
    const bool sideChain = definition.inputBusses == 2;
    const bool mono = stemFormat == AAX_eStemFormat_Mono;
    component->AddAudioIn(ZQ_AAX_Field::audioIn);
    component->AddAudioOut(ZQ_AAX_Field::audioOut);
    component->AddAudioBufferLength(ZQ_AAX_Field::bufferLength);
    if (sideChain) component->AddSideChainIn(ZQ_AAX_Field::sideChain);
    // The counts 2 and 4 must match the lengths of the two lists, since the arrays are passed as
    // pointers.
    if (mono)
        component->AddMeters(ZQ_AAX_Field::meters, monoMeters, 2);
    else
        component->AddMeters(ZQ_AAX_Field::meters, stereoMeters, 4);
    component->AddDataInPort(ZQ_AAX_Field::bypass, sizeof(int32_t), AAX_eDataInPortType_Unbuffered);
    addMidiNode(component, ZQ_AAX_Field::midiIn, AAX_eMIDINodeType_LocalInput, "%s MIDI In", definition.name);
    addMidiNode(component, ZQ_AAX_Field::midiOut, AAX_eMIDINodeType_LocalOutput, "%s MIDI Out",
                definition.name);
    addMidiNode(component, ZQ_AAX_Field::transport, AAX_eMIDINodeType_Transport, "%s MIDI Transport",
                definition.name);
    ZQ_STD::logPrintf("outDesc.AddPrivateData");
    component->AddPrivateData(ZQ_AAX_Field::audioMan, 8, 0);
    ZQ_STD::logPrintf("/ outDesc.AddPrivateData");

    AAX_IPropertyMap* properties = component->NewPropertyMap();
    if (!properties) return;
    properties->AddProperty(AAX_eProperty_ManufacturerID,
                            AAX_CPropertyValue(ZQ_AAX_Parameters::manufacturerID));
    properties->AddProperty(AAX_eProperty_ProductID, definition.identifier);
    properties->AddProperty(AAX_eProperty_InputStemFormat, stemFormat);
    properties->AddProperty(AAX_eProperty_OutputStemFormat, stemFormat);
    properties->AddProperty(AAX_eProperty_CanBypass, 1);
    if (sideChain) properties->AddProperty(AAX_eProperty_SupportsSideChainInput, 1);

    // Adding 8 times the stem value gives the mono and stereo components of one definition
    // different IDs. The identifiers in the table must be spaced so that these sums do not meet
    // those of another definition.
    const uint32_t nativeID = uint32_t(definition.identifier) + 8u * uint32_t(stemFormat);
    ZQ_STD::logPrintf("aax NativeID %d", int32_t(nativeID));
    // Render functions exist for mono and stereo only, so another format gets neither an ID nor a
    // process function.
    if (stemFormat != AAX_eStemFormat_Mono && stemFormat != AAX_eStemFormat_Stereo) return;
    properties->AddProperty(AAX_eProperty_PlugInID_Native, AAX_CPropertyValue(nativeID));
    component->AddProcessProc_Native(mono ? ZQ_AAX_renderMono : ZQ_AAX_renderStereo, properties, nullptr,
                                     nullptr);
}
