#pragma once
// Takes the addresses the shell would open, while it lives, and records them.
#include "platform/ZQ_Shell.h"

#include <string>
#include <vector>

struct RecordingAddressOpener : ZQ_Platform::AddressOpener
{
    RecordingAddressOpener() { ZQ_Platform::setAddressOpener(this); }
    ~RecordingAddressOpener() override { ZQ_Platform::setAddressOpener(nullptr); }
    int open(const std::string& address) override
    {
        opened.push_back(address);
        return 0;
    }
    std::vector<std::string> opened;
};
