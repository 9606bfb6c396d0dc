/*
 * Plays the host's part for the plug-in under test. During a scan the library fills a
 * TestCollection through the descriptors it hands out, and these keep copies of what they are
 * told. AaxInstance then takes the create and render procedures from a recorded effect, wires up a
 * context of field pointers and initialises the data model with its controller. From there
 * parameter changes go to the model, posted packets come back through the controller, and render
 * hands the context to the plug-in's procedure. The library must stay loaded, and the collection
 * alive, for as long as anything taken from them is used.
 */
#include "AaxTestHost.h"

#include "formats/aax/ZQ_AAX_Fields.h"
#include "formats/aax/ZQ_AAX_Parameters.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <stdexcept>

AAX_Result TestPropertyMap::AddProperty(AAX_EProperty property, AAX_CPropertyValue value)
{
    // Setting a property again replaces its earlier value.
    properties[property] = value;
    return AAX_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Component descriptor

AAX_Result TestComponentDescriptor::Clear()
{
    // Resets the record alone, so one descriptor can describe several components in turn. The maps
    // stay, because the plug-in may still hold pointers to them.
    current = ComponentRecord();
    return AAX_SUCCESS;
}

AAX_Result TestComponentDescriptor::AddAudioIn(AAX_CFieldIndex field)
{
    // Fields are filed under fixed names, so a test can tell a field that was not declared (no
    // key) from one declared with index 0.
    current.fields["audioIn"] = field;
    return AAX_SUCCESS;
}

AAX_Result TestComponentDescriptor::AddAudioOut(AAX_CFieldIndex field)
{
    current.fields["audioOut"] = field;
    return AAX_SUCCESS;
}

AAX_Result TestComponentDescriptor::AddAudioBufferLength(AAX_CFieldIndex field)
{
    current.fields["bufferLength"] = field;
    return AAX_SUCCESS;
}

AAX_Result TestComponentDescriptor::AddSideChainIn(AAX_CFieldIndex field)
{
    current.fields["sideChain"] = field;
    return AAX_SUCCESS;
}

AAX_Result TestComponentDescriptor::AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* meterIDs,
                                              uint32_t count)
{
    current.fields["meters"] = field;
    // The IDs are copied, so the caller's array may go away after the call.
    current.meters.assign(meterIDs, meterIDs + count);
    return AAX_SUCCESS;
}

AAX_Result TestComponentDescriptor::AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize,
                                                  AAX_EDataInPortType type)
{
    // Any data port is filed as the bypass, whatever its field index; a second port would
    // overwrite the first.
    current.fields["bypass"] = field;
    current.bypassSize = packetSize;
    current.bypassType = type;
    return AAX_SUCCESS;
}

AAX_Result TestComponentDescriptor::AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type,
                                                const char* name, uint32_t channelMask)
{
    // A null name becomes an empty string, since building a std::string from null is undefined.
    // Nodes are appended, so their order of declaration is kept.
    current.midiNodes.push_back({field, type, name ? name : "", channelMask});
    return AAX_SUCCESS;
}

AAX_Result TestComponentDescriptor::AddPrivateData(AAX_CFieldIndex field, int32_t size, int32_t)
{
    current.fields["private"] = field;
    current.privateSize = size;
    return AAX_SUCCESS;
}

AAX_IPropertyMap* TestComponentDescriptor::NewPropertyMap()
{
    // A deque does not move its elements when it grows at the end, so maps handed out earlier stay
    // valid. Null plays a host that cannot supply a map.
    return givesPropertyMaps ? &maps.emplace_back() : nullptr;
}

