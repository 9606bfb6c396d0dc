// zof2-demo-pattern OUT.wav [RATE]: a bar of drums and two seconds of silence for the echoes.
#include "HostAudio.h"
#include "HostError.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fputs("usage: zof2-demo-pattern OUT.wav [RATE]\n", stderr);
        return 1;
    }
    const int rate = argc == 3 ? std::atoi(argv[2]) : 48000;
    if (rate < 8000 || rate > 384000)
    {
        std::fputs("zof2-demo-pattern: bad sample rate\n", stderr);
        return 1;
    }
    try
    {
        writeWav(argv[1], makeDrumPattern(rate, 2.0));
    }
    catch (const HostError& error)
    {
        std::fprintf(stderr, "zof2-demo-pattern: %s\n", error.what());
        return 1;
    }
    return 0;
}
