// What hosts store and hand back, through both formats: refused states, exact recall, equal bytes.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using Factory = HostedPlugin::Factory;

class HostedState : public ::testing::TestWithParam<Factory>
{
  protected:
    void SetUp() override { plugin = GetParam()(); }

    // Moves every continuous parameter off its saved value, so that a load that applies anything shows.
    void scramble()
    {
        for (const HostedPlugin::Parameter& p : plugin->parameters())
            if (p.steps == 0) plugin->setPosition(p.id, 0.37);
    }

    std::unique_ptr<HostedPlugin> plugin;
};

// A state text damaged where the codec's checksum covers it.
std::string withBrokenChecksum(std::string text)
{
    const size_t section = text.rfind("$$$$");
    const size_t data = text.find('?', section);
    EXPECT_NE(data, std::string::npos);
    for (size_t at = data + 40; at < text.size(); ++at)
        if (text[at] >= 'a' && text[at] <= 'o')
        {
            text[at] = char(text[at] + 1);
            break;
        }
    return text;
}
} // namespace

TEST_P(HostedState, RefusedStatesChangeNothingAndAGoodOneLoadsAfterwards)
{
    const std::string good = plugin->save();
    const std::string text = plugin->textOf(good);
    ASSERT_NE(text.find("$$$$"), std::string::npos) << "the product's state has a binary section";
    scramble();
    const std::vector<double> scrambled = plugin->values();
    ASSERT_NE(plugin->textOf(plugin->save()), text);

    std::mt19937 random(24);
    std::string noise(4096, 0);
    for (char& c : noise)
        c = char(random());
    struct Row
    {
        std::string what;
        std::string bytes;
    };
    std::vector<Row> rows = {
        {"empty", ""},
        {"random bytes", noise},
        {"7 bytes", good.substr(0, 7)},
        {"the header lines only", plugin->bytesOf(text.substr(0, text.find("#cm=")) + std::string(1, '\0'))},
        {"a broken checksum", plugin->bytesOf(withBrokenChecksum(text))},
        {"random text", plugin->bytesOf(noise.substr(0, 2000) + std::string(1, '\0'))},
    };
    for (int tenth = 1; tenth <= 9; ++tenth)
    {
        const std::string percent = std::to_string(tenth * 10) + " %";
        rows.push_back({"stream cut at " + percent, good.substr(0, good.size() * size_t(tenth) / 10)});
        // A consistent stream around a cut text: only the text itself shows the cut.
        rows.push_back(
            {"text cut at " + percent, plugin->bytesOf(text.substr(0, text.size() * size_t(tenth) / 10))});
    }
    for (const Row& row : rows)
    {
        EXPECT_FALSE(plugin->load(row.bytes)) << plugin->format() << ": " << row.what;
        EXPECT_EQ(plugin->values(), scrambled) << plugin->format() << ": " << row.what;
    }
    ASSERT_TRUE(plugin->load(good));
    EXPECT_EQ(plugin->textOf(plugin->save()), text);
    EXPECT_NE(plugin->values(), scrambled);
}

