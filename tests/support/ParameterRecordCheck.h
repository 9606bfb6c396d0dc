#pragma once
// Compares a module's parameter record with the row a test expects for it.
#include "engine/ZQ_ParameterInfo.h"

#include <gtest/gtest.h>

#include <cstdint>

struct ExpectedRecord
{
    const char* key;
    const char* name;
    int32_t type;
    float minimum, maximum, defaultValue;
    uint32_t flags;
};

inline void expectRecord(const ZQ_ParameterInfo* info, const ExpectedRecord& expected)
{
    ASSERT_NE(info, nullptr) << expected.key;
    EXPECT_STREQ(info->key, expected.key);
    EXPECT_STREQ(info->name, expected.name);
    EXPECT_EQ(info->type, expected.type);
    EXPECT_EQ(info->minValue, expected.minimum);
    EXPECT_EQ(info->maxValue, expected.maximum);
    EXPECT_EQ(info->defaultValue, expected.defaultValue);
    EXPECT_EQ(info->flags, expected.flags);
}
