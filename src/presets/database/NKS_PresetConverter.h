#pragma once
// Fills the sound information of an NKS preset from a native preset: the caller's identification, the
// meta block of the state text, and the NKS types and modes its tags map to.
#include "presets/database/NKS_Mapping.h"

#include <cstddef>
#include <string>
#include <vector>

class NKS_Data;

struct NksConversionInfo
{
    std::string name;
    std::string vendor;
    std::string deviceType; // "INST" or "FX"
    std::vector<std::string> bankChain;
};

namespace NKS_PresetConverter
{
// True when the sound information and the plug-in state were filled; false (data unchanged) for a
// null data, an empty name or vendor, another device type, or a bank chain that is empty, starts
// with an empty name or holds more than 3 names once the meta block's bank is added.
bool convert(NKS_Data* data, NksConversionInfo info, const NKS_Mapping& mapping, const char* state,
             std::size_t length, const ZQ_Tags::Description& tags);
} // namespace NKS_PresetConverter

// The raw value of key (such as "Bank:") in the meta block of the first length bytes of text: the
// bytes between the single quotes after the key, escapes untouched; empty when there is none.
std::string getMetaField(const std::string& key, const char* text, std::size_t length);
// "\r" becomes a line feed; then escaped characters lose their backslash, except "\t", "\r" and "\n".
void unescapeMetaText(std::string& text);
// "Bass:Sub, Keys" gives (Bass, Sub) and (Keys, empty).
NKS_TextPairs parseCategories(const std::string& text);
