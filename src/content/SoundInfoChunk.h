#pragma once
// The sound information of an NKS preset ("NISI"): names, vendor, device type, bank chain, types, modes.
#include "content/MsgPackChunk.h"

class SoundInfoChunk : public MsgPackChunk
{
  public:
    SoundInfoChunk();

    // Needs a bank chain whose first name is not empty.
    bool validate() override;
    // Validates first; then the set properties, "bankchain", and "types" and "modes" when not empty.
    int pack(std::string& out) override;
    bool unpackArray(const std::string& key, const msgpack::object& value) override;

    std::vector<std::string> bankChain;
    // Each entry a type alone or a type and a subtype.
    std::vector<std::vector<std::string>> types;
    std::vector<std::string> modes;
};
