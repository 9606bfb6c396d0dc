#pragma once
// The process's list of control types by name, with their default sizes and factories, and the chain
// of named value-to-string formatters shared by every editor window. Made on first use; the last view
// manager to go deletes it.
#include "foundation/ZQ_ObjectHost.h"
#include "foundation/ZQ_Rect.h"

#include <cstdint>

class ZQ_ValueToStringObject;
class ZQ_ViewControl;
class ZQ_ViewMan;

using ZQ_ControlFactory = ZQ_ViewControl* (*)(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

struct ZQ_ControlTypeRecord
{
    static constexpr int nameSize = 32;
    // Bits passed to createLabel when default controls are made for a module.
    static constexpr int32_t labelFlagsMask = 0x3F00;

    char name[nameSize];
    float defaultWidth;
    float defaultHeight;
    int32_t labelFlags;
    ZQ_ControlFactory factory;
    ZQ_ControlTypeRecord* next;
    int32_t typeId;
};

class ZQ_View_ControlsRegistrar
{
  public:
    static constexpr int32_t formatterHostCapacity = 256;

    static ZQ_View_ControlsRegistrar* getInstance();
    // Deletes the instance; the next getInstance makes a new one.
    static void destroyInstance();
    static bool exists();

    virtual ~ZQ_View_ControlsRegistrar();
    ZQ_View_ControlsRegistrar(const ZQ_View_ControlsRegistrar&) = delete;
    ZQ_View_ControlsRegistrar& operator=(const ZQ_View_ControlsRegistrar&) = delete;

    // A copy of the record, with the type id, at the end of the list; a known name is ignored.
    void registerControlType(const ZQ_ControlTypeRecord& record, int32_t typeId);
    ZQ_ControlTypeRecord* getFirstType() const { return firstType; }
    const ZQ_ControlTypeRecord* findType(const char* name) const;

    ZQ_ValueToStringObject* getFirstFormatter() const { return firstFormatter; }
    // Appends to the chain (or starts it) and registers in the formatter host; takes ownership.
    void appendFormatter(ZQ_ValueToStringObject* formatter);
    ZQ_ObjectHost* getFormatterHost() { return &formatterHost; }

  private:
    ZQ_View_ControlsRegistrar() = default;

    ZQ_ControlTypeRecord* firstType = nullptr;
    ZQ_ValueToStringObject* firstFormatter = nullptr;
    ZQ_ObjectHost formatterHost{formatterHostCapacity};
};
