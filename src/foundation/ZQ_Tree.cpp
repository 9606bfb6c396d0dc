#include "foundation/ZQ_Tree.h"

#include <cstring>

// Sibling chains can be long (thousands of controls under one view), so every walk along a chain is a
// loop; only the descent into children recurses, bounded by the depth of the tree.

ZQ_Tree::~ZQ_Tree()
{
    // The node that led here must not keep pointing at freed memory when a node is deleted mid-chain.
    if (previous)
        previous->next = nullptr;
    else if (parent && parent->firstChild == this)
        parent->firstChild = nullptr;

    delete firstChild;
    ZQ_Tree* sibling = next;
    next = nullptr;
    while (sibling)
    {
        ZQ_Tree* following = sibling->next;
        sibling->previous = sibling->next = nullptr;
        delete sibling;
        sibling = following;
    }
}

void ZQ_Tree::setHost(ZQ_ObjectHost* newHost)
{
    for (ZQ_Tree* node = this; node && node->host != newHost; node = node->next)
    {
        node->ZQ_Object::setHost(newHost);
        if (node->firstChild) node->firstChild->setHost(newHost);
    }
}

const char* ZQ_Tree::getName() const
{
    return "Tree Object";
}

void ZQ_Tree::addSibling(ZQ_Tree* node)
{
    ZQ_Tree* last = this;
    while (last->next)
        last = last->next;
    last->next = node;
    node->previous = last;
    adoptChain(node, last->parent);
    if (last->host) node->setHost(last->host);
}

void ZQ_Tree::add(ZQ_Tree* node)
{
    if (firstChild)
    {
        firstChild->addSibling(node);
        return;
    }
    firstChild = node;
    adoptChain(node, this);
    if (host) node->setHost(host);
}

void ZQ_Tree::adoptChain(ZQ_Tree* node, ZQ_Tree* newParent)
{
    // The siblings that arrive with node belong to the same parent, or the parent links would disagree.
    for (ZQ_Tree* member = node; member; member = member->next)
        member->parent = newParent;
}

int32_t ZQ_Tree::getNumChildren() const
{
    int32_t children = 0;
    for (const ZQ_Tree* child = firstChild; child; child = child->next)
        ++children;
    return children;
}

ZQ_Tree* ZQ_Tree::find(const char* name)
{
    for (ZQ_Tree* node = this; node; node = node->next)
    {
        if (std::strcmp(node->getName(), name) == 0) return node;
        if (node->firstChild)
            if (ZQ_Tree* found = node->firstChild->find(name)) return found;
    }
    return nullptr;
}

ZQ_Tree* ZQ_Tree::findPrefix(const char* prefix, int32_t length)
{
    if (length == 0) length = static_cast<int32_t>(std::strlen(prefix));
    for (ZQ_Tree* node = this; node; node = node->next)
    {
        if (std::strncmp(node->getName(), prefix, length) == 0) return node;
        if (node->firstChild)
            if (ZQ_Tree* found = node->firstChild->findPrefix(prefix, length)) return found;
    }
    return nullptr;
}

ZQ_Tree* ZQ_Tree::getRoot()
{
    ZQ_Tree* node = this;
    for (;;)
    {
        if (node->parent)
            node = node->parent;
        else if (node->previous)
            node = node->previous;
        else
            return node;
    }
}

void ZQ_Tree::unlink()
{
    if (previous)
        previous->next = next;
    else if (parent && parent->firstChild == this)
        parent->firstChild = next;
    if (next) next->previous = previous;
    previous = next = parent = nullptr;
}

void ZQ_Tree::moveBefore(ZQ_Tree* sibling)
{
    if (!sibling || sibling == this) return;
    unlink();
    previous = sibling->previous;
    next = sibling;
    parent = sibling->parent;
    sibling->previous = this;
    if (previous)
        previous->next = this;
    else if (parent)
        parent->firstChild = this;
}

void ZQ_Tree::moveToFront()
{
    if (!previous) return;
    ZQ_Tree* first = previous;
    while (first->previous)
        first = first->previous;
    moveBefore(first);
}
