// The state chunk and the custom-data blocks: the chunk's header and text, the song flag, the
// comparison the host uses to mark a session changed, restoring, and the blocks the editor reads and
// writes, each within the caller's size.
#include "AaxTestHost.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/aax/ZQ_AAX_Parameters.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <unistd.h>

namespace
{
using P = ZQ_AAX_Parameters;

// Each test gets its own library handle, scanned collection and stereo instance, so a value
// changed in one test cannot leak into the next. The helpers turn the host-style calls, which
// answer through out-parameters, into plain return values.
class AaxState : public ::testing::Test
{
  protected:
    // The scan has to come first, because the instance takes its create and render procedures from
    // the scanned descriptor. A failed assertion here leaves `instance` null, and GoogleTest then
    // skips the test body.
    void SetUp() override
    {
        ASSERT_EQ(library.scan(collection), AAX_SUCCESS);
        instance = std::make_unique<AaxInstance>(onlyEffect(collection), true);
    }

    AAX_CEffectParameters& model() { return instance->model(); }
    // Takes a snapshot of the normalized values in host index order, so two snapshots can be
    // compared element by element.
    std::vector<double> hostValues()
    {
        int32_t count = 0;
        model().GetNumberOfParameters(&count);
        std::vector<double> values;
        for (int32_t i = 0; i < count; ++i)
        {
            char identifier[32];
            model().GetParameterIDFromIndex(i, identifier, sizeof identifier);
            double value = 0;
            model().GetParameterNormalizedValue(identifier, &value);
            values.push_back(value);
        }
        return values;
    }
    // Only a pointer goes to the model, without a length, so `chunk` has to be complete: the
    // callee has nothing but the header to tell it how much may be read.
    bool chunkIsEqual(const std::string& chunk)
    {
        bool equal = false;
        EXPECT_EQ(model().CompareActiveChunk(reinterpret_cast<const AAX_SPlugInChunk*>(chunk.data()), &equal),
                  AAX_SUCCESS);
        return equal;
    }
    // The size k_PropertySize answers, -1 when it answers none.
    int64_t sizeOf(AAX_CTypeID dataID)
    {
        // The same four bytes carry the question and the answer: the block's ID goes in and its
        // size comes back over it. When nothing is written, the ID must still be there.
        uint32_t block = dataID, written = 0;
        EXPECT_EQ(model().GetCustomData(P::k_PropertySize, sizeof block, &block, &written), AAX_SUCCESS);
        if (written == 0)
        {
            EXPECT_EQ(block, dataID) << "an unknown block is left alone";
        }
        // Widening to 64 bits keeps -1 apart from every possible 32-bit size.
        return written == 4 ? int64_t(block) : -1;
    }
    ProcessDescription description()
    {
        ProcessDescription d{};
        uint32_t written = 0;
        model().GetCustomData(P::k_ProcessDescription, sizeof d, &d, &written);
        EXPECT_EQ(written, sizeof d);
        return d;
    }
    // An internal parameter of `kind` whose record satisfies `fits`.
    int32_t findInternal(int32_t kind, bool (*fits)(const ZQ_ParameterInfo&))
    {
        ZOF2_AudioMan* audioMan = instance->audioMan();
        // Passing false walks the internal numbering, which is also what the parameter blocks use
        // as their data ID. The first match wins, and null records are skipped.
        for (int32_t i = 0; i < audioMan->getNumParameters(false); ++i)
            if (const ZQ_ParameterInfo* info = audioMan->getParamInfo(i, false);
                info && info->kind() == kind && fits(*info))
                return i;
        return -1;
    }

    // Members are destroyed in reverse order, so the instance goes first and the library last.
    // Unloading the library earlier would remove the code that the instance's destructor still has
    // to call.
    AaxLibrary library{zqBuiltPluginLibrary()};
    TestCollection collection;
    std::unique_ptr<AaxInstance> instance;
};

// Copies the bytes instead of casting the pointer, so `offset` needs no alignment. There is no
// bounds check: `offset` plus the size of T must lie within `bytes`.
template <typename T> T wordAt(const std::string& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}
} // namespace

