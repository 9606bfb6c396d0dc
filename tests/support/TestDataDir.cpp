#include "support/TestDataDir.h"

const char* zqTestDataDir()
{
    return ZQ_TEST_DATA_PATH;
}

const char* zqBuildDataDir()
{
    return ZQ_BUILD_DATA_PATH;
}
