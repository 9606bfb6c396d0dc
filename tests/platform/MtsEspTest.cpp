#include "platform/ZQ_MtsEsp.h"

#include <gtest/gtest.h>

// Without the client library (or with a library that is not one) tuning stays equal-tempered.
TEST(MtsEsp, FallsBackWithoutAClientLibrary)
{
    for (const char* library : {"libMTS-not-installed.so", "libm.so.6", static_cast<const char*>(nullptr)})
    {
        ZQ_MtsEsp client(library);
        EXPECT_FALSE(client.isLoaded()) << (library ? library : "null");
        EXPECT_FALSE(client.hasMaster());
        for (int note : {-5, 0, 69, 127, 300})
            EXPECT_EQ(client.retuningInSemitones(note), 0.0);
    }
}
