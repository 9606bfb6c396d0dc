#pragma once
// The script keyword table a parameter manager owns. Until the script machine is linked in, it holds
// the symbol "main" (value 0) and the eight name slots that splitDottedName fills; the script
// machine's ParamKeyWords takes its place.
#include <cstdint>

class ZQ_ParaMan;

class ZQ_ScriptKeywords
{
  public:
    static constexpr int numNameParts = 8;

    explicit ZQ_ScriptKeywords(ZQ_ParaMan* owner) : owner(owner) {}
    virtual ~ZQ_ScriptKeywords() = default;
    ZQ_ScriptKeywords(const ZQ_ScriptKeywords&) = delete;
    ZQ_ScriptKeywords& operator=(const ZQ_ScriptKeywords&) = delete;

    ZQ_ParaMan* getOwner() const { return owner; }
    const char* firstSymbolName() const { return "main"; }
    int32_t firstSymbolValue() const { return 0; }

    char nameParts[numNameParts][32] = {};

  private:
    ZQ_ParaMan* owner;
};

// Splits a dotted name into at most 8 parts of at most 31 characters; a ninth part overwrites the
// eighth. Returns the number of parts.
int32_t splitDottedName(char (&parts)[ZQ_ScriptKeywords::numNameParts][32], const char* name);
