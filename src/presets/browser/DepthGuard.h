#pragma once
// Raises a nesting counter for the guarded scope and lowers it again on every way out, so that work
// started meanwhile knows it runs inside (reports of a load's own preset, a search being made).
#include <cstdint>

class DepthGuard
{
  public:
    explicit DepthGuard(int32_t& depth) : depth(depth) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

  private:
    int32_t& depth;
};
