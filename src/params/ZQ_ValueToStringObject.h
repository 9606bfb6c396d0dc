#pragma once
// A named formatter that turns a parameter value into display text with units and a precision chosen
// by the value's size. The base shows plain numbers and reference parameters; subclasses add units.
// Formatters are tree nodes so that the editor can keep them as one sibling chain and find them by name.
#include "foundation/ZQ_Tree.h"

#include <cstddef>
#include <cstdint>

class ZQ_ValueToStringContext;
struct ZQ_ParameterInfo;

class ZQ_ValueToStringObject : public ZQ_Tree
{
  public:
    static constexpr std::size_t nameSize = 32;

    // A null name leaves "noSetATValueToStringObject"; longer names keep their first 31 characters.
    explicit ZQ_ValueToStringObject(const char* name = nullptr);

    const char* getName() const override { return name; }
    // This node, its children, then its following siblings (each with theirs); null when none.
    ZQ_ValueToStringObject* findValueToString(const char* wanted);
    virtual bool isValueToString() const { return true; }
    // Writes the text of *value into text (size bytes, always terminated). Nothing is written when
    // the description, the value or the buffer is missing.
    virtual void valueToString(ZQ_ValueToStringContext* viewMan, const ZQ_ParameterInfo* info,
                               const float* value, char* text, std::size_t size);

  protected:
    static bool canWrite(const ZQ_ParameterInfo* info, const float* value, const char* text,
                         std::size_t size);
    static bool isInteger(const ZQ_ParameterInfo* info);
    static bool isContinuous(const ZQ_ParameterInfo* info);
    static bool isFineMode(ZQ_ValueToStringContext* viewMan);
    // Whole numbers that saturate at the int32 range; NaN gives 0.
    static int32_t truncated(float value);
    static int32_t rounded(float value);

  private:
    void referenceToString(ZQ_ValueToStringContext* viewMan, float value, char* text, std::size_t size);

    char name[nameSize];
};

// One debug-log line "label: a b c d", for tracing rectangles and positions.
void printLabelAndFloats(const char* label, float a, float b, float c, float d);
