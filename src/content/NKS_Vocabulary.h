#pragma once
// The types and modes NKS hosts accept in the sound information, for each product kind (0 a
// synthesizer, any other an effect) and NKS version (0 for 1.0, 1 for 1.5; any other knows nothing).
// Names compare byte for byte; the lists never change, so the tests run on any thread.
#include <cstdint>
#include <string>

bool isKnownNKSMode(const std::string& name, int32_t kind, int32_t version);
// A type alone is passed with an empty subtype.
bool isKnownNKSTypePair(const std::string& type, const std::string& subtype, int32_t kind, int32_t version);
