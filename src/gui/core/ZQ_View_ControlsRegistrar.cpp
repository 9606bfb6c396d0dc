#include "gui/core/ZQ_View_ControlsRegistrar.h"

#include "foundation/ZQ_Log.h"
#include "params/ZQ_ValueToStringObject.h"

#include <cstring>

namespace
{
ZQ_View_ControlsRegistrar* instance = nullptr;
int32_t instanceCounter = 0;
} // namespace

ZQ_View_ControlsRegistrar* ZQ_View_ControlsRegistrar::getInstance()
{
    if (!instance)
    {
        instance = new ZQ_View_ControlsRegistrar;
        ZQ_STD::logPrintf("ZQ_View_ControlsRegistrar instanceCounter: %d", ++instanceCounter);
    }
    return instance;
}

void ZQ_View_ControlsRegistrar::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

bool ZQ_View_ControlsRegistrar::exists()
{
    return instance != nullptr;
}

ZQ_View_ControlsRegistrar::~ZQ_View_ControlsRegistrar()
{
    while (firstType)
    {
        ZQ_ControlTypeRecord* following = firstType->next;
        delete firstType;
        firstType = following;
    }
    // The chain deletes its following siblings; they leave the host as they go.
    delete firstFormatter;
}

void ZQ_View_ControlsRegistrar::registerControlType(const ZQ_ControlTypeRecord& record, int32_t typeId)
{
    if (findType(record.name))
    {
        ZQ_STD::logPrintf("warning: control type already registered (call will be ignored. This might be ok, "
                          "if multiple ui instances are initialized)");
        return;
    }
    auto* copy = new ZQ_ControlTypeRecord(record);
    copy->name[ZQ_ControlTypeRecord::nameSize - 1] = '\0';
    copy->typeId = typeId;
    copy->next = nullptr;
    ZQ_ControlTypeRecord** link = &firstType;
    while (*link)
        link = &(*link)->next;
    *link = copy;
}

const ZQ_ControlTypeRecord* ZQ_View_ControlsRegistrar::findType(const char* name) const
{
    if (!name) return nullptr;
    for (const ZQ_ControlTypeRecord* record = firstType; record; record = record->next)
        if (std::strcmp(record->name, name) == 0) return record;
    return nullptr;
}

void ZQ_View_ControlsRegistrar::appendFormatter(ZQ_ValueToStringObject* formatter)
{
    if (!formatter) return;
    if (firstFormatter)
        firstFormatter->addSibling(formatter);
    else
        firstFormatter = formatter;
    formatter->ZQ_Object::setHost(&formatterHost);
}
