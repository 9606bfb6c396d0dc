#include "presets/database/ZQ_TuningFile.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace
{
TuningTable parsed(const std::string& text)
{
    TuningTable table;
    table.fill(-1.0f); // the reader must set every entry itself
    return parseTuningText(table, text.c_str());
}

// Every note but the listed ones at its equal-tempered pitch.
void expectEqualTemperedBut(const TuningTable& table, const std::map<int, float>& changed)
{
    for (int note = 0; note < 128; ++note)
    {
        const auto found = changed.find(note);
        EXPECT_FLOAT_EQ(table[size_t(note)], found == changed.end() ? float(note) : found->second)
            << "note " << note;
    }
}
} // namespace

TEST(TuningFile, NoteLinesOfATuningSectionSetTheirNotesAndEverythingElseIsPassedOver)
{
    struct Case
    {
        const char* text;
        std::map<int, float> changed;
    };
    const Case cases[] = {
        {"", {}},
        {"note 69=6950", {}}, // outside a section
        {"[Tuning]\nnote 69=6950\n", {{69, 69.5f}}},
        {"[Tuning]\r\n  \tnote 0 = \t-300\r\nnote 127=12000\r\n", {{0, -3.0f}, {127, 120.0f}}},
        {"[Tuning]\nnote 128=100\nnote -1=100\n", {}},
        {"[Tuning]\n;note 60=100\n\n; comment\n", {}},
        {"[Tuning]\nnote 60 6100\n", {}}, // no "=": skipped
        {"[Tuning]\nnote x=6100\n", {}},
        {"[Tuning]\nnote 60=6100\n[Other]\nnote 61=100\n", {{60, 61.0f}}}, // the section ends at "["
        {"[Tuning]\nnote 60=6100\n  [Other]\nnote 61=100\n", {{60, 61.0f}}},
        // Found anywhere, not only at a line start.
        {"Remark [Tuning]\nnote 1=150\n", {{1, 1.5f}}},
        // Exact values overwrite the others, whatever their order in the text.
        {"[Exact Tuning]\nnote 69=6900.5\n[Tuning]\nnote 69=7000\nnote 70=7050\n",
         {{69, 69.005f}, {70, 70.5f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        expectEqualTemperedBut(parsed(c.text), c.changed);
    }
}

TEST(TuningFile, ALongLineKeepsItsStartAndTheLinesAfterItStillCount)
{
    const std::string text = "[Tuning]\nnote 10=1050" + std::string(600, ' ') + "x\nnote 11=1150\n";
    expectEqualTemperedBut(parsed(text), {{10, 10.5f}, {11, 11.5f}});
}

TEST(TuningFile, ANoteWithoutAReadablePitchIsLoggedAndKeepsItsEarlierValue)
{
    startLogCapture();
    const TuningTable table = parsed("[Tuning]\nnote 5=550\n[Exact Tuning]\nnote 5=x\nnote 6=\n");
    const std::string log = capturedLog();
    const size_t first = log.find("bad line! found vars: 0");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("bad line! found vars: 0", first + 1), std::string::npos) << "note 6 too: " << log;
    EXPECT_FLOAT_EQ(table[5], 5.5f);
}

TEST(TuningFile, APitchBeyondFloatsIsRefusedWithItsLine)
{
    const std::string huge = "note 7=-" + std::string(400, '9');
    const std::string large = "note 8=" + std::string(45, '9');
    startLogCapture();
    const TuningTable table =
        parsed("[Tuning]\nnote 6=0." + std::string(320, '9') + "\nnote 7=750\n" + huge + "\n" + large + "\n");
    const std::string log = capturedLog();
    expectEqualTemperedBut(table, {{6, 0.01f}, {7, 7.5f}});
    for (const std::string& line : {huge, large})
        EXPECT_NE(log.find("bad line! pitch out of range: " + line), std::string::npos) << log;
    for (int note = 0; note < 128; ++note)
        EXPECT_TRUE(std::isfinite(clampedTuningValue(table, note))) << note;
}

TEST(TuningFile, ReadValuesAreLimitedAbove150Only)
{
    const TuningTable table = parsed("[Tuning]\nnote 1=20000\nnote 2=-300\nnote 3=15000\n");
    EXPECT_FLOAT_EQ(clampedTuningValue(table, 1), 150.0f);
    EXPECT_FLOAT_EQ(clampedTuningValue(table, 2), -3.0f);
    EXPECT_FLOAT_EQ(clampedTuningValue(table, 3), 150.0f);
    EXPECT_FLOAT_EQ(clampedTuningValue(table, 4), 4.0f);
}
