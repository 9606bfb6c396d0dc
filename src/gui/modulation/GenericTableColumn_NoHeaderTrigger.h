#pragma once
// A trigger column without headline; its name still keys its width property.
#include "gui/modulation/GenericTableColumn_Trigger.h"

class GenericTableColumn_NoHeaderTrigger : public GenericTableColumn_Trigger
{
  public:
    using GenericTableColumn_Trigger::GenericTableColumn_Trigger;
    std::string getHeadline() const override { return {}; }
};
