#include "foundation/ZQ_Object.h"
#include "foundation/ZQ_ObjectHost.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Received
{
    ZQ_Object* sender;
    int32_t message;
    int32_t param;
    void* data;
};

// Records what it receives and passes everything on to the base behaviour.
struct Listener : ZQ_Object
{
    explicit Listener(std::string name, int32_t mask = 0, ZQ_ObjectHost* host = nullptr)
        : name(std::move(name))
    {
        messageMask = mask;
        if (host) setHost(host);
    }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        received.push_back({sender, message, param, data});
        ZQ_Object::receiveMessage(sender, message, param, data);
    }
    const char* getName() const override { return name.c_str(); }
    std::string name;
    std::vector<Received> received;
};
} // namespace

TEST(ObjectHostTest, FreshHostIsNamedAndEmpty)
{
    ZQ_ObjectHost host;
    EXPECT_STREQ(host.getName(), "ObjectHost");
    EXPECT_EQ(host.getCapacity(), 256);
    host.setName("AudioHost");
    EXPECT_STREQ(host.getName(), "AudioHost");
    host.setName("a name far longer than the thirty-one characters kept");
    EXPECT_EQ(std::string(host.getName()).size(), 31u);
    EXPECT_STREQ(ZQ_Object().getName(), "Object");
}

TEST(ObjectHostTest, TableGrowsWhenOneEntryIsLeft)
{
    ZQ_ObjectHost host(4);
    std::vector<std::unique_ptr<Listener>> objects;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i)
        objects.push_back(std::make_unique<Listener>("o", 0, &host));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(host.getCapacity(), 4);

    testing::internal::CaptureStdout();
    objects.push_back(std::make_unique<Listener>("o", 0, &host));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Number of Objects exceeded 4. Please increase initial size in ZQ_Host!\n");
    EXPECT_EQ(host.getCapacity(), 14);
    EXPECT_EQ(host.getCount(), 4);
    for (auto& object : objects)
        EXPECT_EQ(object->getHost(), &host);
}

TEST(ObjectHostTest, GrowthStepsFollowTheCapacity)
{
    const std::pair<int, int> steps[] = {{4, 14},      {99, 109},     {100, 200},     {999, 1099},
                                         {1000, 2000}, {9999, 10999}, {10000, 20000}, {99999, 109999}};
    ZQ_Object object;
    for (auto [capacity, grown] : steps)
    {
        SCOPED_TRACE(capacity);
        ZQ_ObjectHost host(capacity);
        testing::internal::CaptureStdout();
        // Double registration is allowed and makes filling cheap.
        for (int i = 0; i < capacity; ++i)
            host.registerObject(&object);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Number of Objects exceeded " +
                                                              std::to_string(capacity) +
                                                              ". Please increase initial size in ZQ_Host!\n");
        EXPECT_EQ(host.getCapacity(), grown);
        EXPECT_EQ(host.getCount(), capacity);
        while (host.getCount() > 0)
            host.unregisterObject(&object);
    }
}

TEST(ObjectHostTest, TableAtTheLastStepStopsGrowingAndNeverOverflows)
{
    ZQ_Object object;
    ZQ_ObjectHost host(100000);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 100001; ++i)
        host.registerObject(&object);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(host.getCapacity(), 100000);
    EXPECT_EQ(host.getCount(), 100000);
    while (host.getCount() > 0)
        host.unregisterObject(&object);
}

TEST(ObjectHostTest, MaskedBroadcastReachesMatchingObjectsButNotTheSender)
{
    ZQ_ObjectHost host(8);
    Listener sender("sender", 2, &host);
    Listener plain("plain", 0, &host);
    Listener one("one", 1, &host);
    Listener two("two", 2, &host);
    Listener three("three", 3, &host);
    int payload = 0;

    sender.broadcast(0, 12, 7, &payload);
    sender.broadcast(2, 13, 8, nullptr);

    auto messages = [](const Listener& listener)
    {
        std::vector<int32_t> result;
        for (const Received& r : listener.received)
            result.push_back(r.message);
        return result;
    };
    EXPECT_TRUE(sender.received.empty());
    EXPECT_EQ(messages(plain), std::vector<int32_t>{12});
    EXPECT_EQ(messages(one), std::vector<int32_t>{12});
    EXPECT_EQ(messages(two), (std::vector<int32_t>{12, 13}));
    EXPECT_EQ(messages(three), (std::vector<int32_t>{12, 13}));
    const Received& first = plain.received[0];
    EXPECT_EQ(first.sender, &sender);
    EXPECT_EQ(first.param, 7);
    EXPECT_EQ(first.data, &payload);
}

TEST(ObjectHostTest, MaskIsTakenAtRegistration)
{
    ZQ_ObjectHost host(8);
    Listener sender("sender", 0, &host);
    Listener late("late", 0, &host);
    late.setMessageMask(4);
    sender.broadcast(4, 20, 0, nullptr);
    EXPECT_TRUE(late.received.empty());
    late.setHost(&host); // registers again with the new mask
    sender.broadcast(4, 21, 0, nullptr);
    ASSERT_EQ(late.received.size(), 1u);
    EXPECT_EQ(late.received[0].message, 21);
}

