#pragma once
// The instance context the component description lays out: one pointer per field index.
#include "formats/aax/abi/AAX.h"

namespace ZQ_AAX_Field
{
constexpr AAX_CFieldIndex bypass = 0;       // int32_t, non-zero: bypassed
constexpr AAX_CFieldIndex midiIn = 1;       // AAX_IMIDINode
constexpr AAX_CFieldIndex midiOut = 2;      // AAX_IMIDINode
constexpr AAX_CFieldIndex transport = 3;    // AAX_IMIDINode of the transport
constexpr AAX_CFieldIndex audioMan = 4;     // private data: the ZOF2_AudioMan*
constexpr AAX_CFieldIndex audioIn = 5;      // float* per input channel
constexpr AAX_CFieldIndex audioOut = 6;     // float* per output channel
constexpr AAX_CFieldIndex bufferLength = 7; // int32_t samples of the block
constexpr AAX_CFieldIndex meters = 8;       // declared only
constexpr AAX_CFieldIndex sideChain = 9;    // int32_t input channel of the side chain, 0: none
constexpr int32_t count = 10;
} // namespace ZQ_AAX_Field
