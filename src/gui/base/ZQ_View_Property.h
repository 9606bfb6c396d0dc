#pragma once
// Script lines of published properties: the value text of one record in and out, and the GR_PROPERTY
// lines of objects that describe their settings through iView_PropertyInterface (stack elements).
#include "gui/base/ZQ_ViewProperty.h"

#include <cstdint>
#include <cstdio>

namespace ZQ_View_Property
{
// The value equals the record default (an int's default truncated, a flag's default true only at 1.0).
bool equalsDefault(const ZQ_ViewProperty& property);
// "\n<keyword> <ownerAttribute>='<owner>' name='<name>' id='<id>' value='...'", the value by type:
// '%.2f' or, for steps below 0.01, '%.5f'; an enumeration name or '%d'; the text; YES or NO.
void writeValueLine(FILE* file, const char* keyword, const char* ownerAttribute, const char* owner, int32_t id,
                    const ZQ_ViewProperty& property);
// Stores the text in the record's value: a float with its exponent (not a finite number: the value
// stays); an enumeration name's position, else the decimal number (-1 with trailing characters),
// outside the range the default; "%d"; the text cut to its capacity; true for "YES". False for a type
// it does not know.
bool readValue(const ZQ_ViewProperty& property, const char* text);
// readValue, then a number outside the record's range is limited to it (an infinity too), with a
// warning that names the owner: a control's PROPERTY line. A float that is not finite after that keeps
// the value before, with a warning.
bool readValueInRange(const ZQ_ViewProperty& property, const char* text, const char* owner);

// One GR_PROPERTY line for every property that differs from its default (texts always); with
// repeatedNames, also for every property whose name another of the object's records has.
void writeScriptLine(FILE* out, iView_PropertyInterface* object, const char* graphicName, int32_t id,
                     bool repeatedNames = false);
// The text goes to the record of that name; after a float or a text the records that follow are
// searched on, after an int or a flag the search ends. Unknown names are ignored.
void Property_string(iView_PropertyInterface* object, const char* propertyName, const char* valueText);
// The text goes to the occurrence-th record of that name (from 0), or the last one when there are fewer.
void setNthProperty(iView_PropertyInterface* object, const char* propertyName, const char* valueText,
                    int32_t occurrence);
} // namespace ZQ_View_Property
