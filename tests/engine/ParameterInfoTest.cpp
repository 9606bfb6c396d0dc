#include "CapturedLog.h"
#include "engine/ZQ_ParameterInfo.h"

#include <cstring>
#include <string>

TEST(ParameterInfoTest, Placeholder)
{
    ZQ_ParameterInfo info;
    makeParameterInfo(&info, "Gain", "Gain", ZQ_PARAM_FLOAT, 0, 1, 0.5f);
    EXPECT_EQ(info.moduleID, -1);
}
