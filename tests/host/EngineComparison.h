#pragma once
// zof2-host's renders through a plug-in format against --format engine: the same input, block size
// and settings must give the same samples, since an adapter only relays what the engine does.
#include "HostAudio.h"
#include "HostRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class EngineComparison : public HostEndToEnd
{
  protected:
    // One render of the table: what it shows and the arguments after "render --format F --out FILE".
    struct Row
    {
        const char* what;
        std::vector<std::string> arguments;
    };

    HostAudio render(const std::string& format, std::vector<std::string> arguments, const char* name)
    {
        const std::string out = path(name);
        arguments.insert(arguments.begin(), {"render", "--format", format, "--out", out});
        HostRun run = runHost(arguments);
        EXPECT_EQ(run.exitCode, 0) << format << ": "
                                   << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
        return readWav(out);
    }

    static void expectSameSamples(const HostAudio& a, const HostAudio& b, const std::string& label)
    {
        ASSERT_EQ(a.frames(), b.frames()) << label;
        ASSERT_GT(a.frames(), 0u) << label;
        for (size_t i = 0; i < a.frames(); ++i)
        {
            ASSERT_EQ(a.left[i], b.left[i]) << label << ", left sample " << i;
            ASSERT_EQ(a.right[i], b.right[i]) << label << ", right sample " << i;
        }
    }

    // Each row rendered by the engine and through `format`, sample for sample the same.
    void expectRendersAsTheEngine(const std::string& format, const std::vector<Row>& rows)
    {
        for (const Row& row : rows)
            expectSameSamples(render("engine", row.arguments, "engine.wav"),
                              render(format, row.arguments, (format + ".wav").c_str()), row.what);
    }

    // The renders every format must match: noise in regular and irregular blocks, with the transport
    // playing, and an impulse through `state` loaded into both.
    static std::vector<Row> blockRows(const std::string& state)
    {
        return {
            {"noise, 512-sample blocks", {"--noise", "--seconds", "0.5", "--block", "512"}},
            {"noise, transport playing", {"--noise", "--seconds", "0.5", "--block", "512", "--play", "--tempo", "97"}},
            {"impulse through a loaded state",
             {"--impulse", "--seconds", "0.5", "--block", "512", "--load-state", state}},
            {"irregular blocks", {"--noise", "--seconds", "0.25", "--block", "100"}},
        };
    }

    // A state with a short, fed-back echo on line 1, saved by the engine into `state`.
    void saveEchoState(const std::string& state)
    {
        HostRun saved = runHost({"info", "--set", "ZOFc1:MS=30", "--set", "ZOF2:FBM=60", "--set", "ZOF2:Dry=40",
                                 "--save-state", state});
        ASSERT_EQ(saved.exitCode, 0) << saved.err;
    }
};
