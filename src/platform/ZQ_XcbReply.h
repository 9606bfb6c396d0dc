#pragma once
// XCB replies and events are malloc'ed; this owns one.
#include <cstdlib>
#include <memory>

struct ZQ_XcbFree
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using ZQ_XcbReply = std::unique_ptr<T, ZQ_XcbFree>;
