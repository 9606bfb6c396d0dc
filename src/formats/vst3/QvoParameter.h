#pragma once
// One engine parameter record seen as a host parameter: identifier, names, steps, unit and flags
// taken from the record, and the record's own range for the value conversions.
#include "engine/ZQ_ParameterInfo.h"
#include "formats/vst3/abi/Vst3Parameter.h"

class QvoParameter : public vst3::Parameter
{
  public:
    static constexpr vst3::ParamID internalBase = 100000;

    explicit QvoParameter(const ZQ_ParameterInfo& record);

    // "%.2f" of the plain value.
    void toString(vst3::ParamValue valueNormalized, vst3::String128 string) const override;
    // One number read from the text; false for an empty text. A text without a number reads 0.
    bool fromString(const vst3::TChar* string, vst3::ParamValue& valueNormalized) const override;
    vst3::ParamValue toPlain(vst3::ParamValue valueNormalized) const override;
    vst3::ParamValue toNormalized(vst3::ParamValue plainValue) const override;

    const ZQ_ParameterInfo& getRecord() const { return record; }

    // The conversions without an object, for the audio thread.
    static vst3::ParamValue plainOf(const ZQ_ParameterInfo& record, vst3::ParamValue valueNormalized);
    static vst3::ParamValue normalizedOf(const ZQ_ParameterInfo& record, vst3::ParamValue plainValue);
    static bool isAutomatable(const ZQ_ParameterInfo& record)
    {
        return (record.flags & ZQ_PF_AUTOMATABLE) != 0;
    }

  private:
    ZQ_ParameterInfo record;
};
