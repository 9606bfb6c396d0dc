#pragma once
// Which instance-context field receives which parameter's value, and the default handler that posts
// a parameter's value there as one signed 32-bit word through the controller.
#include "formats/aax/abi/AAX_CParameter.h"

#include <string>
#include <vector>

class AAX_IController;

class AAX_CPacketDispatcher
{
  public:
    void RegisterPacket(AAX_CParamID identifier, AAX_CFieldIndex field);
    // The registered field, -1 when the parameter has none.
    AAX_CFieldIndex FieldOf(AAX_CParamID identifier) const;
    // Posts the parameter's value (a bool as 0 or 1) to its field: AAX_ERROR_NULL_OBJECT without
    // controller, field or a readable value, else the controller's result.
    AAX_Result Dispatch(AAX_IController* controller, const AAX_IParameter& parameter) const;

  private:
    struct Packet
    {
        std::string identifier;
        AAX_CFieldIndex field;
    };
    std::vector<Packet> packets;
};
