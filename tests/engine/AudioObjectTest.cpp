#include "support/CapturedLog.h"
#include "ModuleTestHost.h"
#include "engine/ZQ_InterComSender.h"

#include <string>
#include <vector>

namespace
{
// A module with a table of float parameters and a configurable number of sources and rows.
class TableModule : public ZQ_AudioObject
{
  public:
    TableModule(ZQ_AudioManServices* audioMan, const char* name, int32_t parameters = 0, int32_t sources = 0,
                int32_t dataSize = 16)
        : ZQ_AudioObject(audioMan, name), dataSize(dataSize)
    {
        numParameters = parameters;
        numModSources = sources;
        numModRows = sources;
        records.resize(size_t(parameters));
        for (int32_t i = 0; i < parameters; ++i)
        {
            std::string key = "P" + std::to_string(i);
            makeParameterInfo(&records[size_t(i)], key.c_str(), key.c_str(), ZQ_PARAM_FLOAT, 0, 10, 5);
        }
    }

    int32_t getDataSize() override { return dataSize; }
    int32_t getParamBlockSize() override { return 4 * numParameters; }
    const ZQ_ParameterInfo* getParameterInfo(int32_t i) override
    {
        return missingInfo || i < 0 || i >= numParameters ? nullptr : &records[size_t(i)];
    }
    void* getParameterPointer(int32_t i) override
    {
        return paramBlock && i >= 0 && i < numParameters ? paramBlock + 4 * i : nullptr;
    }
    void initialize(ZQ_RenderContext*) override
    {
        initOrder->push_back(getName());
        if (stateBlock && dataSize >= 4) *reinterpret_cast<int32_t*>(stateBlock) = 1234;
    }
    void receiveCom(const char* subject, const char* text) override
    {
        received = std::string(subject) + "|" + text;
    }

    using ZQ_AudioObject::childCopies;
    using ZQ_AudioObject::stateChannels;
    int32_t dataSize;
    bool missingInfo = false;
    std::vector<ZQ_ParameterInfo> records;
    std::vector<std::string>* initOrder = &ownOrder;
    std::vector<std::string> ownOrder;
    std::string received;
};

struct Message : ZQ_Tree, ZQ_InterComSender
{
    const char* getMessageSubject() const override { return "SUBJ"; }
    const char* getMessageText() const override { return "hello"; }
};
} // namespace

TEST(AudioObjectTest, NamesGiveShortIDsDisplayNamesAndSourceNames)
{
    struct Case
    {
        const char* name;
        const char* shortID;
        const char* display;
        const char* source;
    } cases[] = {
        {"LFO1: Lfo1", "LFO1", "Lfo1", "Lfo1"},
        {"main: Main Output", "main", "Main Output", "Main Output"},
        {"ABCDEFGHIJ", "ABCDEFG", "ABCDEFGHIJ", "ABCDEFGHIJ"},
        {"AB : CD", "AB", "CD", "CD"},
        {"AB:CD", "AB", "CD", "D"},
        {nullptr, "untitle", "untitled", "untitled"},
    };
    for (const Case& c : cases)
    {
        TableModule module(nullptr, c.name, 0, 1);
        EXPECT_STREQ(module.getShortID(), c.shortID);
        ZQ_ModuleInfo info{};
        module.receiveMessage(nullptr, ZQ_Message_ModuleInfo, 0, &info);
        EXPECT_STREQ(info.shortID, c.shortID);
        EXPECT_STREQ(info.displayName, c.display);
        ZQ_ModSourceInfo source{};
        module.getModSourceInfo(0, &source);
        EXPECT_STREQ(source.name, c.source);
        EXPECT_EQ(source.kind, 0xa0000u);
        EXPECT_EQ(source.enabled, 1);
    }
}

TEST(AudioObjectTest, SeveralSourcesAreNumbered)
{
    TableModule lfo(nullptr, "LFO1: Lfo1", 0, 3);
    int32_t counter = 1;
    lfo.receiveMessage(nullptr, ZQ_Message_NumberSources, 0, &counter);
    EXPECT_EQ(counter, 4);
    ZQ_ModSourceInfo infos[4] = {};
    lfo.receiveMessage(nullptr, ZQ_Message_SourceInfo, 0, infos);
    EXPECT_STREQ(infos[1].name, "Lfo1 0");
    EXPECT_STREQ(infos[2].name, "Lfo1 1");
    EXPECT_STREQ(infos[3].name, "Lfo1 2");
}