// A host that compares or records parameters sees in a second instance that loaded the first one's
// state every value of the first, the momentary Panic included: a state load releases it.
TEST_P(HostedState, AnotherInstanceLoadingTheStateShowsEveryValueOfTheFirst)
{
    scramble();
    for (int block = 0; block < 4; ++block)
        plugin->process();
    const std::vector<HostedPlugin::Parameter> parameters = plugin->parameters();
    const std::vector<double> expected = plugin->values();
    std::unique_ptr<HostedPlugin> other = GetParam()();
    // Panic is held in the second instance when the state arrives; no state holds it.
    bool panicFound = false;
    for (const HostedPlugin::Parameter& p : other->parameters())
        if (p.name == "Panic")
        {
            other->setPosition(p.id, 1.0);
            panicFound = true;
        }
    ASSERT_TRUE(panicFound);
    other->process();
    ASSERT_TRUE(other->load(plugin->save()));
    for (int processed = 0; processed < 2; ++processed)
    {
        const std::vector<double> loaded = other->values();
        ASSERT_EQ(loaded.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(loaded[i], expected[i]) << plugin->format() << " " << parameters[i].name << ", "
                                              << (processed ? "after a block" : "right after the load");
        other->process();
    }
}

// A state whose parameter lines were damaged is refused whole: no value moves, not even those on the
// lines before the damage.
TEST_P(HostedState, DamagedParameterLinesRefuseTheWholeState)
{
    const std::string text = plugin->textOf(plugin->save());
    scramble();
    const std::vector<double> scrambled = plugin->values();
    // The lines of the module sections: behind the first section line, before the binary section.
    const size_t from = text.find("\n#cm="), to = text.rfind("$$$$");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const auto replaced = [&text](const std::string& line, const std::string& with)
    {
        std::string damaged = text;
        const size_t at = damaged.find("\n" + line + "\n");
        EXPECT_NE(at, std::string::npos) << line;
        return damaged.replace(at + 1, line.size(), with);
    };
    const auto lineOf = [&text](const char* start)
    {
        const size_t at = text.find(std::string("\n") + start);
        return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    };
    const std::string wetLine = lineOf("Wet="), matrixLine = lineOf("Mtrx=");
    std::string flipped = text;
    std::mt19937 random(87);
    for (int n = 0; n < 64;)
    {
        const size_t at = from + 1 + random() % (to - from - 1);
        if (flipped[at] == '\n' || text[at] != flipped[at]) continue;
        flipped[at] = char(~flipped[at]);
        ++n;
    }
    struct Row
    {
        const char* what;
        std::string text;
    } rows[] = {
        {"64 flipped bytes", flipped},
        {"a number with a letter in it", replaced(wetLine, "Wet=2x.00")},
        {"a number that is no number", replaced(wetLine, "Wet=loud")},
        {"a line without its equals sign", replaced(wetLine, "Wet20.00")},
        {"a key with a byte no writer writes", replaced(wetLine, "W\xe9t=20.00")},
        {"an unknown value name", replaced(matrixLine, "Mtrx='Nowhere'")},
        {"an integer with a fraction", replaced(matrixLine, "Mtrx=0.5")},
    };
    for (const Row& row : rows)
    {
        EXPECT_FALSE(plugin->load(plugin->bytesOf(row.text))) << plugin->format() << ": " << row.what;
        EXPECT_EQ(plugin->values(), scrambled) << plugin->format() << ": " << row.what;
    }
    ASSERT_TRUE(plugin->load(plugin->bytesOf(text)));
    EXPECT_NE(plugin->values(), scrambled);
}

// Values a host sets come back exactly, not rounded to the two decimals older texts carry.
TEST_P(HostedState, TenThousandContinuousValuesSurviveSaveAndLoadExactly)
{
    std::vector<HostedPlugin::Parameter> continuous;
    for (const HostedPlugin::Parameter& p : plugin->parameters())
        if (p.steps == 0 && p.maxValue > p.minValue) continuous.push_back(p);
    ASSERT_GT(continuous.size(), 20u);
    std::mt19937 random(3264);
    std::uniform_real_distribution<double> position(0.0, 1.0);
    size_t checked = 0;
    for (int round = 0; checked < 10000; ++round)
    {
        for (const HostedPlugin::Parameter& p : continuous)
            plugin->setPosition(p.id, round == 0 ? 0.0 : round == 1 ? 1.0 : position(random));
        const std::vector<double> set = plugin->values();
        const std::string saved = plugin->save();
        scramble();
        ASSERT_TRUE(plugin->load(saved)) << "round " << round;
        const std::vector<double> loaded = plugin->values();
        for (const HostedPlugin::Parameter& p : continuous)
            EXPECT_EQ(loaded[p.id], set[p.id]) << plugin->format() << " " << p.name << ", round " << round;
        // The text of what was loaded is the text that was saved: no value moved by a digit.
        EXPECT_EQ(plugin->textOf(plugin->save()), plugin->textOf(saved)) << "round " << round;
        checked += continuous.size();
    }
}

// Hosts compare the bytes to see whether a project changed.
TEST_P(HostedState, EqualSettingsGiveEqualBytesWhileTheInstanceRuns)
{
    for (int block = 0; block < 20; ++block)
        plugin->process();
    const std::string first = plugin->save();
    for (int block = 0; block < 100; ++block)
        plugin->process();
    EXPECT_EQ(plugin->save(), first) << "after processing";
    scramble();
    ASSERT_TRUE(plugin->load(first));
    EXPECT_EQ(plugin->save(), first) << "after a load";
}

INSTANTIATE_TEST_SUITE_P(BothFormats, HostedState,
                         ::testing::Values(Factory(HostedPlugin::clap), Factory(HostedPlugin::vst3)),
                         HostedPlugin::testName);
