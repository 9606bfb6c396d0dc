#include "support/CapturedLog.h"

#include "foundation/ZQ_ObjectHost.h"
#include "gui/base/ZQ_GuiObject.h"
#include "gui/core/NamedValueList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Node : ZQ_GuiObject
{
    explicit Node(const char* text) : ZQ_GuiObject(nullptr) { setName(text); }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        received.push_back({message, param});
        ZQ_GuiObject::receiveMessage(sender, message, param, data);
    }
    std::vector<std::pair<int32_t, int32_t>> received;
};
} // namespace

TEST(GuiObjectTest, StartsUserDefinedAndKeepsThirtyOneCharactersOfItsName)
{
    Node node("0123456789012345678901234567890123456789");
    EXPECT_EQ(std::string(node.getName()), "0123456789012345678901234567890");
    EXPECT_EQ(node.getObjectFlags(), 0x100400u);
    EXPECT_TRUE(node.isUserDefined());
    EXPECT_TRUE(node.isPersistent());
    EXPECT_TRUE(node.isSaved());
    node.setName(std::string("short"));
    EXPECT_EQ(std::string(node.getName()), "short");
    ZQ_ViewProperty properties[ZQ_ViewProperty::maxProperties];
    EXPECT_EQ(node.getProperties(properties), 0);
}

TEST(GuiObjectTest, FindAnswersTheFirstMatchDepthFirst)
{
    auto* top = new Node("a");
    auto* child = new Node("a");
    auto* deep = new Node("x");
    auto* sibling = new Node("x");
    top->add(child);
    child->add(deep);
    top->addSibling(sibling);
    EXPECT_EQ(findNamedNode(top, "a"), top);  // its own name wins over a descendant's
    EXPECT_EQ(findNamedNode(top, "x"), deep); // the subtree comes before a later sibling
    EXPECT_EQ(findNamedNode(child, "x"), deep);
    EXPECT_EQ(findNamedNode(top, "y"), nullptr);
    EXPECT_EQ(findNamedNode(nullptr, "a"), nullptr);
    EXPECT_EQ(top->findPrefix("x", 0), top->find("x"));
    EXPECT_EQ(top->findPrefix("xyz", 1), deep);
    delete top;
}

TEST(GuiObjectTest, SetOriginMarksTheSubtreeAndSiblingsOnlyWhenAsked)
{
    auto* top = new Node("top");
    auto* child = new Node("child");
    auto* grandChild = new Node("grandchild");
    auto* childSibling = new Node("childSibling");
    auto* sibling = new Node("sibling");
    top->add(child);
    top->add(childSibling);
    child->add(grandChild);
    top->addSibling(sibling);

    top->setOrigin(false, true, false);
    for (Node* node : {top, child, grandChild, childSibling})
    {
        EXPECT_FALSE(node->isUserDefined()) << node->getName();
        EXPECT_FALSE(node->isPersistent()) << node->getName();
    }
    EXPECT_TRUE(sibling->isPersistent());
    EXPECT_TRUE(sibling->isUserDefined());

    top->setOrigin(true, false, true);
    for (Node* node : {top, child, grandChild, childSibling, sibling})
        EXPECT_EQ(node->getObjectFlags(), 0x100400u) << node->getName();
    delete top;
}

TEST(GuiObjectTest, CallBackMessageAnswersWithTheArgumentAsMessage)
{
    Node sender("sender");
    Node receiver("receiver");
    ZQ_ObjectHost host(4); // goes first: the receiver forgets it without leaving
    sender.setHost(&host);
    receiver.setHost(&host);
    sender.broadcast(0, 33, 7, nullptr);
    EXPECT_EQ(receiver.received, (std::vector<std::pair<int32_t, int32_t>>{{33, 7}}));
    EXPECT_EQ(sender.received, (std::vector<std::pair<int32_t, int32_t>>{{7, 33}}));

    startLogCapture();
    receiver.receiveMessage(&sender, 12, 0, nullptr);
    EXPECT_NE(capturedLog().find("receiver"), std::string::npos);
    receiver.receiveMessage(nullptr, 0, 0, &host);
    EXPECT_EQ(receiver.getHost(), nullptr);
    sender.setHost(nullptr);
}

