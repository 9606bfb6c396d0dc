#pragma once
// A named node with parent, children and siblings: the base of modules, GUI objects and controls.
// A node owns its first child and its next sibling, so destroying a node destroys its subtree and
// every sibling after it.
#include "foundation/ZQ_Object.h"

class ZQ_Tree : public ZQ_Object
{
  public:
    ZQ_Tree() = default;
    explicit ZQ_Tree(ZQ_ObjectHost* host) : ZQ_Object(host) {}
    // A copy is a fresh, unlinked node; links are ownership and are never shared.
    ZQ_Tree(const ZQ_Tree& other) : ZQ_Object(other) {}
    ZQ_Tree& operator=(const ZQ_Tree&) = delete;

    ~ZQ_Tree() override;
    // Moves the subtree and the following siblings (with theirs) to newHost.
    void setHost(ZQ_ObjectHost* newHost) override;
    const char* getName() const override;
    // Appends node (and the siblings that follow it) at the end of this node's sibling chain.
    virtual void addSibling(ZQ_Tree* node);
    virtual void add(ZQ_Tree* node);
    virtual int32_t getNumChildren() const;
    // Pre-order over the subtree, then over the following siblings and their subtrees.
    virtual ZQ_Tree* find(const char* name);
    // As find, comparing the first length characters; length 0 means the length of prefix.
    virtual ZQ_Tree* findPrefix(const char* prefix, int32_t length);

    ZQ_Tree* getRoot();
    // Unlinks this node and links it directly in front of sibling (z-order changes of controls).
    void moveBefore(ZQ_Tree* sibling);
    // Makes this node the first of its chain; the others keep their order.
    void moveToFront();
    // Takes this node out of its chain, joining its neighbours; its subtree stays with it.
    void unlink();

    ZQ_Tree* getPrevious() const { return previous; }
    ZQ_Tree* getNext() const { return next; }
    ZQ_Tree* getParent() const { return parent; }
    ZQ_Tree* getFirstChild() const { return firstChild; }

  protected:
    ZQ_Tree* previous = nullptr;
    ZQ_Tree* next = nullptr;
    ZQ_Tree* parent = nullptr;
    ZQ_Tree* firstChild = nullptr;

  private:
    void adoptChain(ZQ_Tree* node, ZQ_Tree* newParent);
};