TEST(AudioObjectTest, SourceIndicesMapToUsageBitsUpToFortySix)
{
    TableModule low(nullptr, "A: a", 0, 23), high(nullptr, "B: b", 0, 23), extra(nullptr, "C: c", 0, 1);
    int32_t counter = 1;
    low.receiveMessage(nullptr, ZQ_Message_NumberSources, 0, &counter);
    high.receiveMessage(nullptr, ZQ_Message_NumberSources, 0, &counter);
    EXPECT_EQ(low.getModUsageBits()[0], 0x7fffffu);
    EXPECT_EQ(low.getModUsageBits()[1], 0u);
    EXPECT_EQ(high.getModUsageBits()[0], 0u);
    EXPECT_EQ(high.getModUsageBits()[1], 0x7fffffu);
    EXPECT_EQ(counter, 47);
    startLogCapture();
    try
    {
        extra.receiveMessage(nullptr, ZQ_Message_NumberSources, 0, &counter);
        ADD_FAILURE() << "no assertion";
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "Modulators exceed 46, need to increse ModUsageBits");
    }
    EXPECT_NE(capturedLog().find("Assert failed at "), std::string::npos);
}

TEST(AudioObjectTest, ConflictingShortIDIsLoggedOnceAndKept)
{
    ModuleTestHost host;
    host.addModule(new TableModule(&host, "LFO1: Lfo1"));
    startLogCapture();
    auto* second = new TableModule(&host, "LFO1: Other");
    host.addModule(second);
    std::string log = capturedLog();
    EXPECT_NE(
        log.find("ZQ_AudioObject::add: new item \"LFO1: Other\" is conflicting with module \"LFO1: Lfo1"),
        std::string::npos);
    EXPECT_EQ(log.find("conflicting", log.find("conflicting") + 1), std::string::npos);
    EXPECT_EQ(host.root->getNumChildren(), 2);
    EXPECT_EQ(second->getHost(), &host.host);
}

TEST(AudioObjectTest, ParameterIndicesWalkTheTree)
{
    ModuleTestHost host;
    auto* a = new TableModule(&host, "A: a", 2);
    auto* b = new TableModule(&host, "B: b", 3);
    auto* c = new TableModule(&host, "C: c", 1);
    host.addModule(a);
    host.addModule(b);
    b->add(c);
    EXPECT_EQ(host.root->getNumParameters(false), 3);
    EXPECT_EQ(host.root->getNumParameters(true), 3 + 2 + 3 + 1);
    host.engage();

    // Tree order: main's 3, then A's 2, then B's 3, then C (B's child).
    ASSERT_EQ(host.infos.size(), 9u);
    EXPECT_STREQ(host.infos[0].key, "CcOp");
    EXPECT_STREQ(host.infos[4].key, "P1");
    EXPECT_EQ(host.infos[4].moduleID, a->getModuleID());
    EXPECT_EQ(host.infos[4].localIndex, 1);
    EXPECT_EQ(host.infos[8].moduleID, c->getModuleID());
    EXPECT_EQ(host.infos[8].localIndex, 0);
    EXPECT_EQ(host.root->findParameterInfo(6), &b->records[1]);
    EXPECT_EQ(host.root->findParameterPointer(8), c->getParameterPointer(0));
    EXPECT_EQ(host.root->findParameterPointer(-1), nullptr);
    EXPECT_EQ(host.root->findParameterInfo(9), nullptr);
    EXPECT_EQ(c->getParameterOffset(), 8);
    EXPECT_FLOAT_EQ(c->getLocalParameterValue(0), 5.0f);

    c->setParameter(0, 7.0f, true);
    EXPECT_FLOAT_EQ(c->getParameter(0), 7.0f);
    ASSERT_EQ(host.hostCallbacks.size(), 1u);
    EXPECT_EQ(host.hostCallbacks[0], std::make_pair(1, 8));
}

TEST(AudioObjectTest, DeclaredParameterWithoutRecordIsAsserted)
{
    TableModule module(nullptr, "X: x", 2);
    module.missingInfo = true;
    startLogCapture();
    EXPECT_THROW(module.findParameterInfo(1), const char*);
    std::string log = capturedLog();
    EXPECT_NE(log.find("getParameterInfo ( 1 ) is NULL in X: x"), std::string::npos);
    EXPECT_NE(log.find("Object does not return ParameterInfo for declared numer of parameters"),
              std::string::npos);
}

