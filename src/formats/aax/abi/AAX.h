#pragma once
// Our declarations of the AAX interface: the plain types, result codes, property numbers and stem
// formats that plug-in and host exchange, and the records passed by pointer (chunk, MIDI packet and
// stream). Host objects are abstract classes (AAX_Interfaces.h); the classes a plug-in builds on are
// AAX_CEffectParameters and the AAX_CParameter family.
#include <cstdint>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CPropertyValue = int32_t;
using AAX_CParamID = const char*;
using AAX_CSampleRate = double;

constexpr AAX_CTypeID AAX_FourCC(const char (&code)[5])
{
    return AAX_CTypeID(uint8_t(code[0])) << 24 | AAX_CTypeID(uint8_t(code[1])) << 16 |
           AAX_CTypeID(uint8_t(code[2])) << 8 | AAX_CTypeID(uint8_t(code[3]));
}

enum AAX_EError : AAX_Result
{
    AAX_SUCCESS = 0,
    AAX_ERROR_INVALID_PARAMETER_ID = -20001,
    AAX_ERROR_NULL_OBJECT = -20004,
    AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
    AAX_ERROR_INVALID_FIELD_INDEX = -20025,
};

enum AAX_EStemFormat : AAX_CPropertyValue
{
    AAX_eStemFormat_Mono = 1,
    AAX_eStemFormat_Stereo = 0x10002,
};

enum AAX_EProperty : int32_t
{
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    AAX_eProperty_CanBypass = 60,
    AAX_eProperty_SupportsSideChainInput = 116,
    AAX_eProperty_Meter_Type = 200,
    AAX_eProperty_Meter_Orientation = 201,
};

enum AAX_EMeterType : AAX_CPropertyValue
{
    AAX_eMeterType_Input = 0,
    AAX_eMeterType_Output = 1,
};

// Bits of an effect's category.
enum AAX_EPlugInCategory : uint32_t
{
    AAX_ePlugInCategory_None = 0,
    AAX_ePlugInCategory_EQ = 0x1,
    AAX_ePlugInCategory_Dynamics = 0x2,
    AAX_ePlugInCategory_Reverb = 0x8,
    AAX_ePlugInCategory_Delay = 0x10,
    AAX_ePlugInCategory_Modulation = 0x20,
    AAX_ePlugInCategory_Harmonic = 0x40,
    AAX_ePlugInCategory_SWGenerators = 0x800,
};

// An extent as the host's view container measures it.
struct AAX_Point
{
    float vert;
    float horz;
};

// What an effect descriptor's AddProcPtr registers.
enum AAX_EProcPtrID : int32_t
{
    AAX_eProcPtrID_Create_EffectParameters = 0,
    AAX_eProcPtrID_Create_EffectGUI = 1,
};

enum AAX_EDataInPortType : int32_t
{
    AAX_eDataInPortType_Unbuffered = 0,
    AAX_eDataInPortType_Buffered = 1,
};

enum AAX_EMIDINodeType : int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1,
    AAX_eMIDINodeType_Transport = 2,
};

enum AAX_EParameterType : int32_t
{
    AAX_eParameterType_Discrete = 0,
    AAX_eParameterType_Continuous = 1,
};

enum AAX_EUpdateSource : int32_t
{
    AAX_eUpdateSource_Unspecified = 0,
    AAX_eUpdateSource_Parameter = 1,
    AAX_eUpdateSource_Chunk = 2,
    AAX_eUpdateSource_Delay = 3,
};

// Notifications a host sends through NotificationReceived.
constexpr AAX_CTypeID AAX_eNotificationEvent_EnteringOfflineMode = AAX_FourCC("AXof");
constexpr AAX_CTypeID AAX_eNotificationEvent_ExitingOfflineMode = AAX_FourCC("AXox");

// One plug-in chunk as the host stores it: a 56-byte header, then fSize bytes of data. The host
// allocates GetChunkSize bytes beyond the header for GetChunk.
struct AAX_SPlugInChunkHeader
{
    int32_t fSize;
    int32_t fVersion;
    AAX_CTypeID fManufacturerID;
    AAX_CTypeID fProductID;
    AAX_CTypeID fPlugInID;
    AAX_CTypeID fChunkID;
    unsigned char fName[32];
};

struct AAX_SPlugInChunk : AAX_SPlugInChunkHeader
{
    char fData[1];
};

constexpr uint32_t AAX_ChunkHeaderSize = sizeof(AAX_SPlugInChunkHeader);
static_assert(AAX_ChunkHeaderSize == 56);

struct AAX_CMidiPacket
{
    uint32_t mTimestamp; // sample offset within the block
    uint32_t mLength;
    unsigned char mData[4];
    bool mIsImmediate;
};

struct AAX_CMidiStream
{
    uint32_t mBufferSize; // packets in mBuffer
    AAX_CMidiPacket* mBuffer;
};
