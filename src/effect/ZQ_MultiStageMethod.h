#pragma once
// The script-callable methods of the envelopes, "setSegment" (signature "IIFFFI") and "setMarks"
// ("IIII"). The keyword manager gives the method its target modules; the call picks one by index
// slot 0 (MSEG1, MSEG2, ...) and passes the argument slots in signature order.
#include "script/ZQ_AudioObjectMethod.h"

#include <cstdint>

class ZQ_MultiStage;

class ZQ_MultiStageMethod : public ZQ_AudioObjectMethod
{
  public:
    enum Kind
    {
        kSetSegment,
        kSetMarks
    };

    // The method of that name made by `owner`, or null for any other name.
    static ZQ_MultiStageMethod* create(const char* name, ZQ_MultiStage* owner);

    ZQ_MultiStageMethod(Kind kind, ZQ_MultiStage* owner);

    Kind getKind() const { return kind; }

    // Calls the method on the chosen envelope; answers 1 whatever the module answered.
    int callInt(ZQ_MachineCompiler& machine) override;
    float callFloat(ZQ_MachineCompiler& machine) override;

  private:
    // The envelope behind the chosen target, found in the owner's tree by module ID.
    ZQ_MultiStage* chosenEnvelope() const;

    Kind kind;
    ZQ_MultiStage* owner;
};