TEST(AudioObjectTest, MemoryIsCarvedDepthFirstAndCopiedForChildCopies)
{
    ModuleTestHost host;
    std::vector<std::string> order;
    auto* parent = new TableModule(&host, "P: p", 0, 0, 20);
    auto* child = new TableModule(&host, "K: k", 0, 0, 8);
    parent->childCopies = 3;
    child->stateChannels = 2;
    parent->initOrder = child->initOrder = &order;
    parent->add(child);
    host.addModule(parent);
    host.engage();

    // 20 bytes round up to 32; the child's two 16-byte channel states follow, three times over.
    char* parentState = static_cast<char*>(parent->getChannelData(0));
    char* childState = static_cast<char*>(child->getChannelData(0));
    EXPECT_EQ(childState - parentState, 32);
    EXPECT_EQ(static_cast<char*>(child->getChannelData(1)) - childState, 16);
    EXPECT_EQ(child->getNumCopies(), 3);
    for (int k = 1; k < 3; ++k)
        EXPECT_EQ(*reinterpret_cast<int32_t*>(childState + 32 * k), 1234) << k;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(parentState) % 16, 0u);
    EXPECT_EQ(order, (std::vector<std::string>{"K: k", "P: p"}));
}

TEST(AudioObjectTest, SharedMemoryGrowsNeverShrinksAndIsFreedByTheLastHolder)
{
    startLogCapture();
    {
        TableModule owner(nullptr, "O: o");
        void* big = owner.getSharedMemory(200);
        EXPECT_EQ(owner.getSharedMemory(100), big);
        EXPECT_EQ(static_cast<unsigned char*>(big)[199], 0);
        {
            TableModule user(nullptr, "U: u");
            ZQ_SharedMemoryRecord* record = nullptr;
            // Reach the record through a second module that takes it.
            struct Peek : TableModule
            {
                using TableModule::TableModule;
                ZQ_SharedMemoryRecord* get() { return sharedMemoryRec; }
            } peek(nullptr, "Q: q");
            peek.getSharedMemory(8);
            record = peek.get();
            user.setSharedMemory(record);
            user.setSharedMemory(record);
            EXPECT_EQ(record->useCount, 2);
        }
    }
    std::string log = capturedLog();
    EXPECT_NE(log.find("Duplicate Shared Memory Pointer ERROR in U: u"), std::string::npos);
    EXPECT_NE(log.find("O: o deletes sharedMemoryRec of size 200"), std::string::npos);
    EXPECT_NE(log.find("U: u deletes sharedMemoryRec of size 8"), std::string::npos);
    EXPECT_EQ(log.find("Q: q deletes"), std::string::npos);
}

TEST(AudioObjectTest, EventChainsLinkReceiversInTreeOrder)
{
    ModuleTestHost host;
    auto* a = new TableModule(&host, "A: a");
    auto* b = new TableModule(&host, "B: b");
    auto* c = new TableModule(&host, "C: c");
    a->setAlwaysActive(false);
    struct Flags : TableModule
    {
        using TableModule::TableModule;
        void mark(int32_t flag) { messageMask |= flag; }
    };
    auto* midi = new Flags(&host, "M: m");
    midi->mark(ZQ_TYPE_MidiReceiver | ZQ_TYPE_GateReceiver);
    host.addModule(a);
    host.addModule(midi);
    a->add(b);
    b->add(c);
    ZQ_MidiEventChain head;
    ZQ_MidiEventChain* tail = host.root->linkMidiChain(&head);
    EXPECT_EQ(head.next, static_cast<ZQ_MidiEventChain*>(host.root));
    EXPECT_EQ(static_cast<ZQ_MidiEventChain*>(host.root)->next, static_cast<ZQ_MidiEventChain*>(midi));
    EXPECT_EQ(tail, static_cast<ZQ_MidiEventChain*>(midi));
    EXPECT_EQ(tail->next, nullptr);
    ZQ_GateEventChain gates;
    EXPECT_EQ(host.root->linkGateChain(&gates), static_cast<ZQ_GateEventChain*>(midi));
}

