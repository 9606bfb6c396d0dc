#pragma once
// Every object of the editor: a named tree node that belongs to one view manager and can list its
// editable properties. Its flag word is also its message mask at the object host, so a broadcast
// reaches the kinds of object whose flag bits it names.
#include "foundation/ZQ_Tree.h"
#include "gui/base/ZQ_ViewProperty.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ZQ_GuiOwner;

class ZQ_GuiObject : public ZQ_Tree, public iView_PropertyInterface
{
  public:
    static constexpr size_t nameSize = 32;

    // Flag bits; every object starts with flagGuiObject | flagUserDefined.
    static constexpr uint32_t flagGuiObject = 0x400;
    static constexpr uint32_t flagControl = 0x800;
    static constexpr uint32_t flagGraphic = 0x1000;
    static constexpr uint32_t flagColour = 0x2000;
    static constexpr uint32_t flagSurface = 0x4000;
    static constexpr uint32_t flagFilter = 0x8000;
    static constexpr uint32_t flagLight = 0x10000;
    static constexpr uint32_t flagTimer = 0x80000;
    static constexpr uint32_t flagUserDefined = 0x100000;
    static constexpr uint32_t flagIncluded = 0x200000;
    static constexpr uint32_t flagStatusDisplay = 0x800000;
    static constexpr uint32_t initialFlags = flagUserDefined | flagGuiObject;

    explicit ZQ_GuiObject(ZQ_GuiOwner* owner);

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    const char* getName() const override { return name; }
    // The GUI editor's name field edits the name in place.
    char* getNameBuffer() { return name; }

    // Both keep at most 31 characters.
    virtual void setName(const std::string& text);
    virtual void setName(const char* text);
    virtual bool isSaved() const { return isPersistent(); }
    // Marks this object and its subtree, and with siblingsToo the following siblings with theirs.
    virtual void setOrigin(bool userDefined, bool included, bool siblingsToo);
    virtual bool isUserDefined() const { return (getObjectFlags() & flagUserDefined) != 0; }
    // Objects of an included script are not written back.
    virtual bool isPersistent() const { return (getObjectFlags() & flagIncluded) == 0; }
    virtual uint32_t getObjectFlags() const { return uint32_t(messageMask); }
    // InterCom text addressed to the object.
    virtual void receiveCom(const char*) {}
    // Name and address of this object, its subtree and its following siblings.
    virtual void dumpTree();
    virtual ZQ_GuiOwner* getViewMan() const { return owner; }

    int getProperties(ZQ_ViewProperty*) override { return 0; }

    int32_t getId() const { return id; }
    // A host keeps the flags an object had when it registered.
    void setObjectFlags(uint32_t flags) { messageMask = int32_t(flags); }
    void changeObjectFlags(uint32_t set, uint32_t clear)
    {
        setObjectFlags((getObjectFlags() & ~clear) | set);
    }

  protected:
    char name[nameSize] = {};
    ZQ_GuiOwner* owner;
    int32_t id = 0;
};

// Depth first from start: start, its subtree, then its following siblings with theirs; exact names.
ZQ_GuiObject* findNamedNode(ZQ_GuiObject* start, const char* name);
