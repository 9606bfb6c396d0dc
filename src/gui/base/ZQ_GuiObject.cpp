#include "gui/base/ZQ_GuiObject.h"

#include "foundation/ZQ_Log.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

ZQ_GuiObject::ZQ_GuiObject(ZQ_GuiOwner* owner) : owner(owner)
{
    messageMask = int32_t(initialFlags);
}

void ZQ_GuiObject::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_Marker)
        ZQ_STD::logPrintf("ZQ_GuiObject::receiveMessage marker: %s", name);
    else
        ZQ_Tree::receiveMessage(sender, message, param, data);
}

void ZQ_GuiObject::setName(const std::string& text)
{
    setName(text.c_str());
}

void ZQ_GuiObject::setName(const char* text)
{
    std::strncpy(name, text ? text : "", nameSize - 1);
    name[nameSize - 1] = '\0';
}

void ZQ_GuiObject::setOrigin(bool userDefined, bool included, bool siblingsToo)
{
    const uint32_t set = (userDefined ? flagUserDefined : 0u) | (included ? flagIncluded : 0u);
    const uint32_t clear = (userDefined ? 0u : flagUserDefined) | (included ? 0u : flagIncluded);
    // Along the sibling chain in a loop; only the descent into children recurses.
    for (ZQ_Tree* node = this; node; node = siblingsToo ? node->getNext() : nullptr)
    {
        auto* object = dynamic_cast<ZQ_GuiObject*>(node);
        if (!object) continue;
        object->changeObjectFlags(set, clear);
        if (auto* child = dynamic_cast<ZQ_GuiObject*>(object->getFirstChild()))
            child->setOrigin(userDefined, included, true);
    }
}

void ZQ_GuiObject::dumpTree()
{
    for (ZQ_Tree* node = this; node; node = node->getNext())
    {
        // The log's own formatter has no %p: the address goes in as text.
        char address[2 + 2 * sizeof(uintptr_t) + 1];
        std::snprintf(address, sizeof address, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(node));
        ZQ_STD::logPrintf("%s %s", node->getName(), address);
        if (auto* child = dynamic_cast<ZQ_GuiObject*>(node->getFirstChild())) child->dumpTree();
    }
}

ZQ_GuiObject* findNamedNode(ZQ_GuiObject* start, const char* name)
{
    if (!start || !name) return nullptr;
    return dynamic_cast<ZQ_GuiObject*>(start->find(name));
}
