#include "formats/vst3/QvoParameter.h"

#include "formats/vst3/ZQ_VST3_Text.h"
#include "foundation/ZQ_Numeric.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

QvoParameter::QvoParameter(const ZQ_ParameterInfo& source) : record(source)
{
    const bool automatable = isAutomatable(record);
    info.id =
        automatable ? vst3::ParamID(record.publishedIndex) : internalBase + vst3::ParamID(record.ParamID);
    ZQ_VST3_Text::widen(info.title, 128, record.name);
    ZQ_VST3_Text::widen(info.shortTitle, 8, record.key);
    info.units[0] = 0;
    switch (record.kind())
    {
    case ZQ_PARAM_INTEGER:
        info.stepCount = int32_t(record.maxValue - record.minValue);
        break;
    case ZQ_PARAM_METER:
        info.stepCount = 0;
        info.flags |= vst3::ParameterInfo::kIsReadOnly;
        break;
    default:
        info.stepCount = 0;
        break;
    }
    info.unitId = record.moduleID + 1;
    if (automatable) info.flags |= vst3::ParameterInfo::kCanAutomate;
    info.defaultNormalizedValue = normalizeParamValue(&record, record.defaultValue);
    valueNormalized = std::clamp(info.defaultNormalizedValue, 0.0, 1.0);
}

vst3::ParamValue QvoParameter::plainOf(const ZQ_ParameterInfo& record, vst3::ParamValue valueNormalized)
{
    const float plain = ZQ_ParameterInfo::denormalize(&record, float(valueNormalized));
    return record.kind() == ZQ_PARAM_INTEGER ? roundHalfUp(plain) : plain;
}

vst3::ParamValue QvoParameter::normalizedOf(const ZQ_ParameterInfo& record, vst3::ParamValue plainValue)
{
    return normalizeParamValue(&record, float(plainValue));
}

vst3::ParamValue QvoParameter::toPlain(vst3::ParamValue valueNormalized) const
{
    return plainOf(record, valueNormalized);
}

vst3::ParamValue QvoParameter::toNormalized(vst3::ParamValue plainValue) const
{
    return normalizedOf(record, plainValue);
}

void QvoParameter::toString(vst3::ParamValue valueNormalized, vst3::String128 string) const
{
    char text[33];
    std::snprintf(text, sizeof text, "%.2f", toPlain(valueNormalized));
    ZQ_VST3_Text::widen(string, 128, text);
}

bool QvoParameter::fromString(const vst3::TChar* string, vst3::ParamValue& valueNormalized) const
{
    char text[128];
    ZQ_VST3_Text::narrow(text, sizeof text, string);
    if (text[0] == 0) return false;
    double number = 0.0;
    if (std::sscanf(text, "%lf", &number) != 1) number = 0.0;
    valueNormalized = toNormalized(number);
    return true;
}
