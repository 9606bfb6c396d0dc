/*
 * Pairs parameter identifiers with fields and, on dispatch, turns one parameter's value into a
 * 32-bit word for the field it finds.
 */
#include "formats/aax/abi/AAX_CPacketDispatcher.h"

#include "formats/aax/abi/AAX_Interfaces.h"

void AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID identifier, AAX_CFieldIndex field)
{
    if (identifier) packets.push_back({identifier, field});
}

AAX_CFieldIndex AAX_CPacketDispatcher::FieldOf(AAX_CParamID identifier) const
{
    // The first match wins, so registering an identifier again leaves the earlier field in force.
    for (const Packet& packet : packets)
        if (packet.identifier == identifier) return packet.field;
    return -1;
}

AAX_Result AAX_CPacketDispatcher::Dispatch(AAX_IController* controller, const AAX_IParameter& parameter) const
{
    const AAX_CFieldIndex field = FieldOf(parameter.Identifier());
    if (!controller || field < 0) return AAX_ERROR_NULL_OBJECT;
    int32_t word = 0;
    // An AAX_CParameter<float> answers neither getter, so nothing is posted for it.
    if (bool on = false; parameter.GetValueAsBool(&on))
        word = on ? 1 : 0;
    else if (!parameter.GetValueAsInt32(&word))
        return AAX_ERROR_NULL_OBJECT;
    return controller->PostPacket(field, &word, sizeof word);
}
