#pragma once
// An enumeration column of the MIDI assign table that names its width property itself.
#include "gui/modulation/GenericTableColumn_Enum.h"

class MidiAssignMenuTableColumn_Enum : public GenericTableColumn_Enum
{
  public:
    MidiAssignMenuTableColumn_Enum(std::string name, int32_t dataIndex,
                                   std::unique_ptr<IntValueInteraction> values, const char (*texts)[32],
                                   int32_t numTexts, std::string widthName)
        : GenericTableColumn_Enum(std::move(name), 1, dataIndex, std::move(values), texts, numTexts),
          widthName(std::move(widthName))
    {
    }
    std::string getWidthPropertyName() const override { return widthName; }

  private:
    std::string widthName;
};
