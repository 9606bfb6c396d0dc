#pragma once
// The parameter records of the InterCom object "iCom": message in, message out, queue meter.
#include <cstdint>

struct ZQ_ParameterInfo;

namespace ZQ_InterComParameters
{
constexpr int32_t count = 3;
// The record of local parameter `index`, or null outside 0..count-1.
const ZQ_ParameterInfo* info(int32_t index);
} // namespace ZQ_InterComParameters