TEST(GuiObjectTest, DumpTreeLogsSubtreeAndFollowingSiblings)
{
    auto owned = std::make_unique<Node>("dumpTop");
    Node* top = owned.get();
    top->add(new Node("dumpChild"));
    top->addSibling(new Node("dumpSibling"));
    startLogCapture();
    top->dumpTree();
    std::string log = capturedLog();
    size_t a = log.find("dumpTop"), b = log.find("dumpChild"), c = log.find("dumpSibling");
    ASSERT_NE(c, std::string::npos) << log;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // Each line names the object and gives its address in hexadecimal.
    for (ZQ_Tree* node : {static_cast<ZQ_Tree*>(top), top->getFirstChild(), top->getNext()})
    {
        const std::string start = std::string(node->getName()) + " ";
        const size_t line = log.find(start);
        ASSERT_NE(line, std::string::npos) << log;
        const std::string address = log.substr(line + start.size(), log.find('\n', line) - line - start.size());
        ASSERT_TRUE(address.starts_with("0x")) << address;
        char* end = nullptr;
        EXPECT_EQ(std::strtoull(address.c_str(), &end, 16), reinterpret_cast<uintptr_t>(node)) << address;
        EXPECT_EQ(*end, '\0') << address;
    }
}

TEST(NamedValueListTest, TypingFindsTheEarliestEndingMatch)
{
    NamedValueList list("", "Waves");
    list.getEntries() = {{0, "Saw"}, {1, "Square"}, {2, "Sine"}, {3, "noise"}};
    struct Case
    {
        const char* typed;
        const char* label; // null: nothing
    } cases[] = {{"s", "Saw"},    {"sq", "Square"}, {"se", "Sine"}, {"SE", "Sine"},  {"q", nullptr},
                 {"sx", nullptr}, {"", nullptr},    {"N", "noise"}, {"nie", "noise"}};
    for (const Case& c : cases)
    {
        const NamedValueListEntry* found = list.findEntryByTyping(c.typed);
        if (!c.label)
            EXPECT_EQ(found, nullptr) << c.typed;
        else
        {
            ASSERT_NE(found, nullptr) << c.typed;
            EXPECT_EQ(found->label, c.label) << c.typed;
        }
    }
    EXPECT_EQ(NamedValueList("", "empty").findEntryByTyping("s"), nullptr);

    // A match must end before position 64.
    NamedValueList longLabels("", "Long");
    longLabels.getEntries() = {{0, "a" + std::string(62, '.') + "b"}, {1, "a" + std::string(63, '.') + "c"}};
    EXPECT_NE(longLabels.findEntryByTyping("ab"), nullptr);
    EXPECT_EQ(longLabels.findEntryByTyping("ac"), nullptr);
}

TEST(NamedValueListTest, LookupWithAnOwnerFallsBackToTheOwnerlessList)
{
    EXPECT_EQ(findNamedValueList("Modulation", "ZOF2"), nullptr); // nothing registers a list
    std::vector<NamedValueList>& registry = namedValueLists();
    registry.emplace_back("", "Modulation");
    registry.emplace_back("ZOF2", "Modulation");
    registry.emplace_back("Other", "OwnedOnly");
    EXPECT_EQ(findNamedValueList("Modulation", "ZOF2"), &registry[1]);
    EXPECT_EQ(findNamedValueList("Modulation", "Else"), &registry[0]);
    EXPECT_EQ(findNamedValueList("Modulation", ""), &registry[0]);
    EXPECT_EQ(findNamedValueList("OwnedOnly", ""), nullptr);
    EXPECT_EQ(findNamedValueList("OwnedOnly", "Other"), &registry[2]);
    EXPECT_EQ(findNamedValueList("Modulatio", "ZOF2"), nullptr);
    registry.clear();
}