AAX_Result TestComponentDescriptor::AddProcessProc_Native(AAX_CProcessProc process,
                                                          AAX_IPropertyMap* properties, AAX_CInitProc,
                                                          AAX_CBackgroundProc)
{
    current.process = process;
    // The properties are copied at this moment; anything added to the map later is not recorded.
    // Without a map the current record keeps what it had.
    if (properties) current.properties = static_cast<TestPropertyMap*>(properties)->properties;
    return AAX_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Effect descriptor and collection

AAX_IComponentDescriptor* TestEffectDescriptor::NewComponentDescriptor()
{
    if (!givesComponentDescriptors) return nullptr;
    TestComponentDescriptor& component = componentDescriptors.emplace_back();
    // Passes the switch down, so a test can make property maps fail at component level while the
    // effect level still supplies them.
    component.givesPropertyMaps = componentsGivePropertyMaps;
    return &component;
}

AAX_Result TestEffectDescriptor::AddComponent(AAX_IComponentDescriptor* component)
{
    // Stores a copy, so the plug-in may clear and refill the same descriptor for its next
    // component. The cast relies on the descriptor having come from NewComponentDescriptor.
    components.push_back(static_cast<TestComponentDescriptor*>(component)->current);
    return AAX_SUCCESS;
}

AAX_Result TestEffectDescriptor::AddName(const char* name)
{
    names.emplace_back(name);
    return AAX_SUCCESS;
}

AAX_Result TestEffectDescriptor::AddCategory(uint32_t category)
{
    categories.push_back(category);
    return AAX_SUCCESS;
}

AAX_Result TestEffectDescriptor::AddProcPtr(void* proc, AAX_EProcPtrID id)
{
    // AaxInstance later looks up the create procedure here by its ID.
    procs[id] = proc;
    return AAX_SUCCESS;
}

AAX_IPropertyMap* TestEffectDescriptor::NewPropertyMap()
{
    return givesPropertyMaps ? &maps.emplace_back() : nullptr;
}

AAX_Result TestEffectDescriptor::AddMeterDescription(AAX_CTypeID meterID, const char* name,
                                                     AAX_IPropertyMap* properties)
{
    meters.push_back({meterID, name,
                      properties ? static_cast<TestPropertyMap*>(properties)->properties
                                 : std::map<int32_t, AAX_CPropertyValue>()});
    return AAX_SUCCESS;
}

AAX_IEffectDescriptor* TestCollection::NewDescriptor()
{
    TestEffectDescriptor& descriptor = descriptors.emplace_back();
    // Only the three switches are taken from the prototype, and only now, so changing it after the
    // scan has no effect on existing descriptors.
    descriptor.givesComponentDescriptors = prototype.givesComponentDescriptors;
    descriptor.givesPropertyMaps = prototype.givesPropertyMaps;
    descriptor.componentsGivePropertyMaps = prototype.componentsGivePropertyMaps;
    return &descriptor;
}

AAX_Result TestCollection::AddEffect(const char* effectID, AAX_IEffectDescriptor* effect)
{
    // Keeps a pointer into `descriptors`, whose deque keeps it valid as more are added. The
    // collection owns the descriptor, so the pointer ends with it.
    effects.emplace_back(effectID, static_cast<TestEffectDescriptor*>(effect));
    return AAX_SUCCESS;
}

AAX_Result TestCollection::SetManufacturerName(const char* name)
{
    manufacturer = name;
    return AAX_SUCCESS;
}

AAX_Result TestCollection::AddPackageName(const char* name)
{
    packages.emplace_back(name);
    return AAX_SUCCESS;
}

AAX_Result TestCollection::SetPackageVersion(uint32_t version)
{
    packageVersion = version;
    return AAX_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Transport, MIDI nodes, controller

AAX_Result TestTransport::GetCurrentTempo(double* beatsPerMinute) const
{
    *beatsPerMinute = tempo;
    // Like the other transport queries, this returns whatever the test has set and expects valid
    // output pointers.
    return AAX_SUCCESS;
}

AAX_Result TestTransport::GetCurrentMeter(int32_t* num, int32_t* den) const
{
    *num = numerator;
    *den = denominator;
    return AAX_SUCCESS;
}

AAX_Result TestTransport::IsTransportPlaying(bool* isPlaying) const
{
    *isPlaying = playing;
    return AAX_SUCCESS;
}

AAX_Result TestTransport::GetCurrentTickPosition(int64_t* position) const
{
    *position = ticks;
    return AAX_SUCCESS;
}

AAX_Result TestTransport::GetCurrentLoopPosition(bool* isLooping, int64_t* startTicks,
                                                 int64_t* endTicks) const
{
    *isLooping = looping;
    *startTicks = loopStart;
    *endTicks = loopEnd;
    return AAX_SUCCESS;
}

AAX_Result TestTransport::GetCurrentNativeSampleLocation(int64_t* location) const
{
    *location = sampleLocation;
    return AAX_SUCCESS;
}

AAX_Result TestTransport::GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                             int64_t location) const
{
    // Notes which location was asked for; the member is mutable because the method is const. The
    // answer itself does not depend on the location.
    askedSampleLocation = location;
    *bars = bar;
    *beats = beat;
    *displayTicks = beatTicks;
    return AAX_SUCCESS;
}

AAX_Result TestTransport::GetTicksPerQuarter(uint32_t* perQuarter) const
{
    *perQuarter = ticksPerQuarter;
    return AAX_SUCCESS;
}

AAX_CMidiStream* TestMidiNode::GetNodeBuffer()
{
    // Hands out the node's own stream, so a later setPackets shows through a pointer the plug-in
    // already holds.
    return &stream;
}

AAX_Result TestMidiNode::PostMIDIPacket(AAX_CMidiPacket* packet)
{
    packets.push_back(*packet);
    // Adding a packet may move the vector's storage, so the stream has to be pointed at it again.
    setPackets(packets);
    return AAX_SUCCESS;
}

void TestMidiNode::setPackets(const std::vector<AAX_CMidiPacket>& list)
{
    // PostMIDIPacket passes `packets` itself, and then there is nothing to copy.
    if (&list != &packets) packets = list;
    stream.mBufferSize = uint32_t(packets.size());
    // The stream borrows the vector's storage, so changing `packets` directly without this method
    // leaves the stream out of date.
    stream.mBuffer = packets.empty() ? nullptr : packets.data();
}

AAX_Result TestAutomation::PostSetValueRequest(AAX_CParamID identifier, double normalizedValue)
{
    // std::to_string writes six decimals, so 0.5 for "3" is logged as "set 3 0.500000". The
    // request is logged before it is forwarded, which keeps the log in order if the model answers
    // with requests of its own.
    requests.push_back("set " + std::string(identifier) + " " + std::to_string(normalizedValue));
    return model ? model->UpdateParameterNormalizedValue(identifier, normalizedValue, AAX_eUpdateSource_Parameter)
                 : AAX_SUCCESS;
}

AAX_Result TestAutomation::PostTouchRequest(AAX_CParamID identifier)
{
    requests.push_back("touch " + std::string(identifier));
    return AAX_SUCCESS;
}

AAX_Result TestAutomation::PostReleaseRequest(AAX_CParamID identifier)
{
    requests.push_back("release " + std::string(identifier));
    return AAX_SUCCESS;
}

AAX_Result TestViewContainer::GetModifiers(uint32_t* held)
{
    if (!held) return AAX_ERROR_NULL_OBJECT;
    *held = modifiers;
    return AAX_SUCCESS;
}

AAX_Result TestViewContainer::SetViewSize(const AAX_Point& size)
{
    sizes.push_back(size);
    return AAX_SUCCESS;
}

AAX_Result TestViewContainer::HandleParameterMouseDown(AAX_CParamID identifier, uint32_t held)
{
    mouseDowns.emplace_back(identifier, held);
    return AAX_SUCCESS;
}

AAX_Result TestController::GetSampleRate(AAX_CSampleRate* rate) const
{
    *rate = sampleRate;
    return AAX_SUCCESS;
}

// The latency starts at -1, so a test can tell a reported 0 from no report at all.
AAX_Result TestController::SetSignalLatency(int32_t samples)
{
    latency = samples;
    return AAX_SUCCESS;
}

AAX_Result TestController::PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size)
{
    // Refuses before anything is recorded, so a failed post leaves neither an entry in `posted`
    // nor a changed bypass word.
    if (failPosts) return AAX_ERROR_NULL_OBJECT;
    int32_t word = 0;
    // Packets of exactly four bytes are accepted, and the copy below works for data of any
    // alignment.
    if (size != sizeof word) return AAX_ERROR_NULL_OBJECT;
    std::memcpy(&word, data, sizeof word);
    posted.emplace_back(field, word);
    // Delivers the bypass at once, with no queue, so the next render already reads it. Packets for
    // other fields are recorded and go no further.
    if (field == ZQ_AAX_Field::bypass && bypassField) *bypassField = word;
    return AAX_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Library and instance

AaxLibrary::AaxLibrary(const char* path)
{
    // RTLD_NOW resolves the library's functions at load, so a missing one fails here and not in
    // the middle of a test. RTLD_LOCAL keeps its symbols from being used by libraries loaded
    // later.
    library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) throw std::runtime_error(std::string("cannot load ") + path + ": " + dlerror());
    if (!symbol("ACFRegisterPlugin"))
    {
        // The destructor does not run when a constructor throws, so the handle is closed by hand.
        dlclose(library);
        throw std::runtime_error(std::string(path) + " has no ACFRegisterPlugin");
    }
}

