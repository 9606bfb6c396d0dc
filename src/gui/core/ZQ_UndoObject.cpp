#include "gui/core/ZQ_UndoObject.h"

#include <vector>

ZQ_UndoObject::ZQ_UndoObject(const char* description) : ZQ_GuiObject(nullptr)
{
    setName(description);
}

void ZQ_UndoObject::beginTree(ZQ_UndoObject* node, bool onlyThis)
{
    for (; node; node = onlyThis ? nullptr : node->getNextUndo())
    {
        node->begin();
        beginTree(node->getFirstChildUndo(), false);
    }
}

bool ZQ_UndoObject::finishTree(ZQ_UndoObject* node, bool onlyThis)
{
    bool changed = false;
    for (; node; node = onlyThis ? nullptr : node->getNextUndo())
    {
        changed = node->finish() || changed;
        changed = finishTree(node->getFirstChildUndo(), false) || changed;
    }
    return changed;
}

void ZQ_UndoObject::undoTree(ZQ_UndoObject* node, bool onlyThis)
{
    std::vector<ZQ_UndoObject*> nodes;
    for (; node; node = onlyThis ? nullptr : node->getNextUndo())
        nodes.push_back(node);
    for (auto at = nodes.rbegin(); at != nodes.rend(); ++at)
    {
        undoTree((*at)->getFirstChildUndo(), false);
        (*at)->undo();
        (*at)->applied = false;
    }
}

void ZQ_UndoObject::redoTree(ZQ_UndoObject* node, bool onlyThis)
{
    for (; node; node = onlyThis ? nullptr : node->getNextUndo())
    {
        node->redo();
        node->applied = true;
        redoTree(node->getFirstChildUndo(), false);
    }
}

void ZQ_UndoObject::forgetTree(ZQ_UndoObject* node, ZQ_ViewControl* control)
{
    for (; node; node = node->getNextUndo())
    {
        node->forgetControl(control);
        forgetTree(node->getFirstChildUndo(), control);
    }
}

int32_t ZQ_UndoObject::chainLength(ZQ_UndoObject* node)
{
    int32_t length = 0;
    for (; node; node = node->getNextUndo())
        ++length;
    return length;
}

ZQ_UndoObject* ZQ_UndoObject::lastApplied(ZQ_UndoObject* node)
{
    if (!node || !node->applied) return nullptr;
    while (ZQ_UndoObject* next = node->getNextUndo())
    {
        if (!next->applied) break;
        node = next;
    }
    return node;
}

ZQ_UndoObject* ZQ_UndoObject::firstUnapplied(ZQ_UndoObject* node)
{
    while (node && node->applied)
        node = node->getNextUndo();
    return node;
}

ZQ_UndoObject* ZQ_UndoObject::cutAfter()
{
    auto* rest = dynamic_cast<ZQ_UndoObject*>(next);
    if (!rest) return nullptr;
    next = nullptr;
    rest->previous = nullptr;
    return rest;
}
