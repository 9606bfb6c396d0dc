#pragma once
// The script-callable methods of the envelopes, "setSegment" (signature "IIFFFI") and "setMarks"
// ("IIII"): bound to up to eight envelope modules, the call picks one by its 1-based module index
// and passes the argument slots in signature order.
#include <cstdint>

class ZQ_MultiStage;

class ZQ_MultiStageMethod
{
  public:
    enum Kind
    {
        kSetSegment,
        kSetMarks
    };
    static constexpr int32_t maxModules = 8;
    static constexpr int32_t maxArguments = 5;

    union Argument
    {
        int32_t i;
        float f;
    };

    // The method of that name (first name component), or null for any other name.
    static ZQ_MultiStageMethod* create(const char* name);

    explicit ZQ_MultiStageMethod(Kind kind);

    Kind getKind() const { return kind; }
    // Result type first, then one letter per argument: "I" integer, "F" float.
    const char* getSignature() const;
    // False when all places are taken.
    bool bind(ZQ_MultiStage* module);
    int32_t getBoundCount() const { return boundCount; }

    // Calls the method on the module the index picks (0 or less: the first, past the count: the last);
    // answers 1 whatever the module answered.
    int32_t callInt(int32_t moduleIndex);
    float callFloat();

    Argument arguments[maxArguments] = {};

  private:
    Kind kind;
    int32_t boundCount = 0;
    ZQ_MultiStage* modules[maxModules] = {};
};
