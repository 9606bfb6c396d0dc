/*
 * Checks an intrusive tree whose nodes link to their parent, first child and both neighbouring
 * siblings. A node owns its subtree and the siblings behind it, so one delete can free a whole
 * chain, and children must be on the heap even when the parent is a local. The tests build small
 * trees from named nodes, then compare the child order and links, the host's object count or the
 * number of destructor calls.
 */
#include "foundation/ZQ_ObjectHost.h"
#include "foundation/ZQ_Tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts its destruction through an optional pointer, so the counter must outlive the node; tests
// declare it before any local node that could still own counted children.
struct Node : ZQ_Tree
{
    explicit Node(std::string name, int* destroyed = nullptr) : name(std::move(name)), destroyed(destroyed) {}
    ~Node() override
    {
        if (destroyed) ++*destroyed;
    }
    const char* getName() const override { return name.c_str(); }
    std::string name;
    int* destroyed;
};

// Names along the child chain, checking that every link agrees with its neighbours.
std::string children(const ZQ_Tree& parent)
{
    std::string names;
    const ZQ_Tree* previous = nullptr;
    for (const ZQ_Tree* child = parent.getFirstChild(); child; child = child->getNext())
    {
        // The expectations do not stop the walk, so a broken link is reported together with the
        // resulting order of names.
        EXPECT_EQ(child->getPrevious(), previous) << child->getName();
        EXPECT_EQ(child->getParent(), &parent) << child->getName();
        names += child->getName();
        previous = child;
    }
    return names;
}

// A parent with one-letter children named by letters.
Node* family(const char* letters)
{
    // The caller must delete the parent, which frees the children too.
    Node* parent = new Node("P");
    for (const char* c = letters; *c; ++c)
        parent->add(new Node(std::string(1, *c)));
    return parent;
}
} // namespace

TEST(TreeTest, AddBuildsAChainUnderTheParent)
{
    Node parent("P");
    Node* a = new Node("A");
    parent.add(a);
    parent.add(new Node("B"));
    parent.add(new Node("C"));
    EXPECT_EQ(children(parent), "ABC");
    EXPECT_EQ(a->getPrevious(), nullptr);
    EXPECT_EQ(parent.getNumChildren(), 3);
    EXPECT_EQ(a->getNumChildren(), 0);
    EXPECT_STREQ(ZQ_Tree().getName(), "Tree Object");
}

TEST(TreeTest, AddedNodeBringsItsFollowingSiblingsUnderTheNewParent)
{
    Node parent("P");
    parent.add(new Node("A"));
    Node* x = new Node("X");
    x->addSibling(new Node("Y"));
    // Y is already linked behind X, so adding X must append both and give both the new parent;
    // children() checks the parent of each.
    parent.add(x);
    EXPECT_EQ(children(parent), "AXY");
}

TEST(TreeTest, FindSearchesSubtreeFirstThenFollowingSiblings)
{
    Node root("root");
    Node* a = new Node("A");
    Node* b = new Node("B");
    root.add(a);
    root.add(b);
    Node* deep = new Node("twin");
    a->add(new Node("A1"));
    a->getFirstChild()->add(deep);
    b->add(new Node("twin"));
    b->add(new Node("B2"));

    EXPECT_EQ(a->find("B"), b);         // a following sibling
    // The tree is root with A and B; A1 lies under A and holds the first twin, and B holds the
    // second.
    EXPECT_EQ(root.find("twin"), deep); // pre-order: A's subtree before B's
    EXPECT_EQ(b->find("A1"), nullptr);  // never backwards
    EXPECT_EQ(root.find("absent"), nullptr);
    EXPECT_EQ(root.find("root"), &root);
    EXPECT_STREQ(root.find("B2")->getName(), "B2");
}

TEST(TreeTest, FindPrefixComparesTheGivenOrFullPrefixLength)
{
    Node root("main: Main Output");
    root.add(new Node("ENV1: Env1"));
    root.add(new Node("LFO1: Lfo1"));
    root.add(new Node("LFO2: Lfo2"));
    EXPECT_STREQ(root.findPrefix("LFO", 0)->getName(), "LFO1: Lfo1");
    // Only "LFO2" is compared, so the differing text after it does not matter. A length of 0 means
    // the whole prefix, as in the calls with "LFO" and "LFO3".
    EXPECT_STREQ(root.findPrefix("LFO2: anything", 4)->getName(), "LFO2: Lfo2");
    EXPECT_EQ(root.findPrefix("LFO3", 0), nullptr);
    // A name shorter than the prefix does not match.
    EXPECT_EQ(root.findPrefix("ENV1: Env1 and more", 0), nullptr);
}