TEST(ObjectHostTest, UnregisterMovesTheLastEntryIntoTheGap)
{
    ZQ_ObjectHost host(8);
    std::vector<std::string> order;
    struct Recorder : ZQ_Object
    {
        Recorder(const char* name, std::vector<std::string>& order, ZQ_ObjectHost* host)
            : ZQ_Object(host), name(name), order(order)
        {
        }
        void receiveMessage(ZQ_Object*, int32_t, int32_t, void*) override { order.push_back(name); }
        const char* name;
        std::vector<std::string>& order;
    };
    Recorder a("A", order, &host), b("B", order, &host), c("C", order, &host), d("D", order, &host);
    b.setHost(nullptr);
    host.broadcast(nullptr, 0, 1, 0, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "D", "C"}));

    // Unregistering an object the host does not hold only clears its host pointer.
    ZQ_ObjectHost other(8);
    ZQ_Object stranger(&other);
    host.unregisterObject(&stranger);
    EXPECT_EQ(stranger.getHost(), nullptr);
    EXPECT_EQ(host.getCount(), 3);
    EXPECT_EQ(other.getCount(), 1);
    other.unregisterObject(&stranger);
}

TEST(ObjectHostTest, SetHostMovesAnObjectBetweenHosts)
{
    ZQ_ObjectHost first(8), second(8);
    Listener object("object", 0, &first);
    object.setHost(&second);
    EXPECT_EQ(first.getCount(), 0);
    EXPECT_EQ(second.getCount(), 1);
    EXPECT_EQ(object.getHost(), &second);

    // A copy keeps the mask but joins no host.
    ZQ_Object original(&second);
    original.setMessageMask(6);
    ZQ_Object copy(original);
    EXPECT_EQ(copy.getMessageMask(), 6);
    EXPECT_EQ(copy.getHost(), nullptr);
    EXPECT_EQ(second.getCount(), 2);
}

TEST(ObjectHostTest, CallBackAnswersWithSwappedMessageAndParam)
{
    Listener asking("asking");
    Listener answering("answering");
    int payload = 0;
    answering.receiveMessage(&asking, ZQ_Message_CallBack, 51, &payload);
    ASSERT_EQ(asking.received.size(), 1u);
    EXPECT_EQ(asking.received[0].sender, &answering);
    EXPECT_EQ(asking.received[0].message, 51);
    EXPECT_EQ(asking.received[0].param, 33);
    EXPECT_EQ(asking.received[0].data, &payload);
    // Without a sender there is no one to answer.
    EXPECT_NO_FATAL_FAILURE(answering.receiveMessage(nullptr, ZQ_Message_CallBack, 51, nullptr));
}

TEST(ObjectHostTest, DestroyedHostLeavesSurvivorsWithoutHost)
{
    Listener first("first");
    Listener second("second");
    auto host = std::make_unique<ZQ_ObjectHost>(8);
    ZQ_ObjectHost* address = host.get();
    first.setHost(address);
    second.setHost(address);

    startLogCapture();
    host.reset();
    EXPECT_EQ(
        capturedLog(),
        "Object still alive while shutting down: first\nObject still alive while shutting down: second\n");
    EXPECT_EQ(first.getHost(), nullptr);
    EXPECT_EQ(second.getHost(), nullptr);
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0].sender, nullptr);
    EXPECT_EQ(first.received[0].message, ZQ_Message_HostGone);
    EXPECT_EQ(first.received[0].data, address);
}

TEST(ObjectHostTest, RegisteringAndUnregisteringDuringABroadcast)
{
    // Four objects A B C D; while B receives, it changes the registrations as the case says. Every object
    // registered throughout receives the broadcast exactly once; one unregistered before its turn never.
    enum Action
    {
        UnregisterSelf,
        UnregisterEarlier, // A, already served
        UnregisterLater,   // C, not served yet
        RegisterNew,       // E joins and, as the count is read again, is served too
        UnregisterAllButSelf,
    };
    struct Case
    {
        const char* name;
        Action action;
        std::string served;     // who received the broadcast, sorted
        std::string registered; // who is registered afterwards, sorted
    } cases[] = {
        {"unregister itself", UnregisterSelf, "ABCD", "ACD"},
        {"unregister an earlier one", UnregisterEarlier, "ABCD", "BCD"},
        {"unregister a later one", UnregisterLater, "ABD", "ABD"},
        {"register a new one", RegisterNew, "ABCDE", "ABCDE"},
        {"unregister all others", UnregisterAllButSelf, "AB", "B"},
    };
    struct Member : ZQ_Object
    {
        Member(char name, std::string& served) : name(name), served(served) {}
        void receiveMessage(ZQ_Object*, int32_t message, int32_t, void*) override
        {
            if (message != 1) return;
            served += name;
            if (onReceive) onReceive();
        }
        char name;
        std::string& served;
        std::function<void()> onReceive;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZQ_ObjectHost host(16);
        std::string served;
        Member a('A', served), b('B', served), cc('C', served), d('D', served), e('E', served);
        Member* members[] = {&a, &b, &cc, &d};
        for (Member* member : members)
            member->setHost(&host);
        b.onReceive = [&]
        {
            switch (c.action)
            {
            case UnregisterSelf:
                b.setHost(nullptr);
                break;
            case UnregisterEarlier:
                a.setHost(nullptr);
                break;
            case UnregisterLater:
                cc.setHost(nullptr);
                break;
            case RegisterNew:
                e.setHost(&host);
                break;
            case UnregisterAllButSelf:
                for (Member* other : {&a, &cc, &d})
                    other->setHost(nullptr);
                break;
            }
            b.onReceive = nullptr;
        };
        host.broadcast(nullptr, 0, 1, 0, nullptr);
        std::sort(served.begin(), served.end());
        EXPECT_EQ(served, c.served);

        served.clear();
        host.broadcast(nullptr, 0, 1, 0, nullptr);
        std::sort(served.begin(), served.end());
        EXPECT_EQ(served, c.registered);
        EXPECT_EQ(host.getCount(), int32_t(c.registered.size()));
        for (Member* member : {&a, &b, &cc, &d, &e})
            member->setHost(nullptr);
    }
}