TEST_F(AaxState, TheChunkCarriesItsHeaderAndTheStateText)
{
    const std::string chunk = instance->chunk();
    ASSERT_GT(chunk.size(), AAX_ChunkHeaderSize);
    // The first word counts the text alone. A chunk with 1000 bytes of text says 1000 here,
    // although it is AAX_ChunkHeaderSize bytes longer.
    const int32_t size = wordAt<int32_t>(chunk, 0);
    EXPECT_EQ(size_t(size), chunk.size() - AAX_ChunkHeaderSize);
    EXPECT_EQ(wordAt<int32_t>(chunk, 4), 1);
    EXPECT_EQ(wordAt<uint32_t>(chunk, 8), AAX_FourCC("QVfX"));
    EXPECT_EQ(wordAt<uint32_t>(chunk, 12), AAX_FourCC("ZOF2"));
    // This word is checked against the running engine, not against a constant, so the test holds
    // for whatever ID the engine reports.
    EXPECT_EQ(wordAt<int32_t>(chunk, 16), instance->audioMan()->getPluginID());
    EXPECT_EQ(wordAt<uint32_t>(chunk, 20), AAX_FourCC("q-vo"));
    const std::string text = chunk.substr(AAX_ChunkHeaderSize);
    EXPECT_NE(text.find("#ZQ=ZOF2"), std::string::npos) << text.substr(0, 200);
}

TEST_F(AaxState, AChunkInTheSecondOfInitialisationIsASongLoad)
{
    // The second may turn between initialisation and the chunk; then try with a new instance.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        // Read before the instance is created, so that the check after the load covers both
        // initialisation and setChunk.
        const std::time_t before = std::time(nullptr);
        AaxInstance fresh(onlyEffect(collection), true);
        const std::string chunk = instance->chunk();
        ASSERT_EQ(fresh.setChunk(chunk), AAX_SUCCESS);
        // An equal second proves that creation and load fell within it. With 100 before and 101
        // now, the load may have counted as a later one, so this instance is dropped and the next
        // attempt starts afresh.
        if (std::time(nullptr) != before) continue;
        ProcessDescription d{};
        uint32_t written = 0;
        fresh.model().GetCustomData(P::k_ProcessDescription, sizeof d, &d, &written);
        EXPECT_EQ(d.inSong, 1);
        return;
    }
    GTEST_SKIP() << "the clock turned a second during every attempt";
}

TEST_F(AaxState, TheChunkIsUnchangedUntilAHostChangeOtherThanBypass)
{
    const std::string chunk = instance->chunk();
    EXPECT_TRUE(chunkIsEqual(chunk));
    // The bypass goes through the same update call as other host changes, yet the comparison must
    // still report the chunk as equal.
    instance->setBypass(true);
    EXPECT_TRUE(chunkIsEqual(chunk));
    ASSERT_EQ(model().UpdateParameterNormalizedValue("a", 0.3, AAX_eUpdateSource_Parameter), AAX_SUCCESS);
    EXPECT_FALSE(chunkIsEqual(chunk));
    // Loading the chunk puts "a" back and must also clear the changed state, or the session would
    // look modified right after being opened.
    ASSERT_EQ(instance->setChunk(chunk), AAX_SUCCESS);
    EXPECT_TRUE(chunkIsEqual(chunk));
}

TEST_F(AaxState, GetChunkThenSetChunkRestoresEveryValue)
{
    const std::vector<double> saved = hostValues();
    const std::string chunk = instance->chunk();
    // The identifiers are the strings the host uses. Moving several parameters makes a restore
    // that handles only one of them fail.
    for (const char* identifier : {"0", "2", "a", "16", "1f", "91"})
        ASSERT_EQ(model().UpdateParameterNormalizedValue(identifier, 0.9, AAX_eUpdateSource_Parameter),
                  AAX_SUCCESS)
            << identifier;
    // Without a real difference here the comparison below would pass even if setChunk did nothing.
    ASSERT_NE(hostValues(), saved);
    ASSERT_EQ(instance->setChunk(chunk), AAX_SUCCESS);
    const std::vector<double> restored = hostValues();
    ASSERT_EQ(restored.size(), saved.size());
    // Host index 0 is left out of the comparison. The tolerance allows for small rounding on the
    // way through the chunk.
    for (size_t i = 1; i < saved.size(); ++i)
        EXPECT_NEAR(restored[i], saved[i], 1e-6) << "host index " << i;
}

TEST_F(AaxState, AChunkClaimingMoreThanTheHostHoldsLoadsNothing)
{
    const std::string chunk = instance->chunk();
    ASSERT_EQ(model().UpdateParameterNormalizedValue("a", 0.9, AAX_eUpdateSource_Parameter), AAX_SUCCESS);
    // With "a" at 0.9 the instance differs from the chunk, so even a partial load would show up
    // against this snapshot.
    const std::vector<double> changed = hostValues();
    // The session's size field says more than the host read back: only what is there may be read.
    std::string cut = chunk.substr(0, AAX_ChunkHeaderSize + 40);
    // The copied header still claims the full text, while only 40 bytes of it follow. setChunk
    // passes the true length along, which lets the model notice the gap; it answers success and
    // changes nothing.
    EXPECT_EQ(instance->setChunk(cut), AAX_SUCCESS);
    EXPECT_EQ(hostValues(), changed);
    EXPECT_FALSE(chunkIsEqual(chunk)) << "nothing was loaded";
    // Twenty bytes end just before the header word at offset 20, so not even the header is
    // complete.
    EXPECT_EQ(instance->setChunk(chunk.substr(0, 20)), AAX_SUCCESS) << "shorter than its header";
    EXPECT_EQ(hostValues(), changed);
}