AaxLibrary::~AaxLibrary()
{
    // Procedures and objects that came from the library are unusable from here on, so instances
    // have to be destroyed first.
    dlclose(library);
}

void* AaxLibrary::symbol(const char* name) const
{
    // Gives null for an unknown name, and entry() passes that on unchecked. The constructor has
    // verified ACFRegisterPlugin alone.
    return dlsym(library, name);
}

AAX_Result AaxLibrary::scan(TestCollection& collection) const
{
    return entry<ACFRegisterPluginProc>("ACFRegisterPlugin")(&collection);
}

const TestEffectDescriptor& onlyEffect(const TestCollection& collection)
{
    // Fails for none as well as for several, so front() below is the one effect. The returned
    // reference lives as long as the collection.
    if (collection.effects.size() != 1) throw std::runtime_error("the scan gave no single effect");
    return *collection.effects.front().second;
}

AaxInstance::AaxInstance(const TestEffectDescriptor& effect, bool stereo, AAX_CSampleRate rate)
{
    // at() throws std::out_of_range when the scan registered no create procedure, so the test
    // stops here instead of calling null.
    auto create = reinterpret_cast<AAX_CCreateEffectParametersProc>(
        effect.procs.at(AAX_eProcPtrID_Create_EffectParameters));
    // Relies on the order of AddComponent calls: the mono component first, the stereo one second.
    process = effect.components.at(stereo ? 1 : 0).process;
    channels = stereo ? 2 : 1;
    controller.sampleRate = rate;
    // The controller and the bypass field share one word, so what PostPacket stores is what the
    // render procedure reads.
    controller.bypassField = &bypassWord;
    transportNode.transport = &transport;
    fields[ZQ_AAX_Field::bypass] = &bypassWord;
    // The fields are untyped, so the node is converted to its interface pointer first: a reader
    // casting the void pointer back needs exactly that address.
    fields[ZQ_AAX_Field::midiIn] = static_cast<AAX_IMIDINode*>(&midiIn);
    fields[ZQ_AAX_Field::midiOut] = static_cast<AAX_IMIDINode*>(&midiOut);
    fields[ZQ_AAX_Field::transport] = static_cast<AAX_IMIDINode*>(&transportNode);
    fields[ZQ_AAX_Field::audioMan] = &privateData;
    // The field holds the address of the array, which stays the same; render only swaps the
    // channel pointers inside it.
    fields[ZQ_AAX_Field::audioIn] = inputPointers;
    fields[ZQ_AAX_Field::audioOut] = outputPointers;
    fields[ZQ_AAX_Field::bufferLength] = &bufferLength;
    fields[ZQ_AAX_Field::meters] = meterPointers;
    fields[ZQ_AAX_Field::sideChain] = &sideChainIndex;
    parameters = create();
    // Set before Initialize, so an automation request made during it already reaches the model.
    controller.automation.model = parameters;
    // The order counts: Initialize runs first, and the private data is requested only if it
    // succeeded.
    if (parameters->Initialize(&controller) != AAX_SUCCESS ||
        parameters->ResetFieldData(ZQ_AAX_Field::audioMan, &privateData, sizeof privateData) != AAX_SUCCESS)
        throw std::runtime_error("the effect did not initialise");
}

