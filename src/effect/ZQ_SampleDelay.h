#pragma once
// The sample delay lives in the engine, where the audio manager's bypass delays use it too; the effect
// code may keep including it from here.
#include "engine/ZQ_SampleDelay.h"