TEST(AudioObjectTest, RandomizingAtZeroPercentKeepsFloatsAndMovesIntegersOnlyToDefaults)
{
    ModuleTestHost host;
    auto* module = new TableModule(&host, "R: r", 4);
    module->records[3].type = ZQ_PARAM_INTEGER;
    module->records[3].defaultValue = 2;
    module->records[2].flags |= ZQ_PF_HIDDEN;
    host.addModule(module);
    host.engage();
    int32_t first = module->getParameterOffset();
    for (int32_t i = 0; i < 4; ++i)
        host.setParameterValue(first + i, 9.0f, false);
    module->randomizeParameters(0.0f);
    EXPECT_FLOAT_EQ(host.values[size_t(first)], 9.0f);
    EXPECT_FLOAT_EQ(host.values[size_t(first + 1)], 9.0f);
    EXPECT_TRUE(host.values[size_t(first + 3)] == 9.0f || host.values[size_t(first + 3)] == 2.0f);

    module->randomizeParameters(100.0f);
    EXPECT_FLOAT_EQ(host.values[size_t(first + 2)], 9.0f); // hidden
    for (int32_t i : {0, 1})
    {
        float value = host.values[size_t(first + i)];
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 10.0f);
    }
}

TEST(AudioObjectTest, InstanceRandomStartsFromItsSeed)
{
    ZQ_InstanceRandom a, b;
    float first = a.next();
    EXPECT_EQ(first, b.next());
    EXPECT_GE(first, 0.0f);
    EXPECT_LT(first, 1.0f);
    EXPECT_NE(a.next(), first);
}

TEST(AudioObjectTest, ModulatorIsActiveOnlyWhileOneOfItsSourcesIsUsed)
{
    ModuleTestHost host;
    struct Modulator : TableModule
    {
        Modulator(ZQ_AudioManServices* audioMan) : TableModule(audioMan, "LFO1: Lfo1", 0, 1)
        {
            messageMask |= ZQ_TYPE_Modulator;
            latency = 5;
        }
    };
    auto* lfo = new Modulator(&host);
    host.addModule(lfo);
    host.engage();
    EXPECT_FALSE(lfo->isActive());
    EXPECT_EQ(host.root->getLatency(), 0);
    host.context.modSourceUsage[0] = lfo->getModUsageBits()[0];
    EXPECT_TRUE(lfo->isActive());
    EXPECT_EQ(host.root->getLatency(), 5);
    host.context.modSourceUsage[0] = 0;
    EXPECT_EQ(lfo->setAlwaysActive(true) & ZQ_TYPE_AlwaysActive, 0);
    EXPECT_TRUE(lfo->isActive());
}

TEST(AudioObjectTest, MessagesNumberAndDescribeModules)
{
    TableModule module(nullptr, "M: m");
    Message sender;
    module.receiveMessage(&sender, ZQ_Message_InterCom, 0, nullptr);
    EXPECT_EQ(module.received, "SUBJ|hello");

    int32_t counter = 5;
    module.receiveMessage(nullptr, ZQ_Message_NumberModules, 0, &counter);
    EXPECT_EQ(module.getModuleID(), 5);
    EXPECT_EQ(counter, 6);
    module.receiveMessage(nullptr, ZQ_Message_NumberCircuits, 0, &counter);
    EXPECT_EQ(module.getCircuitNumber(), -1); // not a circuit
    ZQ_AudioObject* table[6] = {};
    module.receiveMessage(nullptr, ZQ_Message_ModuleTable, 0, table);
    EXPECT_EQ(table[5], &module);

    struct Replier : ZQ_Tree
    {
        int32_t message = -1, param = -1;
        void receiveMessage(ZQ_Object*, int32_t m, int32_t p, void*) override
        {
            message = m;
            param = p;
        }
    } replier;
    module.receiveMessage(&replier, 33, 51, nullptr);
    EXPECT_EQ(replier.message, 51);
    EXPECT_EQ(replier.param, 33);
}

TEST(AudioObjectTest, SideChainOfferedToAgnosticModuleIsLogged)
{
    TableModule module(nullptr, "M: m");
    startLogCapture();
    module.setSideChainBuffer(2, nullptr);
    EXPECT_NE(
        capturedLog().find("ALERT! ZQ_AudioObject::setSideChainBuffer called on side chain agnostic module "
                           "M: m SideChain: 2"),
        std::string::npos);
}