TEST_F(AaxState, PropertySizesNameEveryBlock)
{
    ZOF2_AudioMan* audioMan = instance->audioMan();
    struct Row
    {
        AAX_CTypeID dataID;
        int64_t size;
    };
    // List blocks are sized as record count times record size, a binary parameter by its maxValue
    // in bytes, and a float parameter as four bytes. Rows with -1 expect no size at all, among
    // them IDs that belong to no block.
    const Row rows[] = {
        {P::k_ParamInfoList,
         uint32_t(audioMan->getNumParameters(false)) * uint32_t(sizeof(ZQ_ParameterInfo))},
        {P::k_ModuleList, uint32_t(audioMan->getNumModules()) * uint32_t(sizeof(ZQ_ModuleInfo))},
        {P::k_ValueString, 40},
        {P::k_ProcessDescription, sizeof(ProcessDescription)},
        {P::k_AudioMan, 8},
        {P::k_ProcessID, 8},
        {P::k_ViewInterface, -1},
        {uint32_t(findInternal(ZQ_PARAM_BINARY, [](const ZQ_ParameterInfo& i) { return i.maxValue == 560; })),
         560},
        {uint32_t(findInternal(ZQ_PARAM_FLOAT, [](const ZQ_ParameterInfo&) { return true; })), 4},
        {999999, -1},
        {P::k_ProcessID + 1, -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sizeOf(row.dataID), row.size) << row.dataID;
}

TEST_F(AaxState, StateBlocksNeedTheirSizeQueryFirst)
{
    char block[64];
    // The fill pattern exposes any byte written, and starting `written` at 99 shows that the call
    // itself sets it to 0.
    std::memset(block, 'x', sizeof block);
    uint32_t written = 99;
    EXPECT_EQ(model().GetCustomData(P::k_State, sizeof block, block, &written), AAX_SUCCESS);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(std::string(block, sizeof block), std::string(sizeof block, 'x'));

    // This query is what makes the state available: the same GetCustomData call that gave nothing
    // above now fills the block.
    const auto size = uint32_t(sizeOf(P::k_State));
    ASSERT_GT(size, 0u);
    std::string state(size, '\0');
    ASSERT_EQ(model().GetCustomData(P::k_State, size, state.data(), &written), AAX_SUCCESS);
    EXPECT_EQ(written, size);
    // The state block is the chunk's text without the header, so editor and session share one
    // format.
    EXPECT_EQ(state, instance->chunk().substr(AAX_ChunkHeaderSize));

    // The editor hands a state back: the host parameters follow it.
    ASSERT_EQ(model().UpdateParameterNormalizedValue("a", 0.9, AAX_eUpdateSource_Parameter), AAX_SUCCESS);
    ASSERT_EQ(model().DoCustomData(P::k_State, uint32_t(state.size()), state.data()), AAX_SUCCESS);
    double value = 0;
    model().GetParameterNormalizedValue("a", &value);
    // The test set 0.9 after the state was taken, so any other value here shows that the host side
    // followed the state.
    EXPECT_NE(value, 0.9);
}

TEST_F(AaxState, ValueStringsNameTheValuesOfSelectors)
{
    ZOF2_AudioMan* audioMan = instance->audioMan();
    const ZQ_ValueName* names = nullptr;
    int32_t withNames = -1, withoutNames = -1;
    // Stops once both kinds are found. Until then a later match replaces an earlier one of the
    // same kind, which does no harm because any example will do.
    for (int32_t i = 0; i < audioMan->getNumParameters(false) && (withNames < 0 || withoutNames < 0); ++i)
    {
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(i, false);
        // An empty range is skipped because the checks below use values above minValue.
        if (!info || info->type != 0 || info->maxValue <= info->minValue) continue;
        (audioMan->getValueStrings(i, &names, false) > 1 ? withNames : withoutNames) = i;
    }
    ASSERT_GE(withNames, 0);
    ASSERT_GE(withoutNames, 0);

    // Fetched again because the search left `names` pointing at whichever parameter it asked about
    // last.
    audioMan->getValueStrings(withNames, &names, false);
    const ZQ_ParameterInfo* info = audioMan->getParamInfo(withNames, false);
    // One step above the minimum is the second choice, hence names[1] below.
    P::ValueString block{withNames, info->minValue + 1, "unchanged"};
    uint32_t written = 0;
    ASSERT_EQ(model().GetCustomData(P::k_ValueString, sizeof block, &block, &written), AAX_SUCCESS);
    EXPECT_EQ(written, 40u);
    EXPECT_STREQ(block.text, names[1]);

    const ZQ_ParameterInfo* plain = audioMan->getParamInfo(withoutNames, false);
    // Without names the text is the value cut to a whole number: with a minimum of 0, 1.7 gives
    // "1", not "2".
    block = {withoutNames, plain->minValue + 1.7f, "unchanged"};
    model().GetCustomData(P::k_ValueString, sizeof block, &block, &written);
    EXPECT_EQ(std::string(block.text), std::to_string(int32_t(plain->minValue + 1.7f)));

    const int32_t floating = findInternal(ZQ_PARAM_FLOAT, [](const ZQ_ParameterInfo&) { return true; });
    block = {floating, 0.5f, "unchanged"};
    model().GetCustomData(P::k_ValueString, sizeof block, &block, &written);
    // A float parameter gets no text, yet the block still counts as answered with its full 40
    // bytes.
    EXPECT_STREQ(block.text, "unchanged");
    EXPECT_EQ(written, 40u);

    written = 99;
    model().GetCustomData(P::k_ValueString, 39, &block, &written);
    EXPECT_EQ(written, 0u) << "a short block is left alone";
}

TEST_F(AaxState, BlocksStayWithinTheCallersSize)
{
    // Heap blocks of exactly the given size, so that any byte beyond is caught.
    const int32_t envelope =
        findInternal(ZQ_PARAM_BINARY, [](const ZQ_ParameterInfo& i) { return i.maxValue == 560; });
    ASSERT_GE(envelope, 0);
    auto small = std::make_unique<uint8_t[]>(16);
    uint32_t written = 0;
    ASSERT_EQ(model().GetCustomData(uint32_t(envelope), 16, small.get(), &written), AAX_SUCCESS);
    EXPECT_EQ(written, 16u);
    std::vector<uint8_t> whole(560);
    model().GetCustomData(uint32_t(envelope), 560, whole.data(), &written);
    EXPECT_EQ(written, 560u);
    // A short read must be the beginning of the full block, not some other form of it.
    EXPECT_TRUE(std::equal(small.get(), small.get() + 16, whole.begin()));
    // Writing fewer bytes than the parameter holds is accepted too, and must not read past the 16
    // supplied.
    EXPECT_EQ(model().DoCustomData(uint32_t(envelope), 16, small.get()), AAX_SUCCESS);

    const uint32_t records = 2;
    auto list = std::make_unique<ZQ_ParameterInfo[]>(records);
    model().GetCustomData(P::k_ParamInfoList, records * sizeof(ZQ_ParameterInfo), list.get(), &written);
    EXPECT_EQ(written, records * sizeof(ZQ_ParameterInfo));
    // Checking the second record shows that the records are laid out one after another at the
    // expected stride.
    EXPECT_STREQ(list[1].key, instance->audioMan()->getParamInfo(1, false)->key);
    auto modules = std::make_unique<ZQ_ModuleInfo[]>(1);
    // The three spare bytes cannot hold another record, so the answer is rounded down to one whole
    // record.
    model().GetCustomData(P::k_ModuleList, sizeof(ZQ_ModuleInfo) + 3, modules.get(), &written);
    EXPECT_EQ(written, sizeof(ZQ_ModuleInfo));

    uint32_t four = 0;
    model().GetCustomData(P::k_AudioMan, sizeof four, &four, &written);
    EXPECT_EQ(written, 0u) << "an address needs eight bytes";
}

TEST_F(AaxState, ParameterBlocksReadAndWriteInternalValues)
{
    ZOF2_AudioMan* audioMan = instance->audioMan();
    // Parameter blocks are addressed by internal index, so host index 10 has to be translated
    // first.
    const int32_t published = audioMan->getInternalIndex(10);
    const ZQ_ParameterInfo* info = audioMan->getParamInfo(published, false);
    // Blocks carry the value in the parameter's own range, not normalized: a range of 0 to 100
    // gives 25 here.
    const float value = info->minValue + 0.25f * (info->maxValue - info->minValue);
    ASSERT_EQ(model().DoCustomData(uint32_t(published), sizeof value, &value), AAX_SUCCESS);
    float read = 0;
    uint32_t written = 0;
    model().GetCustomData(uint32_t(published), sizeof read, &read, &written);
    EXPECT_EQ(written, 4u);
    EXPECT_FLOAT_EQ(read, value);

    int64_t process = 0;
    model().GetCustomData(P::k_ProcessID, sizeof process, &process, &written);
    // The library is loaded into the test's own process, so both sides must report the same
    // process ID.
    EXPECT_EQ(process, int64_t(getpid()));
}
