#include "support/TestDataDir.h"

const char* zqTestDataDir()
{
    return ZQ_TEST_DATA_PATH;
}