TEST(TreeTest, GetRootClimbsParentsAndPreviousSiblings)
{
    Node first("first");
    Node* second = new Node("second");
    first.addSibling(second);
    Node* child = new Node("child");
    second->add(new Node("elder"));
    second->add(child);
    Node* grandChild = new Node("grandchild");
    child->add(grandChild);
    // The way up is grandchild, child, its elder sibling, their parent second, and then first.
    // Stopping at the topmost parent would return second, but the root is the head of the top
    // sibling chain.
    EXPECT_EQ(grandChild->getRoot(), &first);
    EXPECT_EQ(first.getRoot(), &first);
}

TEST(TreeTest, MoveBeforeRelinksBothDirections)
{
    struct Case
    {
        const char* start;
        char moved;
        char before;
        const char* expected;
    };
    const Case cases[] = {
        {"ABCD", 'C', 'A', "CABD"}, // becomes the first child
        {"ABCD", 'A', 'C', "BACD"}, // the first child leaves
        {"ABCD", 'C', 'B', "ACBD"}, // directly in front of its neighbour
        {"ABCD", 'D', 'B', "ADBC"}, // the last child moves
        {"ABCD", 'A', 'B', "ABCD"}, // already there
    };
    for (const Case& c : cases)
    {
        // Names the failing case even for expectations inside children(), which does not know the
        // row.
        SCOPED_TRACE(std::string(c.start) + ": " + c.moved + " before " + c.before);
        Node* parent = family(c.start);
        // The search starts at the parent itself, which is named "P", so a child letter P would
        // find the parent instead.
        parent->find(std::string(1, c.moved).c_str())
            ->moveBefore(parent->find(std::string(1, c.before).c_str()));
        EXPECT_EQ(children(*parent), c.expected);
        delete parent;
    }
}

TEST(TreeTest, MoveToFrontKeepsTheOthersInOrder)
{
    for (auto [moved, expected] : {std::pair{"T", "TABCD"}, std::pair{"A", "ABCTD"}, std::pair{"D", "DABCT"}})
    {
        SCOPED_TRACE(moved);
        Node* parent = family("ABCTD");
        parent->find(moved)->moveToFront();
        EXPECT_EQ(children(*parent), expected);
        delete parent;
    }
}

TEST(TreeTest, SetHostMovesSubtreeAndFollowingSiblings)
{
    // The host is declared first so that it outlives the nodes registered with it.
    ZQ_ObjectHost host(16);
    Node* parent = family("AB");
    parent->getFirstChild()->add(new Node("A1"));
    Node* outsider = new Node("outsider");
    parent->addSibling(outsider);
    parent->getFirstChild()->setHost(&host);
    // A, its child A1 and its sibling B; not the parent nor the parent's sibling.
    EXPECT_EQ(host.getCount(), 3);
    EXPECT_EQ(parent->getHost(), nullptr);
    EXPECT_EQ(parent->find("A1")->getHost(), &host);
    EXPECT_EQ(outsider->getHost(), nullptr);

    parent->setHost(&host);
    // The three nodes already hosted are not counted twice: only the parent and its sibling are
    // new, so 3 becomes 5.
    EXPECT_EQ(host.getCount(), 5);
    // A node added to a hosted tree joins the host.
    parent->add(new Node("C"));
    EXPECT_EQ(host.getCount(), 6);
    // The outsider is the parent's following sibling, so this delete destroys it as well and the
    // count can reach 0.
    delete parent;
    EXPECT_EQ(host.getCount(), 0);
}

TEST(TreeTest, DestroyingANodeDestroysSubtreeAndFollowingSiblingsOnly)
{
    int destroyed = 0;
    Node parent("parent");
    Node* first = new Node("first", &destroyed);
    Node* second = new Node("second", &destroyed);
    parent.add(first);
    parent.add(second);
    second->add(new Node("child", &destroyed));
    parent.add(new Node("third", &destroyed));
    delete second;
    // Second, its child and third are gone; first stands before the deleted node and survives.
    EXPECT_EQ(destroyed, 3);
    // The chain ends where the destroyed node was.
    EXPECT_EQ(first->getNext(), nullptr);
    EXPECT_EQ(children(parent), "first");
    delete first;
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(parent.getFirstChild(), nullptr);
}

TEST(TreeTest, LongSiblingChainIsDestroyedWithoutDeepRecursion)
{
    // Long enough that one nested destructor call per sibling would be likely to exhaust a usual
    // thread stack. The failed find below walks the same chain to its end.
    constexpr int length = 200000;
    int destroyed = 0;
    Node* parent = new Node("parent", &destroyed);
    ZQ_Tree* last = nullptr;
    for (int i = 0; i < length; ++i)
    {
        Node* node = new Node("n", &destroyed);
        // Appending behind the last node keeps the build linear.
        if (last)
            last->addSibling(node);
        else
            parent->add(node);
        last = node;
    }
    EXPECT_EQ(parent->getNumChildren(), length);
    EXPECT_EQ(parent->find("absent"), nullptr);
    delete parent;
    // The extra one is the parent.
    EXPECT_EQ(destroyed, length + 1);
}
