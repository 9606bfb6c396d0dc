#pragma once
// A failure the host reports as one line on standard error before it exits with status 1.
#include <stdexcept>
#include <string>

class HostError : public std::runtime_error
{
  public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};
