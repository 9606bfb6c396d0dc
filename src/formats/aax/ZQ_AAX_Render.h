#pragma once
// The native render procedures of the mono and the stereo component, called on the host's audio
// thread with any number of instance contexts (ZQ_AAX_Fields.h).
void ZQ_AAX_renderMono(void* const instancesBegin[], const void* instancesEnd);
void ZQ_AAX_renderStereo(void* const instancesBegin[], const void* instancesEnd);