AaxInstance::~AaxInstance()
{
    // The controller is a member, so it is still alive while the model shuts down.
    parameters->Uninitialize();
    delete parameters;
}

ZOF2_AudioMan* AaxInstance::audioMan()
{
    uint64_t address = 0;
    uint32_t written = 0;
    parameters->GetCustomData(ZQ_AAX_Parameters::k_AudioMan, sizeof address, &address, &written);
    // The address is usable as a pointer because the plug-in runs in the same process. Null means
    // that no complete address was written.
    return written == sizeof address ? reinterpret_cast<ZOF2_AudioMan*>(address) : nullptr;
}

void AaxInstance::render(float* const* inputs, float* const* outputs, int32_t frames)
{
    // In mono only the first entry of `inputs` and `outputs` is read, so one pointer each is
    // enough.
    for (int c = 0; c < channels; ++c)
    {
        inputPointers[c] = inputs[c];
        outputPointers[c] = outputs[c];
    }
    bufferLength = frames;
    void* instance = fields;
    // The procedure takes a begin and an end pointer over a list of instance contexts. This list
    // holds one, so the end is range + 1.
    void* const range[] = {instance};
    process(range, range + 1);
}

void AaxInstance::setBypass(bool on)
{
    EXPECT_EQ(parameters->UpdateParameterNormalizedValue("MasterBypassID", on ? 1.0 : 0.0,
                                                         AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    EXPECT_EQ(parameters->GenerateCoefficients(), AAX_SUCCESS);
}

std::string AaxInstance::chunk()
{
    uint32_t size = 0;
    // EXPECT is used because the method returns a value; a fatal ASSERT works only in functions
    // returning void.
    EXPECT_EQ(parameters->GetChunkSize(ZQ_AAX_Parameters::chunkID, &size), AAX_SUCCESS);
    // GetChunkSize leaves out the header, so room for it is added. With a size of 1000 the buffer
    // is AAX_ChunkHeaderSize + 1000 bytes, and GetChunk writes straight into it.
    std::string bytes(AAX_ChunkHeaderSize + size, '\0');
    EXPECT_EQ(
        parameters->GetChunk(ZQ_AAX_Parameters::chunkID, reinterpret_cast<AAX_SPlugInChunk*>(bytes.data())),
        AAX_SUCCESS);
    return bytes;
}

AAX_Result AaxInstance::setChunk(const std::string& bytes)
{
    // Passes the real number of bytes beside the chunk, whose header may claim another size; a
    // test can therefore hand in a truncated one.
    return parameters->SetChunk(ZQ_AAX_Parameters::chunkID,
                                reinterpret_cast<const AAX_SPlugInChunk*>(bytes.data()),
                                uint32_t(bytes.size()));
}
