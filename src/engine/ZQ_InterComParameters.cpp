#include "engine/ZQ_InterComParameters.h"

#include "engine/ZQ_ParameterInfo.h"

namespace
{
struct Records
{
    ZQ_ParameterInfo table[ZQ_InterComParameters::count];

    Records()
    {
        add(0, "iMSG", "intercom MSG", ZQ_PARAM_TEXT, 0, 1, 1, 0x8001180);
        add(1, "iMSGt", "MSG transmit", ZQ_PARAM_TEXT, 0, 1, 1, 0x8000180);
        add(2, "MSGqd", "messages queued", ZQ_PARAM_METER, 0, 100, 0, 0);
    }

    void add(int index, const char* key, const char* name, int32_t type, float min, float max, float def,
             uint32_t flags)
    {
        ZQ_ParameterInfo* info = makeParameterInfo(&table[index], key, name, type, min, max, def);
        info->flags |= flags;
        assertModSourceIsInteger(info);
    }
};
} // namespace

namespace ZQ_InterComParameters
{
const ZQ_ParameterInfo* info(int32_t index)
{
    static const Records records;
    return index >= 0 && index < count ? &records.table[index] : nullptr;
}
} // namespace ZQ_InterComParameters
